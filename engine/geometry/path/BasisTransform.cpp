// The whole path set mapped by the document geometry.
#include <memory>
#include <unordered_set>

#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/PathUndo.h"
#include "engine/geometry/path/Pt.h"
#include "engine/geometry/transform/PathTransform.h"

namespace QV::FStroke {

void Basis::collectAllPoints(Array<Pt*>& out, bool withHandles)
{
    std::unordered_set<Pt*> seen;
    for (int i = 0; i < out.count(); ++i)
        seen.insert(out[i]);
    const auto addOnce = [&](Pt* p) {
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

FBitmap::UndoBase* Basis::transform(bool flipX, bool flipY, float scaleX, float scaleY, float angle,
                                    const TmpPoint<float>& offset, const TmpPoint<float>& centre)
{
    Array<Pt*> set;
    collectAllPoints(set, true);
    std::unique_ptr<UndoPtModify> memento(new UndoPtModify);
    for (int i = 0; i < set.count(); ++i)
        memento->add(set[i]);
    std::unique_ptr<UndoAry> list(new UndoAry);
    std::unique_ptr<UndoGuideDirty> guides(new UndoGuideDirty(this));
    list->append(memento.get());
    memento.release();
    list->append(guides.get());
    guides.release();
    for (int i = 0; i < set.count(); ++i)
        set[i]->setPosition(
            transformPathPoint(set[i]->basePos, centre, flipX, flipY, scaleX, scaleY, angle, offset), 0);
    activeChanged(true);
    return list.release();
}

} // namespace QV::FStroke
