#pragma once
// A fuzz input read front to back: bytes, then little-endian 32-bit values;
// past the end every read gives 0.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fuzzing {

struct FuzzBytes {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;

    bool more() const { return pos < size; }
    uint8_t byte() { return pos < size ? data[pos++] : 0; }
    int32_t integer()
    {
        int32_t v = 0;
        take(&v);
        return v;
    }
    float number()
    {
        float f = 0;
        take(&f);
        return f;
    }

private:
    void take(void* four)
    {
        if (pos + 4 <= size)
            std::memcpy(four, data + pos, 4);
        pos = pos + 4 <= size ? pos + 4 : size;
    }
};

} // namespace fuzzing
