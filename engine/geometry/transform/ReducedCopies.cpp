/*
 * Shrinks a node's RGB composite by a whole factor n and builds thumbnails on that.
 * reduceSourceArea turns the node or a rectangle into an origin and size, reducedRGBSized walks
 * the result tile by tile, and reduceOneTile fills each tile from up to n x n source tiles,
 * averaging or picking one sample per cell. The thumbnail functions meet in fittedComposite, which
 * picks samples down to near the box size and leaves the rest to scaledCopy.
 */
#include "engine/geometry/transform/ReducedCopies.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/NodeArchive.h"
#include "engine/geometry/transform/ScaledCopy.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {

namespace {

// Sums of one destination tile over its N x N source tiles.
struct ReduceTileSums {
    // plain sums every sample of a cell, covered only those with non-zero coverage, whose number
    // is in coveredCount. The sums need 64 bits: 257 x 257 samples of 65535 already pass 2^32.
    std::vector<uint64_t> plain, covered, coverage;
    std::vector<uint32_t> coveredCount;
    std::vector<uint16_t> nearestColour, nearestCoverage;

    void reset(bool nearest)
    {
        // Clears just the arrays of the mode in use, so reduceOneTile must not read the other set.
        if (nearest) {
            nearestColour.assign(3 * 4096, 0);
            nearestCoverage.assign(4096, 0);
            return;
        }
        plain.assign(3 * 4096, 0);
        covered.assign(3 * 4096, 0);
        coverage.assign(4096, 0);
        coveredCount.assign(4096, 0);
    }
};

// Whether source tile index t (of 64 samples) holds a multiple of n.
bool reduceTileSampled(int t, int n)
{
    // With n = 100, tile 1 (64..127) holds 100, but tile 2 (128..191) holds no multiple, so
    // nearest mode skips fetching it.
    const int64_t first = static_cast<int64_t>(t) * 64;
    const int64_t next = (first + n - 1) / n * n;
    return next <= first + 63;
}

PixBlk16 reduceBlockFrom(const uint16_t* samples)
{
    PixBlk16 b(0);
    std::copy(samples, samples + 4096, b.writableDataExpanded());
    b.changed = 1;
    // reduceOneTile relies on this step: it takes a block without data as uniform and reads its
    // fill alone.
    b.compact();
    return b;
}

void reduceOneTile(FBitmap* node, FBitmap* result, int n, const Point& origin, int X, int Y, bool nearest,
                   ReduceTileSums& sums)
{
    sums.reset(nearest);
    const int64_t nn = static_cast<int64_t>(n) * n;
    for (int j = 0; j < n; ++j) {
        if (nearest && !reduceTileSampled(j, n))
            continue;
        for (int i = 0; i < n; ++i) {
            if (nearest && !reduceTileSampled(i, n))
                continue;
            // 64 destination samples span 64 n source samples, hence the n x n tiles: with n = 3,
            // the tile at X = 64 reads blocks 192, 256 and 320 columns past the origin.
            PixBlk16 rgb[3], cov;
            node->getRGBBlocks(rgb[0], rgb[1], rgb[2], cov,
                               Point(static_cast<int>(origin.x + static_cast<int64_t>(n) * X + 64 * i),
                                     static_cast<int>(origin.y + static_cast<int64_t>(n) * Y + 64 * j)));
            for (int sy = 0; sy < 64; ++sy) {
                const int64_t gy = 64 * static_cast<int64_t>(j) + sy;
                if (nearest && gy % n)
                    continue;
                // gy stays below 64 n, so dy is within 0..63: n = 3, j = 1, sy = 5 gives gy = 69
                // and row 23.
                const int dy = static_cast<int>(gy / n);
                for (int sx = 0; sx < 64; ++sx) {
                    const int64_t gx = 64 * static_cast<int64_t>(i) + sx;
                    if (nearest && gx % n)
                        continue;
                    const int cell = dy * 64 + static_cast<int>(gx / n);
                    const int s = sy * 64 + sx;
                    const uint16_t c = cov.data() ? cov.data()[s] : cov.fill;
                    if (nearest) {
                        sums.nearestCoverage[static_cast<size_t>(cell)] = c;
                        for (int k = 0; k < 3; ++k)
                            sums.nearestColour[static_cast<size_t>(k * 4096 + cell)] =
                                rgb[k].data() ? rgb[k].data()[s] : rgb[k].fill;
                        continue;
                    }
                    sums.coverage[static_cast<size_t>(cell)] += c;
                    if (c)
                        ++sums.coveredCount[static_cast<size_t>(cell)];
                    for (int k = 0; k < 3; ++k) {
                        const uint16_t v = rgb[k].data() ? rgb[k].data()[s] : rgb[k].fill;
                        sums.plain[static_cast<size_t>(k * 4096 + cell)] += v;
                        if (c)
                            sums.covered[static_cast<size_t>(k * 4096 + cell)] += v;
                    }
                }
            }
        }
    }
    std::vector<uint16_t> covSamples(4096), colour(3 * 4096);
    for (int cell = 0; cell < 4096; ++cell)
        covSamples[static_cast<size_t>(cell)] = nearest ? sums.nearestCoverage[static_cast<size_t>(cell)]
                                                        : static_cast<uint16_t>(sums.coverage[static_cast<size_t>(cell)] / nn);
    const PixBlk16 coverage = reduceBlockFrom(covSamples.data());
    const Point at(X, Y);
    if (coverage.data() || coverage.fill != 0) {
        // Where coverage varies, a colour is the mean of the covered samples alone, so uncovered
        // colour does not bleed into edges: 1000 and 3000 covered, 9000 and 9000 uncovered give
        // 2000. Any non-zero coverage counts in full. Under uniform coverage the plain mean is
        // used.
        const bool weighted = !nearest && coverage.data();
        for (int k = 0; k < 3; ++k)
            for (int cell = 0; cell < 4096; ++cell) {
                const size_t i = static_cast<size_t>(k * 4096 + cell);
                if (nearest) {
                    colour[i] = sums.nearestColour[i];
                } else if (weighted) {
                    const uint32_t count = sums.coveredCount[static_cast<size_t>(cell)];
                    colour[i] = count ? static_cast<uint16_t>(sums.covered[i] / count) : 0;
                } else {
                    colour[i] = static_cast<uint16_t>(sums.plain[i] / nn);
                }
            }
        PixBlkList list;
        for (int k = 0; k < 3; ++k)
            list.add(reduceBlockFrom(colour.data() + k * 4096));
        result->putBlockFromList(list, at, true);
    }
    if (result->mask)
        result->mask->putBlock(coverage, at, true);
}

// The reduced copy of w x h samples from origin.
FBitmap* reducedRGBSized(FBitmap* node, int n, const Point& origin, int64_t w, int64_t h, bool nearest)
{
    // Checked in 64 bits, before the casts to int; a side is 0 when n exceeds the source's.
    if (w < 1 || h < 1 || w > 65535 || h > 65535)
        return nullptr;
    std::unique_ptr<FBitmap> result(FBitmapRGB::create(static_cast<int>(w), static_cast<int>(h), true, false, 8));
    if (!result)
        return nullptr;
    ReduceTileSums sums;
    for (int Y = 0; Y < h; Y += 64)
        for (int X = 0; X < w; X += 64)
            reduceOneTile(node, result.get(), n, origin, X, Y, nearest, sums);
    return result.release();
}

// The size and origin of the node or of the rectangle.
void reduceSourceArea(FBitmap* node, const Rect* rectangle, Point& origin, int64_t& w, int64_t& h)
{
    origin = Point(0, 0);
    w = node->width;
    h = node->height;
    if (rectangle) {
        // Edges are inclusive and may come reversed: left 30, right 10 gives width 21 from x = 10.
        // 64 bits keep the difference from overflowing.
        w = std::llabs(static_cast<int64_t>(rectangle->right) - rectangle->left) + 1;
        h = std::llabs(static_cast<int64_t>(rectangle->bottom) - rectangle->top) + 1;
        origin = Point(std::min(rectangle->left, rectangle->right), std::min(rectangle->top, rectangle->bottom));
    }
}

} // namespace

FBitmap* reducedRGB(FBitmap* node, int n, const Rect* rectangle, bool nearest)
{
    if (!node || node->boundless || n < 1)
        return nullptr;
    Point origin;
    int64_t w, h;
    reduceSourceArea(node, rectangle, origin, w, h);
    // Whole cells only: 10 columns at n = 3 give 3 and drop the last one; a side shorter than n
    // gives 0 and so a null result.
    return reducedRGBSized(node, n, origin, w / n, h / n, nearest);
}

namespace {

// The composite of c x d samples from origin, fitted into the box.
FBitmap* fittedComposite(FBitmap* node, int maxWidth, int maxHeight, const Point& origin, int64_t c, int64_t d)
{
    if (maxWidth < 1 || maxHeight < 1 || c < 1 || d < 1)
        return nullptr;
    // A source that already fits is taken 1:1, not enlarged.
    if (c <= maxWidth && d <= maxHeight)
        return reducedRGBSized(node, 1, origin, c, d, false);
    // A flat or tall source keeps every intermediate side at least 1.
    const int64_t n = std::max(c / maxWidth, d / maxHeight);
    // 1000 x 600 into 128 x 128 gives n = 7 and an intermediate of 142 x 85. n rounds down, so at
    // least one side stays at or above its box side and the scale below is at most 1.
    std::unique_ptr<FBitmap> t(reducedRGBSized(node, static_cast<int>(n), origin, std::max<int64_t>(c / n, 1),
                                               std::max<int64_t>(d / n, 1), true));
    if (!t)
        return nullptr;
    const float sx = static_cast<float>(maxWidth) / static_cast<float>(t->width);
    const float sy = static_cast<float>(maxHeight) / static_cast<float>(t->height);
    const float s = std::min(sx, sy);
    // A 200 x 1 source in a box of 128 scales by 0.64, which would cut its height to 0.
    const int w = std::max(1, static_cast<int>(s * static_cast<float>(t->width)));
    const int h = std::max(1, static_cast<int>(s * static_cast<float>(t->height)));
    return scaledCopy(t.get(), w, h, true, ScaleResampler, nullptr);
}

} // namespace

FBitmap* thumbnail(FBitmap* node, int maxWidth, int maxHeight, const Rect* rectangle)
{
    if (!node || node->boundless)
        return nullptr;
    Point origin;
    int64_t c, d;
    reduceSourceArea(node, rectangle, origin, c, d);
    return fittedComposite(node, maxWidth, maxHeight, origin, c, d);
}

FBitmap* contentThumbnail(FBitmap* node, int maxWidth, int maxHeight, const Array<FBitmap*>& nodes)
{
    if (!node)
        return nullptr;
    // Shrinks to what the node and the content of each visible, bounded entry have in common;
    // entries without content do not count. When no entry counts, it stays the whole node.
    Rect region;
    region.set(0, 0, node->width - 1, node->height - 1, false);
    for (int i = 0; i < nodes.count(); ++i) {
        FBitmap* other = nodes[i];
        if (!other || !other->visible || other->boundless)
            continue;
        Rect content;
        other->getContentRect(content, 0);
        if (!content.isSet())
            continue;
        Rect normal;
        normal.assign(content, true);
        // Once nothing is common the region stays unset, so a later entry cannot revive it, and
        // the result is null.
        if (region.isSet() && !region.intersect(normal))
            region.flags = 0;
    }
    if (!region.isSet())
        return nullptr;
    return thumbnail(node, maxWidth, maxHeight, &region);
}

namespace {

// The writer passes the final size; the thumbnail is fitted into the
// 128x128 box, which gives that size again (fitting into the final size
// itself can lose a pixel to rounding). A document root takes its extent
// from its children, yet its width and height are the document's: its
// composite over that area is the document's preview.
FBitmap* makeDocumentThumbnail(FBitmap* node, int, int)
{
    if (!node)
        return nullptr;
    // thumbnail refuses boundless nodes, so a root has to go to fittedComposite directly.
    if (!node->boundless)
        return thumbnail(node, 128, 128);
    return fittedComposite(node, 128, 128, Point(0, 0), node->width, node->height);
}

} // namespace

// makeDocumentThumbnail is local to this file and named only here, so it runs only after this call
// has registered it.
void installGeometryHooks() { setThumbnailMaker(&makeDocumentThumbnail); }

} // namespace QV
