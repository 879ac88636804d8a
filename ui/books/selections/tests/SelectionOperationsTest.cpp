// The selection book's operations on a real document: record, recall with
// its undo, delete and the rows, and the names built from layer names.
#include "ui/books/selections/SelectionOperations.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "document/TvkPinsel.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tools/SelectionOps.h"
#include "engine/tools/aids/AidSelection.h"
#include "engine/tools/tests/ToolFixtures.h"
#include "ui/books/box/tests/BookHookFakes.h"
#include "ui/common/Cp932Text.h"
#include "ui/books/selections/SelectionNames.h"

namespace selection_operations_test {

using namespace tv::books::selections;

// Fixture with a 48 by 32 document whose first layer is named "layer". The image is declared last,
// so it is destroyed first, while the owner, engine and host it was set up with still exist; keep
// that order when adding members.
class SelectionOperationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host and the engine hook are globals that point at members of this fixture, so both
        // are set before the document tree is built.
        QV::QVGlobal::install(&host);
        appHooks().engine = &engine;
        image.owner = &owner;
        image.BindTree(QV::newDocumentTree(48, 32, true, 8));
        image.SelectTarget(0, 0);
        (*image.layerGroup())[0]->setName("layer");
    }
    void TearDown() override
    {
        // The next test makes a new fixture. Without this the globals would keep pointing at
        // members that are destroyed right after TearDown.
        appHooks() = AppHooks();
        QV::QVGlobal::install(nullptr);
    }
    bool Selected() { return QV::selectionExists(image.root); }
    // The selection is made and dropped through the engine's aids. Tests that compare undo counts
    // take their baseline after these calls, so whatever the aids add is not counted.
    void SelectAll() { engine.startAid(new QV::Pinsel::AidSelectionAll(&image, 0)); }
    void SelectNone() { engine.startAid(new QV::Pinsel::AidSelectionOff(&image, 0)); }

    QV::tooltest::FakeHost host;
    TvkPinsel engine;
    book_hook_fakes::FakeOwner owner;
    DocImage image;
};

// Recording without a selection has to leave the group empty, not just answer kNotDone.
TEST_F(SelectionOperationsTest, RecordNeedsASelectionAndNamesTheEntry)
{
    ASSERT_NE(image.selectGroup, nullptr);
    EXPECT_FALSE(CanRecordSelection(&image, &engine));
    EXPECT_EQ(RecordSelection(&image, &engine), kNotDone);
    EXPECT_EQ(image.selectGroup->count(), 0);
    SelectAll();
    ASSERT_TRUE(Selected());
    EXPECT_TRUE(CanRecordSelection(&image, &engine));
    // Both baselines are read after SelectAll, so the checks below measure RecordSelection alone.
    const int modified = owner.modified;
    const int records = image.undo.undoableCount();
    ASSERT_EQ(RecordSelection(&image, &engine), kDone);
    ASSERT_EQ(image.selectGroup->count(), 1);
    // The name is the layer name given in SetUp with the fixed suffix behind it.
    EXPECT_STREQ((*image.selectGroup)[0]->name.text(), "layerの選択範囲");
    EXPECT_EQ(image.selectIndex, 0);
    EXPECT_GT(owner.modified, modified);
    EXPECT_EQ(image.undo.undoableCount(), records);   // no undo record
    // A second one with the same name; the row stays.
    ASSERT_EQ(RecordSelection(&image, &engine), kDone);
    ASSERT_EQ(image.selectGroup->count(), 2);
    EXPECT_STREQ((*image.selectGroup)[1]->name.text(), "layerの選択範囲");
    EXPECT_EQ(image.selectIndex, 0);
    // Without a document or a group nothing happens.
    EXPECT_EQ(RecordSelection(nullptr, &engine), kNotDone);
}

// The entry is recorded first and the selection then dropped, so a selection seen after the recall
// can come only from the entry.
TEST_F(SelectionOperationsTest, RecallReplacesTheSelectionInOneUndoStep)
{
    EXPECT_EQ(RecallSelection(&image, &engine), kNotDone);   // no entry
    SelectAll();
    ASSERT_EQ(RecordSelection(&image, &engine), kDone);
    SelectNone();
    ASSERT_FALSE(Selected());
    // Read after SelectNone, so the one extra record belongs to the recall, and Undo has to land
    // on the state without a selection.
    const int records = image.undo.undoableCount();
    ASSERT_EQ(RecallSelection(&image, &engine), kDone);
    EXPECT_TRUE(Selected());
    EXPECT_EQ(image.undo.undoableCount(), records + 1);
    image.undo.Undo();
    EXPECT_FALSE(Selected());
    // The entry itself stays in the book.
    EXPECT_EQ(image.selectGroup->count(), 1);
    // A remembered row beyond the entries is the last entry.
    image.selectIndex = 7;
    // With one entry, row 7 comes down to row 0, and the recall below works although the stored
    // selectIndex lay past the end.
    EXPECT_EQ(SelectedEntryRow(&image), 0);
    ASSERT_EQ(RecallSelection(&image, &engine), kDone);
    EXPECT_TRUE(Selected());
}

TEST_F(SelectionOperationsTest, DeleteMovesTheRememberedRow)
{
    EXPECT_EQ(DeleteSelection(&image), kNotDone);
    SelectAll();
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(RecordSelection(&image, &engine), kDone);
    // The five entries share one name after recording; numbering them 0 to 4 shows which one was
    // removed.
    for (int i = 0; i < 5; ++i)
        (*image.selectGroup)[i]->setName(std::to_string(i).c_str());
    image.selectIndex = 2;
    const int modified = owner.modified;
    ASSERT_EQ(DeleteSelection(&image), kDone);
    EXPECT_EQ(image.selectGroup->count(), 4);
    // Taking row 2 out of 0, 1, 2, 3, 4 leaves 0, 1, 3, 4, so position 2 now holds "3".
    EXPECT_STREQ((*image.selectGroup)[2]->name.text(), "3");
    // The remembered row goes to 0, not to the neighbour that moved into place 2.
    EXPECT_EQ(image.selectIndex, 0);
    EXPECT_GT(owner.modified, modified);
    // From here row 0 is the one deleted, and the row stays 0 until the last entry goes and leaves
    // -1.
    while (image.selectGroup->count() > 1)
        ASSERT_EQ(DeleteSelection(&image), kDone);
    EXPECT_EQ(image.selectIndex, 0);
    ASSERT_EQ(DeleteSelection(&image), kDone);
    EXPECT_EQ(image.selectIndex, -1);
    EXPECT_EQ(DeleteSelection(&image), kNotDone);
}

// The order matters: 1300 needs a selection, then supplies the single entry that 1301 and the
// first 1302 use. The second 1302 finds an empty group, and 1303 is no step.
TEST_F(SelectionOperationsTest, StepsByCode)
{
    EXPECT_EQ(RunSelectionStep(1300, &image, &engine), kNotDone);
    SelectAll();
    EXPECT_EQ(RunSelectionStep(1300, &image, &engine), kDone);
    EXPECT_EQ(RunSelectionStep(1301, &image, &engine), kDone);
    EXPECT_EQ(RunSelectionStep(1302, &image, &engine), kDone);
    EXPECT_EQ(RunSelectionStep(1302, &image, &engine), kNotDone);
    EXPECT_EQ(RunSelectionStep(1303, &image, &engine), kNotDone);
}

TEST(SelectionNames, EntryNamesFitAndNeverSplitACharacter)
{
    // Five double-byte characters make 10 bytes. The longest layer part below is 89 bytes, which
    // gives a name of 99.
    const std::string suffix = "の選択範囲";
    std::string wide;
    for (int i = 0; i < 200; ++i)
        wide += "あ";
    struct Case {
        const char* label;
        std::string layer;
        size_t layerBytesKept;
    };
    // A cut at 89 bytes through double-byte text would fall inside the 45th character, so 44 whole
    // ones, 88 bytes, are kept. In the lead byte case the 89th byte starts a character that no
    // longer fits, so it is dropped too.
    const Case cases[] = {
        {"short", "layer", 5},
        {"none", "", 0},
        {"200 double-byte characters", wide, 88},
        {"a lead byte at the cut", std::string(88, 'a') + "あ", 88},
        {"exactly fits", std::string(89, 'b'), 89},
        {"one byte too many", std::string(90, 'c'), 89},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string name = SelectionEntryName(c.layer.c_str());
        EXPECT_LE(name.size(), kEntryNameMax);
        EXPECT_EQ(name.substr(name.size() - suffix.size()), suffix);
        EXPECT_EQ(name.size() - suffix.size(), c.layerBytesKept);
        EXPECT_EQ(name.substr(0, c.layerBytesKept), c.layer.substr(0, c.layerBytesKept));
        // A whole length equal to the size means that the name does not end in half a character.
        EXPECT_EQ(::books::cp932WholeLength(name.c_str(), name.size()), name.size());
    }
    EXPECT_EQ(SelectionEntryName(nullptr), suffix);
}

TEST(SelectionNames, RowsAfterRemovalAndClamping)
{
    struct Removal {
        int removed, selected, count, want;
    };
    // The count is the one before the removal, which is why a count of 1 gives -1. The last case
    // has no selection and keeps none.
    const Removal removals[] = {
        {0, 0, 1, -1},   // the only entry
        {2, 2, 5, 0},    // the selected entry above 0
        {0, 0, 5, 0},    // entry 0 while row 0 is selected: the next moves up
        {0, 3, 5, 2},    // an entry below the selection: the same entry
        {4, 1, 5, 1},    // an entry above it: nothing changes
        {9, 1, 5, 1},    // out of range: nothing changes
        {1, -1, 5, -1},
    };
    for (const Removal& r : removals)
        EXPECT_EQ(RowAfterEntryRemoval(r.removed, r.selected, r.count), r.want)
            << r.removed << " " << r.selected << " " << r.count;
    struct Clamp {
        int row, count, want;
    };
    // A negative row stays "none" as -1, a row past the end becomes count - 1, and an empty list
    // gives -1 even for row 0.
    const Clamp clamps[] = {{-1, 3, -1}, {0, 3, 0}, {2, 3, 2}, {3, 3, 2}, {100, 3, 2}, {0, 0, -1}, {-7, 3, -1}};
    for (const Clamp& c : clamps)
        EXPECT_EQ(ClampEntryRow(c.row, c.count), c.want) << c.row << " " << c.count;
}

}   // namespace selection_operations_test
