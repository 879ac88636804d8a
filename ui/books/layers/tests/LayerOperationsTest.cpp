// The layer book's operations on a real document through the tool engine:
// each as a table row with its answer, tree, selection and title, then
// undo and redo; the merged pixels against a plain composite; allocation
// failures at every step.
#include "ui/books/layers/LayerOperations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "document/AppHooks.h"
#include "document/DocImage.h"
#include "document/TvkPinsel.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapGroup.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/tests/FailingAllocator.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tools/tests/ToolFixtures.h"
#include "filters/framework/layers/AdjustmentLayer.h"
#include "ui/books/box/tests/BookDocFixture.h"
#include "ui/books/box/tests/BookHookFakes.h"
#include "ui/books/layers/AdjustmentLayers.h"

namespace layer_operations_test {

using namespace tv::books::layers;
using QV::FBitmap;

// Snapshot and ExpectSamePixels loop over exactly this size, so they suit only nodes of 40 by 30
// samples.
constexpr int kW = 40;
constexpr int kH = 30;

// A 16-bit layer of one colour. With masked set, the mask is zero outside a wedge, so the layers
// below show through there and each mask sample in the wedge depends on its column.
FBitmap* Rgb(const char* name, QV::Color16 c, bool masked, bool visible)
{
    FBitmap* n = QV::FBitmapRGB::create(kW, kH, false, false, 16);
    n->fill(QV::ChannelValues(c), false);
    n->setName(name);
    if (masked) {
        QV::resetMaskAtDepth(n, 0);
        // Row y starts at column 3 + y: row 5 covers 8 to 29 and row 19 covers 22 to 29. The value
        // repeats every 16 columns, so column 15 gets 0xF000, column 16 gets 0 and column 25 gets
        // 0x9000.
        for (int y = 5; y < 20; ++y)
            for (int x = 3 + y; x < 30; ++x)
                n->mask->setValueAt(QV::Point(x, y), uint16_t(0x1000 * (x % 16)), false);
    }
    n->setVisibleAll(visible);
    return n;
}

// Kind, name, hidden and mask marks, children in brackets, bottom first.
std::string Describe(const FBitmap* n)
{
    std::string s;
    switch (n->type()) {
    case FBitmap::TypeRGB: s = "R:"; break;
    case FBitmap::TypeGroup: s = "G:"; break;
    case FBitmap::TypeFilterPixBlk: s = "A:"; break;
    default: s = "?:"; break;
    }
    // A node without a name may return null, which must not be appended to a std::string.
    s += n->name.text() ? n->name.text() : "";
    if (!n->visible)
        s += "-";
    if (n->mask)
        s += "+m";
    if (n->type() == FBitmap::TypeGroup) {
        s += "[";
        for (int i = 0; i < n->count(); ++i) {
            if (i)
                s += ' ';
            s += Describe((*n)[i]);
        }
        s += "]";
    }
    return s;
}

// Leaves out the group itself, so that the strings in the table begin with its bottom child.
std::string DescribeChildren(const FBitmap* g)
{
    std::string s;
    for (int i = 0; i < g->count(); ++i) {
        if (i)
            s += ' ';
        s += Describe((*g)[i]);
    }
    return s;
}

// Every node and every sample of every plane, in order.
void Snapshot(FBitmap* n, std::vector<const void*>& nodes, std::vector<uint16_t>& samples)
{
    // The addresses are kept so that a later comparison can tell the same node from an equal copy.
    // Masks and display masks add samples only, not addresses.
    nodes.push_back(n);
    auto plane = [&](FBitmap* p) {
        if (!p)
            return;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                samples.push_back(p->valueAt(QV::Point(x, y)));
    };
    for (int c = 0; c < n->channelCount(); ++c)
        plane(n->channel(c));
    plane(n->mask);
    plane(n->secondary);
    for (int i = 0; i < n->count(); ++i)
        Snapshot((*n)[i], nodes, samples);
}

// Three views of one tree: text that reads well in a failure, node identity, and pixel contents.
// Equal text alone would miss a replaced node or a changed sample.
struct State {
    std::string tree;
    std::vector<const void*> nodes;
    std::vector<uint16_t> samples;
};

State Take(FBitmap* g)
{
    State s;
    s.tree = DescribeChildren(g);
    Snapshot(g, s.nodes, s.samples);
    return s;
}

// One row of the table. The tree is that of the top group even when inGroup makes the operation
// work inside "grp", while selected and select are indices in the list the target shows. With
// undoable set, exactly one undo record must be added.
struct OpCase {
    const char* label;
    LayerOperation op;
    bool inGroup;      // the list shows "grp" instead of the top group
    int selected;
    bool heldCopy;     // the clipboard holds a copy of "msk" first
    int answer;
    const char* tree;  // of the top group; null: unchanged
    int select;
    bool title;
    bool undoable;
};

class LayerOperationsTest : public book_hook_fakes::BookDocFixture {
protected:
    // A fresh document, engine and clipboard each time.
    void SetUp() override
    {
        // Tests call this again between operations, so the target and the clipboard are reset
        // first; the target's pointers would otherwise still refer to the previous document.
        t = LayerTarget();
        clipboard.clear();
        FreshDocument();
        QV::installFilterLayers();
        appHooks().mainFrame = &frame;
        QV::FBitmapRoot* root = QV::newDocumentTree(kW, kH, false, 16);
        FBitmap* data = (*root)[0];
        FBitmap* bg = (*data)[0];
        // Children are added bottom first and the tests rely on their indices: bg 0, hid 1, msk 2,
        // grp 3, adj 4. The background has no mask, which decides whether a merge ends up opaque.
        bg->fill(QV::ChannelValues(QV::Color16{0x8000, 0x4000, 0x2000, 0xFFFF}), false);
        bg->setName("bg");
        data->addChild(Rgb("hid", QV::Color16{0xFFFF, 0, 0, 0xFFFF}, false, false), false);
        data->addChild(Rgb("msk", QV::Color16{0, 0, 0xFFFF, 0xFFFF}, true, true), false);
        FBitmap* grp = QV::newFBitmapGroup(kW, kH);
        grp->setName("grp");
        grp->addChild(Rgb("g0", QV::Color16{0x1000, 0x9000, 0x3000, 0xFFFF}, true, true), false);
        grp->addChild(Rgb("g1", QV::Color16{0xF000, 0xE000, 0x0100, 0xFFFF}, true, true), false);
        data->addChild(grp, false);
        FBitmap* adj = NewAdjustmentLayerNode(AdjustmentKind::Invert, kW, kH, 2);
        adj->setName("adj");
        // A quarter of full strength, which the hand-computed pixels of the merge test depend on.
        adj->opacity = 0x4000;
        data->addChild(adj, false);
        image().SetDepth(2);
        image().BindTree(root);
        image().SelectTarget(0, 0);
        t.image = &image();
        t.engine = &engine();
        t.group = image().layerGroup();
        t.clipboard = &clipboard;
    }
    FBitmap* Top() { return image().layerGroup(); }
    // Correct only while the top group has its starting order; an operation that inserts or
    // removes a child below index 3 shifts it.
    FBitmap* Grp() { return (*Top())[3]; }
    // A fresh document as the case starts from.
    void Start(const OpCase& c)
    {
        SetUp();
        if (c.inGroup)
            t.group = Grp();
        t.selected = c.selected;
        // The clipboard gets a copy, so msk stays in the tree and the paste row ends with two of
        // them.
        if (c.heldCopy)
            clipboard.replace(QV::copyTree((*Top())[2], -1, -1, -1));
    }

    book_hook_fakes::FakeMainFrame frame;
    LayerClipboard clipboard;
    LayerTarget t;
};

const char* const kStart = "R:bg R:hid- R:msk+m G:grp[R:g0+m R:g1+m] A:adj";

// The rows also fix where the selection goes. Cutting index 2 selects 1, and cutting index 0 stays
// at 0. Ungrouping index 3 puts g0 and g1 at 3 and 4 and selects adj at 5. Moving g1 up a level
// places it just below grp. Copy is done but leaves no undo record, and grouping, ungrouping and
// moving up are undoable without a title refresh. LayerFaultTest runs over the same rows by index.
const OpCase kOps[] = {
    {"new background", NewBackgroundLayer, false, 1, false, kDone,
     "R:bg R:hid- R:背景 R:msk+m G:grp[R:g0+m R:g1+m] A:adj", 2, true, true},
    {"new transparent on top", NewTransparentLayer, false, 4, false, kDone,
     "R:bg R:hid- R:msk+m G:grp[R:g0+m R:g1+m] A:adj R:新規ﾚｲﾔ+m", 5, true, true},
    {"new folder", NewGroupFolder, false, 0, false, kDone, "R:bg G:Group[] R:hid- R:msk+m G:grp[R:g0+m R:g1+m] A:adj",
     1, true, true},
    {"cut", CutLayer, false, 2, false, kDone, "R:bg R:hid- G:grp[R:g0+m R:g1+m] A:adj", 1, true, true},
    {"cut the bottom", CutLayer, false, 0, false, kDone, "R:hid- R:msk+m G:grp[R:g0+m R:g1+m] A:adj", 0, true, true},
    {"copy", CopyLayer, false, 3, false, kDone, nullptr, 3, false, false},
    {"paste", PasteLayer, false, 0, true, kDone, "R:bg R:msk+m R:hid- R:msk+m G:grp[R:g0+m R:g1+m] A:adj", 1, true,
     true},
    {"paste with nothing held", PasteLayer, false, 0, false, kNotDone, nullptr, 0, false, false},
    {"delete", DeleteLayer, false, 0, false, kDone, "R:hid- R:msk+m G:grp[R:g0+m R:g1+m] A:adj", 0, true, true},
    {"delete with no selection", DeleteLayer, false, -1, false, kNotDone, nullptr, -1, false, false},
    {"duplicate", DuplicateLayer, false, 3, false, kDone,
     "R:bg R:hid- R:msk+m G:grp[R:g0+m R:g1+m] G:grp[R:g0+m R:g1+m] A:adj", 3, true, true},
    {"duplicate out of range", DuplicateLayer, false, 9, false, kNotDone, nullptr, 9, false, false},
    {"transparent to background", ChangeLayerKind, false, 2, false, kDone,
     "R:bg R:hid- R:msk G:grp[R:g0+m R:g1+m] A:adj", 2, true, true},
    {"background to transparent", ChangeLayerKind, false, 0, false, kDone,
     "R:bg+m R:hid- R:msk+m G:grp[R:g0+m R:g1+m] A:adj", 0, true, true},
    {"change kind of a group", ChangeLayerKind, false, 3, false, kNotDone, nullptr, 3, false, false},
    {"merge visible", MergeVisibleLayers, false, 4, false, kDone, "R:bg R:hid-", 0, true, true},
    {"merge visible in a group", MergeVisibleLayers, true, 0, false, kDone,
     "R:bg R:hid- R:msk+m G:grp[R:g0+m] A:adj", 0, true, true},
    {"merge group", MergeGroup, false, 3, false, kDone, "R:bg R:hid- R:msk+m R:grp+m A:adj", 3, true, true},
    {"merge group on a layer", MergeGroup, false, 2, false, kNotDone, nullptr, 2, false, false},
    {"flatten", FlattenImage, false, 2, false, kDone, "R:bg", 0, true, true},
    {"flatten from inside a group", FlattenImage, true, 1, false, kDone, "R:bg", 0, true, true},
    {"group visible", GroupVisibleLayers, false, 0, false, kDone,
     "G:Group[R:bg R:msk+m G:grp[R:g0+m R:g1+m] A:adj] R:hid-", 0, false, true},
    {"group inside a group", GroupVisibleLayers, true, 1, false, kDone,
     "R:bg R:hid- R:msk+m G:grp[G:Group[R:g0+m R:g1+m]] A:adj", 0, false, true},
    {"ungroup", UngroupFolder, false, 3, true, kDone, "R:bg R:hid- R:msk+m R:g0+m R:g1+m A:adj", 5, false, true},
    {"ungroup a layer", UngroupFolder, false, 1, true, kNotDone, nullptr, 1, false, false},
    {"up a level", MoveLayerUpLevel, true, 1, false, kDone, "R:bg R:hid- R:msk+m R:g1+m G:grp[R:g0+m] A:adj", 0,
     false, true},
    {"up a level at the top", MoveLayerUpLevel, false, 1, false, kNotDone, nullptr, 1, false, false},
};

TEST_F(LayerOperationsTest, EachOperationItsTreeSelectionUndoAndRedo)
{
    ASSERT_EQ(DescribeChildren(Top()), kStart);
    for (const OpCase& c : kOps) {
        SCOPED_TRACE(c.label);
        Start(c);
        const State before = Take(Top());
        // Counted after the setup, so that only records added by the operation itself make a
        // difference.
        const int records = image().undo.undoableCount();
        const int answer = c.op(t);
        EXPECT_EQ(answer, c.answer);
        // An operation that opens an undo group has to close it again, also when it answers
        // kNotDone.
        EXPECT_EQ(engine().groupDepth, 0);
        const std::string after = DescribeChildren(Top());
        EXPECT_EQ(after, c.tree ? c.tree : kStart);
        EXPECT_EQ(t.selected, c.select);
        EXPECT_EQ(t.refreshTitle, c.title);
        EXPECT_EQ(image().undo.undoableCount(), records + (c.undoable ? 1 : 0));
        // Without a record of its own there is nothing of this operation to undo.
        if (!c.undoable)
            continue;
        image().undo.Undo();
        const State undone = Take(Top());
        EXPECT_EQ(undone.tree, before.tree);
        // Undo has to put back the very same node objects, not rebuilt equals.
        EXPECT_EQ(undone.nodes, before.nodes);
        EXPECT_TRUE(undone.samples == before.samples);
        image().undo.Redo();
        // Redo is compared by its tree text alone; nodes and samples are not looked at again.
        EXPECT_EQ(DescribeChildren(Top()), after);
    }
}

TEST_F(LayerOperationsTest, OperationsWhoseMenuTestFailsChangeNothing)
{
    // Pairs an operation with the menu test that greys its command, so that the two cannot drift
    // apart: what the menu refuses, the operation must refuse as well.
    struct Case {
        const char* label;
        LayerOperation op;
        bool (*test)(const LayerMenuState&);
    };
    const Case cases[] = {
        {"cut", CutLayer, HasSeveralChildren},         {"delete", DeleteLayer, HasSeveralChildren},
        {"copy", CopyLayer, HasSelection},             {"duplicate", DuplicateLayer, HasSelection},
        {"paste", PasteLayer, CanPaste},               {"change kind", ChangeLayerKind, SelectionIsRGB},
        {"merge", MergeVisibleLayers, CanMergeVisible}, {"merge group", MergeGroup, SelectionIsGroup},
        {"ungroup", UngroupFolder, SelectionIsGroup},   {"group", GroupVisibleLayers, HasVisibleChild},
        {"up", MoveLayerUpLevel, CanMoveUpLevel},       {"flatten", FlattenImage, CanFlatten},
    };
    // A group of one hidden child: most tests fail there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetUp();
        FBitmap* g = Grp();
        (*g)[1]->setVisibleAll(false);
        (*g)[0]->setVisibleAll(false);
        t.group = g;
        t.selected = 0;
        // Only the single-child shapes: take g1 out of the test by hiding
        // it and ask the operation on a group where its test fails.
        LayerTarget probe = t;
        // A group with one hidden plain layer. With index 0 selected and nothing on the clipboard,
        // the tests for several children, paste, merge, a selected group, a visible child and
        // moving up all fail here.
        FBitmap* lone = QV::newFBitmapGroup(kW, kH);
        lone->addChild(Rgb("only", QV::Color16{0, 0, 0, 0xFFFF}, false, false), false);
        Top()->addChild(lone, false);   // plain setup, not a change under test
        probe.group = lone;
        const bool allowed = c.test(probe.menuState());
        const std::string before = DescribeChildren(Top());
        const int records = image().undo.undoableCount();
        const int answer = c.op(probe);
        // An allowed operation is run without a check. Copy and duplicate get here, because index
        // 0 is a valid selection; their results are covered by kOps.
        if (!allowed) {
            EXPECT_EQ(answer, kNotDone);
            EXPECT_EQ(DescribeChildren(Top()), before);
            EXPECT_EQ(image().undo.undoableCount(), records);
        }
    }
}

// The plain composite of a copy of the group onto a fresh layer.
std::unique_ptr<FBitmap> Reference(FBitmap* group, bool white)
{
    // Composites a copy, so the document's own nodes are not handed to the merge. Call it before
    // the operation under test, which changes the group that serves as the source.
    std::unique_ptr<FBitmap> copy(QV::copyTree(group, -1, -1, -1));
    std::unique_ptr<FBitmap> out(QV::FBitmapRGB::create(kW, kH, false, false, 16));
    // The ground has to match the expected result: opaque white without a mask, or a mask of zeros
    // for a result that stays transparent.
    if (white)
        out->fill(QV::ChannelValues(QV::Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}), false);
    else
        QV::resetMaskAtDepth(out.get(), 0);
    const QV::Array<FBitmap*> none;
    out->mergeFrom(1, copy.get(), none, true, false, false, nullptr);
    return out;
}

void ExpectSamePixels(FBitmap* a, FBitmap* b)
{
    // These assertions guard the loops below, which would otherwise use a channel or mask that one
    // side lacks. They leave this helper only, not the calling test.
    ASSERT_EQ(a->channelCount(), b->channelCount());
    ASSERT_EQ(a->mask == nullptr, b->mask == nullptr);
    // Counting gives one failure with a total instead of one for every differing sample.
    int differ = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            for (int c = 0; c < a->channelCount(); ++c)
                differ += a->channel(c)->valueAt(QV::Point(x, y)) != b->channel(c)->valueAt(QV::Point(x, y));
            if (a->mask)
                differ += a->mask->valueAt(QV::Point(x, y)) != b->mask->valueAt(QV::Point(x, y));
        }
    EXPECT_EQ(differ, 0);
}

TEST_F(LayerOperationsTest, MergedAndFlattenedPixelsAreThePlainComposite)
{
    {
        // White ground, because bg, the lowest visible layer, has no mask.
        std::unique_ptr<FBitmap> want = Reference(Top(), true);
        t.selected = 0;
        ASSERT_EQ(MergeVisibleLayers(t), kDone);
        ExpectSamePixels((*Top())[0], want.get());
        // By hand: the background under a quarter of its inverse.
        FBitmap* merged = (*Top())[0];
        // At (0, 0) the masks of msk, g0 and g1 are zero and hid is hidden, so only bg and adj
        // count. Red is 0x8000 and its inverse 0x7FFF: three quarters of 32768 plus a quarter of
        // 32767 is 32767.75, cut to 0x7FFF. Green gives 24575.75, or 0x5FFF, and blue 20479.75, or
        // 0x4FFF.
        EXPECT_EQ(merged->channel(0)->valueAt(QV::Point(0, 0)), 0x7FFF);
        EXPECT_EQ(merged->channel(1)->valueAt(QV::Point(0, 0)), 0x5FFF);
        EXPECT_EQ(merged->channel(2)->valueAt(QV::Point(0, 0)), 0x4FFF);
    }
    // The merge has used up the tree, so the next block needs a new document.
    SetUp();
    {
        std::unique_ptr<FBitmap> want = Reference(Top(), true);
        ASSERT_EQ(FlattenImage(t), kDone);
        ExpectSamePixels((*Top())[0], want.get());
    }
    SetUp();
    {
        // The lowest visible layer has a mask: the result stays transparent.
        (*Top())[0]->setVisibleAll(false);
        std::unique_ptr<FBitmap> want = Reference(Top(), false);
        ASSERT_EQ(MergeVisibleLayers(t), kDone);
        // Hidden layers survive a merge of the visible ones, and the result takes the place and
        // name of the lowest visible layer, here index 2.
        EXPECT_EQ(DescribeChildren(Top()), "R:bg- R:hid- R:msk+m");
        ExpectSamePixels((*Top())[2], want.get());
    }
    SetUp();
    {
        // Only the group's own children go into the reference, on a transparent ground; the layers
        // below grp must not leak into the merged layer.
        std::unique_ptr<FBitmap> want = Reference(Grp(), false);
        t.selected = 3;
        ASSERT_EQ(MergeGroup(t), kDone);
        ExpectSamePixels((*Top())[3], want.get());
    }
}

TEST_F(LayerOperationsTest, ChangingKindCompositesOntoWhiteAndBack)
{
    FBitmap* msk = (*Top())[2];
    // The first point lies outside the wedge, where the mask is 0. The second lies inside it: row
    // 10 starts at column 13, and column 25 has the partial mask value 0x9000.
    const QV::Point clear(0, 0), solid(25, 10);
    ASSERT_EQ(msk->mask->valueAt(clear), 0);
    const uint16_t blueAtSolid = msk->channel(2)->valueAt(solid);
    t.selected = 2;
    ASSERT_EQ(ChangeLayerKind(t), kDone);
    // Fetched again by index, so the checks do not assume that the old node is still in the tree.
    FBitmap* opaque = (*Top())[2];
    EXPECT_EQ(opaque->mask, nullptr);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(opaque->channel(c)->valueAt(clear), 0xFFFF);
    // Blue is 0xFFFF both in the layer and in the white below it, so the composite keeps that
    // value whatever the mask holds.
    EXPECT_EQ(opaque->channel(2)->valueAt(solid), 0xFFFF);
    EXPECT_EQ(blueAtSolid, 0xFFFF);
    ASSERT_EQ(ChangeLayerKind(t), kDone);
    FBitmap* back = (*Top())[2];
    ASSERT_NE(back->mask, nullptr);
    // Going back does not restore the wedge. The first change blended it into the colours, so the
    // new mask is full even where the old one was 0.
    EXPECT_EQ(back->mask->valueAt(clear), 0xFFFF);
    EXPECT_STREQ(back->name.text(), "msk");
    EXPECT_EQ(t.selected, 2);
}

TEST_F(LayerOperationsTest, ClipboardPasteResizesSurvivesDocumentsAndUngroupingEmptiesIt)
{
    t.selected = 2;
    ASSERT_EQ(CopyLayer(t), kDone);
    // Another document of another size and depth.
    TvkPinsel engine2;
    // The hook has to name the engine of the document being worked on, so it is switched here and
    // set back before the first document is used again.
    appHooks().engine = &engine2;
    DocImage other;
    // 80 by 15 samples at 8 bits, against 40 by 30 at 16 for the copied layer: width, height and
    // depth all have to be converted on paste.
    other.BindTree(QV::newDocumentTree(kW * 2, kH / 2, false, 8));
    other.SelectTarget(0, 0);
    LayerTarget o;
    o.image = &other;
    o.engine = &engine2;
    o.group = other.layerGroup();
    o.selected = 0;
    o.clipboard = &clipboard;
    ASSERT_EQ(PasteLayer(o), kDone);
    FBitmap* pasted = (*other.layerGroup())[1];
    EXPECT_EQ(pasted->width, kW * 2);
    EXPECT_EQ(pasted->height, kH / 2);
    // Paste inserts a node of its own, so the held one stays available for pasting again.
    EXPECT_NE(pasted, clipboard.node());
    EXPECT_EQ(QV::channelDepthOf(pasted), 8);
    appHooks().engine = &engine();
    // Ungrouping here empties it, so paste is greyed.
    t.selected = 3;
    // Asked before ungrouping, this shows that the paste into the other document did not empty the
    // clipboard.
    EXPECT_TRUE(CanPaste(t.menuState()));
    ASSERT_EQ(UngroupFolder(t), kDone);
    EXPECT_TRUE(clipboard.empty());
    EXPECT_FALSE(CanPaste(t.menuState()));
}

// The parameter is an index into kOps. The fixture is inherited, so every instance works on the
// same starting document as the table test.
class LayerFaultTest : public LayerOperationsTest, public ::testing::WithParamInterface<size_t> {};

// One row per instance, so that the shards spread the slow loop.
TEST_P(LayerFaultTest, AllocationFailuresChangeNothing)
{
    {
        const OpCase& c = kOps[GetParam()];
        if (c.answer != kDone)
            GTEST_SKIP() << "refused without allocating";
        SCOPED_TRACE(c.label);
        // Moves the injected failure one allocation further on each pass and ends with the first
        // pass in which it does not fire. That last pass is an undisturbed run and has to succeed
        // like the table row.
        for (long n = 0;; ++n) {
            // Built before the failing allocator exists, so that failures hit the operation and
            // not the setup.
            Start(c);
            const State before = Take(Top());
            const int records = image().undo.undoableCount();
            int answer = 0;
            bool fired;
            {
                // The inner block ends the failure injection before the state is examined, since
                // taking a snapshot allocates too. The fired flag has to be read before the
                // allocator goes out of scope.
                QV::testing::FailingAllocator fail(n);
                try {
                    answer = c.op(t);
                } catch (const QV::Err&) {
                    // Operations must turn a failed allocation into the answer kNotDone; an
                    // exception would leave the caller without an answer.
                    ADD_FAILURE() << "an error passed through at " << n;
                }
                fired = fail.fired();
            }
            EXPECT_EQ(engine().groupDepth, 0);
            // Refusal has to be complete: same tree, same node objects, same samples and no extra
            // undo record. A half-finished change would show up in one of these.
            if (answer == kNotDone) {
                const State after = Take(Top());
                EXPECT_EQ(after.tree, before.tree) << n;
                EXPECT_EQ(after.nodes, before.nodes) << n;
                EXPECT_TRUE(after.samples == before.samples) << n;
                EXPECT_EQ(image().undo.undoableCount(), records) << n;
            } else {
                // An operation may also get past a failed allocation and still answer kDone, but
                // then its whole result must be there.
                EXPECT_EQ(DescribeChildren(Top()), c.tree ? c.tree : kStart) << n;
            }
            if (!fired)
                break;
            // A stop for the case that the failure keeps firing, which would otherwise loop
            // forever.
            if (n > 400) {
                ADD_FAILURE() << "no end to allocations";
                break;
            }
        }
    }
}

// The range follows the size of the table, so a new row in kOps gets its fault test without a
// change here.
INSTANTIATE_TEST_SUITE_P(Rows, LayerFaultTest, ::testing::Range(size_t(0), std::size(kOps)));

}   // namespace layer_operations_test
