// The drafter's edit operations on its path set: clipboard, clear, paste,
// duplicate, selection and moves, and the selected contours as polygons.
#include <cmath>
#include <memory>

#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/Drafter.h"
#include "engine/geometry/path/PathEdits.h"
#include "engine/geometry/path/PathUndo.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UndoRollback.h"
#include "engine/geometry/path/UnitBez.h"
#include "engine/geometry/path/View.h"

namespace QV::FStroke {

void Drafter::clearClipboard()
{
    for (int i = 0; i < clipboard.count(); ++i)
        delete clipboard[i];
    clipboard.clear();
}

void Drafter::editCopy()
{
    if (!basis)
        return;
    Array<Base*> copies;
    // Copied before the old clipboard is emptied, so a failing duplication leaves its contents in
    // place.
    basis->duplicateActive(copies);
    clearClipboard();
    try {
        // Room is made while the copies still belong to the local list, which the catch can free.
        clipboard.reserve(copies.count());
    } catch (...) {
        discardNew(copies, 0);
        throw;
    }
    clipboard.appendMove(copies);
}

void Drafter::editClear(void* ctx, bool record)
{
    if (!basis)
        return;
    UndoGroup group(*this, ctx);
    // Declared after the group and so destroyed before it, while the group's undo list is still
    // open. The other edits with a rollback keep the same order.
    UndoRollback rollback(*this);
    basis->refreshGuideLists();
    // A copy, because clearing the selection below changes the list that the removal loop has to
    // walk.
    Array<Base*> gone(basis->active);
    Array<Base*> rest;
    // The units in chainUnits are noted before anything is removed; those still owned by the path
    // set afterwards become the new selection.
    rest.reserve(basis->chainUnits.count());
    for (int i = 0; i < basis->chainUnits.count(); ++i)
        rest.add(basis->chainUnits[i]);
    clearSelection(*this, *basis, record);
    // Removing an element also removes what stands on it, so a later entry
    // of the list may be gone already.
    for (int i = 0; i < gone.count(); ++i)
        if (gone[i]->owner == basis)
            pushUndo(basis->removeElement(gone[i], record, true));
    Array<Base*> kept;
    kept.reserve(rest.count());
    for (int i = 0; i < rest.count(); ++i)
        if (rest[i]->owner == basis)
            kept.add(rest[i]);
    selectList(*this, *basis, kept, record);
}

void Drafter::editCut(void* ctx, bool record)
{
    // The copy has to come first, while the elements are still selected. If it throws, nothing has
    // been removed.
    editCopy();
    editClear(ctx, record);
}

namespace {

// Clears the selection, inserts the new elements and selects them, as one
// step; a failure frees what is not in the set and takes back the rest.
void placeNew(Drafter& d, Basis& b, void* ctx, Array<Base*>& made, bool record)
{
    // Tells who frees made after a failure. It is set before insertNew, not after, because that
    // call can fail with part of the list already in the set, and freeing the list here as well
    // would delete those elements twice.
    bool handedOver = false;
    // The group and the rollback live inside the try block, so both are finished before the catch
    // frees anything.
    try {
        Drafter::UndoGroup group(d, ctx);
        UndoRollback rollback(d);
        clearSelection(d, b, record);
        handedOver = true;
        insertNew(d, b, made, record);
        selectList(d, b, made, record);
    } catch (...) {
        if (!handedOver)
            discardNew(made, 0);
        throw;
    }
}

} // namespace

void Drafter::editPaste(void* ctx, bool record)
{
    if (!basis)
        return;
    Array<UnitBez*> units;
    // Points on the clipboard are passed over; only units are handed to duplicateUnits. If no
    // elements come back, the method returns before a group opens and the selection stays.
    for (int i = 0; i < clipboard.count(); ++i)
        if (clipboard[i]->typeCode() == Base::TypeUnitBez)
            units.add(static_cast<UnitBez*>(clipboard[i]));
    Array<Base*> made;
    duplicateUnits(units, made);
    if (made.count() == 0)
        return;
    placeNew(*this, *basis, ctx, made, record);
}

void Drafter::editDup(void* ctx, bool record)
{
    if (!basis)
        return;
    Array<Base*> made;
    basis->duplicateActive(made);
    if (made.count() == 0)
        return;
    for (int i = 0; i < made.count(); ++i)
        if (made[i]->isPt()) {
            auto* p = static_cast<Pt*>(made[i]);
            // Without the shift the copy would lie exactly on its original: a point at (100, 40)
            // goes to (116, 56). Only points are changed here.
            p->basePos = p->curPos = TmpPoint<float>(p->basePos.x + 16.0f, p->basePos.y + 16.0f);
        }
    placeNew(*this, *basis, ctx, made, record);
}

void Drafter::selectAll(void* ctx, bool record)
{
    if (!basis)
        return;
    // Collected before the selection changes. The element count is an upper bound, since only
    // units are added.
    Array<Base*> units(basis->elementCount(), 16);
    for (Base* e = basis->firstElement(); e; e = basis->elementAfter(e))
        if (e->isUnit())
            units.add(e);
    UndoGroup group(*this, ctx);
    UndoRollback rollback(*this);
    clearSelection(*this, *basis, record);
    selectList(*this, *basis, units, record);
}

void Drafter::selectNone(void* ctx, bool record)
{
    if (!basis)
        return;
    UndoGroup group(*this, ctx);
    clearSelection(*this, *basis, record);
}

void Drafter::moveSelection(void* ctx, const TmpPoint<float>& offset, bool record)
{
    if (!basis)
        return;
    Array<Pt*> set;
    basis->collectMoveSet(set);
    if (set.count() == 0)
        return;
    // Nothing is stored that could not be read back.
    for (int i = 0; i < set.count(); ++i) {
        // Every target is tested before any point moves, so one overflow, such as 3e38 + 1e38 in
        // float, cancels the whole move and not just that point.
        const TmpPoint<float> q(set[i]->basePos.x + offset.x, set[i]->basePos.y + offset.y);
        if (!std::isfinite(q.x) || !std::isfinite(q.y))
            return;
    }
    UndoGroup group(*this, ctx);
    if (record) {
        // Recorded before the first point moves: if making room or the record fails, the positions
        // are still the old ones.
        openUndo->items.reserve(1);
        pushUndo(new UndoMove(basis, offset));
    }
    for (int i = 0; i < set.count(); ++i) {
        Pt* p = set[i];
        commitPosition(p, TmpPoint<float>(p->basePos.x + offset.x, p->basePos.y + offset.y));
    }
    basis->activeChanged(true);
}

void Drafter::collectActiveContours(TmpPolyPolygon<float>& out)
{
    if (!basis)
        return;
    // visited marks the units already written out, so two selected units of one contour, or a
    // point shared by two units, yield that contour once.
    basis->setVisited(0);
    for (int i = 0; i < basis->active.count(); ++i) {
        Base* e = basis->active[i];
        // A selected unit stands for itself, a selected point for every unit that uses it.
        Array<UnitBez*> concerned;
        if (e->typeCode() == Base::TypeUnitBez)
            concerned.add(static_cast<UnitBez*>(e));
        else if (e->isPt())
            for (int k = 0; k < e->userCount(); ++k)
                concerned.add(e->user(k));
        for (int k = 0; k < concerned.count(); ++k) {
            UnitBez* u = concerned[k];
            if (u->visited)
                continue;
            UnitBez* head = chainHead(u);
            TmpPolygon<float> poly(64, 64);
            // The first point is added once and each unit then adds pts[1] to pts[3], so two units
            // give 1 + 2 * 3 = 7 points. A missing point becomes a default one, which keeps the
            // count at 3n + 1.
            poly.add(head->pts[0] ? head->pts[0]->basePos : TmpPoint<float>());
            UnitBez* at = head;
            bool closed = false;
            // The step limit ends the walk even if the links form a ring that never returns to
            // head.
            for (int steps = walkLimit(head); at && steps > 0; --steps) {
                for (int j = 1; j < 4; ++j)
                    poly.add(at->pts[j] ? at->pts[j]->basePos : TmpPoint<float>());
                at->visited = 1;
                at = at->linkNext;
                // Returning to head means a closed contour; running into a null link leaves closed
                // false.
                if (at == head) {
                    closed = true;
                    break;
                }
            }
            poly.extra = closed ? 1 : 0;
            out.add(poly);
        }
    }
}

} // namespace QV::FStroke
