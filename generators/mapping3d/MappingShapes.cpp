// The faceted shapes' faces: corners in units of the half extents, the part
// of the picture each face carries and the angles that lay it flat.
#include "generators/mapping3d/Tool3DMapping.h"

namespace QV {

namespace {

struct Corner {
    float x, y, z, u, v;
};
// Corners follow the order facePixel expects: 0 to 1 is the left edge and 3 to 2 the right. The
// angles are in degrees and go to toFaceFrame, which applies them after the shape's rotation is
// undone.
struct FaceSpec {
    Corner p[4];
    float ax, ay, az;
};

constexpr float kThird = 0.33333334f;
constexpr float kTwoThirds = 0.6666667f;

} // namespace

// Runs once to fit the output size and again in prepareFaces, where the projection uses the new
// centre. The result depends on the half extents and focal length, so those must be set first.
std::vector<Face> Tool3DMapping::buildFaces() const
{
    const float w = halfWidth, h = halfHeight;
    const float t = kThird, tt = kTwoThirds;
    std::vector<FaceSpec> specs;
    switch (shape) {
    case Cube:
        // The picture is divided into thirds as a cross: the front takes the middle cell, and the
        // top, bottom, left and right faces take the cells beside it. Neighbouring faces share
        // picture coordinates along their common edges with the front, so the pattern runs on.
        specs = {
            {{{-w, h, -w, t, t}, {-w, -h, -w, t, tt}, {w, -h, -w, tt, tt}, {w, h, -w, tt, t}}, 0, 0, 0},
            {{{-w, h, w, t, 0}, {-w, h, -w, t, t}, {w, h, -w, tt, t}, {w, h, w, tt, 0}}, 90, 0, 0},
            {{{-w, -h, -w, t, tt}, {-w, -h, w, t, 1}, {w, -h, w, tt, 1}, {w, -h, -w, tt, tt}}, -90, 0, 0},
            {{{-w, h, w, 0, t}, {-w, -h, w, 0, tt}, {-w, -h, -w, t, tt}, {-w, h, -w, t, t}}, 0, -90, 0},
            {{{w, h, -w, tt, t}, {w, -h, -w, tt, tt}, {w, -h, w, 1, tt}, {w, h, w, 1, t}}, 0, 90, 0},
        };
        break;
    case TriangularPyramid:
        // Triangles repeat the apex as corners 0 and 3. Here both copies have u = 0.5, so the
        // picture is cut to the triangle: halfway down the first face, u runs from 0.25 to 0.75.
        specs = {
            {{{0, -h, -w, 0.5f, 0}, {-w, -h, w, 0, 1}, {w, -h, w, 1, 1}, {0, -h, -w, 0.5f, 0}}, -90, 0, 0},
            {{{0, h, 0, 0.5f, 0}, {-w, -h, w, 0, 1}, {0, -h, -w, 0.5f, 1}, {0, h, 0, 0.5f, 0}}, 0, 45, 0},
            {{{0, h, 0, 0.5f, 0}, {0, -h, -w, 0.5f, 1}, {w, -h, w, 1, 1}, {0, h, 0, 0.5f, 0}}, 0, 45, 0},
        };
        break;
    case SquarePyramid:
        // The two apex copies have u = 0 and u = 1, so each row of a side face spans the picture's
        // full width, squeezed towards the tip.
        specs = {
            {{{0, h, 0, 0, 0}, {-w, -h, -w, 0, 1}, {w, -h, -w, 1, 1}, {0, h, 0, 1, 0}}, 45, 0, 0},
            {{{0, h, 0, 0, 0}, {-w, -h, w, 0, 1}, {-w, -h, -w, 1, 1}, {0, h, 0, 1, 0}}, 0, 90, 45},
            {{{0, h, 0, 0, 0}, {w, -h, -w, 0, 1}, {w, -h, w, 1, 1}, {0, h, 0, 1, 0}}, 0, 90, 45},
            {{{0, h, 0, 0, 0}, {w, -h, w, 0, 1}, {-w, -h, w, 1, 1}, {0, h, 0, 1, 0}}, 0, 180, 45},
            {{{-w, -h, -w, 0, 0}, {-w, -h, w, 0, 1}, {w, -h, w, 1, 1}, {w, -h, -w, 1, 0}}, -90, 0, 0},
        };
        break;
    case Octahedron:
        // The lower four faces start at the bottom tip and list the other two corners in swapped
        // order, which keeps their normals pointing outwards for the facing test in prepareFaces.
        specs = {
            {{{0, h, 0, 0, 0}, {-w, 0, -w, 0, 1}, {w, 0, -w, 1, 1}, {0, h, 0, 1, 0}}, 45, 0, 0},
            {{{0, h, 0, 0, 0}, {-w, 0, w, 0, 1}, {-w, 0, -w, 1, 1}, {0, h, 0, 1, 0}}, 0, 90, 45},
            {{{0, h, 0, 0, 0}, {w, 0, -w, 0, 1}, {w, 0, w, 1, 1}, {0, h, 0, 1, 0}}, 0, 90, 45},
            {{{0, h, 0, 0, 0}, {w, 0, w, 0, 1}, {-w, 0, w, 1, 1}, {0, h, 0, 1, 0}}, 0, 180, 45},
            {{{0, -h, 0, 0, 0}, {w, 0, -w, 0, 1}, {-w, 0, -w, 1, 1}, {0, -h, 0, 1, 0}}, -225, 0, 0},
            {{{0, -h, 0, 0, 0}, {-w, 0, -w, 0, 1}, {-w, 0, w, 1, 1}, {0, -h, 0, 1, 0}}, 0, 90, 225},
            {{{0, -h, 0, 0, 0}, {w, 0, w, 0, 1}, {w, 0, -w, 1, 1}, {0, -h, 0, 1, 0}}, 0, 90, 225},
            {{{0, -h, 0, 0, 0}, {-w, 0, w, 0, 1}, {w, 0, w, 1, 1}, {0, -h, 0, 1, 0}}, 0, 180, 45},
        };
        break;
    case Plate:
        specs = {{{{-w, h, 0, 0, 0}, {-w, -h, 0, 0, 1}, {w, -h, 0, 1, 1}, {w, h, 0, 1, 0}}, 0, 0, 0}};
        break;
    case TrianglePlate:
        specs = {{{{0, h, 0, 0, 0}, {-w, -h, 0, 0, 1}, {w, -h, 0, 1, 1}, {0, h, 0, 1, 0}}, 0, 0, 0}};
        break;
    // The remaining shapes have no faces and return an empty list.
    default: break;
    }
    std::vector<Face> faces;
    faces.reserve(specs.size());
    for (const FaceSpec& s : specs) {
        FaceVertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i].set(s.p[i].x, s.p[i].y, s.p[i].z, s.p[i].u, s.p[i].v);
            const Vector3 r = rotate(v[i].position());
            // Turned about its own centre first, then moved out by focalLength. At that depth the
            // projection's scale is 1, so a unit at the shape's centre covers one pixel.
            v[i].x = r.x, v[i].y = r.y, v[i].z = r.z + focalLength;
            project(v[i]);
        }
        Face f(v[0], v[1], v[2], v[3]);
        // Set after construction, since the constructor clears the angles.
        f.faceAngles = Vector3(s.ax, s.ay, s.az);
        faces.push_back(f);
    }
    return faces;
}

} // namespace QV
