// The channel book's display-mask commands on a real document: each row
// states the masks, the selected row, the records on the ring, the
// modified flag and what the list was told; then undo and redo.
#include "ui/books/channels/ChannelOperations.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "document/TvkPinsel.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tools/tests/ToolFixtures.h"
#include "ui/books/box/tests/BookDocFixture.h"
#include "ui/books/box/tests/BookHookFakes.h"

namespace channel_operations_test {

using namespace tv::books::channels;
using QV::FBitmap;

// The images stay small, but row y = 3 and the sampled points (5, 5) and (7, 9) must lie inside
// them.
constexpr int kW = 32;
constexpr int kH = 24;

// Logs only the two notifications that the undo, redo and delete checks compare: "drop4" for
// refreshMaskChannel and "changed" for layerChanged. The empty overrides keep layer traffic out of
// the log, so a test can compare the whole vector.
struct PanelLog : BookPanelHook {
    std::vector<std::string> log;
    DocImage* shownDocument() override { return nullptr; }
    void setDocument(DocImage*) override {}
    void layerInserted(FBitmap*, int) override {}
    void layerAppended(FBitmap*) override {}
    void layerRemoved(FBitmap*, int) override {}
    void refreshMaskChannel(FBitmap*) override { log.push_back("drop4"); }
    void layerChanged(FBitmap*) override { log.push_back("changed"); }
};

// Which masks the node has: "m" layer mask, "d" display mask.
std::string Masks(const FBitmap* n)
{
    // The order is fixed, layer mask first, so a node with both gives "md" and one with neither
    // gives an empty string.
    return std::string(n->mask ? "m" : "") + (n->secondary ? "d" : "");
}

class ChannelOperationsTest : public book_hook_fakes::BookDocFixture {
protected:
    // A fresh document and engine each time.
    void SetUp() override
    {
        // DeleteByAnswer calls SetUp again for each of its rows, so the node, selected row and
        // delete answer of the row before are cleared before the document is replaced.
        t = ChannelTarget();
        FreshDocument();
        TvkPinsel& engine = *engineHolder;
        DocImage& image = *imageHolder;
        appHooks().bookPanel = &panel;
        image.owner = &owner;
        QV::FBitmapRoot* root = QV::newDocumentTree(kW, kH, true, 16);
        FBitmap* data = (*root)[0];
        FBitmap* plain = QV::FBitmapRGB::create(kW, kH, false, false, 16);
        // This layer gets no layer mask, unlike the tree's first layer, so the two layers cover
        // both starting states. It is added after that one and so sits at index 1, where Plain()
        // looks for it.
        plain->fill(QV::ChannelValues(QV::Color16{0x2000, 0x4000, 0x6000, 0xFFFF}), false);
        data->addChild(plain, false);
        image.SetDepth(2);
        image.BindTree(root);
        image.SelectTarget(0, 0);
        masked = (*data)[0];
        // Row 3 of the layer mask is set to half. A fully white mask would hide whether a later
        // multiply or undo restored the right values.
        for (int x = 0; x < kW; ++x)
            masked->mask->setValueAt(QV::Point(x, 3), 0x8000, false);
        t.image = &image;
        t.engine = &engine;
        t.held = &held;
    }
    // Looked up in the current document at each call, so it stays right after SetUp has built
    // another one.
    FBitmap* Plain() { return (*image().layerGroup())[1]; }

    PanelLog panel;
    book_hook_fakes::FakeOwner owner;
    HeldMask held;
    FBitmap* masked = nullptr;
    ChannelTarget t;
};

TEST_F(ChannelOperationsTest, RowCounts)
{
    // A null node and a group have no rows. An RGB layer has the composite and three planes, which
    // makes 4, and the display mask adds the fifth.
    EXPECT_EQ(ChannelRowCount(nullptr), 0);
    EXPECT_EQ(ChannelRowCount(image().layerGroup()), 0);
    EXPECT_EQ(ChannelRowCount(Plain()), 4);
    QV::resetSecondaryAtDepth(Plain(), 0xFFFF);
    EXPECT_EQ(ChannelRowCount(Plain()), 5);
}

TEST_F(ChannelOperationsTest, AddThenUndoAndRedo)
{
    t.node = Plain();
    // The flag is compared with its value before the command, since building the document may
    // already have moved it.
    const int modified = owner.modified;
    ASSERT_EQ(AddMask(t), kDone);
    EXPECT_EQ(Masks(Plain()), "d");
    EXPECT_EQ(Plain()->secondary->valueAt(QV::Point(5, 5)), 0xFFFF);
    EXPECT_EQ(t.selectedRow, kMaskRow);
    EXPECT_EQ(image().undo.undoableCount(), 1);
    EXPECT_GT(owner.modified, modified);
    // A refused command must leave the ring as it was, so the count stays at 1 and a single Undo
    // takes back the first AddMask.
    EXPECT_EQ(AddMask(t), kNotDone);   // it has one already
    EXPECT_EQ(image().undo.undoableCount(), 1);
    panel.log.clear();
    image().undo.Undo();
    EXPECT_EQ(Masks(Plain()), "");
    // The whole log is compared: undoing an add sends one "drop4" and nothing else, and redoing it
    // sends one "changed".
    EXPECT_EQ(panel.log, std::vector<std::string>({"drop4"}));
    panel.log.clear();
    image().undo.Redo();
    EXPECT_EQ(Masks(Plain()), "d");
    EXPECT_EQ(panel.log, std::vector<std::string>({"changed"}));
}

TEST_F(ChannelOperationsTest, CopyNeedsRowFourAndCutPastesOnAnotherLayer)
{
    t.node = Plain();
    ASSERT_EQ(AddMask(t), kDone);
    // One marked pixel is followed through copy, cut, paste and redo. A new mask holds 0xFFFF, so
    // 0x1234 can only have come from this one.
    Plain()->secondary->setValueAt(QV::Point(7, 9), 0x1234, false);
    // Copying depends on the selected row, not just on the mask being there: with row 0 chosen it
    // is refused.
    t.selectedRow = 0;
    EXPECT_EQ(CopyMask(t), kNotDone);
    t.selectedRow = kMaskRow;
    ASSERT_EQ(CopyMask(t), kDone);
    ASSERT_NE(held.node(), nullptr);
    // The held mask must be a node of its own, since the cut below takes the layer's mask away and
    // the paste still needs the pixels.
    EXPECT_NE(held.node(), Plain()->secondary);
    // Cut: answered Cancel changes nothing and answers 2.
    t.askDelete = [] { return MaskDeleteChoice::Cancel; };
    const int records = image().undo.undoableCount();
    // A cancelled cut answers kNotDone, where DeleteMask answers kCancelled for the same choice.
    EXPECT_EQ(CutMask(t), kNotDone);
    EXPECT_EQ(Masks(Plain()), "d");
    EXPECT_EQ(image().undo.undoableCount(), records);
    t.askDelete = [] { return MaskDeleteChoice::Discard; };
    ASSERT_EQ(CutMask(t), kDone);
    EXPECT_EQ(Masks(Plain()), "");
    EXPECT_EQ(t.selectedRow, 0);
    EXPECT_EQ(image().undo.undoableCount(), records + 1);
    // Paste on the other layer, one undo step for the mask and its pixels.
    ChannelTarget other = t;
    // The copied target shares the image, engine and held mask with t, but has its own node and
    // selected row. That row is 0 after the cut, so pasting does not need the mask row chosen.
    other.node = masked;
    ASSERT_EQ(PasteMask(other), kDone);
    EXPECT_EQ(Masks(masked), "md");
    EXPECT_EQ(masked->secondary->valueAt(QV::Point(7, 9)), 0x1234);
    EXPECT_EQ(other.selectedRow, kMaskRow);
    EXPECT_EQ(image().undo.undoableCount(), records + 2);
    // Paste must close the undo group it works in. A depth left above 0 would show that a group
    // was still open.
    EXPECT_EQ(engine().groupDepth, 0);
    // One Undo takes away the pasted mask with its pixels and leaves the layer mask, so "md" goes
    // back to "m".
    image().undo.Undo();
    EXPECT_EQ(Masks(masked), "m");
    image().undo.Redo();
    EXPECT_EQ(Masks(masked), "md");
    EXPECT_EQ(masked->secondary->valueAt(QV::Point(7, 9)), 0x1234);
}

TEST_F(ChannelOperationsTest, PasteWithNothingHeldChangesNothing)
{
    // The fixture's held mask is new for each test, so nothing has been copied here, and both the
    // direct call and the numbered step must refuse.
    t.node = Plain();
    const int modified = owner.modified;
    EXPECT_EQ(PasteMask(t), kNotDone);
    EXPECT_EQ(Masks(Plain()), "");
    EXPECT_EQ(image().undo.undoableCount(), 0);
    EXPECT_EQ(owner.modified, modified);
    EXPECT_EQ(RunChannelStep(1203, t), kNotDone);
}

TEST_F(ChannelOperationsTest, DeleteByAnswer)
{
    struct Case {
        const char* label;
        bool withLayerMask;
        MaskDeleteChoice choice;
        int answer;
        const char* masks;      // after
        int records;            // added to the ring
        // Null means that the row records nothing to undo; the loop uses it to tell the cancelled
        // case.
        const char* undone;     // masks after one undo
    };
    // Both "yes" rows end with "m", but by different ways: with a layer mask the two are combined,
    // without one the display mask takes its place. Only the state after undo, "md" or "d", tells
    // them apart.
    const Case cases[] = {
        {"cancel", true, MaskDeleteChoice::Cancel, kCancelled, "md", 0, nullptr},
        {"no", true, MaskDeleteChoice::Discard, kDone, "m", 1, "md"},
        {"yes with a layer mask", true, MaskDeleteChoice::Apply, kDone, "m", 1, "md"},
        {"yes without a layer mask", false, MaskDeleteChoice::Apply, kDone, "m", 1, "d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Must run before the node is chosen, as masked and Plain() then point into the new
        // document.
        SetUp();
        FBitmap* node = c.withLayerMask ? masked : Plain();
        t.node = node;
        ASSERT_EQ(AddMask(t), kDone);
        // Row 3 is half in both masks, so multiplying them gives about a quarter, 0x4000 from
        // 0x8000, which is below the value kept in maskBefore. Had the display mask stayed at
        // 0xFFFF, the product would equal the old value.
        for (int x = 0; x < kW; ++x)
            node->secondary->setValueAt(QV::Point(x, 3), 0x8000, false);
        const uint16_t maskBefore = node->mask ? node->mask->valueAt(QV::Point(1, 3)) : 0;
        const int records = image().undo.undoableCount();
        const int modified = owner.modified;
        t.askDelete = [&] { return c.choice; };
        panel.log.clear();
        EXPECT_EQ(DeleteMask(t), c.answer);
        EXPECT_EQ(Masks(node), c.masks);
        EXPECT_EQ(image().undo.undoableCount(), records + c.records);
        EXPECT_EQ(engine().groupDepth, 0);
        if (!c.undone) {
            EXPECT_EQ(t.selectedRow, kMaskRow);
            EXPECT_EQ(owner.modified, modified);
            EXPECT_TRUE(panel.log.empty());
            continue;
        }
        EXPECT_EQ(t.selectedRow, 0);
        EXPECT_GT(owner.modified, modified);
        // Only the first notification is fixed here; others may follow it.
        EXPECT_EQ(panel.log.front(), "drop4");
        if (c.choice == MaskDeleteChoice::Apply && c.withLayerMask) {   // multiplied in
            EXPECT_LT(node->mask->valueAt(QV::Point(1, 3)), maskBefore);
        }
        if (c.choice == MaskDeleteChoice::Apply && !c.withLayerMask) {   // became the layer mask
            EXPECT_EQ(node->mask->valueAt(QV::Point(1, 3)), 0x8000);
        }
        image().undo.Undo();
        EXPECT_EQ(Masks(node), c.undone);
        if (c.withLayerMask) {
            // Undo must bring back the exact old value, also where Apply has changed the layer
            // mask's pixels.
            EXPECT_EQ(node->mask->valueAt(QV::Point(1, 3)), maskBefore);
        }
        image().undo.Redo();
        EXPECT_EQ(Masks(node), c.masks);
    }
    // The last row ended with a redo, so t still points to a layer with only a layer mask, and
    // both steps have nothing to work on.
    EXPECT_EQ(RunChannelStep(1204, t), kNotDone);   // no display mask now
    EXPECT_EQ(RunChannelStep(1205, t), kNotDone);
}

}   // namespace channel_operations_test
