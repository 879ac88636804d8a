// The transform frame and the one-shot transforms: floating the selection,
// commit on a click inside, abandon outside, the preview by ticks, the
// containment test against a plain reference, placement and pixels
// against the kernels called directly, and the path branches.
#include <cmath>

#include "../edit/EditFixtures.h"
#include "engine/geometry/path/Basis.h"
#include "engine/geometry/transform/Flip.h"
#include "engine/geometry/transform/FreeRotation.h"
#include "engine/geometry/transform/QuarterTurns.h"
#include "engine/geometry/transform/ScaledCopy.h"
#include "engine/tiles/CrtRand.h"
#include "engine/tools/CmdPath.h"
#include "engine/tools/aids/AidModifySingle.h"

namespace QV::tooltest {
namespace {

// A frame with a settable outline and a transform that shifts the content
// by one pixel (so that a commit shows).
class ShapeAid : public Pinsel::AidModify {
public:
    using AidModify::AidModify;
    // Adds the points set by the test; their index is the handle number that the mouse events pass
    // as hot spot.
    void handlePoints(TmpPolygon<float>& out) override
    {
        for (const auto& p : points)
            out.add(p);
    }
    void outlinePoints(TmpPolygon<float>& out) override
    {
        // Without an outline of its own the shape is bounded by its handles. The containment test
        // sets a separate outline, so the tested polygon can change while the handles stay.
        for (const auto& p : outline.empty() ? points : outline)
            out.add(p);
    }
    bool dragHandle(Pinsel*, int h, const TmpPoint<float>& d) override
    {
        // Logs the handle and how far it was dragged: from (10, 20) to (12, 21) gives (2, 1). The
        // points do not move, so a later click at (30, 30) is still inside.
        dragged.push_back({h, d});
        return true;
    }
    FBitmap* transformBitmap(Pinsel*, FBitmap* source, bool quick) override
    {
        // Counts previews and final transforms apart, so a test can tell which of the two ran and
        // how often.
        ++(quick ? quickCalls : fullCalls);
        FBitmap* c = source->cloneAs(source->width, source->height, source->creationFlag, source->mask != nullptr);
        // A quick result keeps its pixels unfilled, as the rows are meant to follow through
        // refineRows. Only the full one carries the content and mask over.
        if (!quick) {
            c->copyContent(source);
            if (c->mask && source->mask)
                c->mask->copyContent(source->mask);
        }
        // The shift is added to the source's offset, so a transform applied twice would show as
        // two pixels instead of one.
        c->setOffset(Point(source->offset.x + 1, source->offset.y));
        return c;
    }
    // Only notes the rows asked for; both ends are inclusive.
    void refineRows(Pinsel*, FBitmap*, FBitmap*, int first, int last) override { bands.push_back({first, last}); }

    std::vector<TmpPoint<float>> points;
    std::vector<TmpPoint<float>> outline;
    std::vector<std::pair<int, TmpPoint<float>>> dragged;
    std::vector<std::pair<int, int>> bands;
    int quickCalls = 0;
    int fullCalls = 0;
};

class AidModifyTest : public EditTest {
protected:
    // The points must be set before startAid, because beginning the Aid already reads them for its
    // bounds and overlay. They are the corner pixels of a 40 x 20 area at (10, 20), the same area
    // the tests select or float.
    ShapeAid* startShape()
    {
        auto* a = new ShapeAid(nullptr);
        a->points = {pt(10, 20), pt(49, 20), pt(49, 39), pt(10, 39)};
        engine->startAid(a);
        return a;
    }
    void click(const TmpPoint<float>& p, int hot = -1)
    {
        engine->mouseDown(nullptr, p, 0xFFFF, false, hot);
        engine->mouseUp(nullptr, p, 0xFFFF, false, hot);
    }
};

TEST_F(AidModifyTest, BeginFloatsTheSelectionAndTakesTheBounds)
{
    // The same rectangle as the shape's points. Nothing floats yet; the one active node found
    // below was made from this selection when the Aid began.
    selectRect(10, 20, 49, 39);
    ShapeAid* a = startShape();
    ASSERT_EQ(engine->activeAid(), a);
    ASSERT_EQ(root->activeNodes.count(), 1);
    EXPECT_EQ(a->bounds.left, 10.0f);
    EXPECT_EQ(a->bounds.top, 20.0f);
    EXPECT_EQ(a->bounds.right, 49.0f);
    EXPECT_EQ(a->bounds.bottom, 39.0f);
    EXPECT_NE(a->floatUndo, nullptr);
    // Outline and four handles on the display node.
    ASSERT_NE(data->overlayRow(0), nullptr);
    EXPECT_EQ(data->overlayRow(0)->count(), 5);
}

TEST_F(AidModifyTest, AnEmptySelectionIsReported)
{
    // The Aid needs something to transform. With nothing selected it must not stay on the stack,
    // and the user gets exactly one message.
    emptySelection();
    engine->startAid(new ShapeAid(nullptr));
    EXPECT_EQ(engine->activeAid(), nullptr);
    ASSERT_EQ(clip.messages.size(), 1u);
    EXPECT_EQ(clip.messages[0], "選択範囲に何もありません。");
}

TEST_F(AidModifyTest, AClickInsideCommitsWithoutAnyDragAsOneRecord)
{
    selectRect(10, 20, 49, 39);
    const std::string before = snapshot(root.get());
    ShapeAid* a = startShape();
    click(pt(30, 30));
    // Even without a drag the commit runs the full transform once, which moves the float from x =
    // 10 to 11. Floating and transform together must form one undo step.
    EXPECT_EQ(a->fullCalls, 1);
    EXPECT_EQ(root->activeNodes[0]->offset, Point(11, 20));
    EXPECT_EQ(engine->currentAid(), nullptr);
    ASSERT_NO_FATAL_FAILURE(expectOneStep(before));
}

TEST_F(AidModifyTest, AClickOutsideOrAnotherAidAbandonsAndGivesBackPixelsAndSelection)
{
    // The first round clicks outside the outline, the second starts a null Aid, which ends the
    // current one without putting another in its place.
    for (int how = 0; how < 2; ++how) {
        remake();
        selectRect(10, 20, 49, 39);
        const std::string before = snapshot(root.get());
        ShapeAid* a = startShape();
        // A drag of a handle and its preview first.
        engine->pressMoveRelease(pt(10, 20), pt(15, 22), 0);
        // A preview is due one second after the handle's release. Drawing it first makes the test
        // stricter, since the float's content has been replaced by the time the Aid is abandoned.
        engine->now += 1000;
        engine->timer(nullptr);
        EXPECT_EQ(a->quickCalls, 1);
        if (how == 0)
            click(pt(150, 120));
        else
            engine->startAid(nullptr);
        EXPECT_EQ(engine->currentAid(), nullptr) << how;
        // Equality here needs both undone: the preview's change to the float and the floating of
        // the selection.
        EXPECT_EQ(snapshot(root.get()), before) << how;
        EXPECT_TRUE(engine->pushed.empty()) << how;
    }
}

TEST_F(AidModifyTest, ThePreviewWaitsASecondThenFillsOneBandPerTick)
{
    // The 150 rows need three bands of 64.
    FBitmap* f = addFloat(10, 20, 40, 150);
    ShapeAid* a = startShape();
    EXPECT_FALSE(engine->waitsOnTimer());
    engine->now = 5000;
    engine->pressMoveRelease(pt(10, 20), pt(12, 21), 0);
    // From the handle's release until the last band the engine waits on
    // the timer.
    EXPECT_TRUE(engine->waitsOnTimer());
    ASSERT_EQ(a->dragged.size(), 1u);
    EXPECT_EQ(a->dragged[0].first, 0);
    EXPECT_EQ(a->dragged[0].second, pt(2, 1));
    // 999 after the release at 5000 is too early; exactly 1000 is enough.
    engine->now = 5999;
    engine->timer(nullptr);
    EXPECT_EQ(a->quickCalls, 0);
    engine->now = 6000;
    engine->timer(nullptr);
    EXPECT_EQ(a->quickCalls, 1);
    EXPECT_EQ(f->offset, Point(11, 20));
    EXPECT_NE(a->keptContent(f), nullptr);
    EXPECT_TRUE(engine->waitsOnTimer());
    // Five ticks for three bands: the two spare ones must add nothing. The last band is asked for
    // as 128 to 191 although the float ends at row 149, so a refineRows that writes pixels has to
    // stop at the height itself.
    for (int i = 0; i < 5; ++i)
        engine->timer(nullptr);
    const std::vector<std::pair<int, int>> want = {{0, 63}, {64, 127}, {128, 191}};
    EXPECT_EQ(a->bands, want);
    EXPECT_FALSE(engine->waitsOnTimer());
    // The commit works from the untouched content and leaves none kept.
    click(pt(30, 30));
    // The offset is still 11 and not 12: the commit transformed the kept content at x = 10, not
    // the preview already standing at 11.
    EXPECT_EQ(f->offset, Point(11, 20));
    EXPECT_EQ(a->fullCalls, 1);
}

TEST_F(AidModifyTest, AHotSpotThatIsNoHandleCountsAsNone)
{
    addFloat(10, 20, 40, 20);
    ShapeAid* a = startShape();
    // The shape has handles 0 to 3, so 7 matches none. The press must store -1, and the move after
    // it must not reach dragHandle.
    engine->mouseDown(nullptr, pt(30, 30), 0xFFFF, false, 7);
    EXPECT_EQ(a->handle, -1);
    engine->mouseMove(nullptr, pt(35, 30), 0xFFFF, false, 7);
    EXPECT_TRUE(a->dragged.empty());
}

TEST_F(AidModifyTest, ContainmentAgreesWithAPlainEvenOddReference)
{
    // The float only gives the Aid something to start on; containsPoint is then asked directly
    // about outlines swapped in below.
    addFloat(10, 20, 40, 20);
    ShapeAid* a = startShape();
    // The fixed seed gives the same polygons on every run, so a failing round can be repeated.
    CrtRand rng(7);
    for (int round = 0; round < 200; ++round) {
        // Three to eight corners at random places, so the outline may cross itself. That is where
        // even-odd counting differs from other fill rules.
        const int n = 3 + rng.next() % 6;
        a->outline.clear();
        for (int i = 0; i < n; ++i)
            a->outline.push_back(pt(static_cast<float>(rng.next() % 40), static_cast<float>(rng.next() % 40)));
        for (int k = 0; k < 20; ++k) {
            // Corners lie on whole numbers and the points on tenths, so some points fall exactly
            // level with a corner.
            const TmpPoint<float> p(static_cast<float>(rng.next() % 400) / 10.0f,
                                    static_cast<float>(rng.next() % 400) / 10.0f);
            bool inside = false;
            // j trails i by one and starts at the last corner, which adds the closing edge.
            for (int i = 0, j = n - 1; i < n; j = i++) {
                const auto& u = a->outline[i];
                const auto& v = a->outline[j];
                // An edge counts only if exactly one end lies below the point's y. A corner shared
                // by two edges is thus not counted wrongly, and a level edge is skipped before its
                // zero height could be a divisor. The edge from (10, 0) to (20, 10) is crossed at
                // x = 15 for y = 5, so a point at x = 16 toggles and one at 14 does not.
                if ((u.y > p.y) != (v.y > p.y) && p.x > u.x + (v.x - u.x) * (p.y - u.y) / (v.y - u.y))
                    inside = !inside;
            }
            EXPECT_EQ(a->containsPoint(p), inside) << round << " " << p.x << "," << p.y;
        }
    }
}

// Pairs an Aid with a direct call of the kernel it should equal. Both functions return new
// objects: the engine takes the Aid, and the test owns the bitmap.
struct OneShot {
    const char* name;
    std::function<Pinsel::Aid*()> make;
    std::function<FBitmap*(FBitmap*)> kernel;   // the expected result with its offset
};

TEST_F(AidModifyTest, OneShotsEqualTheKernelsCentredWithTruncatedHalves)
{
    const OneShot cases[] = {
        {"mirror", [] { return new Pinsel::AidModifyRev(nullptr, true, false); },
         [](FBitmap* f) {
             FBitmap* c = f->cloneAs(f->width, f->height, f->creationFlag, true);
             c->copyContent(f);
             c->mask->copyContent(f->mask);
             flip(c, false, true, true);
             // A mirror image keeps its size, so no centring is needed.
             c->setOffset(f->offset);
             return c;
         }},
        {"quarter", [] { return new Pinsel::AidModifyRot90(nullptr, 1); },
         [](FBitmap* f) {
             FBitmap* c = rotated90(f, 1, true);
             // The 41 x 19 source becomes 19 x 41, so x moves by +11 and y by -11, and the centre
             // stays in place.
             c->setOffset(Point(f->offset.x - (c->width - f->width) / 2, f->offset.y - (c->height - f->height) / 2));
             return c;
         }},
        {"rotate", [] { return new Pinsel::AidModifyRot(nullptr, 0.5f); },
         [](FBitmap* f) {
             FBitmap* c = rotatedCopy(f, std::sin(0.5f), std::cos(0.5f), true, false, nullptr);
             c->setOffset(Point(f->offset.x - (c->width - f->width) / 2, f->offset.y - (c->height - f->height) / 2));
             return c;
         }},
        {"scale", [] { return new Pinsel::AidModifyScale(nullptr, 0.5f, 1.5f, 0); },
         [](FBitmap* f) {
             // Sizes are cut to whole pixels: 41 * 0.5 = 20.5 gives 20, and 19 * 1.5 = 28.5 gives
             // 28.
             FBitmap* c = scaledCopy(f, 20, 28, true, 0, nullptr);
             // Integer division cuts towards zero: -21 / 2 is -10, so x grows by 10, where
             // rounding down would give 11. 9 / 2 is 4, so y drops by 4.
             c->setOffset(Point(f->offset.x - (20 - 41) / 2, f->offset.y - (28 - 19) / 2));
             return c;
         }},
    };
    for (const OneShot& c : cases) {
        remake();
        selectRect(10, 20, 50, 38);   // 41 x 19: odd sizes
        // Source and expected result are taken before startAid, which floats the selection and
        // changes the layer.
        std::unique_ptr<FBitmap> source(layer->copySelection(0));
        std::unique_ptr<FBitmap> want(c.kernel(source.get()));
        const std::string before = snapshot(root.get());
        engine->startAid(c.make());
        EXPECT_EQ(engine->activeAid(), nullptr) << c.name;
        ASSERT_EQ(root->activeNodes.count(), 1) << c.name;
        FBitmap* got = root->activeNodes[0];
        EXPECT_EQ(got->offset, want->offset) << c.name;
        EXPECT_EQ(pixelsOf(got), pixelsOf(want.get())) << c.name;
        ASSERT_EQ(engine->pushed.size(), 1u) << c.name;
        undoLast();
        EXPECT_EQ(snapshot(root.get()), before) << c.name;
    }
}

TEST_F(AidModifyTest, ParametersNoChangeCanComeOfLeaveNoRecord)
{
    selectRect(10, 20, 49, 39);
    const std::string before = snapshot(root.get());
    // Not a number, infinity and a turn count of 5 each end without a change. The unchanged
    // snapshot also shows that the selection was not left floating.
    engine->startAid(new Pinsel::AidModifyRot(nullptr, std::nanf("")));
    engine->startAid(new Pinsel::AidModifyScale(nullptr, INFINITY, 1.0f, 0));
    engine->startAid(new Pinsel::AidModifyRot90(nullptr, 5));
    EXPECT_EQ(snapshot(root.get()), before);
    EXPECT_TRUE(engine->pushed.empty());
    // A size no document may hold keeps the float's content.
    addFloat(0, 0, 10, 10);
    const std::string withFloat = snapshot(root.get());
    // The 10 pixel wide float would become 1,000,000 pixels wide.
    engine->startAid(new Pinsel::AidModifyScale(nullptr, 1e5f, 1.0f, 0));
    EXPECT_EQ(snapshot(root.get()), withFloat);
}

TEST_F(AidModifyTest, WithAPathToolMirrorRotationAndScaleChangeThePathTheQuarterTurnThePixels)
{
    FStroke::Basis basis;
    Pinsel::CmdPathRect pathTool;
    engine->drafter->basis = &basis;
    engine->setTool(&pathTool);
    engine->pressMoveRelease(pt(10, 10), pt(40, 30));
    // Drops the record of drawing the path, so that the count below covers the three transforms
    // alone.
    engine->pushed.clear();
    // With a selection present the Aids could float pixels; that no active node appears shows they
    // chose the path.
    selectRect(10, 20, 49, 39);
    const Pixels pixels = pixelsOf(layer);
    engine->startAid(new Pinsel::AidModifyRev(nullptr, true, false));
    engine->startAid(new Pinsel::AidModifyRot(nullptr, 0.3f));
    engine->startAid(new Pinsel::AidModifyScale(nullptr, 2.0f, 2.0f, 0));
    EXPECT_EQ(pixelsOf(layer), pixels);
    EXPECT_EQ(root->activeNodes.count(), 0);
    EXPECT_EQ(engine->pushed.size(), 3u);
    // The quarter turn has no path branch, so the same tool and selection now produce a float.
    engine->startAid(new Pinsel::AidModifyRot90(nullptr, 1));
    EXPECT_EQ(root->activeNodes.count(), 1);
    // The tool and the basis are locals of this test, while the engine and its drafter live on, so
    // both pointers are taken back before the end.
    engine->setTool(nullptr);
    engine->pushed.clear();
    engine->drafter->basis = nullptr;
}

TEST_F(AidModifyTest, DisplayNames)
{
    EXPECT_STREQ(Pinsel::AidModifyRev(nullptr, true, false).displayName(), "鏡像反転");
    EXPECT_STREQ(Pinsel::AidModifyRot90(nullptr, 1).displayName(), "90度単位回転");
    EXPECT_STREQ(Pinsel::AidModifyRot(nullptr, 1).displayName(), "回転");
    EXPECT_STREQ(Pinsel::AidModifyScale(nullptr, 1, 1, 0).displayName(), "拡大縮小");
    // ShapeAid does not override displayName, so the null comes from the base class.
    EXPECT_EQ(ShapeAid(nullptr).displayName(), nullptr);
}

} // namespace
} // namespace QV::tooltest
