/*
 * Builds a table over coarsened colours and widens its marked entries into a soft selection. Keys
 * come from keyOf, are marked, then spread runs once and at reads the weights. spread handles one
 * channel per pass and feeds the result to the next, relying on channel 0 filling the highest key
 * bits and all channels having equal width.
 */
#include "engine/tools/aids/NearColorTable.h"

#include <algorithm>

namespace QV {

// The members initialise in declaration order, so table_ can use the clamped channels_ and bits_.
// Three channels give 5 bits each and 32768 entries; four give 4 bits and 65536.
NearColorTable::NearColorTable(int channels)
    : channels_(std::clamp(channels, 1, 16)), bits_(16 / channels_),
      table_(static_cast<size_t>(1) << (channels_ * bits_), 0)
{
}

uint32_t NearColorTable::keyOf(const uint16_t* values) const
{
    const int shift = 16 - bits_;
    uint32_t key = 0;
    for (int c = 0; c < channels_; ++c)
        key = (key << bits_) | static_cast<uint32_t>(values[c] >> shift);
    return key % static_cast<uint32_t>(table_.size());
}

int NearColorTable::radius(int bits, int tolerance, int ramp)
{
    const int shift = 16 - bits;
    return (ramp >> shift) + (tolerance >> shift);
}

uint8_t NearColorTable::weight(int bits, int tolerance, int ramp, int d)
{
    const int shift = 16 - bits;
    const int steps = ramp >> shift;
    const int r = steps + (tolerance >> shift);
    if (d < 0 || d > r)
        return 0;
    if (d <= r - steps)
        return 255;
    // With 5 bits, tolerance 4096 and ramp 6144 the shifts give 2 and 3 steps, so r is 5: d up to
    // 2 yields 255, then come 191, 127 and 63, and 0 from 6 on.
    return static_cast<uint8_t>(255 * (r - d + 1) / (steps + 1));
}

void NearColorTable::spread(int tolerance, int ramp, FBitmap::Progress* progress)
{
    const int length = 1 << bits_;
    std::vector<uint8_t> w(static_cast<size_t>(length), 0);
    for (int d = 0; d < length; ++d)
        w[static_cast<size_t>(d)] = weight(bits_, tolerance, ramp, d);
    const size_t n = table_.size();
    const size_t lines = n / static_cast<size_t>(length);
    if (progress)
        progress->open(static_cast<int>(lines) * channels_, nullptr);
    std::vector<uint8_t> line(static_cast<size_t>(length)), out(static_cast<size_t>(length));
    std::vector<int> nearest(static_cast<size_t>(length));
    constexpr int kFar = 1 << 30;
    for (int axis = 0; axis < channels_; ++axis) {
        // The values present: after the first pass only the kernel's.
        bool present[256] = {};
        for (uint8_t v : table_)
            present[v] = true;
        const size_t stride = static_cast<size_t>(1) << (bits_ * (channels_ - 1 - axis));
        for (size_t l = 0; l < lines; ++l) {
            // Line l: the keys whose other channels are fixed.
            const size_t low = l % stride, high = l / stride;
            const size_t base = high * stride * static_cast<size_t>(length) + low;
            bool any = false;
            for (int k = 0; k < length; ++k) {
                line[static_cast<size_t>(k)] = table_[base + static_cast<size_t>(k) * stride];
                any = any || line[static_cast<size_t>(k)] != 0;
            }
            if (any) {
                std::fill(out.begin(), out.end(), 0);
                // Each value present serves as a threshold. Because w does not rise with distance,
                // the nearest key at or above v is enough, and the cost follows the distinct
                // values rather than the radius.
                for (int v = 1; v < 256; ++v) {
                    if (!present[v])
                        continue;
                    // Distance to the nearest key holding v or more, both ways.
                    int last = -kFar;
                    for (int k = 0; k < length; ++k) {
                        if (line[static_cast<size_t>(k)] >= v)
                            last = k;
                        nearest[static_cast<size_t>(k)] = k - last;
                    }
                    last = kFar;
                    for (int k = length - 1; k >= 0; --k) {
                        if (line[static_cast<size_t>(k)] >= v)
                            last = k;
                        nearest[static_cast<size_t>(k)] = std::min(nearest[static_cast<size_t>(k)], last - k);
                    }
                    for (int k = 0; k < length; ++k) {
                        const int d = nearest[static_cast<size_t>(k)];
                        // Without such a key in the line, d is about kFar; this test keeps it from
                        // indexing w.
                        if (d < length) {
                            const uint8_t got = std::min(static_cast<uint8_t>(v), w[static_cast<size_t>(d)]);
                            out[static_cast<size_t>(k)] = std::max(out[static_cast<size_t>(k)], got);
                        }
                    }
                }
                for (int k = 0; k < length; ++k)
                    table_[base + static_cast<size_t>(k) * stride] = out[static_cast<size_t>(k)];
            }
            if (progress)
                progress->advance(1);
        }
    }
    if (progress)
        progress->close();
}

} // namespace QV
