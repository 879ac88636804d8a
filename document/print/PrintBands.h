#pragma once
// How an image rectangle is cut into drawing calls: strips of bounded
// memory for a printer, bands of bounded source size for the preview, and
// the copies of one rendered rectangle onto a screen. Each call is a clip
// region with a destination and a source; the plans are pure, so the
// drawing code only walks them.
#include <cstdint>
#include <vector>

#include "document/print/PrintLayout.h"

namespace printlayout {

// A strip's 24-bit source stays within this many bytes.
constexpr int64_t kStripBytes = 8 * 1024 * 1024;
// A source wider than this is drawn in two halves.
constexpr int32_t kMaxStripSourceWidth = 4095;
// Preview bands cover about this many source pixels a side.
constexpr int32_t kBandSourceSide = 1024;

struct DrawCall {
    Rect clip; // the region selected before drawing
    Rect destination;
    Rect source;
    bool operator==(const DrawCall&) const = default;
};

// Strips to cover the clipped destination, 64-bit so a large source cannot
// overflow the count.
int64_t printStripCount(const Rect& clippedSource);

// The printer's strips of one band. Strips split the clipped destination's
// height evenly (the last takes the rest); each maps through
// clipAndScaleRects onto the whole destination and source. The cursor keeps
// the last source bottom (-1 before the first strip) so no source row is
// skipped between strips or bands. A source wider than the limit gives two
// calls, left and right halves.
struct StripPlan {
    std::vector<DrawCall> calls;
    // Index into calls where each strip starts; a stop is asked before each.
    std::vector<size_t> stripStarts;
};
StripPlan planPrintStrips(const Rect& clip, const Rect& destination, const Rect& source,
                          const Rect& clippedDestination, const Rect& clippedSource, int64_t& sourceBottomCursor);

// The preview's bands over the clipped destination, row by row. Source
// left and top are moved back onto the previous band's right and bottom
// when they lie beyond them.
struct BandGrid {
    int64_t rows = 0;
    int64_t columns = 0;
    int64_t bandWidth = 0;
    int64_t bandHeight = 0;
};
BandGrid bandGrid(const Rect& bandArea, const Rect& imageArea);
std::vector<DrawCall> planPreviewBands(const Rect& clip, const Rect& destination, const Rect& source,
                                       const Rect& bandArea, const Rect& imageArea);

// A rendered w x h rectangle copied to the destination: one copy for a
// printer or a small rectangle, else a grid of copies of about 1024 source
// pixels a side that overlap their neighbours by one pixel.
struct CopyCall {
    Rect destination;
    Rect source; // within 0..w, 0..h
    bool operator==(const CopyCall&) const = default;
};
std::vector<CopyCall> planRenderCopies(int32_t width, int32_t height, const Rect& destination, bool printer);

} // namespace printlayout
