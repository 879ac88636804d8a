#pragma once
// Points and units made for one edit before the path set changes.
#include "engine/geometry/path/PathEdits.h"
#include "engine/tiles/Array.h"

namespace QV::FStroke {

class Base;

// Each list is marked handed over just before the set takes it (insertNew
// or an insertion record); after a failure the set's rollback frees what
// it took and discardUnjoined deletes the rest.
class NewElements {
public:
    NewElements() = default;
    // Room made up front, with the arrays' default growth.
    NewElements(int pointRoom, int unitRoom) : points(pointRoom, -1), units(unitRoom, -1) {}

    // Deletes the lists not handed over, units first (they hold points);
    // a second call deletes nothing.
    void discardUnjoined()
    {
        if (!unitsHandedOver)
            discardNew(units, 0);
        if (!pointsHandedOver)
            discardNew(points, 0);
        unitsHandedOver = pointsHandedOver = true;
    }

    Array<Base*> points;
    Array<Base*> units;
    bool pointsHandedOver = false;
    bool unitsHandedOver = false;
};

} // namespace QV::FStroke
