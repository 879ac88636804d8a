// Line gradation against a plain reference that paints the whole area band
// by band, one ramp at a time, in the order of the patterns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "ArtisticCases.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "filters/engines/artistic/FilterLineGradation.h"
#include "filters/engines/testing/BandDriver.h"
#include "filters/engines/testing/FrameworkRun.h"
#include "filters/engines/testing/PlainImage.h"

namespace QV::line_gradation_test {
namespace {

using artistic_test::againstReference;
using artistic_test::Area;
using testkit::BandRun;
using testkit::PlainImage;

// v[0] to v[2] hold the colour channels and v[3] the mask value, so the mask is ramped by the same
// formula as the colours.
struct Px {
    double v[4];
};

// The whole area with rows beyond its bottom, so a band may write there.
struct Canvas {
    Area& a;
    int s, band = 0;
    // Coordinates are relative to the current band, and positions outside the area take the
    // nearest edge pixel. A ramp end at y = s is the first row of the next band, or the area's
    // last row when no band follows.
    Px read(int x, int y) const
    {
        x = std::min(std::max(x, 0), a.W - 1);
        const int row = std::min(std::max(band * s + y, 0), a.H - 1);
        Px p;
        for (int c = 0; c < 3; ++c)
            p.v[c] = a.s(c, x, row);
        p.v[3] = a.srcMask[size_t(row) * a.W + x];
        return p;
    }
    void write(int x, int y, const Px& p, const Px& q, float t)
    {
        const int row = band * s + y;
        // A negative row is not tested for, so each pattern must keep y at 0 or above. x may run
        // past either side and the last band past the bottom; those writes are dropped.
        if (x < 0 || x >= a.W || row >= a.H)
            return;
        for (int c = 0; c < 4; ++c) {
            // The cast cuts the fraction off instead of rounding: p = 100, q = 201 and t = 0.25
            // give 125.25, stored as 125.
            const uint16_t v = static_cast<uint16_t>((1.0 - double(t)) * p.v[c] + double(t) * q.v[c]);
            if (c < 3)
                a.put(c, x, row, v);
            else
                a.dstMask[size_t(row) * a.W + x] = v;
        }
    }
};

// Callers count i from 1 to n, so a ramp starts 1/n of the way along and ends exactly on its
// second colour: n = 4 gives 0.25, 0.5, 0.75, 1.
float q(int i, int n) { return static_cast<float>(i) / static_cast<float>(n); }

void plainBand(Canvas& k, int type, int s, int W)
{
    if (type <= 1) {
        for (int x = 0; x < W; ++x)
            for (int i = 1; i <= s; ++i)
                k.write(x, i - 1, k.read(x, 0), k.read(x, s), q(i, s));
    } else if (type == 2) {
        // Pixel (x, y) lies on the diagonal that starts at x0 = x - y, so starts left of the area
        // are needed to fill the lower rows. With s = 4, pixel (0, 3) comes from x0 = -3.
        for (int x0 = -s; x0 < W; ++x0)
            for (int i = 1; i <= s; ++i)
                k.write(x0 + i - 1, i - 1, k.read(x0, 0), k.read(x0 + s, s), q(i, s));
    } else if (type == 3) {
        // The mirrored diagonal: pixel (x, y) starts at x0 = x + y, so starts must run past the
        // right edge. With W = 10 and s = 4, pixel (9, 3) comes from x0 = 12.
        for (int x0 = 0; x0 <= W + s - 1; ++x0)
            for (int i = 1; i <= s; ++i)
                k.write(x0 - (i - 1), i - 1, k.read(x0, 0), k.read(x0 - s, s), q(i, s));
    } else if (type == 4) {
        // Odd sizes round down: s = 5 gives h = 2, so the outermost downward triangle covers rows
        // 0 to 3 and the upward one rows 4 to 1.
        const int h = s / 2;
        auto nest = [&](int a, bool down) {
            for (int kk = 0; kk < h; ++kk) {
                // m is the length of a leg and n that of the base. For s = 8 the outermost
                // triangle has m = 8 and n = 15, the next m = 6 and n = 11.
                const int m = 2 * h - 2 * kk, n = 4 * h - 1 - 4 * kk;
                const int Lx = a + 2 * kk, Ly = down ? kk : s - 1 - kk;
                const int Px_ = Lx + m - 1, Py = down ? Ly + m - 1 : Ly - (m - 1);
                const int Rx = a + 2 * kk + 4 * h - 2 - 4 * kk, Ry = Ly;
                const Px CL = k.read(Lx, Ly), CP = k.read(Px_, Py), CR = k.read(Rx, Ry);
                for (int i = 1; i <= m; ++i) {
                    k.write(Lx + i - 1, down ? Ly + i - 1 : Ly - (i - 1), CL, CP, q(i, m));
                    k.write(Px_ + i - 1, down ? Py - (i - 1) : Py + i - 1, CP, CR, q(i, m));
                }
                // The base is drawn last and ends with weight 1 on the left corner, replacing the
                // leg's first write there, so that corner keeps CL exactly.
                for (int i = 1; i <= n; ++i)
                    k.write(Rx - (i - 1), Ry, CR, CL, q(i, n));
            }
        };
        // Upward triangles sit s further right and fill the gaps. For even s, row r of a downward
        // one ends at a + 2s - 2 - r and its upward neighbour starts one pixel later.
        for (int a = -s; a < W; a += 2 * s) {
            nest(a, true);
            if (a + s < W)
                nest(a + s, false);
        }
    } else if (type == 5) {
        for (int a = 0; a < W; a += s)
            for (int r = 0, side = s; side >= 1; ++r, side -= 2) {
                const int L = a + r, T = r, R = a + r + side - 1, B = r + side - 1;
                const Px tl = k.read(L, T), tr = k.read(R, T), br = k.read(R, B), bl = k.read(L, B);
                int w[4][2] = {{L, T}, {R, T}, {R, B}, {L, B}};
                const int step[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
                const Px* from[4] = {&tl, &tr, &br, &bl};
                const Px* to[4] = {&tr, &br, &bl, &tl};
                // The four sides advance together, so the last step puts weight 1 on all four
                // corners after the first step wrote 1/side there. Drawing side after side would
                // leave other corner values.
                for (int i = 1; i <= side; ++i)
                    for (int j = 0; j < 4; ++j) {
                        k.write(w[j][0], w[j][1], *from[j], *to[j], q(i, side));
                        w[j][0] += step[j][0], w[j][1] += step[j][1];
                    }
                if (side < 3)
                    break;
            }
    } else if (type == 6) {
        for (int a = 0; a < W; a += s) {
            const int starts[4][4] = {{a, 0, 1, 0}, {a + s - 1, 0, 0, 1}, {a + s - 1, s - 1, -1, 0}, {a, s - 1, 0, -1}};
            // Four spiral arms, one from each corner. Where arms meet, as at the centre pixel for
            // s = 5, the later arm's value stays.
            for (const auto& st : starts) {
                int x = st[0], y = st[1], dx = st[2], dy = st[3], n = s - 1;
                Px c0 = k.read(x, y);
                while (n > 0) {
                    const Px c1 = k.read(x + (n - 1) * dx, y + (n - 1) * dy);
                    for (int i = 1; i <= n; ++i) {
                        // A leg of one pixel would get weight 1 and lose the colour it came from,
                        // so it takes half of each.
                        k.write(x, y, c0, c1, n == 1 ? 0.5f : q(i, n));
                        x += dx, y += dy;
                    }
                    c0 = c1;
                    // Back one along the leg, then one into the spiral.
                    if (dx == 1)
                        x -= 1, y += 1, dx = 0, dy = 1;
                    else if (dy == 1)
                        x -= 1, y -= 1, dx = -1, dy = 0;
                    else if (dx == -1)
                        x += 1, y -= 1, dx = 0, dy = -1;
                    else
                        x += 1, y += 1, dx = 1, dy = 0;
                    // Legs shorten by two, but 2 is followed by 1 so that even lengths still reach
                    // the centre: s = 7 gives 6, 4, 2, 1 and s = 8 gives 7, 5, 3, 1. After 1 the
                    // length is negative and the arm ends.
                    n = n == 2 ? 1 : n - 2;
                }
            }
        }
    }
}

void plainLineGradation(PlainImage& img, int l, int t, int r, int b, int type, int s)
{
    if (img.channels != 3)
        return;
    Area a(img, l, t, r, b);
    Canvas k{a, s};
    for (k.band = 0; k.band * s < a.H; ++k.band)
        plainBand(k, type, s, a.W);
    a.writeBack(img);
}

TEST(FilterLineGradation, MatchesThePlainReferenceForEveryTypeAndSize)
{
    // Type 1 is left out here; it is checked through the framework against a transposed type 0
    // below.
    for (int type : {0, 2, 3, 4, 5, 6})
        for (int size : {4, 5, 7, 8, 80})
            againstReference([&] { return new FilterLineGradationWithData(type, size); },
                             [&](PlainImage& img, int l, int t, int r, int b) {
                                 plainLineGradation(img, l, t, r, b, type, size);
                             });
}

TEST(FilterLineGradation, TypesOutsideTheTableLeaveThePicture)
{
    // The plain reference is no use here, since it would draw type -1 as columns; the untouched
    // copy is the expected picture.
    for (int type : {-1, 7, 1000}) {
        PlainImage img(20, 17, 3);
        img.fillRandom(5, true);
        const PlainImage before = img;
        FilterLineGradationWithData e(type, 6);
        BandRun run;
        runBands(e, img, run);
        EXPECT_TRUE(img == before) << type;
    }
}

TEST(FilterLineGradation, SizeIsHeldAndTypeOneAsksForTheTransposedPicture)
{
    struct Row {
        int type, size, expectSize, orientation;
    } rows[] = {{0, 3, 4, 0}, {1, 401, 400, 3}, {2, -5, 4, 0}, {6, 30, 30, 0}};
    for (const Row& r : rows) {
        FilterLineGradationWithData e(r.type, r.size);
        EXPECT_EQ(e.size, r.expectSize);
        EXPECT_EQ(e.orientation, r.orientation);
        EXPECT_EQ(e.capabilities(), 4);
        int t, b, l, rt, lines, kind;
        e.margins(t, b, l, rt, lines, kind);
        // A ramp reads the row s below the band's top, so the bottom margin must follow the held
        // size, not the requested one.
        EXPECT_EQ(b, r.expectSize);
        EXPECT_EQ(lines, r.expectSize);
    }
}

PlainImage transposed(const PlainImage& img)
{
    PlainImage out(img.height, img.width, img.channels);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            for (int c = 0; c < img.channels; ++c)
                out.at(c, y, x) = img.at(c, x, y);
            out.opacity[size_t(x) * img.height + y] = img.opacity[size_t(y) * img.width + x];
        }
    return out;
}

TEST(FilterLineGradation, TypeOneIsTypeZeroOnTheTransposedPicture)
{
    for (int size : {4, 9}) {
        PlainImage img(70, 45, 3);
        img.fillRandom(17, false);
        PlainImage across = img, down = transposed(img);
        testkit::runThroughFramework(new FilterLineGradationWithData(1, size), across);
        testkit::runThroughFramework(new FilterLineGradationWithData(0, size), down);
        EXPECT_TRUE(across == transposed(down)) << size;
        // Without this check, two runs that both did nothing would pass.
        EXPECT_FALSE(across == img);
    }
}

TEST(FilterLineGradation, EveryWorkerCountGivesTheKitsPixels)
{
    for (int type : {0, 3, 4, 5, 6}) {
        // 140 rows at size 30 make four full bands and a last one of 20 rows.
        PlainImage base(150, 140, 3);
        base.fillRandom(23, true);
        PlainImage kit = base, one = base, every = base;
        FilterLineGradationWithData e(type, 30);
        BandRun run;
        runBands(e, kit, run);
        setWorkerCount(1);
        testkit::runThroughFramework(new FilterLineGradationWithData(type, 30), one);
        setWorkerCount(4);
        testkit::runThroughFramework(new FilterLineGradationWithData(type, 30), every);
        setWorkerCount(0);
        EXPECT_TRUE(kit == one) << type;
        EXPECT_TRUE(one == every) << type;
    }
}

} // namespace
} // namespace QV::line_gradation_test
