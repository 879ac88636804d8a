// Thorn and wrinkles against plain references written one mark at a time,
// through the band driver with both poison values.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ArtisticCases.h"
#include "engine/tiles/CrtRand.h"
#include "filters/engines/artistic/FilterThorn.h"
#include "filters/engines/artistic/FilterWrinkles.h"
#include "filters/engines/testing/BandDriver.h"
#include "filters/engines/testing/FrameworkRun.h"
#include "filters/engines/testing/PlainImage.h"

namespace QV::thorn_wrinkles_test {
namespace {

using artistic_test::againstReference;
using artistic_test::Area;
using testkit::BandRun;
using testkit::PlainImage;

// --- thorn ---

struct Pt {
    int x, y;
};

// One triangle of a thorn, straight from the fill rules.
void plainTriangle(Area& a, Pt p0, Pt p1, Pt p2, const int col[3], uint16_t opacity)
{
    // Sorted by y with three swaps, so T is the top, M the middle and B the bottom corner.
    Pt v[3] = {p0, p1, p2};
    auto order = [&](int i, int j) {
        if (v[i].y > v[j].y)
            std::swap(v[i], v[j]);
    };
    order(0, 1), order(0, 2), order(1, 2);
    const Pt T = v[0], M = v[1], B = v[2];
    // A flat triangle has no rows between its corners, and each edge would divide by zero in
    // along.
    if (T.y == M.y && T.y == B.y)
        return;
    // Blends the colour into what the destination holds now, so earlier faces and thorns show
    // through the edge. Opacity is left alone here; only the solid span further down writes it.
    auto mix = [&](int x, int y, double wd, double wc) {
        if (!a.inside(x, y))
            return;
        for (int c = 0; c < 3; ++c)
            a.put(c, x, y, uint16_t(wd * a.dst[size_t(c)][size_t(y) * a.W + x] + wc * col[c]));
    };
    bool first = true;
    double lastStart = 0, lastRight = 0;
    for (int y = T.y; y <= B.y; ++y) {
        // Rows outside the area are skipped before the edge memory is touched, so the first row
        // inside still counts as first and gets no gap filling.
        if (y < 0 || y >= a.H)
            continue;
        std::vector<double> xs;
        auto along = [&](Pt p, Pt q) { return p.x + double(q.x - p.x) * double(y - p.y) / double(q.y - p.y); };
        // When there is a lower edge, the upper one stops a row short of M and the row of M
        // belongs to the lower edge. That keeps it at two crossings per row.
        if (M.y != T.y && (B.y != M.y ? y <= M.y - 1 : y <= M.y))
            xs.push_back(along(T, M));
        if (B.y != T.y)
            xs.push_back(along(T, B));
        if (B.y != M.y && y >= M.y)
            xs.push_back(along(M, B));
        if (xs.empty())
            continue;
        const double xl = xs.size() > 1 ? std::min(xs[0], xs[1]) : xs[0];
        const double xr = xs.size() > 1 ? std::max(xs[0], xs[1]) : xs[0];
        double start = xl;
        {
            const int X = int(xl);
            const double f = xl - X;
            // Soft left edge. For xl = 4.25, pixel 4 keeps a quarter of its background and takes
            // three quarters of the colour, and the solid span starts at 5.
            if (f > 0 && X >= 0 && X < a.W) {
                mix(X, y, f, 1 - f);
                start = xl + 1;
            }
        }
        // On a shallow edge the left end jumps several columns between rows. The K columns in
        // between are blended with rising weight: for a jump of 3 the colour gets 1/4, 1/2 and
        // 3/4. They go on this row if the end moved right, on the row above if it moved left.
        if (!first && std::fabs(xl - lastStart) >= 2) {
            const int K = int(std::fabs(xl - lastStart));
            for (int g = 0; g < K; ++g) {
                const double al = double(g + 1) / double(K + 1);
                mix(int(std::min(xl, lastStart) + 1) + g, lastStart < xl ? y : y - 1, 1 - al, al);
            }
        }
        // u is the excluded right end. For xr = 9.5 it is 10.5: the solid span ends with pixel 9
        // and pixel 10 takes half the colour.
        const double u = xr + 1;
        const int X = int(u);
        const double f = u - X;
        if (f > 0 && X >= 0 && X < a.W)
            mix(X, y, 1 - f, f);
        // The same filling for the right end, with falling weights and the rows the other way
        // round. The jump is measured here between whole columns.
        if (!first && std::abs(X - int(lastRight)) > 1) {
            const int J = std::abs(X - int(lastRight));
            for (int g = 0; g < J; ++g) {
                const double al = 1 - double(g + 1) / double(J + 1);
                mix(int(std::min(u, lastRight)) + g, u >= lastRight ? y - 1 : y, 1 - al, al);
            }
        }
        // Runs after the blends, so where a filled gap on this row overlaps the span, the full
        // colour wins.
        for (int x = int(start); x <= X - 1; ++x)
            if (x >= 0 && x < a.W) {
                for (int c = 0; c < 3; ++c)
                    a.put(c, x, y, uint16_t(col[c]));
                a.dstMask[size_t(y) * a.W + x] = opacity;
            }
        first = false;
        // The left end is remembered after its shift by one, the right end without its extra
        // column; the next row's gap tests depend on exactly these values.
        lastStart = start;
        lastRight = u - 1;
    }
}

void thornReference(PlainImage& img, int l, int t, int r, int b, int size, int type, int strength)
{
    if (img.channels != 3 || type < 0 || type > 2)
        return;
    Area a(img, l, t, r, b);
    const int s = std::clamp(size, 8, 200);
    strength = std::clamp(strength, 0, 100);
    // The grid is laid out from the middle of the area and then moved one cell back, so the offset
    // is negative in every case. For s = 8 and width 100: (50 - 4) % 8 - 8 = -2.
    const int ox = (a.W / 2 - s / 2) % s - s, oy = (a.H / 2 - s / 2) % s - s;
    // Cells needed for the extent, rounded up, plus one if the offset hides half a cell or more.
    // For s = 10 and width 35 the offset is -8, which gives 4 + 1 = 5.
    const int cols = (a.W + s - 1) / s + (2 * std::abs(ox) >= s), rows = (a.H + s - 1) / s + (2 * std::abs(oy) >= s);
    // Thorns overlap and later ones cover earlier ones, so the order of this list is part of the
    // result. The pairs here are row first, while the engine's visitingOrder gives column first.
    std::vector<std::array<int, 2>> cells;   // (row, column)
    if (type == 0) {
        // From the outer cells inward: the first half forward, then the rest from the end back.
        // Three columns are visited as 0, 2, 1.
        std::vector<int> rs, cs;
        for (int i = 0; i < rows / 2; ++i)
            rs.push_back(i);
        for (int i = rows - 1; i >= rows / 2; --i)
            rs.push_back(i);
        for (int j = 0; j < cols / 2; ++j)
            cs.push_back(j);
        for (int j = cols - 1; j >= cols / 2; --j)
            cs.push_back(j);
        for (int i : rs)
            for (int j : cs)
                cells.push_back({i, j});
    } else if (type == 1) {
        // From the middle outward, and the upper bound is included, so one more row and column are
        // visited than counted. Three columns go 0, 1, 2, 3 and two rows go 1, 0, 2.
        std::vector<int> rs, cs;
        for (int i = rows / 2; i >= 0; --i)
            rs.push_back(i);
        for (int i = rows / 2 + 1; i <= rows; ++i)
            rs.push_back(i);
        for (int j = cols / 2 - 1; j >= 0; --j)
            cs.push_back(j);
        for (int j = cols / 2; j <= cols; ++j)
            cs.push_back(j);
        for (int i : rs)
            for (int j : cs)
                cells.push_back({i, j});
    } else {
        // Four passes by parity: even row and column, both odd, even row with odd column, odd row
        // with even column. No two cells of one pass are neighbours. The bounds are included here
        // as well.
        for (int pass = 0; pass < 4; ++pass)
            for (int i = 0; i <= rows; ++i)
                for (int j = 0; j <= cols; ++j) {
                    const bool er = i % 2 == 0, ec = j % 2 == 0;
                    if ((pass == 0 && er && ec) || (pass == 1 && !er && !ec) || (pass == 2 && er && !ec) ||
                        (pass == 3 && !er && ec))
                        cells.push_back({i, j});
                }
    }
    // Kept in float on purpose of the comparison: the tip position is cut to int below, and a
    // wider type could land on another pixel.
    const float k = float(strength) * 0.01f, cw = float(a.W) * 0.5f, ch = float(a.H) * 0.5f;
    CrtRand rnd;
    for (auto [i, j] : cells) {
        const int x0 = ox + j * s, y0 = oy + i * s;
        // n counts the covered pixels in the area, no those among them with some opacity. Opacity
        // is averaged over n and colour over no, so transparent pixels thin the thorn without
        // tinting it: with half the cell at 65535 and half at 0, op is 32767 and the colour comes
        // from the opaque half alone.
        long long n = 0, no = 0, msum = 0, sum[3] = {0, 0, 0};
        for (int y = y0; y < y0 + s; ++y)
            for (int x = x0; x < x0 + s; ++x) {
                if (!a.inside(x, y) || img.coverageAt(l + x, t + y) == 0)
                    continue;
                const uint16_t m = a.srcMask[size_t(y) * a.W + x];
                ++n, msum += m;
                if (m) {
                    ++no;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += a.s(c, x, y);
                }
            }
        const uint16_t op = n ? uint16_t(msum / n) : 0;
        // Leaves before the random angle is drawn, so with type 2 an empty cell uses no number.
        if (op == 0)
            continue;
        int col[3];
        for (int c = 0; c < 3; ++c)
            col[c] = no ? int(sum[c] / no) : 0;
        // Type 0 pushes the tip away from the middle of the area: at strength 30 a cell centred 50
        // columns to the right leans 15 further right. Type 1 pulls it toward the middle, measured
        // from the cell's corner. Type 2 takes a random direction in whole degrees, with one
        // length for all cells.
        int vx, vy;
        if (type == 0)
            vx = int(k * float(x0 + s / 2 - int(cw))), vy = int(k * float(y0 + s / 2 - int(ch)));
        else if (type == 1)
            vx = int(k * (cw - float(x0))), vy = int(k * (ch - float(y0)));
        else {
            const double ang = (rnd.next() % 360) * 0.01745329277777778;
            const float m = k * std::max(cw, ch);
            vx = int(std::sin(ang) * m), vy = int(std::cos(ang) * m);
        }
        const Pt T{x0 + s / 2 + vx, y0 + s / 2 + vy};
        // The shades become fixed steps on the 16-bit scale, 13107 for 0.2 and 6553 for 0.1, and
        // the clamp keeps bright and dark cells from wrapping.
        auto face = [&](double shade, Pt p, Pt q) {
            int c2[3];
            for (int c = 0; c < 3; ++c)
                c2[c] = std::clamp(col[c] + int(shade * 65535), 0, 65535);
            plainTriangle(a, T, p, q, c2, op);
        };
        // A face is drawn only if the tip lies on the inner side of its base edge. A tip pushed
        // beyond that edge turns the face away. Faces are drawn top, left, bottom, right, so on
        // shared pixels the later one shows.
        if (y0 < T.y)
            face(0.2, {x0, y0}, {x0 + s, y0});
        if (x0 < T.x)
            face(0.1, {x0, y0}, {x0, y0 + s - 1});
        if (T.y < y0 + s - 1)
            face(-0.2, {x0, y0 + s - 1}, {x0 + s, y0 + s - 1});
        if (T.x < x0 + s)
            face(-0.1, {x0 + s, y0}, {x0 + s, y0 + s - 1});
    }
    a.writeBack(img);
}

TEST(ThornEngine, EqualsThePlainReference)
{
    struct P {
        int size, type, strength;
    };
    // Sizes and strengths beyond their ranges must give the same picture as the range ends, for
    // each of the three types.
    for (P p : {P{8, 2, 15}, P{16, 0, 30}, P{9, 1, 100}, P{12, 2, 0}, P{200, 0, 50}, P{INT_MIN, 1, INT_MAX},
                P{INT_MAX, 2, INT_MIN}, P{10, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << p.size << " " << p.type << " " << p.strength);
        againstReference([p] { return new FilterThornWithData(p.size, p.type, p.strength); },
                         [p](PlainImage& img, int l, int t, int r, int b) {
                             thornReference(img, l, t, r, b, p.size, p.type, p.strength);
                         });
    }
}

TEST(ThornEngine, Edges)
{
    // The grid: offsets and counts.
    struct Grid {
        int s, extent, offset, cells;
    };
    for (Grid g : {Grid{8, 100, -2, 13}, Grid{8, 8, -8, 2}, Grid{16, 5, -22, 2}, Grid{10, 35, -8, 5},
                   Grid{200, 70, -265, 2}, Grid{8, 1, -12, 2}}) {
        int offset, cells;
        FilterThorn::grid(g.s, g.extent, offset, cells);
        EXPECT_EQ(offset, g.offset) << g.s << " " << g.extent;
        EXPECT_EQ(cells, g.cells) << g.s << " " << g.extent;
    }
    // The three visiting orders on a 3 x 2 grid (columns x rows).
    using V = std::vector<std::pair<int, int>>;
    // Pairs are (column, row). The middle column comes last in each row because this type works
    // inward.
    EXPECT_EQ(FilterThorn::visitingOrder(0, 3, 2), (V{{0, 0}, {2, 0}, {1, 0}, {0, 1}, {2, 1}, {1, 1}}));
    EXPECT_EQ(FilterThorn::visitingOrder(1, 3, 2).front(), (std::pair<int, int>{0, 1}));
    // 4 columns by 3 rows: the outward order includes both upper bounds.
    EXPECT_EQ(FilterThorn::visitingOrder(1, 3, 2).size(), 12u);
    EXPECT_EQ(FilterThorn::visitingOrder(1, 3, 2).back(), (std::pair<int, int>{3, 2}));
    const V random = FilterThorn::visitingOrder(2, 1, 1);
    EXPECT_EQ(random, (V{{0, 0}, {1, 1}, {1, 0}, {0, 1}}));
    EXPECT_TRUE(FilterThorn::visitingOrder(3, 4, 4).empty());

    // Strength 0: a pyramid seen from above, the four faces shaded.
    PlainImage img(16, 16, 3);
    // With size 16 on a 16 x 16 layer the offset is -16, so the second cell in each direction
    // covers the layer exactly and its tip stands at (8, 8). The averaged colour is 30000, and the
    // probes below read one pixel well inside each face.
    for (auto& p : img.planes)
        std::fill(p.begin(), p.end(), uint16_t(30000));
    std::fill(img.opacity.begin(), img.opacity.end(), uint16_t(0xFFFF));
    FilterThornWithData e(16, 0, 0);
    BandRun run;
    runBands(e, img, run);
    EXPECT_EQ(img.at(0, 8, 1), 30000 + 13107);   // top face
    EXPECT_EQ(img.at(0, 1, 8), 30000 + 6553);    // left face
    EXPECT_EQ(img.at(0, 8, 14), 30000 - 13107);  // bottom face
    EXPECT_EQ(img.at(0, 14, 8), 30000 - 6553);   // right face

    // A grey layer and an unknown type leave the layer alone; so do cells
    // whose selected pixels are all transparent.
    PlainImage grey(30, 30, 1);
    grey.fillRandom(2, false);
    PlainImage colour(30, 30, 3);
    colour.fillRandom(3, false);
    PlainImage clear = colour;
    std::fill(clear.opacity.begin(), clear.opacity.end(), uint16_t(0));
    for (auto [image, type] : {std::pair{&grey, 0}, std::pair{&colour, 3}, std::pair{&colour, -1},
                               std::pair{&clear, 2}}) {
        const PlainImage before = *image;
        PlainImage copy = *image;
        FilterThornWithData t(8, type, 40);
        runBands(t, copy, run);
        EXPECT_TRUE(copy == before) << type;
    }
    // A cell whose first pixel's column is flagged without content keeps
    // its pixels.
    {
        // Calls processBuffer directly, because the column flags have to be set by hand. The 16 x
        // 16 area sits in a margin of 32 pixels with zero coverage, and the pointers passed in are
        // moved to the area's first pixel.
        const int w = 16, pad = 32, stride = w + 2 * pad, rows = 16 + 2 * pad;
        std::vector<uint16_t> planes[3], out[3], mask(size_t(stride) * rows, 0xFFFF),
            cover(size_t(stride) * rows, 0);
        for (int y = 0; y < 16; ++y)
            std::fill_n(cover.begin() + (pad + y) * stride + pad, w, uint16_t(0xFFFF));
        uint16_t *src[3], *dst[3];
        for (int c = 0; c < 3; ++c) {
            planes[c].assign(size_t(stride) * rows, uint16_t(1000 * (c + 1)));
            out[c] = planes[c];
            src[c] = planes[c].data() + pad * stride + pad;
            dst[c] = out[c].data() + pad * stride + pad;
        }
        // One flag per column of the area, all 0 although every pixel in it is covered.
        std::vector<uint8_t> flags(size_t(w), 0);
        Rect rect;
        rect.set(0, 0, w - 1, 15, false);
        FilterThornWithData t(16, 0, 0);
        t.processBuffer(nullptr, rect, stride, w, Point(0, 0), cover.data() + pad * stride + pad, 3, src,
                        mask.data() + pad * stride + pad, dst, mask.data() + pad * stride + pad, flags.data());
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(out[c], planes[c]);
    }
}

// --- wrinkles ---

struct Node {
    // x and z span the sheet and y is its depth toward or away from the view; u and v are the
    // picture coordinates fixed to this point.
    float x, y, z, u, v;
};

struct WrinkleRun {
    // Both pointers are borrowed and must outlive the recursion.
    Area* a;
    const PlainImage* img;
    // level is the depth at which triangles are drawn instead of split; offset is the type less
    // one and goes into each jitter seed.
    int level, offset;
    float scale;
    bool smooth;
};

float plainJitter(const Node& m, float amount, int offset)
{
    // The seed comes from the point's own coordinates. Two triangles that share an edge compute
    // the same midpoint and so move it by the same amount, which keeps the sheet free of cracks.
    const long double sum =
        (long double)m.z * m.z + 2.0L * m.y + 7.0L * m.v + (long double)m.u + (long double)m.x;
    CrtRand rnd(uint32_t(int64_t(sum) + offset));
    // Six numbers are thrown away and the seventh is used. It maps 0 to -amount / 2 and 32767 to
    // amount / 2.
    for (int i = 0; i < 6; ++i)
        rnd.next();
    return float(rnd.next()) * (1.0f / 32767.0f) * amount - amount * 0.5f;
}

void plainDraw(WrinkleRun& run, const Node& A, const Node& B, const Node& C)
{
    Area& a = *run.a;
    // Normal (C - B) x (B - A), normalised; light (-0.8, 1, 0.5) normalised.
    const float ux = C.x - B.x, uy = C.y - B.y, uz = C.z - B.z, vx = B.x - A.x, vy = B.y - A.y, vz = B.z - A.z;
    float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const float nl = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A triangle without area keeps a zero normal instead of dividing by zero; its brightness is
    // then 0.
    if (nl != 0)
        nx /= nl, ny /= nl, nz /= nl;
    float lx = -0.8f, ly = 1.0f, lz = 0.5f;
    const float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    lx /= ll, ly /= ll, lz /= ll;
    float bright = lx * nx + ly * ny + lz * nz;
    // Written as a negation so that a NaN also ends up as 0.
    if (!(bright >= 0))
        bright = 0;
    // Brightness 0.75 is neutral, 1 adds 8192 and 0 takes away 24576. A flat sheet has a
    // brightness of about 0.727 and is darkened by about 740.
    const int o = int((bright - 0.75f) * 32768.0f);
    struct S {
        int x, y;
        float u, v;
    } s[3];
    const Node* n3[3] = {&A, &B, &C};
    for (int i = 0; i < 3; ++i) {
        // Perspective: at depth 0 the scale is 1000 / 1020, so the sheet shrinks by about 2 %. In
        // an area 200 wide its left corners land on column 1 and its right ones on 198. z points
        // up, rows count down, hence the subtraction.
        const float y = n3[i]->y + 1020.0f;
        s[i] = {int(n3[i]->x * 1000.0f / y + float(a.W) * 0.5f), int(float(a.H) * 0.5f - n3[i]->z * 1000.0f / y),
                n3[i]->u, n3[i]->v};
    }
    if (s[0].y > s[1].y)
        std::swap(s[0], s[1]);
    if (s[0].y > s[2].y)
        std::swap(s[0], s[2]);
    if (s[1].y > s[2].y)
        std::swap(s[1], s[2]);
    if (s[0].y == s[1].y && s[1].y == s[2].y)
        return;
    // Reads the image itself in whole-image coordinates; c = -1 asks for opacity, and beyond the
    // image everything is 0. The image is not changed until writeBack, so folds drawn later still
    // sample the original picture.
    auto sample = [&](int x, int y, int c) -> double {
        // The driver's margin holds the picture beyond the area.
        const int X = a.l + x, Y = a.t + y;
        if (X < 0 || Y < 0 || X >= run.img->width || Y >= run.img->height)
            return 0;
        return c < 0 ? run.img->opacity[size_t(Y) * run.img->width + X] : run.img->at(c, X, Y);
    };
    for (int r = s[0].y; r <= s[2].y; ++r) {
        if (r < 0 || r >= a.H)
            continue;
        float cx[3], cu[3], cv[3];
        int k = 0;
        auto edge = [&](const S& p, const S& q) {
            const float t = float(r - p.y) / float(q.y - p.y);
            cx[k] = float(p.x) + t * float(q.x - p.x), cu[k] = p.u + t * (q.u - p.u), cv[k] = p.v + t * (q.v - p.v);
            ++k;
        };
        // The upper edge gives up the row of the middle corner when a lower edge exists. Each row
        // therefore fills exactly two entries, as L and R below expect.
        if (s[1].y != s[0].y && r <= (s[2].y == s[1].y ? s[1].y : s[1].y - 1))
            edge(s[0], s[1]);
        if (s[2].y != s[0].y)
            edge(s[0], s[2]);
        if (s[2].y != s[1].y && r >= s[1].y)
            edge(s[1], s[2]);
        const int L = cx[0] <= cx[1] ? 0 : 1, R = 1 - L;
        const int x0 = int(cx[L]), x1 = int(cx[R]);
        // Guards the division for spans without width.
        const float step = x1 > x0 ? 1.0f / float(x1 - x0) : 1.0f;
        float t = 0;
        // t is added up column by column, also for clipped ones, so a span that starts left of the
        // area keeps its mapping. x1 is excluded, which leaves the shared column to the neighbour.
        for (int x = x0; x < x1; ++x, t += step) {
            if (x < 0 || x >= a.W)
                continue;
            const float tu = cu[L] + t * (cu[R] - cu[L]), tv = cv[L] + t * (cv[R] - cv[L]);
            const int X = int(tu), Y = int(tv);
            if (!run.smooth) {
                // Takes the pixel that holds the point and adds the light; the opacity below is
                // copied without it.
                for (size_t c = 0; c < a.src.size(); ++c)
                    a.put(int(c), x, r, uint16_t(std::clamp(int(sample(X, Y, int(c))) + o, 0, 65535)));
                a.dstMask[size_t(r) * a.W + x] = uint16_t(sample(X, Y, -1));
                continue;
            }
            const float fx = tu - float(X), fy = tv - float(Y);
            // Each neighbour counts by area times opacity, so colour hidden under transparent
            // pixels does not bleed in. Halfway between an opaque and a transparent pixel the
            // opacity is 32767 and the colour that of the opaque one.
            const float wgt[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            const int qx[4] = {X, X + 1, X, X + 1}, qy[4] = {Y, Y, Y + 1, Y + 1};
            double wm = 0;
            bool any = false;
            for (int q = 0; q < 4; ++q) {
                any = any || sample(qx[q], qy[q], -1) != 0;
                wm += double(wgt[q]) * sample(qx[q], qy[q], -1);
            }
            // Nothing opaque nearby: only the opacity is written. This also keeps wm from being a
            // zero divisor below.
            if (!any || wm == 0) {
                a.dstMask[size_t(r) * a.W + x] = 0;
                continue;
            }
            a.dstMask[size_t(r) * a.W + x] = uint16_t(wm);
            for (size_t c = 0; c < a.src.size(); ++c) {
                double sum = 0;
                for (int q = 0; q < 4; ++q)
                    sum += double(wgt[q]) * sample(qx[q], qy[q], -1) * sample(qx[q], qy[q], int(c));
                a.put(int(c), x, r, uint16_t(std::clamp(o + sum / wm, 0.0, 65535.0)));
            }
        }
    }
}

void plainSplit(WrinkleRun& run, const Node& A, const Node& B, const Node& C, int depth)
{
    // Each level turns one triangle into four, so level 6 draws 4096 triangles for each half of
    // the sheet.
    if (depth == run.level) {
        plainDraw(run, A, B, C);
        return;
    }
    auto len = [](const Node& p, const Node& q) {
        return std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y) + (p.z - q.z) * (p.z - q.z));
    };
    auto mid = [&](const Node& p, const Node& q, float L) {
        // Only the position is jittered; u and v stay exact midpoints, which is what drags the
        // picture along with the folds.
        Node m{(p.x + q.x) * 0.5f, (p.y + q.y) * 0.5f, (p.z + q.z) * 0.5f, (p.u + q.u) * 0.5f, (p.v + q.v) * 0.5f};
        // Each call hashes the point as already moved by the lines above it, so the order x, y, z
        // is part of the result.
        m.x += plainJitter(m, 0.55f * L, run.offset);
        m.y += plainJitter(m, L, run.offset);
        m.z += plainJitter(m, 0.55f * L, run.offset);
        return m;
    };
    // The jitter follows the edge length, so it shrinks as the triangles do.
    const float lab = len(A, B) * run.scale, lbc = len(B, C) * run.scale, lca = len(C, A) * run.scale;
    const Node m1 = mid(A, B, lab), m2 = mid(B, C, lbc), m3 = mid(C, A, lca);
    // The three corner triangles come first, the centre last. All four keep the turning direction
    // of A, B, C, so their normals face the same way; where folds overlap, the last one drawn
    // shows.
    plainSplit(run, A, m1, m3, depth + 1);
    plainSplit(run, B, m2, m1, depth + 1);
    plainSplit(run, C, m3, m2, depth + 1);
    plainSplit(run, m1, m2, m3, depth + 1);
}

void wrinklesReference(PlainImage& img, int l, int t, int r, int b, int level, int strength, bool smooth, int type)
{
    Area a(img, l, t, r, b);
    level = std::clamp(level, 1, 9);
    int used = level;
    // Stops at the first level whose cells would be under 3 pixels on the shorter side. For 24
    // that is level 4, since 24 / 8 is still 3; for 23 it is level 3.
    for (int i = 1; i <= level; ++i)
        if (double(std::min(a.W, a.H)) / std::pow(2.0, i) < 3) {
            used = i;
            break;
        }
    WrinkleRun run{&a, &img, used, std::clamp(type, 1, 100) - 1, float(std::clamp(strength, 1, 200)) * 0.005f,
                   smooth};
    // Pixels that no triangle covers, such as the border left by the perspective, end up
    // transparent.
    std::fill(a.dstMask.begin(), a.dstMask.end(), uint16_t(0));
    // The sheet is centred on the origin: c0 is top left, c1 bottom left, c2 bottom right and c3
    // top right, each tied to its corner pixel of the area.
    const float hw = float(a.W) * 0.5f, hh = float(a.H) * 0.5f;
    const Node c0{-hw, 0, hh, 0, 0}, c1{-hw, 0, -hh, 0, float(a.H - 1)}, c2{hw, 0, -hh, float(a.W - 1), float(a.H - 1)},
        c3{hw, 0, hh, float(a.W - 1), 0};
    // Offset 0, which is type 1, cuts the sheet from bottom left to top right; the next type cuts
    // it along the other diagonal.
    if (run.offset % 2 == 0)
        plainSplit(run, c0, c1, c3, 0), plainSplit(run, c3, c1, c2, 0);
    else
        plainSplit(run, c0, c2, c3, 0), plainSplit(run, c0, c1, c2, 0);
    a.writeBack(img);
}

TEST(WrinklesEngine, EqualsThePlainReference)
{
    struct P {
        int level, strength;
        bool smooth;
        int type;
    };
    for (P p : {P{6, 30, false, 1}, P{9, 200, true, 2}, P{3, 1, true, 100}, P{1, 100, false, 57},
                P{INT_MAX, INT_MIN, true, INT_MIN}, P{INT_MIN, INT_MAX, false, INT_MAX}}) {
        SCOPED_TRACE(testing::Message() << p.level << " " << p.strength << " " << p.smooth << " " << p.type);
        againstReference([p] { return new FilterWrinklesWithData(p.level, p.strength, p.smooth, p.type); },
                         [p](PlainImage& img, int l, int t, int r, int b) {
                             wrinklesReference(img, l, t, r, b, p.level, p.strength, p.smooth, p.type);
                         });
    }
}

TEST(WrinklesEngine, Edges)
{
    struct Level {
        int w, h, most, level;
    };
    for (Level v : {Level{100, 100, 9, 6}, Level{100, 100, 6, 6}, Level{100, 100, 4, 4}, Level{5, 5, 9, 1},
                    Level{1, 1, 9, 1}, Level{6, 400, 9, 2}, Level{24, 24, 9, 4}, Level{23, 24, 9, 3}})
        EXPECT_EQ(FilterWrinkles::levelFor(v.w, v.h, v.most), v.level) << v.w << "x" << v.h << " " << v.most;

    // Two renders are equal; odd and even types split along different
    // diagonals and move the midpoints differently.
    PlainImage base(48, 40, 3);
    base.fillRandom(8, false);
    // Starts from a fresh copy of base each time, so one render cannot feed the next.
    auto render = [&](int type, int strength, bool smooth) {
        PlainImage img = base;
        FilterWrinklesWithData e(6, strength, smooth, type);
        BandRun run;
        runBands(e, img, run);
        return img;
    };
    EXPECT_TRUE(render(1, 30, false) == render(1, 30, false));
    EXPECT_FALSE(render(1, 30, false) == render(2, 30, false));
    // Strength 1 leaves a transparent border about 1 % wide.
    {
        PlainImage wide(200, 100, 3);
        wide.fillRandom(9, false);
        FilterWrinklesWithData e(6, 1, false, 1);
        BandRun run;
        runBands(e, wide, run);
        for (int x : {0, 198, 199})
            EXPECT_EQ(wide.opacity[size_t(50) * 200 + x], 0) << x;
        for (int x : {3, 100, 196})
            EXPECT_NE(wide.opacity[size_t(50) * 200 + x], 0) << x;
        EXPECT_EQ(wide.opacity[size_t(0) * 200 + 100], 0);
        EXPECT_NE(wide.opacity[size_t(3) * 200 + 100], 0);
    }
    // With correction on, a triangle over transparent parts stays
    // transparent and keeps the channel values under it.
    PlainImage clear = base;
    std::fill(clear.opacity.begin(), clear.opacity.end(), uint16_t(0));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            clear.opacity[size_t(y) * 48 + x] = 0xFFFF;
    PlainImage out = clear;
    FilterWrinklesWithData e(4, 20, true, 1);
    BandRun run;
    runBands(e, out, run);
    // Probes from 25 on, well away from the opaque 10 x 10 corner, whose edge the jitter can
    // shift.
    for (int y = 25; y < 40; ++y)
        for (int x = 25; x < 48; ++x) {
            EXPECT_EQ(out.opacity[size_t(y) * 48 + x], 0);
            EXPECT_EQ(out.at(1, x, y), clear.at(1, x, y));
        }
    // 1 x 1 and 5 x 5 areas render without fault.
    for (int n : {1, 5}) {
        PlainImage small(n, n, 3);
        small.fillRandom(uint32_t(n), false);
        PlainImage expected = small;
        FilterWrinklesWithData w(9, 200, true, 3);
        BandRun r2;
        EXPECT_TRUE(runBands(w, small, r2));
        // At full strength the midpoints of a tiny area are thrown far outside it; the guard flag
        // shows that no write followed them there.
        EXPECT_FALSE(r2.guardWritten);
        wrinklesReference(expected, 0, 0, n - 1, n - 1, 9, 200, true, 3);
        EXPECT_TRUE(small == expected) << n;
    }
}

TEST(ThornWrinklesEngines, FrameworkEqualsTheKit)
{
    auto both = [](auto make) { artistic_test::expectFrameworkEqualsTheKit(make); };
    // Type 2 is the one thorn type that draws random numbers, so the sequence is compared through
    // the framework too.
    both([] { return new FilterThornWithData(8, 2, 40); });
    both([] { return new FilterWrinklesWithData(5, 60, true, 4); });
}

} // namespace
} // namespace QV::thorn_wrinkles_test
