/*
 * Draws the cube or pyramid of one cell into the target's colour and coverage planes. drawCube and
 * drawPyramid lay out corners around a centre in camera space, makeFace projects them and refuses
 * faces too near the eye, and drawFaces culls, shades and walks the rest row by row. crossings
 * finds where a face begins and ends on a row, and ramp and put blend the weighted pixels in. Rows
 * count from the top of the target area until drawFaces takes off the band's offset, so the
 * perspective does not restart with each band.
 */
#include "filters/engines/blocks/Geometry3DFaces.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace QV::Geometry3D {

namespace {

// The clamp comes before the conversion, because turning a float beyond the range of int into an
// int is undefined.
int screen(float v) { return int(std::clamp(v, -kScreenLimit, kScreenLimit)); }

// Blends the face colour into one pixel; nothing outside the buffer.
void put(const Geometry3DTarget& t, const uint16_t (&colour)[3], int x, int y, float a)
{
    if (x < t.minX || x > t.maxX || y < t.minY || y > t.maxY)
        return;
    a = std::clamp(a, 0.0f, 1.0f);
    for (int k = 0; k < 3; ++k) {
        uint16_t* p = t.at(k, x, y);
        *p = uint16_t(float(colour[k]) * a + float(*p) * (1.0f - a));
    }
    // Coverage adds up and stops at 65535 while the colour is mixed: two faces that share a pixel
    // with weight 0.5 each take an empty coverage to 32767 and then to 65534.
    uint16_t* c = t.coverageAt(x, y);
    *c = uint16_t(std::min(65535.0f, float(*c) + 65535.0f * a));
}

// Pixels first..last of a row with weights from k = first - origin + 1,
// clipped to the buffer's columns before the loop.
template <class Weight>
void ramp(const Geometry3DTarget& t, const uint16_t (&colour)[3], int row, int first, int last, Weight weight)
{
    if (row < t.minY || row > t.maxY)
        return;
    // The weights stay tied to the unclipped start: with first 10 and minX 12 the first pixel
    // drawn gets weight(3), so clipping does not shift the fade.
    const int from = std::max(first, t.minX), to = std::min(last, t.maxX);
    for (int x = from; x <= to; ++x)
        put(t, colour, x, row, weight(x - first + 1));
}

} // namespace

bool makeFace(const Geometry3DCell& cell, const Vector3& centre, const Vector3* offsets, int corners, Face& out)
{
    for (int i = 0; i < 4; ++i) {
        const Vector3& o = offsets[i < corners ? i : 0];
        Vertex& v = out.v[i];
        v.x = centre.x + o.x;
        v.y = centre.y + o.y;
        v.z = centre.z + o.z;
        // Keeps the divisions below away from zero and from points behind the eye. The face is
        // left half filled, so the caller must not use it after false.
        if (v.z <= 1.0f)
            return false;
        v.sx = screen(float(cell.cx) + float(cell.f) * v.x / v.z);
        v.sy = screen(float(cell.cy) - float(cell.f) * v.y / v.z);
    }
    out.corners = corners;
    const Vector3 a(out.v[0].x, out.v[0].y, out.v[0].z), b(out.v[1].x, out.v[1].y, out.v[1].z),
        c(out.v[2].x, out.v[2].y, out.v[2].z);
    // The order of the first three corners decides which way the normal points, and drawFaces
    // culls by that, so corner lists must keep their winding.
    out.normal = Vector3::faceNormal(a, b, c);
    out.normal.normalize();
    return true;
}

void crossings(const Face& face, int y, float& left, float& right)
{
    int found = 0;
    float first = 0, second = 0;
    for (int i = 0; i < face.corners && found < 2; ++i) {
        const Vertex& a = face.v[i];
        const Vertex& b = face.v[(i + 1) % face.corners];
        // A level edge has no single crossing and would divide by zero; its ends are found through
        // the neighbouring edges.
        if (a.sy == b.sy)
            continue;
        const float u = float(y - a.sy) / float(b.sy - a.sy);
        if (u < 0.0f || u > 1.0f)
            continue;
        // A row through a corner meets both edges there at the same x. Only a different x counts
        // as the second crossing, so the corner does not hide the far side of the face.
        const float x = float(a.sx) + u * float(b.sx - a.sx);
        if (found == 0)
            first = x, found = 1;
        else if (x != first)
            second = x, found = 2;
    }
    if (found == 2) {
        left = std::min(first, second);
        right = std::max(first, second);
    } else if (found == 1) {
        left = right = first;
    } else {
        // No edge crosses: the face is flat on the screen or the row lies outside it. The full
        // width of the corners stands in.
        int lo = face.v[0].sx, hi = face.v[0].sx;
        for (const Vertex& v : face.v)
            lo = std::min(lo, v.sx), hi = std::max(hi, v.sx);
        left = float(lo);
        right = float(hi);
    }
}

void drawFaces(const Geometry3DCell& cell, const Geometry3DTarget& target, const Face* faces, int count)
{
    const int shift = cell.size * cell.band;   // target rows above the band
    for (int i = 0; i < count; ++i) {
        const Face& face = faces[i];
        Vector3 centroid(0, 0, 0);
        for (const Vertex& v : face.v)
            centroid.x += v.x, centroid.y += v.y, centroid.z += v.z;
        centroid = Vector3(centroid.x / 4.0f, centroid.y / 4.0f, centroid.z / 4.0f);
        centroid.normalize();
        // The eye is the origin, so a positive or zero product means the face is turned away or
        // seen edge-on. A triangle's repeated corner moves the centroid but keeps it in the face's
        // plane, which leaves the sign as it is.
        if (centroid.dot(face.normal) >= 0.0f)
            continue;
        int ymin = face.v[0].sy, ymax = face.v[0].sy;
        for (const Vertex& v : face.v)
            ymin = std::min(ymin, v.sy), ymax = std::max(ymax, v.sy);
        if (ymin > cell.h || ymax < 0)
            continue;
        // Faces have no viewing ray of their own: no highlight.
        uint16_t colour[3];
        // Camera z grows away from the eye here, while drawSphere hands shade normals whose z
        // grows towards it, hence the minus.
        shade(cell, Vector3(face.normal.x, face.normal.y, -face.normal.z), Vector3(0, 0, 0), colour);
        // A scanline writes its own row and the next: only those reaching
        // the buffer are walked.
        const int from = std::max(ymin, target.minY + shift - 1), to = std::min(ymax, target.maxY + shift);
        if (from > to)
            continue;
        float xl, xr;
        crossings(face, from, xl, xr);
        for (int y = from; y <= to; ++y) {
            float xl2, xr2;
            crossings(face, y + 1, xl2, xr2);
            const bool last = y == ymax;
            const int row = y - shift;
            const int l = int(xl), l2 = int(xl2), r = int(xr), r2 = int(xr2);
            if (!last) {
                // A left edge running outwards fades on this row, one running inwards on the next.
                // With l 10 and l2 6, d is 4 and pixels 7, 8 and 9 get 0.25, 0.5 and 0.75. When l
                // equals l2 the range is empty.
                if (xl > xl2) {
                    const float d = float(l - l2 == 0 ? 1 : l - l2);
                    ramp(target, colour, row, l2 + 1, l - 1, [d](int k) { return float(k) / d; });
                } else {
                    const float d = float(l2 - l == 0 ? 1 : l2 - l);
                    ramp(target, colour, row + 1, l + 1, l2 - 1, [d](int k) { return float(k) / d; });
                }
                if (xr < xr2) {
                    const float d = float(r2 - r == 0 ? 1 : r2 - r);
                    ramp(target, colour, row, r + 1, r2 - 1, [d](int k) { return 1.0f - float(k) / d; });
                } else {
                    const float d = float(r - r2 == 0 ? 1 : r - r2);
                    ramp(target, colour, row + 1, r2 + 1, r - 1, [d](int k) { return 1.0f - float(k) / d; });
                }
            }
            ramp(target, colour, row, l + 1, r - 1, [](int) { return 1.0f; });
            // The share of the leftmost pixel inside the face: xl 10.3 gives 0.7. Where the edge
            // moves more than one column a row, the ramps do the fading and the pixel is full.
            float wl = 1.0f - (xl - float(l));
            if (last)
                wl = 0.1f;
            else if (std::abs(l - l2) > 1)
                wl = 1.0f;
            put(target, colour, l, row, wl);
            if (!last)
                put(target, colour, r, row, std::abs(r - r2) > 1 ? 1.0f : xr - float(r));
            // The lower crossings become the next row's upper ones, so the rows must be walked in
            // order without gaps.
            xl = xl2;
            xr = xr2;
        }
    }
}

void drawCube(const Geometry3DCell& cell, const Geometry3DTarget& target)
{
    const float a = 0.4f * float(cell.t);
    // At depth f one unit projects to one pixel. The band's offset goes into y here and comes off
    // again in drawFaces: size 32, band 2, y 0 and t 32 project the centre to row 80, which is
    // buffer row 16.
    const Vector3 centre(float((cell.x + cell.t / 2) - cell.cx),
                         float((cell.cy - cell.size * cell.band) - (cell.y + cell.t / 2)), float(cell.f));
    // Near, top, bottom, left and right; the far face never faces the eye.
    const Vector3 corners[5][4] = {
        {{-a, a, -a}, {-a, -a, -a}, {a, -a, -a}, {a, a, -a}},
        {{-a, a, a}, {-a, a, -a}, {a, a, -a}, {a, a, a}},
        {{-a, -a, -a}, {-a, -a, a}, {a, -a, a}, {a, -a, -a}},
        {{-a, a, a}, {-a, -a, a}, {-a, -a, -a}, {-a, a, -a}},
        {{a, a, -a}, {a, -a, -a}, {a, -a, a}, {a, a, a}},
    };
    Face faces[5];
    int n = 0;
    // A refused face leaves n alone, so the next one overwrites its slot and the array stays
    // packed.
    for (const auto& c : corners)
        if (makeFace(cell, centre, c, 4, faces[n]))
            ++n;
    drawFaces(cell, target, faces, n);
}

void drawPyramid(const Geometry3DCell& cell, const Geometry3DTarget& target)
{
    const float a = 0.4f * float(cell.t);
    const Vector3 centre(float(int(float(cell.x) + 0.2f * float(cell.t)) - cell.cx),
                         float((cell.cy - cell.size * cell.band) - int(float(cell.y) + 0.4f * float(cell.t))),
                         float(cell.f));
    Vector3 corners[3][4];
    // Neighbouring parities stand apex down and apex up. The fourth entry of each corner list is
    // only filler, since makeFace is told three corners.
    if (cell.parity % 2 == 0) {
        // Apex down, base on top.
        const Vector3 apex(0, -a, 0), front(0, a, -a), backL(-a, a, a), backR(a, a, a);
        const Vector3 faces[3][4] = {{apex, front, backL}, {apex, backR, front}, {front, backR, backL}};
        std::copy(&faces[0][0], &faces[0][0] + 12, &corners[0][0]);
    } else {
        const Vector3 apex(0, a, 0), front(0, -a, -a), backL(-a, -a, a), backR(a, -a, a);
        const Vector3 faces[3][4] = {{apex, backL, front}, {apex, front, backR}, {front, backL, backR}};
        std::copy(&faces[0][0], &faces[0][0] + 12, &corners[0][0]);
    }
    Face faces[3];
    int n = 0;
    for (const auto& c : corners)
        if (makeFace(cell, centre, c, 3, faces[n]))
            ++n;
    drawFaces(cell, target, faces, n);
}

} // namespace QV::Geometry3D
