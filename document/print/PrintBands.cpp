#include "document/print/PrintBands.h"

#include <algorithm>

namespace printlayout {

namespace {

Rect leftHalf(const Rect& r)
{
    return Rect{r.left, r.top, static_cast<int32_t>(r.left + r.width() / 2), r.bottom};
}

Rect rightHalf(const Rect& r)
{
    return Rect{static_cast<int32_t>(r.left + r.width() / 2), r.top, r.right, r.bottom};
}

// The most source rows a strip of ceil(dh / n) destination rows can map to:
// the proportional share, one row for each rounded side, one for widening.
int64_t stripSourceRows(int64_t n, int64_t dh, int64_t sh)
{
    const int64_t rows = (dh + n - 1) / n;
    return (rows * sh + dh - 1) / dh + 3;
}

// The call that draws `area` of the destination inside the clip; false when
// nothing of it shows.
bool callFor(const Rect& area, const Rect& clip, const Rect& destination, const Rect& source, DrawCall& call)
{
    call.clip = intersect(area, clip);
    return !call.clip.empty() && clipAndScaleRects(call.clip, destination, source, call.destination, call.source);
}

// A source edge moved back to where the piece before it ended (-1: none), so
// rounding skips no source row or column between pieces.
void pullBack(int32_t& edge, int64_t cursor)
{
    if (cursor >= 0 && edge > cursor)
        edge = static_cast<int32_t>(cursor);
}

} // namespace

int64_t printStripCount(const Rect& clippedSource)
{
    const int64_t w = std::max<int64_t>(clippedSource.width(), 0);
    const int64_t h = std::max<int64_t>(clippedSource.height(), 0);
    // w and h are below 2^32 each; w * h * 3 stays below 2^66 only in theory,
    // so divide one factor first when the product could overflow.
    if (w == 0 || h == 0)
        return 0;
    if (w > INT64_MAX / 3 / h)
        return (w * 3 + kStripBytes - 1) / kStripBytes * h;
    return (w * h * 3 + kStripBytes - 1) / kStripBytes;
}

StripPlan planPrintStrips(const Rect& clip, const Rect& destination, const Rect& source,
                          const Rect& clippedDestination, const Rect& clippedSource, int64_t& sourceBottomCursor)
{
    StripPlan plan;
    int64_t n = printStripCount(clippedSource);
    const int64_t dh = clippedDestination.height();
    if (n == 0 || dh <= 0)
        return plan;
    // A strip is at least one destination row; rounding can give a strip a
    // few more source rows than its share, so add strips until the largest
    // one stays within the limit.
    n = std::min(n, dh);
    const int64_t sw = clippedSource.width(), sh = clippedSource.height();
    while (n < dh && stripSourceRows(n, dh, sh) * sw * 3 > kStripBytes)
        ++n;

    for (int64_t i = 0; i < n; ++i) {
        plan.stripStarts.push_back(plan.calls.size());
        const Rect strip{clippedDestination.left, static_cast<int32_t>(clippedDestination.top + i * dh / n),
                         clippedDestination.right, static_cast<int32_t>(clippedDestination.top + (i + 1) * dh / n)};
        DrawCall call;
        if (!callFor(strip, clip, destination, source, call)) {
            // Rows skipped here are not owed to the next strip.
            sourceBottomCursor = -1;
            continue;
        }
        pullBack(call.source.top, sourceBottomCursor);
        sourceBottomCursor = call.source.bottom;
        if (call.source.width() > kMaxStripSourceWidth) {
            plan.calls.push_back({call.clip, leftHalf(call.destination), leftHalf(call.source)});
            plan.calls.push_back({call.clip, rightHalf(call.destination), rightHalf(call.source)});
        } else {
            plan.calls.push_back(call);
        }
    }
    return plan;
}

BandGrid bandGrid(const Rect& bandArea, const Rect& imageArea)
{
    BandGrid g;
    const int64_t dw = std::max<int64_t>(bandArea.width(), 0), dh = std::max<int64_t>(bandArea.height(), 0);
    const int64_t sw = std::max<int64_t>(imageArea.width(), 0), sh = std::max<int64_t>(imageArea.height(), 0);
    const int64_t hs = sw > 0 ? dw / sw : 0;
    const int64_t vs = sh > 0 ? dh / sh : 0;
    g.rows = std::max(hs > 8 ? hs / 8 : 1, sh / kBandSourceSide + 1);
    g.columns = std::max(vs > 8 ? vs / 8 : 1, sw / kBandSourceSide + 1);
    g.bandHeight = std::max<int64_t>(dh / g.rows, 1);
    g.bandWidth = std::max<int64_t>(dw / g.columns, 1);
    return g;
}

std::vector<DrawCall> planPreviewBands(const Rect& clip, const Rect& destination, const Rect& source,
                                       const Rect& bandArea, const Rect& imageArea)
{
    std::vector<DrawCall> calls;
    if (bandArea.empty())
        return calls;
    const BandGrid g = bandGrid(bandArea, imageArea);
    int64_t topCursor = -1;
    // The last band of a row or column takes what the even division leaves.
    for (int64_t y = bandArea.top; y < bandArea.bottom; y += g.bandHeight) {
        const int64_t y1 = std::min<int64_t>(y + g.bandHeight, bandArea.bottom);
        int64_t leftCursor = -1;
        int64_t rowBottom = -1;
        for (int64_t x = bandArea.left; x < bandArea.right; x += g.bandWidth) {
            const int64_t x1 = std::min<int64_t>(x + g.bandWidth, bandArea.right);
            const Rect band{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(x1),
                            static_cast<int32_t>(y1)};
            DrawCall call;
            if (!callFor(band, clip, destination, source, call)) {
                leftCursor = -1;
                continue;
            }
            pullBack(call.source.left, leftCursor);
            pullBack(call.source.top, topCursor);
            leftCursor = call.source.right;
            rowBottom = std::max<int64_t>(rowBottom, call.source.bottom);
            calls.push_back(call);
        }
        topCursor = rowBottom;
    }
    return calls;
}

std::vector<CopyCall> planRenderCopies(int32_t width, int32_t height, const Rect& destination, bool printer)
{
    std::vector<CopyCall> copies;
    if (width <= 0 || height <= 0)
        return copies;
    if (printer || (width < kBandSourceSide && height < kBandSourceSide)) {
        copies.push_back({destination, Rect{0, 0, width, height}});
        return copies;
    }
    const int64_t nx = width / kBandSourceSide + 1, ny = height / kBandSourceSide + 1;
    const int64_t dw = destination.width(), dh = destination.height();
    for (int64_t j = 0; j < ny; ++j) {
        for (int64_t i = 0; i < nx; ++i) {
            // One pixel more on the right and bottom so neighbours overlap;
            // never past the rendered rectangle.
            const int64_t sx0 = i * width / nx, sx1 = std::min<int64_t>((i + 1) * width / nx + 1, width);
            const int64_t sy0 = j * height / ny, sy1 = std::min<int64_t>((j + 1) * height / ny + 1, height);
            const int64_t dx0 = destination.left + i * dw / nx;
            const int64_t dx1 = std::min<int64_t>(destination.left + (i + 1) * dw / nx + 1, destination.right);
            const int64_t dy0 = destination.top + j * dh / ny;
            const int64_t dy1 = std::min<int64_t>(destination.top + (j + 1) * dh / ny + 1, destination.bottom);
            copies.push_back({Rect{static_cast<int32_t>(dx0), static_cast<int32_t>(dy0), static_cast<int32_t>(dx1),
                                   static_cast<int32_t>(dy1)},
                              Rect{static_cast<int32_t>(sx0), static_cast<int32_t>(sy0), static_cast<int32_t>(sx1),
                                   static_cast<int32_t>(sy1)}});
        }
    }
    return copies;
}

} // namespace printlayout
