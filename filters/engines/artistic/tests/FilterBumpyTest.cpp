// Plaster against a plain whole-picture reference, in bands through the
// kit and the framework.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "filters/engines/artistic/FilterBumpy.h"
#include "filters/engines/testing/BandDriver.h"
#include "filters/engines/testing/FrameworkRun.h"
#include "filters/engines/testing/PlainImage.h"

namespace QV::bumpy_test {
namespace {

using testkit::BandRun;
using testkit::PlainImage;

// The rule pixel by pixel over the rectangle, written back through the
// coverage (channels only).
void plasterReference(PlainImage& img, int l, int t, int r, int b, int levels, int distance)
{
    // The engine works on colour only, so for the one-channel case the expected picture is the
    // input.
    if (img.channels != 3)
        return;
    // Same limits as the engine has to apply: the case with INT_MAX and INT_MIN runs as 9 levels
    // at distance 1.
    levels = std::clamp(levels, 1, 9);
    distance = std::clamp(distance, 1, 10);
    const int w = r - l + 1, h = b - t + 1;
    // The luma range is cut into levels + 1 bins, whose numbers are spread over 0..65535 again.
    // With 4 levels a bin is 13107 wide and the step is 16383.75, so luma 13107 falls in bin 1 and
    // gives 16383.
    const float width = 65535.0f / float(levels + 1), step = 65535.0f / float(levels);
    auto level = [&](int x, int y) -> int {
        // Samples beyond the rectangle repeat its border pixel, so the rows at the top compare
        // with row 0.
        x = std::clamp(x, 0, w - 1);
        y = std::clamp(y, 0, h - 1);
        if (img.opacity[size_t(t + y) * img.width + l + x] == 0)
            return 0;
        // The weights add up to 256, so a grey pixel keeps its value through the shift.
        const unsigned luma =
            (76u * img.at(0, l + x, t + y) + 151u * img.at(1, l + x, t + y) + 29u * img.at(2, l + x, t + y)) >> 8;
        const int q = int(float(luma) / width);
        const int v = int(float(q) * step);
        // Full white divides into bin levels + 1, one step beyond the range: with 4 levels 5 *
        // 16383.75 is 81918. The snap brings that and the top bin to exactly 65535, which the e !=
        // 65535 test relies on.
        return v >= 65281 ? 65535 : v;
    };
    std::vector<uint16_t> out(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int e = level(x, y);
            long long g = e > 0 ? 65535 : 40960;
            if (e != 65535) {
                const int d = distance;
                // Five samples above the pixel, from d to d + 3 rows up, two of them d columns to
                // the sides. The sum is negative when they are brighter than the pixel on balance,
                // which puts it in shadow.
                const long long R = (long long)(e - level(x, y - d)) + (e - level(x, y - d - 1)) +
                                    (e - level(x - d, y - d - 2)) + (e - level(x + d, y - d - 2)) +
                                    (e - level(x, y - d - 3));
                if (R < 0) {
                    // The divisor is five full differences over the levels, 81918 for 4 levels. On
                    // a black pixel two samples at 16383 give R = -32766 and g = 39322; a single
                    // one gives 52429, cut to 40960. The product needs 64 bits.
                    g = R * 65535 / (327675 / levels) + 65535;
                    g = g < 0 ? 0 : g > 40960 ? 40960 : g;
                }
            }
            out[size_t(y) * w + x] = uint16_t(g);
        }
    // Written back only after the whole rectangle is computed, because level() reads img and would
    // otherwise see finished pixels.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (img.coverageAt(l + x, t + y) && img.opacity[size_t(t + y) * img.width + l + x])
                for (int c = 0; c < 3; ++c)
                    img.at(c, l + x, t + y) = out[size_t(y) * w + x];
}

// Levels and distance are held as handed to the engine, so they may lie outside its limits.
struct Case {
    int w, h, channels;
    bool rect, select, transparent;
    uint32_t seed;
    int levels, distance;
};

// Sizes above 32 and 64 rows make the work cross band and block borders; the fifth and seventh
// cases carry parameters out of range.
const Case kCases[] = {
    {1, 1, 3, false, false, false, 1, 4, 1},    {70, 70, 3, false, false, true, 2, 4, 1},
    {67, 69, 3, true, true, true, 3, 9, 10},    {45, 33, 3, true, false, false, 4, 1, 3},
    {5, 70, 3, false, true, false, 5, 0, 0},    {70, 70, 1, true, false, false, 6, 4, 1},
    {33, 65, 3, true, false, true, 7, INT_MAX, INT_MIN}, {64, 64, 3, false, false, false, 8, 6, 7},
};

PlainImage imageFor(const Case& c, int& l, int& t, int& r, int& b)
{
    PlainImage img(c.w, c.h, c.channels);
    img.fillRandom(c.seed, c.transparent);
    // Smooth areas too, so whole regions share a level.
    for (int y = 0; y < c.h / 2; ++y)
        for (int x = 0; x < c.w; ++x)
            for (int ch = 0; ch < c.channels; ++ch)
                img.at(ch, x, y) = uint16_t(x * 900 + y * 300 + ch * 5000);
    // Every 13th pixel gets an opacity that starts at 0 and wraps round, so fully and partly
    // transparent pixels both occur.
    if (c.transparent)
        for (size_t i = 0; i < img.opacity.size(); i += 13)
            img.opacity[i] = uint16_t(i * 101);
    l = 0, t = 0, r = c.w - 1, b = c.h - 1;
    if (c.rect)
        l = 3, t = 2, r = c.w - 4, b = c.h - 2;
    // Smaller than the rectangle on three sides, so some computed pixels must not be written.
    if (c.select)
        img.select(l + 2, t + 1, r, b - 1);
    return img;
}

// The rectangle cut to the opaque content, as the framework cuts it.
bool workArea(const PlainImage& img, int& l, int& t, int& r, int& b)
{
    // The bounds start inverted; a layer without an opaque pixel keeps cr = -1 and the function
    // returns false.
    int cl = img.width, ct = img.height, cr = -1, cb = -1;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.opacity[size_t(y) * img.width + x])
                cl = std::min(cl, x), cr = std::max(cr, x), ct = std::min(ct, y), cb = std::max(cb, y);
    l = std::max(l, cl), t = std::max(t, ct), r = std::min(r, cr), b = std::min(b, cb);
    return l <= r && t <= b;
}

TEST(BumpyEngine, EqualsThePlainReferenceInBands)
{
    for (const Case& c : kCases) {
        int l, t, r, b;
        const PlainImage base = imageFor(c, l, t, r, b);
        int wl = l, wt = t, wr = r, wb = b;
        PlainImage expected = base;
        // With no opaque pixel in the rectangle the expected picture stays the input.
        if (workArea(base, wl, wt, wr, wb))
            plasterReference(expected, wl, wt, wr, wb, c.levels, c.distance);
        for (uint16_t poison : {uint16_t(0), uint16_t(0xFFFF)}) {
            PlainImage got = base;
            FilterBumpyWithData e(c.levels, c.distance);
            BandRun run;
            // The driver gets the uncut rectangle, while the reference got the one cut to the
            // opaque content; the two agree only if the driver's side cuts alike.
            run.left = l, run.top = t, run.right = r, run.bottom = b;
            run.poison = poison;
            ASSERT_TRUE(runBands(e, got, run));
            EXPECT_FALSE(run.guardWritten);
            EXPECT_TRUE(got == expected) << c.w << "x" << c.h << " seed " << c.seed << " poison " << poison;
            EXPECT_EQ(got.opacity, base.opacity);
        }
    }
}

TEST(BumpyEngine, FrameworkEqualsTheKit)
{
    // Bands of 32 rows straddle the 64-row blocks; rectangles away from the
    // origin.
    for (const Case& c : kCases) {
        if (c.channels != 3)   // the framework's documents are colour
            continue;
        int l, t, r, b;
        PlainImage viaKit = imageFor(c, l, t, r, b);
        PlainImage viaFramework = viaKit;
        FilterBumpyWithData e(c.levels, c.distance);
        BandRun run;
        // The rectangle from imageFor is not used: with a coverage plane the run spans the whole
        // image and the coverage alone limits the writing.
        if (!viaKit.coverage.empty())
            run.left = 0, run.top = 0, run.right = c.w - 1, run.bottom = c.h - 1;
        runBands(e, viaKit, run);
        testkit::runThroughFramework(new FilterBumpyWithData(c.levels, c.distance), viaFramework);
        EXPECT_TRUE(viaKit == viaFramework) << c.w << "x" << c.h << " seed " << c.seed;
    }
}

TEST(BumpyEngine, Edges)
{
    struct Level {
        int levels;
        uint16_t grey;
        int32_t level;
    };
    // Pairs on both sides of a bin border. One level has bins 32767.5 wide, so 32767 gives 0 and
    // 32768 gives 65535; nine levels have bins of 6553.5, so 6554 is the first to reach 7281.
    const Level kLevels[] = {
        {1, 0, 0},          {1, 32767, 0},     {1, 32768, 65535}, {1, 65535, 65535},
        {4, 13107, 16383},  {4, 13106, 0},     {9, 65535, 65535}, {9, 6553, 0},
        {9, 6554, 7281},    {4, 52428, 65535}, {4, 52427, 49151},
    };
    for (const Level& k : kLevels) {
        FilterBumpyWithData e(k.levels, 1);
        int a, b, c, d, lines, kind;
        e.margins(a, b, c, d, lines, kind);
        EXPECT_EQ(e.levelOf(k.grey, k.grey, k.grey), k.level) << k.levels << " " << k.grey;
    }
    // Margins: three rows above the distance reach the lowest sample.
    FilterBumpyWithData ten(9, 10);
    int top, bottom, left, right, lines, kind;
    ten.margins(top, bottom, left, right, lines, kind);
    // Distance 10 plus the three rows; the side samples lie exactly the distance away.
    EXPECT_EQ(top, 13);
    EXPECT_EQ(left, 10);
    EXPECT_EQ(right, 10);
    EXPECT_EQ(lines, 32);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(ten.capabilities(), 4);

    struct Picture {
        uint16_t value;
        uint16_t opacity;
        uint16_t result;
    };
    // White stays white, black becomes the flat grey, transparent counts
    // as level 0 (its colour kept by the merge).
    for (Picture p : {Picture{65535, 0xFFFF, 65535}, Picture{0, 0xFFFF, 40960}, Picture{20000, 0xFFFF, 65535}}) {
        PlainImage img(20, 40, 3);
        for (auto& plane : img.planes)
            std::fill(plane.begin(), plane.end(), p.value);
        std::fill(img.opacity.begin(), img.opacity.end(), p.opacity);
        FilterBumpyWithData e(4, 3);
        BandRun run;
        runBands(e, img, run);
        for (auto& plane : img.planes)
            for (uint16_t v : plane)
                ASSERT_EQ(v, p.result) << p.value;
    }
    // A bright row over a dark area: shadow under it, the depth by levels.
    PlainImage step(10, 40, 3);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 10; ++x)
            for (int c = 0; c < 3; ++c)
                step.at(c, x, y) = y < 20 ? 65535 : 0;
    FilterBumpyWithData e(4, 1);
    BandRun run;
    runBands(e, step, run);
    // Row 21 samples rows 20, 19, 18, 18 and 17: four white points above.
    EXPECT_EQ(step.at(0, 5, 21), 0);
    // Row 25 samples rows 24 to 21, which are as dark as itself, so it gets the flat grey.
    EXPECT_EQ(step.at(0, 5, 25), 40960);
    // The top level is white without any sampling.
    EXPECT_EQ(step.at(0, 5, 10), 65535);
    // A grey layer is left alone.
    PlainImage grey(30, 30, 1);
    grey.fillRandom(3, false);
    const PlainImage before = grey;
    FilterBumpyWithData g(4, 1);
    BandRun gr;
    // The run has to report success although it changes nothing.
    EXPECT_TRUE(runBands(g, grey, gr));
    EXPECT_TRUE(grey == before);
}

} // namespace
} // namespace QV::bumpy_test
