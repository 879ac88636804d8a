/*
 * Checks Render3D from its size and area helpers up to whole renders into a layer. The helpers run
 * through tables of cases, while the render tests feed a synthetic circle through the evaluator
 * callback and read the layer back as 16-bit pixels. Because the circle's colours depend only on
 * absolute output coordinates, a render done in bands or by several workers can be compared with
 * one plain evaluation or with another run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "engine/bitmap/compose/ComposeWorkers.h"
#include "generators/common/Render3D.h"

namespace QV {
namespace {

struct Pixel {
    uint16_t r, g, b, a;
    bool operator==(const Pixel&) const = default;
};

// Passes 0 to 2 read the colour channels and pass 3 the mask, which becomes the alpha; the result
// is row-major.
std::vector<Pixel> readLayer(FBitmapRGB* layer)
{
    const int w = layer->width, h = layer->height;
    std::vector<Pixel> out(static_cast<size_t>(w) * h);
    std::vector<uint16_t> row(static_cast<size_t>(w));
    for (int c = 0; c < 4; ++c) {
        FBitmap* plane = c < 3 ? layer->channel(c) : layer->mask;
        for (int y = 0; y < h; ++y) {
            plane->readRun(Point(0, y), w, row.data());
            for (int x = 0; x < w; ++x) {
                Pixel& p = out[static_cast<size_t>(y) * w + x];
                (c == 0 ? p.r : c == 1 ? p.g : c == 2 ? p.b : p.a) = row[x];
            }
        }
    }
    return out;
}

// A filled circle of varying colour about (cx, cy) in output coordinates,
// transparent outside; the area's left column is `left`.
Render3D::Evaluate circle(double cx, double cy, double radius, int left, int width)
{
    // y is the absolute output row of the first row in rgba, so r alone indexes the buffer while y
    // + r decides the colour. Pixels outside the circle are skipped, not cleared, so they are
    // transparent only if the buffer arrives zeroed.
    return [=](int y, int count, uint8_t* rgba) {
        for (int r = 0; r < count; ++r)
            for (int i = 0; i < width; ++i) {
                const int x = left + i;
                uint8_t* p = rgba + (static_cast<size_t>(r) * width + i) * 4;
                const double d = std::hypot(x - cx, (y + r) - cy);
                if (d >= radius)
                    continue;
                // The casts wrap modulo 256: x = 99 gives 297, stored as 41.
                p[0] = static_cast<uint8_t>(x * 3);
                p[1] = static_cast<uint8_t>((y + r) * 5);
                p[2] = static_cast<uint8_t>(x ^ (y + r));
                // The rim gets a partial alpha: with radius 30, a distance of 29.5 gives 100 and
                // 29 gives 255.
                p[3] = d > radius - 1 ? 100 : 255;
            }
    };
}

TEST(Render3DLimits, SizesAreCheckedIn64Bits)
{
    struct Case {
        int64_t w, h;
        bool ok;
    };
    // Each side must lie in 1 to 32767. The last case multiplies to 2^62, whose low 32 bits are
    // zero, so a 32-bit product would miss it.
    for (const Case& c : {Case{1, 1, true}, Case{32767, 32767, true}, Case{32768, 1, false}, Case{1, 32768, false},
                          Case{0, 5, false}, Case{5, -1, false}, Case{32767, 32769, false},
                          Case{int64_t(1) << 31, int64_t(1) << 31, false}}) {
        EXPECT_EQ(Render3D::sizeAllowed(c.w, c.h), c.ok) << c.w << "x" << c.h;
    }
}

TEST(Render3DArea, BoundsAreClippedToTheOutput)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double l, t, r, b;
        bool set;
        int left, top, right, bottom;
    };
    // In order: fractions, swapped corners, clipping on every side, areas wholly right and left of
    // the output, a single point that still covers pixel (0, 0), non-finite bounds, and finite
    // bounds far outside the int range.
    for (const Case& c : {Case{10.5, 20.2, 30.7, 40.0, true, 10, 20, 30, 40},
                          Case{30.7, 40.0, 10.5, 20.2, true, 10, 20, 30, 40},
                          Case{-50, -50, 500, 500, true, 0, 0, 99, 79}, Case{100, 0, 200, 10, false, 0, 0, 0, 0},
                          Case{-10, -10, -0.5, 5, false, 0, 0, 0, 0}, Case{0, 0, 0, 0, true, 0, 0, 0, 0},
                          Case{nan, 0, 10, 10, false, 0, 0, 0, 0}, Case{0, 0, inf, 10, false, 0, 0, 0, 0},
                          Case{-1e300, -1e300, 1e300, 1e300, true, 0, 0, 99, 79}}) {
        const Rect r = Render3D::drawnArea(c.l, c.t, c.r, c.b, 100, 80);
        ASSERT_EQ(r.isSet(), c.set) << c.l << "," << c.t << " " << c.r << "," << c.b;
        if (c.set) {
            EXPECT_EQ(r.left, c.left);
            EXPECT_EQ(r.top, c.top);
            EXPECT_EQ(r.right, c.right);
            EXPECT_EQ(r.bottom, c.bottom);
        }
    }
    EXPECT_FALSE(Render3D::drawnArea(0, 0, 5, 5, 0, 10).isSet());
}

TEST(Render3DLayer, CoversExactlyTheDrawnPixelsWhereTheyWereDrawn)
{
    // A 100 x 150 output (three bands) on a 120 x 60 document; the area
    // is wider than what is drawn, so the crop trims it.
    const int outW = 100, outH = 150;
    Rect area;
    // Right and bottom are inclusive, so this is 70 columns by 130 rows, and the circle lies
    // wholly inside it.
    area.set(20, 10, 89, 139, false);
    const int aw = area.right - area.left + 1;
    const double cx = 55.3, cy = 70.6, radius = 30.0;
    int rows = 0;
    Render3D::Outcome o = Render3D::render(120, 60, outW, outH, area, circle(cx, cy, radius, area.left, aw), nullptr,
                                           [&rows](int n) { rows += n; });
    ASSERT_EQ(o.result, Render3D::Result::Layer);
    ASSERT_TRUE(o.layer);
    EXPECT_EQ(rows, area.bottom - area.top + 1);
    // The plain reference: the full output, then the bounds of its alphas.
    std::vector<uint8_t> full(static_cast<size_t>(outW) * outH * 4);
    circle(cx, cy, radius, 0, outW)(0, outH, full.data());
    // The bounds start inverted so that the first pixel with alpha sets all four. They end at
    // columns 26 to 85 and rows 41 to 100, so the layer is 60 x 60 at offset (36, -4).
    int l = outW, t = outH, r = -1, b = -1;
    for (int y = 0; y < outH; ++y)
        for (int x = 0; x < outW; ++x)
            if (full[(static_cast<size_t>(y) * outW + x) * 4 + 3]) {
                l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
            }
    FBitmapRGB* layer = o.layer.get();
    ASSERT_EQ(layer->width, r - l + 1);
    ASSERT_EQ(layer->height, b - t + 1);
    // Centred output: ((120 - 100) / 2, (60 - 150) / 2) = (10, -45).
    EXPECT_EQ(layer->offset, Point(10 + l, -45 + t));
    const std::vector<Pixel> got = readLayer(layer);
    for (int y = 0; y < layer->height; ++y)
        for (int x = 0; x < layer->width; ++x) {
            const uint8_t* s = full.data() + (static_cast<size_t>(y + t) * outW + x + l) * 4;
            // Multiplying by 257 widens 8 bits to the full 16: 255 becomes 65535 and the rim's 100
            // becomes 25700. Corners of the crop outside the circle must be zero in colour as well
            // as alpha.
            const Pixel want{uint16_t(s[0] * 257), uint16_t(s[1] * 257), uint16_t(s[2] * 257), uint16_t(s[3] * 257)};
            ASSERT_EQ(got[static_cast<size_t>(y) * layer->width + x], want) << x << "," << y;
        }
}

TEST(Render3DLayer, SameBytesAtEveryWorkerCount)
{
    Rect area;
    area.set(0, 0, 199, 199, false);
    std::vector<Pixel> first;
    Point firstOffset;
    // hardware_concurrency may return 0 when the count is unknown; the floor of 2 still gives a
    // run with more than one worker.
    const int all = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    for (int workers : {1, 2, all}) {
        setWorkerCount(workers);
        Render3D::Outcome o =
            Render3D::render(300, 200, 200, 200, area, circle(101.5, 97.25, 90.0, 0, 200), nullptr, nullptr);
        ASSERT_EQ(o.result, Render3D::Result::Layer);
        const std::vector<Pixel> got = readLayer(o.layer.get());
        if (first.empty()) {
            first = got;
            firstOffset = o.layer->offset;
        } else {
            EXPECT_TRUE(got == first) << workers << " workers";
            EXPECT_EQ(o.layer->offset, firstOffset);
        }
    }
    setWorkerCount(0);
}

TEST(Render3DLayer, NothingDrawnRefusedOrCancelledGivesNoLayer)
{
    Rect area;
    area.set(0, 0, 63, 200, false);
    const auto nothing = [](int, int, uint8_t*) {};
    Render3D::Outcome empty = Render3D::render(64, 201, 64, 201, area, nothing, nullptr, nullptr);
    EXPECT_EQ(empty.result, Render3D::Result::Empty);
    EXPECT_FALSE(empty.layer);

    EXPECT_EQ(Render3D::render(64, 64, 64, 64, Rect(), nothing, nullptr, nullptr).result, Render3D::Result::Empty);

    // Refused before the evaluator runs or anything is allocated.
    Rect huge;
    huge.set(0, 0, 40000, 40000, false);
    bool ran = false;
    Render3D::Outcome refused = Render3D::render(
        40001, 40001, 40001, 40001, huge, [&ran](int, int, uint8_t*) { ran = true; }, nullptr, nullptr);
    EXPECT_EQ(refused.result, Render3D::Result::Refused);
    EXPECT_FALSE(refused.layer);
    EXPECT_FALSE(ran);

    int bands = 0;
    // The callback first answers true on its third call, so render must ask at least three times
    // within these 201 rows, and bands finished by then must not surface as a partial layer.
    Render3D::Outcome cancelled = Render3D::render(
        64, 201, 64, 201, area, circle(30, 100, 25, 0, 64), [&bands] { return ++bands > 2; }, nullptr);
    EXPECT_EQ(cancelled.result, Render3D::Result::Cancelled);
    EXPECT_FALSE(cancelled.layer);
}

} // namespace
} // namespace QV
