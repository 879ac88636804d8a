// The move Aids through the engine's own entries with the factories
// installed as at start-up: drags, drops, nudges, Caps Lock moves of the
// outline, and placing a prepared float.
#include "../edit/EditFixtures.h"
#include "engine/tools/aids/AidFactories.h"
#include "engine/tools/aids/AidMove.h"
#include "engine/tools/aids/AidSelection.h"

namespace QV::tooltest {
namespace {

// An engine that answers a scripted drop kind and keeps dropped images.
class DropEngine : public TestEngine {
public:
    using TestEngine::TestEngine;
    // Reads kind at the moment of asking, so a test sets it before the drag: 0 keeps the move, 1
    // takes it back, 2 takes it back and hands a copy to dropBitmap.
    int dropTargetKind(void*, const TmpPoint<float>&) override { return kind; }
    // Takes ownership of b; the images live until the engine is replaced or destroyed.
    void dropBitmap(void*, const TmpPoint<float>&, FBitmap* b) override { dropped.emplace_back(b); }
    int kind = 0;
    std::vector<std::unique_ptr<FBitmap>> dropped;
};

// Fixture whose engine is a DropEngine with a LogCmd tool, so a test drives Aids by mouse and key
// events and then compares the document with a snapshot.
class AidMoveTest : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        installEngineAidFactories();
        useDropEngine();
    }
    void TearDown() override
    {
        // The factories are not held by the engine, so unless cleared they would outlast this test
        // and reach the next one.
        Pinsel::setMoveAidFactory(nullptr);
        Pinsel::setGradAidFactory(nullptr);
        tool.reset();
        EditTest::TearDown();
    }
    void useDropEngine()
    {
        // The old engine is destroyed before the new one is built on the same layer; resetting
        // straight to the new one would let both exist at once. It also goes before tool is
        // replaced, so no engine is left pointing at a freed tool.
        engine.reset();
        auto* e = new DropEngine(layer, &log);
        engine.reset(e);
        // The same object under its own type; engine owns it, so drop is valid until the next
        // useDropEngine.
        drop = e;
        engine->display = data;
        tool = std::make_unique<LogCmd>(&log);
        tool->drag = true;
        engine->setTool(tool.get());
    }
    // Starts a loop turn afresh. The new DropEngine has kind 0 and no dropped images, so a test
    // sets kind after this call.
    void redo()
    {
        remake();
        useDropEngine();
    }
    // Presses at the first point, moves through the rest and releases at the last. One point gives
    // a press and a release with no move between; the list must not be empty.
    void drag(std::initializer_list<TmpPoint<float>> points)
    {
        auto it = points.begin();
        engine->mouseDown(nullptr, *it, 0xFFFF, false, -1);
        for (++it; it != points.end(); ++it)
            engine->mouseMove(nullptr, *it, 0xFFFF, false, -1);
        engine->mouseUp(nullptr, *(points.end() - 1), 0xFFFF, false, -1);
    }

    DropEngine* drop = nullptr;
    std::unique_ptr<LogCmd> tool;
};

TEST_F(AidMoveTest, ADragInsideTheSelectionFloatsItAndMovesItAsOneRecord)
{
    // Both corners belong to the selection: 10 to 49 is 40 columns and 20 to 39 is 20 rows.
    selectRect(10, 20, 49, 39);
    const std::string before = snapshot(root.get());
    drag({pt(20, 30), pt(25, 31), pt(32.5f, 33.7f)});
    ASSERT_EQ(root->activeNodes.count(), 1);
    FBitmap* f = root->activeNodes[0];
    // Travel (12.5, 3.7): the float stands at the truncated total.
    EXPECT_EQ(f->offset, Point(10 + 12, 20 + 3));
    EXPECT_FALSE(selectionExists(root.get()));
    // The layer's mask is 0 where the selection was, so the pixels were lifted out, not copied.
    EXPECT_EQ(layer->mask->valueAt(Point(15, 25)), 0);
    // Finished: the next event ends it.
    EXPECT_TRUE(engine->activeAid()->isFinished());
    EXPECT_EQ(engine->currentAid(), nullptr);
    ASSERT_NO_FATAL_FAILURE(expectOneStep(before));
}

TEST_F(AidMoveTest, DropKindsCommitTakeBackOrHandACopyOver)
{
    for (int kind : {0, 1, 2}) {
        redo();
        selectRect(10, 20, 49, 39);
        const std::string before = snapshot(root.get());
        drop->kind = kind;
        drag({pt(20, 30), pt(40, 50)});
        if (kind == 0) {
            ASSERT_EQ(engine->pushed.size(), 1u) << kind;
            // Travel (20, 20) added to the selection's corner (10, 20).
            EXPECT_EQ(root->activeNodes[0]->offset, Point(30, 40));
            continue;
        }
        // Taken back: the selection is there again, nothing recorded.
        EXPECT_EQ(snapshot(root.get()), before) << kind;
        EXPECT_TRUE(engine->pushed.empty()) << kind;
        EXPECT_EQ(drop->dropped.size(), kind == 2 ? 1u : 0u);
        if (kind == 2) {
            EXPECT_EQ(drop->dropped[0]->width, 40);
            EXPECT_EQ(drop->dropped[0]->height, 20);
        }
        EXPECT_EQ(engine->cursorKinds[Pinsel::CursorAid], 0);
    }
}

TEST_F(AidMoveTest, ADropOfAnExistingFloatTakesBackTheMoveExactly)
{
    FBitmap* f = addFloat(30, 40, 12, 9);
    drop->kind = 1;
    // The travel reaches (25.9, 25.3) through fractional points; taking it back must restore the
    // start offset itself, with no rounding remainder.
    drag({pt(35, 45), pt(37.7f, 46.2f), pt(60.9f, 70.3f)});
    EXPECT_EQ(f->offset, Point(30, 40));
    EXPECT_TRUE(engine->pushed.empty());
}

TEST_F(AidMoveTest, AClickInsideWithoutAMoveDeselects)
{
    selectRect(10, 20, 49, 39);
    drag({pt(20, 30)});
    EXPECT_FALSE(selectionExists(root.get()));
    EXPECT_EQ(root->activeNodes.count(), 0);
    ASSERT_EQ(engine->pushed.size(), 1u);
    undoLast();
    EXPECT_TRUE(selectionExists(root.get()));
}

TEST_F(AidMoveTest, TheGridSnapsTheContentCorner)
{
    FBitmap* f = addFloat(33, 41, 12, 9);
    engine->gridSnap = 1;
    // The float's corner is snapped, not the travel: snapping the travel of (1, 1) would give (0,
    // 0) and leave the float at 33,41.
    engine->gridX = engine->gridY = 10.0f;
    drag({pt(35, 45), pt(36, 46)});   // corner 34,42 snaps to 30,40
    EXPECT_EQ(f->offset, Point(30, 40));
}

TEST_F(AidMoveTest, ArrowKeysNudgeTheFloatsWithShiftAndCtrl)
{
    selectRect(10, 20, 49, 39);
    const std::string before = snapshot(root.get());
    // The first nudge does two things in one record: it floats the selection and moves the float
    // by one pixel.
    engine->keyDown(nullptr, KeyRight, 0);
    ASSERT_EQ(root->activeNodes.count(), 1);
    FBitmap* f = root->activeNodes[0];
    EXPECT_EQ(f->offset, Point(11, 20));
    engine->keyDown(nullptr, KeyShift, 0);
    engine->keyDown(nullptr, KeyDown, 0);
    engine->keyUp(nullptr, KeyShift, 0);
    // Only the downward direction is checked, so the length of the Shift step is left open.
    const Point shifted = f->offset;
    EXPECT_GT(shifted.y, 20);
    EXPECT_EQ(engine->pushed.size(), 2u);
    // Undone newest first, because the second record was made on the state the first one left.
    engine->pushed[1]->apply(true);
    engine->pushed[0]->apply(true);
    EXPECT_EQ(snapshot(root.get()), before);
}

TEST_F(AidMoveTest, CapsLockMovesTheOutlineByDragAndByKeys)
{
    clip.caps = true;
    selectRect(10, 20, 49, 39);
    const Pixels layerBefore = pixelsOf(layer);
    const std::string before = snapshot(root.get());
    // Travel (5.5, 2.9) is cut to (5, 2), and it is the selection channel that shifts while the
    // layer's pixels stay.
    drag({pt(20, 30), pt(25.5f, 32.9f)});
    EXPECT_EQ(root->activeNodes.count(), 0);
    EXPECT_EQ(root->channel(0)->offset, Point(5, 2));
    EXPECT_EQ(pixelsOf(layer), layerBefore);
    ASSERT_EQ(engine->pushed.size(), 1u);
    engine->keyDown(nullptr, KeyLeft, 0);
    EXPECT_EQ(root->channel(0)->offset, Point(4, 2));
    ASSERT_EQ(engine->pushed.size(), 2u);
    engine->pushed[1]->apply(true);
    engine->pushed[0]->apply(true);
    EXPECT_EQ(snapshot(root.get()), before);
}

TEST_F(AidMoveTest, ANudgeThatEmptiesTheSelectionIsTakenBack)
{
    // Columns 0 to 9 moved by -20 land on -20 to -11, wholly outside the document, so nothing
    // would remain selected.
    selectRect(0, 0, 9, 9);
    const std::string before = snapshot(root.get());
    engine->startAid(new Pinsel::AidSelectionMove(nullptr, -20, 0));
    EXPECT_EQ(snapshot(root.get()), before);
    EXPECT_TRUE(engine->pushed.empty());
    // Fatal, since back() on an empty list is undefined.
    ASSERT_FALSE(clip.messages.empty());
    EXPECT_EQ(clip.messages.back(), "有効な選択範囲ができませんでした。");
}

TEST_F(AidMoveTest, SetFloatClearsTheSelectionInTheSameStep)
{
    selectRect(10, 20, 49, 39);
    const std::string before = snapshot(root.get());
    FBitmap* n = FBitmapRGB::create(16, 8, false, false, 8);
    n->setOffset(Point(3, 4));
    engine->startAid(new Pinsel::AidSetFloat(nullptr, layer, n));
    ASSERT_EQ(root->activeNodes.count(), 1);
    // The very bitmap passed in becomes the float, so the document holds it from here and the test
    // does not delete it.
    EXPECT_EQ(root->activeNodes[0], n);
    EXPECT_EQ(n->parent, layer);
    EXPECT_NE(n->mask, nullptr);
    EXPECT_FALSE(selectionExists(root.get()));
    ASSERT_NO_FATAL_FAILURE(expectOneStep(before));
}

TEST_F(AidMoveTest, AnotherAidStartedDuringADragTakesBackTheFloating)
{
    selectRect(10, 20, 49, 39);
    const std::string before = snapshot(root.get());
    engine->mouseDown(nullptr, pt(20, 30), 0xFFFF, false, -1);
    engine->mouseMove(nullptr, pt(30, 30), 0xFFFF, false, -1);
    EXPECT_EQ(root->activeNodes.count(), 1);
    // Starting a null Aid still ends the running one, before any release could commit it.
    engine->startAid(nullptr);
    EXPECT_EQ(snapshot(root.get()), before);
    EXPECT_TRUE(engine->pushed.empty());
}

TEST_F(AidMoveTest, ADragOfAFloatEndedBeforeTheReleaseTakesBackTheMove)
{
    FBitmap* f = addFloat(30, 40, 12, 9);
    engine->mouseDown(nullptr, pt(35, 45), 0xFFFF, false, -1);
    engine->mouseMove(nullptr, pt(47.5f, 52.2f), 0xFFFF, false, -1);
    // Travel (12.5, 7.2) is cut to (12, 7); this shows the float really moved before the cancel.
    ASSERT_EQ(f->offset, Point(42, 47));
    EXPECT_TRUE(engine->cancelAids());
    EXPECT_EQ(f->offset, Point(30, 40));
    EXPECT_TRUE(engine->pushed.empty());
    EXPECT_EQ(engine->cursorKinds[Pinsel::CursorAid], 0);
    // The release that follows finds no drag.
    engine->mouseUp(nullptr, pt(47.5f, 52.2f), 0xFFFF, false, -1);
    EXPECT_EQ(f->offset, Point(30, 40));
    EXPECT_TRUE(engine->pushed.empty());
}

TEST_F(AidMoveTest, DisplayNames)
{
    EXPECT_STREQ(Pinsel::AidMove(nullptr, 1, 1).displayName(), "移動");
    EXPECT_STREQ(Pinsel::AidMoveDrag(nullptr, pt(0, 0)).displayName(), "移動");
    EXPECT_STREQ(Pinsel::AidSetFloat(nullptr, nullptr, nullptr).displayName(), "フロートセット");
    // This Aid has no name at all, so the pointer is compared, not the text.
    EXPECT_EQ(Pinsel::AidSelectionMoveDrag(nullptr, pt(0, 0)).displayName(), nullptr);
}

} // namespace
} // namespace QV::tooltest
