/*
 * Rates every pixel of an area against a reference colour, connected or not, and writes the result
 * to the target as 16-bit coverage. colourRangeFill walks the area in tiles of 64 by 64, gathers
 * mask and channel samples, and asks ColourRangeRater for a value per pixel, or for one value if
 * the tile is uniform. When the reference alpha is below the colour mode limit, the mask value
 * alone is rated. ColourRangeScratch keeps its sample room from tile to tile.
 */
#include <algorithm>

#include "engine/geometry/flood/FloodFill.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {

namespace {

// 0xFFFF up to the tolerance, 0 from tolerance + softness on, a straight
// ramp between.
inline uint16_t colourRangeRamp(int d, int tolerance, int softness)
{
    if (d <= tolerance)
        return 0xFFFF;
    // With softness 0 this catches whatever the first test let through, so the division below
    // cannot divide by zero.
    if (d >= tolerance + softness)
        return 0;
    // 64 bits because the product can pass 2^31. Tolerance 1000, softness 500 and d 1250 give
    // 65535 - 250 * 65535 / 500 = 32768.
    return static_cast<uint16_t>(0xFFFF - static_cast<int64_t>(d - tolerance) * 0xFFFF / softness);
}

struct ColourRangeRater {
    const ChannelValues& reference;
    bool colourMode;
    int tolerance;
    int softness;

    uint16_t rate(uint16_t mask, const uint16_t* const* channels, int n, int i) const
    {
        // Outside colour mode the mask value itself is the distance, so mask 0 gives full
        // coverage.
        if (!colourMode)
            return colourRangeRamp(mask, tolerance, softness);
        if (mask == 0)
            return 0;
        uint16_t v = 0xFFFF;
        // The worst channel decides, and the loop ends early once the value reaches 0.
        for (int c = 0; c < n && v != 0; ++c) {
            const int d = channels[c][i] - static_cast<int>(*reference.at(c));
            v = std::min(v, colourRangeRamp(d < 0 ? -d : d, tolerance, softness));
        }
        return v;
    }
};

// Sample room for the channel blocks of one tile.
struct ColourRangeScratch {
    uint16_t* samples = nullptr;
    const uint16_t** rows = nullptr;
    int channels = 0;

    ColourRangeScratch() = default;
    ColourRangeScratch(const ColourRangeScratch&) = delete;
    ColourRangeScratch& operator=(const ColourRangeScratch&) = delete;
    ~ColourRangeScratch()
    {
        memFree(samples);
        memFree(rows);
    }

    void ensure(int n)
    {
        if (n <= channels)
            return;
        // Old samples are not kept. The fields are cleared before allocating so that a throwing
        // memAlloc leaves nothing for the destructor to free twice.
        memFree(samples);
        memFree(rows);
        samples = nullptr;
        rows = nullptr;
        channels = 0;
        samples = static_cast<uint16_t*>(memAlloc(static_cast<size_t>(n) * 4096 * sizeof(uint16_t)));
        rows = static_cast<const uint16_t**>(memAlloc(static_cast<size_t>(n) * sizeof(uint16_t*)));
        channels = n;
    }
};

} // namespace

bool colourRangeFill(FBitmap& target, FBitmap& source, const ChannelValues& reference, uint16_t referenceAlpha,
                     int tolerance, int softness, const Rect* clip, FBitmap::Progress* progress)
{
    tolerance = std::clamp(tolerance, 0, 0xFFFF);
    softness = std::clamp(softness, 0, 0xFFFF);
    Rect area;
    if (!floodSourceArea(source, clip, area))
        return true;
    const ColourRangeRater rater{reference, referenceAlpha >= kFloodColourModeAlpha, tolerance, softness};
    // Tile bounds are inclusive: an area from x 10 to 130 covers tiles 0, 1 and 2.
    const int tx0 = area.left / 64, tx1 = area.right / 64, ty0 = area.top / 64, ty1 = area.bottom / 64;
    if (progress)
        progress->open((tx1 - tx0 + 1) * (ty1 - ty0 + 1), nullptr);

    uint16_t maskScratch[4096];
    ColourRangeScratch scratch;
    PixBlkList list;
    for (int ty = ty0; ty <= ty1; ++ty) {
        for (int tx = tx0; tx <= tx1; ++tx) {
            const Point origin(tx * 64, ty * 64);
            PixBlk16 maskBlock(0xFFFF);
            if (source.mask) {
                maskBlock = PixBlk16(0);
                source.mask->getBlockInBounds(maskBlock, origin);
            }
            int n = 0;
            if (rater.colourMode) {
                source.getBlocks(list, origin);
                n = std::min(list.length(), reference.count());
            }
            // Only pixels inside the area are rated; the rest stays 0.
            const int x0 = std::max(area.left - origin.x, 0), x1 = std::min(area.right - origin.x, 63);
            // For area.top 70 the tile at 64 starts at row 6.
            const int y0 = std::max(area.top - origin.y, 0), y1 = std::min(area.bottom - origin.y, 63);
            const bool wholeTile = x0 == 0 && y0 == 0 && x1 == 63 && y1 == 63;
            bool uniformInput = maskBlock.isUniform();
            for (int c = 0; c < n && uniformInput; ++c)
                uniformInput = list.at(c).isUniform();

            PixBlk16 out(0);
            // One rating serves all 4096 pixels, which holds only if the whole tile lies in the
            // area; a cut tile must keep 0 outside it.
            if (uniformInput && wholeTile) {
                scratch.ensure(n);
                for (int c = 0; c < n; ++c) {
                    scratch.samples[c] = list.at(c).fill;
                    scratch.rows[c] = scratch.samples + c;
                }
                out.fill = rater.rate(maskBlock.fill, scratch.rows, n, 0);
            } else {
                const uint16_t* mask = maskBlock.samples(maskScratch);
                scratch.ensure(n);
                for (int c = 0; c < n; ++c)
                    scratch.rows[c] = list.at(c).samples(scratch.samples + static_cast<size_t>(c) * 4096);
                uint16_t* d = out.writableDataExpanded();
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x)
                        d[y * 64 + x] = rater.rate(mask[y * 64 + x], scratch.rows, n, y * 64 + x);
                out.compact();
            }
            target.putBlock(out, origin, false);
            if (progress)
                progress->advance(1);
        }
    }
    if (progress)
        progress->close();
    return true;
}

} // namespace QV
