#pragma once
// The blur and sharpen engines of the Filter menu: configurations of the
// framework's circular blur and of its sharpening kernel.
#include "filters/framework/FilterOutFocus3.h"
#include "filters/framework/FilterSharp.h"

namespace QV {

// A circular blur whose radius is set after construction: the kernel
// built by the constructor is replaced, and radii of 10 and more run on a
// coarser grid.
class FilterShadingBase : public Pinsel::FilterOutFocus3 {
public:
    explicit FilterShadingBase(int value) : FilterOutFocus3(2.0f, value, 1) {}
    void setRadius(float r);
    // The grid's skip for a radius.
    static int skipFor(float r) { return static_cast<int>(r * 0.1f); }
};

class FilterShadingGaussWithData : public FilterShadingBase {
public:
    explicit FilterShadingGaussWithData(float r = 10.0f);
    const char* displayName() const override { return "ぼかし"; }
    const char* className() const override { return "FilterShadingGaussWithData"; }
};

// The blur acts in proportion to the local edge strength.
class FilterOutFocusBorder : public FilterShadingBase {
public:
    FilterOutFocusBorder();
    const char* className() const override { return "FilterOutFocusBorder"; }
};

class FilterShadingEdgeWithData : public FilterOutFocusBorder {
public:
    explicit FilterShadingEdgeWithData(float r = 10.0f) { setRadius(r); }
    const char* displayName() const override { return "境界のみぼかし"; }
    const char* className() const override { return "FilterShadingEdgeWithData"; }
};

// The blur acts everywhere but on the edges.
class FilterOutFocusNoborder : public FilterShadingBase {
public:
    FilterOutFocusNoborder();
    const char* className() const override { return "FilterOutFocusNoborder"; }
};

class FilterShadingNoEdgeWithData : public FilterOutFocusNoborder {
public:
    explicit FilterShadingNoEdgeWithData(float r = 10.0f) { setRadius(r); }
    const char* displayName() const override { return "境界以外ぼかし"; }
    const char* className() const override { return "FilterShadingNoEdgeWithData"; }
};

// Each result is the source pushed away from its blur.
class FilterUnsharp : public FilterShadingBase {
public:
    FilterUnsharp();
    // The sharpened channels read the coverage and the source mask; the
    // mask plane is not blurred.
    unsigned planesTouched() const override;
    const char* className() const override { return "FilterUnsharp"; }
};

class FilterUnSharpMaskWithData : public FilterUnsharp {
public:
    explicit FilterUnSharpMaskWithData(float r = 10.0f) { setRadius(r); }
    const char* displayName() const override { return "アンシャープマスク"; }
    const char* className() const override { return "FilterUnSharpMaskWithData"; }
};

// Sharpening in proportion to the edge strength.
class FilterSharpBorder : public Pinsel::FilterSharp {
public:
    FilterSharpBorder();
    const char* className() const override { return "FilterSharpBorder"; }
};

class FilterSharpEdgeWithData : public FilterSharpBorder {
public:
    // Levels outside 0 to 7 count as 0.
    explicit FilterSharpEdgeWithData(int level = 3);
    const char* displayName() const override { return "境界のみシャープ"; }
    const char* className() const override { return "FilterSharpEdgeWithData"; }
};

// The immediate sharpen: the level-1 kernel.
Pinsel::FilterSharp* makeSharp();

} // namespace QV
