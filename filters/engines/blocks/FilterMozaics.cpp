/*
 * Splits the picture into rectangles, triangles, hexagons or the regions of a scaled pattern and
 * paints each piece with the mean of its pixels. margins comes first: it sets the band height for
 * the kind, resets the call count and, for patterns, builds the lookup tables. processBuffer then
 * dispatches a band by kind. The first three kinds describe a piece as row spans and hand it to
 * drawCell; patterns sends whole boxes to patternCell. Pieces that read what earlier ones left in
 * the destination mask are drawn in order, while rectangles run in parallel.
 */
#include "filters/engines/blocks/FilterMozaics.h"

#include <algorithm>
#include <array>

#include "filters/framework/ParallelRows.h"

namespace QV {

namespace {

// One row of a cell: the columns its statistics read, the columns it
// writes, and which of its end pixels blend with what is already there.
struct Span {
    int statFrom, statTo, writeFrom, writeTo;
    bool blendFirst = false, blendLast = false;
};

inline uint16_t half(uint32_t a, uint32_t b) { return uint16_t((a + b) >> 1); }

// Draws one cell of channel k: the statistics over its rows, then the
// rows; the mask only in the pass of the first channel. colourBlend is the
// cell's blend flag.
void drawCell(const BandPlanes& b, int k, int x0, int y0, const Span* spans, int rows, bool colourBlend)
{
    // The means are complete before the first write. A cell with no counted pixels leaves its
    // colour or mask as it was.
    CellSums s;
    for (int r = 0; r < rows; ++r) {
        const ptrdiff_t row = b.at(x0, y0 + r);
        for (int c = spans[r].statFrom; c <= spans[r].statTo; ++c)
            s.add(b, k, row + c);
    }
    const bool colour = s.colourCount != 0, mask = k == 0 && s.maskCount != 0;
    const uint16_t v = s.colourMean(), m = s.maskMean();
    uint16_t* d = b.destination[k];
    for (int r = 0; r < rows; ++r) {
        const Span& sp = spans[r];
        if (sp.writeFrom > sp.writeTo)
            continue;
        const ptrdiff_t row = b.at(x0, y0 + r);
        if (colour) {
            std::fill(d + row + sp.writeFrom, d + row + sp.writeTo + 1, v);
            if (colourBlend && sp.blendFirst)
                d[row + sp.writeFrom] = half(v, d[row + sp.writeFrom]);
            if (colourBlend && sp.blendLast)
                d[row + sp.writeTo] = half(v, d[row + sp.writeTo]);
        }
        if (mask) {
            uint16_t* dm = b.destinationMask;
            // Read before the fill overwrites them, so half mixes the new mask with the old. For a
            // span of one column both are the same pixel.
            const uint16_t first = dm[row + sp.writeFrom], last = dm[row + sp.writeTo];
            std::fill(dm + row + sp.writeFrom, dm + row + sp.writeTo + 1, m);
            if (sp.blendFirst)
                dm[row + sp.writeFrom] = half(m, first);
            if (sp.blendLast)
                dm[row + sp.writeTo] = half(m, last);
        }
    }
}

} // namespace

FilterMozaics::FilterMozaics() : Pinsel::FilterBuff(0, 0) {}

FilterMozaicWithData::FilterMozaicWithData(int k, int a, int b, int v, int o, std::shared_ptr<const MozPattern> p)
{
    kind = k;
    sizeA = a;
    sizeB = b;
    variant = v;
    orientation = o;
    pattern = std::move(p);
}

const char* FilterMozaics::displayName() const
{
    switch (kind) {
    case Rectangles:
        return "モザイク4角形";
    case Hexagons:
        return "モザイク6角形";
    case Polygons:
        return "モザイク多角形";
    case Gradations:
        return "モザイク階調";
    default:
        return "モザイク3角形";
    }
}

void FilterMozaics::margins(int& top, int& bottom, int& left, int& right, int& lines, int& merge)
{
    calls_ = 0;
    merge = 1;
    const int a = std::clamp(sizeA, 1, 250), b = std::clamp(sizeB, 1, 250);
    switch (kind) {
    case Rectangles:
        top = 0, bottom = b, left = a, right = a, lines = b;
        break;
    case Hexagons: {
        // For b of 5 the box is 18 and a band advances 26 rows, twice the 13 rows between a main
        // row and its staggered row. hexagons derives the same 26 as p, so both must change
        // together.
        const int s = 4 * b - 2;
        // The staggered hexagons of the last box reach half a box further.
        top = s, bottom = 2 * s, left = s, right = s + s / 2, lines = 2 * s - s / 2 - 1;
        break;
    }
    case Polygons:
    case Gradations: {
        scaled_.scale(pattern ? *pattern : MozPattern::fallback(), b);
        const ScaledMozPattern& p = scaled_;
        // The two extra columns leave room for patternCell, which also touches the pixels left and
        // right of the one it paints.
        top = p.boxHeight, bottom = p.boxHeight, left = p.boxWidth + 2, right = p.boxWidth + 2;
        left_ = left, right_ = right;
        lines = p.pitchY;
        // patterns starts a tall pattern two pitches above the first band.
        if (kind == Polygons && sizeA == kTallPattern)
            top = std::max(top, 2 * p.pitchY);
        sampleColumn_.resize(size_t(p.boxWidth));
        writeColumn_.resize(size_t(p.boxWidth));
        sampleRow_.resize(size_t(p.boxHeight));
        writeRow_.resize(size_t(p.boxHeight));
        float pos = 0.0f;
        // Two maps from box to pattern columns: sampleColumn_ picks the region whose mean a pixel
        // joins, writeColumn_ the region it is painted as. The fixed-point step has 16 fraction
        // bits: 98304 is 1.5, so column 3 reads pattern column 4.
        for (int c = 0; c < p.boxWidth; ++c, pos += p.stepX) {
            sampleColumn_[size_t(c)] = p.clampColumn(int(pos));
            writeColumn_[size_t(c)] = p.reduce ? sampleColumn_[size_t(c)]
                                                : p.clampColumn(int((uint64_t(c) * p.fixedX) >> 16));
        }
        pos = 0.0f;
        for (int r = 0; r < p.boxHeight; ++r, pos += p.stepY) {
            sampleRow_[size_t(r)] = p.clampRow(int(pos));
            writeRow_[size_t(r)] = p.reduce ? sampleRow_[size_t(r)] : p.clampRow(int((uint64_t(r) * p.fixedY) >> 16));
        }
        break;
    }
    default: {
        // Style 2 triangles are twice as wide as their height.
        const int reach = style() == 2 ? 4 * b : 2 * b;
        top = 0, bottom = b, left = reach, right = reach, lines = b;
        break;
    }
    }
}

bool FilterMozaics::processBuffer(Pinsel*, const Rect& rect, int stride, int count, const Point& origin,
                                  uint16_t* coverage, int channels, uint16_t* const* source, uint16_t* sourceMask,
                                  uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* flags)
{
    BandPlanes b{stride, count, channels, coverage, source, sourceMask, destination, destinationMask, flags};
    if (count > 0 && channels > 0) {
        switch (kind) {
        case Rectangles:
            rectangles(b, rect, origin);
            break;
        case Hexagons:
            hexagons(b, rect);
            break;
        case Polygons:
        case Gradations:
            patterns(b);
            break;
        default:
            triangles(b, rect, origin);
            break;
        }
    }
    // Counts empty bands too, since hexagons works out from it how far down the rectangle the band
    // lies.
    ++calls_;
    return true;
}

void FilterMozaics::rectangles(const BandPlanes& b, const Rect& rect, const Point& origin)
{
    const int a = sizeA, h = sizeB;
    const bool odd = ((origin.y - rect.top) / h) % 2 != 0;
    // Odd rows may start half a cell to the left. With a of 10 and 96 columns it then takes 11
    // cells instead of 10 to reach the right edge.
    const int s = phase() && odd ? -(a / 2) : 0;
    const int cells = (b.count - s + a - 1) / a;
    std::vector<Span> spans(size_t(h), Span{0, a - 1, 0, a - 1});
    for (int k = 0; k < b.channels; ++k)
        // Cells do not overlap, so each chunk of them is independent.
        ParallelRows::run(cells, std::max(1, 4096 / (a * h)), [&](int first, int last) {
            for (int j = first; j <= last; ++j) {
                const int x = s + j * a;
                if (b.active(x))
                    drawCell(b, k, x, 0, spans.data(), h, false);
            }
        });
}

void FilterMozaics::triangles(const BandPlanes& b, const Rect& rect, const Point& origin)
{
    const int h = sizeB, st = style();
    const int f = st == 0 ? h : st == 1 ? (h + 1) / 2 : 2 * h - 1;
    const bool odd = ((origin.y - rect.top) / h) % 2 != 0;
    // f is the step between neighbouring starts, and up and down triangles alternate along it.
    // Starting at -2 * f instead of -f swaps them: column 0 then begins an up triangle, not a down
    // one, so the points of one row meet those of the next.
    const int s = !phase() && odd ? -2 * f : -f;
    // The rows of an up and of a down triangle, made once per band.
    std::vector<Span> up(static_cast<size_t>(h)), down(static_cast<size_t>(h));
    int cr = 0;
    for (int r = 0; r < h; ++r) {
        Span& u = up[size_t(r)];
        Span& d = down[size_t(r)];
        if (st == 0) {
            u = {h - 1 - r, h - 1 + r, h - 1 - r, h - 1 + r};
            d = {r, 2 * h - 2 - r, r, 2 * h - 2 - r};
        } else if (st == 1) {
            u = {f - 1 - r / 2, f + r / 2, f - 1 - r / 2, f + r / 2, r % 2 == 0};
            const int w = 2 * ((h - r + 1) / 2);
            // cr moves on after rows where h - 1 - r is even, while r / 2 follows r itself, so at
            // odd heights the two can differ: with h of 5, row 1 reads columns 0 to 3 and writes 1
            // to 4.
            d = {r / 2, r / 2 + w - 1, cr, cr + w - 1, (h - 1 - r) % 2 == 0};
            if ((h - 1 - r) % 2 == 0)
                ++cr;
        } else {
            // Neighbours share one column: with h of 4 the step is 7, and row 0 of an up triangle
            // covers columns 6 and 7 while the next down triangle starts at 7. blendFirst averages
            // the mask there with the one already drawn, so the left to right order matters.
            u = {f - 1 - 2 * r, f + 2 * r, f - 1 - 2 * r, f + 2 * r, true};
            d = {2 * r, 4 * h - 3 - 2 * r, 2 * r, 4 * h - 3 - 2 * r, true};
        }
    }
    // Where each triangle reads its blend flag, relative to its start.
    const int upFlag = st == 1 ? f - 2 : f - 1;
    for (int k = 0; k < b.channels; ++k)
        for (int j = 0;; ++j) {
            const int x = s + j * f;
            if (x >= b.count)
                break;
            if (!b.active(x) && !b.active(x + f))
                continue;
            const bool isUp = j % 2 == 0;
            const bool flag = st != 0 && b.destinationMask[b.at(x + (isUp ? upFlag : 0), 0)] != 0;
            drawCell(b, k, x, 0, (isUp ? up : down).data(), h, flag);
        }
}

void FilterMozaics::hexagons(const BandPlanes& b, const Rect& rect)
{
    // With sizeB of 5, s is 18, hs 9 and t 5: rows 0 to 4 widen from 2 to 18 columns, rows 5 to 12
    // are full and rows 13 to 17 narrow again.
    const int s = 4 * sizeB - 2, hs = s / 2, t = (hs + 1) / 2, p = 2 * s - hs - 1;
    std::vector<Span> mainRows(static_cast<size_t>(s)), staggered(static_cast<size_t>(s));
    for (int r = 0; r < s; ++r) {
        Span& m = mainRows[size_t(r)];
        Span& g = staggered[size_t(r)];
        if (r < t) {
            m = {hs - 1 - 2 * r, hs + 2 * r, hs - 1 - 2 * r, hs + 2 * r, true};
            // Which ends blend follows the drawing order. A staggered hexagon's top rows meet two
            // hexagons of the band above, both drawn, so both ends blend. Its bottom rows meet a
            // drawn one on the left, while the one on the right comes next and blends its own
            // first column.
            g = m;
            g.blendLast = true;
        } else if (r < s - t) {
            m = {0, s - 1, 0, s - 1};
            g = m;
        } else {
            const int q = s - 1 - r;
            m = {hs - 1 - 2 * q, hs + 2 * q, hs - 1 - 2 * q, hs + 2 * q};
            g = m;
            g.blendFirst = true;
        }
    }
    // Counted from the rectangle's top, so that a rectangle away from the
    // image's top also gets its last staggered row.
    const bool lastBand = rect.bottom - rect.top < p * (calls_ + 1);
    const int flagBelow = calls_ == 0 ? s : 0;
    auto flagAt = [&](int x, int y) { return b.destinationMask[b.at(x, y + flagBelow)] != 0; };
    for (int k = 0; k < b.channels; ++k)
        for (int j = 0;; ++j) {
            const int x = -hs + j * s;
            if (x >= b.count)
                break;
            if (!b.active(x) && !b.active(x + s))
                continue;
            drawCell(b, k, x, 0, mainRows.data(), s, flagAt(x, 0));
            drawCell(b, k, x + hs, -(s - t), staggered.data(), s, flagAt(x + hs, -(s - t)));
            // A following band draws this row as its own at -(s - t), but the last has none after
            // it. With p of 26 and a height of 60 that is the third band, as 60 is below 78.
            if (lastBand)
                drawCell(b, k, x + hs, s - t, staggered.data(), s, flagAt(x + hs, s - t));
        }
}

void FilterMozaics::patterns(const BandPlanes& b)
{
    const ScaledMozPattern& p = scaled_;
    const int hb = p.boxHeight, px = p.pitchX, py = p.pitchY;
    const bool tall = kind == Polygons && sizeA == kTallPattern;
    if (!tall) {
        // 1 marks what no piece has painted yet: the rows from the band
        // origin's column on, as one run over the planes' rows would.
        const int first = calls_ == 0 ? 0 : py;
        // patternCell looks for this 1 to find unpainted neighbours. Later bands start at py
        // because the band before has already marked or painted the rows above.
        for (int y = first; y < hb; ++y)
            std::fill(b.destinationMask + b.at(0, y), b.destinationMask + b.at(b.count + right_, y), uint16_t(1));
        for (int y = first + 1; y <= hb && first < hb; ++y)
            std::fill(b.destinationMask + b.at(-left_, y), b.destinationMask + b.at(0, y), uint16_t(1));
    }
    for (int k = 0; k < b.channels; ++k) {
        if (calls_ == 0 && py != hb) {
            // Boxes taller than the pitch reach into the first band from above: with a height of
            // 40 and a pitch of 30, the box at -30 covers rows 0 to 9.
            for (int x = -px; x < b.count; x += px)
                patternCell(b, k, x, -py);
            if (tall)
                for (int x = -px; x < b.count; x += px)
                    patternCell(b, k, x, -2 * py);
        }
        for (int x = -px; x < b.count; x += px)
            if (b.active(x))
                patternCell(b, k, x, 0);
    }
}

void FilterMozaics::patternCell(const BandPlanes& b, int k, int ox, int oy)
{
    const ScaledMozPattern& p = scaled_;
    const MozPattern& pat = p.pattern;
    const int wb = p.boxWidth, hb = p.boxHeight;
    // Indexed by region id, so an id must be below kRegionLimit.
    std::array<uint64_t, MozPattern::kRegionLimit> colour{}, mask{};
    std::array<uint32_t, MozPattern::kRegionLimit> colourCount{}, maskCount{};
    const uint16_t* src = b.source[k];
    for (int i = 0; i < hb; ++i) {
        const ptrdiff_t row = b.at(ox, oy + i);
        const uint8_t* ids = pat.regions.data() + size_t(sampleRow_[size_t(i)]) * pat.width;
        for (int c = 0; c < wb; ++c) {
            const ptrdiff_t at = row + c;
            if (b.coverage[at] == 0)
                continue;
            const uint8_t id = ids[sampleColumn_[size_t(c)]];
            const uint16_t m = b.sourceMask[at];
            // A pixel with source mask 0 counts towards the mask mean but not the colour: 40000
            // with mask 65535 and 10000 with mask 0 give colour 40000 and mask 32767.
            if (m) {
                colour[id] += src[at];
                ++colourCount[id];
            }
            mask[id] += m;
            ++maskCount[id];
        }
    }
    std::array<uint16_t, MozPattern::kRegionLimit> colourMean{}, maskMean{};
    for (int id = 1; id < MozPattern::kRegionLimit; ++id) {
        colourMean[size_t(id)] = colourCount[size_t(id)] ? uint16_t(colour[size_t(id)] / colourCount[size_t(id)]) : 0;
        maskMean[size_t(id)] = maskCount[size_t(id)] ? uint16_t(mask[size_t(id)] / maskCount[size_t(id)]) : 0;
    }
    uint16_t* d = b.destination[k];
    uint16_t* dm = b.destinationMask;
    for (int i = 0; i < hb; ++i) {
        const ptrdiff_t row = b.at(ox, oy + i);
        const size_t planeRow = size_t(writeRow_[size_t(i)]) * pat.width;
        for (int c = 0; c < wb; ++c) {
            const size_t sample = planeRow + size_t(writeColumn_[size_t(c)]);
            const uint8_t id = pat.regions[sample];
            if (id == 0)
                continue;
            // A shade of 16 adds 4096, so a mean of 63000 ends at 65535 rather than wrapping to a
            // dark value.
            const uint16_t v = uint16_t(std::clamp(pat.shades[sample] * 256 + int(colourMean[id]), 0, 65535));
            const ptrdiff_t at = row + c;
            d[at] = v;
            if (dm[at + 1] == 1)
                d[at + 1] = v;
            // A neighbour still marked 1 takes this colour too, which closes one-pixel gaps
            // between regions. The mark gives way to the mask mean in the pass of channel 2, so
            // that channels 0 and 1 can still find it.
            if (dm[at - 1] == 1) {
                d[at - 1] = v;
                if (k == 2)
                    dm[at - 1] = maskMean[id];
            }
            if (k == 0)
                dm[at] = maskMean[id];
        }
    }
}

} // namespace QV
