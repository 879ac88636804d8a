/*
 * Compares colourRangeFill with a pixel-by-pixel reference worked out from plain arrays. A Layer
 * is filled with values, turned into a bitmap by node(), run through the fill into a one-channel
 * 16-bit target and read back with readMask, while referenceRange derives the same mask from the
 * arrays, using ramp for the strength of one difference. The two must agree exactly, so the
 * rounding in ramp is part of what is tested. A second case of three pixels pins the tolerance
 * limit.
 */
#include <gtest/gtest.h>

#include "FloodLayer.h"
#include "engine/geometry/flood/FloodFill.h"

namespace QV {
namespace {

using namespace floodtest;

// Full up to tol, zero from tol + soft, and a straight fall between. With tol 0x800 and soft
// 0x2000, d = 0x1800 gives 65535 - 4096 * 65535 / 8192 = 32768. When soft is 0 the two tests cover
// every d, so the division is not reached.
uint16_t ramp(int d, int tol, int soft)
{
    if (d <= tol)
        return 0xFFFF;
    if (d >= tol + soft)
        return 0;
    return static_cast<uint16_t>(0xFFFF - static_cast<int64_t>(d - tol) * 0xFFFF / soft);
}

std::vector<uint16_t> referenceRange(const Layer& L, const std::vector<uint16_t>& ref, uint16_t refAlpha, int tol,
                                     int soft, const Area& a)
{
    std::vector<uint16_t> out(static_cast<size_t>(L.w * L.h), 0);
    for (int y = 0; y < L.h; ++y)
        for (int x = 0; x < L.w; ++x) {
            if (!a.has(x, y))
                continue;
            uint16_t v;
            // A reference alpha below 2048 ignores the colours: the pixel's own alpha is the
            // difference, so the most transparent pixels come out strongest.
            if (refAlpha < 2048) {
                v = ramp(L.alpha(x, y), tol, soft);
            } else if (L.alpha(x, y) == 0) {
                v = 0;
            } else {
                v = 0xFFFF;
                // The worst channel decides: one channel at tol + soft or beyond makes the pixel
                // 0, however close the others are.
                for (size_t c = 0; c < std::min(ref.size(), L.ch.size()); ++c)
                    v = std::min(v, ramp(std::abs(int(L.ch[c][L.at(x, y)]) - int(ref[c])), tol, soft));
            }
            out[L.at(x, y)] = v;
        }
    return out;
}

struct CountingProgress : FBitmap::Progress {
    // opened starts at -1 to tell a progress that was not opened from one opened with 0 steps.
    int opened = -1, steps = 0, closed = 0;
    void open(int n, const char*) override { opened = n; }
    void advance(int n) override { steps += n; }
    void close() override { ++closed; }
};

TEST(ColourRangeFill, MatchesReference)
{
    std::mt19937 rng(31);
    std::uniform_int_distribution<int> any(0, 0xFFFF);
    int round = 0;
    for (int channels : {1, 3})
        for (bool withMask : {false, true})
            for (uint16_t refAlpha : {uint16_t(0xFFFF), uint16_t(100)})
                for (bool clipped : {false, true}) {
                    SCOPED_TRACE(testing::Message() << channels << withMask << refAlpha << clipped);
                    // The 16 rounds run from 130 x 100 to 385 x 265, and no width or height is a
                    // multiple of 64, so the last column and row of tiles are partly outside the
                    // layer.
                    Layer L(130 + 17 * round, 100 + 11 * round, channels, withMask);
                    ++round;
                    // Smooth gradients with plain patches, so ramps and
                    // uniform tiles both occur.
                    for (int y = 0; y < L.h; ++y)
                        for (int x = 0; x < L.w; ++x) {
                            for (size_t c = 0; c < L.ch.size(); ++c)
                                L.ch[c][L.at(x, y)] = static_cast<uint16_t>(x < 64 && y < 64 ? 0x5000 : x * 300 + y * 97 * (c + 1));
                            if (withMask)
                                L.mask[L.at(x, y)] = static_cast<uint16_t>(y < 64 ? 0xFFFF : (x * 517) & 0xFFFF);
                        }
                    auto source = L.node();
                    std::vector<uint16_t> ref(L.ch.size());
                    ChannelValues refValues;
                    for (auto& r : ref) {
                        r = static_cast<uint16_t>(any(rng));
                        refValues.add(r);
                    }
                    // Channel 0 equals the plain first tile, so with one channel that tile is a
                    // full hit in colour mode.
                    ref[0] = 0x5000;
                    *refValues.at(0) = 0x5000;
                    const int tol = refAlpha < 2048 ? 0x3000 : 0x800, soft = 0x2000;
                    Area a{0, 0, L.w - 1, L.h - 1};
                    Rect clip;
                    if (clipped) {
                        a = Area{30, 20, 100, 90};
                        clip.set(a.r, a.b, a.l, a.t, false);   // given unordered
                    }
                    auto target = std::unique_ptr<FBitmap>(FBitmap::createNBit(L.w, L.h, 1, 16, nullptr));
                    CountingProgress progress;
                    EXPECT_TRUE(colourRangeFill(*target, *source, refValues, refAlpha, tol, soft,
                                                clipped ? &clip : nullptr, &progress));
                    ASSERT_EQ(readMask(*target), referenceRange(L, ref, refAlpha, tol, soft, a));
                    // The clip covers x 30..100 and y 20..90, which touches tiles 0 and 1 each
                    // way. Unclipped, the first layer of 130 x 100 gives 3 * 2 = 6.
                    const int tiles = clipped ? 2 * 2 : ((L.w + 63) / 64) * ((L.h + 63) / 64);
                    EXPECT_EQ(progress.opened, tiles);
                    EXPECT_EQ(progress.steps, tiles);
                    EXPECT_EQ(progress.closed, 1);
                }
}

TEST(ColourRangeFill, HardToleranceEdge)
{
    // The differences are 0, 10 and 11 against a tolerance of 10: the limit itself still belongs,
    // and with soft 0 the next value drops straight to 0.
    Layer L(3, 1, 1, false);
    L.set(0, 0, 1000);
    L.set(1, 0, 1010);
    L.set(2, 0, 1011);
    auto source = L.node();
    auto target = std::unique_ptr<FBitmap>(FBitmap::createNBit(3, 1, 1, 16, nullptr));
    ChannelValues ref;
    ref.add(1000);
    EXPECT_TRUE(colourRangeFill(*target, *source, ref, 0xFFFF, 10, 0, nullptr, nullptr));
    EXPECT_EQ(readMask(*target), (std::vector<uint16_t>{0xFFFF, 0xFFFF, 0}));
}

} // namespace
} // namespace QV
