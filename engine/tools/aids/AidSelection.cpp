// The selection Aids' frame: the slot prepared, the change, the check for
// an empty result; and deselect, invert, from-float and to-float.
#include "engine/tools/aids/AidSelection.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/undo/UndoSelection.h"
#include "engine/bitmap/undo/UndoSwapContent.h"
#include "engine/geometry/path/PathAids.h"
#include "engine/tiles/QVGlobal.h"
#include "engine/tools/Drafter.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/PinselUndoLevel.h"
#include "engine/tools/SelectionOps.h"

namespace QV {

// The fixed frame around the derived classes' apply(). Parameters and slot are checked before the
// undo level opens, so a refused Aid records nothing. Since finish is declared first it is
// destroyed last, after the level has closed.
void Pinsel::AidSelection::begin(Pinsel* engine)
{
    FinishOnExit finish{this};
    FBitmapRoot* r = engine->root();
    if (!r || !parametersUsable() || !selectionIndexValid(slot))
        return;
    PinselUndoLevel level(engine, context);
    // Units before this mark belong to an outer group.
    mark_ = engine->pending ? engine->pending->count() : 0;
    prepareSlot(engine, true);
    apply(engine);
    rejectEmpty(engine);
}

void Pinsel::AidSelection::prepareSlot(Pinsel* engine, bool normalise)
{
    FBitmapRoot* r = engine->root();
    ensureChannelSlot(r, slot);
    if (!r->channel(slot)) {
        int w, h;
        rootSize(r, w, h);
        // Room for both possible units is reserved, and the units are built, before the slot
        // changes, so that a failed allocation leaves the document as it was.
        engine->reserveUndo(2);
        std::unique_ptr<FBitmap> fresh(new FBitmap8Bit(w, h, 1));
        std::unique_ptr<FBitmap::UndoBase> made(new FBitmap::UndoNewSelection(r, slot));
        std::unique_ptr<FBitmap::UndoBase> inverted(invertNew ? new FBitmap::UndoRevSelection(r, slot) : nullptr);
        // Recorded first: the slot can hold the node before its cache is
        // made, and that can fail.
        engine->addUndo(made.release());
        putSelectionNode(r, slot, std::move(fresh));
        if (inverted) {
            r->channel(slot)->invert(true);
            engine->addUndo(inverted.release());
        }
    } else if (normalise) {
        FBitmap* c = r->channel(slot);
        if (c->offset.x != 0 || c->offset.y != 0) {
            // Reserved first because rebaseChannel() changes the channel and returns the unit that
            // can reverse it; that unit must find its place in the list.
            engine->reserveUndo(1);
            engine->addUndo(rebaseChannel(r, c));
        }
    }
    if (engine->anchorFloatsFlag)
        engine->floatsToSelection(context, slot, true);
}

// A slot without a channel is accepted silently; only a channel that exists but selects nothing
// inside the document is taken back.
void Pinsel::AidSelection::rejectEmpty(Pinsel* engine)
{
    FBitmapRoot* r = engine->root();
    FBitmap* c = r && slot < r->channelCount() ? r->channel(slot) : nullptr;
    if (!c)
        return;
    // Content moved wholly off the document selects nothing either.
    Rect content;
    c->getContentRect(content, 0);
    if (content.isSet()) {
        int w, h;
        rootSize(r, w, h);
        const int left = std::min(content.left, content.right) + c->offset.x;
        const int right = std::max(content.left, content.right) + c->offset.x;
        const int top = std::min(content.top, content.bottom) + c->offset.y;
        const int bottom = std::max(content.top, content.bottom) + c->offset.y;
        // Edges are inclusive. In a document 100 wide, content from 0 to 9 moved by 95 still
        // counts, as its left edge 95 is below 100; moved by 100 it does not.
        if (right >= 0 && bottom >= 0 && left < w && top < h)
            return;
    }
    FBitmap::UndoAry* list = engine->pending;
    if (list) {
        // Newest first, as each unit expects the state it left behind. Units below mark_ stay, and
        // walking down keeps the remaining indices valid.
        for (int i = list->count() - 1; i >= mark_ && i >= 0; --i) {
            FBitmap::UndoBase* unit = (*list)[i];
            unit->apply(true);
            delete unit;
            list->remove(i, 1);
        }
    }
    QVGlobal::error("有効な選択範囲ができませんでした。");
}

void Pinsel::AidSelection::beginUnlessPath(Pinsel* engine, FStroke::Aid* (*pathAid)())
{
    if (!engine->pathToolCurrent()) {
        // The qualified name matters: a virtual call would come back to an override such as
        // AidSelectionOff::begin() and recurse without end. That begin also finishes this Aid, so
        // the scope object below serves only the path branch.
        AidSelection::begin(engine);
        return;
    }
    FinishOnExit finish{this};
    std::unique_ptr<FStroke::Aid> a(pathAid());
    a->context = context;
    engine->drafter->startAid(a.release());
}

void Pinsel::AidSelectionOff::begin(Pinsel* engine)
{
    beginUnlessPath(engine, []() -> FStroke::Aid* { return new FStroke::AidEditSelectOff(); });
}

void Pinsel::AidSelectionOff::apply(Pinsel* engine) { engine->deleteSelection(context, slot); }

void Pinsel::AidSelectionRev::apply(Pinsel* engine) { engine->invertSelection(context, slot); }

// The lift and the removal of the selection share one undo level. When no float is active
// afterwards, the selection is kept and the user is told.
void Pinsel::AidSelectionToFloat::begin(Pinsel* engine)
{
    FinishOnExit finish{this};
    FBitmapRoot* r = engine->root();
    if (!r)
        return;
    PinselUndoLevel level(engine, context);
    if (asView)
        engine->floatSelectionInTree(engine->display);
    else
        engine->addUndo(engine->selectionToFloat(true));
    if (r->activeNodes.count() == 0)
        engine->reportEmptySelection();
    else
        engine->deleteSelection(context, slot);
}

} // namespace QV
