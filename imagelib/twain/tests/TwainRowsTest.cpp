/*
 * Runs the fast and the plain row conversions of twainrows on the same pseudo-random rows and
 * compares the results. The plain 48-bit form is also held to values worked out by hand, which
 * gives the comparison a fixed reference. The noise depends only on the pixel count, so a failing
 * case repeats exactly.
 */
#include "imagelib/twain/TwainRows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Rows of exactly their own size: a read past the last pixel is caught by
// the address sanitizer.
std::vector<uint8_t> noise(size_t n, uint32_t seed)
{
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    return v;
}

struct RowCase {
    int count;
    bool redFirst;
    int shift;
    uint16_t mask;
};

class TwainRows : public ::testing::TestWithParam<RowCase> {};

TEST_P(TwainRows, FastFormsGiveThePlainPixels)
{
    const RowCase& c = GetParam();
    const std::vector<uint8_t> in24 = noise(size_t(c.count) * 3, uint32_t(c.count));
    // The spare pixel is equal in both vectors at the start, so one form writing past the row
    // shows up as a difference.
    std::vector<RGB32_t> fast32(size_t(c.count) + 1), plain32(size_t(c.count) + 1);
    twainrows::rgb24(in24.data(), c.count, fast32.data(), c.redFirst);
    twainrows::rgb24Plain(in24.data(), c.count, plain32.data(), c.redFirst);
    EXPECT_EQ(fast32, plain32);

    const std::vector<uint8_t> in48 = noise(size_t(c.count) * 6, uint32_t(c.count) + 7);
    std::vector<RGB64_t> fast64(size_t(c.count) + 1), plain64(size_t(c.count) + 1);
    twainrows::rgb48(in48.data(), c.count, fast64.data(), c.redFirst, c.shift, c.mask);
    twainrows::rgb48Plain(in48.data(), c.count, plain64.data(), c.redFirst, c.shift, c.mask);
    EXPECT_EQ(fast64, plain64);
}

TEST(TwainRowsPlain, FillsTheLowBitsFromTheTop)
{
    const uint8_t row[6] = {0x00, 0xab, 0x40, 0x12, 0xf0, 0xff};   // 0xab00, 0x1240, 0xfff0
    RGB64_t px;
    // The top four bits fill the empty low ones: 0xab00 >> 12 is 0xa, which gives 0xab0a.
    twainrows::rgb48Plain(row, 1, &px, false, 12, 0x000f);
    EXPECT_EQ(px, (RGB64_t{0xab0a, 0x1241, 0xffff, 0xffff}));
    twainrows::rgb48Plain(row, 1, &px, true, 0, 0xffff);
    EXPECT_EQ(px, (RGB64_t{0xfff0, 0x1240, 0xab00, 0xffff}));
}

std::vector<RowCase> rowCases()
{
    std::vector<RowCase> v;
    // Shift 12 leaves four low bits to fill, hence mask 0x000f; shift 0 goes with mask 0xffff.
    for (int count : {0, 1, 2, 4, 5, 7, 8, 9, 10, 11, 16, 17, 33, 4096})
        for (bool red : {false, true})
            for (int shift : {0, 10, 12, 15})
                v.push_back(RowCase{count, red, shift, uint16_t(shift ? (1u << (16 - shift)) - 1 : 0xffff)});
    return v;
}

INSTANTIATE_TEST_SUITE_P(All, TwainRows, ::testing::ValuesIn(rowCases()));

}  // namespace
