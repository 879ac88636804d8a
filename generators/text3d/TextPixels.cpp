// The 3D text's pixels: the eye ray meets the surface's plane, the depth
// test decides, the point is turned back into the flat text to find its
// place in the picture, which is sampled bilinearly, filled with the
// surface colour where transparent, lit and composited by coverage.
#include <algorithm>
#include <cmath>

#include "generators/text3d/Tool3DString.h"

namespace QV {

namespace {

// Larger picture coordinates are taken as outside the picture.
constexpr float kCoordLimit = 1073741824.0f;

uint8_t toByte(float v)
{
    // The negated test sends NaN to 0 along with zero and negative values. Other values are cut,
    // not rounded: 254.9 gives 254.
    if (!(v > 0))
        return 0;
    return v >= 255.0f ? 255 : static_cast<uint8_t>(static_cast<int>(v));
}

// The texel index of one axis, or -1 for the surface colour. The last
// column of a picture never shows: with tiling the period is one less than
// the size. A picture one texel across shows that texel.
int axisIndex(int i, int size, bool tile)
{
    if (size == 1)
        return (i == 0 || tile) ? 0 : -1;
    // With a size of 5 the period is 4, so when tiling index 4 gives 0 and -1 gives 3. A size of 1
    // would make the period 0 and the remainder below undefined, hence the separate case above.
    const int period = size - 1;
    if (i >= 0 && i < period)
        return i;
    if (!tile)
        return -1;
    const int m = i % period;
    return m < 0 ? m + period : m;
}

} // namespace

TextPoint3 Tool3DString::intersectPlane(const TextSurface& s, const TextPoint3& o, const TextPoint3& p) const
{
    const TextPoint3 v{p.x - o.x, p.y - o.y, p.z - o.z};
    const float nv = s.a * v.x + s.b * v.y + s.c * v.z;
    // The ray runs parallel to the plane and never meets it, so a point at a large depth is
    // returned to avoid dividing by zero.
    if (nv == 0)
        return {0, 0, 100000.0f};
    const float t = -(s.a * o.x + s.b * o.y + s.c * o.z + s.d) / nv;
    return {o.x + t * v.x, o.y + t * v.y, o.z + t * v.z};
}

int Tool3DString::depthTest(const TextSurface& s, float& stored, uint8_t alpha, float z) const
{
    // A front face wins whatever is stored, and its mark replaces the depth for anything tested
    // afterwards.
    if (s.front) {
        stored = kFrontDepth;
        return 1;
    }
    if (stored >= z) {
        stored = z;
        return 1;
    }
    // A surface at most one unit behind is drawn too, but the nearer depth stays stored. With 100
    // stored, 100.5 passes and 102 does not.
    if (z - stored <= 1.0f)
        return 1;
    // The pixel is only partly covered, so a surface further back may fill what is left of it;
    // plotPixel limits its share.
    if (alpha != 0 && alpha != 255)
        return 2;
    return 0;
}

void Tool3DString::textureCoord(const TextPoint3& p, float& tx, float& ty) const
{
    // Uses the same pivot as the scene, so the point lands where it was in the flat text and the
    // picture turns with the letters.
    const TextPoint3 q = unrotate(p, {0, 0, focalDistance});
    float u = q.x - static_cast<float>(textureOriginX);
    float v = q.y - static_cast<float>(textureOriginY);
    const float ex = static_cast<float>(textureExtentX), ey = static_cast<float>(textureExtentY);
    if (tileTexture) {
        // fmod keeps the sign of its first argument, so negative results are moved up by one
        // period: -30 with an extent of 200 becomes 170. For a picture 100 texels wide that is
        // texel 85.
        u = std::fmod(u, ex);
        if (u < 0)
            u += ex;
        v = std::fmod(v, ey);
        if (v < 0)
            v += ey;
    }
    tx = static_cast<float>(textureWidth) * u / ex;
    ty = static_cast<float>(textureHeight) * v / ey;
}

TextTexel Tool3DString::fetchTexel(int i, int j) const
{
    const TextTexel surface{static_cast<uint8_t>(surfaceColor.r >> 8), static_cast<uint8_t>(surfaceColor.g >> 8),
                            static_cast<uint8_t>(surfaceColor.b >> 8), 255};
    if (!texturePixels || textureWidth <= 0 || textureHeight <= 0)
        return surface;
    const int x = axisIndex(i, textureWidth, tileTexture != 0);
    const int y = axisIndex(j, textureHeight, tileTexture != 0);
    if (x < 0 || y < 0)
        return surface;
    const uint8_t* p = texturePixels + (static_cast<size_t>(y) * static_cast<size_t>(textureWidth) + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TextTexel Tool3DString::sampleTexture(float tx, float ty) const
{
    // NaN and infinity fail these tests as well, so the casts to int below only see values that
    // fit.
    if (!(std::fabs(tx) < kCoordLimit) || !(std::fabs(ty) < kCoordLimit))
        return tileTexture ? fetchTexel(0, 0) : fetchTexel(-1, -1);
    // floor and not a cast, so the fractions stay from 0 up to 1 left of the origin too. At 2.25
    // the texels 2 and 3 weigh 0.75 and 0.25.
    const float x0 = std::floor(tx), y0 = std::floor(ty);
    const float fx = tx - x0, fy = ty - y0;
    const int ix = static_cast<int>(x0), iy = static_cast<int>(y0);
    // One texel across: both neighbours are that texel.
    const int ix1 = textureWidth == 1 ? ix : ix + 1;
    const int iy1 = textureHeight == 1 ? iy : iy + 1;
    const TextTexel t[4] = {fetchTexel(ix, iy), fetchTexel(ix1, iy), fetchTexel(ix, iy1), fetchTexel(ix1, iy1)};
    const float w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
    bool any = false;
    float weights = 0, alpha = 0, r = 0, g = 0, b = 0;
    for (int k = 0; k < 4; ++k) {
        // Colours are weighted by alpha as well, so a transparent texel does not tint its
        // neighbours. Opaque red and a transparent texel at half each still give red 255, with
        // alpha 127.
        const float ww = w[k] * (static_cast<float>(t[k].a) / 255.0f);
        any = any || t[k].a != 0;
        weights += ww;
        alpha += w[k] * static_cast<float>(t[k].a);
        r += ww * static_cast<float>(t[k].r);
        g += ww * static_cast<float>(t[k].g);
        b += ww * static_cast<float>(t[k].b);
    }
    if (!any)
        return {0, 0, 0, 0};
    TextTexel out;
    out.a = toByte(alpha);
    if (weights == 0) {
        out.r = out.g = out.b = 0;
    } else {
        out.r = toByte(r / weights);
        out.g = toByte(g / weights);
        out.b = toByte(b / weights);
    }
    return out;
}

TextTexel Tool3DString::shadeTexel(float tx, float ty, float faceLight) const
{
    TextTexel c = sampleTexture(tx, ty);
    // The rest of a see-through sample is filled with the surface colour, so what leaves here is
    // opaque and the pixel's alpha can stand for coverage alone.
    if (c.a != 255) {
        const float k = static_cast<float>(c.a) / 255.0f;
        c.r = toByte(k * c.r + (1 - k) * static_cast<float>(surfaceColor.r >> 8));
        c.g = toByte(k * c.g + (1 - k) * static_cast<float>(surfaceColor.g >> 8));
        c.b = toByte(k * c.b + (1 - k) * static_cast<float>(surfaceColor.b >> 8));
        c.a = 255;
    }
    float k = (faceLight + 1) * 0.5f;
    if (!(k >= 0))
        k = 0;
    if (k > 2)
        k = 2;
    // Light -1 gives a gain of 0.15, 0 gives 0.65 and 1 gives 1.15. Above 1 an offset is added as
    // well, 38 at full light, which pulls bright faces towards white.
    const float g = k + 0.15f;
    const int h = g > 1 ? static_cast<int>((g - 1) * 255) : 0;
    c.r = toByte(static_cast<float>(h) + g * c.r);
    c.g = toByte(static_cast<float>(h) + g * c.g);
    c.b = toByte(static_cast<float>(h) + g * c.b);
    return c;
}

void Tool3DString::plotPixel(const TextSurface& s, const TextTarget& t, int x, int y, int coverage) const
{
    if (coverage <= 0 || (cancelRender == 1 && !s.front))
        return;
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    // Positions are relative to the target's corner, while the ray uses picture coordinates, so a
    // target may cover just a part of the picture.
    const int col = x - t.left, row = y - t.top;
    if (col < 0 || col >= t.stride || row < 0 || row >= t.rows)
        return;
    const size_t at = static_cast<size_t>(row) * static_cast<size_t>(t.stride) + static_cast<size_t>(col);
    uint8_t* px = t.colour + at * 4;
    const TextPoint3 ray{static_cast<float>(x) - centerX, static_cast<float>(y) - centerY, focalDistance};
    TextPoint3 p = intersectPlane(s, {0, 0, 0}, ray);
    // On edge pixels of a steep wall the plane can be met far outside the quad, so the depth is
    // held within its corners. Front faces have no range set and skip this.
    if (!s.front) {
        if (p.z < s.minZ)
            p.z = s.minZ;
        if (p.z > s.maxZ)
            p.z = s.maxZ;
    }
    // depthTest may already write the new depth, so the pixel has to be finished once it returns a
    // nonzero mode.
    const int mode = depthTest(s, t.depth[at], px[3], p.z);
    if (mode == 0)
        return;
    float tx, ty;
    textureCoord(p, tx, ty);
    const TextTexel c = shadeTexel(tx, ty, s.light);
    // Maps coverage to 1 to 255: 0x8000 gives 128 and 0xFFFF is capped at 255. It is never 0, so
    // the division by n below is defined.
    int m = std::min(255, 255 * std::min(coverage, 0xFFFF) / 0xFFFF + 1);
    const int a = px[3];
    if (a == 0 || (coverage >= 0xFFFF && mode == 1)) {
        px[0] = c.r;
        px[1] = c.g;
        px[2] = c.b;
        px[3] = static_cast<uint8_t>(m);
        return;
    }
    // A surface behind gets only the uncovered remainder: with 200 stored and a share of 100, it
    // is cut to 55.
    if (mode == 2 && m + a >= 256)
        m = 255 - a;
    const int n = std::min(a + m, 255);
    const float f = static_cast<float>(m) / static_cast<float>(n);
    px[0] = toByte((1 - f) * px[0] + f * c.r);
    px[1] = toByte((1 - f) * px[1] + f * c.g);
    px[2] = toByte((1 - f) * px[2] + f * c.b);
    px[3] = static_cast<uint8_t>(n);
}

void Tool3DString::edgePixel(void* self, int x, int y, int coverage)
{
    auto* r = static_cast<Tool3DString*>(self);
    if (r->surface_)
        r->plotPixel(*r->surface_, r->target_, x, y, coverage);
}

void Tool3DString::spanPixels(void* self, int x0, int x1, int y, int coverage)
{
    auto* r = static_cast<Tool3DString*>(self);
    // Read once for the checks in this function; plotPixel looks at the current value for each
    // pixel.
    const int cancel = r->cancelRender;
    if (!r->surface_ || coverage == 0 || (cancel == 1 && r->drawingFront == 0))
        return;
    for (int x = x0; x < x1; ++x)
        r->plotPixel(*r->surface_, r->target_, x, y, coverage);
    // Pumping after a span gives the host a chance to set cancelRender while drawing; the next
    // span then sees it.
    if (cancel == 0 && r->pump)
        r->pump();
}

} // namespace QV
