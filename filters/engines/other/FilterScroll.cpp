/*
 * Builds each destination row from the single source row that the vertical shift points to.
 * processWhole first turns the horizontal shift into column spans and a gap, which are the same
 * for every row, and then shares the rows out among workers. Spans are copied outright where they
 * can be; blend is needed only when a fill colour is in use and the moved coverage is not full
 * throughout. Rows with no source row or no span are filled whole, or keep their source colours
 * under a zero mask.
 */
#include "filters/engines/other/FilterScroll.h"

#include <algorithm>
#include <cstring>

#include "filters/framework/ParallelRows.h"

namespace QV {

namespace {

// Rows a worker takes at a time.
constexpr int kRowGrain = 8;

// Whether the n samples from p all hold v; no branch per sample.
bool runHolds(const uint16_t* p, int n, uint16_t v)
{
    // Any differing bit stays set in the OR, so the result is zero only when every sample equals
    // v.
    uint16_t other = 0;
    for (int k = 0; k < n; ++k)
        other |= static_cast<uint16_t>(p[k] ^ v);
    return other == 0;
}

// The columns a moved row takes from its source row: out[to + k] = in[from +
// k].
struct Span {
    // A zero n means nothing to write. The gap keeps it when wrapping, and uses only to and n
    // otherwise.
    int to = 0, from = 0, n = 0;
};

}   // namespace

// The two weights always add up to 65536, so m = 0 returns fill exactly and m = 65535 returns
// moved exactly. Each product is truncated on its own, so the sum can fall one short: fill and
// moved both 100 with m = 32768 give 49 + 50 = 99.
uint16_t FilterScroll::blend(uint16_t fill, uint16_t moved, uint16_t m)
{
    const uint32_t a = (65535u - m) + (m < 32768 ? 1u : 0u);
    const uint32_t b = m + (m >= 32768 ? 1u : 0u);
    return static_cast<uint16_t>(
        (static_cast<uint64_t>(a) * fill) / 65536 + (static_cast<uint64_t>(b) * moved) / 65536);
}

void FilterScroll::processWhole(Pinsel*, const Rect&, const Rect& v)
{
    if (!v.isSet())
        return;
    const int channels = channelCount;
    // The rectangle's edges are inclusive, hence the + 1.
    const int W = v.right - v.left + 1, H = v.bottom - v.top + 1;
    const size_t base = static_cast<size_t>(baseOffset);
    const size_t rowBytes = static_cast<size_t>(W) * sizeof(uint16_t);
    auto row = [&](uint16_t* plane, int i) { return plane + base + static_cast<size_t>(i) * stride; };

    const int sx = std::clamp(dx, -MaxShift, MaxShift), sy = std::clamp(dy, -MaxShift, MaxShift);
    const int mode = background;
    if ((sx == 0 && sy == 0) || (channels != 1 && channels != 3) || mode < None || mode > BackgroundColour) {
        // Nothing moves: the frame left the destination to this engine.
        ParallelRows::run(H, kRowGrain, [&](int first, int last) {
            for (int i = first; i <= last; ++i)
                for (int c = 0; c < channels; ++c)
                    std::memcpy(row(destinationPlanes[c], i), row(sourcePlanes[c], i), rowBytes);
        });
        return;
    }
    // Points at drawing even when nothing is painted, so its values must be used only under
    // painted.
    const uint16_t* fill = mode == BackgroundColour ? backColour : drawing;
    const bool painted = mode == DrawingColour || mode == BackgroundColour;
    const int shiftX = mode == Wrap ? sx % W : sx;

    // A moved row is at most two spans of its source row; the columns the
    // shift uncovers (gap) take the fill.
    Span spans[2];
    int spanCount = 0;
    Span gap;
    if (mode == Wrap) {
        // The remainder keeps the sign of the shift, so W is added to bring it into 0 to W - 1.
        // With W = 100 and a shift of -30, s is 70: columns 0 to 29 land at 70, and columns 30 to
        // 99 land at 0.
        const int s = ((shiftX % W) + W) % W;
        spans[spanCount++] = {s, 0, W - s};
        if (s > 0)
            spans[spanCount++] = {0, W - s, s};
    } else if (shiftX > -W && shiftX < W) {
        // With W = 100, a shift of 40 moves columns 0 to 59 to 40 and leaves a gap at 0 to 39. A
        // shift of 100 or more gets no span at all, which makes every row count as not moved.
        if (shiftX >= 0) {
            spans[spanCount++] = {shiftX, 0, W - shiftX};
            gap = {0, 0, shiftX};
        } else {
            spans[spanCount++] = {0, -shiftX, W + shiftX};
            gap = {W + shiftX, 0, -shiftX};
        }
    }
    // An unpainted gap is zero in the colours as well as the mask, unlike a wholly uncovered row,
    // which keeps its source colours.
    const uint16_t gapValue[4] = {painted ? fill[0] : uint16_t(0), painted ? fill[1] : uint16_t(0),
        painted ? fill[2] : uint16_t(0), painted ? fill[3] : uint16_t(0)};

    // Both first and last are included. A call writes only its own destination rows, so the rows
    // may be done in any order.
    ParallelRows::run(H, kRowGrain, [&](int first, int last) {
        for (int i = first; i <= last; ++i) {
            uint16_t* outMask = row(destinationMaskPlane, i);
            // With sy = 40, row 50 takes row 10, and rows 0 to 39 have no source unless they wrap.
            int from = i - sy;
            if (mode == Wrap)
                from = ((from % H) + H) % H;
            const bool moved = mode == Wrap || (from >= 0 && from < H && spanCount > 0);
            if (!moved) {
                if (painted) {
                    for (int c = 0; c < channels; ++c)
                        std::fill_n(row(destinationPlanes[c], i), W, fill[c]);
                    std::fill_n(outMask, W, fill[3]);
                } else {
                    // Transparent: the channels stay as they were.
                    for (int c = 0; c < channels; ++c)
                        std::memcpy(row(destinationPlanes[c], i), row(sourcePlanes[c], i), rowBytes);
                    std::fill_n(outMask, W, uint16_t(0));
                }
                continue;
            }
            const uint16_t* inMask = row(sourceMaskPlane, from);
            const uint16_t* inCov = row(coveragePlane, from);
            for (int k = 0; k < spanCount; ++k) {
                const Span& s = spans[k];
                const uint16_t* cov = inCov + s.from;
                // The moved coverage decides how much of the moved pixel
                // arrives: all of it where it is full.
                if (!painted || runHolds(cov, s.n, 65535)) {
                    for (int c = 0; c < channels; ++c)
                        std::memcpy(row(destinationPlanes[c], i) + s.to, row(sourcePlanes[c], from) + s.from,
                            static_cast<size_t>(s.n) * sizeof(uint16_t));
                    if (painted) {
                        std::memcpy(outMask + s.to, inMask + s.from, static_cast<size_t>(s.n) * sizeof(uint16_t));
                    } else {
                        // Full coverage keeps the mask value, zero coverage clears it, and a full
                        // mask takes on the coverage itself.
                        const uint16_t* m = inMask + s.from;
                        uint16_t* o = outMask + s.to;
                        for (int x = 0; x < s.n; ++x)
                            o[x] = static_cast<uint16_t>(m[x] & cov[x]);
                    }
                    continue;
                }
                for (int c = 0; c < channels; ++c) {
                    const uint16_t* in = row(sourcePlanes[c], from) + s.from;
                    uint16_t* o = row(destinationPlanes[c], i) + s.to;
                    for (int x = 0; x < s.n; ++x)
                        o[x] = cov[x] == 0 ? fill[c] : blend(fill[c], in[x], cov[x]);
                }
                // The mask is blended like a colour channel, with the fill's fourth value as its
                // fill.
                const uint16_t* m = inMask + s.from;
                uint16_t* o = outMask + s.to;
                for (int x = 0; x < s.n; ++x)
                    o[x] = cov[x] == 0 ? fill[3] : blend(fill[3], m[x], cov[x]);
            }
            if (gap.n > 0) {
                for (int c = 0; c < channels; ++c)
                    std::fill_n(row(destinationPlanes[c], i) + gap.to, gap.n, gapValue[c]);
                std::fill_n(outMask + gap.to, gap.n, gapValue[3]);
            }
        }
    });
    notifyRect(v, 1);
}

}   // namespace QV
