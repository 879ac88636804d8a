/*
 * Cuts the picture into squares, triangles, diamonds or hexagons and lays each piece back, moved
 * by a small random offset, over a prepared background. margins sets the band height from the tile
 * size and restarts the call count and the random generator, so it must come before processBuffer.
 * A band call fills the background, then draws one offset per tile and hands the tile line by line
 * to copyRow, which clips and copies. Moved tiles reach into neighbouring bands, so the background
 * is prepared one band ahead and the bands must follow in order.
 */
#include "filters/engines/blocks/FilterTile.h"

#include <algorithm>

#include "engine/tiles/Rect.h"
#include "filters/engines/common/FilterClock.h"

namespace QV {

// A band call's planes with the rectangle counted from its corner, so that
// a rectangle away from the image's origin clips as one at the origin.
struct FilterTile::Band {
    BandPlanes p;
    int right = 0;     // last column of the rectangle, from the band origin
    int bandTop = 0;   // the band's first row, from the rectangle's top
    int bottom = 0;    // last row of the rectangle, from its top
    int shape = 0;
    // The planes' extent around the band.
    int minX = 0, maxX = 0, minY = 0, maxY = 0;

    bool inside(int x, int y) const { return x >= minX && x < maxX && y >= minY && y < maxY; }
};

FilterTile::FilterTile() : FilterCommonBuff(0, 0) {}

FilterTileWithData::FilterTileWithData(int s, int m, int bg, int sh, const Color16& a, const Color16& b)
{
    size = s;
    moving = m;
    background = bg;
    shape = sh;
    colourA = a;
    colourB = b;
}

void FilterTile::margins(int& top, int& bottom, int& left, int& right, int& lines, int& merge)
{
    const int s = std::max(size, 1);
    // The spare row leaves a gap between rows of tiles. Even diamonds take two, so that the
    // in-between ones sit exactly half a band away: size 6 gives 8 rows and a step of 7 / 2 + 1 =
    // 4.
    rows_ = shape == Diamonds && s % 2 == 0 ? s + 2 : s + 1;
    top = bottom = left = right = 2 * rows_;
    lines = rows_;
    merge = 1;
    calls_ = 0;
    random_.srand(FilterClock::nowSeconds());
    random_.discard(13);
}

// Takes four numbers per tile, even when nothing moves. With size 41 and moving 50, h is 20 and
// each axis shifts by 0 to 19 pixels either way.
FilterTile::Offset FilterTile::draw()
{
    const int s = std::max(size, 1);
    int h = moving * (s - 1) / 100;
    // An h of 1 would round each shift down to 0; 2 is the least that can move a tile by a pixel.
    if (moving != 0 && h < 2)
        h = 2;
    Offset o;
    const int mx = h * (random_.rand() % 100) / 100;
    const int my = h * (random_.rand() % 100) / 100;
    o.dx = random_.rand() % 2 ? -mx : mx;
    o.dy = random_.rand() % 2 ? -my : my;
    return o;
}

void FilterTile::copyRow(const Band& b, int row, int from, int to, Offset o, bool blendEnds) const
{
    // Rows above the rectangle are not part of the picture.
    if (b.bandTop + row < 0)
        return;
    const int ty = row + o.dy;
    if (!b.inside(0, row) || !b.inside(0, ty))
        return;
    const BandPlanes& p = b.p;
    // The columns copied: those of the shape's rectangle whose pixel and
    // whose place after the move both lie in the planes.
    int first = std::max({0, b.minX, b.minX - o.dx});
    // Subtracting dx turns the limit on the target column into one on the source column.
    int last = std::min(b.maxX, b.maxX - o.dx) - 1;
    if (b.shape == Hexagons)
        last = std::min(last, b.right - 1);
    else if (b.shape != Squares)
        last = std::min(last, b.right);
    // The move is held in d0 alone, so source and target share the column index c below.
    const ptrdiff_t s0 = p.at(0, row), d0 = p.at(o.dx, ty);
    const int lo = std::max(from, first), hi = std::min(to, last);
    // Spans are a tile wide: a plain loop, not a library call per plane.
    auto copySpan = [&](uint16_t* to, const uint16_t* from) {
        for (int c = lo; c <= hi; ++c)
            to[c] = from[c];
    };
    for (int k = 0; k < 3; ++k)
        copySpan(p.destination[k] + d0, p.source[k] + s0);
    copySpan(p.destinationMask + d0, p.sourceMask + s0);
    if (!blendEnds)
        return;
    // Averages the pixel beyond each end with what the destination already holds, so the
    // background has to be filled first. An end that was clipped away gets no blend.
    for (int c : {from - 1, to + 1}) {
        if (c < first || c > last)
            continue;
        const ptrdiff_t s = s0 + c, d = d0 + c;
        for (int k = 0; k < 3; ++k)
            p.destination[k][d] = uint16_t((uint32_t(p.destination[k][d]) + p.source[k][s]) >> 1);
        p.destinationMask[d] = uint16_t((uint32_t(p.destinationMask[d]) + p.sourceMask[s]) >> 1);
    }
}

void FilterTile::fillBackground(const BandPlanes& b, int firstRow, int lastRow) const
{
    for (int y = firstRow; y <= lastRow; ++y) {
        const ptrdiff_t row = b.at(0, y);
        switch (background) {
        case FillB:
        case FillA: {
            const Color16& c = background == FillB ? colourB : colourA;
            std::fill_n(b.destination[0] + row, b.count, c.r);
            std::fill_n(b.destination[1] + row, b.count, c.g);
            std::fill_n(b.destination[2] + row, b.count, c.b);
            break;
        }
        case Invert:
            // Inverts the destination in place, so a row must be filled once only: a second pass
            // would undo the first.
            for (int k = 0; k < 3; ++k)
                for (int x = 0; x < b.count; ++x)
                    b.destination[k][row + x] = uint16_t(65535 - b.destination[k][row + x]);
            break;
        // Only the mask is cleared; the colours keep their values.
        case Clear:
            std::fill_n(b.destinationMask + row, b.count, uint16_t(0));
            break;
        default:
            break;
        }
    }
}

bool FilterTile::processBuffer(Pinsel*, const Rect& rect, int stride, int count, const Point& origin,
                               uint16_t* coverage, int channels, uint16_t* const* source, uint16_t* sourceMask,
                               uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* flags)
{
    if (channels != 3)
        return false;
    const int s = std::max(size, 1), r = rows_, margin = 2 * r;
    Band b;
    b.p = BandPlanes{stride, count, channels, coverage, source, sourceMask, destination, destinationMask, flags};
    b.right = rect.right - rect.left;
    b.bandTop = origin.y - rect.top;
    b.bottom = rect.bottom - rect.top;
    b.shape = shape;
    b.minX = -margin, b.maxX = count + margin, b.minY = -margin, b.maxY = r + margin;
    if (count > 0) {
        // The first call fills two bands and later ones only the band ahead, so a tile moved down
        // lands on finished background and no row is filled twice.
        fillBackground(b.p, calls_ == 0 ? 0 : r, 2 * r - 1);
        // Rows of a tile starting at band row y0, cut at the rectangle's bottom.
        auto rowsFrom = [&](int y0) {
            const int t = b.bandTop + y0;
            // bottom is itself a row of the picture: with bottom = 99, t = 96 and s = 8, 4 rows
            // remain, 96 to 99. A tile starting below it gets a count of zero or less and draws
            // nothing.
            return t + s >= b.bottom ? std::min(s, b.bottom - t + 1) : s;
        };
        // s1 is the size rounded up to an odd number, which gives pieces a middle column.
        const int k = count / s, s1 = s | 1, odd = calls_ % 2;
        switch (shape) {
        case Squares:
            for (int i = 0; i <= k + 1; ++i) {
                const int x = i * r - (odd ? r / 2 : 0);
                const Offset o = draw();
                // Squares are cut at the right edge here, because copyRow does not limit them to
                // the rectangle.
                const int w = x + s >= b.right ? std::min(s, b.right - x + 1) : s;
                for (int j = 0, n = rowsFrom(0); j < n; ++j)
                    copyRow(b, j, x, x + w - 1, o, false);
            }
            break;
        case Triangles:
            for (int i = 0; i <= k; ++i) {
                const int x = i * (s1 + 3);
                for (int second = 0; second < 2; ++second) {
                    const int centre = second ? x + s1 / 2 + 2 : x;
                    const Offset o = draw();
                    for (int j = 0, n = rowsFrom(0); j < n; ++j) {
                        // The two triangles of a pair point opposite ways, and odd bands swap
                        // them.
                        const bool grows = (odd != 0) != (second != 0);
                        const int w = grows ? j + 1 : s - j, start = centre - w / 2;
                        // An even width cannot be centred on a pixel, so it becomes one pixel less
                        // plus two half-blended ends: width 4 at centre 10 copies 9 to 11 and
                        // blends 8 and 12.
                        if (w % 2)
                            copyRow(b, j, start, start + w - 1, o, false);
                        else
                            copyRow(b, j, start + 1, start + w - 1, o, true);
                    }
                }
            }
            break;
        case Diamonds: {
            // Size 5 gives widths 1, 3, 5, 3, 1 and size 6 gives 2, 4, 6, 6, 4, 2.
            auto width = [&](int j) {
                if (s % 2)
                    return j <= s / 2 ? 2 * j + 1 : 2 * (s - j) - 1;
                return 2 * j < s ? 2 * j + 2 : 2 * (s - j);
            };
            auto diamond = [&](int centre, int y0) {
                const Offset o = draw();
                for (int j = 0, n = rowsFrom(y0); j < n; ++j) {
                    const int d = width(j);
                    copyRow(b, y0 + j, centre - d / 2, centre - d / 2 + d - 1, o, false);
                }
            };
            const bool lower = r * (calls_ + 2) >= b.bottom;
            for (int i = 0; i <= k; ++i) {
                const int e = i * (s1 + 3);
                diamond(e, 0);
                // The in-between diamonds start above the band and fill the gaps left by the row
                // before.
                diamond(e + 2 + s1 / 2, -(s1 / 2 + 1));
                if (lower)
                    diamond(e + 2 + s1 / 2, s1 / 2 + 1);
            }
            break;
        }
        case Hexagons: {
            // Width of the first and last line: about half the size, made even for even sizes.
            const int base = s % 2 ? s / 2 : 2 * ((s / 2 + 1) / 2);
            auto width = [&](int j) {
                int d;
                if (s % 2)
                    d = j < (s + 1) / 2 ? j + 1 : s - j;
                else
                    d = j < base ? j + 1 : s - j;
                // Widths grow in steps of two: size 9 gives 4, 6, 6, 8, 8, 8, 6, 6, 4.
                return std::min(s, base + 2 * (d / 2));
            };
            auto blended = [&](int j) {
                if (width(j) + 1 >= s)
                    return false;
                if (j < s / 2)
                    return j % 2 == 0;
                return s % 2 == 0 ? j % 2 == 1 : j % 2 == 0;
            };
            auto hexagon = [&](int centre, int y0) {
                const Offset o = draw();
                for (int j = 0, n = rowsFrom(y0); j < n; ++j) {
                    const int g = width(j), start = centre - g / 2;
                    copyRow(b, y0 + j, start, start + g - 1, o, blended(j));
                }
            };
            const int q = 2 * r - s / 2 + 3;
            const bool lower = (calls_ + 1) * r >= b.bottom;
            for (int i = 0; i <= k; ++i) {
                const int x = i * q;
                hexagon(x, 0);
                hexagon(x + q / 2, -(s / 2));
                // At the bottom this adds the in-between row at the place where a following band
                // would put it: size 9 gives 6, the same as 10 - 4.
                if (lower)
                    hexagon(x + q / 2, s / 2 + 1 + s % 2);
            }
            break;
        }
        default:
            break;
        }
    }
    // Counts bands without columns too, since parity and the bottom tests depend on it.
    ++calls_;
    return true;
}

} // namespace QV
