/*
 * Keeps a small 8-bit RGB picture of a node, centred on grey, and refreshes it tile by tile as
 * parts of the node go dirty. layout() fixes the scale and works out which icon pixels sample each
 * source tile. updateTiles() then spends a time budget on dirty tiles, and renderTile() composites
 * one and writes its pixels. image() and imageAsTile() run an update first, so a short budget
 * gives a partly refreshed picture that later calls carry on with.
 */
#include "engine/host/CacheIcon.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/host/DibCodec.h"
#include "engine/tiles/ColorSpecList.h"
#include "engine/tiles/QVGlobal.h"

namespace QV {

namespace {

// Groups icon positions by the source tile they sample, as (offset in tile, icon position). With
// size 200 and scaled 32, position 20 samples 125, which is offset 61 of tile 1. In strong
// reductions some tiles get an empty list and the last ones may get none, so updateTiles() checks
// for both.
void iconLists(std::vector<std::vector<std::pair<int, int>>>& lists, int scaled, int size)
{
    lists.clear();
    for (int d = 0; d < scaled; ++d) {
        const int source = static_cast<int>(static_cast<int64_t>(d) * size / scaled);
        const size_t k = static_cast<size_t>(source / 64);
        if (lists.size() <= k)
            lists.resize(k + 1);
        lists[k].emplace_back(source - 64 * static_cast<int>(k), d);
    }
}

uint16_t iconSample(const PixBlk16& t, int x, int y)
{
    const uint16_t* d = t.data();
    return d ? d[y * 64 + x] : t.fill;
}

} // namespace

FBitmap::CacheIcon::CacheIcon(FBitmap* node, int iconWidth, int iconHeight)
    : CacheFBitmap(node), iconWidth_(iconWidth > 0 ? iconWidth : 1), iconHeight_(iconHeight > 0 ? iconHeight : 1),
      planeSize_(iconWidth_ * iconHeight_)
{
    pixels_.assign(static_cast<size_t>(planeSize_) * 3, 128);
    layout();
}

void FBitmap::CacheIcon::layout()
{
    CacheFBitmap::fitToBitmap();
    markAll(true);
    std::fill(pixels_.begin(), pixels_.end(), uint8_t{128});
    changed_ = 1;
    scan_ = Point(0, 0);
    const int W = std::max(node()->width, 1), H = std::max(node()->height, 1);
    const double sx = static_cast<double>(iconWidth_) / W, sy = static_cast<double>(iconHeight_) / H;
    scale_ = sx < sy ? static_cast<double>(static_cast<float>(sx)) : sy;
    // Capped at 1, so a small node is not enlarged. A 256 x 128 node in a 64 x 64 icon gets scale
    // 0.25, so 64 x 32 pixels with 16 grey rows above.
    scale_ = std::min(scale_, 1.0);
    scaledWidth_ = std::max(1, static_cast<int>(scale_ * W));
    scaledHeight_ = std::max(1, static_cast<int>(scale_ * H));
    offsetX_ = (iconWidth_ - scaledWidth_) / 2;
    offsetY_ = (iconHeight_ - scaledHeight_) / 2;
    iconLists(columns_, scaledWidth_, W);
    iconLists(rows_, scaledHeight_, H);
}

int FBitmap::CacheIcon::updateTiles(int budget)
{
    if (budget <= 0 || columns() <= 0 || rows() <= 0)
        return 0;
    Rect all;
    all.set(0, 0, columns() - 1, rows() - 1, false);
    Point cur = scan_;
    if (!findNextDirty(cur, scan_, all))
        return 0;
    const Point stop = scan_;
    const uint32_t start = static_cast<uint32_t>(QVGlobal::clock());
    int handled = 0;
    do {
        // Unsigned subtraction keeps the elapsed time right when the 32-bit clock wraps. The test
        // comes before the tile is handled, so one cut off here stays dirty and the next call
        // resumes from it.
        if (static_cast<uint32_t>(static_cast<uint32_t>(QVGlobal::clock()) - start) >= static_cast<uint32_t>(budget))
            break;
        if (testTile(cur)) {
            ++handled;
            if (cur.x < columnListCount() && cur.y < rowListCount() && !columns_[cur.x].empty() &&
                !rows_[cur.y].empty())
                renderTile(cur);
            markTile(cur, false);
        }
        if (++cur.x >= columns()) {
            cur.x = 0;
            if (++cur.y >= rows())
                cur.y = 0;
        }
    } while (!(cur == stop));
    scan_ = cur;
    return handled;
}

void FBitmap::CacheIcon::renderTile(const Point& tile)
{
    const Point t(tile.x * 64, tile.y * 64);
    FBitmap* n = node();
    PixBlk16 red(background_.r), green(background_.g), blue(background_.b);
    PixBlk16 cr, cg, cb, coverage;
    n->getRGBBlocks(cr, cg, cb, coverage, t);
    if (n->isPlane()) {
        FBitmap* parent = n->parent;
        // Stays -1 unless the parent is multichannel and lists this plane. Only then are the
        // parent's mask and the channel's colour applied; any other plane shows as grey.
        int index = -1;
        if (parent && parent->isMultiChannel())
            for (int i = 0; i < parent->channelCount(); ++i)
                if (parent->channel(i) == n)
                    index = i;
        PixBlk16 block;
        n->getBlock(block, t);
        if (index >= 0) {
            const ColorSpecList& specs = parent->getChannels();
            if (parent->mask)
                parent->mask->getBlockInBounds(coverage, t);
            block.mulMask(coverage);
            const Color16 c = index < specs.count() ? specs.at(index).colour : Color16(0xFFFF);
            red = block;
            green = block;
            blue = block;
            red.applyOpacity(c.r);
            green.applyOpacity(c.g);
            blue.applyOpacity(c.b);
        } else {
            red = green = blue = block;
        }
    } else if (!(coverage.isUniform() && coverage.fill == 0)) {
        layTilesOver(red, green, blue, cr, cg, cb, coverage);
    }
    uint8_t* planes[3] = {pixels_.data(), pixels_.data() + planeSize_, pixels_.data() + 2 * planeSize_};
    const PixBlk16* outs[3] = {&red, &green, &blue};
    for (const auto& [sy, dy] : rows_[tile.y])
        for (const auto& [sx, dx] : columns_[tile.x]) {
            // The buffer is planar: the red bytes, then green, then blue. Pixels outside the
            // scaled area are not reached here and keep their 128 grey.
            const int at = (offsetY_ + dy) * iconWidth_ + offsetX_ + dx;
            for (int c = 0; c < 3; ++c)
                planes[c][at] = static_cast<uint8_t>(iconSample(*outs[c], sx, sy) >> 8);
        }
}

const uint8_t* FBitmap::CacheIcon::image(int& width, int& height, int budget)
{
    updateTiles(budget);
    width = iconWidth_;
    height = iconHeight_;
    changed_ = 0;
    return pixels_.data();
}

int FBitmap::CacheIcon::imageAsTile(PixBlk16& red, PixBlk16& green, PixBlk16& blue, int budget)
{
    // Only a 64 x 64 icon matches a tile. At another size the blocks stay untouched and 0 is
    // returned, as it also is when no tile was dirty.
    if (iconWidth_ != 64 || iconHeight_ != 64)
        return 0;
    const int handled = updateTiles(budget);
    PixBlk16* outs[3] = {&red, &green, &blue};
    for (int c = 0; c < 3; ++c) {
        uint16_t* d = outs[c]->writableDataExpanded();
        const uint8_t* p = pixels_.data() + c * planeSize_;
        // Multiplying by 257 spreads 8 bits over the full 16: 255 becomes 65535 and 128 becomes
        // 32896.
        for (int i = 0; i < 4096; ++i)
            d[i] = static_cast<uint16_t>(p[i] * 257);
        outs[c]->changed = 1;
    }
    changed_ = 0;
    return handled;
}

int FBitmap::CacheIcon::memorySize() const
{
    return static_cast<int>(pixels_.size()) + byteCount() + static_cast<int>(sizeof(CacheIcon));
}

} // namespace QV
