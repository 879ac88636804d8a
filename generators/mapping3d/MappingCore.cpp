// Rotations, projection, the output buffer and its accessors, lighting and
// the dispatch by shape.
#include <algorithm>
#include <cmath>

#include "generators/common/Render3D.h"
#include "generators/mapping3d/Tool3DMapping.h"

namespace QV {

namespace {

// Truncation toward zero kept within +-2^30: a point at or behind the
// camera projects far away instead of overflowing.
int truncated(float v)
{
    // Only NaN differs from itself. It arises from 0 / 0 in the projection, and clamp would let it
    // through to a cast with no defined result.
    if (!(v == v))
        return 0;
    // This power of two is exact in float; the largest int is not and would round up out of range.
    const float limit = 1073741824.0f;
    return static_cast<int>(std::clamp(v, -limit, limit));
}

} // namespace

// Turns about y, then x, then z through the origin, each step working on the result of the last,
// so the order matters. With only a 90 degree turn about y, (1, 0, 0) becomes (0, 0, 1).
Vector3 Tool3DMapping::rotate(const Vector3& p) const
{
    const float x1 = static_cast<float>(p.x * rotCos[1] - p.z * rotSin[1]);
    const float z1 = static_cast<float>(p.x * rotSin[1] + p.z * rotCos[1]);
    const float y2 = static_cast<float>(p.y * rotCos[0] + z1 * rotSin[0]);
    const float z2 = static_cast<float>(z1 * rotCos[0] - p.y * rotSin[0]);
    const float x3 = static_cast<float>(x1 * rotCos[2] + y2 * rotSin[2]);
    const float y3 = static_cast<float>(y2 * rotCos[2] - x1 * rotSin[2]);
    return Vector3(x3, y3, z2);
}

// The steps of turnBy have the same signs as those in rotate but run in reverse order, so this
// undoes rotate when invSin and invCos belong to the negated angles and c is the origin.
Vector3 Tool3DMapping::unrotate(const Vector3& p, const Vector3& c) const { return turnBy(p, c, invSin, invCos); }

Vector3 Tool3DMapping::rotateByAngles(const Vector3& p, const Vector3& c, const Vector3& a)
{
    const double s[3] = {std::sin(radians(a.x)), std::sin(radians(a.y)), std::sin(radians(a.z))};
    const double k[3] = {std::cos(radians(a.x)), std::cos(radians(a.y)), std::cos(radians(a.z))};
    return turnBy(p, c, s, k);
}

// The centre is subtracted first and added last, so it maps to itself. About the origin, a 90
// degree turn about z alone takes (1, 0, 0) to (0, -1, 0).
Vector3 Tool3DMapping::turnBy(const Vector3& p, const Vector3& c, const double s[3], const double k[3])
{
    // About z, then x, then y, relative to the centre.
    const float x = p.x - c.x, y = p.y - c.y, z = p.z - c.z;
    const float x1 = static_cast<float>(x * k[2] + y * s[2]);
    const float y1 = static_cast<float>(y * k[2] - x * s[2]);
    const float y2 = static_cast<float>(y1 * k[0] + z * s[0]);
    const float z2 = static_cast<float>(z * k[0] - y1 * s[0]);
    const float x3 = static_cast<float>(x1 * k[1] - z2 * s[1]);
    const float z3 = static_cast<float>(x1 * s[1] + z2 * k[1]);
    return Vector3(x3 + c.x, y2 + c.y, z3 + c.z);
}

// Divides by depth; y is subtracted because rows count downward. With focal length 500, centreX
// 200, x 10 and z 100, screenX is 500 * 10 / 100 + 200 = 250.
void Tool3DMapping::project(FaceVertex& v) const
{
    v.screenX = truncated(focalLength * v.x / v.z + centreX);
    v.screenY = truncated(centreY - focalLength * v.y / v.z);
}

// An empty size succeeds with an empty buffer; false means the size was refused. The buffer is
// empty in both cases, and the pixel accessors check for that.
bool Tool3DMapping::allocateOutput()
{
    outPixels.clear();
    if (outWidth <= 0 || outHeight <= 0)
        return true;
    if (!Render3D::sizeAllowed(outWidth, outHeight))
        return false;
    // Widening before the multiplication keeps the byte count from overflowing int. Untouched
    // pixels stay at alpha 0.
    outPixels.assign(static_cast<size_t>(outWidth) * outHeight * 4, 0);
    return true;
}

void Tool3DMapping::freeOutput()
{
    outPixels.clear();
    // clear alone would keep the memory reserved.
    outPixels.shrink_to_fit();
}

// Leaves alpha to putAlpha and ignores points outside the output. Only the low byte of each value
// is kept, so callers must stay within 0 to 255.
void Tool3DMapping::putColour(int x, int y, const uint16_t rgb[3])
{
    if (x < 0 || y < 0 || x >= outWidth || y >= outHeight || outPixels.empty())
        return;
    uint8_t* p = outPixels.data() + (static_cast<size_t>(y) * outWidth + x) * 4;
    p[0] = static_cast<uint8_t>(rgb[0]), p[1] = static_cast<uint8_t>(rgb[1]), p[2] = static_cast<uint8_t>(rgb[2]);
}

void Tool3DMapping::putAlpha(int x, int y, int a)
{
    if (x < 0 || y < 0 || x >= outWidth || y >= outHeight || outPixels.empty())
        return;
    outPixels[(static_cast<size_t>(y) * outWidth + x) * 4 + 3] = static_cast<uint8_t>(a);
}

bool Tool3DMapping::getPixel(int x, int y, uint8_t rgba[4]) const
{
    if (x < 0 || y < 0 || x >= outWidth || y >= outHeight || outPixels.empty())
        return false;
    const uint8_t* p = outPixels.data() + (static_cast<size_t>(y) * outWidth + x) * 4;
    std::copy(p, p + 4, rgba);
    return true;
}

// The exponent is cut to a whole number: s = 0.5 with 3.9 gives 0.5 cubed, 0.125. An exponent
// below 1 gives 1 for any s that is not negative.
float Tool3DMapping::phongSpecular(float s, float exponent)
{
    if (s < 0)
        return 0;
    const int n = static_cast<int>(exponent);
    float power = 1;
    for (int i = 0; i < n; ++i) {
        power *= s;
        if (power < 1e-8f)
            break;
    }
    return power;
}

void Tool3DMapping::shadeFlat(const Vector3& n, const Vector3& surface, uint16_t out[3]) const
{
    // For unit vectors g runs from 0.15 to 1.15. The part above 1 is added equally to all
    // channels, which pulls the colour toward white: at full light without ambient, 0.5 becomes
    // 0.5 * 1.15 + 0.15 = 0.725, stored as 184.
    const float g = 0.5f * (lightDir.x * n.x + lightDir.y * n.y - lightDir.z * n.z + 1) + 0.15f;
    const float highlight = g > 1 ? g - 1 : 0;
    const float amb[3] = {ambient.x, ambient.y, ambient.z};
    const float c[3] = {surface.x, surface.y, surface.z};
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<uint16_t>(std::min((amb[i] + g) * c[i] + highlight, 1.0f) * 255);
}

// Unlike shadeFlat, this uses no ambient light and multiplies the highlight by the surface colour,
// so black stays black.
void Tool3DMapping::shadeDisc(const Vector3& n, const Vector3& surface, uint16_t out[3]) const
{
    const float g = 0.5f * (lightDir.x * n.x + lightDir.y * n.y - lightDir.z * n.z + 1) + 0.15f;
    const float highlight = g > 1 ? g - 1 : 0;
    const float c[3] = {surface.x, surface.y, surface.z};
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<uint16_t>(std::min(c[i] * (g + highlight), 1.0f) * 255);
}

MappingWindow Tool3DMapping::wholeWindow()
{
    MappingWindow w;
    // If the size fields no longer match the buffer, the window is returned without pixels being
    // set. The max calls keep a negative size from turning into a huge unsigned one.
    if (outPixels.size() != static_cast<size_t>(std::max(outWidth, 0)) * std::max(outHeight, 0) * 4)
        return w;
    w.pixels = outPixels.data();
    w.width = outWidth;
    w.height = outHeight;
    return w;
}

// Must run after any change of shape or geometry and before renderShape or drawnBounds, which read
// what it sets up. The range test relies on the face shapes being consecutive in the enum.
void Tool3DMapping::prepare()
{
    faces_.clear();
    if (shape == Sphere) {
        sphereRadius = shapeSize * 0.5f;
    } else if (shape == Disc) {
        setupDisc();
    } else if (shape >= Cube && shape <= TrianglePlate) {
        prepareFaces();
    }
}

void Tool3DMapping::renderShape(const MappingWindow& w, const Pump* pump) const
{
    if (!w.pixels || w.width <= 0 || w.height <= 0)
        return;
    switch (shape) {
    case Sphere: renderSphereRows(w, pump); break;
    case Disc: renderDiscRows(w, pump); break;
    case Cube:
    case TriangularPyramid:
    case SquarePyramid:
    case Octahedron:
    case Plate:
    case TrianglePlate: renderFaceSpans(w, pump); break;
    default: break;
    }
}

void Tool3DMapping::renderWhole(const Pump* pump)
{
    prepare();
    renderShape(wholeWindow(), pump);
}

void Tool3DMapping::renderPreview(const Pump& pump) { renderWhole(&pump); }

void Tool3DMapping::renderFinal(int m)
{
    mode = m;
    renderWhole(nullptr);
}

// Does not call prepare, so the caller must have done so; one preparation then serves any number
// of windows.
void Tool3DMapping::renderWindow(const MappingWindow& w) const { renderShape(w, nullptr); }

Rect Tool3DMapping::drawnBounds() const
{
    Rect r;
    if (outWidth <= 0 || outHeight <= 0)
        return r;
    if (shape == Sphere) {
        // The silhouette lies where r - k |(x, y)| > 0, k = sin 60 degrees;
        // two pixels of margin over it.
        const double radius = sphereRadius / 0.8660254 + 2.0;
        // The sphere is centred on the render size, not on centreX and centreY. A sphereRadius of
        // 100 gives 100 / 0.866 + 2, about 117.5 pixels.
        const double cx = renderWidth * 0.5, cy = renderHeight * 0.5;
        return Render3D::drawnArea(cx - radius, cy - radius, cx + radius, cy + radius, outWidth, outHeight);
    }
    if (shape == Disc || (shape >= Cube && shape <= TrianglePlate)) {
        // The limits start inverted, so the first corner sets all four; with no faces l stays
        // above rr and the result is empty.
        double l = 1e300, t = 1e300, rr = -1e300, b = -1e300;
        auto addFace = [&](const Face& f) {
            for (const FaceVertex& v : f.corner) {
                // The same formula as in project but without truncation; the two must change
                // together.
                const double x = focalLength * v.x / v.z + centreX;
                const double y = centreY - focalLength * v.y / v.z;
                l = std::min(l, x), rr = std::max(rr, x), t = std::min(t, y), b = std::max(b, y);
            }
        };
        if (shape == Disc) {
            // A disc with this normal counts as not facing the viewer and has no drawn area.
            if (disc_.faceNormal.z >= 0)
                return r;
            addFace(disc_);
        } else {
            for (const DrawnFace& f : faces_)
                addFace(f.face);
        }
        if (l > rr)
            return r;
        return Render3D::drawnArea(l - 2, t - 2, rr + 2, b + 2, outWidth, outHeight);
    }
    return r;
}

} // namespace QV
