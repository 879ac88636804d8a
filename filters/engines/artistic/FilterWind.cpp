/*
 * Draws streaks along the rows or columns of a layer. The luma of the whole area is worked out
 * first, on parallel workers; then one walk goes line by line in the streak's direction, looks for
 * a drop in brightness or opacity to the next pixel, and fades the colour found there into the
 * pixels ahead. processBuffer keeps the planes in members because processWhole's parameters do not
 * carry them, so they must be set before the base class takes over. Pixels outside the streaks are
 * not written here.
 */
#include "filters/engines/artistic/FilterWind.h"

#include <algorithm>
#include <cstddef>

#include "engine/bitmap/FBitmap.h"
#include "filters/framework/FilterRandom.h"
#include "filters/framework/ParallelRows.h"

namespace QV {

// The direction is stored as given; processWhole returns without writing for a code outside 0 to
// 3.
FilterWindWithData::FilterWindWithData(int32_t code, int32_t s)
{
    direction = code;
    strength = std::clamp(s, 1, 100);
}

void FilterWind::setDisplayColours(const std::vector<Color16>& colours, int32_t mode)
{
    colours_ = colours;
    mode_ = mode;
    coloursSet_ = true;
}

// Channel 0 fills acc and, in modes 0 and 1, the other channels are combined into it one by one.
// The weights at the end add up to 256, so white stays 65535.
uint32_t FilterWind::lumaOf(const uint16_t* v, int count, const std::vector<Color16>& colours, int32_t mode)
{
    const int n = std::min(count, static_cast<int>(colours.size()));
    if (n <= 0)
        return 0;
    auto channel = [&](int i, uint32_t out[3]) {
        // Adding the top bit turns 65535 into 65536, so a full channel gives its display colour
        // exactly after the shift.
        const uint32_t x = uint32_t(v[i]) + (uint32_t(v[i]) >> 15);
        out[0] = colours[size_t(i)].r * x >> 16;
        out[1] = colours[size_t(i)].g * x >> 16;
        out[2] = colours[size_t(i)].b * x >> 16;
    };
    uint32_t acc[3], c[3];
    channel(0, acc);
    if (mode == 0 || mode == 1)
        for (int i = 1; i < n; ++i) {
            channel(i, c);
            for (int k = 0; k < 3; ++k) {
                if (mode == 0) {
                    const uint32_t d = 65535 - c[k];
                    // Screen: a black channel has d = 65535, scaled as 65536, and leaves acc as it
                    // was.
                    acc[k] = 65535 - ((d + (d >> 15)) * (65535 - acc[k]) >> 16);
                } else {
                    acc[k] = (c[k] + (c[k] >> 15)) * acc[k] >> 16;
                }
            }
        }
    return (76 * acc[0] + 151 * acc[1] + 29 * acc[2]) >> 8;
}

bool FilterWind::processBuffer(Pinsel* engine, const Rect& rect, int strideArg, int count, const Point& position,
                               uint16_t* coverage, int channels, uint16_t* const* source, uint16_t* sourceMask,
                               uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags)
{
    stride_ = strideArg;
    channels_ = channels;
    source_ = source;
    sourceMask_ = sourceMask;
    destination_ = destination;
    destinationMask_ = destinationMask;
    return FilterWhole::processBuffer(engine, rect, strideArg, count, position, coverage, channels, source,
                                      sourceMask, destination, destinationMask, columnFlags);
}

void FilterWind::processWhole(Pinsel* engine, const Rect& rect, const Rect&)
{
    const int w = rect.right - rect.left + 1, h = rect.bottom - rect.top + 1;
    if (w <= 0 || h <= 0 || direction < Up || direction > Right || !source_ || !destination_ || channels_ <= 0)
        return;
    std::vector<Color16> colours = colours_;
    int32_t mode = mode_;
    if (!coloursSet_) {
        if (FBitmap* target = runTarget()) {
            const ColorSpecList& list = target->getChannels();
            colours.clear();
            for (int i = 0; i < list.count(); ++i)
                colours.push_back(list.at(i).colour);
            mode = list.currentIndex;
        } else if (channels_ == 1) {
            colours = {Color16(0xFFFF)};
            mode = 0;
        } else {
            colours = {Color16(0xFFFF, 0, 0, 0xFFFF), Color16(0, 0xFFFF, 0, 0xFFFF), Color16(0, 0, 0xFFFF, 0xFFFF)};
            mode = 0;
        }
    }
    const int C = channels_;
    const ptrdiff_t S = stride_;
    // Every luma first, on every worker; the walk draws its numbers in order.
    std::vector<uint16_t> luma(size_t(w) * h);
    ParallelRows::run(h, 8, [&](int first, int last) {
        std::vector<uint16_t> v(static_cast<size_t>(C));
        for (int y = first; y <= last; ++y)
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < C; ++c)
                    v[size_t(c)] = source_[c][y * S + x];
                luma[size_t(y) * w + x] = static_cast<uint16_t>(lumaOf(v.data(), C, colours, mode));
            }
    });
    // The reach is strength per cent of half the longer side: 800 by 600 at strength 16 gives 16 *
    // 400 / 100 = 64, while 10 by 10 gives 80 / 100 = 0.
    int L = static_cast<int>(int64_t(std::clamp<int32_t>(strength, 1, 100)) * (std::max(w, h) / 2) / 100);
    // A small area would take a remainder by zero.
    L = std::max(L, 1);
    const bool columns = direction == Up || direction == Down;
    const int s = direction == Up || direction == Left ? -1 : 1;
    const int lines = columns ? w : h, len = columns ? h : w;
    auto opacity = [&](ptrdiff_t at) -> uint32_t { return sourceMask_ ? sourceMask_[at] : 65535u; };
    FilterRandom random;
    std::vector<uint16_t> start(static_cast<size_t>(C));
    beginProgress(engine, lines);
    for (int line = 0; line < lines; ++line) {
        // Plane index and luma index of coordinate c along the line.
        const ptrdiff_t base = columns ? line : ptrdiff_t(line) * S;
        const ptrdiff_t step = columns ? S : 1;
        // luma is packed w to a row while plane rows are S apart, so one coordinate needs two
        // indexes.
        const size_t lbase = columns ? size_t(line) : size_t(line) * w;
        const size_t lstep = columns ? size_t(w) : 1;
        int c = s > 0 ? 0 : len - 1;
        while (c >= 0 && c < len) {
            const ptrdiff_t at = base + c * step;
            const uint32_t m = opacity(at);
            // The end pixels never start a streak, which keeps c + s inside the line below.
            if (m == 0 || c == 0 || c >= len - 1) {
                c += s;
                continue;
            }
            const ptrdiff_t q = at + s * step;
            const uint32_t lp = luma[lbase + c * lstep], lq = luma[lbase + (c + s) * lstep];
            // lp > lq comes first because the difference is unsigned and would wrap. 30000 beside
            // 27000 starts a streak, beside 28000 it does not. Without a source mask opacity is
            // 65535 everywhere, so the second test never holds.
            if (!((lp > lq && lp - lq > 2048) || (m < 40000 && m > opacity(q)))) {
                c += s;
                continue;
            }
            const int n = random.rand() % L + 2;
            for (int c2 = 0; c2 < C; ++c2)
                start[size_t(c2)] = source_[c2][at];
            for (int k = 0; k < n; ++k) {
                const int ck = c + k * s;
                if (ck < 0 || ck >= len)
                    break;
                // t runs from 0 to just under 1: with n = 4, a start of 60000 over 20000 gives
                // 60000, 50000, 40000, 30000.
                const float t = static_cast<float>(k) / static_cast<float>(n);
                const ptrdiff_t p = base + ck * step;
                const uint32_t mv = opacity(p);
                for (int c2 = 0; c2 < C; ++c2) {
                    const uint16_t under = source_[c2][p];
                    // A transparent pixel's stored colour is not mixed in; it takes the start
                    // colour whole, and the mask below does the fading.
                    destination_[c2][p] =
                        mv == 0 ? start[size_t(c2)]
                                : static_cast<uint16_t>(static_cast<float>(start[size_t(c2)]) * (1.0f - t) +
                                                        static_cast<float>(under) * t);
                }
                if (destinationMask_)
                    destinationMask_[p] = static_cast<uint16_t>(static_cast<float>(mv) * t +
                                                                (1.0f - t) * static_cast<float>(m));
            }
            // Jumps past the streak, so streaks on one line do not overlap.
            c += n * s;
        }
        stepProgress(engine, 1);
    }
    markChanged(rect);
    endProgress(engine);
}

} // namespace QV
