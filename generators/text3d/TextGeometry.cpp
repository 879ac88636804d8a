// The 3D text's geometry: measuring, scale and sizes, walls and front
// faces of every character in drawing order, and the preview render that
// scans them into the full buffers.
#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "engine/geometry/raster/ScanConvert.h"
#include "generators/text3d/GlyphSource.h"
#include "generators/text3d/Tool3DString.h"
#include "ui/palettes/text/GlyphOutline.h"

namespace QV {

namespace {

// Integer results of the sizes, kept where later products stay finite.
int32_t truncClamped(double v, double limit)
{
    // Only NaN differs from itself. It becomes 0 because converting it to an integer is undefined.
    if (!(v == v))
        return 0;
    // The clamp comes before the cast, so an infinite or huge value ends at the limit and does not
    // leave the range of int32_t.
    v = std::max(-limit, std::min(limit, v));
    return static_cast<int32_t>(v);
}

constexpr double kSizeLimit = 1 << 30;

// These are the lead byte ranges of Shift-JIS; the bytes 0xA1 to 0xDF between them stand for one
// character each.
bool isLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The point of the cubic (x0, y0) .. (x3, y3) at t, in Bernstein form.
void bezierAt(const float* p, float t, float& x, float& y)
{
    // p holds four points as x, y pairs. The four weights add up to 1; at t = 0.5 they are 0.125,
    // 0.375, 0.375 and 0.125.
    const float mt = 1.0f - t;
    const float b0 = mt * mt * mt;
    const float b1 = 3.0f * t * mt * mt;
    const float b2 = 3.0f * t * t * mt;
    const float b3 = t * t * t;
    x = b0 * p[0] + b1 * p[2] + b2 * p[4] + b3 * p[6];
    y = b0 * p[1] + b1 * p[3] + b2 * p[5] + b3 * p[7];
}

bool straightSegment(const float* p)
{
    // A line is stored as a cubic whose inner points sit on its ends. The comparison is exact, so
    // a cubic that merely happens to be flat is still cut up like a curve.
    return p[0] == p[2] && p[1] == p[3] && p[4] == p[6] && p[5] == p[7];
}

// The cut points of a curved segment between its ends.
int curveCuts(bool fine, float* t)
{
    // The caller's array needs room for seven values. Seven cuts make eight chords, the two coarse
    // cuts make three. Walls and front faces both take their cuts from here, which keeps the wall
    // edges on the outline of the face.
    if (fine) {
        for (int j = 1; j <= 7; ++j)
            t[j - 1] = static_cast<float>(j) / 8.0f;
        return 7;
    }
    t[0] = 0.333f;
    t[1] = 0.666f;
    return 2;
}

float dot(const TextPoint3& p, const TextPoint3& q) { return p.x * q.x + p.y * q.y + p.z * q.z; }

} // namespace

void Tool3DString::setup(const std::string& text_, const std::string& fontName_, int italic_, int nominalWidth,
                         int nominalHeight, int textureWidth_, int textureHeight_, const uint8_t* texturePixels_,
                         int tileTexture_, int textureRepeat_, int thickness_, float verticalAngle_,
                         float horizontalAngle_, float rollAngle_, float lightX, float lightY, float lightZ,
                         Color16 surfaceColor_)
{
    text = text_;
    fontName = fontName_;
    italic = italic_;
    // The scene is built at 2.5 times the nominal size, with fractions dropped: 101 becomes 252.
    // Buffers allocated earlier may no longer match after this, so allocateBuffers has to run
    // again before render.
    width = truncClamped(2.5 * nominalWidth, kSizeLimit);
    height = truncClamped(2.5 * nominalHeight, kSizeLimit);
    textureWidth = textureWidth_;
    textureHeight = textureHeight_;
    // Only the pointer is kept, so the picture's pixels must stay alive and in place until the
    // last render that uses them.
    texturePixels = texturePixels_;
    tileTexture = tileTexture_;
    textureRepeat = textureRepeat_;
    thickness = thickness_;
    verticalAngle = verticalAngle_;
    horizontalAngle = horizontalAngle_;
    rollAngle = rollAngle_;
    lightPosition[0] = lightX;
    lightPosition[1] = lightY;
    lightPosition[2] = lightZ;
    surfaceColor = surfaceColor_;
    centerX = static_cast<float>(width) * 0.5f;
    centerY = static_cast<float>(height) * 0.5f;
    focalDistance = kFocalDistance;
    fontSize = kFontSize;
    // The position itself is kept as given; only this copy is scaled to length 1.
    for (int i = 0; i < 3; ++i)
        lightDir[i] = lightPosition[i];
    normaliseLight();
}

void Tool3DString::normaliseLight()
{
    const float length = std::sqrt(lightDir[0] * lightDir[0] + lightDir[1] * lightDir[1] + lightDir[2] * lightDir[2]);
    // A light at the origin has no direction. The vector then stays zero, each dot product with it
    // is 0, and the surfaces get the middle light value.
    if (length == 0 || !std::isfinite(length))
        return;
    for (float& v : lightDir)
        v = v / length;
}

void Tool3DString::computeRotation()
{
    const float angles[3] = {verticalAngle, horizontalAngle, rollAngle};
    // Sines sit at even places and cosines at odd ones, in the order vertical, horizontal, roll.
    // Entries 0 to 5 serve rotate, and 6 to 11 hold the negated angles for unrotate.
    for (int i = 0; i < 3; ++i) {
        const float r = static_cast<float>(static_cast<double>(angles[i]) * kDegrees);
        rotation[2 * i] = std::sin(r);
        rotation[2 * i + 1] = std::cos(r);
        rotation[6 + 2 * i] = std::sin(-r);
        rotation[6 + 2 * i + 1] = std::cos(-r);
    }
}

TextPoint3 Tool3DString::rotate(const TextPoint3& p, const TextPoint3& c) const
{
    // Turns p about c: first around the y axis, then x, then z. With a horizontal angle of 90
    // degrees alone, the direction (0, 0, -1) becomes (1, 0, 0).
    const float x = p.x - c.x, y = p.y - c.y, z = p.z - c.z;
    const float sv = rotation[0], cv = rotation[1], sh = rotation[2], ch = rotation[3], sr = rotation[4],
                cr = rotation[5];
    const float x1 = x * ch - z * sh;
    const float z1 = x * sh + z * ch;
    const float y2 = y * cv + z1 * sv;
    const float z2 = z1 * cv - y * sv;
    const float x3 = x1 * cr + y2 * sr;
    const float y3 = y2 * cr - x1 * sr;
    return {x3 + c.x, y3 + c.y, z2 + c.z};
}

TextPoint3 Tool3DString::unrotate(const TextPoint3& p, const TextPoint3& c) const
{
    // Undoes rotate by taking the negated angles in the opposite order: roll, vertical,
    // horizontal. A change to the order in one of the two has to be mirrored in the other, or the
    // picture slides off the text.
    const float x = p.x - c.x, y = p.y - c.y, z = p.z - c.z;
    const float sv = rotation[6], cv = rotation[7], sh = rotation[8], ch = rotation[9], sr = rotation[10],
                cr = rotation[11];
    const float x1 = x * cr + y * sr;
    const float y1 = y * cr - x * sr;
    const float y2 = y1 * cv + z * sv;
    const float z2 = z * cv - y1 * sv;
    const float x3 = x1 * ch - z2 * sh;
    const float z3 = x1 * sh + z2 * ch;
    return {x3 + c.x, y2 + c.y, z3 + c.z};
}

TextPoint3 Tool3DString::project(const TextPoint3& p) const
{
    // The eye is at the origin and looks along z. A point at z = focalDistance keeps its x and y
    // apart from the shift to the centre; at twice that distance its offset from the centre is
    // halved.
    return {p.x * focalDistance / p.z + centerX, p.y * focalDistance / p.z + centerY, p.z};
}

std::vector<uint32_t> Tool3DString::characterCodes(const std::string& s)
{
    std::vector<uint32_t> codes;
    for (size_t i = 0; i < s.size(); ++i) {
        const uint8_t b = static_cast<uint8_t>(s[i]);
        if (b == 0)
            break;
        // The bytes 0x41 0x82 0xA0 give the codes 0x41 and 0x82A0. A lead byte with no trail byte
        // after it ends the text, and the codes gathered so far are kept.
        if (isLead(b)) {
            const uint8_t trail = i + 1 < s.size() ? static_cast<uint8_t>(s[i + 1]) : 0;
            if (trail == 0)
                break;
            codes.push_back(uint32_t(b) << 8 | trail);
            ++i;
        } else {
            codes.push_back(b);
        }
    }
    return codes;
}

bool Tool3DString::measure(const std::vector<uint32_t>& codes)
{
    drawingFront = 0;
    // Light and rotation are worked out again here, so changes made to the angles or to lightDir
    // after setup still count.
    normaliseLight();
    computeRotation();
    penPosition = 0;
    int64_t sumWidth = 0;
    int32_t maxHeight = 0;
    for (uint32_t code : codes) {
        int32_t w = 0, h = 0;
        // A character that cannot be measured adds no width, just as buildScene gives it no
        // advance.
        if (!glyphs || !glyphs->measure(fontName, fontSize, code, w, h))
            continue;
        // The sum is kept in 64 bits and cut to the int32_t range afterwards, so a very long text
        // cannot wrap to a negative width.
        sumWidth += std::max(w, 0);
        maxHeight = std::max(maxHeight, h);
    }
    textWidth = static_cast<int32_t>(std::min<int64_t>(sumWidth, std::numeric_limits<int32_t>::max()));
    textHeight = maxHeight;
    // A text that measures nothing has no scale.
    if (textWidth <= 0 || width <= 0 || height <= 0)
        return false;
    // Makes the text 0.4 times as wide as the longer side of the image. For an image of 1000 by
    // 500 and a text 200 units wide, that is 400 / 200 = 2.
    scale = static_cast<float>(std::max(0.4 * width, 0.4 * height) / textWidth);
    // Thickness is a percentage of about four sevenths of the text height. A height of 70 and a
    // thickness of 50 give 20 font units, which a scale of 2 turns into a depth of 40.
    const int32_t deep = truncClamped(thickness * (textHeight * 0.5714286) * 0.01, kSizeLimit);
    depth = truncClamped(static_cast<double>(scale * static_cast<float>(deep)), kSizeLimit);
    // A repeat of 1 gives the factor 1 and a repeat of 11 gives 0.5, so higher values shrink the
    // picture on the text. At 21 and above the result is zero or negative, and the lower bound of
    // 1 below takes over.
    const int64_t f =
        truncClamped(static_cast<double>(scale) * ((21 - textureRepeat) * 0.05) * std::max(textWidth, textHeight),
                     kSizeLimit);
    int64_t ex = f, ey = f;
    if (textureWidth > 0 && textureHeight > 0) {
        // The longer side of the picture gets f and the other follows its proportions: f = 400
        // with a 200 by 100 picture gives 400 by 200. The products need the 64-bit type.
        if (textureWidth > textureHeight)
            ey = f * textureHeight / textureWidth;
        else
            ex = f * textureWidth / textureHeight;
    }
    // A picture of no extent would divide by nothing.
    textureExtentX = static_cast<int32_t>(std::max<int64_t>(ex, 1));
    textureExtentY = static_cast<int32_t>(std::max<int64_t>(ey, 1));
    // The flat text is centred on (0, 0), so starting half an extent before it centres the picture
    // on the text.
    textureOriginX = -(textureExtentX / 2);
    textureOriginY = -(textureExtentY / 2);
    return true;
}

void Tool3DString::addWall(float ax, float ay, float bx, float by, std::vector<TextPrimitive>& out) const
{
    const TextPoint3 centre{0, 0, focalDistance};
    const float back = focalDistance + static_cast<float>(depth);
    // The corners run along the front edge from q to r and come back along the rear edge from s to
    // p. Going round in this order keeps the projected quad from crossing itself.
    const TextPoint3 q = rotate({ax, ay, focalDistance}, centre);
    const TextPoint3 r = rotate({bx, by, focalDistance}, centre);
    const TextPoint3 s = rotate({bx, by, back}, centre);
    const TextPoint3 p = rotate({ax, ay, back}, centre);
    const TextPoint3 u{r.x - q.x, r.y - q.y, r.z - q.z};
    const TextPoint3 v{s.x - r.x, s.y - r.y, s.z - r.z};
    // The normal is the front edge crossed with the depth edge, so its sign depends on the
    // direction from a to b. Reversing a contour would swap the walls that are kept and dropped.
    // With a depth of 0 the product is zero and no wall is made.
    TextPoint3 n{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const float length = std::sqrt(dot(n, n));
    // A wall of no extent has no plane.
    if (!(length > 0) || !std::isfinite(length))
        return;
    n = {n.x / length, n.y / length, n.z / length};
    const TextPoint3 c{(q.x + r.x + s.x) / 3.0f, (q.y + r.y + s.y) / 3.0f, (q.z + r.z + s.z) / 3.0f};
    const float cl = std::sqrt(dot(c, c));
    const TextPoint3 eye{-c.x / cl, -c.y / cl, -c.z / cl};
    // Drops walls that face away from the eye or are seen edge-on. The negated test also drops a
    // NaN.
    if (!(dot(eye, n) > 0.00001f))
        return;
    TextPrimitive prim;
    prim.surface.a = n.x;
    prim.surface.b = n.y;
    prim.surface.c = n.z;
    // Chosen so that a*x + b*y + c*z + d is 0 on the wall, the form intersectPlane solves.
    prim.surface.d = -dot(n, q);
    // The depth range of the four corners; plotPixel holds the depths it computes for the wall
    // within it.
    prim.surface.minZ = std::min(std::min(q.z, r.z), std::min(s.z, p.z));
    prim.surface.maxZ = std::max(std::max(q.z, r.z), std::max(s.z, p.z));
    prim.surface.light = n.x * lightDir[0] + n.y * lightDir[1] + n.z * lightDir[2];
    prim.surface.front = false;
    TmpPolygon<float> quad(4, 4);
    for (const TextPoint3& corner : {q, r, s, p}) {
        const TextPoint3 w = project(corner);
        quad.add(TmpPoint<float>(w.x, w.y));
    }
    prim.shape.add(quad);
    out.push_back(std::move(prim));
}

void Tool3DString::drawCharacter(const std::vector<std::vector<float>>& control,
                                 const std::vector<std::vector<float>>& faces, std::vector<TextPrimitive>& out) const
{
    // Moves from pen units to coordinates centred on the whole text, truncated to whole font
    // units: at pen 0 a width of 201 gives -100. Walls and face share these offsets, which keeps
    // them together.
    const float penX = static_cast<float>(static_cast<int32_t>(penPosition - textWidth * 0.5));
    const float penY = static_cast<float>(static_cast<int32_t>(-(textHeight * 0.5)));
    auto objX = [&](float px) { return (px + penX) * scale; };
    auto objY = [&](float py) { return (py + penY) * scale; };

    for (const std::vector<float>& c : control) {
        const size_t points = c.size() / 2;
        // Each contour must hold at least one whole segment, which buildScene guarantees; with no
        // points the subtraction would wrap around.
        const size_t segments = (points - 1) / 3;
        for (size_t k = 0; k < segments; ++k) {
            // Neighbouring segments share an end point, so each step moves on by three points, or
            // six floats.
            const float* p = c.data() + 6 * k;
            if (straightSegment(p)) {
                addWall(objX(p[0]), objY(p[1]), objX(p[6]), objY(p[7]), out);
                continue;
            }
            float t[7];
            const int cuts = curveCuts(fineCurves != 0, t);
            float lx = p[0], ly = p[1];
            for (int j = 0; j <= cuts; ++j) {
                // The last chord ends on the stored end point and not on a computed one, so it
                // meets the next segment exactly.
                float nx = p[6], ny = p[7];
                if (j < cuts)
                    bezierAt(p, t[j], nx, ny);
                addWall(objX(lx), objY(ly), objX(nx), objY(ny), out);
                lx = nx;
                ly = ny;
            }
        }
        const float* last = c.data() + 6 * segments;
        // A contour that does not return to its start gets one more wall to close the gap.
        if (last[0] != c[0] || last[1] != c[1])
            addWall(objX(last[0]), objY(last[1]), objX(c[0]), objY(c[1]), out);
    }

    // All contours go into one primitive, so they are scanned in a single call. Scanned one by
    // one, the inner contour of an O would be filled like the outer one. The face is added after
    // the character's walls and so is drawn over them.
    TextPrimitive face;
    // This is a direction and not a place, so it is turned about the origin.
    const TextPoint3 turned = rotate({0, 0, -1}, {0, 0, 0});
    face.surface.a = turned.x;
    face.surface.b = turned.y;
    face.surface.c = turned.z;
    // The pivot (0, 0, focalDistance) does not move under the rotation and lies on each front
    // face, so it fixes the plane.
    face.surface.d = -dot(turned, {0, 0, focalDistance});
    face.surface.light = turned.x * lightDir[0] + turned.y * lightDir[1] + turned.z * lightDir[2];
    face.surface.front = true;
    const TextPoint3 centre{0, 0, focalDistance};
    for (const std::vector<float>& f : faces) {
        TmpPolygon<float> polygon(static_cast<int>(f.size() / 2), 16);
        for (size_t i = 0; i + 1 < f.size(); i += 2) {
            const TextPoint3 w = project(rotate({objX(f[i]), objY(f[i + 1]), focalDistance}, centre));
            polygon.add(TmpPoint<float>(w.x, w.y));
        }
        face.shape.add(polygon);
    }
    if (face.shape.count() > 0)
        out.push_back(std::move(face));
}

void Tool3DString::buildScene(const std::vector<uint32_t>& codes, std::vector<TextPrimitive>& out)
{
    penPosition = 0;
    for (uint32_t code : codes) {
        FontGlyph glyph;
        int32_t cell = 0;
        // When the outline fails, anything already put into the glyph is discarded and the pen
        // stays where it is.
        if (!glyphs || !glyphs->outline(fontName, fontSize, italic != 0, code, glyph, cell)) {
            glyph.RemoveAll();
            cell = 0;
        }
        glyphAdvance = cell;
        std::vector<std::vector<float>> control, faces;
        for (int i = 0; i < glyph.GetSize(); ++i) {
            const CPOINTS& pts = *glyph.GetAt(i);
            // Only whole segments count; a contour without one is no shape.
            const size_t segments = pts.empty() ? 0 : (pts.size() - 1) / 3;
            if (segments == 0)
                continue;
            std::vector<float> c;
            c.reserve(2 * (3 * segments + 1));
            for (size_t k = 0; k <= 3 * segments; ++k) {
                // Converts 16.16 fixed point to font units: 98304 becomes 1.5.
                c.push_back(static_cast<float>(pts[k].x) / 65536.0f);
                c.push_back(static_cast<float>(pts[k].y) / 65536.0f);
            }
            std::vector<float> f;
            // Writes start, cuts and end of each segment, so a joint between two segments appears
            // twice. A straight segment gives two points and a coarse curve four.
            for (size_t k = 0; k < segments; ++k) {
                const float* p = c.data() + 6 * k;
                f.push_back(p[0]);
                f.push_back(p[1]);
                if (!straightSegment(p)) {
                    float t[7];
                    const int cuts = curveCuts(fineCurves != 0, t);
                    for (int j = 0; j < cuts; ++j) {
                        float x, y;
                        bezierAt(p, t[j], x, y);
                        f.push_back(x);
                        f.push_back(y);
                    }
                }
                f.push_back(p[6]);
                f.push_back(p[7]);
            }
            control.push_back(std::move(c));
            // A contour of fewer than three points would blank the whole
            // character in the scanner; its walls still stand.
            if (f.size() >= 6)
                faces.push_back(std::move(f));
        }
        // A space has no contour and draws nothing, but the pen still moves past it.
        if (!control.empty())
            drawCharacter(control, faces, out);
        penPosition = static_cast<int32_t>(
            std::max<int64_t>(std::min<int64_t>(int64_t(penPosition) + glyphAdvance, kSizeLimit), -kSizeLimit));
    }
}

bool Tool3DString::prepare(std::vector<TextPrimitive>& out)
{
    out.clear();
    const std::vector<uint32_t> codes = characterCodes(text);
    // measure has to come first: buildScene uses the scale, depth, text size and rotation it sets.
    if (!measure(codes))
        return false;
    buildScene(codes, out);
    return !out.empty();
}

bool Tool3DString::allocateBuffers()
{
    // Buffers of the right size are kept along with their old contents; clearBuffers is the call
    // that wipes them.
    if (bufferWidth == width && bufferHeight == height && !renderBuffer.empty())
        return true;
    // The old memory is given up before the new is requested, so that both need not fit at once.
    // The sizes go to 0 as well, which makes render refuse to draw if the allocation fails.
    renderBuffer.clear();
    renderBuffer.shrink_to_fit();
    depthBuffer.clear();
    depthBuffer.shrink_to_fit();
    bufferWidth = bufferHeight = 0;
    const int64_t pixels = int64_t(width) * height;
    if (width <= 0 || height <= 0 || pixels > kMaxBufferPixels)
        return false;
    try {
        renderBuffer.assign(static_cast<size_t>(pixels) * 4, 0);
        depthBuffer.assign(static_cast<size_t>(pixels), kEmptyDepth);
    } catch (const std::bad_alloc&) {
        // The second allocation can fail after the first has succeeded. Clearing both keeps the
        // rule that a filled renderBuffer has its depthBuffer.
        renderBuffer.clear();
        depthBuffer.clear();
        return false;
    }
    bufferWidth = width;
    bufferHeight = height;
    return true;
}

void Tool3DString::clearBuffers()
{
    std::fill(renderBuffer.begin(), renderBuffer.end(), uint8_t(0));
    std::fill(depthBuffer.begin(), depthBuffer.end(), kEmptyDepth);
}

void Tool3DString::render()
{
    // Needs a successful allocateBuffers for the current size. Nothing is wiped here, so a second
    // call without clearBuffers draws over the depths and coverage of the first.
    if (bufferWidth != width || bufferHeight != height || renderBuffer.empty())
        return;
    std::vector<TextPrimitive> scene;
    if (!prepare(scene))
        return;
    target_ = TextTarget{renderBuffer.data(), depthBuffer.data(), 0, 0, width, height};
    for (const TextPrimitive& prim : scene) {
        // Cancelling drops the remaining walls only; the front faces are still drawn, so the text
        // stays readable.
        if (!prim.surface.front && cancelRender == 1)
            continue;
        // The scan callbacks reach the surface through this pointer into the local scene, so it is
        // reset before the scene is destroyed.
        surface_ = &prim.surface;
        drawingFront = prim.surface.front ? 1 : 0;
        if (prim.surface.front)
            scanPolyPolygon(prim.shape, &Tool3DString::edgePixel, &Tool3DString::spanPixels, this, 0xFFFF, false);
        else
            scanPolygon(prim.shape[0], &Tool3DString::edgePixel, &Tool3DString::spanPixels, this, 0xFFFF, false);
        drawingFront = 0;
    }
    surface_ = nullptr;
}

} // namespace QV
