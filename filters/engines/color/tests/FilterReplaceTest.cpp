// The colour-replace filter on documents: its modes, what it leaves alone,
// and the same bytes at any worker count; the colour blur's settings.
#include <gtest/gtest.h>

#include "FrameworkFixtures.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/tiles/Color16.h"
#include "filters/engines/color/FilterOutFocusColor.h"
#include "filters/engines/color/FilterReplace.h"
#include "filters/framework/FilterMerge.h"

namespace QV::filtertest {
namespace {

constexpr Color16 kRed{0xF000, 0x1000, 0x1000, 0xFFFF};
constexpr Color16 kBlue{0x0000, 0x2000, 0xE000, 0xFFFF};

// Leaving out source or target keeps that colour of the spec unset, which the first test needs;
// softness stays at its default throughout.
FilterReplace* makeReplace(int mode, uint16_t tolerance, bool source = true, bool target = true)
{
    auto* f = new FilterReplace();
    f->spec.mode = mode;
    f->spec.tolerance = tolerance;
    if (source)
        f->spec.setSource(new FBitmapSimpleColor(kRed));
    if (target)
        f->spec.setTarget(new FBitmapSimpleColor(kBlue));
    return f;
}

class ReplaceOnDocument : public FrameworkTest {
protected:
    // The worker count outlives a single document, so it goes back to 0 for the tests that follow.
    void TearDown() override
    {
        setWorkerCount(0);
        FrameworkTest::TearDown();
    }
    // Left half red, right half random.
    void paint()
    {
        makeDocument(200, 130);
        fillRandom(layer, 4);
        // The red goes over the random fill, so this half must be painted last.
        for (int y = 0; y < layer->height; ++y)
            for (int x = 0; x < 100; ++x) {
                layer->channel(0)->setValueAt(Point(x, y), kRed.r, false);
                layer->channel(1)->setValueAt(Point(x, y), kRed.g, false);
                layer->channel(2)->setValueAt(Point(x, y), kRed.b, false);
            }
    }
    // Red and blue stripes four pixels wide.
    void paintStripes()
    {
        makeDocument(128, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 128; ++x) {
                // Columns 0 to 3 are blue and 4 to 7 red, so x = 2 lies in a blue stripe and x = 5
                // in a red one; the blur tests rely on this.
                const Color16 c = (x / 4) % 2 ? kRed : kBlue;
                layer->channel(0)->setValueAt(Point(x, y), c.r, false);
                layer->channel(1)->setValueAt(Point(x, y), c.g, false);
                layer->channel(2)->setValueAt(Point(x, y), c.b, false);
            }
    }
    uint16_t at(int c, int x, int y) { return layer->channel(c)->valueAt(Point(x, y)); }
};

// All four runs work on one document and compare with the same snapshot, so a change made by an
// early run would also fail the later checks.
TEST_F(ReplaceOnDocument, NothingWithoutBothColoursOrWithToleranceZero)
{
    paint();
    const Snapshot before = snapshot(layer);
    run(makeReplace(ReplaceSpec::ColourToColour, 65535, false, true));
    EXPECT_EQ(snapshot(layer), before);
    run(makeReplace(ReplaceSpec::ColourToColour, 65535, true, false));
    EXPECT_EQ(snapshot(layer), before);
    run(makeReplace(ReplaceSpec::ColourToColour, 0));
    EXPECT_EQ(snapshot(layer), before);
    // A mode number outside the known ones must do nothing, even with both colours set and full
    // tolerance.
    run(makeReplace(7, 65535));
    EXPECT_EQ(snapshot(layer), before);
}

// A colour replaced by itself (the adjustment layer starts black to
// black) leaves every pixel, with and without a selection.
TEST_F(ReplaceOnDocument, AColourReplacedByItselfChangesNothing)
{
    for (const Color16 c : {Color16{0, 0, 0, 0xFFFF}, kRed}) {
        for (bool selection : {false, true}) {
            paint();
            if (selection)
                selectRect(5, 5, 180, 120, 0x7000);
            const Snapshot before = snapshot(layer);
            // The helper sets red and blue first; both are then overridden with the same colour.
            // Red fills the left half, so there the filter meets exact matches, while black is the
            // adjustment layer's case.
            FilterReplace* f = makeReplace(ReplaceSpec::ColourToColour, 65535);
            f->spec.setSource(new FBitmapSimpleColor(c));
            f->spec.setTarget(new FBitmapSimpleColor(c));
            run(f);
            EXPECT_EQ(snapshot(layer), before) << c.r << " " << selection;
        }
    }
    // Removing the colour is a change.
    paint();
    const Snapshot before = snapshot(layer);
    // Source and target are both red here too, so it is the mode that decides whether equal
    // colours mean no change.
    FilterReplace* f = makeReplace(ReplaceSpec::ColourToTransparent, 65535);
    f->spec.setTarget(new FBitmapSimpleColor(kRed));
    run(f);
    EXPECT_NE(snapshot(layer), before);
}

TEST_F(ReplaceOnDocument, TheSourceColourTakesTheTargetColour)
{
    paint();
    run(makeReplace(ReplaceSpec::ColourToColour, 65535));
    EXPECT_NEAR(at(0, 10, 10), kBlue.r, 2);
    EXPECT_NEAR(at(1, 10, 10), kBlue.g, 2);
    EXPECT_NEAR(at(2, 10, 10), kBlue.b, 2);
}

TEST_F(ReplaceOnDocument, OutsideTheSelectionNothingChanges)
{
    paint();
    selectRect(0, 0, 49, 129);
    run(makeReplace(ReplaceSpec::ColourToColour, 65535));
    EXPECT_NEAR(at(2, 10, 10), kBlue.b, 2);
    // Column 70 is still in the red half, so it would turn blue if the selection, which ends at
    // column 49, were ignored.
    EXPECT_EQ(at(0, 70, 10), kRed.r);
    EXPECT_EQ(at(2, 70, 10), kRed.b);
}

TEST_F(ReplaceOnDocument, SameBytesAtAnyWorkerCount)
{
    for (int mode : {0, 1, 2}) {
        Snapshot first;
        for (int workers : {1, 4, 0}) {
            setWorkerCount(workers);
            // The picture is painted anew before each run, because the previous run has changed
            // it. The result with one worker becomes the measure for 4 and 0, and the coverage of
            // 0x7000 brings partly selected pixels into the comparison.
            paint();
            selectRect(5, 5, 180, 120, 0x7000);
            run(makeReplace(mode, 50000));
            const Snapshot s = snapshot(layer);
            if (first.empty())
                first = s;
            EXPECT_EQ(s, first) << mode << " " << workers;
        }
    }
}

TEST(ReplaceSpec, CopiesCloneTheColoursAndDefaultsAreThePartsOwn)
{
    ReplaceSpec a;
    EXPECT_EQ(a.tolerance, 0xFFFF);
    EXPECT_EQ(a.softness, 0.005f);
    EXPECT_EQ(a.mode, 0);
    a.setSource(new FBitmapSimpleColor(kRed));
    // The copy must hold a colour object of its own with the same values, and a target that was
    // never set must stay null in it.
    ReplaceSpec b = a;
    ASSERT_NE(b.source, nullptr);
    EXPECT_NE(b.source, a.source);
    EXPECT_EQ(*b.source->values.at(0), kRed.r);
    EXPECT_EQ(b.target, nullptr);
    FilterReplace f;
    EXPECT_TRUE(f.usesMask());
    // Filling transparent pixels is the mode in which the filter reports that it does not use the
    // mask.
    f.spec.mode = ReplaceSpec::TransparentToColour;
    EXPECT_FALSE(f.usesMask());
}

TEST(FilterOutFocusColor, IsTheColourEdgeBlurWithTheRadiusGrid)
{
    // The colour comes in as 8-bit values and is kept in 16 bits by a factor of 257, so 255
    // becomes 65535 and 128 becomes 32896. The radius of 25 gives a grid skip of 2, the radius of
    // 2 below none.
    FilterOutFocusColor f(25.0f, 255, 128, 0);
    EXPECT_EQ(f.edgeMode, 5);
    EXPECT_EQ(f.focusMergeKind, MergeOver);
    EXPECT_EQ(f.radius, 25.0f);
    EXPECT_EQ(f.skipX, 2);
    EXPECT_EQ(f.skipY, 2);
    EXPECT_EQ(f.sparseMode, 1);
    ASSERT_EQ(f.referenceColour.count(), 3);
    EXPECT_EQ(*f.referenceColour.at(0), 0xFFFF);
    EXPECT_EQ(*f.referenceColour.at(1), 128 * 257);
    EXPECT_EQ(*f.referenceColour.at(2), 0);
    EXPECT_STREQ(f.displayName(), "色指定ぼかし");
    FilterOutFocusColor small(2.0f, 0, 0, 0);
    EXPECT_EQ(small.skipX, 0);
}

TEST_F(ReplaceOnDocument, TheColourBlurLeavesOtherColoursAlone)
{
    // Red stripes over blue: blurring red mixes the stripes; a blur of
    // green touches nearly nothing.
    paintStripes();
    const Snapshot before = snapshot(layer);
    run(new FilterOutFocusColor(4.0f, 0, 255, 0));
    const Snapshot green = snapshot(layer);
    int changedByGreen = 0;
    // A small drift is allowed: a value counts as changed only when it moves by more than 0x2000,
    // or 8192 of 65535.
    for (size_t i = 0; i < before.size(); ++i)
        changedByGreen += std::abs(green[i] - before[i]) > 0x2000;
    EXPECT_EQ(changedByGreen, 0);
    // Widened by 257, 0xF0 becomes 0xF0F0, so the reference is close to kRed but not equal to it.
    // This blur runs on the result of the green one.
    run(new FilterOutFocusColor(4.0f, 0xF0, 0x10, 0x10));
    const Snapshot red = snapshot(layer);
    int changedByRed = 0;
    for (size_t i = 0; i < before.size(); ++i)
        changedByRed += red[i] != before[i];
    EXPECT_GT(changedByRed, 1000);
    // The likeness weighs the blur: blue pixels move far less than red ones.
    const int blueMoved = std::abs(layer->channel(2)->valueAt(Point(2, 30)) - kBlue.b);
    // Blue differs strongly between the stripes, 0xE000 against 0x1000, so mixing would show in
    // either pixel; the red one has to move more than four times as far.
    const int redMoved = std::abs(layer->channel(2)->valueAt(Point(5, 30)) - kRed.b);
    EXPECT_LT(4 * blueMoved, redMoved);
}

TEST_F(ReplaceOnDocument, TheColourBlurStaysInsideTheSelection)
{
    paintStripes();
    selectRect(0, 0, 63, 63);
    run(new FilterOutFocusColor(4.0f, 0xF0, 0x10, 0x10));
    EXPECT_NE(layer->channel(0)->valueAt(Point(5, 30)), kRed.r);
    // The check starts right at the border, where a red stripe inside the selection meets a blue
    // one outside, so a blur of radius 4 spilling over would show in the first columns.
    for (int x = 64; x < 128; ++x)
        ASSERT_EQ(layer->channel(0)->valueAt(Point(x, 30)), ((x / 4) % 2 ? kRed : kBlue).r) << x;
}

} // namespace
} // namespace QV::filtertest
