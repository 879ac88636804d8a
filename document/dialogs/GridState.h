#pragma once
// The grid command's parameter record: three little-endian int32 (width,
// height, visible), 12 bytes. Taken only at its exact length.
#include <cstddef>
#include <cstdint>

struct GridState {
    static constexpr size_t kSize = 12;
    static constexpr int kMinStep = 2;
    static constexpr int kMaxStep = 100;

    int32_t width = 16;
    int32_t height = 16;
    int32_t visible = 0;

    // False (and nothing changed) unless `size` is exactly kSize; values
    // outside their ranges are brought into them.
    bool read(const uint8_t* bytes, size_t size);
    // False unless `size` is exactly kSize.
    bool write(uint8_t* bytes, size_t size) const;
};
