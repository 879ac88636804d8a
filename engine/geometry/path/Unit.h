#pragma once
// A segment of a contour; it refers to point elements and holds none.
#include "engine/geometry/path/Base.h"
#include "engine/tiles/TmpPoint.h"

namespace QV::FStroke {

class UndoSetPt;

class Unit : public Base {
public:
    explicit Unit(Basis* owner) : Base(owner, nullptr) {}

    bool isUnit() const override { return true; }
    // Marks the bounds stale and tells the owner's views.
    void invalidate() override;
    bool boundsDirty() const override { return boundsStale != 0; }
    FRect bounds() override;

    virtual bool hitsRect(const FRect&) { return true; }
    virtual bool hitsPoint(const TmpPoint<float>&, float) { return true; }
    virtual Pt* point(int) const { return nullptr; }
    virtual UndoSetPt* setPoint(int, Pt*, bool) { return nullptr; }
    virtual int32_t pointCount() const { return 0; }
    virtual FRect computeBounds() const = 0;

    FRect cachedBounds;
    uint8_t boundsStale = 1;
    uint8_t visited = 0;
    Base* unitLinkA = nullptr;
    Base* unitLinkB = nullptr;

private:
    // The part of invalidate that follows no link.
    void invalidateSelf();
};

} // namespace QV::FStroke
