/*
 * Draws each shape a second time, pixel by pixel from the model's settings, with its own turning,
 * sampling and lighting, as a yardstick for the tool. render picks the sphere, disc or face
 * routine; each finds the surface point behind a pixel, turns it into picture coordinates, samples
 * through bilinear and fetch, lays the sample over the base colour and lights it. The faces and
 * the scan conversion still come from the program. Intermediate values are narrowed to float at
 * particular steps, so regrouping a formula can change the resulting bytes.
 */
#include "generators/mapping3d/tests/MappingReference.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry/raster/ScanConvert.h"

namespace QV::reference {

namespace {

// Equals 3.1415927 / 180, the same factor as Tool3DMapping::radians. A more exact pi would shift
// the results slightly against the tool.
constexpr double kRad = 0.01745329277777778;

// Same formula as Tool3DMapping::degrees, with zero kept out of the inner division.
double deg(double r) { return r == 0.0 ? 0.0 : 180.0 / (3.1415927 / r); }

// Folds one coordinate into the picture and sets reached once it is at or past the last pixel; it
// never clears the flag. The wrap period is size - 1: with size 10, 9 becomes 0 and 10 becomes 1,
// while without wrapping both become 9. Only one period is taken off, so c has to stay below 2 *
// size - 1.
float axis(float c, int size, bool wrap, bool& reached)
{
    if (size == 1) {
        reached = reached || c >= 0;
        return 0;
    }
    if (c >= size - 1) {
        reached = true;
        return wrap ? c - (size - 1) : static_cast<float>(size - 1);
    }
    if (c < 0) {
        if (!wrap)
            return 0;
        // Lifts a negative value by whole periods: with size 10, -1 becomes 8.
        c = c - std::floor(c / (size - 1)) * (size - 1);
        // A tiny negative value can round up to exactly size - 1, which counts as 0 in the next
        // period.
        if (c >= size - 1)
            c -= size - 1;
    }
    return c;
}

// Takes the high byte of each 16-bit channel, so 0xFFFF becomes 255.
Rgba baseOf(const Tool3DMapping& m)
{
    return Rgba{uint8_t(m.baseColour.r >> 8), uint8_t(m.baseColour.g >> 8), uint8_t(m.baseColour.b >> 8), 255};
}

// Mixes the sample with the base colour by the sample's alpha, in 0..255 without rounding to
// bytes. A channel of 200 with alpha 51 over a base of 100 gives 40 + 80 = 120. An opaque sample
// skips the mix and stays exact.
void compositeRaw(const Tool3DMapping& m, const Rgba& s, float out[3])
{
    const uint8_t c[3] = {s.r, s.g, s.b};
    const Rgba b = baseOf(m);
    const uint8_t bc[3] = {b.r, b.g, b.b};
    for (int i = 0; i < 3; ++i)
        out[i] = s.a != 255 ? float(c[i]) * s.a / 255 + bc[i] * (1 - s.a / 255.0f) : float(c[i]);
}

struct V {
    float x, y, z;
};

// Turns about the y axis, then x, then z, around the origin. The order matters, because turnBack
// undoes these steps in reverse. With only angleY at 90, (1, 0, 0) goes to about (0, 0, 1).
V turnForward(const Tool3DMapping& m, V p)
{
    const double sx = std::sin(m.angleX * kRad), cx = std::cos(m.angleX * kRad);
    const double sy = std::sin(m.angleY * kRad), cy = std::cos(m.angleY * kRad);
    const double sz = std::sin(m.angleZ * kRad), cz = std::cos(m.angleZ * kRad);
    const float x1 = float(p.x * cy - p.z * sy);
    const float z1 = float(p.x * sy + p.z * cy);
    const float y2 = float(p.y * cx + z1 * sx);
    const float z2 = float(z1 * cx - p.y * sx);
    const float x3 = float(x1 * cz + y2 * sz);
    const float y3 = float(y2 * cz - x1 * sz);
    return V{x3, y3, z2};
}

// Undoes turnForward around the centre c: the negated angles are applied about z, then x, then y.
V turnBack(const Tool3DMapping& m, V p, V c)
{
    const double sx = std::sin(-m.angleX * kRad), cx = std::cos(-m.angleX * kRad);
    const double sy = std::sin(-m.angleY * kRad), cy = std::cos(-m.angleY * kRad);
    const double sz = std::sin(-m.angleZ * kRad), cz = std::cos(-m.angleZ * kRad);
    const float x = p.x - c.x, y = p.y - c.y, z = p.z - c.z;
    const float x1 = float(x * cz + y * sz);
    const float y1 = float(y * cz - x * sz);
    const float y2 = float(y1 * cx + z * sx);
    const float z2 = float(z * cx - y1 * sx);
    const float x3 = float(x1 * cy - z2 * sy);
    const float z3 = float(x1 * sy + z2 * cy);
    return V{x3 + c.x, y2 + c.y, z3 + c.z};
}

// Uses the axis order of turnBack, but with angles given in degrees by the caller and not negated.
// Given a face's own angles, it brings the face into the frame where its edges can be measured in
// x and y.
V turnByAngles(V p, V c, V a)
{
    const float x = p.x - c.x, y = p.y - c.y, z = p.z - c.z;
    const float x1 = float(x * std::cos(a.z * kRad) + y * std::sin(a.z * kRad));
    const float y1 = float(y * std::cos(a.z * kRad) - x * std::sin(a.z * kRad));
    const float y2 = float(y1 * std::cos(a.x * kRad) + z * std::sin(a.x * kRad));
    const float z2 = float(z * std::cos(a.x * kRad) - y1 * std::sin(a.x * kRad));
    const float x3 = float(x1 * std::cos(a.y * kRad) - z2 * std::sin(a.y * kRad));
    const float z3 = float(x1 * std::sin(a.y * kRad) + z2 * std::cos(a.y * kRad));
    return V{x3 + c.x, y2 + c.y, z3 + c.z};
}

// A zero vector comes back unchanged, which avoids dividing by zero.
V unit(V v)
{
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l == 0 ? v : V{v.x / l, v.y / l, v.z / l};
}

float dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

void flat(const Tool3DMapping& m, V n, const float surf[3], uint8_t out[3], bool withAmbient)
{
    const V l{m.lightDir.x, m.lightDir.y, m.lightDir.z};
    // For unit vectors g runs from 0.15 to 1.15, so a side turned from the light is never fully
    // dark. The light's z is negated because here z grows away from the eye, while on the sphere
    // it grows towards the camera.
    const float g = 0.5f * (l.x * n.x + l.y * n.y - l.z * n.z + 1) + 0.15f;
    // What exceeds 1 becomes a highlight: g = 1.15 gives hl = 0.15. With ambient it is added as
    // white; without, it scales the surface colour.
    const float hl = g > 1 ? g - 1 : 0;
    const float amb[3] = {m.ambient.x, m.ambient.y, m.ambient.z};
    for (int i = 0; i < 3; ++i) {
        const float v = withAmbient ? (amb[i] + g) * surf[i] + hl : surf[i] * (g + hl);
        out[i] = uint8_t(int(std::min(v, 1.0f) * 255));
    }
}

// The faces, drawn as the scanner reports them.
struct FaceRun {
    // The scanner hands its callbacks one untyped pointer, so this record carries all they need.
    // The model and the output buffer are borrowed and must outlive the scan.
    const Tool3DMapping* m;
    std::vector<uint8_t>* out;
    Face face;
    V flatCorner[4];
    float maxY, extentY;
};

void shadeFacePixel(FaceRun& r, int x, int y, int coverage)
{
    const Tool3DMapping& m = *r.m;
    // The outline may reach past the output, so the bounds are tested for each pixel.
    if (coverage == 0 || x < 0 || y < 0 || x >= m.outWidth || y >= m.outHeight)
        return;
    // The eye is at the origin looking along +z. Screen rows grow downwards and y grows upwards,
    // hence the swapped subtraction.
    const V dir{x - m.centreX, m.centreY - y, m.focalLength};
    const float* pl = r.face.plane;
    const float den = pl[0] * dir.x + pl[1] * dir.y + pl[2] * dir.z;
    V p{0, 0, 0};
    // A ray parallel to the plane keeps p at the eye. For the plane z = 500, stored as (0, 0, -1,
    // 500), and a focal length of 500, den is -500 and k is 1, so p equals dir.
    if (den != 0) {
        const float k = -(pl[3] / den);
        p = V{k * dir.x, k * dir.y, k * dir.z};
    }
    const V c{0, 0, m.focalLength};
    // First takes off the shape's turn, then the face's own angles, as was done for flatCorner, so
    // the two can be compared.
    const V f = turnByAngles(turnBack(m, p, c), c, V{r.face.faceAngles.x, r.face.faceAngles.y, r.face.faceAngles.z});
    // Runs from 0 at the face's top to 1 at its bottom. The clamp catches edge pixels whose centre
    // lies just outside the face.
    const float t = std::clamp((r.maxY - f.y) / r.extentY, 0.0f, 1.0f);
    const V* q = r.flatCorner;
    // Corners 0 to 1 form the left edge and 3 to 2 the right one, both from top to bottom.
    const float left = q[0].x + t * (q[1].x - q[0].x);
    const float right = q[3].x + t * (q[2].x - q[3].x);
    float span = right - left;
    // At a triangle's tip both edges meet and the width is zero; the small value keeps the
    // division finite.
    if (span == 0)
        span = 0.00001f;
    const float s = std::clamp((f.x - left) / span, 0.0f, 1.0f);
    const FaceVertex* k = r.face.corner;
    const float au = (1 - t) * k[0].u + t * k[1].u, av = (1 - t) * k[0].v + t * k[1].v;
    const float bu = (1 - t) * k[3].u + t * k[2].u, bv = (1 - t) * k[3].v + t * k[2].v;
    float tu, tv, tx, ty;
    // tu and tv also go on to the sampler, which needs the tile number to show an untiled picture
    // once.
    tileCoords(m, (1 - s) * au + s * bu, (1 - s) * av + s * bv, tu, tv, tx, ty);
    const Rgba sample = bilinear(m, tx, ty, true, tu, tv);
    float raw[3];
    compositeRaw(m, sample, raw);
    const float surf[3] = {raw[0] / 255, raw[1] / 255, raw[2] / 255};
    uint8_t rgb[3];
    flat(m, V{r.face.faceNormal.x, r.face.faceNormal.y, r.face.faceNormal.z}, surf, rgb, true);
    // The added 1 keeps faint coverage from giving alpha 0, which the test below reads as an empty
    // pixel. Coverage 32768 gives 128, and 65535 gives 256, cut to 255.
    const int alpha = std::min(255 * coverage / 65535 + 1, 255);
    uint8_t* px = r.out->data() + (size_t(y) * m.outWidth + x) * 4;
    // An earlier face has already painted here, so the colours mix by the new alpha and the alphas
    // add up. Two faces sharing an edge with 128 each reach 255, leaving no see-through seam.
    if (px[3] != 0) {
        const float w = alpha / 255.0f;
        for (int i = 0; i < 3; ++i)
            px[i] = uint8_t(int(w * rgb[i] + (1 - w) * px[i]));
        px[3] = uint8_t(std::min(alpha + px[3], 255));
    } else {
        px[0] = rgb[0], px[1] = rgb[1], px[2] = rgb[2], px[3] = uint8_t(alpha);
    }
}

void onPixel(void* ctx, int x, int y, int coverage) { shadeFacePixel(*static_cast<FaceRun*>(ctx), x, y, coverage); }

// x1 is not part of the run.
void onRun(void* ctx, int x0, int x1, int y, int coverage)
{
    for (int x = x0; x < x1; ++x)
        shadeFacePixel(*static_cast<FaceRun*>(ctx), x, y, coverage);
}

void faces(const Tool3DMapping& m, std::vector<uint8_t>& out)
{
    for (const Face& face : m.buildFaces()) {
        const FaceVertex* k = face.corner;
        // Points from the middle of the first three corners to the eye at the origin. A face whose
        // normal does not lean that way is seen from behind or edge-on and is skipped.
        const V c = unit(V{-(k[0].x + k[1].x + k[2].x) / 3, -(k[0].y + k[1].y + k[2].y) / 3,
                           -(k[0].z + k[1].z + k[2].z) / 3});
        if (!(dot(V{face.faceNormal.x, face.faceNormal.y, face.faceNormal.z}, c) > 0.00001f))
            continue;
        FaceRun r{&m, &out, face, {}, 0, 0};
        const V centre{0, 0, m.focalLength};
        const V angles{face.faceAngles.x, face.faceAngles.y, face.faceAngles.z};
        float minY = 0;
        for (int i = 0; i < 4; ++i) {
            r.flatCorner[i] = turnByAngles(turnBack(m, V{k[i].x, k[i].y, k[i].z}, centre), centre, angles);
            if (i == 0 || r.flatCorner[i].y > r.maxY)
                r.maxY = r.flatCorner[i].y;
            if (i == 0 || r.flatCorner[i].y < minY)
                minY = r.flatCorner[i].y;
        }
        // A face with no height gets extent 1, so t can still be divided out.
        r.extentY = r.maxY - minY == 0 ? 1 : r.maxY - minY;
        TmpPolygon<float> outline;
        // Perspective projection: x = 100 at z = 1000 with focal length 500 lands 50 pixels right
        // of centreX. The corners need a z other than 0.
        for (int i = 0; i < 4; ++i)
            outline.add(TmpPoint<float>(m.focalLength * k[i].x / k[i].z + m.centreX,
                                        m.centreY - m.focalLength * k[i].y / k[i].z));
        scanPolygon(outline, onPixel, onRun, &r, 0xFFFF, false);
    }
}

void sphere(const Tool3DMapping& m, std::vector<uint8_t>& out)
{
    // Taken from shapeSize and not from the model's sphereRadius; the centre is the origin.
    const float radius = m.shapeSize * 0.5f;
    const float x0 = -m.renderWidth * 0.5f, y0 = m.renderHeight * 0.5f;
    const float k = float(std::sin(1.0471975666666666));
    const V light{m.lightDir.x, m.lightDir.y, m.lightDir.z};
    for (int i = 0; i < m.renderHeight; ++i)
        for (int j = 0; j < m.renderWidth; ++j) {
            const float x = x0 + j, y = y0 - i;
            const V d = unit(V{x, y, -m.shapeSize});
            const V e{0, 0, m.shapeSize};
            const float b = 2 * dot(e, d);
            const float disc = b * b - 4 * (dot(e, e) - radius * radius);
            uint8_t* px = out.data() + (size_t(i) * m.outWidth + j) * 4;
            // A miss leaves the zeros that render put in the buffer.
            if (disc < 0)
                continue;
            const float t = (-b - std::sqrt(disc)) / 2;
            if (!(t < 1e15f))
                continue;
            const V p{e.x + t * d.x, e.y + t * d.y, e.z + t * d.z};
            const V n = unit(p);
            const V q = turnForward(m, p);
            const float nl = dot(n, light);
            const float diffuse = nl < 0 ? 0 : nl;
            const V rl{light.x - 2 * nl * n.x, light.y - 2 * nl * n.y, light.z - 2 * nl * n.z};
            const float s = dot(rl, d);
            float spec = 0;
            if (s >= 0) {
                spec = 1;
                // The power is built by repeated multiplication, using the whole part of the
                // exponent. It stops once the value is too small to show: s = 0.4 drops below 1e-8
                // after 21 factors.
                for (int c = 0; c < int(m.specularExponent); ++c) {
                    spec *= s;
                    if (spec < 1e-8f)
                        break;
                }
            }
            // Longitude and latitude.
            float a = float(deg(std::atan2(double(q.z), double(-q.x))));
            if (a < 0)
                a += 360;
            a += 90;
            if (a >= 360)
                a -= 360;
            // The visible half spans one unit before offset and repeat: q on the left at (-r, 0,
            // 0) gives a = 90 and 0.5, on the right 270 and 1.5.
            const float ur = (a / 180 + m.uOffset) * m.uRepeat;
            const int iu = int(ur);
            const float fu = ur - iu;
            const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
            const double sn = len > 0 ? std::clamp(double(q.y / len), -1.0, 1.0) : 0.0;
            const float bb = float(deg(std::asin(sn)));
            const float vr = (1 - (bb + 90) / 180 + m.vOffset) * m.vRepeat;
            const int iv = int(vr);
            const float fv = vr - iv;
            const float tx = fu * m.textureWidth, ty = fv * m.textureHeight;
            const bool tile = m.tilePicture != 0;
            const int pu = int(m.uRepeat), pv = int(m.vRepeat) / 2;
            const Rgba first = tile || (iu == pu && iv == pv) ? bilinear(m, tx, ty, false, 0, 0) : baseOf(m);
            float mix = 0;
            Rgba second{};
            if (fu > 0.9f && tx > m.textureWidth - 2) {
                mix = (2 - (m.textureWidth - tx)) / 2;
                second = tile || (iu + 1 == pu && iv == pv) ? bilinear(m, 0, ty, false, 0, 0) : baseOf(m);
            } else if (fv > 0.9f && ty > m.textureHeight - 2) {
                mix = (2 - (m.textureHeight - ty)) / 2;
                second = tile || (iv + 1 == pv && iu == pu) ? bilinear(m, tx, 0, false, 0, 0) : baseOf(m);
            }
            float c1[3], c2[3] = {0, 0, 0};
            compositeRaw(m, first, c1);
            if (mix != 0)
                compositeRaw(m, second, c2);
            const int shadedAlpha = int(255 * (1 - mix) + 255 * mix);
            const float amb[3] = {m.ambient.x, m.ambient.y, m.ambient.z};
            for (int c = 0; c < 3; ++c) {
                const float surf = (c1[c] * (1 - mix) + c2[c] * mix) / 255;
                px[c] = uint8_t(int(std::min((amb[c] + diffuse) * surf + 1.0f * spec, 1.0f) * 255));
            }
            const float edge = radius - k * std::sqrt(x * x + y * y);
            px[3] = uint8_t(edge > 1 ? shadedAlpha : int(std::max(edge, 0.0001f) * shadedAlpha));
        }
}

void disc(const Tool3DMapping& model, std::vector<uint8_t>& out)
{
    // Works on a copy, because the disc sets its own focal length and repeats and the caller's
    // model must stay as it is.
    Tool3DMapping m = model;
    const int size = std::min(m.renderWidth, m.renderHeight);
    // For a size of 200 this gives r = 97.5 and a focal length of 487.5.
    const float r = (0.98f * size - 1) / 2;
    m.focalLength = 5 * r;
    const float uRep = float(m.repeatSetting), vRep = 1;
    m.uRepeat = uRep, m.vRepeat = vRep;
    // The square around the disc, turned about the origin and then pushed away from the eye; three
    // of its corners give the plane.
    const float corners[4][2] = {{-r, r}, {-r, -r}, {r, -r}, {r, r}};
    V p[4];
    for (int i = 0; i < 4; ++i) {
        p[i] = turnForward(m, V{corners[i][0], corners[i][1], 0});
        p[i].z += m.focalLength;
    }
    V n{(p[2].y - p[1].y) * (p[1].z - p[0].z) - (p[2].z - p[1].z) * (p[1].y - p[0].y),
        (p[2].z - p[1].z) * (p[1].x - p[0].x) - (p[2].x - p[1].x) * (p[1].z - p[0].z),
        (p[2].x - p[1].x) * (p[1].y - p[0].y) - (p[2].y - p[1].y) * (p[1].x - p[0].x)};
    n = unit(n);
    // Unturned, the normal is (0, 0, -1), towards the eye. Once z is no longer negative the disc
    // shows its back or its edge and nothing is drawn.
    if (n.z >= 0)
        return;
    const float d = -dot(n, p[0]);
    for (int i = 0; i < m.renderHeight; ++i)
        for (int j = 0; j < m.renderWidth; ++j) {
            const V dir{j - m.centreX, m.centreY - i, m.focalLength};
            const float den = n.x * dir.x + n.y * dir.y + n.z * dir.z;
            V q{0, 0, 0};
            if (den != 0) {
                const float k = -(d / den);
                q = V{k * dir.x, k * dir.y, k * dir.z};
            }
            const float dz = q.z - m.focalLength;
            const float dist = std::sqrt(q.x * q.x + q.y * q.y + dz * dz);
            if (!(dist < r))
                continue;
            // The rim fades over the last unit of radius: a distance of 97.25 with r = 97.5 gives
            // 0.25 and alpha 63.
            const float cov = std::min(r - dist, 1.0f);
            // Zero is at the top and the angle grows anticlockwise, so left is 90 and right is
            // 270. The picture's columns go round the disc uRep times, and its rows run from the
            // centre to the rim.
            float a = float(deg(std::atan2(double(q.y), double(q.x)))) - 90;
            if (a < 0)
                a += 360;
            const float ua = uRep * a / 360;
            const float tx = (ua - std::trunc(ua)) * (m.textureWidth - 1);
            const float vr = dist / r * vRep;
            const float ty = (vr - std::trunc(vr)) * (m.textureHeight - 1);
            float raw[3];
            compositeRaw(m, bilinear(m, tx, ty, false, 0, 0), raw);
            const float surf[3] = {raw[0] / 255, raw[1] / 255, raw[2] / 255};
            uint8_t* px = out.data() + (size_t(i) * m.outWidth + j) * 4;
            flat(m, n, surf, px, false);
            px[3] = uint8_t(int(255 * cov));
        }
}

} // namespace

// Reads one picture pixel, or the base colour where an untiled picture does not show. Only an
// untiled sphere holds coordinates at the border; otherwise they wrap. texturePixels must point to
// a picture.
Rgba fetch(const Tool3DMapping& m, float x, float y, bool faceRule, float u, float v)
{
    const bool wrap = m.tilePicture != 0 || m.shape != Tool3DMapping::Sphere;
    bool rx = false, ry = false;
    x = axis(x, m.textureWidth, wrap, rx);
    y = axis(y, m.textureHeight, wrap, ry);
    const int e = m.tilePicture == 0 ? (rx ? 1 : 0) + (ry ? 2 : 0) : 0;
    if (faceRule && m.tilePicture == 0) {
        const int hu = int(m.uRepeat) / 2, hv = int(m.vRepeat) / 2;
        const float tu = std::floor(u), tv = std::floor(v);
        bool ok;
        // In the picture's own tile, a sample that reached the last column or row already belongs
        // to the next tile and takes the base colour. In the tile before it, such a sample has
        // wrapped onto the picture's first column or row, so it is taken from the picture. With
        // uRepeat 4 these are tiles 2 and 1.
        if (tu == hu && tv == hv)
            ok = e == 0;
        else if (tu + 1 == hu && tv == hv && e == 1)
            ok = true;
        else if (tu == hu && tv + 1 == hv && e == 2)
            ok = true;
        else
            ok = false;
        if (!ok)
            return baseOf(m);
    }
    const uint8_t* p = m.texturePixels + (size_t(int(y)) * m.textureWidth + size_t(int(x))) * 4;
    return Rgba{p[0], p[1], p[2], p[3]};
}

Rgba bilinear(const Tool3DMapping& m, float x, float y, bool faceRule, float u, float v)
{
    const float x0 = std::floor(x), y0 = std::floor(y);
    const float fx = x - x0, fy = y - y0;
    const Rgba s[4] = {fetch(m, x0, y0, faceRule, u, v), fetch(m, x0 + 1, y0, faceRule, u, v),
                       fetch(m, x0, y0 + 1, faceRule, u, v), fetch(m, x0 + 1, y0 + 1, faceRule, u, v)};
    if (s[0].a == 0 && s[1].a == 0 && s[2].a == 0 && s[3].a == 0)
        return Rgba{};
    const float w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
    float alpha = 0, sumA = 0, r = 0, g = 0, b = 0;
    for (int i = 0; i < 4; ++i) {
        // Colours are weighted by alpha, so transparent neighbours do not tint the result: opaque
        // red and a transparent pixel at equal weights stay red 255, with alpha 127.
        const float a = w[i] * s[i].a / 255;
        alpha += w[i] * s[i].a;
        sumA += a;
        r += a * s[i].r, g += a * s[i].g, b += a * s[i].b;
    }
    Rgba out{0, 0, 0, uint8_t(int(alpha))};
    // The pixels that are not transparent may all have weight zero, which would make this a
    // division by zero.
    if (sumA != 0) {
        out.r = uint8_t(std::clamp(int(r / sumA), 0, 255));
        out.g = uint8_t(std::clamp(int(g / sumA), 0, 255));
        out.b = uint8_t(std::clamp(int(b / sumA), 0, 255));
    }
    return out;
}

// Scales u and v so that the face's middle falls in the middle of tile hu, hv. With uRepeat 4, u =
// 0.5 gives tu = 2.5, half way across tile 2; a picture 101 wide then gives x = 50.
void tileCoords(const Tool3DMapping& m, float u, float v, float& tu, float& tv, float& x, float& y)
{
    const int hu = int(m.uRepeat) / 2, hv = int(m.vRepeat) / 2;
    tu = u * m.uRepeat - m.uRepeat / 2 + (2 * hu + 1) / 2.0f;
    tv = v * m.vRepeat - m.vRepeat / 2 + (2 * hv + 1) / 2.0f;
    // trunc rounds towards zero, so a value just below 0 would give a negative fraction.
    if (tu < 0)
        tu += 1;
    if (tv < 0)
        tv += 1;
    x = (tu - std::trunc(tu)) * (m.textureWidth - 1);
    y = (tv - std::trunc(tv)) * (m.textureHeight - 1);
}

std::vector<uint8_t> render(const Tool3DMapping& m)
{
    // Starts fully transparent, which the faces rely on to tell painted pixels from empty ones.
    // Negative sizes count as 0, and an unknown shape returns the empty picture.
    std::vector<uint8_t> out(size_t(std::max(m.outWidth, 0)) * std::max(m.outHeight, 0) * 4, 0);
    switch (m.shape) {
    case Tool3DMapping::Sphere: sphere(m, out); break;
    case Tool3DMapping::Disc: disc(m, out); break;
    case Tool3DMapping::Cube:
    case Tool3DMapping::TriangularPyramid:
    case Tool3DMapping::SquarePyramid:
    case Tool3DMapping::Octahedron:
    case Tool3DMapping::Plate:
    case Tool3DMapping::TrianglePlate: faces(m, out); break;
    default: break;
    }
    return out;
}

} // namespace QV::reference
