/*
 * Checks how a single track replays and how the book's player walks through a recorder's tracks.
 * LoggingTargets stands in for the real step targets, so a test reads the logged step ids to see
 * what ran and sets answers to make a step fail. The `during` hook lets a test act from inside a
 * replay, which is how changes to the book in mid-play are covered. Hosts, targets, message
 * dialogs, the abort poll and the current book are global, so tests put the old ones back at their
 * end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/books/macro/MacroRecording.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"
#include "ui/books/recorder/MacroPlayer.h"
#include "ui/books/recorder/RecorderBook.h"
#include "ui/books/recorder/testing/RecorderBookFixture.h"

namespace macro_player_test {

using namespace recorder_testing;

// Checks the order of decisions in Replay: enabled, then step present, then message, then the step
// itself. The three counts at the end of a row show how far the track got, for instance 1, 0, 0
// for a question answered with stop.
TEST(MacroTrackReplay, DecisionTable)
{
    struct Case {
        bool enabled;
        bool hasStep;
        bool startedHere;
        bool messageOn;
        bool continueAllowed;
        const char* text;
        bool answerContinue;
        int answer;        // what the step's target answers
        int result;
        int asked, stopped, replayed;
    };
    const Case cases[] = {
        {false, false, false, true, false, "x", true, 0, 1, 0, 0, 0},   // disabled: skipped, even without a step
        {true, false, false, false, false, "", true, 1, 0, 0, 0, 0},    // no step
        {true, true, false, false, false, "x", true, 2, 2, 0, 0, 1},    // no message: the step's answer
        {true, true, true, true, false, "x", true, 1, 1, 0, 0, 1},      // started here: no message
        {true, true, false, true, false, "x", true, 1, 0, 0, 1, 0},     // stop-only message
        {true, true, false, true, true, "", true, 1, 0, 0, 0, 0},       // empty text: stop, nothing shown
        {true, true, false, true, true, "go?", true, 1, 1, 1, 0, 1},    // continue
        {true, true, false, true, true, "go?", false, 1, 0, 1, 0, 0},   // stop
        {true, true, false, false, true, "go?", false, 0, 0, 0, 0, 1},  // message off
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // Fresh doubles in each pass start the counts at zero, so one row's calls cannot leak into
        // the next.
        LoggingTargets targets;
        ScriptedMessages messages;
        messages.goOn = c.answerContinue;
        targets.answers[302] = c.answer;
        CMacroCmd t(302, true, c.enabled, false);
        // The constructor supplies a step for the id, so a track without one has to be made by
        // removing it.
        if (!c.hasStep)
            t.setStep(nullptr);
        t.messageOn = c.messageOn;
        t.continueAllowed = c.continueAllowed;
        t.message.assign(c.text);
        EXPECT_EQ(t.Replay(c.startedHere), c.result) << i;
        EXPECT_EQ(static_cast<int>(messages.asked.size()), c.asked) << i;
        EXPECT_EQ(static_cast<int>(messages.stopped.size()), c.stopped) << i;
        EXPECT_EQ(static_cast<int>(targets.calls.size()), c.replayed) << i;
    }
}

// The logged flags tell the two ways of replaying apart: Replay passes the track's show-dialog
// flag with update-parameters off, while ReplayForReset passes both as true even though the flag
// was cleared just before.
TEST(MacroTrackReplay, ShowDialogAndReset)
{
    LoggingTargets targets;
    CMacroCmd withDialog(503, true, true, false);
    EXPECT_EQ(withDialog.Replay(false), 1);
    withDialog.showDialog = 0;
    EXPECT_EQ(withDialog.Replay(false), 1);
    EXPECT_EQ(withDialog.ReplayForReset(), 1);
    const std::vector<LoggingTargets::Call> want = {{503, true, false}, {503, false, false}, {503, true, true}};
    EXPECT_EQ(targets.calls, want);
    withDialog.enabled = 0;
    // A disabled track answers 2 to a reset but 1 to a plain Replay, as the first row of the
    // decision table shows. The target is not called, so the log stays at three.
    EXPECT_EQ(withDialog.ReplayForReset(), 2);
    EXPECT_EQ(targets.calls.size(), 3u);
}

// No ScriptedMessages is installed here, so nobody can answer the question. The track then stops
// with 0 before its step is reached, although continuing is allowed.
TEST(MacroTrackReplay, WithoutMessageDialogsAMessageStops)
{
    LoggingTargets targets;
    CMacroCmd t(302, true, true, false);
    t.messageOn = 1;
    t.continueAllowed = 1;
    t.message.assign("x");
    EXPECT_EQ(t.Replay(false), 0);
    EXPECT_TRUE(targets.calls.empty());
}

// Checks where playing starts, what the two skip flags leave out and where the selection ends. A
// recorder row starts at the first track and a track row at that track, so {0, 2} begins with 302.
// Skip-open drops 101, and skip-save drops 103 and 104.
TEST(MacroPlayer, PlaysFromTheCurrentRow)
{
    struct Case {
        RecorderItem start;
        bool skipOpen, skipSave;
        std::vector<int> replayed;
        int result;
        RecorderItem after;
    };
    // A {100, 101, 302, 103, 104, 303}, B {}
    const Case cases[] = {
        {{0, -1}, false, false, {100, 101, 302, 103, 104, 303}, 1, {0, 5}},
        {{0, 2}, false, false, {302, 103, 104, 303}, 1, {0, 5}},
        {{0, -1}, true, false, {100, 302, 103, 104, 303}, 1, {0, 5}},
        {{0, -1}, false, true, {100, 101, 302, 303}, 1, {0, 5}},
        {{0, -1}, true, true, {100, 302, 303}, 1, {0, 5}},
        {{1, -1}, false, false, {}, 1, {1, -1}},   // no tracks: 1 at once, the row stays
        {{-1, -1}, false, false, {}, 0, {-1, -1}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        LoggingTargets targets;
        RecorderBook book;
        book.appendRecorders(makeRecorders({{"A", {100, 101, 302, 103, 104, 303}}, {"B", {}}}));
        book.select(c.start);
        EXPECT_EQ(book.Play(c.skipOpen, c.skipSave), c.result) << i;
        EXPECT_EQ(targets.steps(), c.replayed) << i;
        EXPECT_EQ(book.current(), c.after) << i;
        // The playing pair must be back at -1, -1 after a run, also when nothing was played.
        EXPECT_EQ(book.playingPair(), (RecorderItem{-1, -1})) << i;
        EXPECT_FALSE(book.playing());
    }
}

// Only the answer 1 lets the player go on; 2 and 7 end it just as 0 does, and Play then returns 0.
// Step 210 is never reached, and the selection stays on the failing track so that the user sees
// where it stopped.
TEST(MacroPlayer, StopsAtTheFirstFailure)
{
    for (int answer : {0, 2, 7}) {
        LoggingTargets targets;
        targets.answers[302] = answer;
        RecorderBook book;
        book.appendRecorders(makeRecorders({{"A", {303, 302, 210}}}));
        book.select({0, -1});
        EXPECT_EQ(book.Play(false, false), 0);
        EXPECT_EQ(targets.steps(), (std::vector<int>{303, 302}));
        EXPECT_EQ(book.current(), (RecorderItem{0, 1}));   // the last track reached
        EXPECT_FALSE(book.playing());
    }
}

// A message is left out only for the track the user started on, not for the first track in
// general. Starting on track 1 asks nothing, the recorder's row asks both messages, and starting
// on track 0 asks only the second.
TEST(MacroPlayer, MessagesOfTheStartTrackAreNotShown)
{
    LoggingTargets targets;
    ScriptedMessages messages;
    RecorderBook book;
    book.appendRecorders(makeRecorders({{"A", {302, 303}}}));
    for (auto& t : book.recorder(0)->tracks) {
        t->messageOn = 1;
        t->continueAllowed = 1;
    }
    book.recorder(0)->tracks[0]->message.assign("first");
    book.recorder(0)->tracks[1]->message.assign("second");
    book.select({0, 1});
    EXPECT_EQ(book.Play(false, false), 1);
    EXPECT_TRUE(messages.asked.empty());
    book.select({0, -1});   // from the recorder's row the first message shows
    EXPECT_EQ(book.Play(false, false), 1);
    EXPECT_EQ(messages.asked, (std::vector<std::string>{"first", "second"}));
    messages.asked.clear();
    book.select({0, 0});
    EXPECT_EQ(book.Play(false, false), 1);
    EXPECT_EQ(messages.asked, (std::vector<std::string>{"second"}));
}

int gPolls = 0;
int gAbortAfter = 0;
// Asks for an abort once the count passes the limit. With gAbortAfter at 2, polls 1 and 2 answer
// false and poll 3 answers true.
bool countingPoll() { return ++gPolls > gAbortAfter; }

// Two steps run before the third poll aborts, which leaves 210 and the last 302 unplayed. Three
// polls for two steps show that the poll comes before a track is replayed.
TEST(MacroPlayer, AbortKeysArePolledBetweenTracks)
{
    LoggingTargets targets;
    RecorderBook book;
    book.appendRecorders(makeRecorders({{"A", {302, 303, 210, 302}}}));
    book.select({0, -1});
    gPolls = 0;
    gAbortAfter = 2;
    const MacroAbortPoll old = setMacroAbortPoll(countingPoll);
    EXPECT_EQ(book.Play(false, false), 0);
    // The poll is global, so it is put back at once; left in place, it would go on aborting
    // players in later tests.
    setMacroAbortPoll(old);
    EXPECT_EQ(targets.steps(), (std::vector<int>{302, 303}));
    EXPECT_EQ(gPolls, 3);
    EXPECT_EQ(book.current(), (RecorderItem{0, 1}));
}

TEST(MacroPlayer, TheTrackCountIsReadOnEveryPass)
{
    // A step that removes the tracks after it ends the player there.
    LoggingTargets targets;
    RecorderBook book;
    book.appendRecorders(makeRecorders({{"A", {302, 303, 210}}}));
    targets.during = [&](int id) {
        // Shrinks the list under the running player. A count taken once at the start would lead to
        // tracks 1 and 2, which no longer exist.
        if (id == 302)
            book.recorder(0)->tracks.resize(1);
    };
    book.select({0, -1});
    EXPECT_EQ(book.Play(false, false), 1);
    EXPECT_EQ(targets.steps(), (std::vector<int>{302}));
}

class CountingView : public RecorderBookView {
public:
    void refresh() override { ++refreshes; }
    void focusMainWindow() override { ++focus; }
    int refreshes = 0, focus = 0;
};

// With two rows to a page, the player scrolls just far enough to show the playing track. The
// tracks are rows 1 to 4, so the first visible row goes 0, 1, 2, 3.
TEST(MacroPlayer, TheListFollowsAndFocusReturns)
{
    LoggingTargets targets;
    CountingView view;
    RecorderBook book;
    book.setView(&view);
    book.setRowsPerPage(2);
    book.appendRecorders(makeRecorders({{"A", {302, 303, 210, 302}}}));
    book.select({0, -1});
    // The setup above may have refreshed the view already, so the count starts again for Play
    // alone.
    view.refreshes = 0;
    std::vector<int> firstRows;
    targets.during = [&](int) { firstRows.push_back(book.firstVisibleRow()); };
    EXPECT_EQ(book.Play(false, false), 1);
    EXPECT_EQ(firstRows, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(view.refreshes, 5);   // every track, then the end
    EXPECT_EQ(view.focus, 1);
}

// Menu commands count the marked recorders only. With A and C marked, 34955 is the first and plays
// A, and 34956 is the second and plays C, passing over B. Commands outside the range and a running
// recording play nothing and leave the selection on B.
TEST(MacroPlayer, MenuEntriesCountMarkedRecorders)
{
    struct Case {
        int command;
        bool recording;
        std::vector<int> replayed;
        RecorderItem after;
    };
    const Case cases[] = {
        {34955, false, {302}, {0, 0}},
        {34956, false, {210}, {2, 0}},
        {34957, false, {}, {1, -1}},   // past the marked recorders: nothing, selection kept
        {34954, false, {}, {1, -1}},
        {34975, false, {}, {1, -1}},
        {34955, true, {}, {1, -1}},
    };
    for (const Case& c : cases) {
        FlagHost host;
        host.on = c.recording;
        LoggingTargets targets;
        RecorderBook book;
        book.appendRecorders(makeRecorders({{"A", {302}}, {"B", {303}}, {"C", {210}}}));
        book.setMenuFlag(0, true);
        book.setMenuFlag(2, true);
        book.select({1, -1});
        book.PlayMenuMacro(c.command);
        EXPECT_EQ(targets.steps(), c.replayed) << c.command;
        EXPECT_EQ(book.current(), c.after) << c.command;
    }
}

TEST(MacroPlayer, FunctionKeysTakeTheFirstMatch)
{
    struct Case {
        int key;
        bool shift;
        bool recording;
        std::vector<int> replayed;
    };
    const Case cases[] = {
        {114, false, false, {303}},   // two recorders with F3: the first
        {114, true, false, {210}},
        {116, true, false, {}},       // Shift+F5 given to nobody
        {116, false, false, {}},
        {114, false, true, {}},
    };
    for (const Case& c : cases) {
        FlagHost host;
        host.on = c.recording;
        LoggingTargets targets;
        RecorderBook book;
        book.appendRecorders(makeRecorders({{"A", {302}}, {"B", {303}}, {"C", {210}}, {"D", {100}}}));
        // B and D share F3 on purpose: setKey accepts the duplicate, and the lookup takes the
        // recorder that comes first. C has the same key with Shift and must be found only with it.
        book.setKey(1, 114, false);
        book.setKey(2, 114, true);
        book.setKey(3, 114, false);
        book.PlayKeyMacro(c.key, c.shift);
        EXPECT_EQ(targets.steps(), c.replayed) << c.key << c.shift;
    }
    // The command table is checked directly: an unknown id gives null, so callers must test the
    // pointer before using it.
    ASSERT_NE(macroKeyCommand(35022), nullptr);
    EXPECT_EQ(macroKeyCommand(35022)->virtualKey, 121);   // F10
    EXPECT_EQ(macroKeyCommand(35008), nullptr);
    EXPECT_TRUE(macroKeyCommand(35021)->shift);
}

// Calls the book's editing, recording and playing functions from inside a replayed step and
// expects each listed call to be refused. The conditions they need are set up first, so that
// playing is the reason left for the refusal.
TEST(MacroPlayer, NothingChangesTheBookWhileItPlays)
{
    FlagHost host;
    LoggingTargets targets;
    RecorderBook book;
    MacroStepSink* old = setMacroBook(&book);
    book.appendRecorders(makeRecorders({{"A", {302, 303}}, {"B", {210}}}));
    // B gets a key and a menu mark so that PlayKeyMacro and PlayMenuMacro have a recorder to find;
    // without them they would return 0 anyway.
    book.setKey(1, 113, false);
    book.setMenuFlag(1, true);
    std::vector<bool> refused;
    targets.during = [&](int id) {
        // Acts on the first step only, so the list ends with exactly fifteen entries.
        if (id != 302)
            return;
        // Selecting is still allowed during play. The recorder's row is needed because
        // recordAtRecorder refuses a track row in any case.
        book.select({0, -1});
        refused.push_back(!book.DeleteCurrent());
        refused.push_back(!book.Cut());
        // Copying changes no recorder, so its result is not among the refusals. It comes before
        // Paste so that an empty clipboard is not the reason Paste fails.
        book.CopyCurrent();
        refused.push_back(!book.Paste());
        refused.push_back(!book.Duplicate());
        refused.push_back(book.NewRecorder() == 0);
        refused.push_back(!book.recordAtRecorder());
        refused.push_back(!book.beginDrag({0, 1}));
        refused.push_back(!book.toggleEnabled({0, 1}));
        refused.push_back(!book.replaceRecorders(MacroList{}));
        refused.push_back(book.Play(false, false) == 0);
        refused.push_back(book.PlayKeyMacro(113, false) == 0);
        refused.push_back(book.PlayMenuMacro(34955) == 0);
        CMacroCmd* t = new CMacroCmd(303, true, true, false);
        refused.push_back(!book.AppendStep(t));
        // A refused AppendStep leaves the track with its caller, so it is deleted here.
        delete t;
        // The recording flag is raised for this one call, since with the flag off the step would
        // be refused for that reason alone.
        host.on = true;
        refused.push_back(!macroRecordStep(303, nullptr, 0));
        host.on = false;
        const RecorderBook::MenuStates m = book.menuStates();
        refused.push_back(!(m.newRecorder || m.cut || m.paste || m.remove || m.load || m.replace || m.reset));
        book.select({0, 0});
    };
    book.select({0, -1});
    EXPECT_EQ(book.Play(false, false), 1);
    EXPECT_EQ(refused, std::vector<bool>(15, true));
    EXPECT_EQ(targets.steps(), (std::vector<int>{302, 303}));
    EXPECT_EQ(book.recorderCount(), 2);
    EXPECT_EQ(book.recorder(0)->tracks.size(), 2u);
    EXPECT_FALSE(book.playing());
    EXPECT_TRUE(book.DeleteCurrent());   // editing again once it ended
    setMacroBook(old);
}

} // namespace macro_player_test
