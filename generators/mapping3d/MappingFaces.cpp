// The faces: back faces dropped, each outline scanned once by the engine's
// polygon scanner into covered spans, and every covered pixel textured by
// casting its ray onto the face's plane and laying the hit point flat in the
// face's own frame.
#include <algorithm>
#include <cmath>

#include "engine/geometry/raster/ScanConvert.h"
#include "generators/mapping3d/Tool3DMapping.h"

namespace QV {

namespace {

// Spans are half open, so a single pixel is stored as x to x + 1. The run flag stays false here
// because renderFaceSpans calls the pump only after runs.
void recordPixel(void* ctx, int x, int y, int coverage)
{
    if (coverage != 0)
        static_cast<std::vector<Tool3DMapping::Span>*>(ctx)->push_back({y, x, x + 1, coverage, false});
}

void recordRun(void* ctx, int x0, int x1, int y, int coverage)
{
    if (coverage != 0)
        static_cast<std::vector<Tool3DMapping::Span>*>(ctx)->push_back({y, x0, x1, coverage, true});
}

} // namespace

// The eye sits at the origin and screen y grows downwards, hence centreY - y. Putting k * dir into
// n.p + d = 0 gives k = -d / (n.dir). A ray parallel to the plane has no such k and yields the
// origin.
Vector3 Tool3DMapping::planeHit(const float pl[4], int x, int y) const
{
    const Vector3 dir(x - centreX, centreY - y, focalLength);
    const float den = pl[0] * dir.x + pl[1] * dir.y + pl[2] * dir.z;
    Vector3 p(0, 0, 0);
    if (den != 0) {
        const float k = -(pl[3] / den);
        p = Vector3(k * dir.x, k * dir.y, k * dir.z);
    }
    return p;
}

// Undoes the shape's rotation about its centre, which lies focalLength in front of the eye, then
// turns by the face's own angles about the same point. Corners and hit points must both pass
// through here, or facePixel would compare different frames.
Vector3 Tool3DMapping::toFaceFrame(const DrawnFace& f, const Vector3& p) const
{
    const Vector3 centre(0, 0, focalLength);
    return turnBy(unrotate(p, centre), centre, f.sin, f.cos);
}

// Needs a finished setup, since the faces and outlines depend on the fitted centre and the focal
// length.
void Tool3DMapping::prepareFaces()
{
    faces_.clear();
    for (const Face& face : buildFaces()) {
        // The negated centroid points from the face to the eye at the origin. Three corners are
        // enough because a triangle repeats corner 0 as corner 3, and any point of the plane gives
        // the same sign.
        Vector3 c(face.corner[0].x + face.corner[1].x + face.corner[2].x,
                  face.corner[0].y + face.corner[1].y + face.corner[2].y,
                  face.corner[0].z + face.corner[1].z + face.corner[2].z);
        c = Vector3(-c.x / 3, -c.y / 3, -c.z / 3);
        c.normalize();
        // Written as a negated comparison so that edge-on faces and NaN results are dropped too.
        if (!(face.faceNormal.dot(c) > 0.00001f))
            continue;
        DrawnFace d;
        d.face = face;
        d.face.computePlane();
        const float angles[3] = {face.faceAngles.x, face.faceAngles.y, face.faceAngles.z};
        for (int i = 0; i < 3; ++i) {
            d.sin[i] = std::sin(radians(angles[i]));
            d.cos[i] = std::cos(radians(angles[i]));
        }
        float minX = 0, maxX = 0, minY = 0, maxY = 0;
        for (int i = 0; i < 4; ++i) {
            d.flat[i] = toFaceFrame(d, d.face.corner[i].position());
            if (i == 0 || d.flat[i].x < minX)
                minX = d.flat[i].x;
            if (i == 0 || d.flat[i].x > maxX)
                maxX = d.flat[i].x;
            if (i == 0 || d.flat[i].y < minY)
                minY = d.flat[i].y;
            if (i == 0 || d.flat[i].y > maxY)
                maxY = d.flat[i].y;
        }
        d.minX = minX;
        // A zero extent becomes 1, which keeps the division in facePixel defined.
        d.extentX = maxX - minX == 0 ? 1 : maxX - minX;
        d.maxY = maxY;
        d.extentY = maxY - minY == 0 ? 1 : maxY - minY;
        TmpPolygon<float> outline;
        for (const FaceVertex& v : d.face.corner)
            outline.add(TmpPoint<float>(focalLength * v.x / v.z + centreX, centreY - focalLength * v.y / v.z));
        scanPolygon(outline, recordPixel, recordRun, &d.spans, 0xFFFF, false);
        faces_.push_back(std::move(d));
    }
}

// Corners run top left, bottom left, bottom right, top right. t goes down the face and s across
// between the two side edges at that height; the corner coordinates are then blended by both.
void Tool3DMapping::facePixel(const DrawnFace& f, int x, int y, int coverage, uint8_t* px) const
{
    const Vector3 p = planeHit(f.face.plane, x, y);
    const Vector3 flat = toFaceFrame(f, p);
    // Pixels on the outline may hit the plane slightly outside the face; the clamps hold them to
    // its border.
    const float t = std::clamp((f.maxY - flat.y) / f.extentY, 0.0f, 1.0f);
    const float left = f.flat[0].x + t * (f.flat[1].x - f.flat[0].x);
    const float right = f.flat[3].x + t * (f.flat[2].x - f.flat[3].x);
    // At the apex of a triangle both edges meet and the width is zero.
    float span = right - left;
    if (span == 0)
        span = 0.00001f;
    const float s = std::clamp((flat.x - left) / span, 0.0f, 1.0f);
    const FaceVertex* c = f.face.corner;
    const float au = (1 - t) * c[0].u + t * c[1].u, av = (1 - t) * c[0].v + t * c[1].v;
    const float bu = (1 - t) * c[3].u + t * c[2].u, bv = (1 - t) * c[3].v + t * c[2].v;
    const float u = (1 - s) * au + s * bu, v = (1 - s) * av + s * bv;
    float tu, tv, tx, ty;
    faceTileCoords(u, v, tu, tv, tx, ty);
    const Vector3 raw = composite(sampleFace(tx, ty, tu, tv));
    uint16_t rgb[3];
    shadeFlat(f.face.faceNormal, Vector3(raw.x / 255, raw.y / 255, raw.z / 255), rgb);
    // The added 1 keeps alpha above zero for the faintest coverage, so a non-zero px[3] marks a
    // pixel already drawn. Coverage 32768 gives 128, and 65535 gives 256, cut to 255.
    const int alpha = std::min(255 * coverage / 65535 + 1, 255);
    // Where two faces share an edge, the later one is blended over the earlier and the alphas add
    // up: 128 and 128 give 255, so the joint shows no gap. This relies on the window starting with
    // zero alpha.
    if (px[3] != 0) {
        const float k = alpha / 255.0f;
        for (int i = 0; i < 3; ++i)
            px[i] = static_cast<uint8_t>(static_cast<int>(k * rgb[i] + (1 - k) * px[i]));
        px[3] = static_cast<uint8_t>(std::min(alpha + px[3], 255));
    } else {
        px[0] = static_cast<uint8_t>(rgb[0]), px[1] = static_cast<uint8_t>(rgb[1]), px[2] = static_cast<uint8_t>(rgb[2]);
        px[3] = static_cast<uint8_t>(alpha);
    }
}

// The visible faces of these convex shapes meet only along edges, so they are drawn in list order
// without a depth sort.
void Tool3DMapping::renderFaceSpans(const MappingWindow& w, const Pump* pump) const
{
    const int right = std::min(w.left + w.width, outWidth);
    const int bottom = std::min(w.top + w.height, outHeight);
    const int left = std::max(w.left, 0), top = std::max(w.top, 0);
    for (const DrawnFace& f : faces_) {
        for (const Span& sp : f.spans) {
            if (pump && cancelState == 1)
                continue;
            // Read before the span is drawn, so the pump runs only if the state was 0 at that
            // point. Without a pump, cancelState is ignored.
            const int state = pump ? cancelState : -1;
            if (sp.y >= top && sp.y < bottom) {
                uint8_t* row = w.pixels + static_cast<size_t>(sp.y - w.top) * w.width * 4;
                for (int x = std::max(sp.x0, left); x < std::min(sp.x1, right); ++x) {
                    if (pump && cancelState == 1)
                        break;
                    facePixel(f, x, sp.y, sp.coverage, row + static_cast<size_t>(x - w.left) * 4);
                }
            }
            if (sp.run && pump && state == 0 && *pump)
                (*pump)();
        }
    }
}

} // namespace QV
