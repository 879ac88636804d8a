/*
 * Answers questions about the root's selection channels and its list of floats, and makes the
 * changes the engine and composes share. Channel slots may be empty, so each loop tests for null,
 * and code that writes to a slot first calls ensureChannelSlot and then puts a node there.
 * Functions that return an undo unit have already made the change and leave the unit to the caller
 * to record. The float list and each node's rootListed flag must agree, so the functions that edit
 * the list also update the flag.
 */
#include "engine/tools/SelectionOps.h"

#include <memory>

#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/root/ShownNode.h"
#include "engine/bitmap/undo/UndoActiveChild.h"
#include "engine/bitmap/undo/UndoSwapContent.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Err.h"

namespace QV {

void rootSize(FBitmapRoot* root, int& width, int& height)
{
    width = root ? root->width : 0;
    height = root ? root->height : 0;
}

bool selectionExists(FBitmapRoot* root)
{
    if (!root)
        return false;
    for (int i = 0; i < root->channelCount(); ++i) {
        FBitmap* c = root->channel(i);
        if (!c || !c->visible)
            continue;
        ChannelValues v;
        // Only a channel with the single uniform value 0 counts as unselected; one with mixed
        // values ends the search.
        if (!c->uniformValues(v) || v.count() != 1 || *v.at(0) != 0)
            return true;
    }
    return false;
}

void ensureChannelSlot(FBitmapRoot* root, int index)
{
    if (!root || !selectionIndexValid(index))
        return;
    // With one slot and index 3 this appends three, making slots 0 to 3. The new ones may hold no
    // node, so callers still test channel(index).
    while (root->channelCount() <= index)
        root->appendChannelSlot();
}

void fillSelection(FBitmapRoot* root, uint16_t value, int index)
{
    if (!root || !selectionIndexValid(index))
        return;
    ensureChannelSlot(root, index);
    if (!root->channel(index))
        root->setChannelSlot(index, new FBitmap8Bit(root->width, root->height, 1));
    root->channel(index)->fill(ChannelValues(ChannelValues::OneValue{}, value), true);
}

// Every channel present must be set at the point, hidden ones too, and a root without channels is
// no hit. floatHit differs: one float is enough.
bool selectionHit(FBitmapRoot* root, const Point& p)
{
    if (!root)
        return false;
    bool any = false;
    for (int i = 0; i < root->channelCount(); ++i) {
        FBitmap* c = root->channel(i);
        if (!c)
            continue;
        any = true;
        // Document point 12 in a channel at offset 10 is its own column 2.
        if (c->pixelAt(Point(p.x - c->offset.x, p.y - c->offset.y)) == 0)
            return false;
    }
    return any;
}

bool floatHit(FBitmapRoot* root, const Point& p)
{
    if (!root)
        return false;
    for (int i = 0; i < root->activeNodes.count(); ++i) {
        FBitmap* f = root->activeNodes[i];
        Point at;
        if (!shownNodeAt(f, at))
            continue;
        if (f->isSetAt(Point(p.x - at.x, p.y - at.y)))
            return true;
    }
    return false;
}

void toggleFloat(FBitmapRoot* root, FBitmap* node, bool removeIfPresent)
{
    if (!root || !node)
        return;
    int at = -1;
    for (int i = 0; i < root->activeNodes.count(); ++i)
        if (root->activeNodes[i] == node)
            at = i;
    if (at < 0)
        root->activeNodes.add(node);
    else if (removeIfPresent)
        root->activeNodes.remove(at, 1);
    // Asked after the list has changed, so the flag and the outline follow the new membership. A
    // node already present and not to be removed keeps its place and just has both refreshed.
    const bool listed = node->isRootListed();
    node->rootListed = listed ? 1 : 0;
    node->ensureOutline(listed && node->mask != nullptr, 1);
}

FBitmap::UndoActiveChild* releaseFloatsUnit(FBitmapRoot* root)
{
    if (!root)
        return nullptr;
    // The unit is made from the list while it is still full; clearing first would leave nothing to
    // restore.
    auto* unit = new FBitmap::UndoActiveChild(root, root->activeNodes, false);
    for (int i = 0; i < root->activeNodes.count(); ++i)
        if (FBitmap* f = root->activeNodes[i])
            f->rootListed = 0;
    root->activeNodes.clear();
    root->broadcastToCaches(true);
    return unit;
}

FBitmap::UndoSwapContent* rebaseChannel(FBitmapRoot* root, FBitmap* channel)
{
    int w = 0, h = 0;
    rootSize(root, w, h);
    std::unique_ptr<FBitmap> based(new FBitmap8Bit(w, h, 1));
    Array<FBitmap*> none;
    // A channel at offset (5, 3) has its pixel (0, 0) land on (5, 3) of the new node. Whatever
    // lies outside the root is not in the new contents, but stays in the old ones the unit holds.
    based->mergeFrom(1, channel, none, false, false, false, nullptr);
    std::unique_ptr<FBitmap::UndoSwapContent> swap(new FBitmap::UndoSwapContent(channel, based.get()));
    // The unit holds the node from here on; before this, a throwing constructor leaves it with
    // based.
    based.release();
    // The offsets go with the contents.
    channel->swapContent(swap->other, true);
    return swap.release();
}

void putSelectionNode(FBitmapRoot* root, int index, std::unique_ptr<FBitmap> node)
{
    FBitmap* n = node.release();
    try {
        root->setChannelSlot(index, n);
    } catch (...) {
        // The slot itself tells who owns the node after a failure: if it already holds n, deleting
        // n here would leave the root with a dangling pointer.
        if (root->channel(index) != n)
            delete n;
        throw;
    }
}

FBitmap16Bit* newCoverageMask(int width, int height) { return new FBitmap16Bit(width, height, 1); }

FBitmap16Bit* newCheckedCoverageMask(int64_t width, int64_t height)
{
    // Tested in 64 bits, before the casts to int could cut a huge size down to a plausible one.
    if (width < 1 || height < 1 || width > kMaxCoverageSide || height > kMaxCoverageSide)
        throwError(ErrNoMemory);
    return newCoverageMask(static_cast<int>(width), static_cast<int>(height));
}

} // namespace QV
