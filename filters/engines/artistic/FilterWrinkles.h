#pragma once
// Wrinkles: the area as a crumpled sheet, split into triangles whose edge
// midpoints move by offsets seeded from their own coordinates, each lit
// by a fixed light, projected and filled with the layer's pixels.
#include <cstdint>
#include <cstddef>

#include "filters/engines/common/Vector3.h"
#include "filters/framework/FilterBuffAll.h"

namespace QV {

class FilterWrinkles : public Pinsel::FilterBuffAll {
public:
    // A mesh point: position, then texture position in the area.
    struct Vertex {
        Vector3 p;
        float u = 0.0f, v = 0.0f;
    };

    FilterWrinkles();

    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    const char* displayName() const override { return "しわ"; }
    const char* className() const override { return "FilterWrinkles"; }

    // The subdivision depth for an area.
    static int levelFor(int w, int h, int maximumLevel);
    // The offset of one coordinate of a midpoint, scale a.
    static float jitter(const Vertex& m, float a, int32_t seedOffset);

    int32_t maximumLevel = 6;   // 1..9
    int32_t strength = 30;      // 1..200
    uint8_t smooth = 0;
    int32_t seedOffset = 0;     // 0..99
    Vector3 light;

    // The run's planes and sizes, for the drawing (WrinklesTriangles.cpp).
    struct Run;

private:
    void subdivide(Run& run, const Vertex& a, const Vertex& b, const Vertex& c, int depth);
    void drawTriangle(Run& run, const Vertex& a, const Vertex& b, const Vertex& c) const;
};

class FilterWrinklesWithData : public FilterWrinkles {
public:
    // Level held to 1..9, strength to 1..200, the type to 1..100.
    FilterWrinklesWithData(int32_t level, int32_t strength, bool smooth, int32_t type);
    const char* className() const override { return "FilterWrinklesWithData"; }
};

struct FilterWrinkles::Run {
    Pinsel* engine = nullptr;
    int w = 0, h = 0, channels = 0, level = 1;
    ptrdiff_t stride = 0;
    uint16_t* const* source = nullptr;
    const uint16_t* sourceMask = nullptr;
    uint16_t* const* destination = nullptr;
    uint16_t* destinationMask = nullptr;
    float scale = 0.0f;
    int counted = 0, perStep = 1;
};

} // namespace QV
