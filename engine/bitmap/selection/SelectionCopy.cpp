// The document's selection and the copy of a node's selected part. Every
// work block is a local: a worker may merge in one document while the
// user-interface thread copies a selection in another.
#include "engine/bitmap/selection/SelectionCopy.h"

#include <cstdlib>

#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/MaskBuffer.h"
#include "engine/bitmap/merge/NodeWindows.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {

using namespace windows;

namespace {

constexpr int kCopyOwnCoverage = 2;
constexpr int kCopyExtent = 8;

// Each walk over the selection slots asks this first, so null slots and hidden selections count as
// absent.
bool copyTakesPart(const FBitmap* n) { return n && n->visible; }

// Widened before multiplying: 50000 x 50000 is 2500000000, past the range of a 32-bit int.
int64_t area(const FBitmap* n) { return static_cast<int64_t>(n->width) * n->height; }

// Truncating toward zero, as the tile rectangles of the bounds are taken.
Rect tilesOf(const Rect& r)
{
    Rect t;
    // Right and bottom are inclusive, so the quotients name the last tile touched: pixels 10 to
    // 130 give tiles 0 to 2. A left edge of -10 gives tile 0, not -1.
    t.set(r.left / 64, r.top / 64, r.right / 64, r.bottom / 64, false);
    return t;
}

// The content rectangle of a saved selection in document coordinates.
Rect contentOf(FBitmap* n)
{
    Rect b;
    n->getContentRect(b, 0);
    // Subtracting the negated offset adds it. An unset rectangle passes through, and callers test
    // isSet to find a selection without content.
    if (b.isSet())
        b -= Point(-n->offset.x, -n->offset.y);
    return b;
}

void narrow(Rect& r, const Rect& by)
{
    if (!r.intersect(by))
        r = Rect();
}

// selectionBounds over a node rectangle given in the caller's coordinates.
void boundsOver(Rect& p, Rect& t, const Rect& nodeRect, const Array<FBitmap*>& nodes)
{
    // Starts from the whole node, which is what remains when no selection is visible or one is
    // boundless.
    p = nodeRect;
    t = tilesOf(nodeRect);
    bool any = false, sameArea = true;
    int64_t firstArea = -1;
    FBitmap* smallest = nullptr;
    for (int i = 0; i < nodes.count(); ++i) {
        FBitmap* n = nodes[i];
        if (!copyTakesPart(n))
            continue;
        // One boundless selection settles it wherever it stands in the list, since narrowing
        // starts only after this loop.
        if (n->boundless)
            return;
        if (!any)
            firstArea = area(n);
        else if (area(n) != firstArea)
            sameArea = false;
        if (!smallest || area(n) < area(smallest))
            smallest = n;
        any = true;
    }
    if (!any)
        return;
    if (sameArea) {
        Rect b;
        for (int i = 0; i < nodes.count(); ++i)
            if (copyTakesPart(nodes[i])) {
                // Later contents replace earlier ones, so b ends as the content of the last
                // non-empty selection, not as a union.
                const Rect c = contentOf(nodes[i]);
                if (c.isSet())
                    b = c;
            }
        if (!b.isSet()) {
            p = Rect();
            t = Rect();
            return;
        }
        narrow(p, b);
        narrow(t, tilesOf(b));
        return;
    }
    // With mixed sizes the content of the smallest alone narrows the bounds. The blocks still
    // multiply in each visible selection, so the bounds can be wider than what is selected.
    const Rect b = contentOf(smallest);
    if (!b.isSet())
        return;
    narrow(p, b);
    narrow(t, tilesOf(b));
}

bool countsAsChannel(FBitmap* n)
{
    FBitmap* parent = n->parent;
    if (!parent || !parent->isMultiChannel())
        return false;
    // A multi-channel parent is not enough: the node must be found by pointer in its channel list.
    for (int i = 0; i < parent->channelCount(); ++i)
        if (parent->channel(i) == n)
            return true;
    return false;
}

// A selection block of full samples only, held as one value: it then
// multiplies nothing, and the copied tiles stay shared.
void uniformWhenFull(PixBlk16& s)
{
    if (!s.hasBlock())
        return;
    const uint16_t* d = s.data();
    // The AND stays 0xFFFF only if each sample is 0xFFFF; a single 0xFFFE clears the low bit for
    // good.
    uint16_t all = 0xFFFF;
    for (int i = 0; i < kBlockSide * kBlockSide; ++i)
        all &= d[i];
    if (all == 0xFFFF)
        s.fillValue(0xFFFF);
}

} // namespace

void selectionBlock(PixBlk16& out, const Array<FBitmap*>& nodes, const Point& origin)
{
    out.fillValue(0xFFFF);
    PixBlk16 part(0);
    for (int i = 0; i < nodes.count(); ++i) {
        FBitmap* n = nodes[i];
        if (!copyTakesPart(n))
            continue;
        blockAt(*n, part, origin - n->offset, 0);
        out.mulMask(part);
    }
}

void selectionRect(MaskBuffer& buffer, const Array<FBitmap*>& nodes, const Point& point, int w, int h)
{
    buffer.freeData();
    buffer.value = 0xFFFF;
    bool first = true;
    for (int i = 0; i < nodes.count(); ++i) {
        FBitmap* n = nodes[i];
        if (!copyTakesPart(n))
            continue;
        // Set anew for each node, so that clipping against one does not carry over to the next.
        Point s = point - n->offset, d(0, 0);
        int cw = w, ch = h;
        if (!n->clipCopyRect(s, d, buffer.width, buffer.height, cw, ch))
            continue;
        if (first) {
            n->readRect(s, d, cw, ch, buffer);
            first = false;
            continue;
        }
        // Filled with 0xFFFF so that samples this node does not cover leave the product as it is.
        MaskBuffer part(buffer.width, buffer.height, 0xFFFF);
        n->readRect(s, d, cw, ch, part);
        buffer.multiply(part);
    }
}

void selectionBounds(Rect& pixels, Rect& tiles, FBitmap* node, const Array<FBitmap*>& nodes)
{
    Rect own;
    own.set(0, 0, node->width - 1, node->height - 1, false);
    boundsOver(pixels, tiles, own, nodes);
}

// Works in two stages. The product of selection, own mask and, for a channel, the parent's
// coverage is gathered in k over the bounds. Then k is cropped to its content and becomes the mask
// of a new node M, which receives this node's blocks. The caller owns the result; null means no
// root, nothing selected or a node that was not created.
FBitmap* FBitmap::copySelection(int)
{
    if (!root || root->type() != TypeRoot)
        return nullptr;
    const Array<FBitmap*>& slots = root->selectionSlots;
    // Every node is addressed in its own coordinates; the selection and the
    // bounds in the document's.
    Point a;
    absoluteOffset(a, false);
    Rect own;
    own.set(a.x, a.y, a.x + width - 1, a.y + height - 1, false);
    Rect r, t;
    boundsOver(r, t, own, slots);
    if (!t.isSet())
        return nullptr;
    const bool asChannel = countsAsChannel(this);
    Point parentAt;
    if (asChannel)
        parent->absoluteOffset(parentAt, false);
    // Edges are inclusive, hence the 1: 10 to 73 is 64 wide.
    const int w = std::abs(r.right - r.left) + 1, h = std::abs(r.bottom - r.top) + 1;
    const Point corner(r.left, r.top);
    FBitmapPtr k(createNBit(w, h, 0, mask ? 0 : 8, mask));
    if (!k.get())
        return nullptr;

    PixBlk16 s(0), block(0), c(0);
    for (int j = 0; j < (h + 63) / 64; ++j)
        for (int i = 0; i < (w + 63) / 64; ++i) {
            // Blocks start at the corner of r, not on the document's tile grid. Minus a, p is in
            // this node's coordinates; minus corner, in those of k.
            const Point p(r.left + 64 * i, r.top + 64 * j);
            selectionBlock(s, slots, p);
            if (isEmpty(s))
                continue;
            uniformWhenFull(s);
            if (mask) {
                blockAt(*mask, block, p - a, 0);
                block.mulMask(s);
            } else {
                block = s;
            }
            if (asChannel) {
                parent->coverageBlock(c, p - parentAt, kCopyOwnCoverage | kCopyExtent);
                block.mulMask(c);
            }
            // Selection and mask can both hold samples here and still have a product of zeros, so
            // emptiness is tested again.
            block.compact();
            if (isEmpty(block))
                continue;
            k->putBlock(block, p - corner, true);
        }

    Rect content;
    k->getContentRect(content, 0);
    if (!content.isSet())
        return nullptr;
    const int mw = std::abs(content.right - content.left) + 1, mh = std::abs(content.bottom - content.top) + 1;
    FBitmapPtr m(createEmpty(mw, mh, 0));
    if (!m.get())
        return nullptr;
    m->setAttributes(attributes);

    FBitmapPtr d(createNBit(mw, mh, 0, 0, k.get()));
    if (!d.get())
        return nullptr;
    // Brings the corner of k's content to (0, 0) of d, so that the merge crops.
    k->setOffset(Point(-content.left, -content.top));
    const Array<FBitmap*> none;
    d->mergeFrom(1, k.get(), none, false, false, false, nullptr);
    delete k.release();
    d->compact();
    visitCompact(d.get());
    m->setMask(d.release(), true);

    const Point e(r.left + content.left, r.top + content.top);
    PixBlkList list;
    for (int j = 0; j < (mh + 63) / 64; ++j)
        for (int i = 0; i < (mw + 63) / 64; ++i) {
            const Point at(64 * i, 64 * j);   // in M, and in its mask
            if (m->mask->classifyTile(at) == 1)
                continue;
            blocksAt(*this, list, plus(e, at) - a);
            if (m->editable && reaches(*m.get(), at))
                m->putBlockFromList(list, at, true);
        }
    // Relative to this node's origin: with r.left 100, content.left 20 and a.x 50, e.x is 120 and
    // the offset 70.
    m->setOffset(e - a);
    return m.release();
}

} // namespace QV
