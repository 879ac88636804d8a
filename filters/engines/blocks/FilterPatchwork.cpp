/*
 * Turns each band of the picture into one row of square or triangular cells, flattens each cell to
 * its mean colour and moves it up and left by a depth, with dark walls closing the gap. margins
 * must run first, since it restarts the random generator and the band count and asks for the room
 * that moved cells need. processBuffer then makes three passes over the shared cell list: means,
 * depths, drawing. The parity of the band count decides how odd rows are staggered.
 */
#include "filters/engines/blocks/FilterPatchwork.h"

#include <algorithm>

#include "filters/engines/common/Luma.h"

namespace QV {

FilterPatchwork::FilterPatchwork() : Pinsel::FilterBuff(0, 0) {}

FilterPatchworkWithData::FilterPatchworkWithData(int k, int s, int sel, int t, int f)
{
    kind = k;
    size = s;
    selection = sel;
    threshold = t;
    flags = f;
}

// Repeats the depth arithmetic of processBuffer at its largest random results, so the two must
// change together. Squares of size 31 give d0 = 7 and q = 1: a high cell reaches 7 + 2 - 1 = 8, a
// low one 3 - 1 = 2. The low bound wins when d0 is 0, where high cells reach 1 and low ones 2.
int FilterPatchwork::maxDepth() const
{
    const int d0 = kind == Squares ? size / 4 : size / 8, q = d0 / 4;
    return (flags & kVariation) ? std::max(d0 + std::max(q, 2) - 1, std::max(q, 3) - 1) : d0;
}

void FilterPatchwork::margins(int& top, int& bottom, int& left, int& right, int& lines, int& merge)
{
    const int s = std::max(size, 1);
    // Band parity and random sequence restart here, so a second query in the middle of a run would
    // break the stagger.
    calls_ = 0;
    random_ = FilterRandom();
    lines = s, merge = 1;
    bottom = 3 * s / 2;
    right = 2 * s;
    if (kind == Squares) {
        // Deep faces of large squares rise above the quarter-size margin.
        top = std::max((s + 3) / 4 + 1, maxDepth());
        left = s;
    } else {
        // Small triangles can sink deeper than half their size.
        top = std::max(s / 2, maxDepth());
        // An odd row can start two cells to the left, at -2 * s, and its faces move further left
        // by their depth.
        left = std::max(s / 2, maxDepth()) + 2 * s;
    }
}

bool FilterPatchwork::processBuffer(Pinsel*, const Rect&, int stride, int count, const Point&, uint16_t* coverage,
                                    int channels, uint16_t* const* source, uint16_t* sourceMask,
                                    uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* flagsIn)
{
    if (channels != 3)
        return false;
    const BandPlanes b{stride, count, channels, coverage, source, sourceMask, destination, destinationMask, flagsIn};
    const int s = size;
    const bool odd = calls_ % 2 != 0;
    cells_.clear();
    if (kind == Squares) {
        // With kPhase the odd bands start half a cell to the left, which lays the squares like
        // bricks.
        const int start = (flags & kPhase) && odd ? -(s / 2) : 0;
        for (int x = start; x < count; x += s) {
            Cell c;
            c.x = x;
            cellMeans(b, x, s, c.mean, c.mask);
            cells_.push_back(c);
        }
    } else {
        // Cells alternate upright and inverted from the start, so beginning one cell earlier turns
        // over the triangle at a given column; kPhase keeps the bands alike instead.
        const int start = !(flags & kPhase) && odd ? -2 * s : -s;
        bool up = true;
        for (int x = start; x < count; x += s, up = !up) {
            Cell c;
            c.x = x;
            c.up = up;
            for (int k = 0; k < 3; ++k) {
                CellSums sums;
                for (int y = 0; y < s; ++y) {
                    // For s = 4 an upright cell spans column 3 in row 0 and columns 0 to 6 in row
                    // 3. The inverted cell at 4 takes 4 to 10 and then 7 alone, so neighbours meet
                    // without overlap.
                    const int from = up ? s - 1 - y : y, to = up ? s - 1 + y : 2 * s - 2 - y;
                    for (int i = from; i <= to; ++i)
                        sums.add(b, k, b.at(x + i, y));
                }
                c.mean[k] = sums.colourMean();
                if (k == 0)
                    c.mask = sums.maskMean();
            }
            cells_.push_back(c);
        }
    }
    const uint32_t t = level();
    const int d0 = kind == Squares ? s / 4 : s / 8, q = d0 / 4;
    const bool variation = (flags & kVariation) != 0;
    for (size_t i = 0; i < cells_.size(); ++i) {
        Cell& c = cells_[i];
        uint32_t value;
        switch (selection) {
        case Brightness:
            value = std::max({c.mean[0], c.mean[1], c.mean[2]});
            break;
        case Luminance:
            value = luma16(c.mean[0], c.mean[1], c.mean[2]);
            break;
        case Checker:
            // Triangles with an even i are upright, so even bands raise the inverted ones and odd
            // bands the upright ones.
            value = int(i % 2) != calls_ % 2 ? 65535 : 0;
            break;
        default:
            value = random_.rand() % 2 ? 65535 : 0;
            break;
        }
        // Without variation a high cell still draws a number, whose remainder by 1 is 0; dropping
        // that call would change the Random choice for the cells after it.
        if (value > t)
            c.depth = d0 + random_.rand() % (variation ? std::max(q, 2) : 1);
        else
            c.depth = variation ? random_.rand() % std::max(q, 3) : 0;
    }
    // Left to right matters: a face must cover the part of its left neighbour's wall that it
    // overlaps.
    for (int k = 0; k < 3; ++k)
        for (const Cell& c : cells_) {
            if (kind == Squares)
                drawSquare(b, k, c);
            else
                drawTriangle(b, k, c);
        }
    ++calls_;
    return true;
}

namespace {

struct Shades {
    uint16_t u, light, dark, half, top;
    // 57343 is the largest value that can take 8192 more without wrapping.
    explicit Shades(uint16_t v)
        : u(v), light(v > 57343 ? 65535 : uint16_t(v + 8192)), dark(uint16_t(v / 4)), half(uint16_t(v / 2)),
          top(uint16_t(std::min(65535, v + 16384)))
    {
    }
};

// Writes a cell's pixels into one channel's plane from the cell's corner,
// and its coverage into the mask for the first channel.
struct PatchworkPen {
    const BandPlanes& b;
    uint16_t* d;
    uint16_t* m;
    int x0, y0;
    uint16_t mask;

    // Writes without clipping, so the margins must allow for the farthest offset drawn.
    void operator()(int x, int y, uint16_t v, bool withMask = true) const
    {
        const ptrdiff_t p = b.at(x0 + x, y0 + y);
        d[p] = v;
        if (m && withMask)
            m[p] = mask;
    }
};

} // namespace

void FilterPatchwork::drawSquare(const BandPlanes& b, int k, const Cell& c) const
{
    const int s = size, depth = c.depth;
    const Shades sh(c.mean[k]);
    // The origin is the corner of the moved face, so the walls end at the cell's unmoved edge: for
    // s = 8 and depth 3 the right wall stops at offset 10, column 7 of the cell.
    const PatchworkPen put{b, b.destination[k], k == 0 ? b.destinationMask : nullptr, c.x - depth, -depth, c.mask};
    put(0, 0, sh.top);
    for (int x = 1; x < s; ++x)
        put(x, 0, sh.light);
    // At depth 0 this pixel lies beyond the cell, so its coverage is left alone.
    put(s, 0, sh.dark, depth > 0);
    for (int r = 1; r < s; ++r) {
        put(0, r, sh.light);
        for (int x = 1; x < s; ++x)
            put(x, r, sh.u);
        for (int x = s, e = s + std::min(r + 1, depth); x < e; ++x)
            put(x, r, sh.dark);
    }
    for (int j = 0; j < depth; ++j)
        for (int x = j; x <= s + depth - 1; ++x)
            put(x, s + j, sh.dark);
}

void FilterPatchwork::drawTriangle(const BandPlanes& b, int k, const Cell& c) const
{
    const int s = size, depth = c.depth;
    const Shades sh(c.mean[k]);
    const PatchworkPen put{b, b.destination[k], k == 0 ? b.destinationMask : nullptr, c.x - depth, -depth, c.mask};
    if (c.up) {
        put(s - 1, 0, uint16_t((uint32_t(sh.half) + sh.light) >> 1));
        for (int r = 1; r < s; ++r) {
            put(s - 1 - r, r, sh.light);
            for (int x = s - r; x <= s - 2 + r; ++x)
                put(x, r, sh.u);
            // This slant falls at 45 degrees, the direction of the shift, so it shows no wall.
            put(s - 1 + r, r, sh.half);
        }
        for (int j = 0; j < depth; ++j)
            for (int x = j; x <= j + 2 * s - 1; ++x)
                put(x, s + j, sh.dark);
    } else {
        for (int x = 0; x <= 2 * s - 2; ++x)
            put(x, 0, sh.light);
        for (int r = 1; r < s; ++r) {
            for (int x = r; x <= 2 * s - 2 - r; ++x)
                put(x, r, sh.u);
            // For depth 4 the wall is 2, 4, 6, then 8 pixels wide, and tapers 8, 6, 4, 2 below the
            // tip.
            for (int x = 2 * s - 1 - r, e = x + std::min(2 * r, 2 * depth); x < e; ++x)
                put(x, r, sh.dark);
        }
        for (int j = 0; j < depth; ++j)
            for (int x = s + j; x <= s + 2 * depth - j - 1; ++x)
                put(x, s + j, sh.dark);
    }
}

} // namespace QV
