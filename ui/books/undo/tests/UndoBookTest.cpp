/*
 * Checks UndoBook from recording a snapshot to the end of a run, along with the row arithmetic of
 * its list. A run is one UndoBook object: record writes a file and adds a row, recall reads the
 * file back, and keepPinned ends the run. A second UndoBook on the same folder then plays the next
 * run and shares nothing with the first but the files. The clock is fixed, so the labels are known
 * beforehand.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/tests/NodeSamples.h"
#include "ui/books/undo/UndoBook.h"
#include "ui/books/undo/UndoBookSnapshot.h"
#include "ui/books/undo/tests/UndoBookTestFiles.h"

namespace {

using books::UndoBook;
using undotest::TempFolder;

// Gives the label "2026/03/14 09:26" that the tests expect.
std::tm fixedTime()
{
    return undotest::localTime(2026, 3, 14, 9, 26);
}

// The setter hands back the clock it replaces, and the destructor puts that one back, so the fixed
// time does not leak into other tests.
struct ClockScope {
    ClockScope() : old(books::setUndoBookClock(&fixedTime)) {}
    ~ClockScope() { books::setUndoBookClock(old); }
    books::LocalTimeSource old;
};

// Keeps the calls as text in the order they arrive, so one comparison checks kind, index and
// order.
struct Log : books::UndoBookListener {
    std::vector<std::string> events;
    void childRemoving(int index) override { events.push_back("remove " + std::to_string(index)); }
    void containerChanged() override { events.push_back("changed"); }
};

class UndoBookTest : public ::testing::Test {
protected:
    books::UndoBookFolder folder() const
    {
        return books::UndoBookFolder(books::UndoBookFolder::folderOf(dir.root()), books::systemUndoBookFiles());
    }
    // Reads the folder anew on each call, so it shows what is on disc and not what a book
    // believes.
    std::set<std::string> files() const
    {
        const std::vector<std::string> listed = folder().list();
        return std::set<std::string>(listed.begin(), listed.end());
    }
    TempFolder dir;
    ClockScope clock;
};

TEST_F(UndoBookTest, RecordBeforeTheFirstListingLoadsItFirst)
{
    std::unique_ptr<QV::FBitmap> root(QV::newDocumentTree(64, 48, false, 8));
    {
        UndoBook earlier(folder());
        ASSERT_EQ(UndoBook::Done, earlier.record(root.get(), "", "old"));
        earlier.setListener(nullptr);
        // Pinned by hand so it survives into the next run.
        earlier.thumbnail(0)->setVisibleAll(true);
        earlier.keepPinned();
    }
    UndoBook book(folder());
    EXPECT_FALSE(book.loaded());
    EXPECT_EQ(UndoBook::NotPossible, book.record(nullptr, "", ""));
    // The load has to come before the new file is written; listed afterwards, the new snapshot
    // would turn up on disc like the old one. The old one therefore gets row 0 and the new one row
    // 1.
    ASSERT_EQ(UndoBook::Done, book.record(root.get(), "C:\\a b.qvf", "a b.qvf"));
    ASSERT_TRUE(book.loaded());
    ASSERT_EQ(2, book.count());
    // The one found at start comes up pinned, the new one unpinned.
    EXPECT_TRUE(book.pinned(0));
    EXPECT_FALSE(book.pinned(1));
    // The title passed as "a b.qvf" ends at the space.
    EXPECT_STREQ("a", book.entry(1).title);
    EXPECT_STREQ("2026/03/14 09:26", book.thumbnail(1)->name.text());
    // Entries and thumbnails are two lists with the same order; the pointer ties row i of one to
    // row i of the other.
    EXPECT_EQ(book.entry(1).thumbnail, book.thumbnail(1));
}

TEST_F(UndoBookTest, TwoSnapshotsInOneMinuteGetTwoFilesAndOneLabel)
{
    std::unique_ptr<QV::FBitmap> root(QV::newDocumentTree(20, 20, false, 16));
    UndoBook book(folder());
    // Loaded before the listener is set, so the log holds only what the two records send.
    book.load();
    Log log;
    book.setListener(&log);
    ASSERT_EQ(UndoBook::Done, book.record(root.get(), "", ""));
    ASSERT_EQ(UndoBook::Done, book.record(root.get(), "", ""));
    EXPECT_NE(std::string(book.entry(0).path), std::string(book.entry(1).path));
    EXPECT_STREQ(book.entry(0).label, book.entry(1).label);
    EXPECT_EQ(2u, files().size());
    EXPECT_EQ((std::vector<std::string>{"changed", "changed"}), log.events);
}

TEST_F(UndoBookTest, RecallGivesTheTreeBack)
{
    std::unique_ptr<QV::FBitmap> root(QV::newDocumentRootTree(300, 200));
    QV::testing::addSampleNodes((*root)[0]);
    UndoBook book(folder());
    UndoBook::Result r;
    // `r` is not initialised, so recall must set it even when there is no such row.
    EXPECT_EQ(nullptr, book.recall(0, r));
    EXPECT_EQ(UndoBook::NotPossible, r);
    ASSERT_EQ(UndoBook::Done, book.record(root.get(), "", ""));
    std::unique_ptr<QV::FBitmap> back(book.recall(0, r));
    ASSERT_EQ(UndoBook::Done, r);
    QV::testing::expectSameNode(root.get(), back.get(), false);
    // A file gone from under the book cannot be read.
    std::remove(book.entry(0).path);
    EXPECT_EQ(nullptr, book.recall(0, r));
    EXPECT_EQ(UndoBook::Failed, r);
}

TEST_F(UndoBookTest, DeleteTellsTheListFirstAndRemovesTheFile)
{
    std::unique_ptr<QV::FBitmap> root(QV::newDocumentTree(20, 20, false, 8));
    UndoBook book(folder());
    EXPECT_EQ(UndoBook::NotPossible, book.remove(0));
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(UndoBook::Done, book.record(root.get(), "", ""));
    Log log;
    book.setListener(&log);
    // Copied first: after the removal row 1 is the former row 2.
    const std::string second = book.entry(1).path;
    ASSERT_EQ(UndoBook::Done, book.remove(1));
    EXPECT_EQ((std::vector<std::string>{"remove 1"}), log.events);
    EXPECT_EQ(2, book.count());
    EXPECT_EQ(2, book.container()->count());
    EXPECT_EQ(0u, files().count(second));
    // Both lists must close the gap together, or a row would show another snapshot's thumbnail.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(book.entry(i).thumbnail, book.thumbnail(i));
}

TEST_F(UndoBookTest, AFolderThatCannotBeMadeFailsWithoutAFile)
{
    // The program folder is a file: its "UndoBook" folder cannot be made.
    undotest::writeBytes(dir.path("prog"), {1});
    UndoBook book(books::UndoBookFolder(books::UndoBookFolder::folderOf(dir.path("prog")),
                                        books::systemUndoBookFiles()));
    std::unique_ptr<QV::FBitmap> root(QV::newDocumentTree(20, 20, false, 8));
    EXPECT_EQ(UndoBook::Failed, book.record(root.get(), "", ""));
    // A failed record must not leave a row without a file.
    EXPECT_EQ(0, book.count());
}

TEST_F(UndoBookTest, EndOfRunKeepsPinnedSnapshotsWithTheirNewNames)
{
    std::unique_ptr<QV::FBitmap> root(QV::newDocumentTree(20, 20, false, 8));
    {
        UndoBook book(folder());
        for (int i = 0; i < 4; ++i)
            ASSERT_EQ(UndoBook::Done, book.record(root.get(), "", ""));
        // Rows 0 and 1 are pinned, rows 1 and 3 renamed: row 0 keeps its clock label, row 1 its
        // new name, and row 3 goes despite its name.
        book.thumbnail(0)->setVisibleAll(true);
        book.thumbnail(1)->setVisibleAll(true);
        book.thumbnail(1)->setName("\x8E\x63\x82\xB7");
        book.thumbnail(3)->setName("lost");
        book.keepPinned();
        EXPECT_EQ(0, book.count());
    }
    EXPECT_EQ(2u, files().size());
    UndoBook next(folder());
    next.load();
    ASSERT_EQ(2, next.count());
    // A set, so the test does not depend on the order in which the files are listed.
    std::set<std::string> labels;
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(next.pinned(i));
        labels.insert(next.thumbnail(i)->name.text());
    }
    EXPECT_EQ((std::set<std::string>{"2026/03/14 09:26", "\x8E\x63\x82\xB7"}), labels);
}

TEST(UndoBookRows, SelectionAfterRemoval)
{
    // A selection behind the removed row moves up by one, 3 becoming 2. Removing the selected row
    // selects row 0, or -1 once nothing is left.
    const struct {
        int selection, index, count, expected;
    } cases[] = {
        {1, 2, 4, 1},   // before the removed row
        {2, 2, 4, 0},   // the removed row, not the first
        {3, 2, 4, 2},   // after it
        {0, 0, 4, 0},   // the first, selected
        {2, 0, 4, 1},
        {0, 0, 1, -1},  // the only one
        {-1, 0, 2, -1},
        {1, 5, 4, 1},   // not a child
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, books::selectionAfterRemoval(c.selection, c.index, c.count))
            << c.selection << " " << c.index << " " << c.count;
}

TEST(UndoBookRows, PinDragAndScrollBar)
{
    int first, last;
    // The row where the drag began is left out, so 0 to 5 gives 1 to 5. A target past the end
    // stops at the last of the 6 rows, and a start of -1 gives an empty range, first behind last.
    books::pinDragRows(0, 5, 6, first, last);
    EXPECT_EQ(1, first);
    EXPECT_EQ(5, last);
    books::pinDragRows(2, 9, 6, first, last);
    EXPECT_EQ(5, last);
    books::pinDragRows(-1, 3, 6, first, last);
    EXPECT_GT(first, last);
    EXPECT_FALSE(books::scrollBarEnabled(0, 0, 400));
    // Three rows fit a height of 117 and a fourth does not. In the last case both rows would fit,
    // but the list stands at row 1 and needs the bar to get back.
    EXPECT_FALSE(books::scrollBarEnabled(3, 0, 39 * 3));
    EXPECT_TRUE(books::scrollBarEnabled(4, 0, 39 * 3));
    EXPECT_TRUE(books::scrollBarEnabled(2, 1, 400));
}

} // namespace
