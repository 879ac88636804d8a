#pragma once
// A cubic Bezier segment: start anchor P0, start handle P1, end handle P2,
// end anchor P3. Neighbours in a contour share the anchor where they meet.
#include "engine/geometry/path/Unit.h"

namespace QV {
class GStrokeBezier;
}

namespace QV::FStroke {

class UndoRevChain;

class UnitBez : public Unit {
public:
    UnitBez(Pt* p0, Pt* p1, Pt* p2, Pt* p3, Basis* owner);

    int32_t typeCode() const override { return TypeUnitBez; }
    void collectPoints(Array<Pt*>& out) override;
    void reverse() override;
    Base* clone() const override;
    void writeData(ARCBase& archive) override;

    bool hitsRect(const FRect& r) override;
    bool hitsPoint(const TmpPoint<float>& q, float tolerance) override;
    // Null outside 0..3.
    Pt* point(int index) const override { return index >= 0 && index < 4 ? pts[index] : nullptr; }
    // Changes nothing and answers null outside 0..3. Views are not told.
    UndoSetPt* setPoint(int index, Pt* pt, bool wantUndo) override;
    int32_t pointCount() const override { return 4; }
    FRect computeBounds() const override;
    int memorySize() const override { return static_cast<int>(sizeof *this) + Base::memorySize(); }

    // A new shape of the base (0) or current (1) positions.
    GStrokeBezier* toShape(int which) const;
    // Links next between this unit and its present next one.
    void linkAfter(UnitBez* next);
    // Opens the contour after this unit.
    void cutAfter();

    Pt* pts[4] = {};
    uint8_t joinStart = 1;
    uint8_t joinEnd = 1;

private:
    // The four base positions; false when a slot is empty.
    bool controlPoints(TmpPoint<float> out[4]) const;
};

// The first unit of the unit's contour (the unit itself when closed).
UnitBez* chainHead(UnitBez* unit);
// The units of the contour from its head, in linkNext order.
void chainUnits(UnitBez* unit, Array<UnitBez*>& out);
// Reverses the unit's contour: links and points swap ends.
UndoRevChain* reverseChain(UnitBez* unit, bool wantUndo);
// Detached copies of the units with shared points cloned once: new points
// first, then the units, links kept inside the set.
void duplicateUnits(const Array<UnitBez*>& units, Array<Base*>& out);
// Steps a contour walk may take in the unit's path set.
int walkLimit(const Base* element);

} // namespace QV::FStroke
