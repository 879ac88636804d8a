#pragma once
// Undo units of path changes. Each apply swaps the recorded state with the
// live one, so one apply undoes and the next redoes. They are also engine
// undo units, so a path list can travel in a document's undo.
#include <cstdint>

#include "engine/bitmap/UndoBase.h"
#include "engine/geometry/path/Pt.h"
#include "engine/tiles/Array.h"
#include "engine/tiles/TmpPoint.h"

namespace QV::FStroke {

class Basis;
class UnitBez;

class Undo : public FBitmap::UndoBase {
public:
    void willModifyBlock(int, int) override {}
    void discard() override {}
};

// The units of one step, taken back last to first and made again in order.
class UndoAry : public Undo {
public:
    UndoAry() : items(0, 16) {}
    ~UndoAry() override;

    // Null is ignored.
    void append(Undo* unit)
    {
        if (unit) {
            if (items.count() == items.capacity() && items.count() > 64)
                items.reserve(items.count());
            items.add(unit);
        }
    }
    void apply(bool redraw) override;
    int memorySize() override;
    // Empty, or its last unit and the later unit (or the later list's only
    // unit) are moves.
    bool canMerge(UndoBase* later) override;
    // Takes a later list's units (deleting the list) or the unit itself.
    void add(UndoBase* later) override;

    Array<Undo*> items;
    uint8_t backward = 1;
};

class UndoSetPt : public Undo {
public:
    UndoSetPt(UnitBez* u, int i, Pt* p) : unit(u), index(i), point(p) {}
    void apply(bool) override;
    int memorySize() override { return static_cast<int>(sizeof *this); }

    UnitBez* unit;
    int32_t index;
    Pt* point;
    // Where the unit stood among the recorded point's users, and where it
    // stands among the users of the point now in the slot.
    int32_t userIndex = -1;
    int32_t liveIndex = -1;
};

// An element put into (or, as UndoActiveDel, taken out of) the active
// list at a position; apply takes it out or puts it back at that position,
// so the list's order survives undo.
class UndoActive : public Undo {
public:
    UndoActive(Base* e, Basis* b, int at, bool isActivated)
        : element(e), basis(b), activated(isActivated ? 1 : 0), position(at)
    {
    }
    void apply(bool) override;
    int memorySize() override { return static_cast<int>(sizeof *this); }

    Base* element;
    Basis* basis;
    uint8_t activated;
    int32_t position;
};

class UndoActiveDel : public UndoActive {
public:
    UndoActiveDel(Base* e, Basis* b, int at) : UndoActive(e, b, at, false) {}
};

// A set activated at once; undone by clearing the whole active list and
// redone by activating the set exclusively.
class UndoActiveAll : public Undo {
public:
    UndoActiveAll(const Array<Base*>& elements, Basis* b, bool isCleared);
    void apply(bool) override;
    // Puts the snapshot back.
    virtual void restore();
    int memorySize() override;

    Array<Base*> snapshot;
    Basis* basis;
    uint8_t cleared;
};

// The active list cleared; undo puts the whole list back as it was.
class UndoActiveDelAll : public UndoActiveAll {
public:
    UndoActiveDelAll(const Array<Base*>& elements, Basis* b) : UndoActiveAll(elements, b, false) {}
    void restore() override;
};

// A unit linked into (or, as UndoChainDel, taken out of) its contour.
class UndoChainIns : public Undo {
public:
    explicit UndoChainIns(UnitBez* u, bool isLinked = true);
    void apply(bool) override;
    int memorySize() override { return static_cast<int>(sizeof *this); }

    UnitBez* prev;
    UnitBez* next;
    UnitBez* unit;
    uint8_t linked;
};

class UndoChainDel : public UndoChainIns {
public:
    explicit UndoChainDel(UnitBez* u) : UndoChainIns(u, false) {}
};

// Made before the contour is opened after the unit.
class UndoChainCut : public Undo {
public:
    explicit UndoChainCut(UnitBez* u);
    void apply(bool) override;
    int memorySize() override { return static_cast<int>(sizeof *this); }

    UnitBez* unit;
    UnitBez* next;
    uint8_t cut = 1;
};

class UndoGuideDirty : public Undo {
public:
    explicit UndoGuideDirty(Basis* b) : basis(b) {}
    void apply(bool) override;
    int memorySize() override { return static_cast<int>(sizeof *this); }

    Basis* basis;
};

// Base positions of points, swapped on apply.
// The mementos live in blocks owned by the unit: a transform of many points
// makes a few allocations, not one per point.
class UndoPtModify : public Undo {
public:
    UndoPtModify() : storages(0, 16), blocks_(0, 4) {}
    UndoPtModify(const UndoPtModify&) = delete;
    UndoPtModify& operator=(const UndoPtModify&) = delete;
    ~UndoPtModify() override;
    void add(Pt* point);
    void apply(bool) override;
    int memorySize() override;

    Array<Pt::Storage*> storages;
    uint8_t backward = 1;

private:
    Array<void*> blocks_;
    Pt::Storage* block_ = nullptr;
    int blockUsed_ = 0;
    int blockSize_ = 0;
};

// A move of the selection by a vector. Made before the move: it keeps the
// move set's base positions, so undo puts back exactly those points
// whatever the selection is by then.
class UndoMove : public UndoPtModify {
public:
    UndoMove(Basis* b, const TmpPoint<float>& v);
    void apply(bool redraw) override;

    Basis* basis;
    TmpPoint<float> vector;
};

// An element inserted into (or, as UndoBaseDel, removed from) its path set.
// A removed element belongs to the unit while it is out.
class UndoBaseInsDel : public Undo {
public:
    UndoBaseInsDel(Basis* b, Base* e, bool isInserted, bool ownsElement);
    ~UndoBaseInsDel() override;
    void apply(bool) override;
    int memorySize() override;

    UnitBez* prev;
    UnitBez* next;
    Basis* basis;
    Base* element;
    Chain* predecessor;
    uint8_t inserted;
    uint8_t owns;
    // Where the element stood among the users of each of its points
    // (collectPoints order), recorded when it was taken out.
    Array<int32_t> userSlots;
};

class UndoBaseIns : public UndoBaseInsDel {
public:
    UndoBaseIns(Basis* b, Base* e, bool ownsElement) : UndoBaseInsDel(b, e, true, ownsElement) {}
};

class UndoBaseDel : public UndoBaseInsDel {
public:
    UndoBaseDel(Basis* b, Base* e, bool ownsElement) : UndoBaseInsDel(b, e, false, ownsElement) {}
};

class UndoRevChain : public Undo {
public:
    explicit UndoRevChain(UnitBez* u) : unit(u) {}
    void apply(bool) override;
    int memorySize() override { return static_cast<int>(sizeof *this); }

    UnitBez* unit;
};

} // namespace QV::FStroke

namespace QV {

// A joined flag of a Bezier unit toggled: which 1 is joinStart, else joinEnd.
class UndoUnitBezCnct : public FStroke::Undo {
public:
    UndoUnitBezCnct(FStroke::UnitBez* u, int32_t w);
    void apply(bool) override;
    int memorySize() override { return static_cast<int>(sizeof *this); }

    FStroke::UnitBez* unit;
    int32_t which;
    uint8_t saved;
};

} // namespace QV
