/*
 * Gives a folder node its channel layout and its tile blocks. It stores no descriptors of its own:
 * prepareCompose copies a child's list, and emptyBlocks reruns that when composeDirty is set, then
 * fills the caller's list with one empty block per descriptor. Swapping content trades only the
 * placement of two nodes.
 */
#include "engine/bitmap/FBitmapGroup.h"

#include "engine/bitmap/NodeMarkers.h"
#include "engine/bitmap/NodeSteps.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {

FBitmapGroup::FBitmapGroup(int w, int h, uint8_t flag) : FBitmap(w, h, flag) { boundless = 1; }

FBitmapGroup::~FBitmapGroup() { destroyChildren(); }

// The copy comes before the filter test, so a filter layer's list serves until a later child
// replaces it. With a filter of 3, a child of 0 and a layer of 4, the node ends with 4.
void FBitmapGroup::takeChildChannels(FBitmap& node)
{
    node.channels.clear();
    node.channels.inlineCount = 0;
    for (int i = 0; i < node.count(); ++i) {
        FBitmap* child = node[i];
        if (!child)
            continue;
        // A stale child must rebuild first, or its old descriptors would be copied.
        if (child->composeDirty) {
            child->prepareCompose();
            child->composeDirty = 0;
        }
        if (child->channels.count() == 0)
            continue;
        node.channels = child->channels;
        node.channels.currentIndex = child->channels.currentIndex;
        if (!child->isFilterLayer())
            break;
    }
}

void FBitmapGroup::emptyBlocks(FBitmap& node, PixBlkList& list)
{
    if (node.composeDirty) {
        node.prepareCompose();
        node.composeDirty = 0;
    }
    list.fillEmpty(node.channels.count());
}

void FBitmapGroup::writeData(ARCBase& archive, Progress*) { writeEndMarker(archive); }

void FBitmapGroup::prepareCompose() { takeChildChannels(*this); }

FBitmap* FBitmapGroup::createEmpty(int w, int h, uint8_t flag) { return new FBitmapGroup(w, h, flag); }

void FBitmapGroup::getBlocks(PixBlkList& list, const Point&) { emptyBlocks(*this, list); }

void FBitmapGroup::swapContent(FBitmap* other, bool redraw)
{
    if (!other)
        return;
    const Point mine = offset, theirs = other->offset;
    const int w = width, h = height, ow = other->width, oh = other->height;
    // Run before and after the move, so that it sees both the old and the new placement.
    invalidateSwapped(*this, *other, redraw);
    setPlacement(*this, theirs, ow, oh);
    setPlacement(*other, mine, w, h);
    invalidateSwapped(*this, *other, redraw);
    dropOutline();
    other->dropOutline();
}

} // namespace QV
