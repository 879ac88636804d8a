// The deformation engines through the framework against their plain
// per-pixel forms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "DeformReference.h"
#include "filters/engines/deform/FilterEddy.h"
#include "filters/engines/deform/FilterGlass.h"
#include "filters/engines/deform/FilterPipe.h"
#include "filters/engines/deform/FilterRaster.h"
#include "filters/engines/deform/FilterRipple.h"
#include "filters/engines/deform/FilterRippleQuarter.h"
#include "filters/engines/deform/FilterShake.h"
#include "filters/engines/deform/FilterSpherize.h"
#include "filters/engines/deform/FilterZigzag.h"

namespace QV::deformtest {
namespace {

using enginetest::firstDifference;
using enginetest::readLayer;
using enginetest::Selection;

// A layer, the rectangle of its opaque content (the working rectangle;
// none: the whole layer) and a selection that limits the write-back.
struct Layout {
    int w, h;
    Selection content;
    Selection sel;
    bool holes;
};

// Besides middling sizes the list has layers one pixel wide, high or both, and small content
// rectangles, where half sizes drop to 0 and the sampler's limits fall together.
const Layout kLayouts[] = {
    {37, 29, {}, {}, false},
    {40, 24, {}, {}, true},
    {45, 38, {true, 5, 7, 34, 30}, {}, true},
    {30, 30, {true, 3, 4, 25, 18}, {}, false},
    {33, 31, {true, 2, 3, 30, 28}, {true, 8, 1, 20, 25}, false},
    {1, 9, {}, {}, false},
    {9, 1, {}, {}, false},
    {1, 1, {}, {}, false},
    {2, 3, {}, {}, true},
    {20, 20, {true, 6, 2, 6, 15}, {}, false},
    {20, 20, {true, 2, 6, 15, 6}, {}, false},
    {20, 20, {true, 4, 5, 5, 6}, {}, false},
};

// The framework's working rectangle: the bounds of the opaque content.
bool contentBox(const Image& im, Box& box)
{
    // The box starts inside out, so the first pixel with a non-zero mask sets all four sides. If
    // none is found, r stays -1 and the result is false.
    box = {im.w, im.h, -1, -1};
    for (int y = 0; y < im.h; ++y)
        for (int x = 0; x < im.w; ++x)
            if (im.get(3, x, y) != 0)
                box = {std::min(box.l, x), std::min(box.t, y), std::max(box.r, x), std::max(box.b, y)};
    return box.r >= 0;
}

// What the write-back leaves: the selection only, and the colour of a
// pixel that ends fully transparent as it was.
Image settle(Image want, const Image& before, const Selection& sel)
{
    for (int y = 0; y < want.h; ++y)
        for (int x = 0; x < want.w; ++x) {
            // Channel 3 is the mask and is put back with the colours, so an unselected pixel
            // returns whole.
            if (!sel.selected(x, y))
                for (int c = 0; c < 4; ++c)
                    want.at(c, x, y) = before.get(c, x, y);
            // The reference writes colour 0 wherever its coverage is 0; without this step such
            // pixels would differ from the layer in colours that cannot be seen.
            if (want.get(3, x, y) == 0)
                for (int c = 0; c < 3; ++c)
                    want.at(c, x, y) = before.get(c, x, y);
        }
    return want;
}

// Each test hands checkEngine an engine type, a way to set it up and a reference function.
// checkEngine turns the first two into a factory, and check runs that factory's engines over
// kLayouts and compares the layer with the settled reference.
class Deform : public enginetest::EngineTest {
protected:
    // Renders the engine each layout gets, at one worker and at all, and
    // compares with the reference.
    // Within `tolerance` of the reference in every channel (0: equal).
    static bool near(const Image& a, const Image& b, int tolerance)
    {
        // Images of unequal size go to the plain comparison too, because the loops below index b
        // by the size of a.
        if (tolerance == 0 || a.w != b.w || a.h != b.h)
            return a == b;
        for (int c = 0; c < 4; ++c)
            for (int y = 0; y < a.h; ++y)
                for (int x = 0; x < a.w; ++x)
                    if (std::abs(int(a.get(c, x, y)) - int(b.get(c, x, y))) > tolerance)
                        return false;
        return true;
    }

    // check with a new engine of type E that setUp configures.
    template <class E, class SetUp>
    void checkEngine(const std::string& what, const SetUp& setUp,
                     const std::function<Image(const Image&, const Box&)>& reference, int tolerance = 0)
    {
        // The factory is called inside the loops of check, so every layout and worker count gets
        // an engine with no state left from an earlier render.
        check(
            what,
            [&] {
                auto* e = new E;
                setUp(*e);
                return e;
            },
            reference, tolerance);
    }

    void check(const std::string& what, const std::function<Pinsel::Filter*()>& make,
               const std::function<Image(const Image&, const Box&)>& reference, int tolerance = 0)
    {
        // The seed rises before each image, so the twelve layouts at two worker settings use seeds
        // 12 to 35. Each call starts again from 11, which makes a failing case come out the same
        // when run alone.
        uint32_t seed = 11;
        for (const Layout& l : kLayouts) {
            // The two runs see different pictures, so neither is compared with the other; each is
            // held against the reference for its own input.
            for (int workers : {1, 0}) {
                QV::setWorkerCount(workers);
                makeImage(l.w, l.h, ++seed, l.holes);
                // Clearing the mask outside the content is what makes contentBox find a rectangle
                // smaller than the layer.
                if (l.content.any)
                    for (int y = 0; y < l.h; ++y)
                        for (int x = 0; x < l.w; ++x)
                            if (!l.content.selected(x, y))
                                layer->mask->setValueAt(Point(x, y), 0, false);
                select(l.sel);
                // Taken before the engine runs, since it is the input of the reference and also
                // the source of the pixels settle puts back.
                const Image before = readLayer(layer);
                run(make());
                const Image got = readLayer(layer);
                Box box;
                // contentBox fills box before the reference reads it. A layer with no opaque pixel
                // is expected to come back unchanged, and the reference is not called.
                const Image want = contentBox(before, box) ? settle(reference(before, box), before, l.sel) : before;
                // A mismatch ends this call of check only; the loops of the calling test go on
                // with their next setting.
                ASSERT_TRUE(near(got, want, tolerance)) << what << " on " << l.w << " x " << l.h << " in " << box.l << ", " << box.t << " .. " << box.r << ", " << box.b
                                         << (l.sel.any ? " selected" : "")
                                         << " workers " << workers << ": " << firstDifference(got, want);
            }
        }
        QV::setWorkerCount(0);
    }
};

TEST_F(Deform, SpherizeEveryShapeAndStrength)
{
    // The strengths 250 and -999 are passed to the engine as they are but clamped to 100 and -100
    // for the reference, so the test also holds setParams to that range. Strength 0 must leave the
    // layer alone.
    for (int shape : {0, 1, 2})
        for (int strength : {100, -100, 37, -64, 1, -1, 0, 250, -999}) {
            checkEngine<FilterSpherizeWithData>(
                "spherize " + std::to_string(shape) + " " + std::to_string(strength),
                [&](FilterSpherizeWithData& f) { f.setParams(shape, strength); },
                [&](const Image& in, const Box& b) {
                    return spherizeRef(in, b, shape, std::clamp(strength, -100, 100));
                });
        }
}

TEST_F(Deform, RippleInsideOnlyAndEverywhere)
{
    struct Case {
        int waves, amp, phase;
        bool inside;
    };
    // The last but one case lies above both ranges, 50 waves and amplitude 500 against 30 and 100,
    // and the one before it lies below, with zeros that count as 1. The phase is not clamped, and
    // the cases with inside false also ripple the corners beyond the ellipse.
    for (const Case& c : {Case{10, 25, 0, true}, Case{1, 1, 0, true}, Case{30, 100, 0, true}, Case{0, 0, 90, true},
                          Case{50, 500, 45, false}, Case{3, 12, -30, false}})
        checkEngine<FilterRippleWithData>(
            "ripple " + std::to_string(c.waves) + " " + std::to_string(c.amp),
            [&](FilterRippleWithData& f) { f.setParams(c.waves, c.amp, c.phase, c.inside); },
            [&](const Image& in, const Box& b) {
                return rippleRef(in, b, std::clamp(c.waves, 1, 30), std::clamp(c.amp, 1, 100), c.phase, c.inside);
            });
}

TEST_F(Deform, QuarterRippleEveryCorner)
{
    for (int corner : {0, 1, 2, 3})
        for (int amp : {32, 0, -40, 1000})
            checkEngine<FilterRippleQuarterWithData>(
                "quarter ripple " + std::to_string(corner) + " " + std::to_string(amp),
                [&](FilterRippleQuarterWithData& f) { f.setParams(16, amp, 0, corner); },
                [&](const Image& in, const Box& b) { return quarterRippleRef(in, b, 16, amp, 0, corner); });
}

TEST_F(Deform, ZigzagAndEddy)
{
    // Angle 1000 counts as 360, and waves 0 and 200 as 1 and 100.
    for (int angle : {45, 0, -360, 360, 1000})
        for (int waves : {8, 1, 100, 0, 200})
            checkEngine<FilterZigzagWithData>(
                "zigzag " + std::to_string(angle) + " " + std::to_string(waves),
                [&](FilterZigzagWithData& f) { f.setParams(angle, waves); },
                [&](const Image& in, const Box& b) {
                    return rotateRef(in, b, std::clamp(angle, -360, 360), std::clamp(waves, 1, 100), false);
                });
    // Eddy has the wider range of 3600 degrees, so 9999 is the clamped case here. The 0 given to
    // rotateRef for waves is not used when its last argument is true.
    for (int angle : {360, 0, -3600, 3600, 9999, 77})
        checkEngine<FilterEddyWithData>(
            "eddy " + std::to_string(angle),
            [&](FilterEddyWithData& f) { f.setAngle(angle); },
            [&](const Image& in, const Box& b) { return rotateRef(in, b, std::clamp(angle, -3600, 3600), 0, true); });
}

TEST_F(Deform, PipeEveryDirectionWallAndSign)
{
    struct Case {
        int dir, vp, curv;
        bool wall;
    };
    std::vector<Case> cases;
    // The six pairs cross the signs of viewpoint and curvature: the sign of curvature picks the
    // bending formula in pipeRef, that of viewpoint the edge whose colours make the wall. With two
    // directions and the wall on and off this makes 24 cases.
    for (int dir : {0, 1})
        for (bool wall : {true, false})
            for (auto [vp, curv] : {std::pair{100, 100}, {-100, -100}, {0, 0}, {40, -70}, {-30, 55}, {0, 100}})
                cases.push_back({dir, vp, curv, wall});
    for (const Case& c : cases)
        checkEngine<FilterPipeWithData>(
            "pipe " + std::to_string(c.dir) + " " + std::to_string(c.vp) + " " + std::to_string(c.curv),
            [&](FilterPipeWithData& f) {
                f.direction = c.dir;
                f.viewpoint = c.vp;
                f.curvature = c.curv;
                f.wall = c.wall;
            },
            [&](const Image& in, const Box& b) { return pipeRef(in, b, c.dir, c.vp, c.curv, c.wall); });
}

TEST_F(Deform, RasterEveryBackgroundAndWave)
{
    std::vector<RasterSet> cases;
    // Five modes with four flag values give twenty cases. In rasterRef flag bit 1 displaces x and
    // bit 2 displaces y, and flags 0 must not displace at all, whatever the mode.
    for (int mode = 0; mode <= 4; ++mode)
        for (int flags : {1, 2, 3, 0})
            cases.push_back({10, 50, 5, 100, flags, mode, {100, 200, 300}, {40000, 50000, 60000}});
    // Widths 1 and 2 become 0 in the integer division by 3, so this case runs the wave formulas
    // with no displacement.
    cases.push_back({1, 1, 1, 2, 3, 1, {}, {}});
    // Width 100 gives the largest displacement, 33 percent of the side, so that many pixels leave
    // the rectangle: here they wrap round, in the next case they stop at the edge.
    cases.push_back({10, 100, 10, 100, 3, 1, {}, {}});
    cases.push_back({3, 100, 7, 100, 3, 2, {}, {}});
    for (const RasterSet& p : cases)
        checkEngine<FilterRasterWithData>(
            "raster mode " + std::to_string(p.mode) + " flags " + std::to_string(p.flags),
            [&](FilterRasterWithData& f) {
                f.setParams(p.vCount, p.vWidth, p.hCount, p.hWidth, p.flags, p.mode,
                            Color16(p.drawing[0], p.drawing[1], p.drawing[2], 0xFFFF),
                            Color16(p.background[0], p.background[1], p.background[2], 0xFFFF));
            },
            [&](const Image& in, const Box& b) { return rasterRef(in, b, p); });
}

TEST_F(Deform, ShakeOverSizesAndRates)
{
    // Both values are fractional settings written straight to the engine's fields, and shakeRef
    // receives the same ones without a clamp.
    for (auto [a, f] : {std::pair{16.0, 8.0}, {1.0, 0.2}, {50.0, 20.0}, {7.0, 3.4}})
        checkEngine<FilterShakeWithData>(
            "shake " + std::to_string(a),
            [&](FilterShakeWithData& e) {
                e.amplitude = a;
                e.frequency = f;
            },
            [&](const Image& in, const Box& b) { return shakeRef(in, b, a, f); });
}

TEST_F(Deform, GlassEveryType)
{
    // Dialog defaults and extremes of each type (types 2 and 7 with the
    // values the mapping makes of the record's).
    const GlassSet cases[] = {
        {0, 30, 0, 0, 0, 0},    {0, 10, 0, 0, 0, 0},    {0, 100, 0, 0, 0, 0},   {1, 30, 0, 0, 0, 0},
        {1, 1, 0, 0, 0, 0},     {2, 30, 0, 47, 0, 0},   {2, 100, 0, 5, 0, 0},   {2, 10, 0, 90, 0, 0},
        {3, 30, 0, 90, 2, 0},   {3, 100, 0, -360, 5, 0}, {3, 10, 0, 360, 0, 0}, {4, 30, 0, 45, 1, 3},
        {4, 100, 0, -180, 3, 10}, {5, 0, 30, 10, 0, 0}, {5, 0, 100, 100, 0, 0}, {6, 0, 10, 8, 0, 0},
        {6, 0, 1, 50, 0, 0},    {7, 0, 71, 10, 0, 0},   {7, 0, 1, 100, 0, 0},   {8, 0, 5, 10, 0, 0},
        {8, 0, 36, 50, 0, 0},   {9, 30, 0, 0, 0, 0},    {-1, 30, 0, 0, 0, 0}};
    for (const GlassSet& g : cases)
        checkEngine<FilterGlassWithData>(
            "glass " + std::to_string(g.type) + " size " + std::to_string(g.size),
            [&](FilterGlassWithData& f) {
                f.type = g.type;
                f.size = g.size;
                f.first = g.first;
                f.second = g.second;
                f.third = g.third;
                f.fourth = g.fourth;
            },
            [&](const Image& in, const Box& b) { return glassRef(in, b, g); });
}

TEST(GlassPattern, WorkedPoints)
{
    FilterGlassWithData g;
    // With cells of 10 the pixel (10, 20) belongs to the cell centred on (15, 25). It lies 5
    // before the centre on both axes, and type 1 adds that distance once more, which gives (5,
    // 15).
    g.type = 1;
    g.size = 10;
    auto p = g.sourcePoint(10, 20, 100, 100);
    EXPECT_FLOAT_EQ(p.x, 5.0f);
    EXPECT_FLOAT_EQ(p.y, 15.0f);
    // Cells of 50 have a border of 5. Pixel (30, 20) is beyond it and moves by half its distance
    // from the centre (25, 25), so by 2.5 and -2.5.
    g.type = 0;
    g.size = 50;
    p = g.sourcePoint(30, 20, 100, 100);
    EXPECT_FLOAT_EQ(p.x, 32.5f);
    EXPECT_FLOAT_EQ(p.y, 17.5f);
    // Column 2 lies within the left border, so only y moves: (5 - 20) * sin(360 * 3 / 5 degrees)
    // is about 8.82.
    p = g.sourcePoint(2, 20, 100, 100);
    EXPECT_FLOAT_EQ(p.x, 2.0f);
    EXPECT_NEAR(p.y, 28.82, 0.01);
    // Type 6 moves along the diagonal.
    g.type = 6;
    g.first = 13;
    g.second = 40;
    for (int i = 0; i < 50; i += 7) {
        // The remainder keeps y below 41 and so within the height of 45, while the points still
        // scatter over the rectangle.
        p = g.sourcePoint(i, 3 * i % 41, 60, 45);
        EXPECT_FLOAT_EQ(p.x - float(i), p.y - float(3 * i % 41));
    }
    // Sizes and densities no dialog gives stay finite.
    for (int type : {0, 1, 2, 3, 4, 7})
        for (int v : {0, -5, 1}) {
            g.type = type;
            g.size = v;
            // size is the divisor of the cell patterns and first that of type 7, so both take the
            // odd value.
            g.first = v;
            g.second = 50;
            g.third = 2;
            p = g.sourcePoint(7, 9, 20, 20);
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << type << " " << v;
        }
}

// At every spherize shape's strongest settings an opaque rectangle keeps
// every pixel of its inscribed ellipse opaque, odd, even and non-square.
TEST_F(Deform, SpherizeRimHasNoHoles)
{
    for (auto [w, h] : {std::pair{61, 23}, {23, 61}, {40, 17}, {17, 40}, {101, 99}, {7, 3}})
        for (int shape : {0, 1, 2})
            for (int strength : {100, -100, 99}) {
                makeImage(w, h, 5);
                auto* f = new FilterSpherizeWithData;
                f->setParams(shape, strength);
                run(f);
                const Image got = readLayer(layer);
                // Every pixel written is one whose quarter pixel lies inside.
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        // The engine computes one quarter and mirrors it, so the pixel is folded
                        // back into that quarter before the ellipse test: at width 61, column 60
                        // becomes 0 and column 30 stays 30.
                        const int i = std::min(x, w - 1 - x), j = std::min(y, h - 1 - y);
                        if (!FilterCommonFunction::insideEllipse(i, j, w / 2, h / 2))
                            continue;
                        ASSERT_NE(got.get(3, x, y), 0)
                            << w << " x " << h << " shape " << shape << " strength " << strength << " at " << x << ", "
                            << y;
                    }
            }
}

// Settings the engines name as neutral leave the picture in place, apart
// from the sampler's last column and row.
TEST_F(Deform, NeutralSettingsKeepThePicture)
{
    // Each entry is neutral in its own way: zigzag and eddy turn by 0 degrees, pipe neither bends
    // nor shifts, raster's widths 2 and 1 divide down to 0, and spherize of strength 0 writes
    // nothing.
    const std::vector<std::pair<std::string, std::function<Pinsel::Filter*()>>> engines = {
        {"zigzag", [] { auto* f = new FilterZigzagWithData; f->setParams(0, 8); return f; }},
        {"eddy", [] { auto* f = new FilterEddyWithData; f->setAngle(0); return f; }},
        {"pipe", [] { auto* f = new FilterPipeWithData; f->curvature = 0; f->viewpoint = 0; f->wall = 1; return f; }},
        {"raster", [] { auto* f = new FilterRasterWithData; f->setParams(10, 2, 5, 1, 3, 0, {}, {}); return f; }},
        {"spherize", [] { auto* f = new FilterSpherizeWithData; f->setParams(0, 0); return f; }},
    };
    for (const auto& [name, make] : engines) {
        makeImage(31, 22, 3);
        const Image before = readLayer(layer);
        run(make());
        const Image got = readLayer(layer);
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 31; ++x) {
                // The picture is 31 by 22, so the sampler's limits are 30 and 21 and a position on
                // them moves back by one. The last column therefore shows column 29 and the last
                // row shows row 20.
                const int sx = std::min(x, 29), sy = std::min(y, 20);
                // Pipe and raster resample the whole rectangle, zigzag and eddy only the ellipse
                // with half sizes 15 and 11. A pixel that is not resampled keeps its own value
                // even in the last column or row.
                const bool moved = name == "pipe" || name == "raster" || FilterCommonFunction::insideEllipse(x, y, 15, 11);
                for (int c = 0; c < 4; ++c) {
                    const uint16_t want = name != "spherize" && moved ? before.get(c, sx, sy) : before.get(c, x, y);
                    ASSERT_EQ(got.get(c, x, y), want) << name << " at " << x << ", " << y;
                }
            }
    }
}

TEST_F(Deform, ShakeOfOnePixelLinesStaysFinite)
{
    // A side of one pixel has a half size of 0, the case in which a division by the smaller half
    // size must be avoided.
    for (auto [w, h] : {std::pair{1, 40}, {40, 1}, {1, 1}}) {
        makeImage(w, h, 9);
        auto* f = new FilterShakeWithData;
        f->amplitude = 50;
        f->frequency = 20;
        // A value equals itself unless it is NaN, so this asks only that the offset is a number.
        EXPECT_EQ(f->offset(0, 0, 0, h / 2).x, f->offset(0, 0, 0, h / 2).x);
        const auto o = f->offset(0, 0, w / 2, h / 2);
        EXPECT_TRUE(std::isfinite(o.x) && std::isfinite(o.y));
        // No picture is compared here; the render only has to complete.
        run(f);
    }
}

} // namespace
} // namespace QV::deformtest
