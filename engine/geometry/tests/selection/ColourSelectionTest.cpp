/*
 * Checks rangeSelect and removeMatte against per-pixel calculations, and outFocusMask through a
 * softener that records what it is asked to do. The Layer arrays hold the input pixels; node()
 * supplies the layer the engine works on, and the expected values are worked out from the arrays
 * afterwards. The references call the engine's own colourSimilarity and midtoneMeasure, so they
 * test how these are applied, while a separate test fixes midtoneMeasure at chosen values. Sizes
 * and blocks are laid out around 64-pixel tiles to mix uniform, empty and partial ones.
 */
#include "engine/geometry/selection/ColourSelection.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "../flood/FloodLayer.h"
#include "engine/bitmap/ColourRange.h"
#include "engine/geometry/selection/OutFocusMask.h"
#include "engine/tiles/Arith16.h"
#include "engine/tiles/Err.h"

namespace QV {
namespace {

using floodtest::Layer;

// The reference values stored at the result's depth and read back.
std::vector<uint16_t> atDepth(const std::vector<uint16_t>& v, int w, int h, int depth)
{
    // Letting the bitmap do the rounding to the lower depth allows an exact comparison afterwards,
    // without a tolerance.
    std::unique_ptr<FBitmap> n(FBitmap::createNBit(w, h, 1, depth, nullptr));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            n->setValueAt(Point(x, y), v[static_cast<size_t>(y * w + x)], false);
    return floodtest::readMask(*n);
}

// Keeps the top `range` values of the measure and spreads them over the full scale. With range
// 0x4000 the lowest 0xBFFF drop out: 0xDFFF leaves 0x2000 and becomes 32767, while 0xFFFF leaves
// 0x4000 and becomes 0xFFFF.
uint16_t stretch(uint16_t v, uint16_t range)
{
    if (range == 0xFFFF)
        return v;
    const uint32_t drop = 0xFFFFu - range, s = v > drop ? v - drop : 0;
    return static_cast<uint16_t>(s >= range ? 0xFFFF : s * 65535u / range);
}

// One call of rangeSelect. The type matters only without a reference colour, and depth 0 asks for
// the default depth.
struct RangeCase {
    int channels;
    bool mask;
    bool withReference;
    int type;
    uint16_t range;
    int depth;
    bool rect;
};

TEST(RangeSelect, MatchesPerPixelReference)
{
    std::mt19937 rng(3136);
    std::uniform_int_distribution<int> any(0, 0xFFFF);
    // Types 7 and -5 are expected to act like type 0, and depth 99 like depth 8. The case with
    // range 0 must select nothing.
    const RangeCase cases[] = {
        {1, false, false, 0, 0xFFFF, 16, false}, {1, true, false, 1, 0xFFFF, 8, true},
        {3, false, false, 2, 0x4000, 16, true},  {3, true, false, 7, 0x9000, 0, false},
        {3, true, true, 0, 0xFFFF, 16, true},    {3, false, true, 0, 0x6000, 8, false},
        {1, true, true, 0, 0xFFFF, 1, true},     {3, true, false, 0, 0, 16, true},
        {3, false, false, 0, 0xFFFF, 99, false}, {1, false, false, -5, 0x2000, 0, true},
    };
    for (const RangeCase& k : cases) {
        SCOPED_TRACE(testing::Message() << k.channels << " mask " << k.mask << " ref " << k.withReference
                                        << " type " << k.type << " range " << k.range << " depth " << k.depth);
        Layer L(140, 100, k.channels, k.mask);
        for (int y = 0; y < L.h; ++y)
            for (int x = 0; x < L.w; ++x) {
                // The first 64 x 64 block is uniform and equal to the reference colour set up
                // below; the rest is noise.
                for (size_t c = 0; c < L.ch.size(); ++c)
                    L.ch[c][L.at(x, y)] =
                        static_cast<uint16_t>(x < 64 && y < 64 ? 0x6000 + 0x1000 * c : any(rng));
                // Rows from 64 down are fully transparent. Every seventh column above them has
                // alpha 1, the smallest that still counts: the expected value does not scale with
                // alpha, it only requires it to be non-zero.
                if (k.mask)
                    L.mask[L.at(x, y)] = static_cast<uint16_t>(y >= 64 ? 0 : (x % 7 == 0 ? 1 : any(rng)));
            }
        auto layer = L.node();
        ChannelValues ref;
        std::vector<uint16_t> refv;
        for (int c = 0; c < k.channels; ++c) {
            refv.push_back(static_cast<uint16_t>(0x6000 + 0x1000 * c));
            ref.add(refv.back());
        }
        Rect r;
        int ax = 0, ay = 0, w = L.w, h = L.h;
        if (k.rect) {
            // Both ends of the rectangle count, so it spans 150 - 30 + 1 = 121 by 90 - 20 + 1 = 71
            // pixels, whichever corner comes first. The result keeps this full size, and its
            // columns past the layer's 140 stay 0.
            r.set(150, 90, 30, 20, false);   // reaches past the layer
            ax = 30, ay = 20, w = 121, h = 71;
        }
        std::unique_ptr<FBitmap> got(rangeSelect(*layer, k.withReference ? &ref : nullptr, k.range, k.depth,
                                                 k.rect ? &r : nullptr, k.type, 1, 1, 0));
        ASSERT_TRUE(got);
        ASSERT_EQ(got->width, w);
        ASSERT_EQ(got->height, h);
        // Depth 0 means 16 bits for one channel and 8 for three.
        const int depth = k.depth == 0 ? (k.channels == 1 ? 16 : 8) : (k.depth == 99 ? 8 : k.depth);
        std::vector<uint16_t> want(static_cast<size_t>(w * h), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int lx = ax + x, ly = ay + y;
                if (k.range == 0 || lx >= L.w || ly >= L.h || L.alpha(lx, ly) == 0)
                    continue;
                const size_t i = L.at(lx, ly);
                uint16_t m;
                if (k.withReference) {
                    uint16_t px[3];
                    for (int c = 0; c < k.channels; ++c)
                        px[c] = L.ch[c][i];
                    m = colourSimilarity(px, refv.data(), k.channels, true, true, false);
                } else {
                    // The weights add up to 256, so white stays 0xFFFF after the shift and the sum
                    // fits 32 bits.
                    const uint16_t lum = k.channels == 1
                                             ? L.ch[0][i]
                                             : static_cast<uint16_t>((76u * L.ch[0][i] + 151u * L.ch[1][i] + 29u * L.ch[2][i]) >> 8);
                    // Without a reference the measure is brightness itself, its inverse for type
                    // 1, or closeness to the middle for type 2.
                    m = k.type == 1 ? static_cast<uint16_t>(0xFFFF - lum) : k.type == 2 ? midtoneMeasure(lum) : lum;
                }
                want[static_cast<size_t>(y * w + x)] = stretch(m, k.range);
            }
        ASSERT_EQ(floodtest::readMask(*got), atDepth(want, w, h, depth));
        if (k.depth == 0 && k.channels == 1) {
            EXPECT_EQ(got->type(), FBitmap::Type16Bit);
        }
    }
}

TEST(RangeSelect, EdgesOfTheMeasures)
{
    // The measure peaks at both middle values, as 16 bits have no single centre, and falls to 0 at
    // either end; a quarter of the way up it is at half.
    EXPECT_EQ(midtoneMeasure(0x8000), 0xFFFF);
    EXPECT_EQ(midtoneMeasure(0x7FFF), 0xFFFF);
    EXPECT_EQ(midtoneMeasure(0x4000), 0x8000);
    EXPECT_EQ(midtoneMeasure(0), 0);
    EXPECT_EQ(midtoneMeasure(0xFFFF), 0);

    Layer white(70, 10, 3, false);
    for (auto& c : white.ch)
        std::fill(c.begin(), c.end(), 0xFFFF);
    auto layer = white.node();
    // All 700 pixels are white, so highlights select them fully and shadows not at all. The width
    // of 70 takes the layer past one tile.
    std::unique_ptr<FBitmap> high(rangeSelect(*layer, nullptr, 0xFFFF, 16, nullptr, RangeHighlights, 1, 1, 1));
    std::unique_ptr<FBitmap> low(rangeSelect(*layer, nullptr, 0xFFFF, 16, nullptr, RangeShadows, 1, 1, 1));
    EXPECT_EQ(floodtest::readMask(*high), std::vector<uint16_t>(700, 0xFFFF));
    EXPECT_EQ(floodtest::readMask(*low), std::vector<uint16_t>(700, 0));
    // A reference of another channel count gives nothing.
    ChannelValues two;
    two.append(2, 0);
    EXPECT_EQ(rangeSelect(*layer, &two, 0xFFFF, 16, nullptr, 0, 1, 1, 1), nullptr);
    // A rectangle whose size overflows gives nothing.
    Rect huge;
    // The width would be 4000000001, more than an int holds.
    huge.set(-2000000000, 0, 2000000000, 5, false);
    EXPECT_EQ(rangeSelect(*layer, nullptr, 0xFFFF, 16, &huge, 0, 1, 1, 1), nullptr);
}

// The matte-removal kernel worked pixel by pixel.
TEST(RemoveMatte, MatchesPerPixelReference)
{
    std::mt19937 rng(8);
    std::uniform_int_distribution<int> any(0, 0xFFFF);
    for (bool withSelection : {false, true}) {
        SCOPED_TRACE(withSelection);
        Layer L(130, 90, 3, true);
        for (int y = 0; y < L.h; ++y)
            for (int x = 0; x < L.w; ++x) {
                for (auto& c : L.ch)
                    c[L.at(x, y)] = static_cast<uint16_t>(any(rng));
                // One block is fully transparent and must come through unchanged; elsewhere every
                // third column is fully opaque.
                L.mask[L.at(x, y)] = static_cast<uint16_t>(x >= 64 && y >= 64 ? 0 : (x % 3 ? any(rng) : 0xFFFF));
            }
        auto layer = L.node();
        Layer sel(130, 90, 1, false);
        for (int y = 0; y < L.h; ++y)
            for (int x = 0; x < L.w; ++x)
                sel.ch[0][sel.at(x, y)] = static_cast<uint16_t>(x < 64 ? 0 : (y * 1000) & 0xFFFF);
        auto selection = sel.node();
        ChannelValues matte;
        const uint16_t r[3] = {0x2000, 0x9000, 0xF000};
        for (uint16_t v : r)
            matte.add(v);
        removeMatte(*layer, matte, withSelection ? selection.get() : nullptr, 0, nullptr);

        const uint16_t T = colourThreshold(0.0005f);
        for (int y = 0; y < L.h; ++y)
            for (int x = 0; x < L.w; ++x) {
                const size_t i = L.at(x, y);
                uint16_t c[3] = {L.ch[0][i], L.ch[1][i], L.ch[2][i]};
                uint16_t e = L.mask[i];
                const uint32_t k = withSelection ? sel.ch[0][i] : 0xFFFF;
                // Pixels that are unselected or fully transparent keep both colour and alpha.
                if (k != 0 && e != 0) {
                    const bool same = c[0] == r[0] && c[1] == r[1] && c[2] == r[2];
                    // An exact match with the matte counts as full similarity, without asking
                    // colourSimilarity.
                    const uint32_t m = same ? 0xFFFF : colourSimilarity(c, r, 3, true, true, true);
                    // The comparison is strict: a similarity equal to the threshold leaves the
                    // pixel alone.
                    if (m > T) {
                        const uint32_t hh = (m * sc(k)) >> 16;
                        // The new alpha comes from the removed share alone. The old alpha only
                        // decided whether the pixel takes part.
                        e = static_cast<uint16_t>(0xFFFF - hh);
                        for (int ch = 0; ch < 3; ++ch) {
                            // With everything removed the division below would be by zero, so the
                            // pixel takes the matte colour.
                            if (hh == 0xFFFF) {
                                c[ch] = r[ch];
                                continue;
                            }
                            // Solves the blend of matte and unknown colour for the unknown one.
                            // With half removed, a matte of 0x2000 and a pixel of 0x5000, about
                            // 0x1000 is subtracted and the remaining 0x4000 doubled to about
                            // 0x8000. The difference can be negative, hence the signed type and
                            // the clamp.
                            const int64_t v = (static_cast<int64_t>(c[ch]) - ((r[ch] * sc(hh)) >> 16)) * 65535 /
                                              static_cast<int64_t>(0xFFFF - hh);
                            c[ch] = static_cast<uint16_t>(std::clamp<int64_t>(v, 0, 0xFFFF));
                        }
                    }
                }
                ChannelValues got;
                layer->valuesAt(Point(x, y), got);
                ASSERT_EQ(layer->mask->valueAt(Point(x, y)), e) << x << "," << y;
                for (int ch = 0; ch < 3; ++ch)
                    ASSERT_EQ(*got.at(ch), c[ch]) << x << "," << y << " channel " << ch;
            }
    }
    // Without a mask nothing happens.
    Layer plain(10, 10, 3, false);
    auto node = plain.node();
    ChannelValues black;
    black.append(3, 0);
    removeMatte(*node, black, nullptr, 0, nullptr);
    ChannelValues v;
    node->valuesAt(Point(3, 3), v);
    EXPECT_EQ(*v.at(0), 0);
}

// A box blur of the given radius over the tiles it is asked to run on.
class BoxSoftener : public MaskSoftener {
public:
    // Answering false declines the job, after which runTiles must not be called.
    bool begin(FBitmap&, int r) override
    {
        ++begun;
        radius = r;
        return accept;
    }
    void runTiles(FBitmap& mask, const Rect& tiles) override
    {
        // Recorded before the throw, so a cancelled run still shows which tiles were asked for.
        ran.push_back(tiles);
        if (cancel)
            throw Err(ErrStopped);
        // The blur reads from a copy; otherwise pixels already written would feed into their
        // neighbours.
        const auto before = floodtest::readMask(mask);
        // The rectangle counts tiles and includes its right and bottom ones, hence the extra 64.
        for (int y = tiles.top * 64; y < std::min(mask.height, tiles.bottom * 64 + 64); ++y)
            for (int x = tiles.left * 64; x < std::min(mask.width, tiles.right * 64 + 64); ++x) {
                uint32_t sum = 0, n = 0;
                for (int dy = -radius; dy <= radius; ++dy)
                    for (int dx = -radius; dx <= radius; ++dx) {
                        const int sx = x + dx, sy = y + dy;
                        if (sx >= 0 && sy >= 0 && sx < mask.width && sy < mask.height)
                            sum += before[static_cast<size_t>(sy * mask.width + sx)];
                        // Positions off the mask count as 0 instead of being left out, so the
                        // result darkens at the edges. The 32-bit sum holds for radii up to 127.
                        ++n;
                    }
                mask.setValueAt(Point(x, y), static_cast<uint16_t>(sum / n), false);
            }
    }
    int begun = 0, radius = 0;
    bool accept = true, cancel = false;
    std::vector<Rect> ran;
};

TEST(OutFocusMask, RunsOverTheContentInflatedByTheRadius)
{
    std::unique_ptr<FBitmap> mask(FBitmap::createNBit(400, 300, 1, 16, nullptr));
    for (int y = 140; y < 150; ++y)
        for (int x = 200; x < 210; ++x)
            mask->setValueAt(Point(x, y), 0xFFFF, false);
    BoxSoftener box;
    EXPECT_TRUE(outFocusMask(*mask, 10, &box));
    ASSERT_EQ(box.ran.size(), 1u);
    // Content 200..209 x 140..149, inflated by 10: 190..219 x 130..159.
    EXPECT_EQ(box.ran[0].left, 190 / 64);
    EXPECT_EQ(box.ran[0].right, 219 / 64);
    EXPECT_EQ(box.ran[0].top, 130 / 64);
    EXPECT_EQ(box.ran[0].bottom, 159 / 64);
    // The 21 x 21 window at (195,145) catches 6 x 10 content pixels of 441, so selection spreads
    // outwards. At (204,145) it holds all 100 of them and still falls well below full.
    EXPECT_GT(mask->valueAt(Point(195, 145)), 0);
    EXPECT_LT(mask->valueAt(Point(204, 145)), 0xFFFF);

    BoxSoftener cancelling;
    cancelling.cancel = true;
    // The softener's ErrStopped must not escape: outFocusMask turns it into false.
    EXPECT_FALSE(outFocusMask(*mask, 3, &cancelling));
    BoxSoftener declining;
    declining.accept = false;
    EXPECT_FALSE(outFocusMask(*mask, 3, &declining));
    EXPECT_TRUE(declining.ran.empty());
    EXPECT_FALSE(outFocusMask(*mask, 3, nullptr));
    // Nothing to blur: true, nothing run.
    BoxSoftener idle;
    // The checks for nothing to do come before the softener is used, so begin is not called and,
    // for an empty mask, even a null softener gives true.
    EXPECT_TRUE(outFocusMask(*mask, 0, &idle));
    EXPECT_TRUE(outFocusMask(*mask, -4, &idle));
    std::unique_ptr<FBitmap> empty(FBitmap::createNBit(100, 100, 1, 8, nullptr));
    EXPECT_TRUE(outFocusMask(*empty, 5, &idle));
    EXPECT_TRUE(outFocusMask(*empty, 5, nullptr));
    EXPECT_EQ(idle.begun, 0);
    // A radius from a preset far beyond the mask stays within its tiles.
    BoxSoftener wide;
    // Throwing at once avoids looping over a window billions of pixels wide. The tile range is
    // what counts here: the last column, 399, lies in tile 6.
    wide.cancel = true;
    EXPECT_FALSE(outFocusMask(*mask, 2000000000, &wide));
    ASSERT_EQ(wide.ran.size(), 1u);
    EXPECT_EQ(wide.ran[0].left, 0);
    EXPECT_EQ(wide.ran[0].right, 6);
}

} // namespace
} // namespace QV
