#pragma once
// A point element: an anchor, or a handle when some unit holds it as P1 or
// P2. It has a committed base position and a current one shown during drags.
#include "engine/geometry/path/Base.h"
#include "engine/tiles/TmpPoint.h"

namespace QV::FStroke {

class Pt : public Base {
public:
    // A saved base position; apply swaps it with the point's.
    class Storage {
    public:
        Storage(Pt* point, const TmpPoint<float>& stored) : pt(point), pos(stored) {}
        virtual ~Storage() = default;
        virtual void apply();

        Pt* pt;
        TmpPoint<float> pos;
    };

    Pt(const TmpPoint<float>& p, Basis* owner);

    int32_t typeCode() const override { return TypePt; }
    bool isPt() const override { return true; }
    bool isHandle() const override;
    FRect bounds() override { return FRect(basePos.x, basePos.y, basePos.x, basePos.y); }
    Base* clone() const override;
    void writeData(ARCBase& archive) override;

    // For each user: its P0 when this is its P1, its P3 when this is its P2.
    void anchorsOf(Array<Pt*>& out) const;
    // For each user: its P1 when this is its P0, its P2 when this is its P3.
    void handlesOf(Array<Pt*>& out) const;
    // Anchor and opposite handle (or null) pairs of a handle.
    void joinedHandles(Array<Pt*>& out, bool withOpposite) const;
    // which 0: the base position, else the current one.
    TmpPoint<float> position(int which) const { return which == 0 ? basePos : curPos; }
    void setPosition(const TmpPoint<float>& p, int which);
    Storage* createStorage() { return new Storage(this, basePos); }
    int memorySize() const override { return static_cast<int>(sizeof *this) + Base::memorySize(); }

    TmpPoint<float> basePos;
    TmpPoint<float> curPos;
};

} // namespace QV::FStroke
