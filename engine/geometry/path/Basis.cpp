/*
 * Keeps path elements in a circular list and the selection in an active list, and builds undo
 * records for changes to both. linkIn and unlinkOut keep the element count, while insertActive and
 * dropActive keep an element's activeCount equal to its occurrences in the active list, which may
 * be several. Edits then pass through structureChanged or activeChanged, which set the dirty flags
 * and mark the views stale; the guide lists are recomputed later, when something asks for them.
 * Where a record is wanted, its room is reserved before the change, so that appending it
 * afterwards needs no new storage.
 */
#include "engine/geometry/path/Basis.h"

#include <memory>

#include "engine/geometry/GStroke.h"
#include "engine/geometry/path/Grow.h"
#include "engine/geometry/path/Guide.h"
#include "engine/geometry/path/MarkGeneration.h"
#include "engine/geometry/path/PathUndo.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UnitBez.h"
#include "engine/geometry/path/View.h"

namespace QV::FStroke {

Basis::Basis() : Base(nullptr, nullptr), guides(300, 16)
{
    // The set is its own list head: an empty list points back to the set, and reaching the set
    // again is how a walk knows it has ended.
    next = prev = this;
}

Basis::~Basis()
{
    // Removed elements that are still active may outlive this set in their
    // undo units: they must not try to leave this active list later.
    for (int i = 0; i < active.count(); ++i)
        active[i]->activeCount = 0;
    active.clear();
    // Each unlinkNode moves prev one element back, so the loop ends when the set points at itself.
    // Elements removed earlier are no longer linked and are not deleted here.
    while (prev != this) {
        auto* e = static_cast<Base*>(prev);
        e->unlinkNode();
        delete e;
    }
    // The views are not deleted here; they only lose their pointer to the set that is going away.
    for (int i = 0; i < views.count(); ++i)
        views[i]->basis = nullptr;
    guides.deleteAll();
}

// Passing the set itself as after puts the element at the front. The element must not be in a list
// already.
void Basis::linkIn(Base* e, Chain* after)
{
    e->insertNodeAfter(after);
    e->owner = this;
    e->state = 1;
    ++elements_;
}

// Leaves owner and state alone; removeElement resets them itself, after it has called invalidate.
void Basis::unlinkOut(Base* e)
{
    e->unlinkNode();
    --elements_;
}

void Basis::attach(Base* e)
{
    linkIn(e, this);
    // Runs after linkIn, so the element already has its owner and state when it recomputes.
    e->recompute();
    e->invalidate();
    structureChanged();
}

// The record is built before the element is linked, so a failed allocation leaves the set as it
// was. The caller takes over the returned record, which is null when wantUndo is false.
UndoBaseIns* Basis::insertElement(Base* e, bool wantUndo, bool owns)
{
    std::unique_ptr<UndoBaseIns> undo;
    if (wantUndo) {
        undo = std::make_unique<UndoBaseIns>(this, e, owns);
        // attach links the element directly behind the set, so the set is the predecessor to
        // record.
        undo->predecessor = this;
    }
    attach(e);
    return undo.release();
}

namespace {

// Goes down into nested lists, because removeElement stores the result of each recursive removal
// as an UndoAry inside its own list.
void disownRemoved(UndoAry& list)
{
    for (int i = 0; i < list.items.count(); ++i) {
        if (auto* d = dynamic_cast<UndoBaseInsDel*>(list.items[i]))
            d->owns = 0;
        else if (auto* nested = dynamic_cast<UndoAry*>(list.items[i]))
            disownRemoved(*nested);
    }
}

} // namespace

// Takes out the element, then points left without users, then the units that use the element. The
// recursive calls ask for undo even when the caller does not, because the catch block needs their
// records to put things back; wantUndo only decides whether the finished list is returned.
// Removing an inactive unit that is the sole user of its four points gives one record for the unit
// followed by four nested lists.
UndoAry* Basis::removeElement(Base* e, bool wantUndo, bool owns)
{
    auto list = std::make_unique<UndoAry>();
    try {
        UndoBaseDel* del = nullptr;
        // An element that leaves its set leaves the selection first, so that
        // no later record can reach it through the active list.
        if (e->owner && e->activeCount > 0) {
            // One record for each occurrence, with the index it had at that moment. For an active
            // list a, b, a the positions recorded for a are 0 and then 1, since b has moved to the
            // front by then.
            while (e->activeCount > 0) {
                list->items.reserve(1);
                auto undo = std::make_unique<UndoActiveDel>(e, this, 0);
                undo->position = dropActive(e);
                list->append(undo.release());
            }
            activeChanged(true);
        }
        // Made before the element leaves, so that its record is whole.
        Array<Pt*> points;
        e->collectPoints(points);
        if (e->owner) {
            // Owning only once it is on the list: the element is still in.
            std::unique_ptr<UndoBaseDel> made(new UndoBaseDel(this, e, false));
            // Room for one slot per point, so that the adds further down, after the element has
            // left, need no allocation.
            made->userSlots.reserve(points.count());
            list->items.reserve(1);
            del = made.release();
            list->append(del);
            del->owns = owns ? 1 : 0;
            // Cuts the neighbours' links to e; e's own linkPrev and linkNext are not changed by
            // these lines.
            if (e->linkPrev)
                e->linkPrev->linkNext = nullptr;
            if (e->linkNext)
                e->linkNext->linkPrev = nullptr;
            unlinkOut(e);
            e->invalidate();
            e->owner = nullptr;
            e->state = 0;
            e->recompute();
            structureChanged();
        }
        // Every user entry goes first, so that the record of the element is
        // whole before any removal it causes can fail.
        for (int i = 0; i < points.count(); ++i) {
            // The slots are stored in the order of points, so entry i tells where e stood among
            // the users of points[i].
            const int at = points[i]->removeUser(static_cast<UnitBez*>(e));
            if (del)
                del->userSlots.add(at);
        }
        for (int i = 0; i < points.count(); ++i) {
            Pt* p = points[i];
            // The owner test skips a point that has already left the set. This also ends the
            // recursion: when a point is removed first and its units follow, their removal finds
            // that point without users but also without owner.
            if (p->userCount() == 0 && p->owner == this) {
                list->items.reserve(1);
                list->append(removeElement(p, true, owns));
            }
        }
        // Works on a copy, because removing a unit calls removeUser on its points and so shrinks
        // the user list of e during the loop.
        Array<UnitBez*> users;
        for (int i = 0; i < e->userCount(); ++i)
            users.add(e->user(i));
        for (int i = 0; i < users.count(); ++i) {
            list->items.reserve(1);
            list->append(removeElement(users[i], true, owns));
        }
    } catch (...) {
        // A failed removal changes nothing: what was taken out goes back.
        // Should that fail too, it stays out; it may still be referred to,
        // so no partial record (nested ones included) may free it.
        try {
            list->apply(true);
        } catch (...) {
            disownRemoved(*list);
        }
        throw;
    }
    return wantUndo ? list.release() : nullptr;
}

// An index equal to the count appends, as -1 does. activeCount rises only after the list has taken
// the element, so a failed insertion leaves the two in step.
void Basis::insertActive(Base* e, int index)
{
    if (index < 0 || index >= active.count())
        addGrowing(active, e);
    else
        active.insert(index, e);
    ++e->activeCount;
}

// Removes the first occurrence of e and answers its index, or -1 when e is not active. The hint
// only saves searching: with a, b, a and hint 2, activeCount is 2, so the entries before the hint
// are scanned and index 0 is removed.
int Basis::dropActive(Base* e, int hint)
{
    if (e->activeCount <= 0)
        return -1;
    int at = -1;
    if (hint >= 0 && hint < active.count() && active[hint] == e) {
        // The hint is the first occurrence only when nothing before it is e.
        at = hint;
        if (e->activeCount > 1)
            for (int i = 0; i < hint; ++i)
                if (active[i] == e) {
                    at = i;
                    break;
                }
    } else if (e->activeCount == 1) {
        // The only occurrence; recent activations sit at the end.
        for (int i = active.count() - 1; i >= 0; --i)
            if (active[i] == e) {
                at = i;
                break;
            }
    } else {
        for (int i = 0; i < active.count(); ++i)
            if (active[i] == e) {
                at = i;
                break;
            }
    }
    if (at < 0)
        return -1;
    active.remove(at, 1);
    --e->activeCount;
    return at;
}

// Without markStale the views are told but the guide lists and guides count as current.
void Basis::activeChanged(bool markStale)
{
    for (int i = 0; i < views.count(); ++i)
        views[i]->setStale(1);
    if (markStale) {
        guidesDirty = 1;
        listsDirty = 1;
    }
}

void Basis::structureChanged()
{
    guidesDirty = 1;
    listsDirty = 1;
    for (int i = 0; i < views.count(); ++i)
        views[i]->setStale(1);
}

void Basis::activateRecorded(Base* e, UndoAry* list)
{
    // The record exists before the change, so that a failure leaves neither.
    std::unique_ptr<UndoActive> undo;
    if (list) {
        list->items.reserve(1);
        undo = std::make_unique<UndoActive>(e, this, 0, true);
    }
    insertActive(e, -1);
    if (undo) {
        // insertActive was given -1 and appended, so the new occurrence is the last one; its index
        // is known only now.
        undo->position = active.count() - 1;
        list->append(undo.release());
    }
}

// With exclusive, active users and points of e lose an occurrence first, and e is added only if it
// is not active yet. Without it, e gains another occurrence even when it is active already. With
// wantUndo the result may be an empty list but not null.
UndoAry* Basis::activate(Base* e, bool wantUndo, bool exclusive)
{
    std::unique_ptr<UndoAry> list(wantUndo ? new UndoAry : nullptr);
    try {
        if (exclusive) {
            Array<Base*> related;
            e->appendUsers(related);
            Array<Pt*> points;
            e->collectPoints(points);
            for (int i = 0; i < points.count(); ++i)
                related.add(points[i]);
            for (int i = 0; i < related.count(); ++i) {
                if (!isActive(related[i]))
                    continue;
                std::unique_ptr<UndoActiveDel> undo;
                if (list) {
                    list->items.reserve(1);
                    undo = std::make_unique<UndoActiveDel>(related[i], this, 0);
                }
                const int at = dropActive(related[i]);
                if (undo) {
                    undo->position = at;
                    list->append(undo.release());
                }
            }
            if (!isActive(e))
                activateRecorded(e, list.get());
        } else {
            // Recorded too, so that undo takes this occurrence back.
            activateRecorded(e, list.get());
        }
    } catch (...) {
        // A failed activation changes nothing that its record could not undo.
        if (list) {
            try {
                list->apply(true);
            } catch (...) {
            }
        }
        // Also told after a failure, because the active list may have changed before the
        // exception.
        activeChanged(true);
        throw;
    }
    activeChanged(true);
    return list.release();
}

// Takes back one occurrence, so an element activated twice remains active after one call. Null is
// returned for an inactive element as well as when no undo is wanted.
UndoActiveDel* Basis::deactivate(Base* e, bool wantUndo)
{
    if (!isActive(e))
        return nullptr;
    std::unique_ptr<UndoActiveDel> undo(wantUndo ? new UndoActiveDel(e, this, 0) : nullptr);
    const int at = dropActive(e);
    if (undo)
        undo->position = at;
    activeChanged(true);
    return undo.release();
}

UndoActiveDelAll* Basis::deactivateAll(bool wantUndo)
{
    // The record must be made while the active list is still full, since it is built from that
    // list.
    std::unique_ptr<UndoActiveDelAll> undo(wantUndo ? new UndoActiveDelAll(active, this) : nullptr);
    for (int i = 0; i < active.count(); ++i)
        active[i]->activeCount = 0;
    active.clear();
    activeChanged(true);
    return undo.release();
}

Undo* Basis::toggleActive(Base* e, bool wantUndo, bool exclusive)
{
    if (isActive(e))
        return deactivate(e, wantUndo);
    return activate(e, wantUndo, exclusive);
}

// Elements are handled in order and see the effect of earlier ones. With exclusive, a unit
// followed by one of its points ends with the point active and the unit not, and an inactive
// element listed twice ends inactive.
UndoAry* Basis::toggleActiveList(const Array<Base*>& elements, bool wantUndo, bool exclusive)
{
    std::unique_ptr<UndoAry> list(wantUndo ? new UndoAry : nullptr);
    for (int i = 0; i < elements.count(); ++i) {
        Base* e = elements[i];
        if (list)
            list->items.reserve(1);
        if (!isActive(e)) {
            Undo* u = activate(e, wantUndo, exclusive);
            if (list)
                list->append(u);
        } else {
            std::unique_ptr<UndoActiveDel> u(wantUndo ? new UndoActiveDel(e, this, 0) : nullptr);
            const int at = dropActive(e);
            activeChanged(true);
            if (u) {
                u->position = at;
                list->append(u.release());
            }
        }
    }
    return list.release();
}

// Raising the generation makes older marks out of date without visiting the elements. From
// 4294967295 the counter wraps to 0, the marks are reset to 0 and the new generation is 1. A
// caller must finish with its marks before anything else starts a generation.
uint32_t Basis::beginMarks()
{
    if (++markGeneration_ == 0) {
        // Wrapped: old marks could pass for new ones.
        for (Base* e = firstElement(); e; e = elementAfter(e))
            e->markGeneration = 0;
        for (int i = 0; i < active.count(); ++i)
            active[i]->markGeneration = 0;
        markGeneration_ = 1;
    }
    return markGeneration_;
}

void Basis::collectMoveSet(Array<Pt*>& out)
{
    const MarkGeneration m{beginMarks()};
    constexpr uint32_t kIn = 1;
    // Points the caller already put in out are marked first, so they stay and are not added again.
    for (int i = 0; i < out.count(); ++i)
        m.put(out[i], kIn);
    // Scratch lists kept across points: their storage is reused.
    Array<Pt*> handles;
    Array<Pt*> points;
    auto addWithHandles = [&](Pt* p) {
        handles.clear();
        p->handlesOf(handles);
        for (int k = 0; k < handles.count(); ++k)
            if (handles[k])
                m.addOnce(out, handles[k], kIn);
        m.addOnce(out, p, kIn);
    };
    for (int i = 0; i < active.count(); ++i) {
        Base* e = active[i];
        if (e->isPt())
            addWithHandles(static_cast<Pt*>(e));
        points.clear();
        e->collectPoints(points);
        for (int k = 0; k < points.count(); ++k)
            addWithHandles(points[k]);
    }
}

// Collects the whole set before moving anything, so a point shared by two selected units moves
// once. The target is basePos plus v: (10, 20) with v (3, -5) goes to (13, 15). No undo record is
// made here.
bool Basis::moveActive(const TmpPoint<float>& v)
{
    Array<Pt*> set;
    collectMoveSet(set);
    if (set.count() == 0)
        return false;
    for (int i = 0; i < set.count(); ++i) {
        Pt* p = set[i];
        p->setPosition(TmpPoint<float>(p->basePos.x + v.x, p->basePos.y + v.y), 0);
    }
    return true;
}

void Basis::duplicateActive(Array<Base*>& out)
{
    // activeUnits and coveredUnits are only current after this call.
    refreshGuideLists();
    Array<UnitBez*> units;
    units.reserve(activeUnits.count() + coveredUnits.count());
    for (int i = 0; i < activeUnits.count(); ++i)
        units.add(activeUnits[i]);
    for (int i = 0; i < coveredUnits.count(); ++i)
        units.add(coveredUnits[i]);
    duplicateUnits(units, out);
}

void Basis::addShape(GStroke* shape)
{
    for (int i = 0; i < views.count(); ++i)
        views[i]->addShape(shape);
}

void Basis::adoptShape(GStroke* shape)
{
    // Frees the shape when there are no views or when addShape throws. With three views, the first
    // two get addShape and the third takes the shape over.
    std::unique_ptr<GStroke> hold(shape);
    if (views.count() == 0)
        return;
    for (int i = 0; i + 1 < views.count(); ++i)
        views[i]->addShape(shape);
    views[views.count() - 1]->adoptShape(hold.release());
}

void Basis::viewsRefresh()
{
    for (int i = 0; i < views.count(); ++i)
        views[i]->eraseShapes();
}

void Basis::setVisited(uint8_t value)
{
    for (Base* e = lastElement(); e; e = e->prev == this ? nullptr : static_cast<Base*>(e->prev))
        if (e->isUnit())
            static_cast<Unit*>(e)->visited = value;
}

// A view is listed once however often it is added, so a single removeView takes it out; adding it
// again still marks it stale.
void Basis::addView(View* view)
{
    for (int i = 0; i < views.count(); ++i)
        if (views[i] == view) {
            view->setStale(1);
            return;
        }
    views.add(view);
    view->setStale(1);
}

void Basis::removeView(View* view)
{
    for (int i = 0; i < views.count(); ++i)
        if (views[i] == view) {
            views.remove(i, 1);
            return;
        }
}

} // namespace QV::FStroke
