#pragma once
// The flat faces of cubes and pyramids: camera-space corners, their
// perspective projection and the scanline renderer with soft edges.
#include "filters/engines/blocks/Filter3DGeometry.h"

namespace QV::Geometry3D {

struct Vertex {
    float x = 0, y = 0, z = 0;   // camera space, z away from the eye
    int sx = 0, sy = 0;          // target-area pixels
};

struct Face {
    Vertex v[4];        // a triangle repeats its first corner
    int corners = 4;    // edges walked by the renderer
    Vector3 normal;     // unit, pointing out of the solid
};

// Projected coordinates are kept within this many pixels.
constexpr float kScreenLimit = 1.0e6f;

// Builds a face from corner offsets around the centre; false when a corner
// lies at or behind the eye plane (no meaningful projection).
bool makeFace(const Geometry3DCell& cell, const Vector3& centre, const Vector3* offsets, int corners, Face& out);
// The scanline crossings of row Y (target-area rows).
void crossings(const Face& face, int y, float& left, float& right);
void drawFaces(const Geometry3DCell& cell, const Geometry3DTarget& target, const Face* faces, int count);

} // namespace QV::Geometry3D
