/*
 * Takes recorded path changes back and makes them again by swapping saved state with live state.
 * The units keep raw pointers and list positions from the moment of recording, so they rely on
 * being applied in strict reverse order for undo and in forward order for redo; UndoAry keeps that
 * order for a whole step. Changes to contours or membership end in structureChanged, and the
 * single-element selection and move units end in activeChanged, so dependants follow in both
 * directions.
 */
#include "engine/geometry/path/PathUndo.h"

#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/Grow.h"
#include "engine/geometry/path/UnitBez.h"
#include "engine/tiles/Memory.h"

#include <algorithm>
#include <new>

namespace QV::FStroke {

UndoAry::~UndoAry() { items.deleteAll(); }

// Units A, B, C are applied as C, B, A on the first call and as A, B, C on the next; the flag
// flips after each full pass.
void UndoAry::apply(bool redraw)
{
    if (backward) {
        for (int i = items.count() - 1; i >= 0; --i)
            items[i]->apply(redraw);
        backward = 0;
    } else {
        for (int i = 0; i < items.count(); ++i)
            items[i]->apply(redraw);
        backward = 1;
    }
}

int UndoAry::memorySize()
{
    int n = static_cast<int>(sizeof *this) + items.capacity() * static_cast<int>(sizeof(Undo*));
    for (int i = 0; i < items.count(); ++i)
        n += items[i]->memorySize();
    return n;
}

namespace {

bool isMove(FBitmap::UndoBase* u) { return dynamic_cast<UndoMove*>(u) != nullptr; }

} // namespace

// An empty list takes any later unit. Otherwise a move may join a list ending in a move, so
// successive moves become one step; a later list holding two moves is refused.
bool UndoAry::canMerge(UndoBase* later)
{
    if (!later)
        return false;
    if (items.count() == 0)
        return true;
    if (!isMove(items[items.count() - 1]))
        return false;
    if (isMove(later))
        return true;
    auto* list = dynamic_cast<UndoAry*>(later);
    return list && list->items.count() == 1 && isMove(list->items[0]);
}

// Ownership of a path unit passes to this list, while a unit of another kind stays with the
// caller. Merged moves are kept side by side, not summed.
void UndoAry::add(UndoBase* later)
{
    if (!later)
        return;
    auto* list = dynamic_cast<UndoAry*>(later);
    if (!list) {
        auto* unit = dynamic_cast<Undo*>(later);
        if (!unit)
            return;   // not a path unit: nothing to take
        items.add(unit);
        return;
    }
    // Room for all of them first, so the transfer cannot stop with units held by both lists.
    items.reserve(list->items.count());
    for (int i = 0; i < list->items.count(); ++i)
        items.add(list->items[i]);
    // The destructor deletes what the list still holds, so it is emptied before the delete.
    list->items.clear();
    delete list;
}

// Swaps the point in slot 0 to 3 with the recorded one; either may be null. The user list gets its
// room before anything changes, so a failed allocation leaves the unit as it was.
void UndoSetPt::apply(bool)
{
    if (index < 0 || index > 3)
        return;
    Pt* old = unit->pts[index];
    if (point) {
        if (!point->users)
            point->users = new Array<UnitBez*>(0, 16);
        point->users->reserve(1);
    }
    const int oldIndex = old ? old->removeUser(unit, liveIndex) : -1;
    unit->pts[index] = point;
    int at = -1;
    if (point) {
        // A recorded index is used if it still fits, else the unit goes last: with 5 users, index
        // 2 gives 2 and -1 gives 5.
        at = userIndex >= 0 && userIndex <= point->userCount() ? userIndex : point->userCount();
        point->insertUser(unit, at);
    }
    unit->boundsStale = 1;
    // The two points and their user indexes trade roles, which makes the next apply the exact
    // reverse.
    point = old;
    userIndex = oldIndex;
    liveIndex = at;
}

// The position stays as recorded, so the active list must be in the order it had then when this is
// applied.
void UndoActive::apply(bool)
{
    if (activated) {
        basis->dropActive(element, position);
    } else {
        basis->insertActive(element, position);
    }
    basis->activeChanged(true);
    activated = !activated;
}

UndoActiveAll::UndoActiveAll(const Array<Base*>& elements, Basis* b, bool isCleared)
    : snapshot(elements), basis(b), cleared(isCleared ? 1 : 0)
{
}

void UndoActiveAll::restore()
{
    for (int i = 0; i < snapshot.count(); ++i)
        delete basis->activate(snapshot[i], false, true);
}

// Goes round the exclusive activation of the base version, so the list returns in snapshot order,
// with one activeChanged at the end.
void UndoActiveDelAll::restore()
{
    basis->active.reserve(snapshot.count());
    for (int i = 0; i < snapshot.count(); ++i)
        basis->insertActive(snapshot[i], -1);
    basis->activeChanged(true);
}

// A set flag means that this apply clears. A recorded selection starts with 1 and is undone by
// clearing; UndoActiveDelAll starts with 0 and is undone by restore.
void UndoActiveAll::apply(bool)
{
    if (cleared)
        delete basis->deactivateAll(false);
    else
        restore();
    cleared = !cleared;
}

int UndoActiveAll::memorySize()
{
    return static_cast<int>(sizeof *this) + snapshot.capacity() * static_cast<int>(sizeof(Base*));
}

// The neighbours are read here, so the unit must be linked in its contour at this moment, for an
// insertion as well as a removal.
UndoChainIns::UndoChainIns(UnitBez* u, bool isLinked)
    : prev(u->linkPrev), next(u->linkNext), unit(u), linked(isLinked ? 1 : 0)
{
}

namespace {

void invalidate(Base* e)
{
    if (e)
        e->invalidate();
}

// Puts unit back into the chain after anchor, or before it; redraws in the order the chain was walked.
void linkBeside(UnitBez* unit, UnitBez* anchor, bool afterAnchor)
{
    // The far neighbour is read from the live chain: putting B back after A in A-C finds C and
    // gives A-B-C. It is null when the anchor is an open end.
    UnitBez* other = afterAnchor ? anchor->linkNext : anchor->linkPrev;
    UnitBez* before = afterAnchor ? anchor : other;
    UnitBez* after = afterAnchor ? other : anchor;
    invalidate(other);
    invalidate(anchor);
    unit->linkPrev = before;
    unit->linkNext = after;
    if (after)
        after->linkPrev = unit;
    if (before)
        before->linkNext = unit;
    invalidate(other);
    invalidate(anchor);
    invalidate(unit);
}

} // namespace

void UndoChainIns::apply(bool)
{
    if (linked) {
        UnitBez* p = unit->linkPrev;
        UnitBez* n = unit->linkNext;
        invalidate(p);
        invalidate(n);
        invalidate(unit);
        if (p)
            p->linkNext = n;
        if (n)
            n->linkPrev = p;
        // While out of the contour the unit is linked to itself; linkBeside overwrites both links
        // when it returns.
        unit->linkPrev = unit;
        unit->linkNext = unit;
        invalidate(p);
        invalidate(n);
    } else if (prev) {
        // The saved predecessor is the preferred anchor; the successor serves when the unit was
        // the start of an open contour.
        linkBeside(unit, prev, true);
    } else if (next) {
        linkBeside(unit, next, false);
    }
    linked = !linked;
    if (unit->owner)
        unit->owner->structureChanged();
}

UndoChainCut::UndoChainCut(UnitBez* u) : unit(u), next(u->linkNext) {}

// In a closed contour A-B-C cut after C, next is A: undo joins C and A again in both directions,
// redo sets both links to null.
void UndoChainCut::apply(bool)
{
    if (cut) {
        if (next)
            next->linkPrev = unit;
        unit->linkNext = next;
    } else {
        if (next)
            next->linkPrev = nullptr;
        unit->linkNext = nullptr;
    }
    cut = !cut;
    if (unit->owner)
        unit->owner->structureChanged();
}

// Holds no state to swap; undo and redo both just announce the change.
void UndoGuideDirty::apply(bool) { basis->activeChanged(true); }

// The mementos were built in place inside raw blocks, so their destructors are called by hand
// before the blocks are freed.
UndoPtModify::~UndoPtModify()
{
    for (int i = 0; i < storages.count(); ++i)
        storages[i]->~Storage();
    for (int i = 0; i < blocks_.count(); ++i)
        memFree(blocks_[i]);
}

void UndoPtModify::add(Pt* point)
{
    // Room first, so nothing below can fail once the memento is made.
    storages.reserve(1);
    // A full block is left where it is and a new one started, since storages points into it.
    if (blockUsed_ == blockSize_) {
        // The room callers reserved sizes the block.
        const int n = std::max(16, storages.capacity() - storages.count());
        // The slot for the pointer comes before the block, so a fresh block cannot be lost to a
        // failing add.
        blocks_.reserve(1);
        void* raw = memAlloc(sizeof(Pt::Storage) * static_cast<size_t>(n));
        blocks_.add(raw);
        block_ = static_cast<Pt::Storage*>(raw);
        blockUsed_ = 0;
        blockSize_ = n;
    }
    Pt::Storage* s = ::new (static_cast<void*>(block_ + blockUsed_)) Pt::Storage(point, point->basePos);
    ++blockUsed_;
    storages.add(s);
}

// Order matters if a point was added twice, say at x 0 and again at 5 before moving to 9:
// backwards gives 5, then 0, while forwards would end at 5.
void UndoPtModify::apply(bool)
{
    if (backward) {
        for (int i = storages.count() - 1; i >= 0; --i)
            storages[i]->apply();
        backward = 0;
    } else {
        for (int i = 0; i < storages.count(); ++i)
            storages[i]->apply();
        backward = 1;
    }
}

int UndoPtModify::memorySize()
{
    return static_cast<int>(sizeof *this) +
           storages.count() * static_cast<int>(sizeof(Pt::Storage) + sizeof(Pt::Storage*));
}

UndoMove::UndoMove(Basis* b, const TmpPoint<float>& v) : basis(b), vector(v)
{
    Array<Pt*> set;
    b->collectMoveSet(set);
    storages.reserve(set.count());
    for (int i = 0; i < set.count(); ++i)
        add(set[i]);
}

// Positions come from the mementos, not from the vector, so repeated undo adds no rounding. The
// vector is only turned to match the direction last applied: (3, -2) becomes (-3, 2).
void UndoMove::apply(bool redraw)
{
    UndoPtModify::apply(redraw);
    vector = TmpPoint<float>(-vector.x, -vector.y);
    basis->activeChanged(true);
}

// prev and next are contour neighbours, while predecessor is the place in the set's own list: the
// element before it, or the set itself when the element is first or not yet a member.
UndoBaseInsDel::UndoBaseInsDel(Basis* b, Base* e, bool isInserted, bool ownsElement)
    : prev(e->linkPrev),
      next(e->linkNext),
      basis(b),
      element(e),
      predecessor(e->owner == b && e->prev ? e->prev : b),
      inserted(isInserted ? 1 : 0),
      owns(ownsElement ? 1 : 0)
{
}

// An element that is in the set is left to the set; one that is out is deleted here if owned.
// dropActive is repeated until it returns a negative index, so no entry for the element remains.
UndoBaseInsDel::~UndoBaseInsDel()
{
    if (!owns || inserted)
        return;
    // Gone for good: it leaves the active list it may still be in.
    if (element->activeCount > 0) {
        while (basis->dropActive(element) >= 0) {
        }
        basis->activeChanged(true);
    }
    delete element;
}

// Removal notes the element's index among each point's users for the way back. A unit made as a
// removal starts without these slots, and unless they are filled in, its users return with index
// -1.
void UndoBaseInsDel::apply(bool)
{
    Array<Pt*> points;
    element->collectPoints(points);
    if (inserted) {
        if (prev)
            prev->linkNext = nullptr;
        if (next)
            next->linkPrev = nullptr;
        userSlots.clear();
        userSlots.reserve(points.count());
        basis->unlinkOut(element);
        element->invalidate();
        element->owner = nullptr;
        element->state = 0;
        element->recompute();
        for (int i = 0; i < points.count(); ++i)
            userSlots.add(points[i]->removeUser(static_cast<UnitBez*>(element)));
        inserted = 0;
    } else {
        // Room for the users first, so that a failure changes nothing.
        for (int i = 0; i < points.count(); ++i) {
            if (!points[i]->users)
                points[i]->users = new Array<UnitBez*>(0, 16);
            points[i]->users->reserve(1);
        }
        basis->linkIn(element, predecessor);
        element->recompute();
        element->invalidate();
        // Back in the reverse order of removal, each at its old index.
        for (int i = points.count() - 1; i >= 0; --i)
            points[i]->insertUser(static_cast<UnitBez*>(element), i < userSlots.count() ? userSlots[i] : -1);
        if (prev)
            prev->linkNext = static_cast<UnitBez*>(element);
        if (next)
            next->linkPrev = static_cast<UnitBez*>(element);
        inserted = 1;
    }
    basis->structureChanged();
}

// The element counts only while it is out and owned, when this unit is what keeps it alive.
int UndoBaseInsDel::memorySize()
{
    int n = static_cast<int>(sizeof *this) + userSlots.capacity() * static_cast<int>(sizeof(int32_t));
    if (owns && !inserted)
        n += element->memorySize();
    return n;
}

// Reversing twice restores the direction, so the same call serves undo and redo.
void UndoRevChain::apply(bool) { reverseChain(unit, false); }

} // namespace QV::FStroke

namespace QV {

// Reads the flag as it is now, so this must be made before the toggle.
UndoUnitBezCnct::UndoUnitBezCnct(FStroke::UnitBez* u, int32_t w)
    : unit(u), which(w), saved(w == 1 ? u->joinStart : u->joinEnd)
{
}

void UndoUnitBezCnct::apply(bool)
{
    uint8_t& flag = which == 1 ? unit->joinStart : unit->joinEnd;
    const uint8_t live = flag;
    flag = saved;
    saved = live;
}

} // namespace QV
