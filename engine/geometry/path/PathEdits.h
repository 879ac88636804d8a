#pragma once
// Selection and insertion steps shared by the path edits and path commands.
#include <memory>

#include "engine/tiles/Array.h"
#include "engine/tiles/TmpPoint.h"

namespace QV::FStroke {

class Base;
class Basis;
class Pt;
class Drafter;
class UnitBez;
class UndoPtModify;

// Empties the active list, telling the views; the record is pushed when asked.
void clearSelection(Drafter& drafter, Basis& basis, bool record);
// Activates each element (exclusive, without undo) behind one pushed record
// of the whole list; nothing when the list is empty.
void selectList(Drafter& drafter, Basis& basis, const Array<Base*>& list, bool record);
// Both positions of the point become p, as Pt::setPosition(p, 0) does, but
// without allocating, so that a change half made cannot be cut short.
void commitPosition(Pt* point, const TmpPoint<float>& p);
// The units that use a point that moves to to[i], each once: what
// commitPositions invalidates.
void movedUsers(Basis& basis, const Array<Pt*>& points, const Array<TmpPoint<float>>& to, Array<UnitBez*>& users);
// commitPosition for each point and its new place to[i], with the units
// from movedUsers invalidated once before the moves and once after rather
// than around every point: the views' dirty area and the cached bounds come
// out the same. Allocates nothing.
void commitPositions(const Array<Pt*>& points, const Array<TmpPoint<float>>& to, const Array<UnitBez*>& users);
// A memento of the points' positions, with room for all of them taken first.
std::unique_ptr<UndoPtModify> positionMemento(const Array<Pt*>& points);
// Toggles each element with undo (activation exclusive) into one list that
// is pushed before the first change.
void toggleList(Drafter& drafter, Basis& basis, const Array<Base*>& list);
// Inserts new elements in order with undo. On an error those not yet in
// the set are detached from their points and deleted; the caller's
// rollback takes back the rest.
void insertNew(Drafter& drafter, Basis& basis, const Array<Base*>& elements, bool record);
// Deletes elements that never joined a set, units first detached.
void discardNew(const Array<Base*>& elements, int from);

} // namespace QV::FStroke
