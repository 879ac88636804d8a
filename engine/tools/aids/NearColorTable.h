#pragma once
// The similar-colours table: one byte per colour key (the top bits of each
// channel), marked where a selected pixel has that key, then widened by
// the tolerance so that near keys are selected too.
#include <cstdint>
#include <vector>

#include "engine/bitmap/FBitmap.h"

namespace QV {

class NearColorTable {
public:
    // channels 1 to 16; each contributes 16 / channels bits of the key.
    explicit NearColorTable(int channels);

    int channels() const { return channels_; }
    int bits() const { return bits_; }
    uint32_t size() const { return static_cast<uint32_t>(table_.size()); }

    // The key of one pixel's channel values; always below size().
    uint32_t keyOf(const uint16_t* values) const;
    void mark(uint32_t key) { table_[key % table_.size()] = 255; }
    uint8_t at(uint32_t key) const { return table_[key % table_.size()]; }
    std::vector<uint8_t>& data() { return table_; }

    // The weight of a key offset d (0 or more) from a marked key: 255
    // within the tolerance, falling over the ramp's steps; 0 beyond.
    static uint8_t weight(int bits, int tolerance, int ramp, int d);
    // The kernel's half width for the key width.
    static int radius(int bits, int tolerance, int ramp);

    // Every key takes the largest, over the marked keys, of the smallest
    // per-channel weight of its offsets. Done one channel axis at a time
    // (the smallest distributes over the largest), so the cost grows with
    // the table, not with the kernel's volume. One progress step per line.
    void spread(int tolerance, int ramp, FBitmap::Progress* progress);

private:
    int channels_;
    int bits_;
    std::vector<uint8_t> table_;
};

} // namespace QV
