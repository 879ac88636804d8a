/*
 * Counts a node's pixels by brightness, one 64x64 tile at a time. The range of tiles is first
 * narrowed to what the selection can reach. For each tile a gate is built from the selection, the
 * node's mask and the node's bounds, and the luminance and, on request, the channels are counted
 * through it into the bins. A tile whose gate is uniformly 0 is skipped before its pixel blocks
 * are fetched.
 */
#include "engine/geometry/tone/Histogram.h"

#include <algorithm>

#include "engine/bitmap/selection/SelectionCopy.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"
#include "engine/tiles/PixBlkRGB.h"
#include "engine/tiles/Rect.h"

namespace QV {

namespace {

// The tiles of the node that the selection may reach; false when none.
bool histogramArea(FBitmap& node, const Array<FBitmap*>* selection, Rect& tiles)
{
    // Tile indices are inclusive, hence the - 1: a width of 130 gives (130 + 63) / 64 - 1 = 2, so
    // columns 0 to 2.
    tiles.set(0, 0, (node.width + 63) / 64 - 1, (node.height + 63) / 64 - 1, false);
    if (!selection)
        return true;
    // Null, hidden and boundless entries do not narrow the range. Each other entry intersects it,
    // and one without content leaves nothing to count.
    for (int i = 0; i < selection->count(); ++i) {
        FBitmap* s = (*selection)[i];
        if (!s || !s->visible || s->boundless)
            continue;
        Rect content;
        s->getContentRect(content, 0);
        if (!content.isSet())
            return false;
        // Document pixels to the node's tiles.
        Rect t;
        // The shift rounds down where a division would round towards 0: content starting 10 pixels
        // left of the node gives tile -1, not 0.
        t.set((content.left - node.offset.x) >> 6, (content.top - node.offset.y) >> 6,
              (content.right - node.offset.x) >> 6, (content.bottom - node.offset.y) >> 6, true);
        if (!tiles.intersect(t))
            return false;
    }
    return true;
}

void histogramLuminance(FBitmap& node, const PixBlkList& channels, const Point& origin, PixBlk16& out)
{
    if (node.isPlane()) {
        node.getBlock(out, origin);
        return;
    }
    const int n = channels.length();
    if (node.type() == FBitmap::TypeRGB && n == 3) {
        out.setLuma(channels.at(0), channels.at(1), channels.at(2));
        return;
    }
    if (n == 0) {
        out = PixBlk16(0);
        return;
    }
    PixBlkRGB rgb;
    rgb.setFromList(channels, n);
    out.lumaOf(rgb);
}

} // namespace

bool histogram(FBitmap& node, int32_t* bins, int& tables, int& pixelCount, bool perChannel,
               const Array<FBitmap*>* selection, FBitmap::Progress* progress)
{
    const int channelCount = std::max(0, node.channelCount());
    tables = 1 + (perChannel ? channelCount : 0);
    // Cleared ahead of the early returns, so a call that counts nothing leaves zeros and not old
    // values.
    std::fill(bins, bins + kHistogramBins * tables, 0);
    pixelCount = 0;
    // Counts go through the block counter's unsigned view of the bins.
    uint32_t* counters = reinterpret_cast<uint32_t*>(bins);

    Rect area;
    if (!histogramArea(node, selection, area))
        return false;
    Rect bounds;
    node.getBounds(bounds);
    try {
        if (progress)
            progress->open((area.right - area.left + 1) * (area.bottom - area.top + 1), nullptr);
        PixBlkList channels;
        for (int ty = area.top; ty <= area.bottom; ++ty)
            for (int tx = area.left; tx <= area.right; ++tx) {
                const Point origin(tx * 64, ty * 64);
                PixBlk16 gate(0xFFFF);
                if (selection)
                    selectionBlock(gate, *selection, Point(origin.x + node.offset.x, origin.y + node.offset.y));
                bool skip = gate.isUniform() && gate.fill == 0;
                if (!skip && node.mask) {
                    PixBlk16 m(0);
                    node.mask->getBlockInBounds(m, origin);
                    if (m.isUniform() && m.fill == 0)
                        skip = true;
                    else
                        gate.multiply(m);
                }
                if (!skip) {
                    PixBlk16 inBounds(0);
                    // Edge tiles reach past the node: at a width of 130 the third tile starts at
                    // 128, and only 2 of its 64 columns may count.
                    inBounds.setRectMask(origin, bounds);
                    gate.multiply(inBounds);
                    skip = gate.isUniform() && gate.fill == 0;
                }
                if (!skip) {
                    node.getBlocks(channels, origin);
                    PixBlk16 luminance(0);
                    histogramLuminance(node, channels, origin, luminance);
                    // Only the luminance pass adds to pixelCount, so perChannel does not count a
                    // pixel several times.
                    pixelCount += luminance.histogram(counters, &gate);
                    if (perChannel) {
                        const int n = std::min(channelCount, channels.length());
                        for (int c = 0; c < n; ++c)
                            channels.at(c).histogram(counters + kHistogramBins * (c + 1), &gate);
                    }
                }
                // Skipped tiles advance too, because open was given the full number of tiles in
                // the area.
                if (progress)
                    progress->advance(1);
            }
        if (progress)
            progress->close();
    } catch (const Err&) {
        return false;
    }
    return pixelCount != 0;
}

} // namespace QV
