// Small value operations on 16-bit tiles.
#include "engine/tiles/PixBlk16.h"

#include "engine/tiles/PixBlkRGB.h"
#include "engine/tiles/Primitives.h"

#include <algorithm>

namespace QV {

void PixBlk16::fillValue(uint16_t v)
{
    becomeUniform(v);
}

void PixBlk16::invert()
{
    // A uniform tile keeps its one value in fill, so inverting that is enough: 0x1234 becomes
    // 0xEDCB.
    if (isUniform()) {
        fill = static_cast<uint16_t>(0xFFFF - fill);
        return;
    }
    uint16_t* s = writableData();
    for (int i = 0; i < kBlockSamples; ++i)
        s[i] = static_cast<uint16_t>(0xFFFF - s[i]);
}

void PixBlk16::applyOpacity(uint16_t opacity)
{
    // Zero clears the tile to a uniform 0 without touching single samples, and 0xFFFF is full
    // opacity, which leaves it as it is; only the values between reach scale.
    if (opacity == 0) {
        becomeUniform(0);
        return;
    }
    if (opacity != 0xFFFF)
        scale(opacity);
}

namespace {

inline uint16_t addSample(uint32_t a, uint32_t b, bool wrap)
{
    // The sum is taken in 32 bits so that the carry survives: 0xFFFF + 2 is 0x10001, which wraps
    // to 1 or else clamps to 0xFFFF.
    uint32_t s = a + b;
    return static_cast<uint16_t>(wrap ? (s & 0xFFFF) : std::min<uint32_t>(s, 0xFFFF));
}

} // namespace

void PixBlk16::add(const PixBlk16& other, bool wrap)
{
    PixBlk16 o(other);
    if (o.isUniform()) {
        if (isUniform()) {
            fill = addSample(fill, o.fill, wrap);
            return;
        }
        uint16_t* s = writableData();
        for (int i = 0; i < kBlockSamples; ++i)
            s[i] = addSample(s[i], o.fill, wrap);
        changed = 1;
        return;
    }
    // The other tile's samples can differ from one another, so this tile needs a full sample array
    // even if it was uniform.
    uint16_t* s = writableDataExpanded();
    const uint16_t* p = o.data();
    for (int i = 0; i < kBlockSamples; i += 2) {
        // Adding 0 changes nothing, with or without wrap, so a pair of zeros is skipped.
        if (p[i] == 0 && p[i + 1] == 0)
            continue;
        s[i] = addSample(s[i], p[i], wrap);
        s[i + 1] = addSample(s[i + 1], p[i + 1], wrap);
    }
    changed = 1;
}

void PixBlk16::limit(uint16_t v)
{
    if (v == 0) {
        becomeUniform(0);
        return;
    }
    // No 16-bit sample exceeds 0xFFFF, so this limit would change nothing.
    if (v == 0xFFFF)
        return;
    if (isUniform()) {
        fill = std::min(fill, v);
        return;
    }
    uint16_t* s = writableData();
    for (int i = 0; i < kBlockSamples; ++i)
        s[i] = std::min(s[i], v);
}

void PixBlk16::maxWith(const PixBlk16& other)
{
    PixBlk16 o(other);
    if (isUniform() && o.isUniform()) {
        fill = std::max(fill, o.fill);
        return;
    }
    uint16_t buf[kBlockSamples];
    const uint16_t* p = o.samples(buf);
    uint16_t* s = writableDataExpanded();
    for (int i = 0; i < kBlockSamples; i += 2) {
        if (p[i] == 0 && p[i + 1] == 0)
            continue;
        // 0xFFFF is the highest sample, so the result is known without reading this tile's pair.
        if (p[i] == 0xFFFF && p[i + 1] == 0xFFFF) {
            s[i] = s[i + 1] = 0xFFFF;
            continue;
        }
        s[i] = std::max(s[i], p[i]);
        s[i + 1] = std::max(s[i + 1], p[i + 1]);
    }
}

void PixBlk16::copyThroughMask(const PixBlk16& source, const PixBlk16& mask)
{
    PixBlk16 s(source);
    interpolateMasked(s.data(), s.fill, mask);
}

void PixBlk16::lumaOf(const PixBlkRGB& rgb)
{
    setLuma(rgb.red, rgb.green, rgb.blue);
}

} // namespace QV
