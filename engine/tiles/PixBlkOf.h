#pragma once
// The handle operations that read the same for 8-bit and 16-bit tiles:
// copies share the block, writes copy a shared block first, and a uniform
// tile is expanded (by the tile's own expand) before it is written whole.
#include "engine/tiles/PixBlkBase.h"

#include <cstdint>

namespace QV {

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
