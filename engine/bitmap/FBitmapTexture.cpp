/*
 * Fills 64x64 tiles of an unbounded plane by repeating the pattern in both directions. getBlocks
 * and generateBlock first check usablePattern, because repeat divides by the pattern's width and
 * height. repeat then finds which periods the tile touches and has fetch read the pattern for
 * each, composing it when it has children. The node shows the pattern's channels, so a stale
 * pattern is prepared before its channels are counted or copied.
 */
#include "engine/bitmap/FBitmapTexture.h"

#include <cstring>

#include "engine/bitmap/Compose.h"
#include "engine/bitmap/NodeMarkers.h"
#include "engine/bitmap/compose/ComposeTiles.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"
#include "engine/tiles/PixBlkRGB.h"

namespace QV {

namespace {

// Rounds down rather than toward zero, so periods left of the origin get their own numbers:
// floorDiv(-1, 10) is -1, where plain division gives 0.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int positiveMod(int a, int b)
{
    // The remainder takes the sign of a, so -3 with b = 10 gives -3 and is lifted to 7.
    const int r = a % b;
    return r < 0 ? r + b : r;
}

// The pattern's channel blocks for the 64x64 area at an origin in its own
// coordinates.
void fetch(FBitmap* p, const Point& o, PixBlkList& out)
{
    if (p->count() > 0) {
        // Many tiles repeat one pattern tile: on the workers of a fan-out its
        // compose cache record would be shared.
        ComposeBypassScope uncached(insideTileFanOut());
        PixBlk16 cov;
        p->composeTile(out, cov, o);
        return;
    }
    const bool overlaps = p->boundless || !(o.x + 63 < 0 || o.x >= p->width || o.y + 63 < 0 || o.y >= p->height);
    if (overlaps) {
        p->getBlocks(out, o);
    } else {
        if (p->composeDirty) {
            p->prepareCompose();
            p->composeDirty = 0;
        }
        out.fillEmpty(p->channels.count());
    }
}

} // namespace

FBitmapTexture::FBitmapTexture() : FBitmap(0, 0, 0) { boundless = 1; }

FBitmapTexture::~FBitmapTexture()
{
    destroyChildren();
    deleteOwned(pattern);
}

void FBitmapTexture::takeChannelsOf(FBitmap& node, FBitmap* source)
{
    // Emptied before the source is tested, so a node without a pattern ends up with no channels.
    node.channels.clear();
    node.channels.inlineCount = 0;
    if (!source)
        return;
    if (source->composeDirty) {
        source->prepareCompose();
        source->composeDirty = 0;
    }
    node.channels = source->channels;
    node.channels.currentIndex = source->channels.currentIndex;
}

void FBitmapTexture::prepareCompose() { takeChannelsOf(*this, pattern); }

void FBitmapTexture::setChannelSlot(int index, FBitmap* node)
{
    if (index != 0 || node == pattern)
        return;
    // The old pattern is detached but not deleted here. The redraw after it covers what it showed.
    if (pattern) {
        detachTree(pattern);
        pattern->isChannel = 0;
        invalidateAll(true);
    }
    pattern = node;
    invalidateAll(true);
    if (node) {
        attachTree(node);
        composeDirty = 1;
        node->isChannel = 1;
        invalidateAll(true);
    }
}

void FBitmapTexture::writeData(ARCBase& archive, Progress*) { writeEndMarker(archive); }

FBitmap* FBitmapTexture::createEmpty(int w, int h, uint8_t flag)
{
    FBitmapTexture* n = new FBitmapTexture();
    n->width = w;
    n->height = h;
    n->creationFlag = flag;
    return n;
}

FBitmap* FBitmapTexture::usablePattern() const
{
    // A pattern without area has no period to repeat.
    return pattern && pattern->width > 0 && pattern->height > 0 ? pattern : nullptr;
}

void FBitmapTexture::repeat(PixBlkList& out, const Point& o)
{
    FBitmap* p = usablePattern();
    const int pw = p->width, ph = p->height;
    // Moving the pattern by whole periods changes nothing, so its offset is reduced to a shift
    // within one: -3 with width 10 becomes 7.
    const int gx = positiveMod(p->offset.x, pw), gy = positiveMod(p->offset.y, ph);
    const int dx = o.x - offset.x - gx, dy = o.y - offset.y - gy;
    const int c0 = floorDiv(dx, pw), c1 = floorDiv(dx + 63, pw);
    const int r0 = floorDiv(dy, ph), r1 = floorDiv(dy + 63, ph);
    // The whole tile lies inside one period, so the pattern's blocks serve directly without
    // copying pixels.
    if (c0 == c1 && r0 == r1) {
        fetch(p, Point(dx - c0 * pw, dy - r0 * ph), out);
        return;
    }
    if (p->composeDirty) {
        p->prepareCompose();
        p->composeDirty = 0;
    }
    out.fillEmpty(p->channels.count());
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            // The part of the tile that period (c, r) covers, in tile coordinates.
            const int x0 = std::max(0, c * pw - dx), x1 = std::min(63, (c + 1) * pw - 1 - dx);
            const int y0 = std::max(0, r * ph - dy), y1 = std::min(63, (r + 1) * ph - 1 - dy);
            if (x0 > x1 || y0 > y1)
                continue;
            const Point at(dx + x0 - c * pw, dy + y0 - r * ph);
            PixBlkList piece;
            fetch(p, at, piece);
            for (int k = 0; k < out.length() && k < piece.length(); ++k) {
                const PixBlk16& src = piece.at(k);
                uint16_t* d = out.at(k).writableDataExpanded();
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x) {
                        // The piece was fetched with its origin at (x0, y0), so it is read from
                        // index 0 while the target keeps its place in the tile.
                        const int i = (y - y0) * 64 + (x - x0);
                        d[y * 64 + x] = src.hasBlock() ? src.data()[i] : src.fill;
                    }
                out.at(k).changed = 1;
            }
        }
    for (int k = 0; k < out.length(); ++k)
        out.at(k).compact();
}

void FBitmapTexture::getBlocks(PixBlkList& list, const Point& origin)
{
    if (!usablePattern())
        return;
    repeat(list, origin);
}

bool FBitmapTexture::generateBlock(PixBlk16& out, const Point& origin)
{
    if (!usablePattern())
        return false;
    PixBlkList list;
    repeat(list, origin);
    // One channel passes through as it is, three or more give a luma from the first three, and
    // none or two give 0.
    if (list.length() == 1) {
        out = list.at(0);
    } else if (list.length() >= 3) {
        out.setLuma(list.at(0), list.at(1), list.at(2));
    } else {
        out.fillValue(0);
    }
    return true;
}

} // namespace QV
