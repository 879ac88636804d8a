#pragma once
// A work buffer of 16-bit values from the engine's work allocator.
#include <cstdint>

namespace QV {

class U16Buffer {
public:
    U16Buffer() noexcept = default;
    U16Buffer(const U16Buffer&) = delete;
    U16Buffer& operator=(const U16Buffer&) = delete;
    ~U16Buffer();

    // count values, not cleared; a previous buffer is freed.
    uint16_t* allocate(int count);

    int count = 0;
    uint16_t* data = nullptr;
};

} // namespace QV
