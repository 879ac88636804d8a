/*
 * Keeps what one view shows of a path and the area whose display changed. Elements report their
 * bounds through addDirty, update compares the rebuilt guide marks with the old ones and adds the
 * area of those that differ, and takeDirtyRect hands the sum over and clears it. Feedback shapes
 * live in two lists: shown holds what is on display, queued what the next flush draws. As drawing
 * inverts, a shape drawn a second time disappears, which is how eraseShapes removes it.
 */
#include "engine/geometry/path/View.h"

#include <cstring>
#include <functional>
#include <memory>
#include <unordered_set>

#include "engine/bitmap/DCBase.h"
#include "engine/geometry/GStroke.h"
#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/Guide.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UnitBez.h"
#include "engine/tiles/Err.h"

namespace QV::FStroke {
namespace {

void deleteShapes(Array<GStroke*>& list)
{
    for (int i = 0; i < list.count(); ++i)
        delete list[i];
    list.clear();
}

void addCopy(Array<GStroke*>& list, const GStroke* shape)
{
    std::unique_ptr<GStroke> copy(shape->duplicate());
    // The pointer keeps the copy until add has succeeded; from then on the list owns it.
    list.add(copy.get());
    copy.release();
}

size_t mix(size_t h, size_t v) { return h ^ (v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2)); }

size_t hashPoint(size_t h, const TmpPoint<float>& p)
{
    uint32_t x, y;
    std::memcpy(&x, &p.x, 4);
    std::memcpy(&y, &p.y, 4);
    return mix(mix(h, x), y);
}

// Consistent with Guide::sameAs: equal guides hash alike.
struct GuideHash {
    size_t operator()(const Guide* g) const
    {
        size_t h = static_cast<size_t>(g->kind());
        switch (g->kind()) {
        case Guide::KindPt: {
            auto* p = static_cast<const GuidePt*>(g);
            h = mix(mix(h, std::hash<const void*>()(p->element)), p->filled);
            return hashPoint(h, p->pos);
        }
        case Guide::KindLine: {
            auto* l = static_cast<const GuideLine*>(g);
            h = mix(mix(h, std::hash<const void*>()(l->anchor)), std::hash<const void*>()(l->handle));
            return hashPoint(hashPoint(h, l->anchorPos), l->handlePos);
        }
        // Whatever is neither a point nor a line is cast to GuideBez, so a further kind of guide
        // needs a case of its own.
        default: {
            auto* b = static_cast<const GuideBez*>(g);
            h = mix(h, std::hash<const void*>()(b->unit));
            for (const TmpPoint<float>& p : b->pos)
                h = hashPoint(h, p);
            return h;
        }
        }
    }
};

struct GuideSame {
    bool operator()(const Guide* a, const Guide* b) const { return a->sameAs(*b); }
};

using GuideSet = std::unordered_set<const Guide*, GuideHash, GuideSame>;

} // namespace

View::View(Basis* shown) : basis(shown), marks(300, 16) {}

View::~View()
{
    deleteShapes(shown);
    deleteShapes(queued);
    // A basis that is not null must still be alive here. After the removal, invalidated units no
    // longer reach this view.
    if (basis)
        basis->removeView(this);
    marks.deleteAll();
}

void View::takeDirtyRect(FRect& result, FRect* margin)
{
    result = FRect();
    if (margin)
        *margin = FRect();
    if (!basis)
        return;
    // Has to come before dirty is read, since a change of marks widens it.
    update();
    result = dirty;
    if (margin && dirty.isSet())
        *margin = GStroke::markerRect();
    dirty = FRect();
}

void View::drawPath(DCBase& dc, const Point& origin, uint32_t colour)
{
    if (!basis)
        return;
    // The flags are cleared first and set unit by unit below, so that a contour is drawn once
    // although the element loop meets each of its units. With inverting output a second pass would
    // wipe it out.
    basis->setVisited(0);
    const float s = static_cast<float>(scale);
    const TmpPoint<float> shift(static_cast<float>(origin.x), static_cast<float>(origin.y));
    for (Base* e = basis->firstElement(); e; e = basis->elementAfter(e)) {
        if (e->typeCode() != Base::TypeUnitBez || static_cast<UnitBez*>(e)->visited)
            continue;
        UnitBez* head = chainHead(static_cast<UnitBez*>(e));
        TmpPolygon<float> points;
        if (head->pts[0])
            points.add(head->pts[0]->basePos);
        UnitBez* u = head;
        // Neighbours share an anchor, so after the head's P0 each unit adds just three points: two
        // units give 1 + 3 + 3 = 7. In a closed contour the last point added is the head's P0
        // again.
        for (int steps = walkLimit(head); u && steps > 0; --steps) {
            for (int k = 1; k < 4; ++k)
                if (u->pts[k])
                    points.add(u->pts[k]->basePos);
            u->visited = 1;
            u = u->linkNext;
            if (u == head)
                break;
        }
        points.scale(s);
        points.translate(shift);
        dc.polyBezier(points, colour);
    }
}

void View::drawGuides(DCBase& dc, const Point& origin, uint32_t colour)
{
    update();
    Array<GStroke*> copies;
    try {
        copies.reserve(marks.count());
        for (int i = 0; i < marks.count(); ++i)
            if (marks[i]->shape)
                addCopy(copies, marks[i]->shape);
        dc.drawShapes(copies, origin, static_cast<float>(scale), colour);
    } catch (...) {
        deleteShapes(copies);
        throw;
    }
    deleteShapes(copies);
}

bool View::drawsNothing()
{
    update();
    if (basis && basis->firstElement())
        return false;
    for (int i = 0; i < marks.count(); ++i)
        if (marks[i]->shape)
            return false;
    return shown.count() == 0;
}

void View::drawShapes(DCBase& dc, const Point& origin, uint32_t colour)
{
    dc.drawShapes(shown, origin, static_cast<float>(scale), colour);
}

void View::flushShapes(DCBase& dc, const Point& origin, uint32_t colour)
{
    try {
        dc.drawShapes(queued, origin, static_cast<float>(scale), colour);
    } catch (...) {
        // The queue is emptied after a failure too, so that the next flush does not draw the same
        // shapes again.
        deleteShapes(queued);
        throw;
    }
    deleteShapes(queued);
}

void View::addShape(const GStroke* shape)
{
    // A move shows one shape per moved unit: grow by doubling, not by steps.
    if (shown.capacity() == shown.count())
        shown.reserve(shown.count());
    // reserve takes the room wanted beyond the present count: a full list of 16 asks for 16 more.
    if (queued.capacity() == queued.count())
        queued.reserve(queued.count());
    addCopy(shown, shape);
    addCopy(queued, shape);
}

void View::adoptShape(GStroke* shape)
{
    std::unique_ptr<GStroke> hold(shape);
    // This room is made while hold still owns the shape, so that the add after release needs no
    // memory. The extra 1 covers an empty list, where the count alone would ask for nothing.
    if (shown.capacity() == shown.count())
        shown.reserve(shown.count() + 1);
    if (queued.capacity() == queued.count())
        queued.reserve(queued.count());
    addCopy(queued, shape);
    shown.add(hold.release());
}

void View::eraseShapes()
{
    // The shown shapes themselves go to the queue: no copies to make and drop.
    queued.reserve(shown.count());
    for (int i = 0; i < shown.count(); ++i)
        queued.add(shown[i]);
    // Drops the pointers without deleting the shapes, which now belong to queued.
    shown.clear();
}

void View::addDirty(Base* element)
{
    // Unit::invalidateSelf sets the stale flag before it calls this, so a unit's bounds are worked
    // out afresh here. An element with unset bounds, such as a unit without points, adds nothing.
    FRect b = element->bounds();
    if (!b.isSet())
        return;
    b.normalize();
    dirty.unite(b);
}

void View::update()
{
    if (!stale || !basis)
        return;
    basis->rebuildGuides(basis->guides);
    Array<Guide*> fresh(basis->guides.count(), 16);
    FRect area;
    try {
        // The marks are clones owned by this view, because the guides of the basis are rebuilt in
        // place and other views read them too.
        for (int i = 0; i < basis->guides.count(); ++i) {
            std::unique_ptr<Guide> copy(basis->guides[i]->clone());
            fresh.add(copy.get());
            copy.release();
        }
        try {
            // The sets compare guides by content, as a fresh clone never has the address of an old
            // mark. They only borrow the pointers and end with this block, before the old marks
            // are deleted.
            GuideSet before, after;
            before.reserve(static_cast<size_t>(marks.count()));
            after.reserve(static_cast<size_t>(fresh.count()));
            for (int i = 0; i < marks.count(); ++i)
                before.insert(marks[i]);
            for (int i = 0; i < fresh.count(); ++i)
                after.insert(fresh[i]);
            // With old marks A and B and fresh ones A and C, the areas of B and C are added: B has
            // to vanish and C to appear, while A stays as it is.
            for (int i = 0; i < marks.count(); ++i)
                if (!after.count(marks[i]) && marks[i]->shape)
                    area.unite(marks[i]->shape->bounds());
            for (int i = 0; i < fresh.count(); ++i)
                if (!before.count(fresh[i]) && fresh[i]->shape)
                    area.unite(fresh[i]->shape->bounds());
        } catch (const Err&) {
            throw;
        } catch (const std::bad_alloc&) {
            throw OutOfMemory();
        }
    } catch (...) {
        fresh.deleteAll();
        throw;
    }
    // The area is merged only after the whole comparison has succeeded, so an earlier failure
    // leaves both dirty and the marks untouched.
    dirty.unite(area);
    for (int i = 0; i < marks.count(); ++i)
        delete marks[i];
    marks.clear();
    try {
        marks.reserve(fresh.count());
    } catch (...) {
        // The marks are empty at this point and stale is still set, so the next update builds them
        // again.
        fresh.deleteAll();
        throw;
    }
    for (int i = 0; i < fresh.count(); ++i)
        marks.add(fresh[i]);
    // The guides now belong to marks; fresh just forgets them.
    fresh.clear();
    stale = 0;
}

} // namespace QV::FStroke
