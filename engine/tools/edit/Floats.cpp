// Making, releasing and anchoring floats, the selected image, and the
// inversion of a selection channel.
#include <memory>

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/undo/UndoActiveChild.h"
#include "engine/bitmap/undo/UndoChild.h"
#include "engine/bitmap/undo/UndoSelection.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/PinselUndoLevel.h"
#include "engine/tools/SelectionOps.h"
#include "engine/tools/edit/FloatCopy.h"

namespace QV {

namespace {

// The target, put back on every exit.
class TargetScope {
public:
    TargetScope(Pinsel* e, FBitmap* t) : e_(e), old_(e->target) { e->target = t; }
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;
    ~TargetScope() { e_->target = old_; }

private:
    Pinsel* e_;
    FBitmap* old_;
};

// The shown layers with pixels under a node, in tree order.
void collectLayers(FBitmap* node, Array<FBitmap*>& out)
{
    if (!node)
        return;
    // A node with pixels ends the descent, shown or hidden, so its own children are not collected.
    // A node without pixels is searched whatever its visible flag says.
    if (node->hasPixels()) {
        if (node->visible)
            out.add(node);
        return;
    }
    for (int i = 0; i < node->children().count(); ++i)
        collectLayers(node->children()[i], out);
}

} // namespace

int Pinsel::attachFloat(FBitmap* parent, FBitmap* node)
{
    // The float goes in front of the children already there.
    if (parent->children().count() > 0)
        parent->insertChild(0, node, true);
    else
        parent->addChild(node, true);
    return 0;
}

// Puts the copy under the node as a float, each change with its unit.
static void pinselListNewFloat(Pinsel* e, FBitmapRoot* r, FBitmap* node, std::unique_ptr<FBitmap>& copy)
{
    // Room is reserved and both undo units are built while copy still owns the node. An exception
    // up to here leaves the tree unchanged, and the unique_ptrs free what was made.
    e->reserveUndo(2);
    node->children().reserve(1);
    r->activeNodes.reserve(1);
    std::unique_ptr<FBitmap::UndoActiveChild> listed(new FBitmap::UndoActiveChild(r, copy.get(), true));
    std::unique_ptr<FBitmap::UndoChildIns> inserted(new FBitmap::UndoChildIns(node, 0, true));
    FBitmap* f = copy.release();
    Pinsel::attachFloat(node, f);
    e->addUndo(listed.release());
    e->addUndo(inserted.release());
    toggleFloat(r, f, true);
}

FBitmap::UndoAry* Pinsel::selectionToFloat(bool erase)
{
    FBitmapRoot* r = root();
    if (!target || !r || !target->visible)
        return nullptr;
    // Copied before the erase below, while the target still has its pixels. A null copy leaves
    // before an undo group is opened.
    std::unique_ptr<FBitmap> c(target->copySelection(0));
    if (!c)
        return nullptr;
    beginUndoGroup(nullptr);
    try {
        if (erase)
            applyComposeErase(nullptr, nullptr);
        deleteSelection(nullptr, r->selectionIndex);
        pinselListNewFloat(this, r, target, c);
    } catch (...) {
        // Closes the group opened above when a step throws; on success endUndoGroup does it.
        closeUndoLevel();
        throw;
    }
    return endUndoGroup(false);
}

// Opens no undo group of its own. A layer whose copy is null is left out of both arrays, so
// copies[i] belongs to owners[i]: of three layers with the second giving no copy, both arrays hold
// two entries.
void Pinsel::floatSelectionInTree(FBitmap* node)
{
    FBitmapRoot* r = root();
    if (!r || !node)
        return;
    Array<FBitmap*> layers;
    collectLayers(node, layers);
    // Every layer is copied and erased while no float of this pass exists
    // yet, so the erase reaches the layers and not the new floats.
    Array<FBitmap*> copies;
    Array<FBitmap*> owners;
    // Deletes the copies still in the array if a later step throws; those already handed on have a
    // null slot.
    struct Free {
        Array<FBitmap*>& c;
        ~Free() { c.deleteAll(); }
    } freeCopies{copies};
    for (int i = 0; i < layers.count(); ++i) {
        std::unique_ptr<FBitmap> c(layers[i]->copySelection(0));
        if (!c)
            continue;
        // The room comes before c gives up the bitmap, so the add below does not have to grow the
        // array while nobody owns it.
        copies.reserve(1);
        owners.add(layers[i]);
        copies.add(c.release());
    }
    for (int i = 0; i < owners.count(); ++i) {
        // The erase takes no node, so the owner becomes the target for this one call.
        TargetScope scope(this, owners[i]);
        applyComposeErase(nullptr, nullptr);
    }
    for (int i = 0; i < owners.count(); ++i) {
        // The copy changes hands from the array to c, and the slot is cleared so that it is not
        // deleted twice.
        std::unique_ptr<FBitmap> c(copies[i]);
        copies[i] = nullptr;
        pinselListNewFloat(this, r, owners[i], c);
    }
}

// With testOnly the result is the root itself, a non-null answer that the caller must not delete;
// otherwise the result is a new bitmap the caller owns.
FBitmap* Pinsel::selectionImage(void* context, bool testOnly, bool removeFloats, bool recordUndo)
{
    FBitmapRoot* r = root();
    if (!target || !r)
        return nullptr;
    const int floats = r->activeNodes.count();
    // A single float is enough without a selection; no float or several need one. With several,
    // the first in the list is the one copied.
    if (floats != 1 && !selectionExists(r))
        return nullptr;
    if (testOnly)
        return r;
    if (floats == 0)
        return target->copySelection(0);
    FBitmap* first = r->activeNodes[0];
    if (!first)
        return nullptr;
    // Taken before the floats are dropped, while the first one is still listed.
    std::unique_ptr<FBitmap> c(copyFloatNode(first));
    if (removeFloats) {
        if (recordUndo) {
            PinselUndoLevel level(this, context);
            reserveUndo(1);
            addUndo(r->dropActiveNodes());
        } else {
            // The drop hands back its undo unit; without recording, that unit has to be deleted
            // here.
            delete r->dropActiveNodes();
        }
    }
    return c.release();
}

void Pinsel::invertSelection(void* context, int index)
{
    FBitmapRoot* r = root();
    if (!r || !selectionIndexValid(index))
        return;
    PinselUndoLevel level(this, context);
    ensureChannelSlot(r, index);
    FBitmap* c = r->channel(index);
    if (!c)
        return;
    reserveUndo(1);
    // Built before the channel changes, so an exception here leaves the channel as it was.
    std::unique_ptr<FBitmap::UndoRevSelection> unit(new FBitmap::UndoRevSelection(r, index));
    c->invert(true);
    addUndo(unit.release());
}

void Pinsel::releaseFloats(void* context)
{
    FBitmapRoot* r = root();
    if (!r || r->activeNodes.count() == 0)
        return;
    // Opened after the check for floats, so a call with nothing to release adds no undo level.
    PinselUndoLevel level(this, context);
    reserveUndo(1);
    addUndo(releaseFloatsUnit(r));
}

// Returns null with no floats to merge; otherwise the merge is one undo group, and commit is
// passed on to its end.
FBitmap::UndoAry* Pinsel::anchorFloats(void* context, bool commit)
{
    FBitmapRoot* r = root();
    if (!r || r->activeNodes.count() == 0)
        return nullptr;
    beginUndoGroup(context);
    try {
        reserveUndo(1);
        addUndo(r->mergeActiveNodes(true));
    } catch (...) {
        closeUndoLevel();
        throw;
    }
    return endUndoGroup(commit);
}

} // namespace QV
