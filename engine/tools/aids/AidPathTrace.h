#pragma once
// The paths of the path tool turned into pixels: the filled paths as the
// selection, filled with the drawing colour, or stroked with the brush.
// And one node merged into another with a blend mode.
#include "engine/tiles/TmpPolyPolygon.h"
#include "engine/tools/Aid.h"

namespace QV {

// The selected contours as polylines, each cubic flattened to within a
// pixel, each with its contour's closed flag; a contour of fewer than four
// control points gives an empty polyline.
void flattenPaths(Pinsel* engine, TmpPolyPolygon<float>& out);

class Pinsel::AidPathTrace : public Pinsel::AidOnce {
public:
    using AidOnce::AidOnce;
};

class Pinsel::AidPathTraceSelection : public Pinsel::AidPathTrace {
public:
    AidPathTraceSelection(void* ctx, int slot = 0) : AidPathTrace(ctx), slot(slot) {}
    void apply(Pinsel* engine) override;
    int slot;
};

class Pinsel::AidPathTraceFill : public Pinsel::AidPathTrace {
public:
    using AidPathTrace::AidPathTrace;
    void apply(Pinsel* engine) override;
};

class Pinsel::AidPathTracePen : public Pinsel::AidPathTrace {
public:
    AidPathTracePen(void* ctx, FormBasePen* pen) : AidPathTrace(ctx), pen(pen) {}
    void apply(Pinsel* engine) override;
    FormBasePen* pen;   // not owned
};

// Merges the source into the target by the blend mode through the masks,
// with the target's pixel undo. Nothing is owned.
class Pinsel::AidCalcROP : public Pinsel::Aid {
public:
    AidCalcROP(void* ctx, int mode, FBitmap* source, FBitmap* target, Array<FBitmap*>* masks)
        : Aid(ctx), mode(mode), source(source), targetNode(target), masks(masks)
    {
    }
    void begin(Pinsel* engine) override;
    const char* displayName() const override { return aidDisplayName(AidName::CalcROP); }
    int mode;
    FBitmap* source;
    FBitmap* targetNode;
    Array<FBitmap*>* masks;
};

} // namespace QV
