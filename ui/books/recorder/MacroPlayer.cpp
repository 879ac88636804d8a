#include "ui/books/recorder/MacroPlayer.h"

#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"

namespace {

// Used on the user-interface thread only.
MacroMessages* gMessages = nullptr;
MacroAbortPoll gAbortPoll = nullptr;

bool emptyText(const QV::String& s) { return !s.text() || s.text()[0] == '\0'; }

} // namespace

MacroMessages* setMacroMessages(MacroMessages* messages)
{
    MacroMessages* old = gMessages;
    gMessages = messages;
    return old;
}

MacroMessages* macroMessages() { return gMessages; }

MacroAbortPoll setMacroAbortPoll(MacroAbortPoll poll)
{
    MacroAbortPoll old = gAbortPoll;
    gAbortPoll = poll;
    return old;
}

const MacroKeyCommand* macroKeyCommand(int commandId)
{
    for (const MacroKeyCommand& k : kMacroKeyCommands)
        if (k.commandId == commandId)
            return &k;
    return nullptr;
}

int CMacroCmd::Replay(bool startedHere)
{
    if (!enabled)
        return 1;
    if (!step_)
        return 0;
    if (!startedHere && messageOn) {
        if (!continueAllowed) {
            if (gMessages)
                gMessages->showStop(message.text() ? message.text() : "");
            return 0;
        }
        if (emptyText(message))
            return 0;
        if (!gMessages || !gMessages->askContinue(message.text()))
            return 0;
    }
    return step_->Replay(showDialog != 0, false);
}

int CMacroCmd::ReplayForReset()
{
    if (!step_ || !enabled)
        return 2;
    return step_->Replay(true, true);
}

int RecorderBook::Play(bool skipOpen, bool skipSave)
{
    if (playing_ || !validRecorder(current_.recorder))
        return 0;
    const int r = current_.recorder;
    if (current_.track < -1 || current_.track >= static_cast<int>(recorders_[static_cast<size_t>(r)]->tracks.size()))
        return 0;
    cancelDrag();
    playing_ = true;
    playRecorder_ = r;
    playTrack_ = current_.track;
    const int startTrack = current_.track;
    // Nothing can move or fold the recorders while one plays: its row stays.
    const int recorderRow = rowOf({r, -1});
    int result = 1;
    for (int i = startTrack < 0 ? 0 : startTrack;; ++i) {
        // The guard keeps the recorder in place; the count may still change.
        const auto& tracks = recorders_[static_cast<size_t>(r)]->tracks;
        if (i >= static_cast<int>(tracks.size()))
            break;
        if (gAbortPoll && gAbortPoll()) {
            result = 0;
            break;
        }
        playTrack_ = i;
        current_ = {r, i};
        ensureRowVisible(recorders_[static_cast<size_t>(r)]->expanded ? recorderRow + 1 + i : -1);
        CMacroCmd& t = *tracks[static_cast<size_t>(i)];
        const int id = t.step() ? t.step()->GetStepId() : 0;
        if ((skipOpen && id == kMacroStepOpen) || (skipSave && (id == kMacroStepSave || id == kMacroStepSaveAs)))
            continue;
        if (t.Replay(i == startTrack) != 1) {
            result = 0;
            break;
        }
    }
    playing_ = false;
    playRecorder_ = playTrack_ = -1;
    refresh();
    if (view_)
        view_->focusMainWindow();
    return result;
}

int RecorderBook::PlayMenuMacro(int commandId)
{
    if (playing_ || recordingFlag() || commandId < kFirstMenuCommand ||
        commandId >= kFirstMenuCommand + kMenuCommands)
        return 0;
    int number = commandId - kFirstMenuCommand;
    for (int i = 0; i < recorderCount(); ++i) {
        if (!recorders_[static_cast<size_t>(i)]->menu)
            continue;
        if (number-- == 0) {
            current_ = {i, -1};
            return Play(false, false);
        }
    }
    return 0;
}

int RecorderBook::PlayKeyMacro(int virtualKey, bool shift)
{
    if (playing_ || recordingFlag())
        return 0;
    for (int i = 0; i < recorderCount(); ++i) {
        const CMacro& m = *recorders_[static_cast<size_t>(i)];
        if (m.functionKey == virtualKey && (m.shift != 0) == shift) {
            current_ = {i, -1};
            return Play(false, false);
        }
    }
    return 0;
}
