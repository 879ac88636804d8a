#pragma once
// A 64x64 tile of one-bit samples. It owns its 512-byte bit buffer
// outright: copies copy the bits, nothing is shared or locked.
#include <cstdint>

namespace QV {

class ARCBase;
class PixBlk16;

class PixBlk1 {
public:
    static constexpr int kBytes = 512;
    static constexpr int kQuarterBytes = 128;

    uint8_t* data = nullptr;   // 64 rows of 8 bytes, leftmost pixel in bit 0x80
    uint16_t value = 0;        // 0 or 0xFFFF while data is null
    uint8_t changed = 0;
    uint8_t depth = 1;

    explicit PixBlk1(uint16_t v = 0) : value((v & 0x8000) ? 0xFFFF : 0) {}
    PixBlk1(const PixBlk16& block, uint16_t level);
    PixBlk1(const PixBlk1& other);
    PixBlk1& operator=(const PixBlk1& other);
    ~PixBlk1();

    void threshold(const PixBlk16& block, uint16_t level);
    void compact();
    void compactRect(int columns, int rows);
    void fromQuarters(const uint8_t* const quarters[4], const uint16_t values[4]);
    void reduce(int step, const PixBlk1* const* sources, int columns, int rows, int mode);

    // The tile record: 8 bytes, or 520 with the bits.
    void write(ARCBase& archive, int mode) const;
    void read(ARCBase& archive);
    // The quarter record: 8 bytes, or 136 with 32 rows of 4 bytes.
    static uint8_t* readQuarter(ARCBase& archive, uint16_t& valueOut);
    // The same into kQuarterBytes at bits; false for a quarter of one value.
    static bool readQuarterInto(ARCBase& archive, uint16_t& valueOut, uint8_t* bits);
    static void writeQuarter(ARCBase& archive, const uint8_t* bits, uint16_t value);

    // This tile becomes the bitwise OR of both.
    void orWith(const PixBlk1& other);
    // Exchanges value, changed flag and bits; depth stays 1.
    static void swap(PixBlk1& a, PixBlk1& b) noexcept;

    void setPixel(int x, int y, uint16_t v);
    uint16_t getPixel(int x, int y) const;
    void expand();

private:
    void freeBits() noexcept;
};

void copyBits512(uint8_t* dst, const uint8_t* src);

} // namespace QV
