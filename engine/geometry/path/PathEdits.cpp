/*
 * Changes a path set's selection, members and point positions, pushing undo records along the way.
 * The recorded steps take room in the open undo list before they touch the set, so that running
 * out of memory there cannot leave a change unrecorded. A bulk move has two stages: movedUsers and
 * positionMemento read the old positions and may allocate, then commitPositions writes the new
 * ones without allocating.
 */
#include "engine/geometry/path/PathEdits.h"

#include <memory>

#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/Drafter.h"
#include "engine/geometry/path/Grow.h"
#include "engine/geometry/path/PathUndo.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UnitBez.h"

namespace QV::FStroke {

void clearSelection(Drafter& drafter, Basis& basis, bool record)
{
    // Nothing selected: nothing to record, so an empty gesture is no step.
    if (basis.active.count() == 0)
        return;
    if (record && drafter.openUndo)
        drafter.openUndo->items.reserve(1);
    drafter.pushUndo(basis.deactivateAll(record));
}

void selectList(Drafter& drafter, Basis& basis, const Array<Base*>& list, bool record)
{
    if (list.count() == 0)
        return;
    // Recorded first: a failure half way is then taken back by clearing.
    if (record) {
        if (drafter.openUndo)
            drafter.openUndo->items.reserve(1);
        // The flag tells what the next apply does: true makes the first undo clear the list.
        drafter.pushUndo(new UndoActiveAll(list, &basis, true));
    }
    for (int i = 0; i < list.count(); ++i)
        delete basis.activate(list[i], false, true);
}

void commitPosition(Pt* point, const TmpPoint<float>& p)
{
    if (point->basePos == p)
        return;
    // Users are invalidated at the old place here and at the new place after the move, so both
    // areas are redrawn.
    for (int i = 0; i < point->userCount(); ++i)
        point->user(i)->invalidate();
    point->curPos = p;
    point->basePos = p;
    point->recompute();
    for (int i = 0; i < point->userCount(); ++i)
        point->user(i)->invalidate();
}

// Run this before commitPositions: a point that has already moved equals to[i] and is skipped. A
// unit with two moving points is met twice, but its generation mark lets it into users once.
void movedUsers(Basis& basis, const Array<Pt*>& points, const Array<TmpPoint<float>>& to, Array<UnitBez*>& users)
{
    const uint32_t generation = basis.beginMarks();
    for (int i = 0; i < points.count(); ++i) {
        const Pt* p = points[i];
        if (p->basePos == to[i])
            continue;
        for (int k = 0; k < p->userCount(); ++k) {
            UnitBez* u = p->user(k);
            if (u->markGeneration == generation)
                continue;
            addGrowing(users, u);
            u->markGeneration = generation;
            u->markBits = 0;
        }
    }
}

std::unique_ptr<UndoPtModify> positionMemento(const Array<Pt*>& points)
{
    std::unique_ptr<UndoPtModify> memento(new UndoPtModify);
    memento->storages.reserve(points.count());
    for (int i = 0; i < points.count(); ++i)
        memento->add(points[i]);
    return memento;
}

void commitPositions(const Array<Pt*>& points, const Array<TmpPoint<float>>& to, const Array<UnitBez*>& users)
{
    for (int i = 0; i < users.count(); ++i)
        users[i]->invalidate();
    for (int i = 0; i < points.count(); ++i) {
        Pt* p = points[i];
        if (p->basePos == to[i])
            continue;
        p->curPos = to[i];
        p->basePos = to[i];
        p->recompute();
    }
    for (int i = 0; i < users.count(); ++i)
        users[i]->invalidate();
}

void toggleList(Drafter& drafter, Basis& basis, const Array<Base*>& list)
{
    if (list.count() == 0)
        return;
    // The unique_ptr holds the list until the reserve, which may throw, is done. The caller must
    // have an undo step open.
    std::unique_ptr<UndoAry> made(new UndoAry);
    drafter.openUndo->items.reserve(1);
    UndoAry* undo = made.release();
    drafter.pushUndo(undo);
    for (int i = 0; i < list.count(); ++i) {
        // Room comes before the toggle, so its record can be appended without growing the list.
        undo->items.reserve(1);
        if (basis.isActive(list[i]))
            undo->append(basis.deactivate(list[i], true));
        else
            undo->append(basis.activate(list[i], true, true));
    }
}

// All units let go of their points before anything is deleted: a point may stand earlier in the
// list than a unit using it, and detaching that unit later would touch freed memory.
void discardNew(const Array<Base*>& elements, int from)
{
    for (int i = from; i < elements.count(); ++i)
        if (elements[i]->typeCode() == Base::TypeUnitBez) {
            auto* u = static_cast<UnitBez*>(elements[i]);
            for (int k = 0; k < 4; ++k)
                u->setPoint(k, nullptr, false);
        }
    for (int i = from; i < elements.count(); ++i)
        delete elements[i];
}

void insertNew(Drafter& drafter, Basis& basis, const Array<Base*>& elements, bool record)
{
    int done = 0;
    try {
        for (; done < elements.count(); ++done) {
            Base* e = elements[done];
            if (!record) {
                basis.insertElement(e, false, true);
                continue;
            }
            if (drafter.openUndo)
                drafter.openUndo->items.reserve(1);
            auto* undo = new UndoBaseIns(&basis, e, true);
            undo->predecessor = &basis;
            drafter.pushUndo(undo);
            basis.attach(e);
        }
    } catch (...) {
        // If making the record for index 2 of 5 throws, done is still 2: elements 0 and 1 stay in
        // the set, 2 to 4 are discarded.
        discardNew(elements, done);
        throw;
    }
}

} // namespace QV::FStroke
