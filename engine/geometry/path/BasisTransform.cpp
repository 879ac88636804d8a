// The whole path set mapped by the document geometry.
#include <cmath>
#include <memory>
#include <unordered_set>

#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/PathEdits.h"
#include "engine/geometry/path/PathUndo.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/path/UnitBez.h"
#include "engine/geometry/transform/PathTransform.h"

namespace QV::FStroke {

// Visits the points in the element list as well as those reached through other elements, so a
// point is found either way. Handles are added before their point. Points already in out are
// entered in seen first and are not added again.
void Basis::collectAllPoints(Array<Pt*>& out, bool withHandles)
{
    std::unordered_set<Pt*> seen;
    for (int i = 0; i < out.count(); ++i)
        seen.insert(out[i]);
    const auto addOnce = [&](Pt* p) {
        // insert reports false in second for a point seen before.
        if (p && seen.insert(p).second)
            out.add(p);
    };
    const auto addWithHandles = [&](Pt* p) {
        if (withHandles) {
            Array<Pt*> handles;
            p->handlesOf(handles);
            for (int k = 0; k < handles.count(); ++k)
                addOnce(handles[k]);
        }
        addOnce(p);
    };
    for (Base* e = firstElement(); e; e = elementAfter(e)) {
        if (e->isPt())
            addWithHandles(static_cast<Pt*>(e));
        Array<Pt*> points;
        e->collectPoints(points);
        for (int k = 0; k < points.count(); ++k)
            addWithHandles(points[k]);
    }
}

namespace {

// The shared core: every new position first, then, when all are finite,
// the mementos and the change. Null when nothing may change.
std::unique_ptr<UndoAry> transformSet(Basis& b, const Array<Pt*>& set, bool flipX, bool flipY, float scaleX,
                                      float scaleY, float angle, const TmpPoint<float>& offset,
                                      const TmpPoint<float>& centre)
{
    // moved[i] is the new position of set[i]; the two must stay in the same order.
    Array<TmpPoint<float>> moved(set.count(), 16);
    for (int i = 0; i < set.count(); ++i) {
        const TmpPoint<float> q =
            transformPathPoint(set[i]->basePos, centre, flipX, flipY, scaleX, scaleY, angle, offset);
        // One position that is not finite gives up the whole transform, and nothing has been
        // changed by then.
        if (!std::isfinite(q.x) || !std::isfinite(q.y))
            return nullptr;
        moved.add(q);
    }
    Array<UnitBez*> users;
    movedUsers(b, set, moved, users);
    // Has to be taken before commitPositions, while the points still have their old positions.
    std::unique_ptr<UndoPtModify> memento = positionMemento(set);
    std::unique_ptr<UndoAry> list(new UndoAry);
    std::unique_ptr<UndoGuideDirty> guides(new UndoGuideDirty(&b));
    // Room for both records, so that neither is lost between release and append.
    list->items.reserve(2);
    list->append(memento.release());
    list->append(guides.release());
    commitPositions(set, moved, users);
    b.activeChanged(true);
    return list;
}

} // namespace

// Null means that some new position was not finite; a set without points still gives a list.
FBitmap::UndoBase* Basis::transform(bool flipX, bool flipY, float scaleX, float scaleY, float angle,
                                    const TmpPoint<float>& offset, const TmpPoint<float>& centre)
{
    Array<Pt*> set;
    collectAllPoints(set, true);
    return transformSet(*this, set, flipX, flipY, scaleX, scaleY, angle, offset, centre).release();
}

UndoAry* Basis::transform(bool selectedOnly, bool flipX, bool flipY, float scaleX, float scaleY, float angle,
                          const TmpPoint<float>* offset, const TmpPoint<float>* centre, bool record)
{
    Array<Pt*> set(1000, 1000);
    if (selectedOnly)
        collectMoveSet(set);
    else
        collectAllPoints(set, true);
    // With nothing selected there is nothing to map, and no view is told.
    if (selectedOnly && set.count() == 0)
        return nullptr;
    TmpPoint<float> mid;
    if (centre) {
        mid = *centre;
    } else if (set.count() > 0) {
        // The middle of the extent itself, so that a flip maps the points
        // onto their own span.
        float x0 = set[0]->basePos.x, x1 = x0, y0 = set[0]->basePos.y, y1 = y0;
        // Handles are part of the set, so they count towards the extent. Points at x 2 and 10 give
        // a middle of 6, and a flip about 6 swaps them.
        for (int i = 1; i < set.count(); ++i) {
            const TmpPoint<float>& q = set[i]->basePos;
            x0 = q.x < x0 ? q.x : x0;
            x1 = q.x > x1 ? q.x : x1;
            y0 = q.y < y0 ? q.y : y0;
            y1 = q.y > y1 ? q.y : y1;
        }
        mid = TmpPoint<float>((x0 + x1) / 2.0f, (y0 + y1) / 2.0f);
    }
    std::unique_ptr<UndoAry> list =
        transformSet(*this, set, flipX, flipY, scaleX, scaleY, angle, offset ? *offset : TmpPoint<float>(), mid);
    // The points have moved by now if all positions were finite; dropping the list only gives up
    // the undo, so null does not tell whether anything changed.
    if (!record)
        return nullptr;
    return list.release();
}

} // namespace QV::FStroke
