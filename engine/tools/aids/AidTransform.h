#pragma once
// Free transform by four independent corners, and its two constrained
// kinds: the parallelogram (an edge moves parallel to itself) and the
// trapezoid (an edge shrinks or grows about its midpoint).
#include <array>

#include "engine/tools/aids/AidModify.h"

namespace QV {

class Pinsel::AidTransform : public Pinsel::AidModify {
public:
    using Corners = std::array<TmpPoint<float>, 4>;   // top-left, top-right, bottom-right, bottom-left

    using AidModify::AidModify;
    const char* displayName() const override { return aidDisplayName(AidName::Transform); }
    void apply(Pinsel*) override;
    void handlePoints(TmpPolygon<float>& out) override;
    void outlinePoints(TmpPolygon<float>& out) override;
    void saveShape() override { savedCorners = corners; }
    void restoreShape() override { corners = savedCorners; }
    bool dragHandle(Pinsel* engine, int handle, const TmpPoint<float>& delta) override;
    FBitmap* transformBitmap(Pinsel* engine, FBitmap* source, bool quick) override;
    void refineRows(Pinsel* engine, FBitmap* node, FBitmap* source, int first, int last) override;

    // The source's corners mapped into the corners: the destination's
    // offset in its parent and the quadrilateral relative to it.
    bool mapFloat(FBitmap* source, Point& at, TmpPoint<float> quad[4]) const;
    static float triangleArea(const TmpPoint<float>& p, const TmpPoint<float>& q, const TmpPoint<float>& r);

    Corners initialCorners{};
    Corners corners{};
    Corners savedCorners{};
    bool cornersSet = false;
};

class Pinsel::AidSlant : public Pinsel::AidTransform {
public:
    using AidTransform::AidTransform;
    const char* displayName() const override { return aidDisplayName(AidName::Slant); }
    void handlePoints(TmpPolygon<float>& out) override;
    bool dragHandle(Pinsel* engine, int handle, const TmpPoint<float>& delta) override;

    int axis = 0;   // 0 undecided, 1 top and bottom edges, 2 left and right
};

class Pinsel::AidTrapezoid : public Pinsel::AidSlant {
public:
    using AidSlant::AidSlant;
    const char* displayName() const override { return aidDisplayName(AidName::Trapezoid); }
    void handlePoints(TmpPolygon<float>& out) override;
    bool dragHandle(Pinsel* engine, int handle, const TmpPoint<float>& delta) override;
};

} // namespace QV
