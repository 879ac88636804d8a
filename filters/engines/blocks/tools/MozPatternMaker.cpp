#include "filters/engines/blocks/tools/MozPatternMaker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <stdexcept>
#include <utility>

namespace QV::mozmaker {

namespace {

// Which piece of the infinite tiling a pixel belongs to.
using Key = std::pair<int64_t, int64_t>;
using Tiling = std::function<Key(int x, int y)>;

int64_t floorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int64_t mod(int64_t a, int64_t b) { return a - floorDiv(a, b) * b; }
Key key(int64_t a, int64_t b) { return {a, b}; }

enum class Shade { Flat, Bevel, Cone, Pyramid, Wave, Ring };

// Cuts one repeat out of a tiling: the pieces whose first pixel (topmost,
// then leftmost) falls in [0, px) x [0, py), each drawn whole. Repeating
// the box at the pitches then covers the plane exactly once.
MozPattern cut(const Tiling& tiling, int px, int py, Shade shade)
{
    const int reachX = 4 * px + 64, reachY = 4 * py + 64;
    struct Piece {
        int firstX = 0, firstY = 0;
        bool any = false;
        std::vector<std::pair<int, int>> pixels;
    };
    std::map<Key, Piece> pieces;
    for (int y = -reachY; y < py + reachY; ++y)
        for (int x = -reachX; x < px + reachX; ++x) {
            Piece& p = pieces[tiling(x, y)];
            if (!p.any || y < p.firstY || (y == p.firstY && x < p.firstX)) {
                p.firstX = x;
                p.firstY = y;
                p.any = true;
            }
            p.pixels.emplace_back(x, y);
        }
    std::vector<const Piece*> owned;
    int minX = 1 << 30, maxX = -(1 << 30), maxY = 0;
    for (const auto& [k, p] : pieces) {
        if (p.firstX < 0 || p.firstX >= px || p.firstY < 0 || p.firstY >= py)
            continue;
        for (const auto& [x, y] : p.pixels) {
            if (x <= -reachX || x >= px + reachX - 1 || y >= py + reachY - 1)
                throw std::logic_error("piece larger than the window");
            minX = std::min(minX, x), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
        }
        owned.push_back(&p);
    }
    if (owned.empty() || owned.size() >= size_t(MozPattern::kRegionLimit))
        throw std::logic_error("pieces do not fit the region ids");
    MozPattern m;
    m.width = maxX - minX + 1;
    m.height = maxY + 1;
    m.pitchX = px;
    m.pitchY = py;
    m.regions.assign(size_t(m.width) * m.height, 0);
    m.shades.assign(m.regions.size(), 0);
    for (size_t i = 0; i < owned.size(); ++i) {
        const Piece& p = *owned[i];
        double cx = 0, cy = 0;
        int left = 1 << 30, right = -(1 << 30), top = 1 << 30, bottom = -(1 << 30);
        for (const auto& [x, y] : p.pixels) {
            cx += x, cy += y;
            left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        }
        cx /= double(p.pixels.size());
        cy /= double(p.pixels.size());
        const double radius = std::max(1.0, 0.5 * std::max(right - left + 1, bottom - top + 1));
        const Key self = tiling(p.pixels.front().first, p.pixels.front().second);
        for (const auto& [x, y] : p.pixels) {
            const size_t at = size_t(y) * m.width + size_t(x - minX);
            m.regions[at] = uint8_t(i + 1);
            double s = 0;
            switch (shade) {
            case Shade::Flat:
                break;
            case Shade::Bevel: {
                // Light on the upper left edges, dark on the lower right.
                int edge = 0;
                for (int d = 1; d <= 3 && !edge; ++d) {
                    if (tiling(x - d, y) != self || tiling(x, y - d) != self)
                        edge = 4 - d;
                    else if (tiling(x + d, y) != self || tiling(x, y + d) != self)
                        edge = d - 4;
                }
                s = edge * 18;
                break;
            }
            case Shade::Cone:
                s = 60 - 100 * std::hypot(x - cx, y - cy) / radius;
                break;
            case Shade::Pyramid:
                s = 60 - 100 * std::max(std::abs(x - cx), std::abs(y - cy)) / radius;
                break;
            case Shade::Wave:
                s = 50 * std::sin((x - left) * 6.2831853 / std::max(2, right - left + 1));
                break;
            case Shade::Ring:
                s = 50 * std::cos(std::hypot(x - cx, y - cy) * 6.2831853 / std::max(2.0, radius / 1.5));
                break;
            }
            m.shades[at] = int8_t(std::clamp(int(std::lround(s)), -128, 127));
        }
    }
    return m;
}

// ---- tilings ----

Tiling grid(int w, int h)
{
    return [=](int x, int y) { return key(floorDiv(x, w), floorDiv(y, h)); };
}

// Rows of bricks, each row shifted by `shift` against the one above.
Tiling bricks(int w, int h, int shift)
{
    return [=](int x, int y) {
        const int64_t row = floorDiv(y, h);
        return key(row, floorDiv(x - row * shift, w));
    };
}

// Squares cut along a diagonal.
Tiling rightTriangles(int s, bool rising)
{
    return [=](int x, int y) {
        const int64_t cx = floorDiv(x, s), cy = floorDiv(y, s);
        const int64_t u = mod(x, s), v = mod(y, s);
        const bool lower = rising ? u + v >= s : u >= v;
        return key(cx * 2 + (lower ? 1 : 0), cy);
    };
}

// Rows of triangles pointing up and down, base w, height h.
Tiling strips(int w, int h, bool shiftRows)
{
    return [=](int x, int y) {
        const int64_t row = floorDiv(y, h), t = mod(y, h);
        const int64_t xs = x - (shiftRows && (row & 1) ? w / 2 : 0);
        const int64_t a = floorDiv(2 * h * xs - w * t, 2 * int64_t(h) * w);
        const int64_t b = floorDiv(2 * h * xs + w * t, 2 * int64_t(h) * w);
        return key(row, a * 4096 + b);
    };
}

// The nearest of a periodic set of seeds (a metric: 0 Euclid, 1 city
// block, 2 chessboard); ties go to the seed listed first.
Tiling voronoi(int px, int py, std::vector<std::pair<int, int>> seeds, int metric)
{
    return [=](int x, int y) {
        const int64_t cx = floorDiv(x, px), cy = floorDiv(y, py);
        int64_t best = -1;
        Key bestKey{0, 0};
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                for (size_t i = 0; i < seeds.size(); ++i) {
                    const int64_t sx = (cx + dx) * px + seeds[i].first, sy = (cy + dy) * py + seeds[i].second;
                    const int64_t ax = std::abs(x - sx), ay = std::abs(y - sy);
                    const int64_t d = metric == 0 ? ax * ax + ay * ay : metric == 1 ? ax + ay : std::max(ax, ay);
                    const Key k{(cx + dx) * 64 + int64_t(i), cy + dy};
                    if (best < 0 || d < best || (d == best && k < bestKey)) {
                        best = d;
                        bestKey = k;
                    }
                }
        return bestKey;
    };
}

Tiling hexagons(int w, int h) { return voronoi(w, h, {{0, 0}, {w / 2, h / 2}}, 0); }

// Octagons with small squares in the corners between them.
Tiling octagons(int p)
{
    return [=](int x, int y) {
        const int64_t cx = floorDiv(x + p / 2, p), cy = floorDiv(y + p / 2, p);
        const int64_t dx = std::abs(x - cx * p), dy = std::abs(y - cy * p);
        if (dx + dy <= p * 3 / 4)
            return key(cx * 2, cy);
        // The corner square this pixel lies in.
        const int64_t qx = floorDiv(x, p), qy = floorDiv(y, p);
        return key(qx * 2 + 1, qy);
    };
}

// Pairs of bars, alternately lying and standing, in s x s blocks.
Tiling basket(int s)
{
    return [=](int x, int y) {
        const int64_t bx = floorDiv(x, s), by = floorDiv(y, s);
        const bool lying = ((bx + by) & 1) == 0;
        const int64_t half = lying ? mod(y, s) * 2 / s : mod(x, s) * 2 / s;
        return key(bx * 2 + half, by);
    };
}

// Steps of `steps` columns, each column's bar one step lower than the last.
Tiling stairs(int w, int h, int steps)
{
    return [=](int x, int y) {
        const int64_t col = floorDiv(x, w);
        const int64_t bar = floorDiv(y - col * h, 2 * h);
        return key(floorDiv(col, steps), bar);
    };
}

// Herringbone-like zigzag: bars that lie in one column of blocks and stand
// in the next.
Tiling zigzag(int w, int h)
{
    return [=](int x, int y) {
        const int64_t col = floorDiv(x, 2 * w);
        const int64_t u = mod(x, 2 * w);
        const int64_t shifted = y + (u < w ? 0 : h);
        return key(col * 2 + (u < w ? 0 : 1), floorDiv(shifted, 2 * h));
    };
}

struct Recipe {
    Tiling tiling;
    int px, py;
};

std::vector<Recipe> recipes()
{
    return {
        {grid(12, 12), 12, 12},                                   // 1 squares
        {bricks(16, 8, 8), 16, 16},                               // 2 bricks
        {bricks(18, 6, 6), 18, 18},                               // 3 thirds
        {rightTriangles(12, true), 12, 12},                       // 4 triangles
        {hexagons(14, 24), 14, 24},                               // 5 hexagons
        {voronoi(16, 16, {{0, 0}, {8, 8}}, 1), 16, 16},          // 6 rhombi
        {stairs(4, 4, 4), 16, 8},                                 // 7 stairs
        {octagons(16), 16, 16},                                   // 8 octagons and squares
        {basket(12), 24, 24},                                     // 9 basket weave
        {zigzag(6, 6), 12, 12},                                   // 10 zigzag
        {strips(16, 12, false), 16, 12},                          // 11 triangle rows
        {strips(16, 12, true), 16, 24},                           // 12 shifted triangle rows
        {voronoi(20, 20, {{0, 0}, {10, 4}, {4, 10}, {14, 14}}, 0), 20, 20},  // 13 pentagons
        {voronoi(24, 16, {{0, 0}, {12, 0}, {6, 8}, {18, 8}}, 0), 24, 16},    // 14 narrow hexagons
        {grid(20, 10), 20, 10},                                   // 15 wide tiles
        {bricks(24, 8, 6), 24, 32},                               // 16 creeping bricks
        {rightTriangles(16, false), 16, 16},                      // 17 falling triangles
        {hexagons(20, 34), 20, 34},                               // 18 large hexagons
        {voronoi(12, 24, {{0, 0}, {6, 12}}, 1), 12, 24},         // 19 tall rhombi
        {voronoi(24, 24, {{0, 0}, {12, 12}}, 2), 24, 24},        // 20 offset squares
        {octagons(24), 24, 24},                                   // 21 large octagons
        {basket(16), 32, 32},                                     // 22 wide basket
        {voronoi(30, 30, {{3, 2}, {17, 6}, {9, 15}, {24, 20}, {12, 26}}, 0), 30, 30},  // 23 stones
        {zigzag(8, 4), 16, 8},                                    // 24 flat zigzag
        {voronoi(20, 20, {{0, 0}, {10, 0}, {5, 10}, {15, 10}}, 1), 20, 20},  // 25 small rhombi
        {bricks(12, 12, 4), 12, 36},                              // 26 stepped blocks
    };
}

// The engine draws the extra row of cells that pieces reaching over two
// pitch rows need only for the seventh polygon pattern.
constexpr size_t kTallRecipe = 6;

std::vector<MozPattern> make(const std::vector<Shade>& shades, bool polygons)
{
    std::vector<MozPattern> out;
    std::vector<Recipe> r = recipes();
    if (!polygons)
        r.erase(r.begin() + long(kTallRecipe));
    for (size_t i = 0; i < shades.size(); ++i) {
        const Recipe& c = r[i % r.size()];
        out.push_back(cut(c.tiling, c.px, c.py, shades[i]));
    }
    return out;
}

void put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

} // namespace

std::vector<MozPattern> polygonPatterns() { return make(std::vector<Shade>(26, Shade::Flat), true); }

std::vector<MozPattern> gradationPatterns()
{
    const Shade kinds[] = {Shade::Bevel, Shade::Cone, Shade::Pyramid, Shade::Wave, Shade::Ring};
    std::vector<Shade> s;
    for (int i = 0; i < 43; ++i)
        s.push_back(kinds[i % 5]);
    return make(s, false);
}

std::vector<uint8_t> fileBytes(const std::vector<MozPattern>& patterns, bool withShade)
{
    std::vector<uint8_t> body;
    std::vector<uint32_t> offsets;
    for (const MozPattern& p : patterns) {
        offsets.push_back(uint32_t(body.size()));
        const uint32_t area = uint32_t(p.width) * uint32_t(p.height);
        put32(body, 16 + area * (withShade ? 2 : 1));
        put32(body, uint32_t(p.width));
        put32(body, uint32_t(p.height));
        put32(body, uint32_t(p.pitchX));
        put32(body, uint32_t(p.pitchY));
        body.insert(body.end(), p.regions.begin(), p.regions.end());
        if (withShade)
            for (int8_t s : p.shades)
                body.push_back(uint8_t(s));
    }
    std::vector<uint8_t> out;
    put32(out, uint32_t(patterns.size()));
    for (uint32_t o : offsets)
        put32(out, o);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

} // namespace QV::mozmaker
