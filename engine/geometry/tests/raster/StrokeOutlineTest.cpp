/*
 * Runs polylines through outlineStroke and checks the contours it appends, first against exact
 * point lists and then by filling them. lineOf builds the input and contoursOf turns the output
 * into plain vectors that gtest can compare. The last test fills each contour with scanPolygon
 * into a MaskCanvas and holds every pixel away from the corners against a sampled union of the
 * segments' bands. Widths are passed right before left, and with y pointing down the right of a
 * line running towards +x is the +y side.
 */
#include "engine/geometry/raster/StrokeOutline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "ScanRecorder.h"
#include "engine/geometry/raster/ScanConvert.h"

namespace QV {
namespace {

using Pts = std::vector<std::pair<float, float>>;

TmpPolygon<float> lineOf(const Pts& pts, bool closed)
{
    // The low value of extra carries the closed flag here: 1 joins the last point back to the
    // first, 0 leaves the line open.
    TmpPolygon<float> p;
    for (auto [x, y] : pts)
        p.add(TmpPoint<float>(x, y));
    p.extra = closed ? 1 : 0;
    return p;
}

std::vector<Pts> contoursOf(const TmpPolyPolygon<float>& pp)
{
    std::vector<Pts> out;
    for (int i = 0; i < pp.count(); ++i) {
        Pts c;
        for (int k = 0; k < pp[i].count(); ++k)
            c.push_back({pp[i][k].x, pp[i][k].y});
        out.push_back(c);
    }
    return out;
}

// One line and the contours expected for it, in order. The point order inside a contour matters
// too, as the comparison is exact.
struct OutlineCase {
    const char* name;
    Pts line;
    bool closed;
    float right, left;
    std::vector<Pts> want;
};

TEST(StrokeOutline, ContoursOfLines)
{
    // A segment's contour starts at its left side, follows it to the end and comes back along the
    // right side. At a turn the outer side gains a mitre point, while the inner side keeps its
    // square end, so neighbouring contours overlap there.
    const Pts band = {{0, -2}, {10, -2}, {10, 2}, {0, 2}};
    const OutlineCase cases[] = {
        {"single segment", {{0, 0}, {10, 0}}, false, 2, 2, {band}},
        {"closed square",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
         true,
         1,
         1,
         {{{-1, -1}, {0, -1}, {10, -1}, {11, -1}, {10, 1}, {0, 1}},
          {{11, -1}, {11, 0}, {11, 10}, {11, 11}, {9, 10}, {9, 0}},
          {{11, 11}, {10, 11}, {0, 11}, {-1, 11}, {0, 9}, {10, 9}},
          {{-1, 11}, {-1, 10}, {-1, 0}, {-1, -1}, {1, 0}, {1, 10}}}},
        {"right angle",
         {{0, 0}, {10, 0}, {10, 10}},
         false,
         1,
         1,
         {{{0, -1}, {10, -1}, {11, -1}, {10, 1}, {0, 1}}, {{11, -1}, {11, 0}, {11, 10}, {9, 10}, {9, 0}}}},
        {"repeated points", {{0, 0}, {0, 0}, {10, 0}, {10, 0}}, false, 2, 2, {band}},
        {"collinear forward", {{0, 0}, {4, 0}, {10, 0}}, false, 2, 2, {band}},
        {"collinear turning back",
         {{0, 0}, {10, 0}, {5, 0}},
         false,
         2,
         2,
         {band, {{10, 2}, {5, 2}, {5, -2}, {10, -2}}}},
        {"right width zero", {{0, 0}, {10, 0}}, false, 0, 2, {{{0, -2}, {10, -2}, {10, 0}, {0, 0}}}},
        {"negative widths", {{0, 0}, {10, 0}}, false, -2, -2, {band}},
        {"one sided widths", {{0, 0}, {10, 0}}, false, 1, 3, {{{0, -3}, {10, -3}, {10, 1}, {0, 1}}}},
        {"empty", {}, false, 2, 2, {}},
        {"single point", {{3, 3}}, true, 2, 2, {}},
        {"all points equal", {{3, 3}, {3, 3}, {3, 3}}, true, 2, 2, {}},
    };
    for (const OutlineCase& c : cases) {
        SCOPED_TRACE(c.name);
        TmpPolyPolygon<float> out;
        outlineStroke(out, lineOf(c.line, c.closed), c.right, c.left, 0, 0);
        EXPECT_EQ(contoursOf(out), c.want);
        // Every contour must be marked closed, even for an open line; only the low byte of extra
        // is compared.
        for (int i = 0; i < out.count(); ++i)
            EXPECT_EQ(out[i].extra & 0xFF, kOutlineClosedByte);
    }
}

TEST(StrokeOutline, KeepsContoursAlreadyThere)
{
    // The polygon already in the list must stay first and unchanged: outlineStroke appends and
    // does not clear its output.
    TmpPolyPolygon<float> out;
    out.add(lineOf({{1, 1}, {2, 1}, {2, 2}}, true));
    outlineStroke(out, lineOf({{0, 0}, {10, 0}}, false), 2, 2, 0, 0);
    ASSERT_EQ(out.count(), 2);
    EXPECT_EQ(contoursOf(out)[0], (Pts{{1, 1}, {2, 1}, {2, 2}}));
}

TEST(StrokeOutline, SharpTurnMitreStopsAtTenWidths)
{
    TmpPolyPolygon<float> out;
    // The line nearly doubles back, with about 0.02 radians between its two segments. A full mitre
    // would reach about 1.5 / sin(0.01) = 150 from the corner, so the limit of ten widths, 15,
    // decides the point.
    outlineStroke(out, lineOf({{0, 0}, {100, 0}, {0, 2}}, false), 1.5f, 1.5f, 0, 0);
    ASSERT_EQ(out.count(), 2);
    // The outer side is the left one; its mitre point ends segment 0's left side.
    ASSERT_EQ(out[0].count(), 5);
    const TmpPoint<float> mitre = out[0][2];
    EXPECT_GT(mitre.x, 100.0f);
    EXPECT_LT(mitre.y, 0.0f);
    EXPECT_NEAR(std::hypot(mitre.x - 100.0f, mitre.y), 15.0f, 1e-3);
    // The next contour starts at the same point.
    EXPECT_EQ(out[1][0], mitre);
}

TEST(StrokeOutline, IntersectLines)
{
    TmpPoint<float> at;
    float t = 0, s = 0;
    // The parameters count in multiples of the directions as given, not in unit lengths: (0,0) + 4
    // * (1,0) and (4,-2) + 1 * (0,2) both give (4,0).
    ASSERT_TRUE(intersectLines(1, 0, TmpPoint<float>(0, 0), 0, 2, TmpPoint<float>(4, -2), &at, &t, &s));
    EXPECT_EQ(at, TmpPoint<float>(4, 0));
    EXPECT_EQ(t, 4.0f);
    EXPECT_EQ(s, 1.0f);
    // Parallel lines report false and must leave the point as it was, so a recognisable value is
    // put there first.
    at = TmpPoint<float>(7, 7);
    EXPECT_FALSE(intersectLines(1, 1, TmpPoint<float>(0, 0), 2, 2, TmpPoint<float>(1, 0), &at, &t, nullptr));
    EXPECT_EQ(at, TmpPoint<float>(7, 7));
    EXPECT_TRUE(intersectLines(1, 0, TmpPoint<float>(0, 0), 0, 1, TmpPoint<float>(3, 3), nullptr, nullptr, nullptr));
}

// Filled contour by contour into a 16-bit mask, as the tools do, the line
// matches a supersampled union of its segment bands away from its corners.
struct MaskCanvas {
    // A 16-bit coverage mask that receives the callbacks of scanPolygon through its ctx pointer.
    int w, h;
    std::vector<uint16_t> px;
    MaskCanvas(int w_, int h_) : w(w_), h(h_), px(static_cast<size_t>(w_ * h_), 0) {}

    void blend(int x, int y, int c)
    {
        // The random lines can run off the canvas, and scanPolygon is not told its size, so
        // clipping happens here.
        if (c <= 0 || x < 0 || y < 0 || x >= w || y >= h)
            return;
        uint16_t& o = px[static_cast<size_t>(y * w + x)];
        // Stretches 0xFFFF to 0x10000 so that full coverage fills a pixel completely. On a pixel
        // at 0x8000 it adds 0x7FFF * 0x10000 >> 16 = 0x7FFF and reaches 0xFFFF; overlapping
        // contours can therefore never overflow.
        const uint32_t sc = static_cast<uint32_t>(c) + (static_cast<uint32_t>(c) >> 15);
        o = static_cast<uint16_t>(o + (((0xFFFFu - o) * sc) >> 16));
    }
    static void onPixel(void* ctx, int x, int y, int c) { static_cast<MaskCanvas*>(ctx)->blend(x, y, c); }
    // The run is half open: x1 itself is not painted.
    static void onRun(void* ctx, int x0, int x1, int y, int c)
    {
        for (int x = x0; x < x1; ++x)
            static_cast<MaskCanvas*>(ctx)->blend(x, y, c);
    }
};

TEST(StrokeOutline, FilledContoursMatchSupersampledLine)
{
    std::mt19937 rng(77);
    std::uniform_real_distribution<float> u(0, 1);
    constexpr int kSize = 160, kSub = 16;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        // A polyline of long segments with moderate turns.
        Pts pts = {{20 + 20 * u(rng), 30 + 100 * u(rng)}};
        float angle = -0.5f + u(rng);
        for (int i = 0; i < 3; ++i) {
            const float len = 40 + 30 * u(rng);
            pts.push_back({pts.back().first + len * std::cos(angle), pts.back().second + len * std::sin(angle)});
            angle += (u(rng) < 0.5f ? -1.0f : 1.0f) * (0.3f + 1.5f * u(rng));
        }
        const float wl = 1 + 3 * u(rng), wr = 1 + 3 * u(rng);
        TmpPolyPolygon<float> out;
        outlineStroke(out, lineOf(pts, false), wr, wl, 0, 0);
        MaskCanvas canvas(kSize, kSize);
        for (int i = 0; i < out.count(); ++i)
            scanPolygon(out[i], &MaskCanvas::onPixel, &MaskCanvas::onRun, &canvas, 0xFFFF, false);

        // Whether the point lies within `m` of some segment's band.
        auto inBands = [&](double x, double y, double m) {
            // Splits the offset from the segment's start into a part along it and a part across
            // it. The band has square ends, and m widens it on all four sides.
            for (size_t i = 0; i + 1 < pts.size(); ++i) {
                const double ax = pts[i].first, ay = pts[i].second;
                const double dx = pts[i + 1].first - ax, dy = pts[i + 1].second - ay;
                const double len = std::hypot(dx, dy);
                const double along = ((x - ax) * dx + (y - ay) * dy) / len;
                const double across = ((x - ax) * -dy + (y - ay) * dx) / len;   // > 0 on the right
                if (along >= -m && along <= len + m && across <= wr + m && -across <= wl + m)
                    return true;
            }
            return false;
        };
        auto inside = [&](double x, double y) { return inBands(x, y, 0); };
        // No sample of a pixel lies further than 0.71 from its centre, and
        // along and across move no more than the point does: a centre this
        // far outside every segment's band has no sample inside.
        auto clearOfAll = [&](double x, double y) { return !inBands(x, y, 0.75); };
        // Mitres reach up to ten widths from a corner and lie outside the bands, so that
        // surrounding is left out. With the widest stroke of 4 this is 42 pixels.
        const double keepAway = 10 * std::max(wl, wr) + 2;
        int compared = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                bool nearCorner = false;
                // Only inner points are corners; the line's two ends stay in the comparison.
                for (size_t i = 1; i + 1 < pts.size(); ++i)
                    nearCorner |= std::hypot(x + 0.5 - pts[i].first, y + 0.5 - pts[i].second) < keepAway;
                if (nearCorner)
                    continue;
                int hits = 0;
                const bool clear = clearOfAll(x + 0.5, y + 0.5);
                for (int sy = 0; sy < kSub && !clear; ++sy)
                    for (int sx = 0; sx < kSub; ++sx)
                        hits += inside(x + (sx + 0.5) / kSub, y + (sy + 0.5) / kSub);
                const double want = 65535.0 * hits / (kSub * kSub);
                // The tolerance is a sixteenth of full coverage, 4096, or 16 of the 256 samples.
                ASSERT_NEAR(canvas.px[static_cast<size_t>(y * kSize + x)], want, 65536.0 / kSub)
                    << "pixel " << x << "," << y;
                ++compared;
            }
        // Keeps the exclusion from emptying the test. Two discs of radius 42 cover at most about
        // 11100 of the 25600 pixels, so more than half must remain.
        EXPECT_GT(compared, kSize * kSize / 2);
    }
}

} // namespace
} // namespace QV
