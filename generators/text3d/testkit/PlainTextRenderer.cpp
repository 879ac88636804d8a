/*
 * Draws a text as extruded, textured and lit letters in perspective and returns the RGBA and depth
 * buffers. renderPlainText splits the text into codes, measures them to fix scale, depth and
 * picture extents, then walks the outlines. A contour piece becomes wall quads at once; the
 * character's contours together become its front face. Both set the plane and light in one shared
 * Plain record before a scan, and the scan's callbacks end in pixel, where depth test, texturing,
 * light and blending happen. Measuring has to come first, because walls and texels use its
 * results.
 */
#include "generators/text3d/testkit/PlainTextRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/geometry/raster/ScanConvert.h"
#include "generators/text3d/GlyphSource.h"
#include "ui/palettes/text/GlyphOutline.h"

namespace QV {

namespace {

// The eye sits at the origin, z grows away from it and y runs down as in the image; before
// turning, the letters' front plane lies at z = focal.
struct V3 {
    float x, y, z;
};

// Passed to the scanner as its user pointer. The surface fields describe whatever is being
// scanned, so they must be set before a scan starts; a front face leaves minZ and maxZ from
// earlier walls, and pixel ignores them then.
struct Plain {
    PlainTextImage* img;
    const PlainTextParams* prm;
    float cx, cy;
    float focal = 3000.0f;
    float sn[3], cs[3], nsn[3], ncs[3];   // vertical, horizontal, roll; then negated
    float light[3];
    float scale;
    int depth, textWidth, textHeight, pen;
    int originX, originY, extentX, extentY;
    // The surface being drawn.
    float pa, pb, pc, pd, minZ, maxZ, faceLight;
    int front = 0;

    // Turns about y, then x, then z around c. With a horizontal angle of 90 degrees, (1, 0, 0)
    // about the origin becomes (0, 0, 1).
    V3 turn(V3 p, V3 c) const
    {
        float x = p.x - c.x, y = p.y - c.y, z = p.z - c.z;
        float x1 = x * cs[1] - z * sn[1];
        float z1 = x * sn[1] + z * cs[1];
        float y2 = y * cs[0] + z1 * sn[0];
        float z2 = z1 * cs[0] - y * sn[0];
        float x3 = x1 * cs[2] + y2 * sn[2];
        float y3 = y2 * cs[2] - x1 * sn[2];
        return {x3 + c.x, y3 + c.y, z2 + c.z};
    }

    // Inverse of turn: the negated angles must be applied in the opposite order, z, x, then y, or
    // the picture would slide on the letters.
    V3 unturn(V3 p, V3 c) const
    {
        float x = p.x - c.x, y = p.y - c.y, z = p.z - c.z;
        float x1 = x * ncs[2] + y * nsn[2];
        float y1 = y * ncs[2] - x * nsn[2];
        float y2 = y1 * ncs[0] + z * nsn[0];
        float z2 = z * ncs[0] - y1 * nsn[0];
        float x3 = x1 * ncs[1] - z2 * nsn[1];
        float z3 = x1 * nsn[1] + z2 * ncs[1];
        return {x3 + c.x, y2 + c.y, z3 + c.z};
    }

    uint8_t surf(int k) const
    {
        const Color16& s = prm->surface;
        return uint8_t((k == 0 ? s.r : k == 1 ? s.g : s.b) >> 8);
    }

    // One axis of a texel index; -1 shows the surface colour.
    static int wrap(int i, int size, bool tile)
    {
        // A size of 1 has to leave here: the period below is size - 1, and stepping by 0 would
        // loop forever.
        if (size == 1)
            return (i == 0 || tile) ? 0 : -1;
        if (i < 0) {
            if (!tile)
                return -1;
            // Tiling repeats after size - 1 texels: with size 10, index 9 becomes 0 and -1 becomes
            // 8.
            i += size - 1;
        } else if (i >= size - 1) {
            if (!tile)
                return -1;
            i -= size - 1;
        }
        while (i < 0)
            i += size - 1;
        while (i >= size - 1)
            i -= size - 1;
        return i;
    }

    void texel(int i, int j, float out[4]) const
    {
        const int w = prm->textureWidth, h = prm->textureHeight;
        int x = -1, y = -1;
        if (prm->texture && w > 0 && h > 0) {
            x = wrap(i, w, prm->tile != 0);
            y = wrap(j, h, prm->tile != 0);
        }
        if (x < 0 || y < 0) {
            out[0] = surf(0);
            out[1] = surf(1);
            out[2] = surf(2);
            out[3] = 255;
            return;
        }
        const uint8_t* p = prm->texture + (size_t(y) * w + x) * 4;
        for (int k = 0; k < 4; ++k)
            out[k] = p[k];
    }

    // Clamps to 0..255 and drops the fraction; NaN fails the first comparison and gives 0.
    static int byte(float v) { return v > 0 ? (v >= 255 ? 255 : int(v)) : 0; }

    void pixel(int x, int y, int cov)
    {
        if (cov == 0 || (prm->cancelled && !front))
            return;
        if (x < 0 || y < 0 || x >= img->width || y >= img->height)
            return;
        const size_t at = size_t(y) * img->width + x;
        uint8_t* px = &img->rgba[at * 4];
        float& D = img->depth[at];
        // The eye ray and the plane.
        const float vx = float(x) - cx, vy = float(y) - cy, vz = focal;
        // The ray runs from the eye through the pixel and meets the plane at t = -pd / nv. A ray
        // parallel to the plane gets a far z instead of a division by zero.
        const float nv = pa * vx + pb * vy + pc * vz;
        V3 P;
        if (nv == 0) {
            P = {0, 0, 100000.0f};
        } else {
            const float t = -(pa * 0.0f + pb * 0.0f + pc * 0.0f + pd) / nv;
            P = {0.0f + t * vx, 0.0f + t * vy, 0.0f + t * vz};
        }
        // Edge pixels can meet a steep wall's plane far outside the quad, so a wall's z is held
        // within that of its corners.
        if (!front)
            P.z = P.z < minZ ? minZ : (P.z > maxZ ? maxZ : P.z);
        int mode;
        if (front) {
            // Front faces skip the depth test and leave a depth nearer than any wall, so walls of
            // later characters can't replace them and can at most fill their partly covered edges.
            D = -900000.0f;
            mode = 1;
        } else if (D >= P.z) {
            D = P.z;
            mode = 1;
        } else if (P.z - D <= 1.0f) {
            // Within one unit behind the stored depth counts as the same surface, so adjoining
            // walls can blend along their shared edge. The stored depth stays.
            mode = 1;
        } else if (px[3] != 0 && px[3] != 255) {
            // A hidden surface may still show through a partly covered pixel; mode 2 limits it to
            // the coverage that is left.
            mode = 2;
        } else {
            return;
        }
        // The picture's coordinates.
        const V3 Q = unturn(P, {0, 0, focal});
        // The picture is laid over the unturned letters by x and y alone, so a wall carries the
        // edge's texels straight back through its depth.
        float u = Q.x - float(originX), v = Q.y - float(originY);
        if (prm->tile) {
            // fmod keeps the sign of u, so a negative remainder is moved up one extent: -42 with
            // extent 85 becomes 43.
            u = std::fmod(u, float(extentX));
            if (u < 0)
                u += float(extentX);
            v = std::fmod(v, float(extentY));
            if (v < 0)
                v += float(extentY);
        }
        const float tx = float(prm->textureWidth) * u / float(extentX);
        const float ty = float(prm->textureHeight) * v / float(extentY);
        float s[4];
        // Written as a negated test so that NaN is caught too; converting such values to int would
        // be undefined.
        if (!(std::fabs(tx) < 1073741824.0f) || !(std::fabs(ty) < 1073741824.0f)) {
            texel(prm->tile ? 0 : -1, prm->tile ? 0 : -1, s);
        } else {
            const float fx0 = std::floor(tx), fy0 = std::floor(ty);
            const float fx = tx - fx0, fy = ty - fy0;
            const int x0 = int(fx0), y0 = int(fy0);
            // A one-texel side uses the same texel twice. Its neighbour would be outside the
            // picture when not tiled and would mix in the surface colour.
            const int x1 = prm->textureWidth == 1 ? x0 : x0 + 1;
            const int y1 = prm->textureHeight == 1 ? y0 : y0 + 1;
            float t[4][4];
            texel(x0, y0, t[0]);
            texel(x1, y0, t[1]);
            texel(x0, y1, t[2]);
            texel(x1, y1, t[3]);
            const float w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            if (t[0][3] == 0 && t[1][3] == 0 && t[2][3] == 0 && t[3][3] == 0) {
                s[0] = s[1] = s[2] = s[3] = 0;
            } else {
                // Colours are weighted by their alpha as well, so a transparent texel's hidden
                // colour doesn't bleed into its neighbours. W can be 0, hence the test before
                // dividing.
                float W = 0, A = 0, sum[3] = {0, 0, 0};
                for (int k = 0; k < 4; ++k) {
                    const float ww = w[k] * (t[k][3] / 255.0f);
                    W += ww;
                    A += w[k] * t[k][3];
                    for (int c = 0; c < 3; ++c)
                        sum[c] += ww * t[k][c];
                }
                s[3] = float(byte(A));
                for (int c = 0; c < 3; ++c)
                    s[c] = W == 0 ? 0.0f : float(byte(sum[c] / W));
            }
        }
        // Surface fill and light.
        int col[3];
        for (int c = 0; c < 3; ++c)
            col[c] = int(s[c]);
        // Where the picture is transparent the surface colour shows through in proportion; the
        // letter itself stays solid.
        if (int(s[3]) != 255) {
            const float k = float(int(s[3])) / 255.0f;
            for (int c = 0; c < 3; ++c)
                col[c] = byte(k * float(col[c]) + (1 - k) * float(surf(c)));
        }
        float k = (faceLight + 1) * 0.5f;
        // Also turns a NaN light into 0.
        if (!(k >= 0))
            k = 0;
        if (k > 2)
            k = 2;
        // Light above 1 adds white besides scaling the colour: a surface facing the light has k =
        // 1, so g = 1.15 and h = 38.
        const float g = k + 0.15f;
        const int h = g > 1 ? int((g - 1) * 255) : 0;
        for (int c = 0; c < 3; ++c)
            col[c] = byte(float(h) + g * float(col[c]));
        // Coverage and composite.
        int m = std::min(255, 255 * cov / 65535 + 1);
        const int A = px[3];
        // An empty pixel takes the colour with its coverage as alpha; a visible, fully covered one
        // is overwritten. The rest is blended below.
        if (A == 0 || (cov == 0xFFFF && mode == 1)) {
            for (int c = 0; c < 3; ++c)
                px[c] = uint8_t(col[c]);
            px[3] = uint8_t(m);
            return;
        }
        // Behind a pixel of alpha 200, a full coverage of 255 is cut to 55, so the nearer surface
        // keeps its share.
        if (mode == 2 && m + A >= 256)
            m = 255 - A;
        const int N = std::min(A + m, 255);
        const float f = float(m) / float(N);
        for (int c = 0; c < 3; ++c)
            px[c] = uint8_t(byte((1 - f) * float(px[c]) + f * float(col[c])));
        px[3] = uint8_t(N);
    }

    static void onPixel(void* me, int x, int y, int cov) { static_cast<Plain*>(me)->pixel(x, y, cov); }
    static void onRun(void* me, int x0, int x1, int y, int cov)
    {
        for (int x = x0; x < x1; ++x)
            static_cast<Plain*>(me)->pixel(x, y, cov);
    }

    V3 flat(float px, float py, float z, int penX, int penY) const
    {
        return {(px + float(penX)) * scale, (py + float(penY)) * scale, z};
    }

    // At z = focal the factor is 1, so an unturned front face keeps its scaled size in pixels,
    // centred on the image.
    TmpPoint<float> onScreen(V3 p) const { return {p.x * focal / p.z + cx, p.y * focal / p.z + cy}; }

    // Extrudes one outline edge into the quad q, r, s, p and scans it if it faces the eye. The
    // direction from a to b decides the normal, so a contour's winding decides which of its walls
    // are seen.
    void wall(float ax, float ay, float bx, float by, int penX, int penY)
    {
        const V3 o{0, 0, focal};
        const float back = focal + float(depth);
        const V3 q = turn(flat(ax, ay, focal, penX, penY), o);
        const V3 r = turn(flat(bx, by, focal, penX, penY), o);
        const V3 s = turn(flat(bx, by, back, penX, penY), o);
        const V3 p = turn(flat(ax, ay, back, penX, penY), o);
        const float ux = r.x - q.x, uy = r.y - q.y, uz = r.z - q.z;
        const float vx = s.x - r.x, vy = s.y - r.y, vz = s.z - r.z;
        float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
        // An edge of no length or a depth of 0 has no normal and draws no wall.
        if (!(len > 0) || !std::isfinite(len))
            return;
        nx = nx / len;
        ny = ny / len;
        nz = nz / len;
        const float gx = (q.x + r.x + s.x) / 3.0f, gy = (q.y + r.y + s.y) / 3.0f, gz = (q.z + r.z + s.z) / 3.0f;
        const float gl = std::sqrt(gx * gx + gy * gy + gz * gz);
        // The eye is the origin, so the negated centre of q, r and s points to it; walls turned
        // away or seen edge-on are dropped.
        if (!((-gx / gl) * nx + (-gy / gl) * ny + (-gz / gl) * nz > 0.00001f))
            return;
        pa = nx;
        pb = ny;
        pc = nz;
        pd = -(nx * q.x + ny * q.y + nz * q.z);
        minZ = std::min(std::min(q.z, r.z), std::min(s.z, p.z));
        maxZ = std::max(std::max(q.z, r.z), std::max(s.z, p.z));
        faceLight = nx * light[0] + ny * light[1] + nz * light[2];
        TmpPolygon<float> quad;
        quad.add(onScreen(q));
        quad.add(onScreen(r));
        quad.add(onScreen(s));
        quad.add(onScreen(p));
        scanPolygon(quad, onPixel, onRun, this, 0xFFFF, false);
    }
};

void cubic(const float* p, float t, float& x, float& y)
{
    const float mt = 1.0f - t;
    const float b0 = mt * mt * mt, b1 = 3.0f * t * mt * mt, b2 = 3.0f * t * t * mt, b3 = t * t * t;
    x = b0 * p[0] + b1 * p[2] + b2 * p[4] + b3 * p[6];
    y = b0 * p[1] + b1 * p[3] + b2 * p[5] + b3 * p[7];
}

// The lead byte ranges of Shift_JIS; 0xA0 to 0xDF between them are single-byte characters.
bool lead(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

} // namespace

// The texture is borrowed and must hold width x height RGBA texels during the call. A text without
// width returns the cleared buffers.
PlainTextImage renderPlainText(const PlainTextParams& prm, GlyphSource& glyphs)
{
    PlainTextImage img;
    img.width = int(2.5 * prm.nominal);
    img.height = int(2.5 * prm.nominal);
    img.rgba.assign(size_t(img.width) * img.height * 4, 0);
    img.depth.assign(size_t(img.width) * img.height, 300000.0f);

    Plain R;
    R.img = &img;
    R.prm = &prm;
    R.cx = float(img.width) * 0.5f;
    R.cy = float(img.height) * 0.5f;
    // The light, normalised once when set up and again when drawing.
    for (int k = 0; k < 3; ++k)
        R.light[k] = prm.light[k];
    // Both passes are needed to land on the same floats, as the second division can change the
    // last bit. A zero light is left as it is.
    for (int pass = 0; pass < 2; ++pass) {
        const float l = std::sqrt(R.light[0] * R.light[0] + R.light[1] * R.light[1] + R.light[2] * R.light[2]);
        if (l != 0 && std::isfinite(l))
            for (float& v : R.light)
                v = v / l;
    }
    const float angles[3] = {prm.vertical, prm.horizontal, 0.0f};
    for (int k = 0; k < 3; ++k) {
        const float r = float(double(angles[k]) * 0.01745329277777778);
        R.sn[k] = std::sin(r);
        R.cs[k] = std::cos(r);
        R.nsn[k] = std::sin(-r);
        R.ncs[k] = std::cos(-r);
    }

    // The characters.
    std::vector<uint32_t> codes;
    const std::string& s = prm.text;
    for (size_t i = 0; i < s.size() && s[i] != 0; ++i) {
        const int b = uint8_t(s[i]);
        if (lead(b)) {
            // A lead byte without a trail byte ends the text here and is itself dropped.
            if (i + 1 >= s.size() || s[i + 1] == 0)
                break;
            codes.push_back(uint32_t(b) << 8 | uint8_t(s[i + 1]));
            ++i;
        } else {
            codes.push_back(uint32_t(b));
        }
    }
    // Measuring.
    long long sumW = 0;
    int maxH = 0;
    for (uint32_t c : codes) {
        int32_t w = 0, h = 0;
        // Measured at the same size as the outlines below, since the scale derived here is applied
        // to them. Characters that fail add nothing.
        if (glyphs.measure(prm.font, 2000, c, w, h)) {
            sumW += std::max(w, 0);
            maxH = std::max(maxH, int(h));
        }
    }
    R.textWidth = int(sumW);
    R.textHeight = maxH;
    if (R.textWidth <= 0)
        return img;
    // The text spans 0.4 of the output, which is the nominal size: nominal 100 gives 250 pixels,
    // and a text 200 wide gets scale 0.5.
    R.scale = float(std::max(0.4 * img.width, 0.4 * img.height) / R.textWidth);
    // The depth in font units is cut to an integer before scaling: height 120 and thickness 50
    // give 34, then 17 at scale 0.5.
    R.depth = int(R.scale * float(int(prm.thickness * (R.textHeight * 0.5714286) * 0.01)));
    const long long F = (long long)(double(R.scale) * ((21 - prm.repeat) * 0.05) * std::max(R.textWidth, R.textHeight));
    long long ex = F, ey = F;
    // The longer picture side keeps F and the other follows its proportions: F = 85 with a 40 x 10
    // picture gives 85 x 21. The minimum of 1 below keeps the divisions in pixel valid.
    if (prm.textureWidth > 0 && prm.textureHeight > 0) {
        if (prm.textureWidth > prm.textureHeight)
            ey = F * prm.textureHeight / prm.textureWidth;
        else
            ex = F * prm.textureWidth / prm.textureHeight;
    }
    R.extentX = int(std::max(ex, 1LL));
    R.extentY = int(std::max(ey, 1LL));
    R.originX = -(R.extentX / 2);
    R.originY = -(R.extentY / 2);

    // Drawing: per character its walls, then its face.
    R.pen = 0;
    for (uint32_t code : codes) {
        FontGlyph glyph;
        int32_t cell = 0;
        // A failed character draws nothing and doesn't move the pen.
        if (!glyphs.outline(prm.font, 2000, prm.italic != 0, code, glyph, cell)) {
            glyph.RemoveAll();
            cell = 0;
        }
        const int penX = int(R.pen - R.textWidth * 0.5);
        const int penY = int(-(R.textHeight * 0.5));
        TmpPolyPolygon<float> face;
        bool any = false;
        for (int ci = 0; ci < glyph.GetSize(); ++ci) {
            const CPOINTS& pts = *glyph.GetAt(ci);
            // A contour is one start point plus three points per cubic segment; leftover points
            // are ignored.
            const size_t segs = pts.empty() ? 0 : (pts.size() - 1) / 3;
            if (segs == 0)
                continue;
            any = true;
            std::vector<float> c;
            for (size_t k = 0; k <= 3 * segs; ++k) {
                c.push_back(float(pts[k].x) / 65536.0f);
                c.push_back(float(pts[k].y) / 65536.0f);
            }
            TmpPolygon<float> f;
            for (size_t k = 0; k < segs; ++k) {
                const float* p = &c[6 * k];
                const bool straight = p[0] == p[2] && p[1] == p[3] && p[4] == p[6] && p[5] == p[7];
                f.add({p[0], p[1]});
                std::vector<float> ts;
                if (!straight) {
                    // Seven cuts make eight walls of a curve, two make three.
                    if (prm.fine)
                        for (int j = 1; j <= 7; ++j)
                            ts.push_back(float(j) / 8.0f);
                    else
                        ts = {0.333f, 0.666f};
                }
                float lx = p[0], ly = p[1];
                for (float t : ts) {
                    float x, y;
                    cubic(p, t, x, y);
                    f.add({x, y});
                    R.wall(lx, ly, x, y, penX, penY);
                    lx = x;
                    ly = y;
                }
                f.add({p[6], p[7]});
                R.wall(lx, ly, p[6], p[7], penX, penY);
            }
            // An open contour still needs its last side as a wall; the face polygon gets no extra
            // point for it.
            const float* last = &c[6 * segs];
            if (last[0] != c[0] || last[1] != c[1])
                R.wall(last[0], last[1], c[0], c[1], penX, penY);
            if (f.count() >= 3)
                face.add(f);
        }
        if (any && face.count() > 0) {
            const V3 o{0, 0, R.focal};
            // One plane serves the whole character. It passes through the turning centre (0, 0,
            // focal), so pd follows from the normal alone.
            const V3 n = R.turn({0, 0, -1}, {0, 0, 0});
            R.pa = n.x;
            R.pb = n.y;
            R.pc = n.z;
            R.pd = -(n.x * 0.0f + n.y * 0.0f + n.z * R.focal);
            R.faceLight = n.x * R.light[0] + n.y * R.light[1] + n.z * R.light[2];
            for (int ci = 0; ci < face.count(); ++ci)
                for (int k = 0; k < face[ci].count(); ++k) {
                    TmpPoint<float>& q = face[ci][k];
                    q = R.onScreen(R.turn(R.flat(q.x, q.y, R.focal, penX, penY), o));
                }
            // Set just for this scan: the next character's walls have to be depth tested again.
            R.front = 1;
            scanPolyPolygon(face, Plain::onPixel, Plain::onRun, &R, 0xFFFF, false);
            R.front = 0;
        }
        R.pen += cell;
    }
    return img;
}

} // namespace QV
