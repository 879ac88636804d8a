/*
 * Grows or shrinks a mask by whole pixels through repeated minimum passes. growShrink works on a
 * copy and runs growShrinkPass n times, each pass reading one bitmap and writing a fresh one.
 * Growing uses the same minimum on inverted samples, which amounts to a maximum. The caller owns
 * the bitmap returned.
 */
#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/geometry/selection/SelectionMasks.h"
#include "engine/geometry/selection/SelectionTileWindow.h"

namespace QV {

// out may be one of the inputs, since it is assigned only after all four have been read. The
// expanded path puts four buffers of 8 KB each on the stack.
void min4Block(PixBlk16& out, const PixBlk16& a, const PixBlk16& b, const PixBlk16& c, const PixBlk16& d)
{
    if (a.isUniform() && b.isUniform() && c.isUniform() && d.isUniform()) {
        out = PixBlk16(std::min(std::min(a.fill, b.fill), std::min(c.fill, d.fill)));
        return;
    }
    uint16_t sa[4096], sb[4096], scr[4096], sd[4096];
    const uint16_t* pa = a.samples(sa);
    const uint16_t* pb = b.samples(sb);
    const uint16_t* pc = c.samples(scr);
    const uint16_t* pd = d.samples(sd);
    PixBlk16 result(0);
    uint16_t* o = result.writableDataExpanded();
    for (int i = 0; i < 4096; ++i)
        o[i] = std::min(std::min(pa[i], pb[i]), std::min(pc[i], pd[i]));
    result.compact();
    out = result;
}

namespace {

// One pass: every sample becomes the smallest of itself and its four
// axis neighbours.
void growShrinkPass(FBitmap& from, FBitmap& to, uint16_t outside, SelectionTileWindow& window,
                    FBitmap::Progress* progress)
{
    const int tilesX = (from.width + 63) / 64, tilesY = (from.height + 63) / 64;
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx) {
            const Point o(tx * 64, ty * 64);
            // A window of one single value has that value as its minimum, so the tile needs no
            // sample work.
            if (window.read(from, o, outside, false)) {
                to.putBlock(PixBlk16(window.uniformValue), o, false);
            } else {
                PixBlk16 shifted[4] = {PixBlk16(0), PixBlk16(0), PixBlk16(0), PixBlk16(0)};
                for (int k = 0; k < 4; ++k) {
                    uint16_t* d = shifted[k].writableDataExpanded();
                    const int dx = kSelectionNeighbours[k].dx, dy = kSelectionNeighbours[k].dy;
                    for (int y = 0; y < 64; ++y) {
                        // The samples have a margin of one pixel, hence the + 1: for y = 0 and dy
                        // = -1 this is row 0, the margin above the tile.
                        const uint16_t* src = &window.samples[(y + 1 + dy) * SelectionTileWindow::kSide + 1 + dx];
                        std::copy(src, src + 64, d + y * 64);
                    }
                }
                PixBlk16 result(0);
                min4Block(result, shifted[0], shifted[1], shifted[2], shifted[3]);
                // The pixel itself takes part too.
                uint16_t* r = result.writableDataExpanded();
                for (int y = 0; y < 64; ++y) {
                    const uint16_t* centre = &window.samples[(y + 1) * SelectionTileWindow::kSide + 1];
                    for (int x = 0; x < 64; ++x)
                        r[y * 64 + x] = std::min(r[y * 64 + x], centre[x]);
                }
                result.compact();
                to.putBlock(result, o, false);
            }
            if (progress)
                progress->advance(1);
        }
}

} // namespace

FBitmap* growShrink(FBitmap& node, int n, bool shrink, FBitmap::Progress* progress)
{
    // For n of 0 or less the result is a plain copy, and progress is never opened.
    std::unique_ptr<FBitmap> working(node.clone(false));
    if (n <= 0 || !working)
        return working.release();
    // A pass moves the edge by one pixel, so once the edge has crossed the
    // node from side to side every further pass gives the same node.
    n = static_cast<int>(std::min<int64_t>(n, int64_t(node.width) + node.height));
    // One step per tile and pass, as growShrinkPass reports them: a 100 x 50 node has 2 tiles, so
    // 3 passes make 6 steps.
    const int64_t steps = int64_t((node.width + 63) / 64) * ((node.height + 63) / 64) * n;
    if (progress)
        progress->open(steps > INT32_MAX ? INT32_MAX : static_cast<int>(steps), nullptr);
    // A sample of 100 beside one of 900 becomes 65435 beside 64635; the minimum 64635 inverts back
    // to 900, the larger of the two.
    if (!shrink)
        working->invert(false);
    // Beyond the node nothing is selected: 0, or 0xFFFF on the inverted copy.
    const uint16_t outside = shrink ? 0 : 0xFFFF;
    auto window = std::make_unique<SelectionTileWindow>();
    for (int pass = 0; pass < n; ++pass) {
        // A pass needs a separate target: written in place, changed tiles would feed their
        // neighbours and move the edge by more than one pixel.
        std::unique_ptr<FBitmap> next(working->createEmpty(node.width, node.height, node.creationFlag));
        growShrinkPass(*working, *next, outside, *window, progress);
        working = std::move(next);   // the previous pass is freed at once
    }
    if (!shrink)
        working->invert(false);
    if (progress)
        progress->close();
    return working.release();
}

} // namespace QV
