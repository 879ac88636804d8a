/*
 * Checks the recorder book without a window: the mapping between rows and items, check boxes,
 * editing, dragging, recording, control states, keys and loading lists. Most tests fill a book
 * with the same three recorders, act on it and compare the one-line text from dump, which holds
 * the tracks as well as the current item, so a wrong selection fails like a wrong edit. Recording
 * tests also need a FlagHost for the flag and, where steps arrive through the global functions,
 * the book installed by setMacroBook and the old one put back afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"
#include "ui/books/recorder/RecorderBook.h"
#include "ui/books/recorder/testing/RecorderBookFixture.h"

namespace recorder_book_test {

using namespace recorder_testing;
using BK = RecorderBook::BoundaryKind;
using Part = RecorderBook::Part;

// "A:302,303|B:|" with the current item, e.g. "A:302|B: @1,-1".
std::string dump(const RecorderBook& book)
{
    std::string s;
    for (const auto& r : book.recorders()) {
        // The name's text can be null, and adding a null pointer to a std::string is undefined, so
        // it is written as nothing.
        s += r->name.text() ? r->name.text() : "";
        s += ':';
        for (size_t i = 0; i < r->tracks.size(); ++i) {
            if (i)
                s += ',';
            s += std::to_string(r->tracks[i]->step()->GetStepId());
        }
        s += '|';
    }
    s += " @" + std::to_string(book.current().recorder) + "," + std::to_string(book.current().track);
    return s;
}

// A {302,303,210}, B {302}, C {}: rows 0 A, 1-3 A's tracks, 4 B, 5 B0, 6 C.
void fill(RecorderBook& book, bool aExpanded = true)
{
    // The shape covers the usual edges: several tracks, a single track and none. Fully expanded it
    // has 7 rows, and the row numbers and y values in the tests below rest on that.
    book.appendRecorders(makeRecorders({{"A", {302, 303, 210}, aExpanded}, {"B", {302}}, {"C", {}}}));
}

// Collapsed B takes one row and its track none, so C follows directly at row 4 and the book has 6
// rows. Items that do not exist give -1, as does a track index of -2, which is neither a track nor
// the recorder's own row.
TEST(RecorderBookRows, RowsAndItemsMapBothWays)
{
    RecorderBook book;
    book.appendRecorders(makeRecorders({{"A", {302, 303}}, {"B", {302}, false}, {"C", {210}}}));
    struct Case {
        RecorderItem item;
        int row;
    };
    const Case cases[] = {
        {{0, -1}, 0}, {{0, 0}, 1}, {{0, 1}, 2}, {{1, -1}, 3},
        {{1, 0}, -1},    // a track of a collapsed recorder has no row
        {{2, -1}, 4}, {{2, 0}, 5},
        {{2, 1}, -1}, {{3, -1}, -1}, {{-1, -1}, -1}, {{0, -2}, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(book.rowOf(c.item), c.row) << c.item.recorder << "," << c.item.track;
        // Where an item has a row, the way back must give the same item.
        if (c.row >= 0) {
            RecorderItem back;
            ASSERT_TRUE(book.itemOfRow(c.row, back));
            EXPECT_EQ(back, c.item);
        }
    }
    RecorderItem none;
    EXPECT_EQ(book.rowCount(), 6);
    EXPECT_FALSE(book.itemOfRow(6, none));
    EXPECT_FALSE(book.itemOfRow(-1, none));
}

// After the scroll, row 1 lies at y 0 and rows are 37 high. The boxes reach to x 20, and the upper
// one ends at y 18 of its row. The point y 37 * 5 + 36 is the last line of the sixth visible row,
// which is row 6, recorder C; one line further there is no row.
TEST(RecorderBookRows, HitTestFindsRowAndPart)
{
    RecorderBook book;
    fill(book);
    book.ScrollToRow(1);
    struct Case {
        int x, y;
        RecorderItem item;
        Part part;
    };
    const Case cases[] = {
        {30, 0, {0, 0}, Part::Body},
        {20, 18, {0, 0}, Part::UpperBox},
        {20, 19, {0, 0}, Part::LowerBox},
        {21, 19, {0, 0}, Part::Body},
        {0, 37, {0, 1}, Part::UpperBox},
        {5, 37 * 5 + 36, {2, -1}, Part::LowerBox},
        {5, 37 * 6, {}, Part::None},      // below the last row
        {-1, 10, {}, Part::None},         // outside the client area
        {300, 10, {}, Part::None},
        {10, 400, {}, Part::None},
    };
    for (const Case& c : cases) {
        const RecorderBook::Hit h = book.hitTest(c.x, c.y, 280, 400);
        EXPECT_EQ(h.part, c.part) << c.x << "," << c.y;
        EXPECT_EQ(h.item, c.item) << c.x << "," << c.y;
    }
    RecorderBook empty;
    EXPECT_EQ(empty.hitTest(30, 5, 280, 400).part, Part::None);
}

// EnsureVisible scrolls no further than needed. With three rows to a page, row 6 below the page
// gives first row 4, so rows 4 to 6 show; row 1 above the page becomes the first row itself.
// ScrollToRow clamps to the rows that exist, so 99 gives 6 and -3 gives 0.
TEST(RecorderBookRows, EnsureVisibleAndScrollKeepTheCurrentRowInThePage)
{
    RecorderBook book;
    fill(book);
    book.setRowsPerPage(3);
    ASSERT_TRUE(book.select({2, -1}));   // row 6
    book.EnsureVisible();
    EXPECT_EQ(book.firstVisibleRow(), 4);
    ASSERT_TRUE(book.select({0, 0}));
    book.EnsureVisible();
    EXPECT_EQ(book.firstVisibleRow(), 1);
    book.ScrollToRow(99);
    EXPECT_EQ(book.firstVisibleRow(), 6);
    book.ScrollToRow(-3);
    EXPECT_EQ(book.firstVisibleRow(), 0);
    EXPECT_EQ(book.visibleRow({1, 0}), 5);
    EXPECT_EQ(book.visibleRow({1, 1}), -1);
}

// Toggling a recorder's row acts on its tracks together: if at least one has the flag, it is
// cleared on all of them, and only when none has it is it set.
TEST(RecorderBookBoxes, TogglesOnTracksAndRecorders)
{
    RecorderBook book;
    // 501 has no dialog, 503 and 210 have one.
    book.appendRecorders(makeRecorders({{"A", {501, 503, 210}}}));
    CMacro& a = *book.recorder(0);
    // A flag of every track, in order.
    const auto flags = [&a](uint8_t CMacroCmd::*flag) {
        std::vector<int> out;
        for (auto& t : a.tracks)
            out.push_back((*t).*flag);
        return out;
    };
    EXPECT_EQ(flags(&CMacroCmd::showDialog), (std::vector<int>{0, 1, 1}));

    // A step without a dialog never gets the flag, on its own or through the recorder.
    EXPECT_TRUE(book.toggleShowDialog({0, 0}));
    // The toggle reports true although the flag stays 0, so the return value tells that the item
    // exists, not that something changed.
    EXPECT_EQ(a.tracks[0]->showDialog, 0);
    EXPECT_TRUE(book.toggleShowDialog({0, -1}));   // some are on: all off
    EXPECT_EQ(flags(&CMacroCmd::showDialog), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(book.toggleShowDialog({0, -1}));   // none on: on where there is a dialog
    EXPECT_EQ(flags(&CMacroCmd::showDialog), (std::vector<int>{0, 1, 1}));

    EXPECT_TRUE(book.toggleEnabled({0, 1}));
    EXPECT_EQ(a.tracks[1]->enabled, 0);
    EXPECT_TRUE(book.toggleEnabled({0, -1}));   // one still on: all off
    EXPECT_EQ(flags(&CMacroCmd::enabled), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(book.toggleEnabled({0, -1}));   // none on: all on
    EXPECT_EQ(flags(&CMacroCmd::enabled), (std::vector<int>{1, 1, 1}));
    EXPECT_FALSE(book.toggleEnabled({0, 3}));
    EXPECT_FALSE(book.toggleEnabled({1, -1}));
}

// After a delete the selection keeps its index where possible, which puts it on the item that
// moved up. Where the index is gone it falls back by one, and a recorder left without tracks gets
// its own row selected.
TEST(RecorderBookEditing, DeleteKeepsTheSelectionInRange)
{
    struct Case {
        RecorderItem select;
        const char* after;
    };
    const Case cases[] = {
        {{0, 1}, "A:302,210|B:302|C:| @0,1"},
        {{0, 2}, "A:302,303|B:302|C:| @0,1"},    // the last track: the new last one
        {{1, 0}, "A:302,303,210|B:|C:| @1,-1"},  // the only track: the recorder's row
        {{1, -1}, "A:302,303,210|C:| @1,-1"},
        {{2, -1}, "A:302,303,210|B:302| @1,-1"}, // the last recorder: the new last one
    };
    for (const Case& c : cases) {
        RecorderBook book;
        fill(book);
        ASSERT_TRUE(book.select(c.select));
        EXPECT_TRUE(book.DeleteCurrent());
        EXPECT_EQ(dump(book), c.after);
    }
    RecorderBook book;
    book.appendRecorders(makeRecorders({{"A", {302}}}));
    ASSERT_TRUE(book.select({0, -1}));
    EXPECT_TRUE(book.DeleteCurrent());
    // Deleting the only recorder leaves no selection, shown as -1,-1. Both control groups are then
    // off, and a second delete is refused.
    EXPECT_EQ(dump(book), " @-1,-1");
    EXPECT_FALSE(book.controlStates().recorderGroup);
    EXPECT_FALSE(book.controlStates().trackGroup);
    EXPECT_FALSE(book.DeleteCurrent());
}

// Where a paste lands depends on what was copied: a recorder goes to the end of the book whatever
// is selected, while a track goes into the selected recorder or after the selected track.
TEST(RecorderBookEditing, PasteAndDuplicateFollowTheSelectionRules)
{
    struct Case {
        RecorderItem copyFrom;
        RecorderItem pasteAt;   // selected before the paste
        bool pasted;
        const char* after;
    };
    const Case cases[] = {
        {{1, -1}, {0, 0}, true, "A:302,303,210|B:302|C:|B:302| @3,-1"},
        {{0, 1}, {1, -1}, true, "A:302,303,210|B:302,303|C:| @1,-1"},   // recorder row: appended, row kept
        {{0, 1}, {1, 0}, true, "A:302,303,210|B:302,303|C:| @1,1"},     // after the track, which becomes current
        {{0, 1}, {0, 0}, true, "A:302,303,303,210|B:302|C:| @0,1"},
    };
    for (const Case& c : cases) {
        RecorderBook book;
        fill(book);
        ASSERT_TRUE(book.select(c.copyFrom));
        ASSERT_TRUE(book.CopyCurrent());
        ASSERT_TRUE(book.select(c.pasteAt));
        EXPECT_EQ(book.Paste(), c.pasted);
        EXPECT_EQ(dump(book), c.after);
    }
    {
        RecorderBook book;
        fill(book);
        EXPECT_FALSE(book.Paste());   // empty clipboard
        ASSERT_TRUE(book.select({0, 2}));
        ASSERT_TRUE(book.CopyCurrent());
        // The clipboard still holds a track, so it is the missing selection that makes Paste fail
        // and greys the menu entry.
        book.clearSelection();
        EXPECT_FALSE(book.Paste());   // a track needs a recorder
        EXPECT_FALSE(book.menuStates().paste);
    }
    {
        RecorderBook book;
        fill(book);
        ASSERT_TRUE(book.select({0, 0}));
        ASSERT_TRUE(book.Duplicate());
        EXPECT_EQ(dump(book), "A:302,302,303,210|B:302|C:| @0,1");
        // Nothing was copied in this book before, so a clip track could only have come from
        // Duplicate.
        EXPECT_FALSE(book.hasClipTrack());   // the clipboard is left alone
        ASSERT_TRUE(book.select({1, -1}));
        ASSERT_TRUE(book.Duplicate());
        EXPECT_EQ(dump(book), "A:302,302,303,210|B:302|C:|B:302| @3,-1");
    }
    {
        RecorderBook book;
        fill(book);
        ASSERT_TRUE(book.select({0, 0}));
        ASSERT_TRUE(book.Cut());
        EXPECT_TRUE(book.hasClipTrack());
        // The cut track must survive its removal from A. C has no tracks, so the paste also covers
        // appending to an empty recorder, whose row stays selected.
        ASSERT_TRUE(book.select({2, -1}));
        ASSERT_TRUE(book.Paste());
        EXPECT_EQ(dump(book), "A:303,210|B:302|C:302| @2,-1");
    }
}

// Without a selection, the entries that need an item are grey and those for the whole book are on.
// Paste also needs something on the clipboard. While the recording flag is on, every entry is
// grey, even with a selection and a filled clipboard.
TEST(RecorderBookEditing, MenuGreying)
{
    FlagHost host;
    RecorderBook book;
    fill(book);
    RecorderBook::MenuStates m = book.menuStates();
    EXPECT_FALSE(m.cut || m.copy || m.remove || m.duplicate || m.paste);
    EXPECT_TRUE(m.newRecorder && m.load && m.save && m.replace && m.reset);
    ASSERT_TRUE(book.select({0, -1}));
    m = book.menuStates();
    EXPECT_TRUE(m.cut && m.copy && m.remove && m.duplicate);
    ASSERT_TRUE(book.CopyCurrent());
    EXPECT_TRUE(book.menuStates().paste);
    host.on = true;
    m = book.menuStates();
    EXPECT_FALSE(m.newRecorder || m.cut || m.copy || m.paste || m.remove || m.duplicate || m.load ||
                 m.save || m.replace || m.reset);
}

// One drag in the filled book: the item taken, the y of the drop, the kind of boundary expected
// there and the book's text afterwards.
struct DragCase {
    RecorderItem source;
    int y;
    BK kind;
    const char* after;   // null: nothing changes
};

// Drags the case's source in the filled book to its y and drops it there;
// the drag is over either way.
void expectDrag(const DragCase& c)
{
    SCOPED_TRACE(::testing::Message() << c.source.recorder << "," << c.source.track << " to " << c.y);
    RecorderBook book;
    fill(book);
    ASSERT_TRUE(book.select(c.source));
    ASSERT_TRUE(book.beginDrag(c.source));
    // Taken after the select, because the text includes the current item; a refused drop must
    // leave that unchanged too.
    const std::string before = dump(book);
    const RecorderBook::Boundary b = book.dropBoundary(c.y, 300);
    EXPECT_EQ(b.kind, c.kind);
    EXPECT_EQ(book.drop(b), c.after != nullptr);
    EXPECT_EQ(dump(book), c.after ? c.after : before);
    EXPECT_FALSE(book.dragging());
}

// Rows of 37: 0 A, 1 A0, 2 A1, 3 A2, 4 B, 5 B0, 6 C; a list 300 high.
TEST(RecorderBookDrag, TrackBoundariesAndLanding)
{
    // The expected boundary is the row edge nearest to y. At y 130, 19 lines into row 3, the
    // nearest edge is the one before row 4, so the track goes to the end of A. At y 120, 9 lines
    // into that row, it is the edge before row 3, right below the dragged track, and nothing
    // moves. A track needs a recorder above it, so y 5 is refused.
    const DragCase cases[] = {
        {{0, 1}, 5, BK::None, nullptr},                                // top of the first recorder
        {{0, 1}, 30, BK::Row, "A:303,302,210|B:302|C:| @0,0"},         // before A0
        {{0, 1}, 60, BK::None, nullptr},                               // just above itself
        {{0, 1}, 120, BK::None, nullptr},                              // just below itself
        {{0, 1}, 130, BK::Row, "A:302,210,303|B:302|C:| @0,2"},        // B's row: end of A
        {{0, 1}, 170, BK::Row, "A:302,210|B:303,302|C:| @1,0"},        // before B0
        {{0, 1}, 240, BK::Row, "A:302,210|B:302,303|C:| @1,1"},        // C's row: end of B
        {{0, 1}, 250, BK::End, "A:302,210|B:302|C:303| @2,0"},         // end of the list
        {{0, 1}, -1, BK::None, nullptr},
        {{0, 1}, 300, BK::None, nullptr},
        {{1, 0}, 250, BK::End, "A:302,303,210|B:|C:302| @2,0"},
    };
    for (const DragCase& c : cases)
        expectDrag(c);
}

TEST(RecorderBookDrag, RecorderBoundariesAndLanding)
{
    // The same edges apply, but a recorder lands only between recorders. At y 120 the edge lies
    // between two tracks of A, which would split it, so there is no boundary. At y 210 and 230 the
    // edge is the one before C, where B already ends, so a drop would change nothing.
    const DragCase cases[] = {
        {{1, -1}, 5, BK::Row, "B:302|A:302,303,210|C:| @0,-1"},    // before A
        {{1, -1}, 120, BK::None, nullptr},                         // inside the recorder before it
        {{1, -1}, 160, BK::None, nullptr},                         // on itself
        {{1, -1}, 210, BK::None, nullptr},                         // on its track
        {{1, -1}, 230, BK::None, nullptr},                         // the recorder after it
        {{1, -1}, 250, BK::End, "A:302,303,210|C:|B:302| @2,-1"},  // end
        {{2, -1}, 250, BK::None, nullptr},                         // the last one on itself
        {{0, -1}, 250, BK::End, "B:302|C:|A:302,303,210| @2,-1"},
    };
    for (const DragCase& c : cases)
        expectDrag(c);
}

TEST(RecorderBookDrag, CurrentItemFollowsOrShifts)
{
    {
        // The current track is not the dragged one: shifted where the move passed it.
        RecorderBook book;
        fill(book);
        ASSERT_TRUE(book.select({0, 2}));
        ASSERT_TRUE(book.beginDrag({0, 0}));
        ASSERT_TRUE(book.drop(book.dropBoundary(170, 300)));   // A0 before B0
        // A2 was current and is now A1, because the track before it left. The selection follows
        // the track 210, not the index 2.
        EXPECT_EQ(dump(book), "A:303,210|B:302,302|C:| @0,1");
    }
    {
        // Into a collapsed recorder: its own row becomes current.
        RecorderBook book;
        book.appendRecorders(makeRecorders({{"A", {302, 303}, false}, {"B", {210, 302}}}));
        ASSERT_TRUE(book.select({1, 1}));   // row 3
        ASSERT_TRUE(book.beginDrag({1, 1}));
        // The rows here are A, B, B0 and B1, as A is collapsed. At y 20 the nearest edge is the
        // one before B's row, which for a track means the end of A.
        const RecorderBook::Boundary b = book.dropBoundary(20, 300);
        ASSERT_EQ(b.kind, BK::Row);
        EXPECT_EQ(b.item, (RecorderItem{1, -1}));
        ASSERT_TRUE(book.drop(b));
        EXPECT_EQ(dump(book), "A:302,303,302|B:210| @0,-1");
    }
}

// Walks through starting and stopping. Each of the two record functions accepts only its own kind
// of row, recorder or track, and starting again while recording is refused. Stopping clears the
// target, and a second stop reports false.
TEST(RecorderBookRecording, SwitchTable)
{
    FlagHost host;
    RecorderBook book;
    fill(book);
    EXPECT_FALSE(book.recordAtRecorder());   // nothing selected
    ASSERT_TRUE(book.select({0, 1}));
    EXPECT_FALSE(book.recordAtRecorder());   // a track row
    EXPECT_TRUE(book.recordAfterTrack());
    EXPECT_TRUE(host.on);
    EXPECT_EQ(book.recordingTarget(), (RecorderItem{0, 1}));
    EXPECT_FALSE(book.recordAfterTrack());   // already on
    EXPECT_TRUE(book.stopRecording());
    EXPECT_FALSE(host.on);
    EXPECT_EQ(book.recordingTarget(), (RecorderItem{-1, -1}));
    EXPECT_FALSE(book.stopRecording());
    ASSERT_TRUE(book.select({1, -1}));
    EXPECT_FALSE(book.recordAfterTrack());
    EXPECT_TRUE(book.recordAtRecorder());
    EXPECT_EQ(book.recordingTarget(), (RecorderItem{1, -1}));
    // Drops the flag without stopRecording, so the old target {1, -1} is still set and NewRecorder
    // must replace it with its own.
    host.on = false;

    // New recorder: appended, selected, recording into it.
    EXPECT_EQ(book.NewRecorder(), 1);
    EXPECT_TRUE(host.on);
    EXPECT_EQ(book.current(), (RecorderItem{3, -1}));
    EXPECT_EQ(book.recordingTarget(), (RecorderItem{3, -1}));
    EXPECT_STREQ(book.recorder(3)->name.text(), "新規レコーダ");
    EXPECT_EQ(book.recorder(3)->expanded, 1);
    const RecorderBook::ControlStates s = book.controlStates();
    EXPECT_TRUE(s.recorderGroup);
    EXPECT_EQ(s.recordImage, 605);
    EXPECT_TRUE(s.recordPressed);
}

// The target moves along with each recorded track, so steps keep the order in which they came.
// From {0, 0}, step 501 lands at index 1 and 503 at index 2, before the old 303. A recorder's row
// as target appends at the end.
TEST(RecorderBookRecording, AppendStepPlacesTracksInOrder)
{
    struct Case {
        RecorderItem target;   // recording target set through the buttons
        std::vector<int> steps;
        const char* after;
    };
    const Case cases[] = {
        {{2, -1}, {501, 503}, "A:302,303,210|B:302|C:501,503| @2,1"},
        {{0, -1}, {501}, "A:302,303,210,501|B:302|C:| @0,3"},
        {{0, 2}, {501, 503}, "A:302,303,210,501,503|B:302|C:| @0,4"},   // after the last
        {{0, 0}, {501, 503}, "A:302,501,503,303,210|B:302|C:| @0,2"},   // in the middle, in order
    };
    for (const Case& c : cases) {
        FlagHost host;
        RecorderBook book;
        MacroStepSink* old = setMacroBook(&book);
        fill(book);
        ASSERT_TRUE(book.select(c.target));
        // A case without a track index starts from the recorder's row, the others from the
        // track's, since each function refuses the other kind of row.
        ASSERT_TRUE(c.target.track < 0 ? book.recordAtRecorder() : book.recordAfterTrack());
        for (int id : c.steps)
            EXPECT_TRUE(macroRecordStep(id, nullptr, 0));
        EXPECT_EQ(dump(book), c.after);
        setMacroBook(old);
    }
}

TEST(RecorderBookRecording, AppendStepRefusals)
{
    FlagHost host;
    RecorderBook book;
    MacroStepSink* old = setMacroBook(&book);
    // This track lives on the stack, which works only because a refused AppendStep neither keeps
    // nor deletes it.
    CMacroCmd t(302, true, true, false);
    EXPECT_FALSE(book.AppendStep(&t));   // no recorders
    fill(book);
    EXPECT_FALSE(book.AppendStep(&t));   // no recording recorder
    ASSERT_TRUE(book.select({0, 2}));
    ASSERT_TRUE(book.recordAfterTrack());
    ASSERT_TRUE(book.select({0, 2}));
    // Deleting track 2 moves the recording target back to track 1, so it never points past the
    // end.
    ASSERT_TRUE(book.DeleteCurrent());   // the position follows the deleted track
    EXPECT_EQ(book.recordingTarget(), (RecorderItem{0, 1}));
    ASSERT_TRUE(book.select({0, -1}));
    ASSERT_TRUE(book.DeleteCurrent());   // the recording recorder is gone
    EXPECT_EQ(book.recordingTarget(), (RecorderItem{-1, -1}));
    EXPECT_FALSE(book.AppendStep(&t));
    // The model's seam deletes a refused track (no leak under the sanitizer).
    EXPECT_FALSE(macroRecordStep(302, nullptr, 0));
    // With the flag off, even a known command is refused. B, now the first recorder, must still
    // have its single track.
    host.on = false;
    EXPECT_FALSE(macroRecordCommand(33539, nullptr));
    EXPECT_EQ(book.recorder(0)->tracks.size(), 1u);
    setMacroBook(old);
}

// Commands are recorded as step ids, not as command ids: 57600 becomes step 100 and 33539 becomes
// 302. A ready-made track goes the same way, and all three land in the recorder that NewRecorder
// began.
TEST(RecorderBookRecording, CommandsReachTheBookThroughTheSeam)
{
    FlagHost host;
    RecorderBook book;
    MacroStepSink* old = setMacroBook(&book);
    ASSERT_EQ(book.NewRecorder(), 1);
    EXPECT_TRUE(macroRecordCommand(57600, nullptr));   // new document
    EXPECT_TRUE(macroRecordCommand(33539, nullptr));   // zoom in
    EXPECT_TRUE(macroRecordTrack(new CMacroCmd(503, true, true, false)));
    EXPECT_EQ(dump(book), "新規レコーダ:100,302,503| @0,2");
    setMacroBook(old);
}

// Reads the control states on a track's row in three modes: idle, recording and playing. Recording
// is simulated by the flag alone, as the states depend on it and not on a target.
TEST(RecorderBookControls, StatesByMode)
{
    FlagHost host;
    RecorderBook book;
    fill(book);
    ASSERT_TRUE(book.select({0, 0}));
    RecorderBook::ControlStates s = book.controlStates();
    EXPECT_TRUE(s.trackGroup);
    EXPECT_FALSE(s.recorderGroup);
    EXPECT_EQ(s.recordImage, 594);
    EXPECT_TRUE(s.recordEnabled && !s.recordPressed && !s.stopEnabled && s.playEnabled && !s.playPressed &&
                s.trackEditEnabled);
    host.on = true;
    s = book.controlStates();
    EXPECT_EQ(s.recordImage, 605);
    EXPECT_TRUE(s.recordEnabled && s.recordPressed && s.stopEnabled && !s.playEnabled && !s.playPressed &&
                !s.trackEditEnabled);
    host.on = false;

    // While playing: read from inside a replayed step.
    LoggingTargets targets;
    std::vector<RecorderBook::ControlStates> seen;
    targets.during = [&](int) { seen.push_back(book.controlStates()); };
    ASSERT_TRUE(book.select({1, -1}));
    EXPECT_EQ(book.Play(false, false), 1);
    // The last track of A, so that this run replays a single step and adds just one entry to
    // `seen`.
    ASSERT_TRUE(book.select({0, 2}));
    EXPECT_EQ(book.Play(false, false), 1);
    ASSERT_EQ(seen.size(), 2u);
    // The player moves the selection to the playing track.
    EXPECT_TRUE(!seen[0].recordEnabled && !seen[0].playEnabled && seen[0].playPressed && !seen[0].stopEnabled &&
                !seen[0].trackEditEnabled);
    EXPECT_TRUE(seen[1].playPressed && !seen[1].trackEditEnabled);
}

TEST(RecorderBookControls, StatesOnARecorderRowWhilePlaying)
{
    RecorderBook book;
    book.appendRecorders(makeRecorders({{"A", {302}, false}}));   // collapsed: the row stays the recorder's
    ASSERT_TRUE(book.select({0, -1}));
    LoggingTargets targets;
    RecorderBook::ControlStates s;
    targets.during = [&](int) {
        // Selects the recorder's row again from inside the step. Stop is enabled on this row
        // during play, whereas on a track's row it is not.
        book.select({0, -1});
        s = book.controlStates();
    };
    EXPECT_EQ(book.Play(false, false), 1);
    EXPECT_TRUE(s.recorderGroup && !s.recordEnabled && s.stopEnabled && !s.playEnabled && s.playPressed);
}

// The table has 24 entries: F1 to F12 at index key - 112, then the same keys with Shift 12 places
// further. F4 is 115 and gives 3; Shift+F6 is 117 and gives 12 + 5 = 17.
TEST(RecorderBookKeys, UsedKeysLeaveOutTheRecordersOwn)
{
    RecorderBook book;
    fill(book);
    ASSERT_TRUE(book.setKey(0, 115, false));   // F4
    ASSERT_TRUE(book.setKey(1, 117, true));    // Shift+F6
    ASSERT_TRUE(book.setKey(2, 115, false));
    // F1 (112) and F13 (124) are refused, and C keeps the F4 it was given above, as the table
    // shows.
    EXPECT_FALSE(book.setKey(2, 112, false));
    EXPECT_FALSE(book.setKey(2, 124, false));
    uint8_t used[24];
    // A's own F4 is left out, yet the entry stays set because C uses it too.
    book.usedKeys(0, used);
    uint8_t want[24] = {};
    want[3] = 1;        // F4 by C
    want[12 + 5] = 1;   // Shift+F6 by B
    EXPECT_EQ(std::memcmp(used, want, 24), 0);
    // For B its own Shift+F6 disappears, and F4 is still marked by A and C.
    book.usedKeys(1, used);
    uint8_t want1[24] = {};
    want1[3] = 1;
    EXPECT_EQ(std::memcmp(used, want1, 24), 0);
}

// Appending keeps the selection, since existing indexes stay valid. Replacing clears it, because
// the old item no longer exists.
TEST(RecorderBookFiles, ReplaceAndAppend)
{
    RecorderBook book;
    fill(book);
    ASSERT_TRUE(book.select({1, 0}));
    EXPECT_TRUE(book.appendRecorders(makeRecorders({{"D", {303}}})));
    EXPECT_EQ(dump(book), "A:302,303,210|B:302|C:|D:303| @1,0");
    EXPECT_TRUE(book.replaceRecorders(makeRecorders({{"E", {210}}})));
    EXPECT_EQ(dump(book), "E:210| @-1,-1");
}

} // namespace recorder_book_test
