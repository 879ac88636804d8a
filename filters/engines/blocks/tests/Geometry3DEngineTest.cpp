// 3D geometry against a plain reference drawn on one canvas for the whole
// area, and the rules of its layout, shading and renderers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BlockTestKit.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/tiles/CrtRand.h"
#include "filters/engines/blocks/Filter3DGeometry.h"
#include "filters/engines/blocks/Geometry3DFaces.h"
#include "filters/engines/testing/FrameworkRun.h"

namespace QV::blocktest {
namespace {

// Each test layer goes two ways: through an engine built by makeGeometry, and through
// geometryReference, which copies the area and its surroundings onto one Canvas, draws the solids
// cell by cell over it and writes back the selected pixels. The two images are compared with ==,
// so the reference has to keep the order of the random draws, the order of the cells and the float
// arithmetic. Every solid blends over what earlier ones left on the canvas, which makes drawing
// order part of the result. The remaining tests check single rules, some by calling the static
// Geometry3D functions on hand-built cells and planes.
struct GeoCase {
    int shape, size, scatter, ratio, density, choice;
    int lx, ly, lz;   // light in two-hundredths of the larger side
};

std::string describe(const GeoCase& g)
{
    return "shape " + std::to_string(g.shape) + " size " + std::to_string(g.size) + " scatter " +
           std::to_string(g.scatter) + " ratio " + std::to_string(g.ratio) + " density " + std::to_string(g.density) +
           " choice " + std::to_string(g.choice) + " light " + std::to_string(g.lx) + "," + std::to_string(g.ly) + "," +
           std::to_string(g.lz);
}

const Color16 kCellColour{0x1234, 0xABCD, 0x7777, 0xFFFF};
const Color16 kLight{0xFFFF, 0xC000, 0x8000, 0xFFFF};

// Size, ratio and density go through the clamping setters, while shape, scatter and choice are
// stored as given, so a case can hand the engine an unknown shape such as 7. A light value of -70
// becomes -0.35; geometryReference uses the same 0.005f product so that both sides start from
// equal floats.
std::unique_ptr<Filter3DGeometry> makeGeometry(const GeoCase& g)
{
    auto e = std::make_unique<Filter3DGeometryWithData>();
    e->shape = g.shape;
    e->setSize(g.size);
    e->scatter = g.scatter;
    e->setRatio(g.ratio);
    e->setDensity(g.density);
    e->colourChoice = g.choice;
    e->cellColour = kCellColour;
    e->lightColour = kLight;
    e->lightVector = Vector3(float(g.lx) * 0.005f, float(g.ly) * 0.005f, float(g.lz) * 0.005f);
    return e;
}

// ---- the reference: one canvas around the area, no bands ----

struct Canvas {
    int ox, oy, w, h;   // canvas pixel (0, 0) is area pixel (-ox, -oy)
    std::vector<uint16_t> c[3], m;
    // Both helpers take area coordinates, which may be negative down to -ox and -oy. Callers test
    // inside() before at(), because at() does no check of its own.
    bool inside(int x, int y) const { return x + ox >= 0 && y + oy >= 0 && x + ox < w && y + oy < h; }
    size_t at(int x, int y) const { return size_t(y + oy) * w + (x + ox); }
};

// x counts from the area's left edge, but y counts from the top of the cell's band, so the row in
// the area is y + size * band. t is the solid's own size after scatter, from 1 to the scene's
// size. M is the material colour from 0 to 1 and L the unit vector towards the light.
struct RefCell {
    int x, y, t, band, parity;
    float M[3];
    float L[3];
};

struct RefScene {
    int size, w, h, f, cx, cy;
    float Lc[3];
};

// A zero vector stays zero instead of becoming NaN. That can happen to the light vector when the
// light sits on the cell's corner, and to the normal of a face whose corners fall on one line,
// which refFaces then skips because its dot product is 0.
void normalise(float (&v)[3])
{
    const float n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (n != 0)
        for (float& x : v)
            x /= n;
}
float dot(const float (&a)[3], const float (&b)[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Colour is (light * diffuse + 0.3) * material plus a highlight, clipped at 1. L points to the
// light and V from the eye to the surface, so R, the negated mirror ray, lines up with V when the
// reflection meets the eye. Faces pass a zero V and thus get no highlight. With material 1, light
// 0.5 and diffuse 1 the sum is 0.8, which gives 52428.
void refShade(const RefScene& s, const RefCell& c, const float (&N)[3], const float (&V)[3], uint16_t (&out)[3])
{
    const float ln = dot(c.L, N);
    const float diffuse = ln > 0 ? ln : 0;
    const float R[3] = {c.L[0] - 2 * ln * N[0], c.L[1] - 2 * ln * N[1], c.L[2] - 2 * ln * N[2]};
    const float sv = dot(R, V);
    float hl = 0;
    if (sv >= 0.001f) {
        hl = 1;
        // This raises sv to the 24th power by repeated multiplication and stops once the value is
        // below 1e-8. Another way of computing the power could round differently and break the
        // exact comparison.
        for (int i = 0; i < 24 && hl >= 1e-8f; ++i)
            hl *= sv;
    }
    for (int k = 0; k < 3; ++k) {
        float v = (s.Lc[k] * diffuse + 0.3f) * c.M[k] + (1.0f + c.M[k]) * s.Lc[k] * hl / 3.0f;
        out[k] = uint16_t((v > 1 ? 1.0f : v) * 65535.0f);
    }
}

// Rays start at an eye 2000 in front of the sphere's centre. The loop covers the full cell size
// while ctr and r come from t, so a smaller solid sits in the upper left corner of its cell.
void refSphere(const RefScene& s, const RefCell& c, Canvas& cv)
{
    const float r = float(c.t) * 0.5f, ctr = float(c.t - 1) * 0.5f;
    for (int y = 0; y < s.size; ++y)
        for (int x = 0; x < s.size; ++x) {
            float V[3] = {float(x) - ctr, ctr - float(y), -2000.0f};
            normalise(V);
            // These are the terms of the quadratic for the ray's distance to the sphere. b * b and
            // 4 * k are both near 16 million and differ by little, so they are kept in double; a
            // negative D means the ray misses.
            const double b = 2.0 * 2000.0 * double(V[2]), k = 2000.0 * 2000.0 - double(r) * double(r);
            const double D = b * b - 4 * k;
            if (D < 0)
                continue;
            const double root = (-b - std::sqrt(D)) / 2;
            if (root >= 1e15)
                continue;
            const float t = float(root);
            float N[3] = {t * V[0], t * V[1], 2000.0f + t * V[2]};
            normalise(N);
            uint16_t col[3];
            refShade(s, c, N, V, col);
            const float dx = float(x) - ctr, dy = ctr - float(y);
            // e is how far the pixel lies inside the rim. For t = 24, r is 12 and ctr 11.5, so
            // pixel (0, 11) is about 11.51 from the centre and gets a weight near 0.49. Beyond one
            // pixel inside, the colour replaces what was there.
            const float e = r - std::sqrt(dx * dx + dy * dy);
            const int px = c.x + x, py = c.y + s.size * c.band + y;
            if (!cv.inside(px, py))
                continue;
            const size_t p = cv.at(px, py);
            if (e > 1) {
                for (int ch = 0; ch < 3; ++ch)
                    cv.c[ch][p] = col[ch];
                cv.m[p] = 0xFFFF;
            } else {
                // Seen from the eye, the outline is slightly wider than r, so a ray can hit where
                // e is zero or negative. The floor of 0.0001 gives such pixels a tiny weight
                // instead of a negative one.
                const float a = e < 0.0001f ? 0.0001f : e;
                for (int ch = 0; ch < 3; ++ch)
                    cv.c[ch][p] = uint16_t(float(cv.c[ch][p]) * (1 - a) + float(col[ch]) * a);
                cv.m[p] = uint16_t(float(cv.m[p]) * (1 - a) + 65535.0f * a);
            }
        }
}

// x, y, z are relative to the eye, with y upwards and z growing away from it. sx and sy are the
// projected whole pixels; the edges are scanned from these, not from the exact projection.
struct RefVertex {
    float x, y, z;
    int sx, sy;
};

void refPixel(Canvas& cv, const uint16_t (&col)[3], int x, int y, float a)
{
    if (!cv.inside(x, y))
        return;
    // The clamp matters left of the area, where int() rounds towards zero: for xl = -2.5 the left
    // end is -2 and its weight comes out as 1.5.
    a = a < 0 ? 0 : a > 1 ? 1 : a;
    const size_t p = cv.at(x, y);
    for (int k = 0; k < 3; ++k)
        cv.c[k][p] = uint16_t(float(col[k]) * a + float(cv.c[k][p]) * (1 - a));
    // Coverage adds up and saturates here, whereas refSphere blends it towards 0xFFFF. At opacity
    // 4096 and weight 0.5 a face gives 36863, a sphere 34815.
    cv.m[p] = uint16_t(std::min(65535.0f, float(cv.m[p]) + 65535.0f * a));
}

// Finds where row Y cuts the outline, as the smaller and larger of at most two different x. Edge
// ends count as hits, so a corner row is met by two edges at the same x and the repeat is dropped.
// Horizontal edges are skipped, as they would divide by zero. If no edge is cut, as on the row
// below the last one, the extent of all corners is used.
void refCross(const RefVertex* v, int n, int Y, float& xl, float& xr)
{
    std::vector<float> xs;
    for (int i = 0; i < n && xs.size() < 2; ++i) {
        const RefVertex &a = v[i], &b = v[(i + 1) % n];
        if (a.sy == b.sy)
            continue;
        const float u = float(Y - a.sy) / float(b.sy - a.sy);
        if (u < 0 || u > 1)
            continue;
        const float x = float(a.sx) + u * float(b.sx - a.sx);
        if (xs.empty() || x != xs[0])
            xs.push_back(x);
    }
    if (xs.empty()) {
        xl = float(std::min({v[0].sx, v[1].sx, v[2].sx, v[3].sx}));
        xr = float(std::max({v[0].sx, v[1].sx, v[2].sx, v[3].sx}));
    } else {
        xl = *std::min_element(xs.begin(), xs.end());
        xr = *std::max_element(xs.begin(), xs.end());
    }
}

// Projects and draws faces of n corners each, in table order. A triangle repeats its first corner
// as the fourth, so the minimum, maximum and centre code can always use four; that weighs the
// first corner twice in the centre.
void refFaces(const RefScene& s, const RefCell& c, Canvas& cv, const float (&centre)[3], const float (*off)[3],
              int faces, int n)
{
    for (int fi = 0; fi < faces; ++fi) {
        RefVertex v[4];
        bool behind = false;
        for (int i = 0; i < 4; ++i) {
            const float* o = off[fi * n + (i < n ? i : 0)];
            v[i].x = centre[0] + o[0], v[i].y = centre[1] + o[1], v[i].z = centre[2] + o[2];
            // One corner at depth 1 or less drops the whole face. The division by z below has
            // still been done by then, which is why clampi bounds the quotient before converting
            // it to int.
            behind = behind || v[i].z <= 1;
            auto clampi = [](float q) { return int(q < -1e6f ? -1e6f : q > 1e6f ? 1e6f : q); };
            v[i].sx = clampi(float(s.cx) + float(s.f) * v[i].x / v[i].z);
            v[i].sy = clampi(float(s.cy) - float(s.f) * v[i].y / v[i].z);
        }
        if (behind)
            continue;
        // The order of the corners decides which way the normal points. For the cube's near face p
        // is (2a, 0, 0) and q is (0, -2a, 0), giving a normal along -z, towards the eye. A face is
        // drawn only if its normal points against the direction to its centre.
        const float p[3] = {v[2].x - v[1].x, v[2].y - v[1].y, v[2].z - v[1].z};
        const float q[3] = {v[1].x - v[0].x, v[1].y - v[0].y, v[1].z - v[0].z};
        float nrm[3] = {p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]};
        normalise(nrm);
        float cen[3] = {(v[0].x + v[1].x + v[2].x + v[3].x) / 4, (v[0].y + v[1].y + v[2].y + v[3].y) / 4,
                        (v[0].z + v[1].z + v[2].z + v[3].z) / 4};
        normalise(cen);
        if (dot(cen, nrm) >= 0)
            continue;
        const int ymin = std::min({v[0].sy, v[1].sy, v[2].sy, v[3].sy});
        const int ymax = std::max({v[0].sy, v[1].sy, v[2].sy, v[3].sy});
        if (ymin > s.h || ymax < 0)
            continue;
        uint16_t col[3];
        // Projection has z growing away from the eye, but the light vector has z towards it, so
        // the normal's z is flipped for shading.
        const float N[3] = {nrm[0], nrm[1], -nrm[2]}, zero[3] = {0, 0, 0};
        refShade(s, c, N, zero, col);
        // The canvas holds every row a face can reach in these cases.
        float xl, xr;
        refCross(v, n, ymin, xl, xr);
        for (int Y = std::max(ymin, -cv.oy - 1); Y <= std::min(ymax, cv.h - cv.oy); ++Y) {
            if (Y == std::max(ymin, -cv.oy - 1))
                refCross(v, n, Y, xl, xr);
            float xl2, xr2;
            refCross(v, n, Y + 1, xl2, xr2);
            const int A = int(xl), B = int(xl2), C = int(xr), D = int(xr2);
            // Where an edge moves several pixels between rows, the pixels between get a ramp of
            // weights. A left edge going from 10 to 6 fills 7, 8 and 9 on row Y with 0.25, 0.5 and
            // 0.75; one going from 6 to 10 fills them on row Y + 1. The last row has no next row
            // to ramp to.
            if (Y != ymax) {
                if (xl > xl2)
                    for (int x = B + 1, k = 1; x <= A - 1; ++x, ++k)
                        refPixel(cv, col, x, Y, float(k) / float(A - B));
                else
                    for (int x = A + 1, k = 1; x <= B - 1; ++x, ++k)
                        refPixel(cv, col, x, Y + 1, float(k) / float(B - A));
                if (xr < xr2)
                    for (int x = C + 1, k = 1; x <= D - 1; ++x, ++k)
                        refPixel(cv, col, x, Y, 1 - float(k) / float(D - C));
                else
                    for (int x = D + 1, k = 1; x <= C - 1; ++x, ++k)
                        refPixel(cv, col, x, Y + 1, 1 - float(k) / float(C - D));
            }
            for (int x = std::max(A + 1, -cv.ox); x <= std::min(C - 1, cv.w - cv.ox); ++x)
                refPixel(cv, col, x, Y, 1);
            // If the edge shifts by more than one pixel the ramp already softens it, so the end
            // pixel is full. Otherwise the fraction counts: xl = 10.25 gives 0.75 and xr = 20.25
            // gives 0.25. The last row has a tenth at the left end and no right end.
            refPixel(cv, col, A, Y, Y == ymax ? 0.1f : std::abs(A - B) > 1 ? 1.0f : 1 - (xl - float(A)));
            if (Y != ymax)
                refPixel(cv, col, C, Y, std::abs(C - D) > 1 ? 1.0f : xr - float(C));
            xl = xl2, xr = xr2;
        }
    }
}

// The cube has a side of 0.8 * t and is centred at depth f, where one unit projects to one pixel.
// Only five faces are listed: near, top, bottom, left and right. The far one could not face the
// eye.
void refCube(const RefScene& s, const RefCell& c, Canvas& cv)
{
    const float a = 0.4f * float(c.t);
    const float centre[3] = {float(c.x + c.t / 2 - s.cx), float((s.cy - s.size * c.band) - (c.y + c.t / 2)),
                             float(s.f)};
    const float off[20][3] = {{-a, a, -a},  {-a, -a, -a}, {a, -a, -a}, {a, a, -a},  {-a, a, a},
                              {-a, a, -a},  {a, a, -a},   {a, a, a},   {-a, -a, -a}, {-a, -a, a},
                              {a, -a, a},   {a, -a, -a},  {-a, a, a},  {-a, -a, a}, {-a, -a, -a},
                              {-a, a, -a},  {a, a, -a},   {a, -a, -a}, {a, -a, a},  {a, a, a}};
    refFaces(s, c, cv, centre, off, 5, 4);
}

void refPyramid(const RefScene& s, const RefCell& c, Canvas& cv)
{
    const float a = 0.4f * float(c.t);
    const float centre[3] = {float(int(float(c.x) + 0.2f * float(c.t)) - s.cx),
                             float((s.cy - s.size * c.band) - int(float(c.y) + 0.4f * float(c.t))), float(s.f)};
    // Even parity hangs with its tip down, because y is upwards and the tip is at -a; odd parity
    // stands with its tip up. The face turned away from the eye is left out in both tables.
    if (c.parity % 2 == 0) {
        const float off[9][3] = {{0, -a, 0}, {0, a, -a}, {-a, a, a}, {0, -a, 0}, {a, a, a},
                                 {0, a, -a}, {0, a, -a}, {a, a, a},  {-a, a, a}};
        refFaces(s, c, cv, centre, off, 3, 3);
    } else {
        const float off[9][3] = {{0, a, 0},   {-a, -a, a}, {0, -a, -a}, {0, a, 0},  {0, -a, -a},
                                 {a, -a, a},  {0, -a, -a}, {-a, -a, a}, {a, -a, a}};
        refFaces(s, c, cv, centre, off, 3, 3);
    }
}

// Returns the input unchanged if it has no opaque bounds or the narrowed area is empty. The clamps
// match the limits the engine's setters apply.
PlainImage geometryReference(const PlainImage& in, const Area& area, const GeoCase& g)
{
    const int size = std::clamp(g.size, 8, 400), ratio = std::clamp(g.ratio, 1, 10),
              density = std::clamp(g.density, 1, 10);
    // The area, narrowed to the opaque content grown by the margins.
    int l = area.r < area.l ? 0 : area.l, t = area.r < area.l ? 0 : area.t;
    int r = area.r < area.l ? in.width - 1 : area.r, b = area.r < area.l ? in.height - 1 : area.b;
    int cl, ct, cr, cb;
    PlainImage out = in;
    if (!in.opaqueBounds(cl, ct, cr, cb))
        return out;
    l = std::max(l, cl - size), r = std::min(r, cr + size), t = std::max(t, ct - size), b = std::min(b, cb + 2 * size);
    if (l > r || t > b)
        return out;
    RefScene s;
    s.size = size;
    s.w = r - l + 1, s.h = b - t + 1;
    s.f = int(1.5 * std::max(s.w, s.h));
    s.cx = s.w / 2, s.cy = s.h / 2;
    s.Lc[0] = float(kLight.r) / 65535.0f, s.Lc[1] = float(kLight.g) / 65535.0f, s.Lc[2] = float(kLight.b) / 65535.0f;
    const int bands = (s.h + size - 1) / size;
    Canvas cv;
    // The border catches solids that scatter or start outside the area. With size 24 and a 61x47
    // area there are 2 bands and the canvas is 109x120. Image pixels in the border are copied too,
    // and places outside the image stay 0.
    cv.ox = size, cv.oy = size, cv.w = s.w + 2 * size, cv.h = bands * size + 3 * size;
    for (auto& p : cv.c)
        p.assign(size_t(cv.w) * cv.h, 0);
    cv.m.assign(size_t(cv.w) * cv.h, 0);
    auto imageAt = [&](int x, int y) { return x + l >= 0 && y + t >= 0 && x + l < in.width && y + t < in.height; };
    for (int y = -cv.oy; y < cv.h - cv.oy; ++y)
        for (int x = -cv.ox; x < cv.w - cv.ox; ++x)
            if (imageAt(x, y)) {
                const size_t p = cv.at(x, y), q = size_t(y + t) * in.width + (x + l);
                for (int k = 0; k < 3; ++k)
                    cv.c[k][p] = in.planes[size_t(k)][q];
                cv.m[p] = in.opacity[q];
            }
    CrtRand rnd;
    int g0 = g.shape == 0 ? size / 2 : size;
    if (g.scatter)
        g0 /= 3;
    // At size 24 without scatter, cubes and spheres step by 24 at density 5, 48 at density 1 and
    // 14 at density 10. The minimum of 1 keeps the column loop moving: a scattered pyramid of size
    // 8 at density 10 would otherwise have a step of 0.
    const int step = std::max(1, int(float(g0) / (0.5f + 0.125f * float(density - 1))));
    const float m = float(std::max(s.w, s.h));
    const float lv[3] = {float(g.lx) * 0.005f, float(g.ly) * 0.005f, float(g.lz) * 0.005f};
    for (int band = 0; band < bands; ++band) {
        // Starting from the band number makes pyramids alternate between bands as well as along a
        // row.
        int parity = band & 1;
        for (int x = 0; x < s.w; x += step) {
            RefCell c{x, 0, size, band, parity++, {}, {}};
            if (g.scatter) {
                const int j = 4 * size / 5;
                // Each scattered cell takes three draws, for x, y and t in this order, from one
                // generator that runs on across all bands; an extra or swapped draw would move
                // every later solid. At size 24 and ratio 5, j is 19 and t ranges from 12 to 24.
                // Ratio 10 makes the last divisor 1, so t stays at size.
                c.x = rnd.next() % (2 * j) + x - j;
                c.y = rnd.next() % (2 * j) - j;
                c.t = std::max(1, size - rnd.next() % (size - ratio * size / 10 + 1));
            }
            // The light stands at the area's centre plus its vector times the larger side, with y
            // upwards. The direction is taken from the cell's upper left corner, not from its
            // centre, and is the same for the whole solid.
            c.L[0] = m * lv[0] + 0.5f * float(s.w) - float(c.x);
            c.L[1] = float(size * band + c.y) - (0.5f * float(s.h) - m * lv[1]);
            c.L[2] = m * lv[2];
            normalise(c.L);
            uint16_t rgb[3] = {kCellColour.r, kCellColour.g, kCellColour.b};
            if (g.choice == 0) {
                // The colour comes from the input, not from the canvas, so solids drawn earlier do
                // not tint later ones. The point is the middle of a full-size cell even if t is
                // smaller; it yields black outside the image or where the input is transparent.
                const int sx = c.x + size / 2, sy = c.y + size / 2 + size * band;
                rgb[0] = rgb[1] = rgb[2] = 0;
                // The sample lies in the band's buffer, columns up to one size past the area.
                if (sx <= s.w - 1 + size && imageAt(sx, sy) && in.opacity[size_t(sy + t) * in.width + sx + l])
                    for (int k = 0; k < 3; ++k)
                        rgb[k] = in.at(k, sx + l, sy + t);
            }
            for (int k = 0; k < 3; ++k)
                c.M[k] = float(rgb[k]) / 65535.0f;
            if (g.shape == 2)
                refSphere(s, c, cv);
            else if (g.shape == 1)
                refCube(s, c, cv);
            else if (g.shape == 0)
                refPyramid(s, c, cv);
        }
    }
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x) {
            // Any coverage above zero takes the whole result, even the 0x7000 pixels of
            // randomLayer. Where the opacity ends at 0 the old colour is kept, but the opacity is
            // still written.
            if (in.coverageAt(x + l, y + t) == 0)
                continue;
            const size_t p = cv.at(x, y), q = size_t(y + t) * in.width + (x + l);
            if (cv.m[p])
                for (int k = 0; k < 3; ++k)
                    out.planes[size_t(k)][q] = cv.c[k][p];
            out.opacity[q] = cv.m[p];
        }
    return out;
}

// Three colour planes and a coverage plane of S x S samples, all v, and a
// target whose origin lies o samples in from their corner, limited to them.
struct SquarePlanes {
    SquarePlanes(int S, uint16_t v, int o)
    {
        for (auto& p : planes)
            p.assign(size_t(S) * S, v);
        cov.assign(size_t(S) * S, v);
        for (int c = 0; c < 3; ++c)
            colour[c] = planes[c].data() + S * o + o;
        t.stride = S;
        t.colour = colour;
        t.coverage = cov.data() + S * o + o;
        t.minX = t.minY = -o;
        t.maxX = t.maxY = S - 1 - o;
    }
    // The target points into this object's own vectors, so a copy would keep drawing into the
    // planes of the original.
    SquarePlanes(const SquarePlanes&) = delete;
    SquarePlanes& operator=(const SquarePlanes&) = delete;

    std::vector<uint16_t> planes[3], cov;
    uint16_t* colour[3];
    Geometry3DTarget t;
};

// A cell lit head-on by white light, of a white material.
Geometry3DCell headOnCell()
{
    Geometry3DCell c;
    c.light = Vector3(0, 0, 1);
    c.material[0] = c.material[1] = c.material[2] = 1;
    c.lightColour[0] = c.lightColour[1] = c.lightColour[2] = 1;
    return c;
}

class Geometry3DEngine : public ::testing::Test {
protected:
    // MatchesReferenceForEveryShapeLayoutAndLight changes the worker count, which outlives the
    // test, so it is set back to 0 after each one.
    void TearDown() override { setWorkerCount(0); }
};

TEST_F(Geometry3DEngine, MatchesReferenceForEveryShapeLayoutAndLight)
{
    const GeoCase cases[] = {
        {2, 24, 0, 5, 5, 0, -70, 70, 50},   {2, 8, 1, 1, 10, 0, 0, 0, 0},     {2, 13, 1, 10, 1, 1, 200, -200, 200},
        {1, 24, 0, 5, 5, 1, -70, 70, 50},   {1, 8, 1, 1, 10, 0, 0, 0, -200},  {1, 30, 1, 10, 1, 0, 100, 0, 0},
        {0, 24, 0, 5, 10, 0, -70, 70, 50},  {0, 16, 1, 1, 5, 2, 0, 0, 0},     {0, 9, 1, 10, 1, 0, -200, -200, -50},
        {2, 40, 1, 5, 5, 0, 30, 30, 30},    {1, 45, 0, 1, 3, 0, -10, 20, 100}, {0, 55, 1, 3, 7, 1, 60, -60, 10},
    };
    for (const Layer& layer : kLayers) {
        // The reference reads and writes three colour planes, so the grey layer is skipped.
        if (layer.channels != 3)
            continue;
        int seed = 1;
        for (const GeoCase& g : cases) {
            const PlainImage in = randomLayer(layer.w, layer.h, 3, uint32_t(++seed), layer.holes, layer.selected);
            const PlainImage want = geometryReference(in, layer.area, g);
            // If the reference left the layer as it was, an engine that does nothing would pass,
            // so each case has to change something.
            EXPECT_FALSE(want == in) << describe(g) << " on " << layer.w << "x" << layer.h << ": the reference drew nothing";
            for (int workers : {1, 3}) {
                setWorkerCount(workers);
                const std::string what = describe(g) + " workers " + std::to_string(workers) + " on " +
                                         std::to_string(layer.w) + "x" + std::to_string(layer.h);
                expectSame(renderChecked(in, layer.area, [&] { return makeGeometry(g); }, what), want, what);
            }
        }
    }
}

TEST_F(Geometry3DEngine, ThroughTheFrameworkAsThroughTheKit)
{
    // Scattered solids reach into the band's top margin; bands of 24 and 50
    // rows straddle the layer's 64-row blocks.
    for (const GeoCase& g : {GeoCase{2, 24, 1, 5, 10, 0, -70, 70, 50}, GeoCase{1, 50, 1, 3, 5, 0, 20, 20, 80},
                             GeoCase{0, 24, 1, 5, 5, 1, -70, 70, 50}}) {
        const PlainImage in = randomLayer(140, 150, 3, 9, false, false);
        PlainImage got = in;
        testkit::runThroughFramework(makeGeometry(g).release(), got);
        expectSame(got, geometryReference(in, {}, g), "framework " + describe(g));
    }
}

TEST_F(Geometry3DEngine, OversizedSolidsAndTinyAreasStayInTheBuffer)
{
    // Size 400 on small areas puts corners behind the eye; nothing hangs,
    // nothing is written outside the buffer, and the area keeps its size.
    for (int shape : {0, 1, 2, 7})
        for (int w : {1, 107})
            for (int scatter : {0, 1}) {
                // The widths give layers of 1x1 and 107x53. By the reference's formula f is then 1
                // or 160, while half a cube's side is 160, so its near corners lie at depth 0 or
                // less.
                const PlainImage in = randomLayer(w, std::max(1, w / 2), 3, 3, false, false);
                const GeoCase g{shape, 400, scatter, 1, 10, 0, 0, 0, 0};
                const std::string what = describe(g) + " width " + std::to_string(w);
                const PlainImage got = renderChecked(in, {}, [&] { return makeGeometry(g); }, what);
                if (shape < 0 || shape > 2)
                    expectSame(got, in, what);
            }
}

TEST_F(Geometry3DEngine, GridWithoutScatter)
{
    // Spheres of 24 on one band: columns by density, every solid at y 0.
    struct Row {
        int density, spacing;
    } rows[] = {{5, 24}, {1, 48}, {10, 14}};
    for (const Row& r : rows) {
        PlainImage in(200, 24, 3);   // black and opaque
        const PlainImage out = renderChecked(in, {}, [&] { return makeGeometry({2, 24, 0, 5, r.density, 1, 0, 0, 200}); },
                                             "density " + std::to_string(r.density));
        // Every sphere's centre pixel is lit; half way between two centres
        // a gap shows where they do not touch.
        for (int x = 0; x + 12 < 200; x += r.spacing)
            EXPECT_NE(out.at(1, x + 12, 12), 0) << "density " << r.density << " at " << x;
        // At spacing 48 the first two spheres take columns 0 to 23 and 48 to 71, so column 36 must
        // still be black.
        if (r.spacing > 24) {
            EXPECT_EQ(out.at(1, 36, 12), 0) << "density " << r.density;
        }
    }
}

TEST_F(Geometry3DEngine, ShadingTable)
{
    Geometry3DCell c;
    c.material[0] = c.material[1] = c.material[2] = 1.0f;
    c.lightColour[0] = 1.0f, c.lightColour[1] = 0.5f, c.lightColour[2] = 0.0f;
    // The three light channels tell the terms apart: facing the light they give 1.3 clipped to 1,
    // then 0.8 and 0.3. The highlight adds 1/3 to the middle channel, taking it to 1.133 and so to
    // the clip, and nothing to the unlit one.
    struct Row {
        Vector3 light, normal, view;
        uint16_t want[3];
    } rows[] = {
        // Facing the light: diffuse and ambient, clipped at one.
        {{0, 0, 1}, {0, 0, 1}, {0, 0, 0}, {65535, 52428, 19660}},
        // Turned away: ambient alone.
        {{0, 0, 1}, {0, 0, -1}, {0, 0, 0}, {19660, 19660, 19660}},
        // A mirror ray straight into the eye adds the highlight.
        {{0, 0, 1}, {0, 0, 1}, {0, 0, -1}, {65535, 65535, 19660}},
    };
    for (const Row& r : rows) {
        c.light = r.light;
        uint16_t out[3];
        Geometry3D::shade(c, r.normal, r.view, out);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(out[k], r.want[k], 1) << k;
    }
}

TEST_F(Geometry3DEngine, CubeFacesByPlace)
{
    // A cube at the centre shows its near face only; to the right of the
    // centre also its left face, above the centre its bottom face.
    Geometry3DCell c;
    c.size = c.t = 20;
    c.w = c.h = 200;
    c.f = 300;
    c.cx = c.cy = 100;
    struct Row {
        int x, y;
        int visible;   // bits: near, top, bottom, left, right
    } rows[] = {{90, 90, 1}, {170, 90, 1 | 8}, {90, 10, 1 | 4}, {10, 170, 1 | 2 | 16}};
    for (const Row& r : rows) {
        c.x = r.x, c.y = r.y;
        const float a = 0.4f * float(c.t);
        // For x = 170 the centre is at 80 and the left face at 72, with its normal towards -x, so
        // it faces the eye. For x = 90 the centre is 0 and the left face at -8 points away.
        const Vector3 centre(float(c.x + c.t / 2 - c.cx), float(c.cy - (c.y + c.t / 2)), float(c.f));
        const Vector3 corners[5][4] = {
            {{-a, a, -a}, {-a, -a, -a}, {a, -a, -a}, {a, a, -a}}, {{-a, a, a}, {-a, a, -a}, {a, a, -a}, {a, a, a}},
            {{-a, -a, -a}, {-a, -a, a}, {a, -a, a}, {a, -a, -a}}, {{-a, a, a}, {-a, -a, a}, {-a, -a, -a}, {-a, a, -a}},
            {{a, a, -a}, {a, -a, -a}, {a, -a, a}, {a, a, a}}};
        int visible = 0;
        for (int i = 0; i < 5; ++i) {
            Geometry3D::Face f;
            ASSERT_TRUE(Geometry3D::makeFace(c, centre, corners[i], 4, f));
            Vector3 m(0, 0, 0);
            for (const auto& v : f.v)
                m.x += v.x, m.y += v.y, m.z += v.z;
            m.normalize();
            if (m.dot(f.normal) < 0)
                visible |= 1 << i;
        }
        EXPECT_EQ(visible, r.visible) << r.x << "," << r.y;
    }
}

TEST_F(Geometry3DEngine, LastScanlineAndCoverage)
{
    // A small triangle drawn many times: coverage saturates at 0xFFFF, the
    // last scanline's left end gets a tenth and no right end.
    const int S = 40;
    // The target's origin is 10 samples in, so triangle point (2, 8) is at row 18, column 12 of
    // the plane, and (12, 8) at column 22.
    SquarePlanes p(S, 0, 10);
    const Geometry3DTarget& t = p.t;
    const std::vector<uint16_t>& cov = p.cov;
    Geometry3DCell c = headOnCell();
    c.size = 10;
    c.h = c.w = 20;
    Geometry3D::Face f;
    f.corners = 3;
    const int pts[4][2] = {{2, 2}, {12, 8}, {2, 8}, {2, 2}};
    for (int i = 0; i < 4; ++i)
        f.v[i] = {float(pts[i][0]), float(pts[i][1]), 100.0f, pts[i][0], pts[i][1]};
    f.normal = Vector3(0, 0, -1);
    Geometry3D::drawFaces(c, t, &f, 1);
    EXPECT_EQ(cov[size_t(S * 18 + 12)], uint16_t(0.1f * 65535.0f)) << "last scanline's left end";
    EXPECT_EQ(cov[size_t(S * 18 + 22)], 0) << "no right end on the last scanline";
    for (int i = 0; i < 20; ++i)
        Geometry3D::drawFaces(c, t, &f, 1);
    EXPECT_EQ(*std::max_element(cov.begin(), cov.end()), 0xFFFF);
}

TEST_F(Geometry3DEngine, SphereRimWeighsATenThousandth)
{
    const int S = 8;
    // Starting from 1000 instead of 0 makes even the smallest weight visible: 1000 * 0.9999 +
    // 65535 * 0.0001 is about 1006.
    SquarePlanes p(S, 1000, 0);
    const std::vector<uint16_t>& cov = p.cov;
    Geometry3DCell c = headOnCell();
    c.size = c.t = 8;
    Geometry3D::drawSphere(c, p.t);
    EXPECT_EQ(cov[size_t(3 * S + 3)], 0xFFFF) << "inside";
    // The corner lies outside the circle: untouched or a weight of 0.0001.
    EXPECT_LE(cov[0], 1007);
    EXPECT_GE(cov[0], 1000);
}

TEST_F(Geometry3DEngine, SettersClamp)
{
    Filter3DGeometry e;
    e.setSize(3), e.setRatio(0), e.setDensity(-4);
    EXPECT_EQ(e.size(), 8);
    EXPECT_EQ(e.ratio(), 1);
    EXPECT_EQ(e.density(), 1);
    e.setSize(4000), e.setRatio(11), e.setDensity(99);
    EXPECT_EQ(e.size(), 400);
    EXPECT_EQ(e.ratio(), 10);
    EXPECT_EQ(e.density(), 10);
    PixelValues v;
    // The mask starts at a nonzero value so that the 0 expected below has to come from the call.
    uint16_t mask = 7;
    EXPECT_TRUE(e.outsideValue(v, mask));
    EXPECT_EQ(mask, 0);
    ASSERT_EQ(v.count(), 3);
    EXPECT_EQ(*v.at(0) | *v.at(1) | *v.at(2), 0);
    EXPECT_EQ(e.capabilities(), 4);
    EXPECT_TRUE(e.usesMask());
}

} // namespace
} // namespace QV::blocktest
