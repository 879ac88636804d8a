/*
 * Curves and shape lists passed to the drawing calls are copied into vectors in the order of the
 * calls, so that a test can compare them afterwards. Moves, lines and bitmaps leave no trace. Each
 * curve adds one entry to beziers and one to colours, so the same index in both belongs to the
 * same call.
 */
#pragma once
// A drawing surface that records what it is asked to draw.
#include <string>
#include <vector>

#include "engine/bitmap/DCBase.h"
#include "engine/geometry/GStroke.h"

namespace QV::test {

class RecordingDC : public DCBase {
public:
    // The fields are copied out one by one, since the caller may free its shapes once the call
    // returns. The three vectors run in parallel, one entry for each shape.
    struct ShapeCall {
        std::vector<int32_t> types;
        std::vector<int32_t> tags;
        std::vector<uint8_t> anchored;
        Point origin;
        float zoom = 0;
        uint32_t colour = 0;
    };

    void moveTo(int, int) override {}
    void lineTo(int, int, uint32_t) override {}
    void polyBezier(const TmpPolygon<float>& points, uint32_t colour) override
    {
        std::vector<TmpPoint<float>> p(points.data(), points.data() + points.count());
        beziers.push_back(p);
        colours.push_back(colour);
    }
    void drawShapes(const Array<GStroke*>& shapes, const Point& origin, float zoom, uint32_t colour) override
    {
        ShapeCall c;
        for (int i = 0; i < shapes.count(); ++i) {
            c.types.push_back(shapes[i]->typeCode());
            c.tags.push_back(shapes[i]->tag);
            c.anchored.push_back(shapes[i]->anchored);
        }
        c.origin = origin;
        c.zoom = zoom;
        c.colour = colour;
        shapeCalls.push_back(c);
    }
    void drawBitmap(const Point&, FBitmap*, const PixBlkRGB&, int, int, uint8_t, uint8_t, uint8_t) override {}

    std::vector<std::vector<TmpPoint<float>>> beziers;
    std::vector<uint32_t> colours;
    std::vector<ShapeCall> shapeCalls;
};

} // namespace QV::test
