// The deformation engines through the framework against their plain
// per-pixel forms.
#include <gtest/gtest.h>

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
            if (!sel.selected(x, y))
                for (int c = 0; c < 4; ++c)
                    want.at(c, x, y) = before.get(c, x, y);
            if (want.get(3, x, y) == 0)
                for (int c = 0; c < 3; ++c)
                    want.at(c, x, y) = before.get(c, x, y);
        }
    return want;
}

class Deform : public enginetest::EngineTest {
protected:
    // Renders the engine each layout gets, at one worker and at all, and
    // compares with the reference.
    void check(const std::string& what, const std::function<Pinsel::Filter*()>& make,
               const std::function<Image(const Image&, const Box&)>& reference)
    {
        uint32_t seed = 11;
        for (const Layout& l : kLayouts) {
            for (int workers : {1, 0}) {
                QV::setWorkerCount(workers);
                makeImage(l.w, l.h, ++seed, l.holes);
                if (l.content.any)
                    for (int y = 0; y < l.h; ++y)
                        for (int x = 0; x < l.w; ++x)
                            if (!l.content.selected(x, y))
                                layer->mask->setValueAt(Point(x, y), 0, false);
                select(l.sel);
                const Image before = readLayer(layer);
                run(make());
                const Image got = readLayer(layer);
                Box box;
                const Image want = contentBox(before, box) ? settle(reference(before, box), before, l.sel) : before;
                ASSERT_TRUE(got == want) << what << " on " << l.w << " x " << l.h << " in " << box.l << ", " << box.t << " .. " << box.r << ", " << box.b
                                         << (l.sel.any ? " selected" : "")
                                         << " workers " << workers << ": " << firstDifference(got, want);
            }
        }
        QV::setWorkerCount(0);
    }
};

TEST_F(Deform, SpherizeEveryShapeAndStrength)
{
    for (int shape : {0, 1, 2})
        for (int strength : {100, -100, 37, -64, 1, -1, 0, 250, -999}) {
            check("spherize " + std::to_string(shape) + " " + std::to_string(strength),
                  [&] {
                      auto* f = new FilterSpherizeWithData;
                      f->setParams(shape, strength);
                      return f;
                  },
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
    for (const Case& c : {Case{10, 25, 0, true}, Case{1, 1, 0, true}, Case{30, 100, 0, true}, Case{0, 0, 90, true},
                          Case{50, 500, 45, false}, Case{3, 12, -30, false}})
        check("ripple " + std::to_string(c.waves) + " " + std::to_string(c.amp),
              [&] {
                  auto* f = new FilterRippleWithData;
                  f->setParams(c.waves, c.amp, c.phase, c.inside);
                  return f;
              },
              [&](const Image& in, const Box& b) {
                  return rippleRef(in, b, std::clamp(c.waves, 1, 30), std::clamp(c.amp, 1, 100), c.phase, c.inside);
              });
}

TEST_F(Deform, QuarterRippleEveryCorner)
{
    for (int corner : {0, 1, 2, 3})
        for (int amp : {32, 0, -40, 1000})
            check("quarter ripple " + std::to_string(corner) + " " + std::to_string(amp),
                  [&] {
                      auto* f = new FilterRippleQuarterWithData;
                      f->setParams(16, amp, 0, corner);
                      return f;
                  },
                  [&](const Image& in, const Box& b) { return quarterRippleRef(in, b, 16, amp, 0, corner); });
}

TEST_F(Deform, ZigzagAndEddy)
{
    for (int angle : {45, 0, -360, 360, 1000})
        for (int waves : {8, 1, 100, 0, 200})
            check("zigzag " + std::to_string(angle) + " " + std::to_string(waves),
                  [&] {
                      auto* f = new FilterZigzagWithData;
                      f->setParams(angle, waves);
                      return f;
                  },
                  [&](const Image& in, const Box& b) {
                      return rotateRef(in, b, std::clamp(angle, -360, 360), std::clamp(waves, 1, 100), false);
                  });
    for (int angle : {360, 0, -3600, 3600, 9999, 77})
        check("eddy " + std::to_string(angle),
              [&] {
                  auto* f = new FilterEddyWithData;
                  f->setAngle(angle);
                  return f;
              },
              [&](const Image& in, const Box& b) { return rotateRef(in, b, std::clamp(angle, -3600, 3600), 0, true); });
}

TEST_F(Deform, PipeEveryDirectionWallAndSign)
{
    struct Case {
        int dir, vp, curv;
        bool wall;
    };
    std::vector<Case> cases;
    for (int dir : {0, 1})
        for (bool wall : {true, false})
            for (auto [vp, curv] : {std::pair{100, 100}, {-100, -100}, {0, 0}, {40, -70}, {-30, 55}, {0, 100}})
                cases.push_back({dir, vp, curv, wall});
    for (const Case& c : cases)
        check("pipe " + std::to_string(c.dir) + " " + std::to_string(c.vp) + " " + std::to_string(c.curv),
              [&] {
                  auto* f = new FilterPipeWithData;
                  f->direction = c.dir;
                  f->viewpoint = c.vp;
                  f->curvature = c.curv;
                  f->wall = c.wall;
                  return f;
              },
              [&](const Image& in, const Box& b) { return pipeRef(in, b, c.dir, c.vp, c.curv, c.wall); });
}

TEST_F(Deform, RasterEveryBackgroundAndWave)
{
    std::vector<RasterSet> cases;
    for (int mode = 0; mode <= 4; ++mode)
        for (int flags : {1, 2, 3, 0})
            cases.push_back({10, 50, 5, 100, flags, mode, {100, 200, 300}, {40000, 50000, 60000}});
    cases.push_back({1, 1, 1, 2, 3, 1, {}, {}});
    cases.push_back({10, 100, 10, 100, 3, 1, {}, {}});
    cases.push_back({3, 100, 7, 100, 3, 2, {}, {}});
    for (const RasterSet& p : cases)
        check("raster mode " + std::to_string(p.mode) + " flags " + std::to_string(p.flags),
              [&] {
                  auto* f = new FilterRasterWithData;
                  f->setParams(p.vCount, p.vWidth, p.hCount, p.hWidth, p.flags, p.mode,
                               Color16(p.drawing[0], p.drawing[1], p.drawing[2], 0xFFFF),
                               Color16(p.background[0], p.background[1], p.background[2], 0xFFFF));
                  return f;
              },
              [&](const Image& in, const Box& b) { return rasterRef(in, b, p); });
}

TEST_F(Deform, ShakeOverSizesAndRates)
{
    for (auto [a, f] : {std::pair{16.0, 8.0}, {1.0, 0.2}, {50.0, 20.0}, {7.0, 3.4}})
        check("shake " + std::to_string(a),
              [&] {
                  auto* e = new FilterShakeWithData;
                  e->amplitude = a;
                  e->frequency = f;
                  return e;
              },
              [&](const Image& in, const Box& b) { return shakeRef(in, b, a, f); });
}

} // namespace
} // namespace QV::deformtest
