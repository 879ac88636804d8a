/*
 * Works out the expected pictures for maze, pileup, notch and spread from an untouched input and
 * an inclusive box, and returns each as a new image. Maze and notch draw on a Canvas and finish in
 * merged; pileup and spread keep buffers of their own in work coordinates and apply the same
 * coverage test themselves. Maze and notch seed their random numbers from the seconds passed in,
 * pileup starts from a default generator, and spread uses none. The number and order of rnd.next()
 * calls are part of the result: one call more, less or moved changes what is drawn after it. The
 * same holds for the float and integer roundings.
 */
#pragma once
// Plain forms of the four pattern filters over a whole image: one loop per
// rule, in image coordinates, on a canvas that holds the margins too. The
// result is merged as the framework merges (where the selection covers a
// pixel: its colour when opaque, always its opacity).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/geometry/Bezier.h"
#include "engine/geometry/raster/ScanConvert.h"
#include "engine/tiles/Color16.h"
#include "engine/tiles/CrtRand.h"
#include "filters/engines/testing/PlainImage.h"

namespace QV::patternref {

using testkit::PlainImage;

// Both ends belong to the box, hence the + 1: {7, 5, 63, 49} is 57 wide and 45 high.
struct Box {
    int l, t, r, b;
    int w() const { return r - l + 1; }
    int h() const { return b - t + 1; }
};

// Four planes (r, g, b, opacity) over the image grown by a pad.
struct Canvas {
    // Here w and h include the pad on both sides: an image 61 wide with a pad of 32 gives w = 125.
    int pad, w, h;
    std::vector<uint16_t> p[4];
    Canvas(const PlainImage& img, int pad_) : pad(pad_), w(img.width + 2 * pad_), h(img.height + 2 * pad_)
    {
        for (auto& q : p)
            q.assign(size_t(w) * h, 0);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                for (int c = 0; c < 3; ++c)
                    at(c, x, y) = img.at(c, x, y);
                at(3, x, y) = img.opacity[size_t(y) * img.width + x];
            }
    }
    // Takes image coordinates, which may be negative down to -pad. Nothing is checked, so the pad
    // has to be large enough for whatever is drawn.
    uint16_t& at(int c, int x, int y) { return p[c][size_t(y + pad) * w + size_t(x + pad)]; }
    bool holds(int x, int y) const { return x >= -pad && y >= -pad && x < w - pad && y < h - pad; }
};

// A source value of the image, zero outside it.
inline uint16_t src(const PlainImage& img, int c, int x, int y)
{
    // Outside the image the opacity reads as zero too, so a shifted read above the top row yields
    // a transparent pixel.
    if (x < 0 || y < 0 || x >= img.width || y >= img.height)
        return 0;
    return c < 3 ? img.at(c, x, y) : img.opacity[size_t(y) * img.width + x];
}

// Outside the box counts as unselected even where the image itself is covered, which lets the maze
// treat the box's edge like a selection edge.
inline uint16_t selection(const PlainImage& img, const Box& box, int x, int y)
{
    if (x < box.l || x > box.r || y < box.t || y > box.b || x < 0 || y < 0 || x >= img.width || y >= img.height)
        return 0;
    return img.coverageAt(x, y);
}

// Coverage only decides whether a pixel is taken: 1 and 0xFFFF both take the whole result, with no
// mixing. Where the result is transparent, the input's colour stays under an opacity of 0.
inline PlainImage merged(const PlainImage& in, const Box& box, Canvas& out)
{
    PlainImage res = in;
    for (int y = box.t; y <= box.b; ++y)
        for (int x = box.l; x <= box.r; ++x) {
            if (in.coverageAt(x, y) == 0)
                continue;
            const uint16_t a = out.at(3, x, y);
            if (a)
                for (int c = 0; c < 3; ++c)
                    res.at(c, x, y) = out.at(c, x, y);
            res.opacity[size_t(y) * in.width + x] = a;
        }
    return res;
}

// ---------------------------------------------------------------- maze

struct MazeState {
    // W and H are the last valid indices, so the grid holds (W + 1) * (H + 1) cells; ox and oy are
    // the pixel offset of cell 1. In the grid 0 is open and 1 is closed.
    int W = 0, H = 0, ox = 0, oy = 0;
    long long budget = 0;
    std::vector<uint8_t> grid;
    uint8_t& g(int x, int y)
    {
        // Off-grid coordinates land on the nearest border cell. The neighbour tests and the 3 by 3
        // blocks below step over the edge and depend on this.
        x = std::clamp(x, 0, W), y = std::clamp(y, 0, H);
        return grid[size_t(y) * (W + 1) + x];
    }
};

inline MazeState mazeGrid(const PlainImage& in, const Box& box, int kind, int cs, int fill, uint32_t seconds,
                          CrtRand& rnd)
{
    MazeState m;
    const int ww = box.w(), wh = box.h();
    // W and H are made even so that the lattice kind, which walks in steps of two, ends evenly at
    // both sides. A width of 203 with cells of 5 gives 40 + 2 = 42; a height of 157 gives 33,
    // raised to 34.
    m.W = ww / cs + 2;
    if (m.W % 2)
        ++m.W;
    m.H = wh / cs + 2;
    if (m.H % 2)
        ++m.H;
    // Centres the grid on the work area. For 203 wide, cells of 5 and W = 42 this is (203 - 205) /
    // 2 - 0 = -1.
    m.ox = (ww - cs * (m.W - 1)) / 2 - cs / 8;
    m.oy = (wh - cs * (m.H - 1)) / 2 - cs / 8;
    // The number of growth steps. Fill 7 on a 42 by 34 grid gives 929, then 464 for the free kind
    // and 232 for the lattice, where one step closes two cells.
    m.budget = (long long)(fill * double(m.W) * m.H * (4.0 / 43.0));
    m.budget = kind == 1 ? m.budget / 4 : m.budget / 2;
    // Comes after the division, so it is not reduced. On a grid of fewer than a million cells
    // growth then ends only when the front runs empty.
    if (fill == 10)
        m.budget = 1000000;
    rnd.seed(seconds);
    for (int i = 0; i < 15; ++i)
        rnd.next();
    // All closed at first, then opened from 3 to W - 3 and H - 3, which leaves a closed rim for
    // growth to start from. A grid too small for that range stays closed throughout.
    m.grid.assign(size_t(m.W + 1) * (m.H + 1), 1);
    for (int y = 3; y <= m.H - 3; ++y)
        for (int x = 3; x <= m.W - 3; ++x)
            m.g(x, y) = 0;
    // Blocking: each band of cells tests its window of the selection.
    const int margin = kind == 0 ? cs : 0;
    for (int band = 0; band * cs < wh; ++band)
        for (int k = 1; (k - 1) * cs < ww; ++k) {
            bool blocked = false;
            for (int row = -margin; row <= margin / 2 + cs - 1; ++row) {
                // Rows below the work area are skipped and block nothing, whereas rows above it go
                // on to selection(), read 0 and do block.
                if (band * cs + row >= wh)
                    continue;
                for (int col = (k - 1) * cs - margin; col <= (k - 1) * cs + margin / 2 + cs - 1; ++col) {
                    if (col > ww - 1 + cs)
                        continue;   // beyond the buffer: selected
                    // Anything short of full coverage blocks the cell, so a soft edge is walled
                    // off along its whole width.
                    if (selection(in, box, box.l + col, box.t + band * cs + row) != 0xFFFF)
                        blocked = true;
                }
            }
            if (!blocked)
                continue;
            if (kind == 0) {
                m.g(k, band + 1) = 1;
            } else {
                // Rounded down to even so that the block's corners fall on lattice nodes: k = 5 in
                // band 2 gives kx = 4 and gy = 2 and closes columns 4 to 6, rows 2 to 4.
                const int kx = k - (k & 1), gy = band + 1 - ((band + 1) & 1);
                for (int j = 0; j < 3; ++j)
                    for (int i = 0; i < 3; ++i)
                        m.g(kx + i, gy + j) = 1;
            }
        }
    // Growth.
    const int st = kind == 1 ? 2 : 1;
    // Slot 0 is a dummy and the entries run from 1 to n, matching the + 1 on the random pick.
    std::vector<std::pair<int, int>> front(1);
    auto open = [&](int x, int y) { return m.g(x, y) == 0; };
    // Gathers closed cells with an open neighbour. The row by row order fixes their places in the
    // list, and so which one a random number picks.
    for (int y = st; y <= (kind ? 2 * (m.H / 2 - 1) : m.H - 1); y += st)
        for (int x = st; x <= (kind ? 2 * (m.W / 2 - 1) : m.W - 1); x += st)
            if (m.g(x, y) == 1 && (open(x + 1, y) || open(x - 1, y) || open(x, y + 1) || open(x, y - 1)))
                front.emplace_back(x, y);
    // Shuffled in place and not reset between steps, so the order left by one step feeds the next.
    // Slot 0 is unused here as well.
    std::pair<int, int> dir[5] = {{0, 0}, {st, 0}, {0, st}, {-st, 0}, {0, -st}};
    long long budget = m.budget;
    while (front.size() > 1 && budget > 0) {
        const int n = int(front.size()) - 1;
        const int pick = rnd.next() % n + 1;
        auto p = front[size_t(pick)];
        // The last entry fills the gap. Erasing in the middle would keep the order but send later
        // picks to other cells.
        front[size_t(pick)] = front.back();
        front.pop_back();
        // Extends one wall from the picked cell until it is stuck or the budget is spent. Each new
        // cell joins the front, so branches can start there later.
        for (;;) {
            if (budget <= 0)
                break;
            bool ok = false;
            std::pair<int, int> t;
            // Draws directions without repeats: a tried one is swapped to slot left and falls out
            // of range. The first that fits ends the loop, so one to four random numbers are used.
            for (int left = 4; left > 0 && !ok; --left) {
                const int k = rnd.next() % left + 1;
                std::swap(dir[k], dir[left]);
                const auto d = dir[left];
                t = {p.first + d.first, p.second + d.second};
                if (!open(t.first, t.second))
                    continue;
                if (kind == 1) {
                    ok = true;
                } else {
                    // The cells beside the target and the three ahead of it must be open as well,
                    // so a wall stops short of another one. Going right to (x, y), these are (x, y
                    // ± 1), (x + 1, y ± 1) and (x + 1, y).
                    const int ux = d.first, uy = d.second;
                    ok = open(t.first + uy, t.second + ux) && open(t.first - uy, t.second - ux) &&
                         open(t.first + ux + uy, t.second + uy + ux) && open(t.first + ux - uy, t.second + uy - ux) &&
                         open(t.first + ux, t.second + uy);
                }
                // Closes the cell between two nodes: from (4, 6) to (6, 6) this is (5, 6).
                if (ok && kind == 1)
                    m.g(p.first + d.first / 2, p.second + d.second / 2) = 1;
            }
            if (!ok)
                break;
            p = t;
            m.g(p.first, p.second) = 1;
            front.push_back(p);
            --budget;
        }
    }
    // Entrance, exit.
    bool in_ = false;
    // Takes the topmost row with an open cell and opens everything to the left of its first one,
    // up to the grid's edge. The exit below mirrors this from the bottom right.
    for (int y = 2; m.H - 2 > 2 && m.W - 2 > 2 && y <= m.H - 3 && !in_; ++y)
        for (int x = 2; x <= m.W - 3 && !in_; ++x)
            if (open(x, y)) {
                for (int i = 0; i < x; ++i)
                    m.g(i, y) = 0;
                in_ = true;
            }
    bool out = false;
    for (int y = m.H - 2; y >= 2 && !out; --y)
        for (int x = m.W - 2; x >= 2 && !out; --x)
            if (open(x, y)) {
                for (int i = x + 1; i <= m.W; ++i)
                    m.g(i, y) = 0;
                out = true;
            }
    return m;
}

struct MazeArgs {
    int kind, colourOnly, cs, fill, ratio;
    Color16 wall;
};

inline PlainImage maze(const PlainImage& in, const Box& box, const MazeArgs& a, uint32_t seconds,
                       MazeState* state = nullptr)
{
    CrtRand rnd;
    MazeState m = mazeGrid(in, box, a.kind, a.cs, a.fill, seconds, rnd);
    if (state)
        *state = m;
    Canvas out(in, 0);
    // The source's share in the wall: ratio 30 gives 0.7, and ratio 100 leaves the wall colour
    // alone.
    const float w = float(100 - a.ratio) * 0.01f;
    const int d = a.cs / 4;
    // Gives 1 where the pixel's cell is open. The index check comes before g(), which would
    // otherwise clamp a cell outside the grid to the border.
    auto path = [&](int px, int py) {
        const int cx = (px - m.ox) / a.cs + 1, cy = (py - m.oy) / a.cs + 1;
        return cx >= 0 && cy >= 0 && cx <= m.W && cy <= m.H && m.g(cx, cy) == 0 ? 1 : 0;
    };
    const uint16_t wall[3] = {a.wall.r, a.wall.g, a.wall.b};
    for (int y = 0; y < box.h(); ++y)
        for (int x = 0; x < box.w(); ++x) {
            const int X = box.l + x, Y = box.t + y;
            const int f0 = path(x, y);
            // Compares the pixel with three points d to the right and below. Zero means flat,
            // positive an open pixel next to a wall (lightened), negative a wall pixel next to an
            // opening (darkened); the range is -3 to 3.
            const int v = 3 * f0 - path(x + d, y) - path(x, y + d) - path(x + d, y + d);
            if (v == 0 && f0) {
                // The floor shows the source from higher up: cells of 16 give d = 4 and a shift of
                // 6 rows. It reads the untouched input, and may read above the box.
                const int sy = Y - d - d / 2;
                for (int c = 0; c < 3; ++c)
                    out.at(c, X, Y) = a.colourOnly ? 0xFFFF : src(in, c, X, sy);
                out.at(3, X, Y) = src(in, 3, X, sy);
                continue;
            }
            for (int c = 0; c < 3; ++c) {
                // A transparent source pixel has no usable colour, so the wall colour stands in
                // for it and the mix comes out as pure wall.
                const bool own = a.colourOnly || src(in, 3, X, Y) == 0;
                const float s = float(own ? wall[c] : src(in, c, X, Y));
                int value = int((1 - w) * float(wall[c]) + w * s);
                // One unit of v is worth 10922 and three about half the range, so the sum can
                // leave 16 bits and is clamped.
                if (v > 0)
                    value = std::min(0xFFFF, value + int(float(v * 32768) * 0.33333334f));
                else if (v < 0)
                    value = std::max(0, value + int(float(v * 32768) * 0.33333334f));
                out.at(c, X, Y) = uint16_t(value);
            }
            // Walls and their relief are opaque even where the source was transparent.
            out.at(3, X, Y) = 0xFFFF;
        }
    return merged(in, box, out);
}

// ---------------------------------------------------------------- pileup

struct PileupArgs {
    // Shape 0 is a circle, 1 a square and anything else a triangle.
    int shape, size, varied;
    Color16 ground;
};

// counter: the triangle count before the run; left at its count after it.
inline PlainImage pileup(const PlainImage& in, const Box& box, const PileupArgs& a, int& counter)
{
    const int base = std::clamp(a.size, 6, 200);
    // Only the low byte counts: 1 switches variation on, 0x100 does not.
    const bool varied = (a.varied & 0xFF) != 0;
    // With a base of 24, varied pieces get bands of 36 rows and sizes from 12 up; the others get
    // bands of 24.
    const int band = varied ? int(1.5 * base) : base, smallest = base / 2;
    const int ww = box.w(), wh = box.h();
    // The ground over the work area, in work coordinates.
    std::vector<uint16_t> p[3];
    const uint16_t ground[3] = {a.ground.r, a.ground.g, a.ground.b};
    for (int c = 0; c < 3; ++c)
        p[c].assign(size_t(ww) * wh, ground[c]);
    auto held = [&](int x, int y) { return x >= 0 && y >= 0 && x < ww && y < wh; };
    CrtRand rnd;
    for (int top = 0, bandNo = 0; top < wh; top += band, ++bandNo) {
        // A width of 61 and a base of 24 start from n = 3. Plain pieces make it 6 at a spacing of
        // 12, varied ones 8 at about 9.06, each in two rows per band.
        int n = ww / base + 1;
        float e = 0.5f * float(band);
        if (varied) {
            n = int(n * 2.67);
            e = float(base * (20.0 / 53.0));
        } else {
            n *= 2;
        }
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < n; ++k) {
                // The centre lies up to one base either side of its slot: with 24 the first piece
                // falls between -24 and 23. The x draw has to come before the y draw.
                const int cx = int(float(rnd.next() % (2 * base)) + float(k) * e - float(base));
                const int cy = top + int(float(rnd.next() % (2 * base)) + float(i) * e - float(base));
                unsigned sum[3] = {0, 0, 0};
                const int sx[5] = {cx, cx - 1, cx + 1, cx, cx}, sy[5] = {cy, cy, cy, cy - 1, cy + 1};
                for (int j = 0; j < 5; ++j) {
                    const int X = box.l + std::clamp(sx[j], 0, ww - 1), Y = box.t + std::clamp(sy[j], 0, wh - 1);
                    if (src(in, 3, X, Y))
                        for (int c = 0; c < 3; ++c)
                            sum[c] += src(in, c, X, Y);
                }
                float colour[3];
                // The divisor stays 5 although transparent samples added nothing, so such pieces
                // darken: four samples of 50000 and a transparent one give 40000.
                for (int c = 0; c < 3; ++c)
                    colour[c] = float(sum[c] / 5);
                // With a band of 36 and a smallest of 12 this gives 12 to 35. Without variation no
                // random number is drawn.
                const int size = varied ? smallest + rnd.next() % (band - smallest) : base;
                auto shade = [&](int x, int y, float keep) {
                    if (held(x, y))
                        for (int c = 0; c < 3; ++c)
                            p[c][size_t(y) * ww + x] = uint16_t(keep * float(p[c][size_t(y) * ww + x]));
                };
                auto blend = [&](int x, int y, float t) {
                    if (held(x, y))
                        for (int c = 0; c < 3; ++c) {
                            uint16_t& v = p[c][size_t(y) * ww + x];
                            v = uint16_t((1 - t) * float(v) + t * colour[c]);
                        }
                };
                auto paint = [&](int x, int y) {
                    if (held(x, y))
                        for (int c = 0; c < 3; ++c)
                            p[c][size_t(y) * ww + x] = uint16_t(colour[c]);
                };
                if (a.shape == 0) {
                    const int h = size / 2 + 1;
                    const float r = 0.5f * float(size);
                    const int s = rnd.next() & 1 ? h / 2 : h;
                    for (int v = -h; v <= h; ++v)
                        for (int u = -h; u <= h; ++u) {
                            const float dist = std::sqrt(float(u * u + v * v));
                            if (!(dist < r))
                                continue;
                            // Shadow and disc both fade over the outermost pixel: half a pixel
                            // inside the rim the ground keeps 0.75 and the disc covers 0.5. The
                            // shadow falls s rows further down, where the disc's own pixels come
                            // later and cover it.
                            shade(cx + u + s, cy + v + s, 1 - (r - dist >= 1 ? 0.5f : (r - dist) * 0.5f));
                            blend(cx + u, cy + v, std::min(1.0f, r - dist));
                        }
                } else if (a.shape == 1) {
                    const int s = rnd.next() & 1 ? size / 4 : size / 2;
                    // Gives exactly size pixels: -3 to 3 for 7, and -3 to 2 for 6.
                    const int lo = -(size / 2), hi = size / 2 - (size % 2 ? 0 : 1);
                    for (int v = lo; v <= hi; ++v)
                        for (int u = lo; u <= hi; ++u) {
                            shade(cx + s + u, cy + s + v, 0.5f);
                            paint(cx + u, cy + v);
                        }
                } else {
                    const int c = size / 2, d = size % 2 ? c : c - 1;
                    const int s = rnd.next() & 1 ? c / 2 : c;
                    // The corner alternates with each triangle, across runs too, as the counter
                    // belongs to the caller. For size 6 an upper one has rows of 6 down to 1
                    // pixels, a lower one 1 up to 6.
                    const bool upper = (counter++ & 1) == 0;
                    for (int v = -c; v <= d; ++v)
                        for (int u = -c; u <= (upper ? d - v - c : v); ++u) {
                            shade(cx + s + u, cy + s + v, 0.5f);
                            paint(cx + u, cy + v);
                        }
                }
            }
    }
    PlainImage res = in;
    for (int y = 0; y < wh; ++y)
        for (int x = 0; x < ww; ++x) {
            const int X = box.l + x, Y = box.t + y;
            if (in.coverageAt(X, Y) == 0)
                continue;
            for (int c = 0; c < 3; ++c)
                res.at(c, X, Y) = p[c][size_t(y) * ww + x];
            res.opacity[size_t(Y) * in.width + X] = 0xFFFF;
        }
    return res;
}

// ---------------------------------------------------------------- notch

struct NotchArgs {
    int curved, size, variation, sway;
};

// One cell's mean colour and opacity with the random shape of its tooth: h1 is the peak's height
// above the band, h2 the depth of the valley at the tooth's left edge.
struct NotchSample {
    float rgb[3] = {0, 0, 0};
    int alpha = 0;
    float peakX = 0;
    int h1 = 0, h2 = 0;
};

inline PlainImage notch(const PlainImage& in, const Box& box, const NotchArgs& a, uint32_t seconds)
{
    const int s = a.size, ww = box.w(), wh = box.h();
    // The range of peak heights, at least 2 so that the modulo in take() never divides by zero.
    // Size 16 with variation 37 gives 14, hence peaks of 1 to 14 rows.
    const int H = std::max(2, int(s * 2.4 * a.variation * 0.01));
    // How far the shading lightens the top and darkens the foot: variation 37 gives 68 percent of
    // 32768, that is 22282.
    const int A = (a.curved ? 20480 : 32768) * (a.variation / 2 + 50) / 100;
    CrtRand rnd(seconds);
    for (int i = 0; i < 13; ++i)
        rnd.next();
    // With variation up to 100 a tooth rises at most about 2.4 s above its band and reaches less
    // than 2 s below its top; the pad holds both. merged drops whatever lies outside the box.
    Canvas out(in, 3 * s + 8);
    for (int band = 0; band * s < wh; ++band) {
        const int top = box.t + band * s;
        // The first band alone gets a backdrop at half brightness, drawn before its teeth so that
        // it shows between them. Later bands lie over the feet of the band above.
        for (int layer = band == 0 ? 0 : 1; layer < 2; ++layer) {
            const bool under = layer == 0;
            auto take = [&](int x) {
                NotchSample n;
                unsigned long long sum[3] = {0, 0, 0}, alpha = 0, opaque = 0, count = 0;
                for (int r = 0; r < s && band * s + r < wh; ++r)
                    for (int c = x; c < x + s && c < ww; ++c) {
                        const int X = box.l + c, Y = top + r;
                        ++count;
                        alpha += src(in, 3, X, Y);
                        if (src(in, 3, X, Y)) {
                            ++opaque;
                            for (int k = 0; k < 3; ++k)
                                sum[k] += src(in, k, X, Y);
                        }
                    }
                for (int k = 0; k < 3; ++k) {
                    // Colour is averaged over pixels with some opacity only, so holes don't darken
                    // it, while the opacity below is averaged over all of them.
                    unsigned v = opaque ? unsigned(sum[k] / opaque) : 0;
                    n.rgb[k] = float(under ? v / 2 : v);
                }
                n.alpha = count ? int(alpha / count) : 0;
                float o = 0;
                if (a.sway > 0) {
                    const int r1 = rnd.next(), r2 = rnd.next();
                    o = float((r2 & 1 ? 1 : -1) * (r1 % (a.sway + 1))) * 0.01f;
                }
                // The offset o lies within ±1, so for a size of 10 the peak falls between columns
                // 1 and 9.
                n.peakX = float(s) * 0.4f * o + 0.5f * float(s);
                n.h1 = rnd.next() % H + 1;
                // Needs a size of at least 2, as does the division by s - 1 in put(). Size 10
                // gives 1 to 6.
                n.h2 = rnd.next() % (2 * s / 3) + 1;
                return n;
            };
            NotchSample cur = take(0), next = cur, prev;
            for (int x = 0; x < ww; x += s) {
                prev = NotchSample();
                std::copy(cur.rgb, cur.rgb + 3, prev.rgb);
                prev.alpha = cur.alpha;
                // Must come before cur moves on: next is about to become cur, so this is the left
                // valley of the new tooth. Its neighbour used the same h2 for its right valley,
                // and the two edges meet.
                prev.h2 = next.h2;
                cur = next;
                // Past the right end next stays equal to cur, so the last tooth blends with
                // itself.
                if (x + s < ww)
                    next = take(x + s);
                // One pixel of the tooth at tooth column c, band row r.
                auto put = [&](int c, int r, float k) {
                    if (k <= 0)
                        return;
                    const float f = float(c) / float(s - 1);
                    const bool toPrev = f <= 0.5f;
                    const NotchSample& o = toPrev ? prev : next;
                    // In the middle the tooth has its own colour alone; at either edge it is half
                    // its neighbour's, so adjacent teeth meet in the same mix.
                    const float wc = toPrev ? f + 0.5f : 1.5f - f, wo = toPrev ? 0.5f - f : f - 0.5f;
                    // Runs from 0 at the highest possible peak to 1 at the foot. For s = 16 and H
                    // = 14 row 9 gives 23 / 46 = 0.5, where the colour is left as it is.
                    const float u = float(r + H) / float(2 * s + H);
                    const int X = box.l + x + c, Y = top + r;
                    for (int i = 0; i < 3; ++i) {
                        int v = 0;
                        // A fully transparent side has no colour to give, so the other's is used
                        // unmixed; the opacity further down still blends both.
                        if (o.alpha && cur.alpha)
                            v = int(wo * o.rgb[i] + wc * cur.rgb[i]);
                        else if (cur.alpha)
                            v = int(cur.rgb[i]);
                        else if (o.alpha)
                            v = int(o.rgb[i]);
                        v = u < 0.5f ? std::min(0xFFFF, int(float(v) + float(A) * 2 * (0.5f - u)))
                                     : std::max(0, int(float(v) - float(A) * 2 * (u - 0.5f)));
                        out.at(i, X, Y) = uint16_t(float(v) * k + float(out.at(i, X, Y)) * (1 - k));
                    }
                    const float alpha = wo * float(o.alpha) + wc * float(cur.alpha);
                    out.at(3, X, Y) = uint16_t(float(out.at(3, X, Y)) * (1 - k) + float(int(alpha)) * k);
                };
                if (a.curved && !under) {
                    using P = TmpPoint<float>;
                    const float h1 = float(cur.h1), hc = float(cur.h2), hn = float(next.h2), px = cur.peakX;
                    // Two cubic curves that share c[3], the peak. Their handles next to it lie at
                    // the same height, so the top is rounded and not pointed. All y values are
                    // shifted down by h1, which puts the peak at 0.
                    const P c[7] = {P(0, hc + h1), P(0, h1 + hc - 0.6666f * (h1 + hc)), P(0.3333f * px, 0),
                                    P(px, 0), P(px + 0.6666f * (float(s) - px), 0),
                                    P(float(s) + 0.5f, h1 + hn + 1 - 0.6666f * (hn + h1)),
                                    P(float(s) + 0.5f, h1 + hn + 1)};
                    TmpPolygon<float> poly;
                    poly.add(P(0, h1 + float(2 * s - 1)));
                    poly.add(c[0]);
                    FStroke::flattenBezier(poly, c, 1.0f, 16, 16);
                    poly.add(c[3]);
                    FStroke::flattenBezier(poly, c + 3, 1.0f, 16, 16);
                    poly.add(P(float(s) + 0.5f, h1 + float(2 * s - 1)));
                    // The callbacks get only a void pointer, so put and the shift to be undone
                    // travel through this struct.
                    struct Ctx {
                        decltype(put)* fn;
                        int h1;
                    } ctx{&put, cur.h1};
                    scanPolygon(
                        poly,
                        [](void* v, int x0, int y0, int cov) {
                            auto* k = static_cast<Ctx*>(v);
                            (*k->fn)(x0, y0 - k->h1, float(cov) * (1.0f / 65535.0f));
                        },
                        [](void* v, int x0, int x1, int y0, int cov) {
                            auto* k = static_cast<Ctx*>(v);
                            for (int xx = x0; xx < x1; ++xx)
                                (*k->fn)(xx, y0 - k->h1, float(cov) * (1.0f / 65535.0f));
                        },
                        &ctx, 0xFFFF, false);
                    continue;
                }
                const float tx = cur.peakX, ty = float(-cur.h1);
                for (int r = -cur.h1; r < 2 * s; ++r)
                    for (int c = 0; c < s; ++c) {
                        if (under) {
                            put(c, r, 1);
                            continue;
                        }
                        // The edge's line y at column c decides the side;
                        // the distance to it the coverage.
                        const float ex = float(c) <= tx ? 0.0f : float(s - 1);
                        const float ey = float(float(c) <= tx ? prev.h2 : next.h2);
                        const float dx = ex - tx, dy = ey - ty;
                        const float cross = dx * (float(r) - ty) - dy * (float(c) - tx);
                        const float dist = std::fabs(cross) / std::sqrt(dx * dx + dy * dy);
                        // For the left edge dx is negative and the sign of cross turns round,
                        // hence the comparison of the two signs. A pixel 0.25 below the line gets
                        // 0.75, one 0.25 above it 0.25.
                        const bool below = (cross > 0) == (dx > 0) && cross != 0;
                        put(c, r, dist > 0.5f ? (below ? 1.0f : 0.0f) : below ? 0.5f + dist : 0.5f - dist);
                    }
            }
        }
    }
    return merged(in, box, out);
}

// ---------------------------------------------------------------- spread

struct Px {
    uint16_t r = 0, g = 0, b = 0, a = 0;
};

inline PlainImage spread(const PlainImage& in, const Box& box, int scale, int angle)
{
    // Negative scales become 1, but 0 stays 0 and is caught by the lower bound of one pixel on the
    // block size.
    scale = scale < 0 ? 1 : std::min(scale, 100);
    if (scale == 100 && angle == 0)
        return in;
    const int W = box.w(), H = box.h();
    // Brings the angle into 0 to 359 and reverses its sense: 30 becomes 330, while -90, 270 and
    // 630 all become 90.
    const int dir = (360 - ((angle % 360) + 360) % 360) % 360;
    const double cs = std::cos(dir * 0.01745329277777778), sn = std::sin(dir * 0.01745329277777778);
    std::vector<Px> px(size_t(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            px[size_t(y) * W + x] = Px{src(in, 0, box.l + x, box.t + y), src(in, 1, box.l + x, box.t + y),
                                       src(in, 2, box.l + x, box.t + y), src(in, 3, box.l + x, box.t + y)};
    const int bw = std::max(1, scale * W / 100), bh = std::max(1, scale * H / 100);
    // tw and th are the tile's size. ww and wh are the wrap limits and the row length sample()
    // uses; it captures them by reference, so setting them switches what it reads.
    int tw = bw, th = bh, ww = tw, wh = th;
    double t = 1, sx = cs, sy = sn;
    // Wraps by one period only, so callers must stay within one period of the range.
    auto once = [](float v, int n) { return v < 0 ? v + float(n) : v >= float(n) ? v - float(n) : v; };
    auto sample = [&](float x, float y) {
        x = once(x, ww), y = once(y, wh);
        const float fx0 = std::floor(x), fy0 = std::floor(y);
        const float fx = x - fx0, fy = y - fy0;
        // Needed besides once(): a tiny negative value plus n can round to n itself, and the right
        // and lower neighbours may step past the edge.
        auto idx = [](int i, int n) { return ((i % n) + n) % n; };
        const int x0 = idx(int(fx0), ww), x1 = idx(int(fx0) + 1, ww), y0 = idx(int(fy0), wh),
                  y1 = idx(int(fy0) + 1, wh);
        const Px q[4] = {px[size_t(y0) * ww + x0], px[size_t(y0) * ww + x1], px[size_t(y1) * ww + x0],
                         px[size_t(y1) * ww + x1]};
        const float wgt[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
        Px res;
        if (!q[0].a && !q[1].a && !q[2].a && !q[3].a)
            return res;
        float alpha = 0, den = 0, num[3] = {0, 0, 0};
        for (int i = 0; i < 4; ++i) {
            const float ai = float(q[i].a) * wgt[i];
            alpha += ai;
            // Colours are weighted by opacity, so the hidden colour of a transparent pixel doesn't
            // bleed into its neighbours.
            const float k = ai * (1.0f / 65535.0f);
            den += k;
            num[0] += k * float(q[i].r);
            num[1] += k * float(q[i].g);
            num[2] += k * float(q[i].b);
        }
        auto lim = [](float v) { return uint16_t(v <= 0 ? 0 : v >= 65535.0f ? 65535 : int(v)); };
        if (den == 0) {
            res.a = lim(alpha);
            return res;
        }
        res.r = lim(num[0] / den), res.g = lim(num[1] / den), res.b = lim(num[2] / den);
        res.a = lim(alpha);
        return res;
    };
    if (tw != W || th != H) {
        // The ratio of the widths serves both axes.
        const float e = float(W) / float(tw);
        if (e <= 2) {
            // Up to a ratio of 2 the source is not shrunk: it stays the tile, and the step per
            // output pixel grows by e instead.
            tw = ww = W, th = wh = H;
            t = e, sx = cs * e, sy = sn * e;
        } else {
            // The small tile overwrites the front of the buffer that sample() still reads with
            // rows of W. Unless a sample wraps, the write index i * tw + k doesn't pass the pixel
            // being read, so the loop order matters.
            ww = W, wh = H;
            for (int i = 0; i < th; ++i)
                for (int k = 0; k < tw; ++k) {
                    // The positions accumulate in single precision.
                    float x = 0, y = 0;
                    for (int j = 0; j < k; ++j)
                        x += e;
                    for (int j = 0; j < i; ++j)
                        y += e;
                    Px v = sample(x, y);
                    // Above a ratio of 4 one sample would skip too much of the source, so four,
                    // half a step apart, are averaged.
                    if (e > 4) {
                        const Px q[4] = {v, sample(x + e / 2, y), sample(x, y + e / 2), sample(x + e / 2, y + e / 2)};
                        v.r = uint16_t((q[0].r + q[1].r + q[2].r + q[3].r) / 4);
                        v.g = uint16_t((q[0].g + q[1].g + q[2].g + q[3].g) / 4);
                        v.b = uint16_t((q[0].b + q[1].b + q[2].b + q[3].b) / 4);
                        v.a = uint16_t((q[0].a + q[1].a + q[2].a + q[3].a) / 4);
                    }
                    px[size_t(i) * tw + k] = v;
                }
        }
    }
    // From here on px has rows of tw, and sample() must wrap at the tile's edge.
    ww = tw, wh = th;
    PlainImage res = in;
    for (int r = 0; r < H; ++r) {
        const double m = (tw - 1) * 0.5, o = (th - 1) * 0.5;
        // Places the tile's centre at the centre of the work area: for W = 61 and a tile of 12, u
        // starts at -24.5 - 5.5 = -30.
        const double u = (0 - (W - bw) * 0.5) * t - m, v = (r - (H - bh) * 0.5) * t - o;
        float x = float(u * cs - v * sn + m), y = float(u * sn + v * cs + o);
        // The start can lie several tiles away, more than once() could bring back.
        while (x < 0)
            x += float(ww);
        while (x >= float(ww))
            x -= float(ww);
        while (y < 0)
            y += float(wh);
        while (y >= float(wh))
            y -= float(wh);
        for (int c = 0; c < W; ++c) {
            // Steps before sampling, so column 0 is already one step in. The rounding to float
            // builds up along the row, and a direct formula would give other pixels.
            x = once(float(x + sx), ww);
            y = once(float(y + sy), wh);
            const Px p = sample(x, y);
            const int X = box.l + c, Y = box.t + r;
            // Tested only after the step, so unselected columns still move the position on.
            if (in.coverageAt(X, Y) == 0)
                continue;
            if (p.a) {
                res.at(0, X, Y) = p.r, res.at(1, X, Y) = p.g, res.at(2, X, Y) = p.b;
            }
            res.opacity[size_t(Y) * in.width + X] = p.a;
        }
    }
    return res;
}

} // namespace QV::patternref
