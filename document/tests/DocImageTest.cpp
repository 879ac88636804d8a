/*
 * Binds small layer trees to a DocImage and checks, through recording fakes, what the engine, the
 * layer panel and the views are told. The trees pass through binding, target selection,
 * replacement, undo and redo, and the fakes are compared after each stage. A HookScope comes
 * before the documents in every test, so it is destroyed after them and still receives what their
 * destructors report. A bound tree belongs to its document; a tree whose binding was refused stays
 * with the test.
 */
#include "document/DocImage.h"

#include <gtest/gtest.h>

#include <memory>

#include "document/TvkUndoDocument.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/path/PathArchive.h"
#include "ModelFakes.h"

namespace {

// A document of three 8-bit layers; the second has a layer mask.
QV::FBitmapRoot* threeLayerTree(int depth = 8)
{
    // The layer group is the root's child 0 and starts empty. Only layer 1 gets a mask, so channel
    // 4 can be selected there and nowhere else.
    QV::FBitmapRoot* root = QV::newDocumentRootTree(64, 48);
    QV::FBitmap* data = (*root)[0];
    for (int i = 0; i < 3; ++i)
        data->addChild(QV::FBitmapRGB::create(64, 48, true, i == 1, depth), false);
    return root;
}

// The engine's hooks and a document that tells its views.
class DocImageWithViews : public ::testing::Test {
protected:
    DocImageWithViews() { image.views = &views; }
    // Members are destroyed in reverse order: the document goes first, while the hooks and the
    // views it points to still exist.
    HookScope hooks;
    FakeViews views;
    DocImage image;
};

TEST(DocImageTest, BindOnceGivesOneEmptyPath)
{
    // The depth counts bytes per channel, so a 16-bit tree gives 2. A second bind answers 0 and
    // keeps the first tree, which is why the other one stays in a unique_ptr.
    HookScope hooks;
    DocImage image;
    QV::FBitmapRoot* root = threeLayerTree(16);
    EXPECT_EQ(image.BindTree(root), 1);
    EXPECT_EQ(image.layerGroup(), (*root)[0]);
    EXPECT_EQ(image.selectGroup, (*(*root)[1])[0]);
    EXPECT_EQ(image.depth, 2);
    EXPECT_EQ(image.page.width, 64);
    ASSERT_EQ(root->paths.count(), 1);
    EXPECT_EQ(root->activePath, root->paths[0]);
    std::unique_ptr<QV::FBitmapRoot> other(threeLayerTree());
    EXPECT_EQ(image.BindTree(other.get()), 0);
    EXPECT_EQ(image.root, root);
}

TEST(DocImageTest, SelectTargetTable)
{
    // Channel 0 is the whole layer, 1 and up are its colour channels (2 means channel(1)) and 4 is
    // its mask. A request that cannot be met answers 0 but still selects something: layer 5 of
    // three falls back to the last, index 2, and a missing mask or channel 7 falls back to channel
    // 0. With layer -1 the channel argument is ignored too, so the last row keeps layer 0, channel
    // 2.
    HookScope hooks;
    DocImage image;
    image.BindTree(threeLayerTree());
    QV::FBitmap* data = image.layerGroup();
    struct Case {
        int layer, channel;
        int result, layerAfter, channelAfter;
    } cases[] = {
        {0, 0, 1, 0, 0}, {5, 0, 0, 2, 0}, {1, 4, 1, 1, 4}, {2, 4, 0, 2, 0},
        {1, 7, 0, 1, 0}, {0, 2, 1, 0, 2}, {-1, 3, 1, 0, 2},   // -1 reapplies the stored pair
    };
    for (const Case& c : cases) {
        EXPECT_EQ(image.SelectTarget(c.layer, c.channel), c.result) << c.layer << "," << c.channel;
        EXPECT_EQ(image.activeLayer, c.layerAfter);
        EXPECT_EQ(image.activeChannel, c.channelAfter);
        QV::FBitmap* layer = (*data)[c.layerAfter];
        QV::FBitmap* want = c.channelAfter == 0 ? layer
                            : c.channelAfter == 4 ? layer->secondary
                                                  : layer->channel(c.channelAfter - 1);
        EXPECT_EQ(hooks.engine.target, want);
        EXPECT_EQ(hooks.engine.path, image.root->activePath);
    }
}

TEST(DocImageTest, EmptyGroupTargetsTheGroup)
{
    // With no layer to select, the call answers 0 and stores -1, yet the engine still gets a valid
    // target and display: the group itself.
    HookScope hooks;
    DocImage image;
    image.BindTree(QV::newDocumentRootTree(10, 10));
    EXPECT_EQ(image.SelectTarget(0, 0), 0);
    EXPECT_EQ(image.activeLayer, -1);
    EXPECT_EQ(hooks.engine.target, image.layerGroup());
    EXPECT_EQ(hooks.engine.display, image.layerGroup());
}

TEST_F(DocImageWithViews, MaskViewSwitchesOnlyOnChange)
{
    image.BindTree(threeLayerTree());
    QV::FBitmap* layer = (*image.layerGroup())[1];
    // In this test the layer has listed at 0 when its mask is selected, and the display then
    // changes from the group to the mask.
    layer->listed = 0;
    image.SelectTarget(1, 4);
    EXPECT_EQ(image.maskView, 1);
    EXPECT_EQ(hooks.engine.display, layer->secondary);
    image.SelectTarget(1, 4);
    // Entering the mask view refreshes once and repeating the selection adds nothing. Leaving it
    // makes two, and moving to another layer with the view already off stays at two.
    EXPECT_EQ(views.refreshes, 1);
    image.SelectTarget(1, 0);
    EXPECT_EQ(image.maskView, 0);
    EXPECT_EQ(views.refreshes, 2);
    image.SelectTarget(0, 0);
    EXPECT_EQ(views.refreshes, 2);
    EXPECT_EQ(hooks.engine.display, image.layerGroup());
}

TEST_F(DocImageWithViews, ReplaceUndoRedoRetargets)
{
    // The trees differ in depth, 16 and 8 bits, so that the depth shows which steps derive it from
    // the tree: the replacement leaves 2, undo gives 2 for the first tree and redo gives 1 for the
    // second.
    QV::FBitmapRoot* first = threeLayerTree(16);
    image.BindTree(first);
    image.Activate();
    image.SelectTarget(2, 0);
    QV::FBitmapRoot* second = threeLayerTree(8);
    EXPECT_EQ(image.ReplaceTree(second), 1);
    EXPECT_EQ(image.root, second);
    EXPECT_EQ(hooks.engine.target, (*image.layerGroup())[0]);
    EXPECT_EQ(image.depth, 2);   // a replacement leaves the depth to its caller
    EXPECT_EQ(image.undo.undoableCount(), 1);
    // The replaced tree now lives in the undo list, which charges its archive size; it must not be
    // deleted here.
    EXPECT_EQ(image.undo.totalBytes, QV::FBitmap::archiveSize(first, 1));
    image.undo.Undo();
    EXPECT_EQ(image.root, first);
    EXPECT_EQ(image.depth, 2);
    EXPECT_EQ(image.activeLayer, 0);
    EXPECT_EQ(hooks.engine.target, (*(*first)[0])[0]);
    // These counts run from the fixture's start, so binding, replacing and undoing have together
    // caused one release and one rebuild.
    EXPECT_EQ(views.resetsRelease, 1);
    EXPECT_EQ(views.resetsRebuild, 1);
    image.undo.Redo();
    EXPECT_EQ(image.root, second);
    EXPECT_EQ(image.depth, 1);
    EXPECT_EQ(hooks.panel.shown, &image);
}

// A document behind the shown one (being closed, or a revert) changing its
// tree leaves the book and the engine on the shown document.
TEST(DocImageTest, ATreeChangeBehindTheShownDocumentLeavesBookAndEngine)
{
    struct Case {
        const char* what;
        bool replace;   // ReplaceTree, else SwapTree
        bool newTree;   // else no tree (a document being emptied)
    };
    const Case cases[] = {
        {"swap for no tree", false, false},
        {"swap for a new tree", false, true},
        {"replace by a new tree", true, true},
    };
    for (const Case& c : cases) {
        HookScope hooks;
        DocImage shown, behind;
        FakeViews views;
        behind.views = &views;
        behind.BindTree(threeLayerTree());
        shown.BindTree(threeLayerTree());
        shown.Activate();
        shown.SelectTarget(1, 0);
        QV::FBitmap* target = hooks.engine.target;
        ASSERT_EQ(target, (*shown.layerGroup())[1]) << c.what;
        (*behind.layerGroup())[1]->listed = 0;
        behind.SelectTarget(1, 4);   // a mask view, which the new tree resets
        ASSERT_EQ(behind.maskView, 1) << c.what;
        // Selecting again on the shown document puts the engine back on its layer after the
        // selection made behind it; the checks below compare with that state.
        shown.SelectTarget(1, 0);
        QV::FBitmapRoot* next = c.newTree ? threeLayerTree(8) : nullptr;
        if (c.replace) {
            EXPECT_EQ(behind.ReplaceTree(next), 1) << c.what;
        } else {
            // SwapTree hands the old tree to its caller, who deletes it, whereas ReplaceTree keeps
            // it for undo.
            delete behind.SwapTree(next);
        }
        EXPECT_EQ(hooks.panel.shown, &shown) << c.what;
        EXPECT_EQ(hooks.engine.target, target) << c.what;
        EXPECT_EQ(hooks.engine.display, shown.layerGroup()) << c.what;
        EXPECT_EQ(behind.root, next) << c.what;
        // The active layer is 0 here even without a tree, unlike the -1 that selecting in an empty
        // group stores.
        EXPECT_EQ(behind.activeLayer, 0) << c.what;
        EXPECT_EQ(behind.maskView, 0) << c.what;
        // Shown later, it points the engine at its own first layer.
        if (c.newTree) {
            behind.Activate();
            behind.SelectTarget(-1, 0);
            EXPECT_EQ(hooks.engine.target, (*behind.layerGroup())[0]) << c.what;
        }
        behind.undo.clear();
    }
}

TEST(DocImageTest, LayerEventsReachThePanel)
{
    // The insertion at 0 shifts the others up, so index 1 is the former first layer when it is
    // removed. Removal only unlinks the child, and the test deletes it.
    HookScope hooks;
    DocImage image;
    image.BindTree(threeLayerTree());
    QV::FBitmap* data = image.layerGroup();
    data->addChild(QV::FBitmapRGB::create(8, 8, false, false, 8), true);
    data->insertChild(0, QV::FBitmapRGB::create(8, 8, false, false, 8), true);
    QV::FBitmap* gone = (*data)[1];
    data->removeChildAt(1, true);
    delete gone;
    // A child appended to a layer (a channel node, not a group) says nothing.
    (*data)[0]->addChild(QV::FBitmapRGB::create(8, 8, false, false, 8), true);
    EXPECT_EQ(hooks.panel.log, (std::vector<std::string>{"append", "insert 0", "remove 1"}));
}

TEST(DocImageTest, DestructionClearsEngineAndPanel)
{
    HookScope hooks;
    {
        // The inner block ends the document's life while the hooks can still be examined. The
        // check for a target before it ends shows that the nulls afterwards come from the
        // destructor.
        DocImage image;
        image.BindTree(threeLayerTree());
        image.Activate();
        image.SelectTarget(1, 4);
        EXPECT_NE(hooks.engine.target, nullptr);
    }
    EXPECT_EQ(hooks.engine.target, nullptr);
    EXPECT_EQ(hooks.engine.display, nullptr);
    EXPECT_EQ(hooks.panel.shown, nullptr);
}

} // namespace
