/*
 * Moves 16-bit tiles between one fill value and a block of samples, and builds luma and masking on
 * both forms. Uniform inputs are settled with a single calculation or a shortcut where possible.
 * Otherwise samples() presents either form as a full array, so that one loop serves both, and
 * compactRect() leads back to the uniform form.
 */
#include "engine/tiles/PixBlk16.h"

#include "engine/tiles/Arith16.h"
#include "engine/tiles/BlockStore.h"
#include "engine/tiles/Primitives.h"

#include <cstring>

namespace QV {

void PixBlk16::expand()
{
    if (hasBlock())
        return;
    allocData();
    fillBlock16(data(), fill);
    changed = 1;
}

void PixBlk16::makeWritable()
{
    writableDataExpanded();
}

// The buffer needs room for kBlockSamples and is filled only for a fill other than 0 and 0xFFFF.
// The result may point into it, so it must live as long as the result is used.
const uint16_t* PixBlk16::samples(uint16_t* buffer) const
{
    if (hasBlock())
        return data();
    if (fill == 0xFFFF)
        return fullTile();
    if (fill == 0)
        return zeroTile();
    fillBlock16(buffer, fill);
    return buffer;
}

namespace {

struct ConstantTile {
    uint16_t samples[kBlockSamples];
    explicit ConstantTile(uint16_t v) { fillBlock16(samples, v); }
};

} // namespace

const uint16_t* PixBlk16::zeroTile()
{
    // Built on the first call and shared by all callers from then on, hence const.
    static const ConstantTile tile(0);
    return tile.samples;
}

const uint16_t* PixBlk16::fullTile()
{
    static const ConstantTile tile(0xFFFF);
    return tile.samples;
}

PixBlk16 PixBlk16::duplicate(const PixBlk16& other)
{
    PixBlk16 copy(other.fill);
    copy.changed = other.changed;
    if (other.hasBlock()) {
        // The samples go into a block taken for the copy instead of sharing the other tile's.
        copy.allocData();
        copyBlock16(copy.data(), other.data());
    }
    return copy;
}

const PixBlk16& PixBlk16::zeroBlock()
{
    static PixBlk16 zero(0);
    return zero;
}

void PixBlk16::becomeUniform(uint16_t v)
{
    freeData();
    fill = v;
    changed = 0;
}

void PixBlk16::becomeCopyOf(const uint16_t* src, uint16_t value)
{
    fill = value;
    if (!src) {
        freeData();
        changed = 0;
        return;
    }
    // src may lie in this tile's own block, so the samples are copied out before that block is
    // freed.
    BlockRef fresh;
    store16().take(fresh);
    copyBlock16(static_cast<uint16_t*>(fresh.pixels), src);
    freeData();
    ref = fresh;
    changed = 1;
}

bool PixBlk16::compactRect(int columns, int rows)
{
    if (!hasBlock() || !changed) {
        // Each way out leaves changed at 0, so repeated calls return here until something sets it
        // again.
        changed = 0;
        return false;
    }
    if (columns > kBlockSide)
        columns = kBlockSide;
    if (rows > kBlockSide)
        rows = kBlockSide;
    const uint16_t* p = data();
    uint16_t first = p[0];
    for (int y = 0; y < rows; ++y) {
        const uint16_t* row = p + y * kBlockSide;
        for (int x = 0; x < columns; ++x) {
            if (row[x] != first) {
                changed = 0;
                return false;
            }
        }
    }
    // Samples outside columns x rows were not compared and take this value too.
    becomeUniform(first);
    return true;
}

void PixBlk16::setLuma(const PixBlk16& r, const PixBlk16& g, const PixBlk16& b)
{
    if (!r.hasBlock() && !g.hasBlock() && !b.hasBlock()) {
        // The weights add up to 256, so three fills of 0xFFFF give 0xFFFF again, and the sum fits
        // in 32 bits.
        uint32_t v = (76u * r.fill + 151u * g.fill + 29u * b.fill) >> 8;
        freeData();
        fill = static_cast<uint16_t>(v);
        return;
    }
    uint16_t br[kBlockSamples], bg[kBlockSamples], bb[kBlockSamples];
    // Read the inputs before this tile changes: it may be one of them.
    PixBlk16 rr(r), gg(g), bbk(b);
    const uint16_t* pr = rr.samples(br);
    const uint16_t* pg = gg.samples(bg);
    const uint16_t* pb = bbk.samples(bb);
    uint16_t* out = writableDataExpanded();
    for (int i = 0; i < kBlockSamples; ++i)
        out[i] = static_cast<uint16_t>((76u * pr[i] + 151u * pg[i] + 29u * pb[i]) >> 8);
    changed = 1;
}

void PixBlk16::mulMask(const PixBlk16& mask)
{
    if (mask.hasBlock()) {
        // Zero stays zero under any mask, and a full tile simply becomes the mask; neither needs
        // the multiplication.
        if (!hasBlock() && fill == 0)
            return;
        if (!hasBlock() && fill == 0xFFFF) {
            *this = mask;
            return;
        }
        multiply(mask);
        return;
    }
    if (mask.fill == 0) {
        becomeUniform(0);
        return;
    }
    if (mask.fill == 0xFFFF)
        return;
    scale(mask.fill);
}

} // namespace QV
