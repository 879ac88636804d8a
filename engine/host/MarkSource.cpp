/*
 * Answers the resampler's questions about marks by passing them to the document root, for its
 * channels or for its active floats. resampleMaskBits finds the root above the source node, wraps
 * it in the matching mark source and hands that to resampleMaskBitsFrom. Points are in document
 * coordinates, so the source's absolute offset goes along.
 */
#include "engine/host/MarkSource.h"

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/host/Resampler.h"

namespace QV {

void clipToDocument(PixBlk16& block, const FBitmapRoot& root, const Point& p)
{
    Rect bounds;
    // The rectangle's far edges are inclusive, hence width - 1 and height - 1.
    bounds.set(0, 0, root.width - 1, root.height - 1, false);
    PixBlk16 inside(0);
    inside.setRectMask(p, bounds);
    block.mulMask(inside);
}

bool ChannelMarks::hasMarks(const Point& p) { return root_->channelsHaveBits(p); }

void ChannelMarks::marks(PixBlk1& out, const Point& p) { root_->channelBits(out, p); }

// Starts from a full tile and multiplies in each visible channel. With no visible channel the
// result is therefore full within the document, not empty.
void ChannelMarks::marks16(PixBlk16& out, const Point& p)
{
    out = PixBlk16(0xFFFF);
    for (int i = 0; i < root_->selectionSlots.count(); ++i) {
        FBitmap* c = root_->selectionSlots[i];
        if (!c || !c->visible)
            continue;
        PixBlk16 block(0);
        // The channel is read in its own coordinates: document point 100 with offset 30 is channel
        // point 70.
        c->getBlockInBounds(block, Point(p.x - c->offset.x, p.y - c->offset.y));
        out.mulMask(block);
        // Once the product is 0 throughout, neither further channels nor the clipping can change
        // it.
        if (out.isUniform() && out.fill == 0)
            return;
    }
    clipToDocument(out, *root_, p);
}

bool FloatMarks::hasMarks(const Point& p) { return root_->activeOutlineTouches(p); }

void FloatMarks::marks(PixBlk1& out, const Point& p) { root_->activeOutlineBlock(out, p); }

void FloatMarks::marks16(PixBlk16& out, const Point& p)
{
    root_->activeCoverageBlock(out, p);
    clipToDocument(out, *root_, p);
}

// A node with no root pointer yields a root only if it is one itself; a detached node gives null.
FBitmapRoot* documentRoot(FBitmap* node)
{
    if (!node)
        return nullptr;
    if (node->root)
        return node->root;
    return node->type() == FBitmap::TypeRoot ? static_cast<FBitmapRoot*>(node) : nullptr;
}

bool Resampler::resampleMaskBits(const Point& origin, PixBlk1& out, bool floats)
{
    FBitmapRoot* root = documentRoot(source_);
    if (!root) {
        out = PixBlk1(0);
        return false;
    }
    Point offset;
    source_->absoluteOffset(offset, false);
    if (floats) {
        FloatMarks marks(root);
        return resampleMaskBitsFrom(origin, out, marks, offset);
    }
    ChannelMarks marks(root);
    return resampleMaskBitsFrom(origin, out, marks, offset);
}

} // namespace QV
