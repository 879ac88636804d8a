#pragma once
// Where a document's image lands on paper: the split area of a sheet grid,
// the image and clip rectangles of one sheet or of the whole area, and the
// mapping of a clipped destination back to its source. Integer arithmetic
// only, so that the printer and the preview place the image identically.
// A value that does not fit in 32 bits makes a function fail.
#include <cstdint>
#include <optional>

#include "document/PageProps.h"

namespace printlayout {

struct Size {
    int32_t cx = 0;
    int32_t cy = 0;
    bool operator==(const Size&) const = default;
};

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const Point&) const = default;
};

// Right and bottom exclusive, as the platform's drawing calls take them.
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int64_t width() const { return int64_t(right) - left; }
    int64_t height() const { return int64_t(bottom) - top; }
    bool empty() const { return right <= left || bottom <= top; }
    bool operator==(const Rect&) const = default;
};

// Common part; empty (and not normalised) when they do not overlap.
Rect intersect(const Rect& a, const Rect& b);

// a * b / c rounded to the nearest, halves away from zero, from the exact
// 128-bit product. Nothing for a zero divisor or a result outside 64 bits.
std::optional<int64_t> mulDiv64(int64_t a, int64_t b, int64_t c);
// The same, nothing outside -INT32_MAX..INT32_MAX (the platform's range).
std::optional<int32_t> mulDiv32(int64_t a, int64_t b, int64_t c);

constexpr int32_t kMaxSheetsPerSide = 999;
// The print range keeps page numbers in 16 bits.
constexpr int64_t kMaxPrintedSheets = 65535;
constexpr int32_t kHundredthsPerInch = 2540;
// Coordinates handed to the platform's drawing calls.
constexpr int32_t kMaxDeviceCoord = 32767;

// Page properties as printing takes them from a document: sanitised, the
// sheet counts limited to what the page setup can give.
PageProps preparedPageProps(const PageProps& props);
// Sheets across times down, without overflow.
int64_t sheetCount(const PageProps& props);

// A length in 1/100 mm as device pixels at the given resolution.
std::optional<int32_t> hundredthsToPixels(int64_t length, int32_t resolution);

// The area covered by the grid of overlapping sheets; the sheet alone with
// singleSheet. True when both sides are above 0.
bool computeSplitArea(const PageProps& props, bool singleSheet, Size sheet, Size resolution, Size& total);

// The middle of the overlap zone after sheet `index` (column index mod
// across, row index div across); the sheet size with singleSheet.
bool splitLinePosition(const PageProps& props, bool singleSheet, Size sheet, Size resolution, int64_t index,
                       Point& out);

enum class LayoutMode { WholeArea = 0, OneSheet = 1 };

// The image rectangle and the clip corners on the physical page (one sheet)
// or on the whole split area. False for an empty area, a sheet index
// outside the grid or a value outside 32 bits.
bool computePrintLayout(const PageProps& props, LayoutMode mode, Size sheet, Size resolution, Point margins,
                        int64_t sheetIndex, Rect& image, Point& clipTopLeft, Point& clipBottomRight);

// Cuts the destination to the clip (itself limited to the platform's
// coordinate range) and the source by the same proportion. False when a
// rectangle is inverted, the source is empty or the clip misses the
// destination.
bool clipAndScaleRects(const Rect& clip, const Rect& destination, const Rect& source, Rect& outDestination,
                       Rect& outSource);

} // namespace printlayout
