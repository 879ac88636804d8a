// The size dialogs' unit arithmetic and the geometry commands' rectangles:
// tables of cases, and random inputs against plain references.
#include "document/dialogs/DocGeometry.h"
#include "document/dialogs/SizeUnits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace size_arithmetic_test {

using docgeometry::Box;
using docgeometry::ResolutionChange;

// Both conversions multiply by 0.03937008 inches per millimetre and cut the fraction off. The
// switching one first adds 0.5 to mm * dpi, which raises the result by about 0.02 pixel. That is
// enough for 12.695 mm but not for 225.77 mm, where 639.978 only becomes 639.998.
TEST(SizeUnits, TypingAndSwitchingDiffer)
{
    struct Case {
        float mm;
        int dpi;
        int typed;
        int switched;
    };
    const Case cases[] = {
        {210.0f, 72, 595, 595},     // 595.27 typed, 595.29 switched
        {12.695f, 72, 35, 36},      // 35.986 typed; the half makes 36.006
        {25.4f, 300, 300, 300},
        {0.1f, 72, 0, 0},           // the zero size the OK must lift to 1
        {1.0f, 2880, 113, 113},
        {225.78f, 72, 640, 640},
        {225.77f, 72, 639, 639},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sizeunits::typedMmToPixels(c.mm, c.dpi), c.typed) << c.mm << " mm at " << c.dpi;
        EXPECT_EQ(sizeunits::mmToPixels(c.mm, c.dpi), c.switched) << c.mm << " mm at " << c.dpi;
    }
}

TEST(SizeUnits, MillimetresShownAndLimits)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(sizeunits::pixelsToMm(640, 72)));
    EXPECT_STREQ(text, "225.78");
    // 480 pixels are 169.333 mm, yet the text is expected to read 169.34. The upward lean matters
    // when the text is typed back: 169.33 gives 479.99 and so 479 pixels, 169.34 gives 480.02 and
    // so 480.
    std::snprintf(text, sizeof text, "%.2f", double(sizeunits::pixelsToMm(480, 72)));
    EXPECT_STREQ(text, "169.34");

    struct Limit {
        int in;
        int pixels;
        int dpi;
    };
    // One input goes through both clamps: pixels stay within 1 to 8000 and the resolution within 1
    // to 2880, so 3000 passes as a size but is cut as a resolution.
    for (const Limit& l : {Limit{9000, 8000, 2880}, Limit{0, 1, 1}, Limit{-7, 1, 1}, Limit{3000, 3000, 2880},
                           Limit{8000, 8000, 2880}, Limit{1, 1, 1}})
    {
        EXPECT_EQ(sizeunits::clampPixels(l.in), l.pixels) << l.in;
        EXPECT_EQ(sizeunits::clampDpi(l.in), l.dpi) << l.in;
    }
    EXPECT_FLOAT_EQ(sizeunits::clampMm(0.0f, 72), 0.1f);
    // Comparisons with NaN are false, so a clamp made of plain comparisons could let it through;
    // here it has to end at the lower bound.
    EXPECT_FLOAT_EQ(sizeunits::clampMm(std::nanf(""), 72), 0.1f);
    // The upper bound depends on the resolution: 8000 pixels at 72 dpi are about 2822.2 mm.
    EXPECT_FLOAT_EQ(sizeunits::clampMm(1e9f, 72), float(25.4 / 72 * 8000));
    EXPECT_FLOAT_EQ(sizeunits::clampMm(50.0f, 72), 50.0f);
    // The largest millimetre value still gives at most 8000 pixels.
    for (int dpi : {1, 72, 96, 300, 2880})
        EXPECT_LE(sizeunits::mmToPixels(sizeunits::maxMm(dpi), dpi), 8000) << dpi;
}

// Three bytes a pixel, divided by 1024 and cut: 341 pixels are 1023 bytes and give 0, 342 are 1026
// and give 1. The shown size is lifted to at least 1, so a single pixel does not read as 0 KB.
TEST(SizeUnits, SizeInKB)
{
    EXPECT_EQ(sizeunits::sizeKB(341, 1), 0);
    EXPECT_EQ(sizeunits::sizeKB(342, 1), 1);
    EXPECT_EQ(sizeunits::shownSizeKB(1, 1), 1);
    EXPECT_EQ(sizeunits::sizeKB(640, 480), 900);
    // No overflow at the largest size.
    EXPECT_EQ(sizeunits::sizeKB(8000, 8000), int64_t(8000) * 8000 * 3 / 1024);
}

TEST(SizeUnits, Presets)
{
    // The valid presets are 1 to 12; 0 and the numbers on either side of the list return false.
    // Width and height are then compared as one number, which is unambiguous because the heights
    // are below 10000: 320 x 200 is 3200200.
    int w = -1, h = -1;
    EXPECT_FALSE(sizeunits::presetSize(0, w, h));
    EXPECT_FALSE(sizeunits::presetSize(13, w, h));
    EXPECT_FALSE(sizeunits::presetSize(-1, w, h));
    ASSERT_TRUE(sizeunits::presetSize(1, w, h));
    EXPECT_EQ(w * 10000 + h, 320 * 10000 + 200);
    ASSERT_TRUE(sizeunits::presetSize(4, w, h));
    EXPECT_EQ(w * 10000 + h, 640 * 10000 + 480);
    ASSERT_TRUE(sizeunits::presetSize(12, w, h));
    EXPECT_EQ(w * 10000 + h, 768 * 10000 + 1024);
}

// Random sizes and resolutions: the formulas written out plainly in long
// double agree wherever the value is not on an integer's edge, and pixels
// shown in millimetres and switched back are the same pixels.
TEST(SizeUnits, AgreeWithPlainFormulasOverRandomInputs)
{
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> px(1, 8000), dpis(1, 2880);
    // 5000 mm at 2880 dpi comes to 566929 pixels, far above the dialog's 8000. The conversions do
    // not clamp, so the plain formulas hold for these too; callers need the clamp functions for
    // the limit.
    std::uniform_real_distribution<float> mms(0.1f, 5000.0f);
    for (int i = 0; i < 20000; ++i) {
        const int p = px(rng), dpi = dpis(rng);
        const float mm = mms(rng);
        const long double typed = (long double)dpi * mm * 0.03937008L;
        const long double switched = ((long double)dpi * mm + 0.5L) * 0.03937008L;
        // Just above an integer, a tiny rounding difference between the two calculations could
        // drop the cut result by one, so those draws skip the exact comparison.
        if (std::fabs(typed - std::floor(typed)) > 1e-6L) {
            EXPECT_EQ(sizeunits::typedMmToPixels(mm, dpi), (int)typed) << mm << " " << dpi;
        }
        if (std::fabs(switched - std::floor(switched)) > 1e-6L) {
            EXPECT_EQ(sizeunits::mmToPixels(mm, dpi), (int)switched) << mm << " " << dpi;
        }
        // The added half is worth less than a fiftieth of a pixel, so after cutting the two
        // results are equal or the switched one is larger by one.
        const int t = sizeunits::typedMmToPixels(mm, dpi), s = sizeunits::mmToPixels(mm, dpi);
        EXPECT_TRUE(s == t || s == t + 1) << mm << " " << dpi;
        EXPECT_EQ(sizeunits::mmToPixels(sizeunits::pixelsToMm(p, dpi), dpi), p) << p << " " << dpi;
    }
}

// The box is the new canvas in the old one's coordinates, with right and bottom exclusive. Anchors
// 0 to 8 run row by row from the top left. A positive left or top cuts that side, a negative one
// pads it: anchor 7 from 61 to 70 rows gives a top of -9.
TEST(DocGeometry, AnchorsCutAndPad)
{
    struct Case {
        int anchor, ow, oh, nw, nh;
        Box expect;
    };
    const Case cases[] = {
        {8, 100, 100, 80, 80, {20, 20, 100, 100}},     // keeps the bottom-right 80 x 80
        {4, 100, 100, 50, 50, {25, 25, 75, 75}},       // 25 off each side
        {4, 100, 100, 151, 151, {-25, -25, 126, 126}},  // -51 / 2 truncates to -25
        {0, 100, 100, 151, 151, {0, 0, 151, 151}},
        {1, 100, 60, 90, 70, {5, 0, 95, 70}},
        {2, 100, 60, 90, 70, {10, 0, 100, 70}},
        {3, 100, 60, 90, 70, {0, -5, 90, 65}},
        {5, 100, 60, 90, 70, {10, -5, 100, 65}},
        {6, 100, 60, 90, 70, {0, -10, 90, 60}},
        {7, 100, 61, 90, 70, {5, -9, 95, 61}},
        {9, 100, 100, 50, 50, {0, 0, 50, 50}},          // outside the list: top left
        {-3, 100, 100, 50, 50, {0, 0, 50, 50}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(docgeometry::anchoredCanvas(c.anchor, c.ow, c.oh, c.nw, c.nh), c.expect) << c.anchor;
}

// The anchors' shifts as the lists name them, against random sizes.
TEST(DocGeometry, AnchorsAgreeWithTheListsOverRandomSizes)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> size(1, 8000), anchor(0, 8);
    for (int i = 0; i < 20000; ++i) {
        const int a = anchor(rng), ow = size(rng), oh = size(rng), nw = size(rng), nh = size(rng);
        int dx, dy;
        // The anchor's column picks the horizontal shift, and its row, below, the vertical one:
        // none, half the difference cut toward zero, or the whole difference.
        if (a == 0 || a == 3 || a == 6)
            dx = 0;
        else if (a == 1 || a == 4 || a == 7)
            dx = (ow - nw) / 2;
        else
            dx = ow - nw;
        if (a <= 2)
            dy = 0;
        else if (a <= 5)
            dy = (oh - nh) / 2;
        else
            dy = oh - nh;
        const Box b = docgeometry::anchoredCanvas(a, ow, oh, nw, nh);
        // The parentheses around the box keep the commas in its braces from being read as separate
        // macro arguments.
        ASSERT_EQ(b, (Box{dx, dy, dx + nw, dy + nh})) << a << " " << ow << "x" << oh << " to " << nw << "x" << nh;
    }
}

TEST(DocGeometry, ResolutionCases)
{
    struct Case {
        const char* name;
        int ow, oh, odpi, nw, nh, ndpi;
        ResolutionChange::Kind kind;
        float sx, sy;
    };
    const Case cases[] = {
        {"nothing", 100, 50, 72, 100, 50, 72, ResolutionChange::Nothing, 1.0f, 1.0f},
        {"resolution only", 100, 50, 72, 100, 50, 144, ResolutionChange::ResolutionOnly, 1.0f, 1.0f},
        {"size only", 100, 50, 72, 200, 25, 72, ResolutionChange::SizeOnly, 2.0f, 0.5f},
        {"both", 100, 50, 72, 300, 50, 216, ResolutionChange::Both, 3.0f, 1.0f},
        {"thirds", 3, 7, 72, 1, 8000, 72, ResolutionChange::SizeOnly, 1.0f / 3.0f, 8000.0f / 7.0f},
    };
    for (const Case& c : cases) {
        const ResolutionChange r = docgeometry::resolutionChange(c.ow, c.oh, c.odpi, c.nw, c.nh, c.ndpi);
        EXPECT_EQ(r.kind, c.kind) << c.name;
        // The factors are compared exactly, not within a tolerance, so they have to be the
        // single-precision quotients new / old, such as 1.0f / 3.0f.
        EXPECT_EQ(r.scaleX, c.sx) << c.name;
        EXPECT_EQ(r.scaleY, c.sy) << c.name;
    }
}

TEST(DocGeometry, ResolutionAgreesWithThePlainRuleOverRandomInputs)
{
    std::mt19937 rng(11);
    // The ranges are narrow so that equal values turn up. Both sides match in about one draw of
    // 1600, a dozen of the 20000, and without those the Nothing and ResolutionOnly kinds would go
    // untested.
    std::uniform_int_distribution<int> size(1, 40), dpi(70, 74);
    for (int i = 0; i < 20000; ++i) {
        const int ow = size(rng), oh = size(rng), nw = size(rng), nh = size(rng), od = dpi(rng), nd = dpi(rng);
        const ResolutionChange r = docgeometry::resolutionChange(ow, oh, od, nw, nh, nd);
        ResolutionChange::Kind expect = ResolutionChange::Nothing;
        // The order decides the kind: equal input is ruled out first, then unchanged sides mean
        // the resolution alone moved, and only then does the resolution separate SizeOnly from
        // Both.
        if (ow != nw || oh != nh || od != nd) {
            const float fx = float(nw) / float(ow), fy = float(nh) / float(oh);
            if (fx == 1.0f && fy == 1.0f)
                expect = ResolutionChange::ResolutionOnly;
            else if (od == nd)
                expect = ResolutionChange::SizeOnly;
            else
                expect = ResolutionChange::Both;
        }
        ASSERT_EQ(r.kind, expect) << ow << "x" << oh << "@" << od << " to " << nw << "x" << nh << "@" << nd;
    }
}

// The input's right and bottom are the last pixels inside, the box's are one past them: 10 to 29
// becomes 10 to 30. The box is then cut to the document, so 127 becomes 128 and then 100. A right
// edge of -1, or a rectangle wholly outside, gives the empty box.
TEST(DocGeometry, CropAndTrimRectangles)
{
    struct Case {
        const char* name;
        int l, t, r, b, dw, dh;
        Box expect;
    };
    const Case cases[] = {
        {"inside", 10, 20, 29, 49, 100, 100, {10, 20, 30, 50}},
        {"one pixel", 5, 5, 5, 5, 100, 100, {5, 5, 6, 6}},
        {"whole", 0, 0, 99, 79, 100, 80, {0, 0, 100, 80}},
        // Whole blocks may reach past the document: kept inside it.
        {"past the edge", 64, 0, 127, 63, 100, 40, {64, 0, 100, 40}},
        {"nothing", 0, 0, -1, -1, 100, 100, {}},
        {"outside", 200, 200, 260, 260, 100, 100, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(docgeometry::cropBox(c.l, c.t, c.r, c.b, c.dw, c.dh), c.expect) << c.name;
}

// The frame is the document's area seen from the loaded tree, so its left is minus the tree's
// offset. A tree 50 wide in a document of 100 sits at 25 and gives -25; one of 201 sits at -50 and
// gives 50. The frame's size is that of the document, whatever the tree's.
TEST(DocGeometry, LoadedLayersAreCentred)
{
    struct Case {
        int dw, dh, tw, th;
        Box expect;
    };
    const Case cases[] = {
        {100, 80, 100, 80, {0, 0, 100, 80}},
        {100, 80, 50, 40, {-25, -20, 75, 60}},      // the smaller tree sits at (25, 20)
        {100, 80, 201, 161, {50, 40, 150, 120}},    // -101 / 2 truncates to -50
        {100, 80, 51, 81, {-24, 0, 76, 80}},
    };
    for (const Case& c : cases) {
        const Box b = docgeometry::layerLoadFrame(c.dw, c.dh, c.tw, c.th);
        EXPECT_EQ(b, c.expect) << c.tw << "x" << c.th;
    }
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> size(1, 8000);
    for (int i = 0; i < 20000; ++i) {
        const int dw = size(rng), dh = size(rng), tw = size(rng), th = size(rng);
        const Box b = docgeometry::layerLoadFrame(dw, dh, tw, th);
        // The tree's origin lands at half the difference, toward zero.
        ASSERT_EQ(-b.left, (dw - tw) / 2);
        ASSERT_EQ(-b.top, (dh - th) / 2);
        ASSERT_EQ(b.width(), dw);
        ASSERT_EQ(b.height(), dh);
    }
}

} // namespace size_arithmetic_test
