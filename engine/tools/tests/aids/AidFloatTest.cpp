// Matte removal over the floats: the band of both modes against a plain
// rule, the pixels against the kernel on that band, one record with exact
// undo, and parameters nothing can come of.
#include <cstdlib>

#include "../edit/EditFixtures.h"
#include "engine/geometry/selection/ColourSelection.h"
#include "engine/tools/aids/AidFloat.h"

namespace QV::tooltest {
namespace {

// Checks matte removal on floats whose masks hold every kind of coverage: none, partial, full and
// an inner hole. The band is compared with bandRule, a brute-force search, and the pixels with
// removeMatte run directly on a copy. The remaining tests cover what has to stay untouched: hidden
// nodes, useless parameters and a document without floats.
class AidFloatTest : public EditTest {
protected:
    // A float whose mask fades over its left 8 columns and has a hole.
    FBitmap* softFloat(int x, int y, int w, int h)
    {
        FBitmap* f = addFloat(x, y, w, h);
        for (int py = 0; py < h; ++py)
            for (int px = 0; px < w; ++px) {
                // Column 0 is uncovered, column 4 gets 0x8000 and column 7 gets 0xE000. Column 8
                // would reach 0x10000, which no longer fits 16 bits, so full coverage starts
                // there.
                uint16_t m = px < 8 ? static_cast<uint16_t>(px * 0x2000) : 0xFFFF;
                // The 3 x 3 hole gives mode 2 an edge inside the float as well as at its border.
                if (px >= 14 && px < 17 && py >= 5 && py < 8)
                    m = 0;
                f->mask->setValueAt(Point(px, py), m, false);
                // The colour changes with both column and row, so a pixel taken from the wrong
                // place shows up in a comparison.
                f->setValuesAt(Point(px, py),
                               ChannelValues(Color16{static_cast<uint16_t>(px * 900 + 0x4000),
                                                     static_cast<uint16_t>(py * 1500), 0xA000, 0xFFFF}),
                               false);
            }
        return f;
    }
};

// Mode 1: partly covered. Mode 2: covered and within width (city-block) of
// a pixel that is not covered, outside the node counting as not covered.
bool bandRule(FBitmap* mask, int mode, int width, int x, int y)
{
    auto covered = [&](int px, int py) {
        return px >= 0 && py >= 0 && px < mask->width && py < mask->height && mask->valueAt(Point(px, py)) >= 1;
    };
    if (!covered(x, y))
        return false;
    // Zero coverage has already been turned away, so this leaves 1 to 0xFFFE, which in softFloat
    // means columns 1 to 7.
    if (mode == 1)
        return mask->valueAt(Point(x, y)) != 0xFFFF;
    // The reach is a diamond: with width 2 the neighbour at (1, 1) counts, but the one at (2, 1)
    // is 3 steps off and does not.
    for (int dy = -width; dy <= width; ++dy)
        for (int dx = -width; dx <= width; ++dx)
            if (std::abs(dx) + std::abs(dy) <= width && !covered(x + dx, y + dy))
                return true;
    return false;
}

TEST_F(AidFloatTest, TheBandOfBothModesFollowsItsRule)
{
    FBitmap* f = softFloat(10, 10, 30, 20);
    const struct {
        int mode, width;
    } cases[] = {{1, 1}, {2, 1}, {2, 2}, {2, 5}, {2, 40}};
    // Width 40 is larger than the 30 x 20 float, so every covered pixel falls into the band.
    for (const auto& c : cases) {
        std::unique_ptr<FBitmap> band(matteBand(*f->mask, c.mode, c.width));
        for (int y = 0; y < f->height; ++y)
            for (int x = 0; x < f->width; ++x)
                ASSERT_EQ(band->valueAt(Point(x, y)) >= 0x8000, bandRule(f->mask, c.mode, c.width, x, y))
                    << c.mode << " " << c.width << " at " << x << "," << y;
    }
}

TEST_F(AidFloatTest, BlackAndWhiteMattesEqualTheKernelOnTheBandAsOneStep)
{
    const struct {
        bool white;
        int mode, width;
    } cases[] = {{true, 1, 5}, {false, 1, 5}, {false, 2, 3}};
    for (const auto& c : cases) {
        remake();
        FBitmap* f = softFloat(10, 10, 30, 20);
        FBitmap* second = softFloat(60, 50, 20, 12);
        // The expected result is worked out on a copy before the Aid runs, since the Aid changes f
        // in place. Content and mask are copied separately.
        std::unique_ptr<FBitmap> expected(f->cloneAs(f->width, f->height, f->creationFlag, true));
        expected->copyContent(f);
        expected->mask->copyContent(f->mask);
        std::unique_ptr<FBitmap> band(matteBand(*f->mask, c.mode, c.width));
        ChannelValues matte;
        matte.append(3, c.white ? 0xFFFF : 0);
        removeMatte(*expected, matte, band.get(), 0, nullptr);
        ASSERT_NE(pixelsOf(expected.get()), pixelsOf(f)) << "the fixture shows no change";

        const std::string before = snapshot(root.get());
        // The second float shows that one Aid treats all visible floats, and expectOneStep that
        // they share a single record.
        const Pixels secondBefore = pixelsOf(second);
        if (c.white)
            engine->startAid(new Pinsel::AidFloatRemoveMatWhite(nullptr, c.mode, c.width));
        else
            engine->startAid(new Pinsel::AidFloatRemoveMatBlack(nullptr, c.mode, c.width));
        EXPECT_EQ(pixelsOf(f), pixelsOf(expected.get()));
        EXPECT_NE(pixelsOf(second), secondBefore);
        EXPECT_EQ(engine->activeAid(), nullptr);
        ASSERT_NO_FATAL_FAILURE(expectOneStep(before));
    }
}

TEST_F(AidFloatTest, HiddenFloatsAndHiddenMasksAreLeftAlone)
{
    FBitmap* hidden = softFloat(10, 10, 30, 20);
    FBitmap* maskOff = softFloat(60, 50, 20, 12);
    // Two separate reasons to skip a float: the node itself is hidden, or only its mask is.
    hidden->visible = 0;
    maskOff->mask->visible = 0;
    const std::string before = snapshot(root.get());
    engine->startAid(new Pinsel::AidFloatRemoveMatWhite(nullptr, 1, 5));
    EXPECT_EQ(snapshot(root.get()), before);
}

TEST_F(AidFloatTest, ParametersNothingCanComeOfLeaveNoRecord)
{
    softFloat(10, 10, 30, 20);
    const std::string before = snapshot(root.get());
    const struct {
        int mode, width;
    } cases[] = {{0, 5}, {3, 5}, {-1, 5}, {1, 0}, {2, 0}, {2, -7}};
    // Modes other than 1 and 2 are refused, and so is a width below 1, even in mode 1, where
    // bandRule does not use the width.
    for (const auto& c : cases) {
        engine->startAid(new Pinsel::AidFloatRemoveMatBlack(nullptr, c.mode, c.width));
        EXPECT_TRUE(engine->pushed.empty()) << c.mode << " " << c.width;
        EXPECT_EQ(snapshot(root.get()), before);
    }
}

TEST_F(AidFloatTest, NoFloatsNoRecord)
{
    engine->startAid(new Pinsel::AidFloatRemoveMatWhite(nullptr, 1, 5));
    EXPECT_TRUE(engine->pushed.empty());
    const Pinsel::AidFloatRemoveMatWhite white(nullptr, 1, 5);
    EXPECT_STREQ(white.displayName(), aidDisplayName(AidName::RemoveMatte));
}

} // namespace
} // namespace QV::tooltest
