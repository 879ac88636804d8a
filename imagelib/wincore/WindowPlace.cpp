/*
 * Works out a dialog's top-left corner and its sizes in pixels by arithmetic alone.
 */
#include "imagelib/wincore/WindowPlace.h"

namespace tarv {

namespace {
constexpr int64_t kVisible = 32;

// Rounded to the nearest pixel in hundredths.
int32_t scaled(int64_t v, int64_t base, int64_t unit) { return int32_t((v * base * 100 / unit + 50) / 100); }
} // namespace

Point placeOnDesktop(const Rect& d, int32_t width, int32_t height, Point wanted)
{
    int64_t dw = int64_t(d.right) - d.left, dh = int64_t(d.bottom) - d.top;
    int64_t x = wanted.x, y = wanted.y;
    // A small desktop replaces the wanted position before the overlap test, so even kNoPosition
    // ends at the corner and not in the centre.
    if (!(dw > 640 && dh > 480)) {
        x = d.left;
        y = d.top;
    }
    // 64 bits: a remembered position may sit at the edge of the range.
    bool overlaps = x + width > d.left && y + height > d.top && x < d.right && y < d.bottom;
    if (overlaps) {
        if (x >= d.right - kVisible)
            x = d.right - kVisible;
        if (y <= d.top)
            y = d.top;
        if (y >= d.bottom - kVisible)
            y = d.bottom - kVisible;
    } else {
        // A window larger than the desktop gets a corner left of or above it.
        x = d.left + (dw - width) / 2;
        y = d.top + (dh - height) / 2;
    }
    return Point{int32_t(x), int32_t(y)};
}

// 7 units at base width 6 give 1050 hundredths, plus 50, over 100 = 11.
int32_t dluToPixelsX(int32_t x, int32_t baseWidth) { return scaled(x, baseWidth, 4); }
int32_t dluToPixelsY(int32_t y, int32_t baseHeight) { return scaled(y, baseHeight, 8); }

} // namespace tarv
