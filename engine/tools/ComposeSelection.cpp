/*
 * Merges a stroke's mask into one of the root's selection channels rather than into picture
 * pixels. beginApply settles the mode, provides the channel and installs the undo unit; apply
 * places the mask in the channel's frame and merges it; endApply deselects if nothing was merged,
 * then closes the undo level. strokeMode and applied carry the stroke's state between these calls,
 * so they must run in this order.
 */
#include "engine/tools/ComposeSelection.h"

#include <memory>

#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/root/OffsetScope.h"
#include "engine/bitmap/undo/Undo.h"
#include "engine/bitmap/undo/UndoSelection.h"
#include "engine/bitmap/undo/UndoSwapContent.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Err.h"
#include "engine/tools/SelectionOps.h"

namespace QV {

// A node's offset and opacity changed for the time of one merge.
class ComposeSelectionPlacement {
public:
    ComposeSelectionPlacement(FBitmap* node, const Point& at, uint16_t opacity)
        : node_(node), offset_(node->offset), opacity_(node->opacity)
    {
        // The old values were saved in the initializer list, before these setters run; the
        // destructor restores them on early returns and exceptions too.
        node->setOffset(at);
        node->setOpacity(opacity);
    }
    ComposeSelectionPlacement(const ComposeSelectionPlacement&) = delete;
    ComposeSelectionPlacement& operator=(const ComposeSelectionPlacement&) = delete;
    ~ComposeSelectionPlacement()
    {
        node_->setOffset(offset_);
        node_->setOpacity(opacity_);
    }

private:
    FBitmap* node_;
    Point offset_;
    uint16_t opacity_;
};

bool Pinsel::ComposeSelection::allowsFloatDrag(Pinsel* engine)
{
    // Shift and Ctrl are excluded because beginApply turns Replace into another mode when either
    // is held.
    return requestedMode == Replace && (engine->modifiers & (ShiftHeld | CtrlHeld)) == 0;
}

FBitmap* Pinsel::ComposeSelection::target(Pinsel* engine)
{
    FBitmapRoot* r = engine->root();
    if (!r || !selectionIndexValid(selectionIndex))
        return nullptr;
    ensureChannelSlot(r, selectionIndex);
    // Asking for the target creates a missing channel without an undo unit. beginApply therefore
    // looks the channel up itself and can record its creation.
    if (!r->channel(selectionIndex)) {
        int w = 0, h = 0;
        rootSize(r, w, h);
        r->setChannelSlot(selectionIndex, new FBitmap8Bit(w, h, 1));
    }
    return r->channel(selectionIndex);
}

void Pinsel::ComposeSelection::setUndoRecorder(Pinsel* engine, FBitmap::UndoBase* unit)
{
    FBitmapRoot* r = engine->root();
    // The base version would go through target() and could create a channel just to set a
    // recorder; here a missing channel is left alone.
    if (!r || !selectionIndexValid(selectionIndex) || selectionIndex >= r->channelCount())
        return;
    if (FBitmap* c = r->channel(selectionIndex))
        (layerMask && c->secondary ? c->secondary : c)->undoRecorder = unit;
}

bool Pinsel::ComposeSelection::beginApply(void* context, Pinsel* engine)
{
    // The mode is fixed for the whole stroke, so later key changes have no effect. Keys only
    // modify Replace: a requested Add stays Add with Ctrl held.
    strokeMode = requestedMode;
    if (strokeMode == Replace) {
        const bool shift = engine->modifiers & ShiftHeld, ctrl = engine->modifiers & CtrlHeld;
        strokeMode = shift && ctrl ? Intersect : (shift ? Add : (ctrl ? Subtract : Replace));
    }
    FBitmapRoot* r = engine->root();
    if (!r || !selectionIndexValid(selectionIndex))
        return false;
    ensureChannelSlot(r, selectionIndex);
    engine->beginUndoGroup(context);
    if (engine->anchorFloatsFlag && r->activeNodes.count() > 0)
        engine->floatsToSelection(context, selectionIndex, true);
    // Units are made before their changes and listed in room made first.
    engine->reserveUndo(2);
    // Read only now, because moving the floats into the selection may have changed the slot.
    FBitmap* channel = r->channel(selectionIndex);
    FBitmap::UndoBase* unit = nullptr;
    if (channel) {
        // Rebasing comes before the stroke's unit is made, so that unit starts from the channel at
        // its new position.
        if (channel->offset.x != 0 || channel->offset.y != 0)
            engine->addUndo(rebaseChannel(r, channel));
        FBitmap* dest = layerMask && channel->secondary ? channel->secondary : channel;
        try {
            unit = new FBitmap::Undo(dest, false);
        } catch (const Err&) {
            unit = nullptr;
        }
        // Without its unit the stroke could not be taken back.
        if (!unit) {
            // The group is already open at this point, so this failure must close it, unlike the
            // earlier returns.
            engine->closeUndoLevel();
            return false;
        }
    } else {
        int w = 0, h = 0;
        rootSize(r, w, h);
        std::unique_ptr<FBitmap> fresh(new FBitmap8Bit(w, h, 1));
        // Both objects exist before the slot is filled, so an exception in either allocation
        // leaves the root unchanged and leaks nothing.
        std::unique_ptr<FBitmap::UndoBase> added(new FBitmap::UndoNewSelection(r, selectionIndex));
        r->setChannelSlot(selectionIndex, fresh.release());
        unit = added.release();
    }
    engine->addUndo(unit);
    setUndoRecorder(engine, unit);
    engine->currentUndo = unit;
    // The old selection is wiped only after the recorder is installed, so the unit can record what
    // was there.
    if (strokeMode == Replace) {
        if (FBitmap* c = r->channel(selectionIndex))
            c->fill(ChannelValues(ChannelValues::OneValue{}, 0), true);
        replacedWord = 0;
    }
    inStroke = 1;
    applied = 0;
    return true;
}

void Pinsel::ComposeSelection::apply(void* context, Pinsel* engine, FBitmap* mask, const Rect* tileRect)
{
    if (!mask)
        return;
    ChannelValues uniform;
    // An entirely empty mask leaves applied at its old value; if no other call merges anything,
    // endApply treats the stroke as a click.
    if (mask->uniformValues(uniform) && uniform.count() >= 1 && *uniform.at(0) == 0)
        return;
    FBitmapRoot* r = engine->root();
    if (!r || !selectionIndexValid(selectionIndex) || selectionIndex >= r->channelCount())
        return;
    FBitmap* channel = r->channel(selectionIndex);
    if (!channel)
        return;
    Point abs;
    if (engine->target)
        engine->target->absoluteOffset(abs, false);
    // Converts from the target's frame to the channel's: a mask at (10,10) in a target at
    // (100,50), with the channel at (0,0), lands at (110,60).
    const Point at(mask->offset.x - channel->offset.x + abs.x, mask->offset.y - channel->offset.y + abs.y);
    const uint32_t s = strength;
    // Adding s / 32768 makes full strength exactly 65536, so 0xFFFF keeps an opacity of 65535
    // unchanged. The largest product still fits in 32 bits.
    const uint16_t scaled = static_cast<uint16_t>((static_cast<uint32_t>(mask->opacity) * (s + s / 32768)) >> 16);
    ComposeSelectionPlacement placed(mask, at, scaled);

    // Works on a copy so that the caller's mask is never changed.
    std::unique_ptr<FBitmap> work;
    FBitmap* src = mask;
    Array<FBitmap*> none;
    // A copy of the placed mask, grown by g on every side, at full
    // opacity with the mask's opacity baked in.
    auto makeCopy = [&](int g) {
        const Point placedAt = mask->offset;
        work.reset(mask->cloneAs(mask->width + 2 * g, mask->height + 2 * g, mask->creationFlag, false));
        {
            // With g = 2, a 10 by 10 mask becomes 14 by 14, and its pixels start at (2,2) in the
            // copy.
            OffsetScope moved(mask, Point(g, g));
            work->mergeFrom(1, mask, none, false, false, false, nullptr);
        }
        work->setOffset(Point(placedAt.x - g, placedAt.y - g));
        src = work.get();
    };
    if (blurRadius >= 1 && Pinsel::focusMask()) {
        makeCopy(blurRadius);
        // A failed blur leaves the channel untouched.
        if (!Pinsel::focusMask()(engine, context, work.get(), blurRadius))
            return;
    }
    int mode = 1;
    switch (strokeMode) {
    case Add: mode = 4; break;
    case Subtract: mode = 3; break;
    case Intersect: mode = 2; break;
    default: mode = 1; break;
    }
    if (strokeMode == Intersect) {
        // Intersect writes its product into src, so it needs a copy even when there was no blur.
        if (!work)
            makeCopy(0);
        // The product of the coverage and the channel, in the copy's frame.
        {
            const Point keepChannel = channel->offset;
            // Moves the channel into the copy's frame: with the channel at (0,0) and the copy at
            // (110,60), it is read from (-110,-60).
            OffsetScope moved(channel, Point(keepChannel.x - src->offset.x, keepChannel.y - src->offset.y));
            src->mergeFrom(2, channel, none, false, false, false, nullptr);
        }
        // The product is already held in the copy, so the channel can be emptied. This removes old
        // selection outside the shape, which a merge of the copy alone would not reach; mode 1
        // then paints the product back.
        channel->fill(ChannelValues(ChannelValues::OneValue{}, 0), true);
        mode = 1;
    }
    FBitmap* dest = layerMask && channel->secondary ? channel->secondary : channel;
    dest->mergeFrom(mode, src, none, false, true, false, tileRect);
    applied = 1;
}

void Pinsel::ComposeSelection::endApply(void* context, Pinsel* engine)
{
    inStroke = 0;
    if (!applied) {
        // A click without a shape deselects; its unit joins this stroke's
        // record.
        engine->currentUndo = nullptr;
        // The recorder is cleared while the channel can still be found; the base endApply would
        // come too late if deleteSelection removes it.
        setUndoRecorder(engine, nullptr);
        engine->deleteSelection(context, selectionIndex);
    }
    Compose::endApply(context, engine);
}

} // namespace QV
