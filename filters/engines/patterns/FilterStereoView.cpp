/*
 * Draws a stereogram row by row: brightness becomes depth, and a texture is repeated every period
 * with its columns moved left by that depth. margins has to run before processBuffer, because it
 * zeroes the row counter and settles whether anything is drawn. At counter zero, processBuffer
 * takes the picture's size, seeds the random source and allocates the row buffers. It then passes
 * each row's depths to the dot or pattern method and lays the guide marks on top. The counter also
 * picks the pattern row and places the marks, so rows must come in order from the top.
 */
#include "filters/engines/patterns/FilterStereoView.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>

#include "engine/tiles/Rect.h"
#include "filters/engines/common/FilterClock.h"

namespace QV {

FilterStereoView::FilterStereoView() : FilterCommonBuff(0, 0) {}

FilterStereoviewWithData::FilterStereoviewWithData(int kind, int p, int k, bool marks,
                                                   std::shared_ptr<const StereoPattern> pat)
{
    texture = kind == kPatternFile ? kPatternFile : kRandomDots;
    // Period 0 would divide by zero, a negative one read before the row.
    period = std::clamp(p, kPeriodMin, kPeriodMax);
    ratio = std::clamp(k, kRatioMin, kRatioMax);
    guideMarks = marks ? 1 : 0;
    pattern = std::move(pat);
}

int FilterStereoView::depthOf(uint16_t r, uint16_t g, uint16_t b, int p, int k)
{
    // The weights sum to 256, so the shift by 16 removes both them and the low byte of the 16-bit
    // values: white gives 255. The sum stays below 2^24 and cannot overflow.
    const uint32_t lum = ((76u * r + 151u * g + 29u * b) >> 16) & 0xFF;
    // For p = 80 and k = 5 the divisor is 256 / 20 / 1 = 12.8, so white gets depth 19. At k = 10
    // the depth is still under 0.41 of the period, which keeps each moved column to the right of
    // the one it is copied from.
    const float divisor = 256.0f / (float(p) * 0.25f) / (0.5f + float(k - 1) * 0.125f);
    return int(float(lum) / divisor);
}

void FilterStereoView::margins(int& top, int& bottom, int& left, int& right, int& lines, int& merge)
{
    top = bottom = left = right = 0;
    lines = kLines;
    merge = 1;
    rows_ = 0;
    // The pattern was read before the run; a missing one draws nothing.
    enabled_ = texture != kPatternFile || (pattern && !pattern->empty());
}

// The first period of dots seeds the row. Every later column copies the dot one period back, which
// may itself have been moved, so shifts carry on along the row.
void FilterStereoView::randomRow(const int* depth)
{
    uint8_t* dot = dots_.data();
    for (int x = 0; x < W_; ++x)
        dot[x] = uint8_t(newDot());
    for (int x = period; x < W_; ++x) {
        const int to = x - depth[x];
        const uint8_t v = dot[x - period];
        if (to >= 0 && to < W_)
            dot[to] = v;
        // A drop in depth from 19 to 15 puts this column at x - 19 and the next at x - 14; the
        // four columns between get fresh dots. After a rise, the following columns write over the
        // extra dots while the depth holds.
        if (x < W_ - 1 && depth[x] != depth[x + 1]) {
            const int n = std::abs(depth[x] - depth[x + 1]);
            for (int j = 1; j <= n; ++j) {
                const int at = x + j - depth[x];
                if (at >= 0 && at < W_)
                    dot[at] = uint8_t(newDot());
            }
        }
    }
}

void FilterStereoView::patternRow(const int* depth, uint16_t* const* destination)
{
    const StereoPattern& pat = *pattern;
    const int py = rows_ % pat.height;
    for (int x = 0; x < W_; ++x) {
        const int px = x % period;
        // A pattern narrower than the period leaves the rest of it black, and a wider one is cut
        // at the period.
        StereoPattern::Pixel p{0, 0, 0, 0};
        if (px < pat.width)
            p = pat.at(px, py);
        work_[size_t(x)] = p.r;
        work_[size_t(W_) + size_t(x)] = p.g;
        work_[2 * size_t(W_) + size_t(x)] = p.b;
    }
    for (int c = 0; c < 3; ++c) {
        uint16_t* row = work_.data() + size_t(c) * size_t(W_);
        auto valueAt = [&](int i) -> uint16_t { return i >= 0 && i < W_ ? row[i] : 0; };
        for (int x = period; x < W_; ++x) {
            const int to = x - depth[x];
            const uint16_t v = valueAt(x - period);
            if (to >= 0 && to < W_)
                row[to] = v;
            if (x < W_ - 1 && depth[x] != depth[x + 1]) {
                const int n = std::abs(depth[x] - depth[x + 1]);
                // The gap is filled from columns at or right of the one written, at offsets 1, 2,
                // 4, 5, 7 from the moved column, so a read never meets a value this loop has
                // already replaced.
                int s = x - depth[x] + 1;
                for (int j = 1; j <= n; ++j) {
                    const int at = x + j - depth[x];
                    const uint16_t w = valueAt(s);
                    if (at >= 0 && at < W_)
                        row[at] = w;
                    s += (j & 1) ? 1 : 2;
                }
            }
        }
        std::copy(row, row + W_, destination[c]);
    }
}

void FilterStereoView::guideRow(uint16_t* const* destination) const
{
    const int m = int(int64_t(H_) * 50 / 100);
    const int y = rows_ - m;
    if (y < 0 || y >= kMarkSize)
        return;
    const bool edge = y == 0 || y == kMarkSize - 1;
    // The marks start half a period either side of the middle: a width of 400 and a period of 80
    // give columns 160 and 240.
    const int first = W_ / 2 - period / 2;
    for (int start : {first, first + period})
        for (int i = 0; i < kMarkSize; ++i) {
            const int x = start + i;
            // Marks wider than a narrow picture are cut at its sides.
            if (x < 0 || x >= W_)
                continue;
            const uint16_t v = edge || i == 0 || i == kMarkSize - 1 ? 0xFFFF : 0;
            for (int c = 0; c < 3; ++c)
                destination[c][x] = v;
        }
}

bool FilterStereoView::processBuffer(Pinsel*, const Rect& rect, int stride, int, const Point& position, uint16_t*,
                                     int channels, uint16_t* const* source, uint16_t*, uint16_t* const* destination,
                                     uint16_t*, const uint8_t*)
{
    if (channels != 3)
        return false;
    if (rows_ == 0) {
        W_ = std::abs(rect.right - rect.left) + 1;
        H_ = std::abs(rect.bottom - rect.top) + 1;
        // The seed is the clock in whole seconds, so two runs at the same clock value draw the
        // same dots.
        random_.srand(FilterClock::nowSeconds());
        random_.discard(13);
        if (enabled_) {
            depth_.allocate(uint64_t(W_));
            if (texture == kPatternFile)
                work_.allocate(3 * uint64_t(W_));
            else
                dots_.allocate(uint64_t(W_));
        }
    }
    if (!enabled_)
        return true;
    // A call takes up to kLines rows, each done as one row in order.
    const int count = std::min(kLines, H_ - (position.y - rect.top));
    for (int i = 0; i < count; ++i) {
        const ptrdiff_t at = ptrdiff_t(i) * stride;
        const uint16_t* src[3] = {source[0] + at, source[1] + at, source[2] + at};
        uint16_t* dst[3] = {destination[0] + at, destination[1] + at, destination[2] + at};
        int* depth = depth_.data();
        for (int x = 0; x < W_; ++x)
            depth[x] = depthOf(src[0][x], src[1][x], src[2][x], period, ratio);
        if (texture == kPatternFile) {
            patternRow(depth, dst);
        } else {
            randomRow(depth);
            const uint8_t* dot = dots_.data();
            // The factor 257 spreads a byte over 16 bits: 255 becomes 65535 and 0 stays 0.
            for (int c = 0; c < 3; ++c)
                for (int x = 0; x < W_; ++x)
                    dst[c][x] = uint16_t(dot[x] * 257);
        }
        if (guideMarks)
            guideRow(dst);
        ++rows_;
    }
    return true;
}

} // namespace QV
