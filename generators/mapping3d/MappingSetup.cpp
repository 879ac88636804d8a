// Settings into working state: tables, light, the shape's dimensions and
// repeat counts, and the output size fitted to the turned faceted shape.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "generators/mapping3d/Tool3DMapping.h"

namespace QV {

// The screen position is zeroed here and stays so until the vertex is projected.
void FaceVertex::set(float px, float py, float pz, float pu, float pv)
{
    x = px, y = py, z = pz;
    spare[0] = spare[1] = spare[2] = 0;
    screenX = screenY = 0;
    u = pu, v = pv;
}

// The corners must already be turned and moved in front of the eye, because the plane is taken
// from them now. The angles start at zero, so buildFaces sets them after construction.
Face::Face(const FaceVertex& p0, const FaceVertex& p1, const FaceVertex& p2, const FaceVertex& p3)
{
    corner[0] = p0, corner[1] = p1, corner[2] = p2, corner[3] = p3;
    computePlane();
    faceAngles = Vector3(0, 0, 0);
}

// Uses the first three corners, which are distinct even in a triangle whose fourth repeats the
// first. Points on the plane satisfy n.p + plane[3] = 0.
void Face::computePlane()
{
    Vector3 n = Vector3::faceNormal(corner[0].position(), corner[1].position(), corner[2].position());
    n.normalize();
    faceNormal = n;
    plane[0] = n.x, plane[1] = n.y, plane[2] = n.z;
    plane[3] = -n.dot(corner[0].position());
}

// There is no picture yet, so setup stops short of setupShape.
Tool3DMapping::Tool3DMapping()
{
    setup(Sphere, 400, 400, 0, 0, 0, 4, 1, Color16(0, 0, 0, 0xFFFF), LightSettings(), 0, 0, nullptr);
}

void Tool3DMapping::setOutputSize(int w, int h)
{
    outWidth = renderWidth = w;
    outHeight = renderHeight = h;
}

// The order matters: the rotation tables, centre and picture size must be in place before
// setupShape, which turns the faces and divides by the picture's sides. The pixels are not copied,
// so the caller must keep them alive.
void Tool3DMapping::setup(int shapeValue, int width, int height, float ax, float ay, float az, int repeat, uint8_t tile,
                          const Color16& base, const LightSettings& lightIn, int tw, int th, const uint8_t* pixels)
{
    shape = shapeValue;
    repeatSetting = shape == Sphere ? std::clamp(repeat, 2, 20) : std::clamp(repeat, 1, 96);
    setOutputSize(width, height);
    angleX = ax, angleY = ay, angleZ = az;
    tilePicture = tile;
    baseColour = base;
    // Keeps the high byte of each 16-bit channel: 0x8000 becomes 0x80.
    baseRGB[0] = base.r >> 8, baseRGB[1] = base.g >> 8, baseRGB[2] = base.b >> 8;
    baseAlpha = 255;
    light = lightIn;
    textureWidth = tw, textureHeight = th, texturePixels = pixels;
    centreX = renderWidth * 0.5f;
    centreY = renderHeight * 0.5f;
    const float angles[3] = {angleX, angleY, angleZ};
    for (int i = 0; i < 3; ++i) {
        rotSin[i] = std::sin(radians(angles[i]));
        rotCos[i] = std::cos(radians(angles[i]));
        invSin[i] = std::sin(radians(-angles[i]));
        invCos[i] = std::cos(radians(-angles[i]));
    }
    lightDir = light.lightVector;
    lightDir.normalize();
    // Replaces the direction passed in with the normalised lightVector.
    light.direction = lightDir;
    ambient = light.ambient;
    if (textureWidth != 0 && textureHeight != 0 && texturePixels) {
        setupShape();
        // Fitting the faces may have changed the size, so the centre is taken again.
        centreX = renderWidth * 0.5f;
        centreY = renderHeight * 0.5f;
    }
}

void Tool3DMapping::setupShape()
{
    const int s = std::min(renderWidth, renderHeight);
    const float r = static_cast<float>(repeatSetting);
    float k = 0;
    switch (shape) {
    case Sphere: {
        shapeSize = s * 0.85f;
        uRepeat = vRepeat = r;
        break;
    }
    case Cube: k = 0.7f; break;
    case TriangularPyramid: k = 0.9f; break;
    case SquarePyramid: k = 0.95f; break;
    case Octahedron: k = 0.95f; break;
    case Plate: k = 0.95f; break;
    case TrianglePlate: k = 0.9f; break;
    default: return; // the disc sets its own dimensions when it renders
    }
    if (shape != Sphere) {
        const float size = s * k;
        // Half the distance between the first and last pixel: a size of 380 gives 189.5.
        const float half = (size - 1) * 0.5f;
        halfWidth = half;
        halfHeight = half;
        shapeSize = size;
        focalLength = 15 * half;
        if (shape == Octahedron) {
            // About half divided by the square root of 2, which puts the four corners of the
            // middle square as far from the centre as the two tips.
            halfWidth = half * 0.70711356f;
            focalLength = 15 * halfWidth;
        } else if (shape == Plate) {
            // A shorter focal length than the solids have, so the plate shows stronger
            // perspective.
            focalLength = 5 * half;
        }
        // A setting of 6 gives 2 repeats. The cube triples this because each of its faces carries
        // a third of the picture's range, leaving 2 per face.
        uRepeat = vRepeat = shape == Cube ? (r + 4) * 0.2f * 3 : (r + 4) * 0.2f;
    }
    // Adds repeats along the shorter side to keep the picture's proportions: 200 x 100 doubles
    // vRepeat.
    if (textureWidth > textureHeight)
        vRepeat *= static_cast<float>(textureWidth) / textureHeight;
    else
        uRepeat *= static_cast<float>(textureHeight) / textureWidth;
    if (shape == Sphere) {
        const int e = static_cast<int>(uRepeat);
        const int d = static_cast<int>(vRepeat) / 2;
        // Four repeats give 0.125 for both offsets: (0.5 + 0.125) * 4 = 2.5, the centre of a tile.
        uOffset = (e + 0.5f) / uRepeat - 1;
        vOffset = (d + 0.5f) / vRepeat - 0.5f;
        return;
    }
    fitToFaces(buildFaces());
}

// Takes twice the larger distance from the centre on each axis, so the shape stays centred. At
// width 400, bounds of -10 to 380 lie 210 and 180 from 200, giving 420. Only the size changes; the
// shape's dimensions and focal length keep their scale. With no faces the size stays.
void Tool3DMapping::fitToFaces(const std::vector<Face>& faces)
{
    Rect all;
    for (const Face& f : faces)
        all.unite(faceBounds(f.corner[0], f.corner[1], f.corner[2], f.corner[3]));
    if (!all.isSet())
        return;
    // Kept in 64 bits so that differences and doubling cannot overflow.
    const int64_t w = outWidth / 2;
    const int64_t h = outHeight / 2;
    const int64_t nw = 2 * std::max(std::llabs(w - all.right), std::llabs(w - all.left));
    const int64_t nh = 2 * std::max(std::llabs(h - all.bottom), std::llabs(h - all.top));
    // Projections are kept within +-2^30, so the sizes fit an int.
    setOutputSize(static_cast<int>(std::min<int64_t>(nw, INT32_MAX)), static_cast<int>(std::min<int64_t>(nh, INT32_MAX)));
}

Rect Tool3DMapping::faceBounds(const FaceVertex& a, const FaceVertex& b, const FaceVertex& c, const FaceVertex& d)
{
    Rect r;
    r.set(std::min({a.screenX, b.screenX, c.screenX, d.screenX}), std::min({a.screenY, b.screenY, c.screenY, d.screenY}),
          std::max({a.screenX, b.screenX, c.screenX, d.screenX}), std::max({a.screenY, b.screenY, c.screenY, d.screenY}),
          false);
    return r;
}

} // namespace QV
