/*
 * Checks that the byte fill and the word copy touch exactly the requested count, by aiming them
 * into a larger buffer of sentinel values and inspecting all of it.
 */
#include "engine/bitmap/MemoryOps.h"

#include <gtest/gtest.h>

#include <vector>

namespace QV {
namespace {

TEST(MemoryOps, FillAndCopyExactlyTheirCount)
{
    for (int n : {0, 1, 2, 3, 7, 33, 64}) {
        std::vector<uint8_t> bytes(70, 0xAA);
        EXPECT_EQ(fillBytes(bytes.data() + 1, 0x5C, n), bytes.data() + 1);
        for (int i = 0; i < 70; ++i)
            EXPECT_EQ(bytes[static_cast<size_t>(i)], i >= 1 && i <= n ? 0x5C : 0xAA) << n;
        std::vector<uint16_t> src(70), dst(70, 0xBEEF);
        for (int i = 0; i < 70; ++i)
            src[static_cast<size_t>(i)] = static_cast<uint16_t>(i * 3);
        copyWords(dst.data() + 2, src.data(), n);
        for (int i = 0; i < 70; ++i)
            EXPECT_EQ(dst[static_cast<size_t>(i)], i >= 2 && i < n + 2 ? (i - 2) * 3 : 0xBEEF) << n;
    }
    // A negative count must write nothing, even through null, and still hand the pointer back.
    EXPECT_EQ(fillBytes(nullptr, 1, -5), nullptr);
}

} // namespace
} // namespace QV
