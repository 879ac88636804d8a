#pragma once
// A path set: the elements of its Bezier contours (newest first), the
// active list (the selection, in order of activation), the guide lists and
// guides derived from it, and the views that show it.
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/path/Base.h"
#include "engine/tiles/TmpPoint.h"

namespace QV {
class GStroke;
}

namespace QV::FStroke {

class Guide;
class Undo;
class UndoAry;
class UndoActiveDel;
class UndoActiveDelAll;
class UndoBaseIns;
class View;

class Basis : public Base, public RootPath {
public:
    Basis();
    ~Basis() override;

    int32_t typeCode() const override { return TypeBasis; }
    bool isBasis() const override { return true; }
    // The path set body of the record.
    void writeData(ARCBase& archive) override;
    // The element head and the body.
    void write(ARCBase& archive) override;

    // The first element of the list, or null; next of an element, or null.
    Base* firstElement() const { return elementAfter(this); }
    Base* elementAfter(const Chain* node) const
    {
        return node->next == this ? nullptr : static_cast<Base*>(node->next);
    }
    Base* lastElement() const { return prev == this ? nullptr : static_cast<Base*>(prev); }
    int elementCount() const { return elements_; }

    // Links the element at the front and takes it over.
    void attach(Base* element);
    UndoBaseIns* insertElement(Base* element, bool wantUndo, bool ownsWhenRemoved);
    // Also removes what cannot stand without the element.
    UndoAry* removeElement(Base* element, bool wantUndo, bool ownsWhenRemoved);

    UndoAry* activate(Base* element, bool wantUndo, bool exclusive);
    UndoActiveDel* deactivate(Base* element, bool wantUndo);
    UndoActiveDelAll* deactivateAll(bool wantUndo);
    Undo* toggleActive(Base* element, bool wantUndo, bool exclusive);
    UndoAry* toggleActiveList(const Array<Base*>& elements, bool wantUndo, bool exclusive);
    bool isActive(const Base* element) const { return element->activeCount > 0; }
    // Tells the views; with markStale the guides are due again.
    void activeChanged(bool markStale);

    // Points that move with the selection, each once.
    void collectMoveSet(Array<Pt*>& out);
    // Every point of the set (with its handles when asked), each once.
    void collectAllPoints(Array<Pt*>& out, bool withHandles);
    // The document geometry's map of every point: the undo list of the
    // points' old positions and the guides.
    FBitmap::UndoBase* transform(bool flipX, bool flipY, float scaleX, float scaleY, float angle,
                                 const TmpPoint<float>& offset, const TmpPoint<float>& centre) override;
    // The selected points (each with its handles) or every point, flipped,
    // scaled and turned about the centre (by default the middle of their
    // extent) and moved; null without record, and when nothing changed
    // because some new position would not be finite.
    UndoAry* transform(bool selectedOnly, bool flipX, bool flipY, float scaleX, float scaleY, float angle,
                       const TmpPoint<float>* offset, const TmpPoint<float>* centre, bool record);
    bool moveActive(const TmpPoint<float>& vector);
    void duplicateActive(Array<Base*>& out);

    void addShape(GStroke* shape);
    // As addShape, then deletes shape; the last view keeps it instead of a copy.
    void adoptShape(GStroke* shape);
    void viewsRefresh();
    void setVisited(uint8_t value);
    void addView(View* view);
    void removeView(View* view);

    // Hit tests; first match wins, near means within the tolerance on both axes.
    Pt* hitAnchor(const TmpPoint<float>& p, float tolerance);
    UnitBez* hitUnit(const TmpPoint<float>& p, float tolerance);
    Pt* hitSelectedPoint(const TmpPoint<float>& p, float tolerance);
    Pt* hitShownHandle(const TmpPoint<float>& p, float tolerance);
    UnitBez* hitSelectedUnit(const TmpPoint<float>& p, float tolerance);

    // Recomputes the guide lists when stale; true when it did.
    bool refreshGuideLists();
    // Recomputes what is stale and refills guideList when the guides were.
    void rebuildGuides(Array<Guide*>& guideList);
    // New shapes of the selection at the current positions.
    void buildActiveShapes(Array<GStroke*>& out);

    // The element list, the active list or contour links changed.
    void structureChanged();
    // Starts a new generation of element marks (see Base::markBits).
    uint32_t beginMarks();

    Array<View*> views;
    Array<Base*> active;
    Array<UnitBez*> activeUnits;
    Array<UnitBez*> coveredUnits;
    Array<Pt*> activePts;
    Array<Pt*> activeUnitAnchors;
    Array<UnitBez*> chainUnits;
    Array<Pt*> chainAnchors;
    Array<Pt*> shownHandles;
    Array<Guide*> guides;
    // The guides and the guide lists are stale.
    uint8_t guidesDirty = 0;
    uint8_t listsDirty = 0;

private:
    friend class UndoActive;
    friend class UndoActiveAll;
    friend class UndoActiveDelAll;
    friend class UndoBaseInsDel;

    // Inserts at index (appends when outside the list).
    void insertActive(Base* element, int index);
    // Activates with an UndoActive appended to list when there is one.
    void activateRecorded(Base* element, UndoAry* list);
    // Removes the occurrence at the hint when it is there, else the first;
    // answers the index it removed, or -1.
    int dropActive(Base* element, int hint = -1);
    void linkIn(Base* element, Chain* after);
    void unlinkOut(Base* element);
    void computeGuideLists();

    int elements_ = 0;
    uint32_t markGeneration_ = 0;
};

} // namespace QV::FStroke
