/*
 * Keeps the state at the top of a document tree: saved-selection slots, pending operations, paths
 * and the outline phase, along with its stream form. Changes to a filled slot go through
 * installSelection, which ties the tree links, the channel flag, the selection cache and the
 * broadcasts together. writeData and readData must keep the same field order, because the stream
 * carries no field names. A new root comes from newDocumentRoot, which constructs it and then runs
 * initRoot.
 */
#include "engine/bitmap/FBitmapRoot.h"

#include "engine/bitmap/CacheFBitmap.h"
#include "engine/bitmap/NodeMarkers.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/TileRecord.h"

namespace QV {

namespace {

constexpr uint32_t kPathListMarker = 99999900;
// One reader is shared by all roots, so it has to be installed before the first stream with paths
// is read.
RootPathReader pathReader = nullptr;

} // namespace

void setRootPathReader(RootPathReader reader) { pathReader = reader; }

FBitmapRoot::FBitmapRoot(int w, int h, uint8_t flag) : FBitmapGroup(w, h, flag)
{
    root = this;
    storedColour.setFill(0);
}

FBitmapRoot::~FBitmapRoot()
{
    for (int i = 0; i < pendingOps.count(); ++i)
        delete pendingOps[i];
    pendingOps.clear();
    // Each slot is emptied before its node is deleted, so channel() cannot return a node that is
    // being destroyed.
    for (int i = 0; i < selectionSlots.count(); ++i) {
        FBitmap* s = selectionSlots[i];
        selectionSlots[i] = nullptr;
        delete s;
    }
    selectionSlots.clear();
    // activePath is a borrowed pointer that holds no reference, so it is cleared before the list
    // gives its references up. Paths are released rather than deleted because an undo unit may
    // still hold one.
    activePath = nullptr;
    for (int i = 0; i < paths.count(); ++i)
        paths[i]->release();
    paths.clear();
    memFree(outlinePattern);
    outlinePattern = nullptr;
    // Children die while the root is still a root.
    destroyChildren();
}

// Resets single values only and leaves the slot, operation and path lists as they are, so it suits
// a root whose lists are still empty.
void FBitmapRoot::initRoot()
{
    outlinePhaseX = outlinePhaseY = 0;
    selectionIndex = 0;
    selectionMode = 16;
    storedColour.red.fillValue(0);
    storedColour.green.fillValue(0);
    storedColour.blue.fillValue(0x00FF);
    storedLevel.fillValue(0x8000);
    root = this;
    activePath = nullptr;
    buildOutlinePattern();
}

int FBitmapRoot::appendChannelSlot() { return selectionSlots.add(nullptr); }

// A negative index appends and an index equal to the count inserts at the end. With 3 slots, 3 is
// accepted and 4 returns -1.
int FBitmapRoot::insertChannelSlot(int index)
{
    if (index < 0)
        return appendChannelSlot();
    if (index > selectionSlots.count())
        return -1;
    selectionSlots.insert(index, nullptr);
    return index;
}

void FBitmapRoot::removeChannelSlot(int index)
{
    if (index < 0 || index >= selectionSlots.count())
        return;
    // The node is detached but not deleted, and once the slot is gone the root no longer points to
    // it. A caller that wants the node must fetch it with channel() first.
    installSelection(index, nullptr);
    selectionSlots.remove(index, 1);
}

FBitmap* FBitmapRoot::channel(int index) const
{
    return index >= 0 && index < selectionSlots.count() ? selectionSlots[index] : nullptr;
}

void FBitmapRoot::setChannelSlot(int index, FBitmap* node)
{
    if (index < 0 || index >= selectionSlots.count())
        return;
    installSelection(index, node);
}

namespace {

// The content of a saved selection in document coordinates, told to the
// document's caches.
void broadcastContent(FBitmapRoot* root, FBitmap* node)
{
    Rect c;
    node->getContentRect(c, 0);
    // Subtracting the negated offset adds it: a left edge at 10 in a node with offset 5 becomes 10
    // - (-5) = 15.
    if (c.isSet())
        root->broadcastRect(c - Point(-node->offset.x, -node->offset.y), true);
}

// A new selection cache of the node's present size in place of its old one.
void renewSelectionCache(FBitmap* node)
{
    // The new cache is registered before the old one is removed, so an exception here leaves the
    // node with its old cache still in place.
    auto* fresh = new FBitmap::CacheSelection2(node);
    try {
        node->addCache(fresh, true);
    } catch (...) {
        delete fresh;
        throw;
    }
    if (FBitmap::CacheSelection2* old = node->selectionCacheGrid) {
        node->removeCache(old, false, true);
        delete old;
    }
    node->selectionCacheGrid = fresh;
}

} // namespace

void FBitmapRoot::installSelection(int index, FBitmap* node)
{
    FBitmap* old = selectionSlots[index];
    if (old == node)
        return;
    if (old) {
        // The old content's area is announced while the node is still in its slot and tree, since
        // its offset and content are needed to compute it.
        broadcastContent(this, old);
        detachTree(old);
        old->isChannel = 0;
        if (CacheSelection2* c = old->selectionCacheGrid) {
            old->removeCache(c, false, true);
            delete c;
            old->selectionCacheGrid = nullptr;
        }
    }
    selectionSlots[index] = node;
    if (!node)
        return;
    attachTree(node);
    node->isChannel = 1;
    // In any mode but 16 the whole bounds are announced as well, not just the content.
    if (selectionMode != 16) {
        Rect b;
        node->getBounds(b);
        broadcastRect(b - Point(-node->offset.x, -node->offset.y), true);
    }
    renewSelectionCache(node);
    broadcastContent(this, node);
}

void FBitmapRoot::selectionCache()
{
    for (int i = 0; i < selectionSlots.count(); ++i)
        if (FBitmap* n = selectionSlots[i])
            renewSelectionCache(n);
    broadcastToCaches(true);
}

void FBitmapRoot::writeData(ARCBase& ar, Progress*)
{
    writeEndMarker(ar);
    writeI32(ar, selectionIndex);
    writeI32(ar, selectionMode);
    writeTile(ar, storedColour.red, 2);
    writeTile(ar, storedColour.green, 2);
    writeTile(ar, storedColour.blue, 2);
    writeTile(ar, storedLevel, 2);
    if (ar.mode > 0) {
        writeU32(ar, kPathListMarker);
        writeI32(ar, paths.count());
        // The active path is stored as its list position, with -1 for none. Three paths with the
        // second one active give count 3 and active 1.
        int active = -1;
        for (int i = 0; i < paths.count() && active < 0; ++i)
            if (activePath && paths[i] == activePath)
                active = i;
        writeI32(ar, active);
        for (int i = 0; i < paths.count(); ++i)
            paths[i]->write(ar);
        writeEndMarker(ar);
    } else {
        writeU32(ar, kNodeEndMarker);
    }
}

void FBitmapRoot::readData(ARCBase& ar)
{
    readEndMarker(ar);
    selectionIndex = readI32(ar);
    selectionMode = readI32(ar);
    readTile(ar, storedColour.red);
    readTile(ar, storedColour.green);
    readTile(ar, storedColour.blue);
    readTile(ar, storedLevel);
    uint32_t marker = readU32(ar);
    if (marker == kPathListMarker) {
        const int32_t n = readI32(ar);
        const int32_t active = readI32(ar);
        // The count is checked before the loop, so a damaged stream cannot start a huge or
        // negative run of reads; 65536 itself still passes.
        if (n < 0 || n > 65536)
            throwError(ErrStream);
        if (n > 0 && !pathReader)
            throwError(ErrStream);   // a path's data has no length to skip by
        for (int i = 0; i < n; ++i) {
            RootPath* p = pathReader(ar);
            if (!p)
                throwError(ErrStream);
            // A path arrives with one reference, which the list takes over. If add throws, that
            // reference is dropped here and the path deletes itself.
            if (ar.mode > 0) {
                try {
                    paths.add(p);
                } catch (...) {
                    p->release();
                    throw;
                }
            } else {
                p->release();   // a legacy stream keeps no paths
            }
        }
        // A stored -1 or an index beyond the list leaves activePath unchanged.
        if (active >= 0 && active < paths.count())
            activePath = paths[active];
        // The path block sits in front of the closing marker, so the next marker must be read
        // before the checks below.
        marker = readU32(ar);
    }
    if (marker == kNodeEndMarker)
        return;
    if (marker != kNodeExtensionMarker)
        throwError(ErrStream);
    const uint32_t length = readU32(ar);
    // skip is given a signed 32-bit length, so anything larger would turn negative in the cast.
    if (length > 0x7FFFFFFFu)
        throwError(ErrStream);
    ar.skip(static_cast<int32_t>(length));
}

FBitmapRoot* newDocumentRoot(int width, int height)
{
    FBitmapRoot* r = nullptr;
    try {
        r = new FBitmapRoot(width, height, 1);
        r->initRoot();
    } catch (...) {
        // If the constructor threw, r is still null and the delete does nothing; if initRoot
        // threw, it frees the built root.
        delete r;
        return nullptr;
    }
    return r;
}

} // namespace QV
