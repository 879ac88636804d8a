#include "ui/books/recorder/MacroPlayer.h"

#include <type_traits>
#include <utility>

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
    return std::exchange(gMessages, messages);
}

MacroMessages* macroMessages() { return gMessages; }

MacroAbortPoll setMacroAbortPoll(MacroAbortPoll poll)
{
    return std::exchange(gAbortPoll, poll);
}

const MacroKeyCommand* macroKeyCommand(int commandId)
{
    for (const MacroKeyCommand& k : kMacroKeyCommands)
        if (k.commandId == commandId)
            return &k;
    return nullptr;
}

namespace {

// The track's replay, made inside the player's loop. The branch hints lay
// the plain track (enabled, no message) out straight.
[[gnu::always_inline]] inline int replayTrack(const CMacroCmd& t, bool startedHere)
{
    if (!t.enabled) [[unlikely]]
        return 1;
    CMacroBase* step = t.step();
    if (!step) [[unlikely]]
        return 0;
    if (!startedHere && t.messageOn) [[unlikely]] {
        if (!t.continueAllowed) {
            if (gMessages)
                gMessages->showStop(t.message.text() ? t.message.text() : "");
            return 0;
        }
        if (emptyText(t.message))
            return 0;
        if (!gMessages || !gMessages->askContinue(t.message.text()))
            return 0;
    }
    return step->Replay(t.showDialog != 0, false);
}

} // namespace

int CMacroCmd::Replay(bool startedHere) { return replayTrack(*this, startedHere); }

int CMacroCmd::ReplayForReset()
{
    if (!step_ || !enabled)
        return 2;
    return step_->Replay(true, true);
}

int RecorderBook::Play(bool skipOpen, bool skipSave, bool opensAsStored)
{
    if (playing_ || !validRecorder(current_.recorder))
        return 0;
    const int r = current_.recorder;
    // The guard keeps the playing recorder alive, in place and unfolded
    // while it plays; only its track count may change, so that is read
    // again on every pass.
    const CMacro& rec = *recorders_[static_cast<size_t>(r)];
    const int startTrack = current_.track;
    if (startTrack < -1 || startTrack >= static_cast<int>(rec.tracks.size()))
        return 0;
    cancelDrag();
    playing_ = true;
    playOpensAsStored_ = opensAsStored;
    playRecorder_ = r;
    playTrack_ = startTrack;
    // The loop is made twice, with and without the batch's skips, and keeps
    // its row and the started-here flag in registers: its bookkeeping per
    // track is what the player costs beside its targets.
    auto playTracks = [&](auto skipping) {
        const MacroAbortPoll poll = gAbortPoll;
        bool first = startTrack >= 0;
        int i = startTrack < 0 ? 0 : startTrack;
        int row = rec.expanded ? rowOf({r, -1}) + 1 + i : -1;
        const int rowStep = row < 0 ? 0 : 1;
        for (; i < static_cast<int>(rec.tracks.size()); ++i, row += rowStep) {
            if (poll) [[unlikely]] {
                if (poll())
                    return 0;
            }
            const bool startedHere = first;
            first = false;
            playTrack_ = i;
            current_ = {r, i};
            ensureRowVisible(row);
            const CMacroCmd& t = *rec.tracks[static_cast<size_t>(i)];
            if constexpr (skipping()) {
                const int id = t.step() ? t.step()->GetStepId() : 0;
                if ((skipOpen && id == kMacroStepOpen) || (skipSave && (id == kMacroStepSave || id == kMacroStepSaveAs)))
                    continue;
            }
            if (replayTrack(t, startedHere) != 1) [[unlikely]]
                return 0;
        }
        return 1;
    };
    const int result = skipOpen || skipSave ? playTracks(std::true_type{}) : playTracks(std::false_type{});
    playing_ = false;
    playOpensAsStored_ = false;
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
