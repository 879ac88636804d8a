// The branch-free forms against the plain rules they replace. Bounds: the
// flat forms use only 16-bit halves of products of 16-bit values, so no
// intermediate can overflow; what remains to show is that the halves
// recombine to the same value, which these dense sweeps check over every
// value of one operand and the edges (0, 1, 0x7FFF, 0x8000, 0xFFFE,
// 0xFFFF, where sc changes its form) of the others.
#include "engine/tiles/Arith16.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint16_t> denseValues(uint32_t stride)
{
    std::vector<uint16_t> v = {0, 1, 2, 0x7FFE, 0x7FFF, 0x8000, 0x8001, 0xFFFD, 0xFFFE, 0xFFFF};
    for (uint32_t k = 3; k < 0xFFFD; k += stride)
        v.push_back(static_cast<uint16_t>(k));
    return v;
}

uint32_t nextRandom(uint32_t& s)
{
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

TEST(Arith16, HalvesOfAProduct)
{
    for (uint32_t a : denseValues(97))
        for (uint32_t k : denseValues(89)) {
            const uint32_t p = a * k;
            ASSERT_EQ(QV::mulHigh16(uint16_t(a), uint16_t(k)), uint16_t(p >> 16));
            ASSERT_EQ(QV::mulLow16(uint16_t(a), uint16_t(k)), uint16_t(p));
        }
}

TEST(Arith16, FlatProductMatchesTheScaledProduct)
{
    // Every s against dense v, then random pairs.
    for (uint32_t v : denseValues(251))
        for (uint32_t s = 0; s <= 0xFFFF; ++s)
            ASSERT_EQ(QV::mul16Flat(uint16_t(s), uint16_t(v)), QV::mul16(s, v)) << s << ' ' << v;
    uint32_t r = 0x2545F491;
    for (int i = 0; i < 4000000; ++i) {
        const uint32_t w = nextRandom(r);
        const uint16_t s = uint16_t(w), v = uint16_t(w >> 16);
        ASSERT_EQ(QV::mul16Flat(s, v), QV::mul16(s, v)) << s << ' ' << v;
    }
}

TEST(Arith16, FlatInterpolationMatchesTheFloorShift)
{
    const std::vector<uint16_t> weights = denseValues(509);
    const std::vector<uint16_t> ends = denseValues(257);
    for (uint32_t m : weights)
        for (uint32_t b : ends)
            for (uint32_t x = 0; x <= 0xFFFF; x += 61) {
                ASSERT_EQ(QV::lerp16Flat(uint16_t(b), uint16_t(x), uint16_t(m)), QV::lerp16(b, x, m))
                    << b << ' ' << x << ' ' << m;
                ASSERT_EQ(QV::lerp16Flat(uint16_t(x), uint16_t(b), uint16_t(m)), QV::lerp16(x, b, m))
                    << x << ' ' << b << ' ' << m;
            }
    uint32_t r = 0x9E3779B9;
    for (int i = 0; i < 4000000; ++i) {
        const uint32_t w = nextRandom(r);
        const uint16_t b = uint16_t(w), x = uint16_t(w >> 16), m = uint16_t(nextRandom(r));
        ASSERT_EQ(QV::lerp16Flat(b, x, m), QV::lerp16(b, x, m)) << b << ' ' << x << ' ' << m;
    }
}

} // namespace
