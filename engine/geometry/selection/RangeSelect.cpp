/*
 * Builds a new single-channel selection node from a layer, either by likeness to a reference
 * colour or by brightness. Each 64-pixel tile of the requested area gets a measure, which the
 * range then stretches into a soft threshold. The layer's mask and bounds gate the result before
 * it is stored relative to the area's corner.
 */
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/bitmap/ColourRange.h"
#include "engine/geometry/selection/ColourSelection.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"
#include "engine/tiles/PixBlkRGB.h"

namespace QV {

namespace {

int rangeLayerChannels(FBitmap& layer) { return layer.isPlane() ? 1 : layer.channelCount(); }

// A depth of 0 follows the layer's type; a depth other than 1, 8 or 16 falls back to 8.
int rangeResultDepth(FBitmap& layer, int depth)
{
    if (depth == 0) {
        if (layer.type() == FBitmap::Type1Bit)
            return 1;
        return layer.type() == FBitmap::Type16Bit ? 16 : 8;
    }
    return depth == 1 || depth == 8 || depth == 16 ? depth : 8;
}

// No channels give 0, a single channel is its own luminance, and more go through RGB.
void rangeLuminance(FBitmap& layer, const PixBlkList& channels, PixBlk16& out)
{
    const int n = channels.length();
    if (n == 0) {
        out = PixBlk16(0);
    } else if (n == 1) {
        out = channels.at(0);
    } else {
        PixBlkRGB rgb;
        rgb.setFromList(channels, n);
        out.lumaOf(rgb);
    }
    (void)layer;
}

// Every sample through f, keeping a uniform block uniform.
template <class F>
void rangeMap(PixBlk16& b, F f)
{
    // One call of f covers the whole block, and no sample storage is written.
    if (b.isUniform()) {
        b = PixBlk16(f(b.fill));
        return;
    }
    uint16_t* d = b.writableData();
    for (int i = 0; i < 4096; ++i)
        d[i] = f(d[i]);
}

} // namespace

FBitmap* rangeSelect(FBitmap& layer, const ChannelValues* reference, uint16_t range, int depth, const Rect* rect,
                     int type, uint8_t option1, uint8_t option2, uint8_t option3)
{
    // The reference must have one value per layer channel, or the comparison would pair the wrong
    // ones.
    if (reference && reference->count() != rangeLayerChannels(layer))
        return nullptr;
    Rect area;
    if (rect)
        area.assign(*rect, true);
    else
        area.set(0, 0, layer.width - 1, layer.height - 1, false);
    // A rectangle wider than any canvas (or one whose size overflows) gives
    // nothing rather than a node of that size.
    constexpr int64_t kMaxSide = 1 << 24;
    // Worked out in 64 bits because right - left + 1 can overflow an int.
    const int64_t w64 = int64_t(area.right) - area.left + 1, h64 = int64_t(area.bottom) - area.top + 1;
    if (w64 < 1 || h64 < 1 || w64 > kMaxSide || h64 > kMaxSide)
        return nullptr;
    const int w = static_cast<int>(w64), h = static_cast<int>(h64);
    std::unique_ptr<FBitmap> out(FBitmap::createNBit(w, h, 1, rangeResultDepth(layer, depth), &layer));
    // Must return here: with range 0 the test s >= range below would hold for every sample and
    // select everything.
    if (range == 0)
        return out.release();

    Rect bounds;
    layer.getBounds(bounds);
    const int n = reference ? reference->count() : 0;
    std::vector<PixBlk16> refBlocks;
    std::vector<const PixBlk16*> refs, chans;
    for (int c = 0; c < n; ++c)
        refBlocks.emplace_back(*reference->at(c));
    for (const PixBlk16& b : refBlocks)
        refs.push_back(&b);
    PixBlkList channels;
    for (int by = 0; by * 64 < h; ++by)
        for (int bx = 0; bx * 64 < w; ++bx) {
            const Point origin(area.left + bx * 64, area.top + by * 64);
            PixBlk16 gate(0xFFFF);
            if (layer.mask) {
                PixBlk16 m(0);
                layer.mask->getBlockInBounds(m, origin);
                // A fully masked tile is left as createNBit made it.
                if (m.isUniform() && m.fill == 0)
                    continue;
                gate = m;
            }
            layer.getBlocks(channels, origin);
            PixBlk16 measure(0);
            if (reference) {
                const int k = std::min(n, channels.length());
                chans.clear();
                for (int c = 0; c < k; ++c)
                    chans.push_back(&channels.at(c));
                colourSimilarityTile(8192, measure, k, chans.data(), refs.data(), option1 != 0, option2 != 0,
                                     option3 != 0);
            } else {
                rangeLuminance(layer, channels, measure);
                // Shadows invert the luminance, so black measures 0xFFFF; highlights need no
                // change.
                if (type == RangeShadows)
                    rangeMap(measure, [](uint16_t v) { return static_cast<uint16_t>(0xFFFF - v); });
                else if (type == RangeMidtones)
                    rangeMap(measure, midtoneMeasure);
            }
            if (range != 0xFFFF) {
                // Only the top range values of the measure survive, stretched to full scale. With
                // range 16384, drop is 49151; a measure of 57343 leaves s = 8192 and gives 8192 *
                // 65535 / 16384 = 32767. The product fits 32 bits because s is below range there.
                const uint32_t drop = 0xFFFFu - range;
                rangeMap(measure, [&](uint16_t v) {
                    const uint32_t s = v > drop ? v - drop : 0;
                    return static_cast<uint16_t>(s >= range ? 0xFFFF : s * 65535u / range);
                });
            }
            // Any opening of the gate counts in full.
            PixBlk16 inBounds(0);
            inBounds.setRectMask(origin, bounds);
            gate.multiply(inBounds);
            // Must come before the multiply by measure, or a half-open mask would also halve the
            // result.
            rangeMap(gate, [](uint16_t v) { return static_cast<uint16_t>(v ? 0xFFFF : 0); });
            gate.multiply(measure);
            gate.compact();
            out->putBlock(gate, Point(bx * 64, by * 64), false);
        }
    return out.release();
}

} // namespace QV
