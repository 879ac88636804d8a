// Node-level block writes: the undo recorder first, then the store, then
// the views. Also the node's outline and its dependents.
#include "engine/bitmap/FBitmap.h"

namespace QV {

namespace {

bool windowMisses(const FBitmap& n, const Point& o)
{
    return o.x + 63 < 0 || o.x >= n.width || o.y + 63 < 0 || o.y >= n.height;
}

Rect windowAt(const Point& o)
{
    Rect r;
    r.set(o.x, o.y, o.x + 63, o.y + 63, false);
    return r;
}

// The tile window at origin written by store into an editable node it
// touches, the window touched first and redrawn when asked.
template <class Store>
void putWindow(FBitmap& n, const Point& origin, bool notifyIt, Store store)
{
    if (!n.editable || (!n.boundless && windowMisses(n, origin)))
        return;
    const Rect r = windowAt(origin);
    n.touchRect(r);
    store();
    if (notifyIt)
        n.invalidateRect(r, true);
}

} // namespace

void FBitmap::putBlock(const PixBlk16& block, const Point& origin, bool notifyIt)
{
    putWindow(*this, origin, notifyIt, [&] { storeBlock(block, origin, notifyIt); });
}

void FBitmap::putBlockFromList(const PixBlkList& list, const Point& origin, bool notifyIt)
{
    putWindow(*this, origin, notifyIt, [&] { putBlocks(list, origin, notifyIt); });
}

bool FBitmap::contains(const Point& p) const
{
    return boundless || (p.x >= 0 && p.x < width && p.y >= 0 && p.y < height);
}

bool FBitmap::blockInBounds(const Point& origin) const { return boundless || !windowMisses(*this, origin); }

bool FBitmap::getBlockInBounds(PixBlk16& out, const Point& origin)
{
    if (!blockInBounds(origin))
        return false;
    getBlock(out, origin);
    return true;
}

void FBitmap::ensureOutline(bool fromMask, int threshold)
{
    if (!outline)
        outline = copyTo1Bit(fromMask, threshold);
}

void FBitmap::dropOutline() { deleteOwned(outline); }

void FBitmap::removeDependent(FBitmap* node)
{
    for (int i = 0; i < dependents.count(); ++i)
        if (dependents[i] == node) {
            dependents.remove(i, 1);
            return;
        }
}

} // namespace QV
