#pragma once
// The abstract element of a path set.
#include <cstdint>

#include "engine/geometry/path/Chain.h"
#include "engine/tiles/Array.h"
#include "engine/tiles/FRect.h"
#include "engine/tiles/String.h"

namespace QV {
class ARCBase;
}

namespace QV::FStroke {

class Basis;
class Pt;
class UnitBez;

class Base : public Chain {
public:
    enum TypeCode : int32_t { TypePt = 2, TypeUnitBez = 257, TypeBasis = 1024 };

    Base(Basis* owner, const char* name);
    virtual ~Base();

    virtual int32_t typeCode() const = 0;
    virtual bool isBasis() const { return false; }
    virtual bool isPt() const { return false; }
    virtual bool isHandle() const { return false; }
    virtual bool isUnit() const { return false; }
    // A unit's points P0..P3 that are set.
    virtual void collectPoints(Array<Pt*>&) {}
    virtual void dependencyRemoved(Base*) {}
    virtual void dependencyRestored(Base*) {}
    // A unit swaps its ends.
    virtual void reverse() {}
    virtual void invalidate() {}
    virtual bool boundsDirty() const { return false; }
    virtual FRect bounds() { return FRect(); }
    // A detached copy without links; null for a path set.
    virtual Base* clone() const { return nullptr; }
    // The class data of the element's record.
    virtual void writeData(ARCBase& archive) = 0;
    virtual void recompute() {}

    void appendUsers(Array<Base*>& out) const;
    void appendDependents(Array<Base*>& out) const;
    // The users, their users, and so on (dependents are not followed).
    void collectRelated(Array<Base*>& out) const;
    // Every unit of the contours of this unit, or of a point's users.
    void collectChains(Array<UnitBez*>& out, bool viaUsers);

    void addUser(UnitBez* unit);
    // The occurrence at the hint when it is there, else the first; the array
    // goes with the last user. Answers the index it removed, or -1.
    int removeUser(UnitBez* unit, int hint = -1);
    // Puts a user back at an index (appends when outside the list), so that
    // undo restores the order.
    void insertUser(UnitBez* unit, int index);
    int userCount() const { return users ? users->count() : 0; }
    UnitBez* user(int i) const { return (*users)[i]; }

    void setName(const char* text) { name.assign(text); }
    // Bytes held by the element, its name and its arrays.
    virtual int memorySize() const;

    UnitBez* linkPrev = nullptr;
    UnitBez* linkNext = nullptr;
    uint8_t state = 1;
    String name;
    Basis* owner;
    Array<Base*>* dependents = nullptr;
    Array<UnitBez*>* users = nullptr;
    int32_t saveIndex = 0;

    // Occurrences in the owner's active list.
    int32_t activeCount = 0;
    // Set membership during one walk of the owner (see Basis::beginMarks).
    uint32_t markGeneration = 0;
    uint32_t markBits = 0;
};

} // namespace QV::FStroke
