// A copy from a source node into this node through a coverage node, tile
// by tile; the clone stamp's operation.
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/merge/NodeWindows.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {

using namespace windows;

namespace {

// One 64 x 64 window of this node with the source samples that will land in it; alpha is read only
// when the mask is copied too.
struct CopyTile {
    Point origin;
    PixBlkList colour;
    PixBlk16 alpha{0xFFFF};
};

// The coverage of the window at o: the coverage node times its opacity,
// this node's extent and every visible mask (each with its extent).
bool copyCoverageAt(PixBlk16& c, FBitmap& self, FBitmap& coverage, const Array<FBitmap*>& masks, const Point& o)
{
    blockAt(coverage, c, o - coverage.offset, 0);
    c.applyOpacity(coverage.opacity);
    // From here on c is only multiplied, so a pixel outside this node's extent or a visible mask's
    // ends at 0; a boundless node has no extent to cut by.
    if (!self.boundless) {
        Rect b;
        b.set(0, 0, self.width - 1, self.height - 1, false);
        PixBlk16 r(0);
        r.setRectMask(o, b);
        c.multiply(r);
    }
    PixBlk16 m(0);
    for (int i = 0; i < masks.count(); ++i) {
        FBitmap* mk = masks[i];
        if (!mk || !mk->visible)
            continue;
        // The mask's offset is in this node's coordinates, so q is the same window in the mask's
        // own.
        const Point q = o - mk->offset;
        blockAt(*mk, m, q, 0);
        c.multiply(m);
        if (!mk->boundless) {
            Rect b;
            b.set(0, 0, mk->width - 1, mk->height - 1, false);
            PixBlk16 r(0);
            r.setRectMask(q, b);
            c.multiply(r);
        }
    }
    c.compact();
    return !isEmpty(c);
}

} // namespace

Rect FBitmap::copyThroughMask(FBitmap* source, const Point& position, FBitmap* coverage, const Array<FBitmap*>& masks,
                              int flags)
{
    Rect changed;
    if (!coverage || !editable || coverage->width <= 0 || coverage->height <= 0)
        return changed;
    FBitmap* from = source ? source : this;
    Rect area;
    area.set(coverage->offset.x, coverage->offset.y, coverage->offset.x + coverage->width - 1,
             coverage->offset.y + coverage->height - 1, false);
    if (!boundless) {
        Rect own;
        own.set(0, 0, width - 1, height - 1, false);
        // The cut area bounds both the tile walk and the reported rectangle; when nothing is left,
        // the unset rectangle is returned.
        if (!area.intersect(own))
            return changed;
    }
    // Added to a point of this node, delta gives the source point: with the coverage at (100, 50)
    // and position (40, 50) it is (-60, 0), so pixel (100, 50) takes source pixel (40, 50).
    const Point delta(position.x - coverage->offset.x, position.y - coverage->offset.y);
    const bool withMask = (flags & CopyWithMask) && mask;
    const int channels = getChannels().count();

    // Everything the copy reads first: a source that is this node sees no
    // sample the same copy has written.
    std::vector<CopyTile> tiles;
    // These are tile indices, multiplied by 64 for the origin: columns 100 to 163 span indices 1
    // and 2, origins 64 and 128.
    for (int ty = floor64(area.top); ty <= floor64(area.bottom); ++ty)
        for (int tx = floor64(area.left); tx <= floor64(area.right); ++tx) {
            CopyTile t;
            t.origin = Point(tx * 64, ty * 64);
            const Point s = plus(t.origin, delta);
            blocksAt(*from, t.colour, s);
            if (withMask) {
                // A source with no mask counts as fully opaque.
                if (from->mask)
                    blockAt(*from->mask, t.alpha, s - from->mask->offset, 0);
                else
                    t.alpha.fillValue(0xFFFF);
            }
            tiles.push_back(std::move(t));
        }

    PixBlk16 c(0), a(0);
    PixBlkList backdrop;
    for (CopyTile& t : tiles) {
        const Point& o = t.origin;
        if (!copyCoverageAt(c, *this, *coverage, masks, o))
            continue;
        blocksAt(*this, backdrop, o);
        // Source and target can differ in block count; a block without a partner goes back as it
        // was read.
        const int n = backdrop.length() < t.colour.length() ? backdrop.length() : t.colour.length();
        for (int i = 0; i < n && i < channels; ++i)
            backdrop.at(i).copyThroughMask(t.colour.at(i), c);
        putBlockFromList(backdrop, o, true);
        if (withMask) {
            blockAt(*mask, a, o - mask->offset, 0xFFFF);
            a.copyThroughMask(t.alpha, c);
            a.compact();
            Rect tile;
            tile.set(o.x, o.y, o.x + 63, o.y + 63, false);
            touchRect(tile);
            mask->putBlock(a, o - mask->offset, true);
        }
        Rect w;
        w.set(o.x, o.y, o.x + 63, o.y + 63, false);
        // Whole windows are cut to the area, so the result can be larger than the set of pixels
        // that changed.
        if (w.intersect(area))
            changed.unite(w);
    }
    return changed;
}

} // namespace QV
