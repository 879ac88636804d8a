/*
 * Gives the tests a plain picture of a node: readNode copies its planes into arrays, mapNode with
 * mirrored or turned works out the expected arrays one pixel at a time, and == compares them with
 * what an operation produced. Data goes in through patternPlane, which writePlane stores row by
 * row in the planes of a node such as the one patternedRGB makes. The arrays own their samples, so
 * a snapshot read before an operation is not changed by it.
 */
#pragma once
// Nodes filled from plain sample arrays and read back into them, for
// comparing geometry operations with per-pixel references.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/geometry/transform/GeometryPlanes.h"

namespace QV::testing {

struct PlaneArray {
    int w = 0, h = 0;
    std::vector<uint16_t> v;
    PlaneArray() = default;
    PlaneArray(int w, int h, uint16_t fill = 0) : w(w), h(h), v(static_cast<size_t>(w) * h, fill) {}
    // Samples lie row by row, so &at(0, y) starts a run of w samples, which readPlane relies on.
    // The caller keeps x and y in range.
    uint16_t& at(int x, int y) { return v[static_cast<size_t>(y) * w + x]; }
    uint16_t at(int x, int y) const { return v[static_cast<size_t>(y) * w + x]; }
    bool operator==(const PlaneArray& o) const { return w == o.w && h == o.h && v == o.v; }
};

inline PlaneArray readPlane(FBitmap* plane)
{
    PlaneArray a(plane->width, plane->height);
    for (int y = 0; y < a.h; ++y)
        plane->readRun(Point(0, y), a.w, &a.at(0, y));
    return a;
}

inline void writePlane(FBitmap* plane, const PlaneArray& a)
{
    for (int y = 0; y < a.h; ++y)
        plane->writeRun(Point(0, y), a.w, a.v.data() + static_cast<size_t>(y) * a.w, false);
}

// A pattern with whole uniform tiles (every third tile), a transparent
// mask tile column and detail elsewhere.
inline PlaneArray patternPlane(int w, int h, int seed, bool isMask)
{
    PlaneArray a(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Tiles are 64 x 64. With seed 0, tile (1, 2) is uniform because 1 + 2 + 0 divides by
            // 3, and it holds 0x1000 * 1 + 1 = 0x1001.
            const int tx = x / 64, ty = y / 64;
            uint16_t v;
            // Tested first, so column 0 of a mask is 0 even where the next rule would give a
            // uniform value.
            if (isMask && tx == 0)
                v = 0;
            else if ((tx + ty + seed) % 3 == 0)
                v = static_cast<uint16_t>(0x1000 * (seed + 1) + tx);
            else
                v = static_cast<uint16_t>((x * 131 + y * 977 + seed * 7919) * 40503u);
            a.at(x, y) = v;
        }
    return a;
}

struct NodeArrays {
    std::vector<PlaneArray> planes;   // channels, then the mask when present
    bool operator==(const NodeArrays& o) const { return planes == o.planes; }
};

inline NodeArrays readNode(FBitmap* node)
{
    NodeArrays out;
    for (int i = 0; i < geometryPlaneCount(node); ++i)
        out.planes.push_back(readPlane(geometryPlane(node, i)));
    if (node->mask)
        out.planes.push_back(readPlane(node->mask));
    return out;
}

// An RGB node at 16 bits with a patterned mask.
inline FBitmapRGB* patternedRGB(int w, int h, bool withMask)
{
    // The caller owns the node.
    FBitmapRGB* n = FBitmapRGB::create(w, h, withMask, false, 16);
    for (int i = 0; i < 3; ++i)
        writePlane(n->channel(i), patternPlane(w, h, i, false));
    if (withMask)
        writePlane(n->mask, patternPlane(w, h, 5, true));
    return n;
}

inline PlaneArray mirrored(const PlaneArray& a, bool vertical, bool horizontal)
{
    PlaneArray b(a.w, a.h);
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x)
            b.at(horizontal ? a.w - 1 - x : x, vertical ? a.h - 1 - y : y) = a.at(x, y);
    return b;
}

inline PlaneArray turned(const PlaneArray& a, int turns)
{
    // Folds negative counts too: -1 & 3 is 3, one turn the other way.
    turns &= 3;
    const bool across = turns % 2 == 1;
    PlaneArray b(across ? a.h : a.w, across ? a.w : a.h);
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x) {
            const uint16_t v = a.at(x, y);
            switch (turns) {
            case 0: b.at(x, y) = v; break;
            // Clockwise: in a 4 x 3 array, (0, 0) goes to (2, 0) and (3, 0) to (2, 3).
            case 1: b.at(a.h - 1 - y, x) = v; break;
            case 2: b.at(a.w - 1 - x, a.h - 1 - y) = v; break;
            default: b.at(y, a.w - 1 - x) = v; break;
            }
        }
    return b;
}

inline NodeArrays mapNode(const NodeArrays& n, const std::function<PlaneArray(const PlaneArray&)>& f)
{
    NodeArrays out;
    for (const PlaneArray& p : n.planes)
        out.planes.push_back(f(p));
    return out;
}

} // namespace QV::testing
