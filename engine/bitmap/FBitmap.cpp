/*
 * Holds what all nodes share: starting field values, ownership and teardown of attached nodes,
 * bounds, reading of single samples, and cloning. Samples are reached through 64 x 64 blocks,
 * which valuesAt asks of getBlocks and then indexes. The operations on content do nothing here, so
 * clone relies on a derived class's copyContent to bring over pixels. A boundless node's bounds
 * come from its visible children and are kept until boundsStale is set.
 */
#include "engine/bitmap/FBitmap.h"

#include "engine/bitmap/ComposeCache.h"

#include "engine/bitmap/CacheFBitmap.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/NodeSteps.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"
#include "engine/tiles/TileCaches.h"

#include <algorithm>

namespace QV {

namespace {

// The tile origin holding a coordinate: floored to a multiple of 64.
int floor64(int v) { return v >= 0 ? v & ~63 : -((-v + 63) & ~63); }

} // namespace

FBitmap::FBitmap(int w, int h, uint8_t flag) : attributes(uint16_t{0})
{
    attributes.colour = Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    attributes.kind = ColorSpec::KindGrey;
    attributes.grey = 0xFFFF;   // no index
    // Resets the size and the creation flag to 0, so it has to run before they are assigned.
    initFields();
    width = w;
    height = h;
    creationFlag = flag;
}

void FBitmap::initFields()
{
    applyPendingDrawCacheCount();
    undoRecorder = nullptr;
    parent = nullptr;
    root = nullptr;
    secondary = nullptr;
    mask = nullptr;
    outline = nullptr;
    selectionCacheGrid = nullptr;
    workBitmap = nullptr;
    transformOriginal = nullptr;
    blendMode = 1;
    storedValue = 0;
    opacity = 0xFFFF;
    storedKind = 1;
    listed = 1;
    visible = 1;
    editable = 1;
    creationFlag = 0;
    width = 0;
    height = 0;
    boundless = 0;
    isChannel = 0;
    maskNotOwned = 0;
    storedFlag = 1;
    storedWord = 1;
    composeDirty = 1;
    boundsStale = 0;
    rootListed = 0;
    composeCache = nullptr;
    tileChanges = nullptr;
    parentTileChanges = nullptr;
    storedTail = 0;
    channels.currentIndex = 0;
}

// The field is cleared before the delete, so code reached from the dying node's destructor finds
// null there and not a half-destroyed node.
void FBitmap::deleteOwned(FBitmap*& node)
{
    FBitmap* n = node;
    node = nullptr;
    delete n;
}

void FBitmap::destroyChildren()
{
    // Children die while this node is still whole, so that the events they
    // send up the tree meet a live parent of its own class.
    for (int i = 0; i < count(); ++i) {
        // The slot is emptied first, so events sent while the child dies do not find it in the
        // list.
        FBitmap* child = (*this)[i];
        (*this)[i] = nullptr;
        delete child;
    }
    clear();
    deleteOwned(secondary);
    deleteOwned(outline);
    deleteOwned(workBitmap);
    deleteOwned(transformOriginal);
    // The parent link is cut only if it leads here; a mask attached to another node keeps its
    // link.
    if (maskNotOwned) {
        // The mask lives on with its owner: it must not lead back here.
        if (mask && mask->parent == this)
            mask->parent = nullptr;
        mask = nullptr;
    }
    else
        deleteOwned(mask);
}

FBitmap::~FBitmap()
{
    // Observers hear of the end and are detached while the children and the mask still exist.
    notify(EvDestroyed, this, nullptr, 0, 0, 0);
    for (int i = 0; i < observers.count(); ++i)
        observers[i]->detached();
    // Finds nothing left to delete if a derived destructor has already run it.
    destroyChildren();
    dropTileChanges(*this);
    releaseComposeCache();
    delete selectionCacheGrid;
    selectionCacheGrid = nullptr;
    clearOverlayRows();
    overlays.deleteAll();
    deleteAll();
}

Rect FBitmap::getBounds(Rect& out)
{
    if (!boundless) {
        out = Rect();
        out.set(0, 0, width - 1, height - 1, false);
        return out;
    }
    if (boundsStale) {
        boundsCache = Rect();
        for (int i = 0; i < count(); ++i) {
            FBitmap* child = (*this)[i];
            // Hidden children do not count, so showing or hiding one changes the result only once
            // boundsStale is set.
            if (!child || !child->visible)
                continue;
            Rect b;
            child->getBounds(b);
            // A child without bounds, such as a boundless node with no visible children, must not
            // pull the union towards its unset values.
            if (!b.isSet())
                continue;
            Rect moved;
            // A child's bounds are in its own coordinates: a 100 x 50 child at offset (10, -5)
            // covers 10 to 109 across and -5 to 44 down.
            moved.set(b.left + child->offset.x, b.top + child->offset.y, b.right + child->offset.x,
                      b.bottom + child->offset.y, true);
            if (!boundsCache.isSet()) {
                boundsCache = moved;
            } else {
                boundsCache.left = std::min(boundsCache.left, moved.left);
                boundsCache.top = std::min(boundsCache.top, moved.top);
                boundsCache.right = std::max(boundsCache.right, moved.right);
                boundsCache.bottom = std::max(boundsCache.bottom, moved.bottom);
            }
        }
        boundsStale = 0;
    }
    out = boundsCache;
    return out;
}

void FBitmap::fill(const ChannelValues&, bool) {}
void FBitmap::invert(bool) {}
bool FBitmap::isCompatible(const FBitmap*) const { return false; }
void FBitmap::swapContent(FBitmap*, bool) {}
void FBitmap::selectionCache() {}
bool FBitmap::uniformValues(ChannelValues&) { return false; }
void FBitmap::copyContent(FBitmap*) {}
void FBitmap::writeData(ARCBase&, Progress*) {}

bool FBitmap::maskUniformValue(uint16_t& out)
{
    // No mask counts as a uniform one at the default value. When false is returned, out has not
    // been written.
    if (!mask) {
        out = defaultValue();
        return true;
    }
    ChannelValues values;
    if (!mask->uniformValues(values) || values.count() == 0)
        return false;
    const uint16_t first = *values.at(0);
    for (int i = 1; i < values.count(); ++i)
        if (*values.at(i) != first)
            return false;
    out = first;
    return true;
}

void FBitmap::getPixel(const Point&, uint16_t* out)
{
    // The caller's array needs room for four values, whatever the node's channel count.
    for (int i = 0; i < 4; ++i)
        out[i] = 0;
}

uint16_t FBitmap::valueAt(const Point& p)
{
    ChannelValues values;
    valuesAt(p, values);
    // A node that yields no blocks reads as 0.
    return values.count() > 0 ? *values.at(0) : 0;
}

void FBitmap::valuesAt(const Point& p, ChannelValues& out)
{
    const Point origin(floor64(p.x), floor64(p.y));
    PixBlkList list;
    getBlocks(list, origin);
    out.clear();
    // Row by row within the block: point (-1, 70) has origin (-64, 64), so the index is 6 * 64 +
    // 63 = 447.
    const int i = (p.y - origin.y) * 64 + (p.x - origin.x);
    for (int c = 0; c < list.length(); ++c) {
        const PixBlk16& b = list.at(c);
        // A block without data holds one value for all its samples, in fill.
        out.add(b.hasBlock() ? b.data()[i] : b.fill);
    }
}

void FBitmap::getBlock(PixBlk16& out, const Point& origin) { composeSingle(out, origin); }

FBitmap* FBitmap::clone(bool withMask)
{
    FBitmap* copy = createEmpty(width, height, creationFlag);
    if (!copy)
        return nullptr;
    try {
        FBitmap* newMask = nullptr;
        if (withMask && mask) {
            newMask = mask->createEmpty(width, height, mask->creationFlag);
            // Attached before its content is copied, so that a throw below frees it together with
            // the copy.
            copy->setMask(newMask, true);
        }
        copy->setAttributes(attributes);
        copy->copyContent(this);
        if (newMask)
            newMask->copyContent(mask);
        copy->setOffset(offset);
    } catch (...) {
        // Null is returned only when createEmpty gives none; a later failure reaches the caller as
        // the exception.
        delete copy;
        throw;
    }
    return copy;
}

void FBitmap::releaseComposeCache()
{
    // The pointer is null afterwards, so a second call does nothing.
    delete composeCache;
    composeCache = nullptr;
}

} // namespace QV
