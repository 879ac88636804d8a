#pragma once
// A 64x64 tile of 8-bit samples. Its fill is always a byte times 257.
#include "engine/tiles/PixBlkOf.h"
#include "engine/tiles/Point.h"

#include <cstdint>

namespace QV {

class PixBlk16;
class PixBlk1;
class MaskBuffer;

class PixBlk8 : public PixBlkOf<uint8_t, 8, PixBlk8> {
public:
    explicit PixBlk8(uint16_t value = 0) : PixBlkOf(static_cast<uint16_t>((value >> 8) * 257u)) {}

    void expand();
    // Drops this handle's block and shares the source's; fill and changed
    // stay as they are (the caller copies them first).
    void shareData(const PixBlk8& source) noexcept;

    bool compactRect(int columns, int rows);

    void fromPixBlk16(const PixBlk16& src);
    void fromPixBlk1(const PixBlk1& src);
    void readInto16(PixBlk16& destination, int dx, int dy) const;
    void writeFrom16(const PixBlk16& source, int dx, int dy);
    using PixBlkOf::copyFromMaskBuffer;
    using PixBlkOf::copyToMaskBuffer;
    void copyToMaskBuffer(int tx, int ty, int bx, int by, int w, int h, MaskBuffer& buffer) const;
    void copyFromMaskBuffer(int bx, int by, int tx, int ty, int w, int h, const MaskBuffer& buffer);
    void blend(const PixBlk8& source, const PixBlk8& mask);

private:
    void becomeUniform(uint16_t v);
};

} // namespace QV
