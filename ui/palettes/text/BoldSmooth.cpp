/*
 * Thickens and softens a bold glyph image in place, and works out where the bold character is
 * drawn. boldSmooth owns the scratch memory and copies the image afresh before each pass, so the
 * second pass builds on the first while no pass reads pixels it has just changed. Input without a
 * usable size counts as done.
 */
#include "ui/palettes/text/BoldSmooth.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

// One pass: column sums of three rows (clamped), then three columns of
// those (clamped), compared against the copy of the pass's input.
void boldSmoothPass(uint8_t* image, int w, int h, int stride, const uint8_t* copy, uint16_t* colSums)
{
    for (int y = 0; y < h; ++y) {
        const uint8_t* up = copy + size_t(std::max(y - 1, 0)) * stride;
        const uint8_t* mid = copy + size_t(y) * stride;
        const uint8_t* down = copy + size_t(std::min(y + 1, h - 1)) * stride;
        for (int x = 0; x < w; ++x)
            colSums[x + 1] = uint16_t(up[x] + mid[x] + down[x]);
        colSums[0] = colSums[1];
        colSums[w + 1] = colSums[w];
        uint8_t* out = image + size_t(y) * stride;
        for (int x = 0; x < w; ++x) {
            const uint8_t old = mid[x];
            if (old == 64)
                continue;
            // An empty pixel beside a full column of 64s gets 192 / 7 = 27; a full neighbourhood
            // gives 576 / 7 = 82, cut to 64.
            const int v = (colSums[x] + colSums[x + 1] + colSums[x + 2]) / 7;
            out[x] = uint8_t(std::min(std::max(v, int(old)), 64));
        }
    }
}

} // namespace

bool boldSmooth(uint8_t* image, int width, int height, int stride)
{
    if (!image || width <= 0 || height <= 0 || stride < width)
        return true;
    const size_t bytes = size_t(stride) * size_t(height);
    std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[bytes]);
    std::unique_ptr<uint16_t[]> sums(new (std::nothrow) uint16_t[size_t(width) + 2]);
    // Both buffers are checked before the first write, so a failure leaves the image as it was.
    if (!copy || !sums)
        return false;
    for (int pass = 0; pass < 2; ++pass) {
        std::memcpy(copy.get(), image, bytes);
        boldSmoothPass(image, width, height, stride, copy.get(), sums.get());
    }
    return true;
}

BoldPoint boldDrawPoint(int32_t originX, int32_t originY, int32_t ascent, bool vertical)
{
    if (vertical)
        return {ascent - originX + 1, originY + 1};
    return {1 - originX, originY - ascent + 1};
}
