#pragma once
// Tiles compared sample by sample: a tile's samples, uniform or not, and
// the composition of two trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"

namespace QV::testkit {

inline uint16_t sampleAt(const PixBlk16& b, int i) { return b.hasBlock() ? b.data()[i] : b.fill; }

// Appends the tile's 4096 samples.
inline void appendBlock(std::vector<uint16_t>& out, const PixBlk16& b)
{
    const size_t at = out.size();
    out.resize(at + 4096);
    if (b.hasBlock())
        std::memcpy(out.data() + at, b.data(), 8192);
    else
        std::fill(out.begin() + static_cast<long>(at), out.end(), b.fill);
}

// A composite as samples: the channel count, the coverage (when given),
// then every channel.
inline std::vector<uint16_t> compositeSamples(const PixBlkList& list, const PixBlk16* coverage)
{
    std::vector<uint16_t> out{static_cast<uint16_t>(list.length())};
    if (coverage)
        appendBlock(out, *coverage);
    for (int i = 0; i < list.length(); ++i)
        appendBlock(out, list.at(i));
    return out;
}

// The composed tiles of both trees over the first side x side pixels are
// equal, sample for sample.
inline void expectSameComposition(FBitmap* a, FBitmap* b, int side)
{
    for (int y = 0; y < side; y += 64)
        for (int x = 0; x < side; x += 64) {
            PixBlkList la, lb;
            PixBlk16 ca, cb;
            a->composeTile(la, ca, Point(x, y));
            b->composeTile(lb, cb, Point(x, y));
            ASSERT_EQ(la.length(), lb.length());
            for (int i = 0; i < 4096; ++i) {
                ASSERT_EQ(sampleAt(ca, i), sampleAt(cb, i)) << x << "," << y;
                for (int k = 0; k < la.length(); ++k)
                    ASSERT_EQ(sampleAt(la.at(k), i), sampleAt(lb.at(k), i)) << x << "," << y;
            }
        }
}

} // namespace QV::testkit
