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

// A fuzz input taken byte by byte: 16-bit words and floats little-endian
// from single bytes, each byte past the end 0 (a short tail still counts).
struct ByteStream {
    const uint8_t* p;
    size_t n;
    uint8_t byte()
    {
        if (!n)
            return 0;
        --n;
        return *p++;
    }
    uint16_t word() { return static_cast<uint16_t>(byte() | (byte() << 8)); }
    float raw()
    {
        uint32_t bits = 0;
        for (int i = 0; i < 4; ++i)
            bits |= static_cast<uint32_t>(byte()) << (8 * i);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
};

} // namespace fuzzing
