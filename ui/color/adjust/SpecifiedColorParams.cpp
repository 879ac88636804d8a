/*
 * Packs the parameter block into little-endian bytes and back, maps slider positions to radii and
 * builds the blur engine. Decoding refuses values out of range, while the engine builder clamps
 * the radius itself, so it also takes a block that was never decoded.
 */
#include "ui/color/adjust/SpecifiedColorParams.h"

#include <cmath>
#include <cstring>

namespace QV {

namespace {

uint32_t getU32(const uint8_t* b)
{
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

void putU32(uint32_t v, uint8_t* out)
{
    for (int k = 0; k < 4; ++k)
        out[k] = static_cast<uint8_t>(v >> (8 * k));
}

} // namespace

void encodeBlock(const SpecifiedColorParams& p, uint8_t out[SpecifiedColorParams::kSize])
{
    uint32_t radiusBits = 0;
    static_assert(sizeof radiusBits == sizeof p.radius);
    std::memcpy(&radiusBits, &p.radius, sizeof radiusBits);
    putU32(radiusBits, out);
    putU32(p.colour, out + 4);
    putU32(static_cast<uint32_t>(p.preview), out + 8);
    putU32(static_cast<uint32_t>(p.last), out + 12);
}

bool decodeBlock(const void* block, int size, SpecifiedColorParams& out)
{
    if (!block || (size != SpecifiedColorParams::kSize && size != SpecifiedColorParams::kOldSize))
        return false;
    const auto* b = static_cast<const uint8_t*>(block);
    SpecifiedColorParams p;
    if (size == SpecifiedColorParams::kSize) {
        const uint32_t bits = getU32(b);
        std::memcpy(&p.radius, &bits, sizeof p.radius);
        p.last = static_cast<int32_t>(getU32(b + 12));
    } else {
        // The 12-byte form holds the radius as an integer, so it is converted by value where the
        // 16-byte form copies float bits.
        const int32_t whole = static_cast<int32_t>(getU32(b));
        if (whole < 2 || whole > 50)
            return false;
        p.radius = static_cast<float>(whole);
        p.last = 2;
    }
    p.colour = getU32(b + 4);
    p.preview = static_cast<int32_t>(getU32(b + 8));
    if (!std::isfinite(p.radius) || p.radius < SpecifiedColorParams::kMinRadius ||
        p.radius > SpecifiedColorParams::kMaxRadius || (p.colour >> 24) != 0 || (p.preview != 0 && p.preview != 1))
        return false;
    out = p;
    return true;
}

float radiusForPosition(int position)
{
    // Half-pixel steps below position 16, whole pixels from there: 15 gives 9.5, 16 gives 10 and
    // 55 gives 49.
    const int p = position < 0 ? 0 : position;
    if (p < 16)
        return 2.0f + static_cast<float>(p) * 0.5f;
    if (p < SpecifiedColorParams::kMaxPosition)
        return static_cast<float>(p - 6);
    return SpecifiedColorParams::kMaxRadius;
}

int positionForRadius(float r)
{
    // Written as a negation so that NaN also lands on position 0.
    if (!(r >= 2.0f))
        return 0;
    // Truncates to the step below: 9.7 gives 15, which radiusForPosition turns into 9.5.
    if (r < 10.0f)
        return static_cast<int>((r - 2.0f) * 2.0f);
    if (r < 50.0f)
        return static_cast<int>(r + 6.0f);
    return SpecifiedColorParams::kMaxPosition;
}

FilterOutFocusColor* specifiedColorEngine(const SpecifiedColorParams& p)
{
    // An infinite radius becomes the minimum, not the maximum, because the finiteness test comes
    // first.
    float r = p.radius;
    if (!std::isfinite(r) || r < SpecifiedColorParams::kMinRadius)
        r = SpecifiedColorParams::kMinRadius;
    if (r > SpecifiedColorParams::kMaxRadius)
        r = SpecifiedColorParams::kMaxRadius;
    return new FilterOutFocusColor(r, static_cast<uint8_t>(p.colour), static_cast<uint8_t>(p.colour >> 8),
                                   static_cast<uint8_t>(p.colour >> 16));
}

} // namespace QV
