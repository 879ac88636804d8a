#pragma once
// The handle operations that read the same for 8-bit and 16-bit tiles:
// copies share the block, writes copy a shared block first, and a uniform
// tile is expanded (by the tile's own expand) before it is written whole.
#include "engine/tiles/PixBlkBase.h"
#include "engine/tiles/Point.h"
#include "engine/tiles/Primitives.h"

#include <cstdint>

namespace QV {

class MaskBuffer;

template <class Sample, uint8_t Bits, class Tile>
class PixBlkOf : public PixBlkBase {
public:
    Sample* data() const { return static_cast<Sample*>(ref.pixels); }

    Sample* writableData()
    {
        makeUnique();
        return data();
    }
    Sample* writableDataExpanded()
    {
        if (hasBlock())
            makeUnique();
        else
            static_cast<Tile*>(this)->expand();
        return data();
    }
    static void swap(Tile& a, Tile& b) noexcept { a.swapWith(b); }

    // Uniform again where the whole block holds one value.
    bool compact() { return static_cast<Tile*>(this)->compactRect(kBlockSide, kBlockSide); }
    // The tile's own copies to and from a mask buffer, by corner points.
    void copyToMaskBuffer(const Point& tile, const Point& buf, int w, int h, MaskBuffer& buffer) const
    {
        static_cast<const Tile*>(this)->copyToMaskBuffer(tile.x, tile.y, buf.x, buf.y, w, h, buffer);
    }
    void copyFromMaskBuffer(const Point& buf, const Point& tile, int w, int h, const MaskBuffer& buffer)
    {
        static_cast<Tile*>(this)->copyFromMaskBuffer(buf.x, buf.y, tile.x, tile.y, w, h, buffer);
    }

protected:
    explicit PixBlkOf(uint16_t value) : PixBlkBase(value, Bits) {}
    PixBlkOf(const PixBlkOf& other) : PixBlkBase(other.fill, Bits) { shareFrom(other); }
    PixBlkOf(PixBlkOf&& other) noexcept : PixBlkBase(other.fill, Bits) { moveFrom(other); }
    ~PixBlkOf() = default;
    PixBlkOf& operator=(const PixBlkOf& other)
    {
        shareFrom(other);
        return *this;
    }
};

} // namespace QV
