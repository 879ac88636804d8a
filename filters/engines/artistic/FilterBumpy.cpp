/*
 * Turns a three-channel layer into a grey relief. Brightness is cut into a few levels, and each
 * pixel is compared with five samples above it; brighter samples darken it. margins() must run
 * before processBuffer(), as it works out the scales used there.
 */
#include "filters/engines/artistic/FilterBumpy.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "filters/engines/common/Luma.h"

namespace QV {

FilterBumpyWithData::FilterBumpyWithData(int l, int d)
{
    levels = std::clamp(l, 1, 9);
    distance = std::clamp(d, 1, 10);
}

void FilterBumpy::margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind)
{
    const int d = std::clamp<int>(distance, 1, 10);
    const int l = std::clamp<int>(levels, 1, 9);
    // The lowest sample lies three rows above the distance.
    top = d + 3;
    bottom = d + kBandHeight;
    left = right = d;
    linesPerCall = kBandHeight;
    mergeKind = 1;
    // 327675 is five times 65535, one full range for each of the five samples.
    shadowScale_ = 327675 / l;
    levelWidth_ = 65535.0f / static_cast<float>(l + 1);
    levelStep_ = 65535.0f / static_cast<float>(l);
}

int32_t FilterBumpy::levelOf(uint16_t r, uint16_t g, uint16_t b) const
{
    // With 4 levels the width is 13107 and the step 16383.75, so a luma of 30000 gives q = 2 and
    // level 32767. Full white gives q = 5, which the last line brings back to 65535.
    const float luma = static_cast<float>(luma16(r, g, b));
    const int32_t q = static_cast<int32_t>(luma / levelWidth_);
    const int32_t v = static_cast<int32_t>(static_cast<float>(q) * levelStep_);
    return v >= 65281 ? 65535 : v;
}

bool FilterBumpy::processBuffer(Pinsel*, const Rect& rect, int strideArg, int count, const Point& position,
                                uint16_t*, int channels, uint16_t* const* source, uint16_t* sourceMask,
                                uint16_t* const* destination, uint16_t*, const uint8_t*)
{
    // Any other layer stays as it is, whatever the framework makes of the
    // capability.
    if (channels != 3 || count <= 0 || levelStep_ <= 0.0f)
        return true;
    const int d = std::clamp<int>(distance, 1, 10);
    const int w = count, h = rect.bottom - rect.top + 1;
    // Rows are counted from the rectangle's top, the clamp applies there.
    const int first = position.y - rect.top;
    // The last band of the rectangle may be shorter.
    const int rows = std::min(kBandHeight, h - first);
    const int above = d + 3;
    // Levels of the rows this band samples: those above it, then its own.
    const int span = above + rows;
    std::vector<int32_t> level(static_cast<size_t>(span) * w);
    for (int i = 0; i < span; ++i) {
        // Rows above the rectangle repeat its first row.
        const int y = std::clamp(first - above + i, 0, h - 1);
        // Negative for rows above the band, so the source must be readable before its pointer.
        const ptrdiff_t at = static_cast<ptrdiff_t>(y - first) * strideArg;
        int32_t* out = level.data() + static_cast<size_t>(i) * w;
        for (int x = 0; x < w; ++x) {
            const ptrdiff_t p = at + x;
            out[x] = sourceMask && sourceMask[p] == 0 ? 0 : levelOf(source[0][p], source[1][p], source[2][p]);
        }
    }
    // The lowest r used is -above, which is the first row stored; x is held at the row's ends.
    auto at = [&](int x, int r) { return level[static_cast<size_t>(r + above) * w + std::clamp(x, 0, w - 1)]; };
    for (int r = 0; r < rows; ++r) {
        const ptrdiff_t row = static_cast<ptrdiff_t>(r) * strideArg;
        for (int x = 0; x < w; ++x) {
            const int32_t e = at(x, r);
            int64_t g = e > 0 ? 65535 : kFlatGrey;
            if (e != 65535) {
                // With 4 levels, e = 32767 and one sample at 49151, the others equal, R is -16384
                // and g becomes 52428 before the cap at kFlatGrey. The product can exceed 32 bits,
                // hence int64_t.
                const int64_t R = int64_t(e - at(x, r - d)) + (e - at(x, r - d - 1)) + (e - at(x - d, r - d - 2)) +
                                  (e - at(x + d, r - d - 2)) + (e - at(x, r - d - 3));
                if (R < 0)
                    g = std::clamp<int64_t>(R * 65535 / shadowScale_ + 65535, 0, kFlatGrey);
            }
            for (int c = 0; c < 3; ++c)
                destination[c][row + x] = static_cast<uint16_t>(g);
        }
    }
    return true;
}

} // namespace QV
