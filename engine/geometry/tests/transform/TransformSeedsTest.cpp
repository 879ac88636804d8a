// Builds the seed corpus of the transform fuzzing harness: every operation
// on small nodes of both depths with shown and hidden masks, ordinary
// parameters and the ones that must give nothing (NaN, infinities, sizes of
// 0, corners that meet). With TV_TRANSFORM_SEED_DIR set the seeds are written
// there, for the harness to replay right after.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "engine/geometry/tests/SeedCorpus.h"

namespace QV {
namespace {

enum SeedFlag : uint8_t {
    Deep = 1,          // 16 bits a sample, else 8
    MaskShown = 2,
    First = 4,         // vertical flip / the mask goes along
    Second = 8,        // horizontal flip / nearest sampling
    MaskFlipped = 16,
};

enum SeedOp : uint8_t { OpFlip, OpTurn, OpRotate, OpQuad, OpScale, OpReduce, OpThumbnail };

class SeedBytes {
public:
    void byte(uint8_t v) { out.push_back(v); }
    void word(uint16_t v)
    {
        byte(static_cast<uint8_t>(v));
        byte(static_cast<uint8_t>(v >> 8));
    }
    void raw(float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i)
            byte(static_cast<uint8_t>(bits >> (8 * i)));
    }
    std::vector<uint8_t> out;
};

// The node's header and content as the harness reads them: sizes, flags,
// a sample every seventh row of each channel, one mask sample.
SeedBytes node(int w, int h, uint8_t flags)
{
    SeedBytes s;
    s.byte(static_cast<uint8_t>(w - 1));
    s.byte(static_cast<uint8_t>(h - 1));
    s.byte(flags);
    for (int y = 0; y < h; y += 7)
        for (int c = 0; c < 3; ++c)
            s.word(static_cast<uint16_t>(0x1234 * (y + 1) + 0x3F00 * c));
    s.byte(static_cast<uint8_t>(w / 2));
    s.byte(static_cast<uint8_t>(h / 3));
    s.word(0x8000);
    return s;
}

std::vector<std::vector<uint8_t>> transformSeeds()
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::vector<std::vector<uint8_t>> seeds;
    const auto add = [&](SeedBytes s) { seeds.push_back(s.out); };
    const uint8_t looks[] = {Deep | MaskShown, MaskShown, Deep, 0};

    for (uint8_t look : looks) {
        for (uint8_t dirs : {uint8_t(First), uint8_t(Second), uint8_t(First | Second | MaskFlipped)}) {
            // 64 wide and tall takes the tile mirror, 130x70 the row flip.
            for (int side : {64, 130}) {
                SeedBytes s = node(side, side == 64 ? 64 : 70, static_cast<uint8_t>(look | dirs));
                s.byte(OpFlip);
                add(s);
            }
        }
        for (uint8_t turns : {0, 1, 2, 3, 255}) {
            SeedBytes s = node(100, 37, static_cast<uint8_t>(look | First));
            s.byte(OpTurn);
            s.byte(turns);
            add(s);
        }
    }

    const float s30 = std::sin(0.5235988f), c30 = std::cos(0.5235988f);
    const float turnsSC[][2] = {{0, 1}, {s30, c30}, {1, 0}, {3, 4}, {0, 0}, {nan, 1}, {inf, 1}, {-inf, inf},
                                {1e-30f, 1e-30f}, {1e30f, -1e30f}};
    for (const auto& sc : turnsSC)
        for (uint8_t look : {uint8_t(Deep | MaskShown | First), uint8_t(Second | First), uint8_t(Deep | Second)}) {
            SeedBytes s = node(90, 70, look);
            s.byte(OpRotate);
            s.raw(sc[0]);
            s.raw(sc[1]);
            add(s);
        }

    // Corners top-left, top-right, bottom-right, bottom-left.
    const float quads[][8] = {
        {0, 0, 80, 0, 80, 60, 0, 60},          // identity
        {20, 0, 60, 0, 80, 60, 0, 60},         // trapezoid
        {10, 5, 90, 20, 70, 80, -10, 50},      // general
        {0, 0, 80, 0, 0, 60, 80, 60},          // crossed
        {40, 30, 40, 30, 40, 30, 40, 30},      // a point
        {0, 0, 80, 0, 160, 0, 240, 0},         // a line
        {nan, 0, 80, 0, 80, 60, 0, 60},
        {0, 0, inf, 0, 80, 60, 0, -inf},
        {-399, -399, 399, -399, 399, 399, -399, 399},
    };
    for (const auto& q : quads)
        for (uint8_t look : {uint8_t(Deep | MaskShown), uint8_t(Second)}) {
            SeedBytes s = node(80, 60, look);
            s.byte(OpQuad);
            for (float v : q)
                s.raw(v);
            add(s);
        }

    const int sizes[][2] = {{40, 30}, {160, 120}, {1, 1}, {0, 30}, {300, 0}, {300, 300}, {7, 200}, {200, 3}};
    for (const auto& wh : sizes)
        for (uint8_t method = 0; method < 3; ++method) {
            SeedBytes s = node(80, 60, static_cast<uint8_t>(Deep | MaskShown | First));
            s.byte(OpScale);
            s.word(static_cast<uint16_t>(wh[0]));
            s.word(static_cast<uint16_t>(wh[1]));
            s.byte(method);
            add(s);
        }
    {
        SeedBytes s = node(200, 200, First);   // hidden mask, reduced to one pixel
        s.byte(OpScale);
        s.word(1);
        s.word(1);
        s.byte(0);
        add(s);
    }

    for (uint8_t factor : {0, 1, 2, 6}) {
        SeedBytes s = node(150, 1, static_cast<uint8_t>(Deep | MaskShown | (factor % 2 ? Second : 0)));
        s.byte(OpReduce);
        s.byte(factor);
        add(s);
    }
    const int boxes[][3] = {{200, 5, 127}, {5, 200, 127}, {1, 1, 0}, {199, 199, 129}};
    for (const auto& b : boxes) {
        SeedBytes s = node(b[0], b[1], MaskShown);
        s.byte(OpThumbnail);
        s.byte(static_cast<uint8_t>(b[2]));
        s.byte(static_cast<uint8_t>(b[2] / 2));
        add(s);
    }
    return seeds;
}

TEST(TransformSeeds, WriteCorpus)
{
    const std::vector<std::vector<uint8_t>> seeds = transformSeeds();
    ASSERT_GT(seeds.size(), 50u);
    testkit::writeSeedCorpus("TV_TRANSFORM_SEED_DIR", seeds, 3);
}

} // namespace
} // namespace QV
