/*
 * Paints a polyline with a pen by gathering the whole stroke in one 16-bit coverage mask and
 * handing that to the compose once. strokePolyline drops unusable points, asks the pen for a stamp
 * to size the mask, and then takes one of two ways. Pens with a radius up to 1 get a filled
 * outline of the line; others get a stamp merged at each chosen point. Both masks are cut to the
 * document and placed in the target's coordinates, and the rectangle returned is that of the mask.
 */
#include "engine/tools/StrokePolyline.h"

#include <cmath>
#include <memory>

#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/raster/PolygonFill.h"
#include "engine/geometry/raster/StrokeOutline.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tools/Compose.h"
#include "engine/tools/SelectionOps.h"
#include "engine/tools/shapes/FormBasePen.h"

namespace QV {

namespace strokes {

namespace {

float segmentLength(const TmpPoint<float>& a, const TmpPoint<float>& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The mask rectangle [l, r] x [t, b] cut to the document grown by (gx, gy),
// in the target's coordinates; false when nothing is left.
bool limitToDocument(Pinsel* engine, int64_t& l, int64_t& t, int64_t& r, int64_t& b, int64_t gx, int64_t gy)
{
    // Without a root or a target there is nothing to cut to, and the rectangle is only tested for
    // being empty.
    FBitmapRoot* root = engine ? engine->root() : nullptr;
    if (root && engine->target) {
        Point at, rootAt;
        engine->target->absoluteOffset(at, false);
        root->absoluteOffset(rootAt, false);
        int w = 0, h = 0;
        rootSize(root, w, h);
        // The document's edges in the target's coordinates. With the root at 0 and 800 wide, the
        // target at 100 and gx 10, dl is -110 and dr is 709, both inclusive.
        const int64_t dl = static_cast<int64_t>(rootAt.x) - at.x - gx;
        const int64_t dt = static_cast<int64_t>(rootAt.y) - at.y - gy;
        const int64_t dr = static_cast<int64_t>(rootAt.x) - at.x + w - 1 + gx;
        const int64_t db = static_cast<int64_t>(rootAt.y) - at.y + h - 1 + gy;
        l = l > dl ? l : dl;
        t = t > dt ? t : dt;
        r = r < dr ? r : dr;
        b = b < db ? b : db;
    }
    return l <= r && t <= b;
}

} // namespace

// NaN fails both comparisons, so such a point is dropped too. This keeps the later casts to
// int64_t within range.
bool usablePoint(const TmpPoint<float>& p) { return std::fabs(p.x) <= kFarPoint && std::fabs(p.y) <= kFarPoint; }

TmpPolygon<float> usablePoints(const TmpPolygon<float>& in)
{
    TmpPolygon<float> out(0, 16);
    // Carried over because its low byte tells stampPositions to count the segment from the last
    // point back to the first.
    out.extra = in.extra;
    out.reserve(in.count());
    for (int i = 0; i < in.count(); ++i)
        if (usablePoint(in[i]))
            out.add(in[i]);
    return out;
}

// Picks stamp positions from the line's own points and never interpolates, so long segments stay
// bare between their ends. The last point is always added, and a position may occur twice. s must
// be above 0, which strokePolyline ensures by raising it to at least 1.
std::vector<TmpPoint<float>> stampPositions(const TmpPolygon<float>& line, float s)
{
    std::vector<TmpPoint<float>> at;
    const int n = line.count();
    if (n == 0)
        return at;
    if (s != 1.0f) {
        float W = 0;
        for (int i = 1; i < n; ++i)
            W += segmentLength(line[i - 1], line[i]);
        if (line.extra & 0xFF)
            W += segmentLength(line[n - 1], line[0]);
        // Rounds the count to the nearest whole number: length 100 and spacing 30 give 115 / 30,
        // so m is 3 and step 33.3. A line shorter than half the spacing gives 0, leaving just the
        // last point.
        const int m = static_cast<int>((W + s / 2) / s);
        if (m > 0) {
            const float step = W / static_cast<float>(m);
            at.push_back(line[0]);
            float sum = 0;
            int i = 0;
            for (int k = 1; k < m; ++k) {
                const float want = static_cast<float>(k) * step;
                // Walks on to the first point at or beyond the wanted distance. i and sum carry
                // over between stamps, so the line is walked once.
                while (i < n && sum < want) {
                    ++i;
                    if (i < n)
                        sum += segmentLength(line[i - 1], line[i]);
                }
                // On a closed line the wanted distance can fall on the closing segment, which is
                // in W but not in this walk; rounding can also run past the end.
                if (i >= n)
                    break;
                at.push_back(line[i]);
            }
        }
    } else {
        at.push_back(line[0]);
        float sum = 0;
        for (int i = 1; i < n; ++i) {
            sum += segmentLength(line[i - 1], line[i]);
            // Points closer together than 0.9 are passed over until the distance adds up: at 0.5
            // apart, every second one is stamped.
            if (sum >= 0.9f) {
                at.push_back(line[i]);
                sum = 0;
            }
        }
    }
    at.push_back(line[n - 1]);
    return at;
}

FBitmap16Bit* newStampMask(Pinsel* engine, const FRect& B, const FBitmap& stamp)
{
    const double bw = std::fabs(static_cast<double>(B.right) - B.left);
    const double bh = std::fabs(static_cast<double>(B.bottom) - B.top);
    // Room for the stamp at both ends plus a margin for the truncating casts. For a line from 10
    // to 50 and a stamp 7 wide at offset -3, w is 52 and l is 5, so the mask covers 5 to 56 while
    // the stamps reach from 7 to 53.
    int64_t w = static_cast<int64_t>(static_cast<float>(bw) + static_cast<float>(stamp.width) + 5);
    int64_t h = static_cast<int64_t>(static_cast<float>(bh) + static_cast<float>(stamp.height) + 5);
    int64_t l = static_cast<int64_t>(B.left) + stamp.offset.x - 2;
    int64_t t = static_cast<int64_t>(B.top) + stamp.offset.y - 2;
    int64_t r = l + w - 1, b = t + h - 1;
    // Growing the document by the stamp's size keeps room for stamps that straddle its edge. Null
    // means the stroke lies wholly outside, and the caller then paints nothing.
    if (!limitToDocument(engine, l, t, r, b, stamp.width, stamp.height))
        return nullptr;
    w = r - l + 1;
    h = b - t + 1;
    std::unique_ptr<FBitmap16Bit> m(newCheckedCoverageMask(w, h));
    m->setOffset(Point(static_cast<int>(l), static_cast<int>(t)));
    return m.release();
}

FBitmap16Bit* newThinLineMask(Pinsel* engine, const TmpPolygon<float>& line, float r)
{
    TmpPolygon<float> moved = line;
    moved.translate(TmpPoint<float>(0.501f, 0.501f));
    TmpPolyPolygon<float> outline;
    outlineStroke(outline, moved, r, r, 0, 0);
    FRect ob;
    for (int i = 0; i < outline.count(); ++i)
        ob.unite(outline[i].bounds());
    // No outline came out, so there is nothing to fill.
    if (!ob.isSet())
        return nullptr;
    const int64_t w = static_cast<int64_t>(ob.right - ob.left + 1);
    const int64_t h = static_cast<int64_t>(ob.bottom - ob.top + 1);
    int64_t l = static_cast<int64_t>(ob.left), t = static_cast<int64_t>(ob.top);
    int64_t rr = l + w - 1, b = t + h - 1;
    if (!limitToDocument(engine, l, t, rr, b, 2, 2))
        return nullptr;
    std::unique_ptr<FBitmap16Bit> m(newCheckedCoverageMask(rr - l + 1, b - t + 1));
    // Moves the outline into the mask's own coordinates. With ob.left at 10.3 and l uncut at 10,
    // the shift is -10.3 and the outline starts at 0. Had the cut moved l to 15, the shift would
    // be -15.3 and the first 5 columns would fall outside the mask.
    outline.translate(TmpPoint<float>(-ob.left - static_cast<float>(l - static_cast<int64_t>(ob.left)),
                                      -ob.top - static_cast<float>(t - static_cast<int64_t>(ob.top))));
    const ChannelValues full(ChannelValues::OneValue{}, 0xFFFF);
    for (int i = 0; i < outline.count(); ++i)
        fillPolygon(*m, outline[i], full, 0xFFFF, false, false);
    m->setOffset(Point(static_cast<int>(l), static_cast<int>(t)));
    return m.release();
}

// The rectangle is the mask's whole extent with inclusive edges, not the pixels the compose
// changed, and it is returned without a compose as well.
FRect applyThrough(void* context, Pinsel* engine, Pinsel::Compose* compose, FBitmap* mask)
{
    if (compose)
        compose->apply(context, engine, mask, nullptr);
    return FRect(static_cast<float>(mask->offset.x), static_cast<float>(mask->offset.y),
                 static_cast<float>(mask->offset.x + mask->width - 1),
                 static_cast<float>(mask->offset.y + mask->height - 1));
}

void mergeStampAt(FBitmap& mask, FBitmap& stamp, const Point& corner)
{
    // The stamp is borrowed, so its offset and opacity are put back on both ways out. A corner
    // left behind would misplace its next use, since stampAt reads stamp->offset.
    const Point keepOffset = stamp.offset;
    const uint16_t keepOpacity = stamp.opacity;
    stamp.offset = corner;
    stamp.opacity = 0xFFFF;
    try {
        mask.mergeCoverage(&stamp, false, nullptr, 0xFFFF);
    } catch (...) {
        stamp.offset = keepOffset;
        stamp.opacity = keepOpacity;
        throw;
    }
    stamp.offset = keepOffset;
    stamp.opacity = keepOpacity;
}

} // namespace strokes

void Pinsel::stampAt(void* context, Pinsel* engine, const TmpPoint<float>& point, FormBasePen* pen, FBitmap* mask,
                     const Point& maskOrigin)
{
    if (!pen || !mask)
        return;
    FRect where;
    FBitmap* stamp = nullptr;
    uint16_t used = 0;
    // The pen is asked again for every point, so the stamp may differ from the one that sized the
    // mask.
    pen->stampBitmap(where, context, engine, point, stamp, used, 0xFFFF, 0);
    if (!stamp)
        return;
    // From the target's coordinates to the mask's: a stamp at 47 with the mask's origin at 5 goes
    // to column 42.
    strokes::mergeStampAt(*mask, *stamp, Point(stamp->offset.x - maskOrigin.x, stamp->offset.y - maskOrigin.y));
}

FRect Pinsel::strokePolyline(FRect& bounds, void* context, Pinsel* engine, const TmpPolygon<float>& polyline,
                             Compose* compose, FormBase* shape)
{
    // Cleared first, so every early return reports an empty rectangle.
    bounds = FRect();
    auto* pen = dynamic_cast<FormBasePen*>(shape);
    const TmpPolygon<float> line = strokes::usablePoints(polyline);
    if (!pen || line.count() == 0)
        return bounds;
    FRect where;
    FBitmap* stamp = nullptr;
    uint16_t used = 0;
    // Made at (0, 0) just for its size and offset, which newStampMask needs; no stamp means
    // nothing to paint, for thin lines too.
    pen->stampBitmap(where, context, engine, TmpPoint<float>(0, 0), stamp, used, 0xFFFF, 0);
    if (!stamp)
        return bounds;
    float r = 0;
    if (pen->getRadius(r) && r <= 1.0f) {
        std::unique_ptr<FBitmap16Bit> m(strokes::newThinLineMask(engine, line, r));
        if (m)
            bounds = strokes::applyThrough(context, engine, compose, m.get());
        return bounds;
    }
    std::unique_ptr<FBitmap16Bit> m(strokes::newStampMask(engine, line.bounds(), *stamp));
    if (!m)
        return bounds;
    float s = pen->spacing();
    // Written as a negation so that NaN becomes 1 as well.
    if (!(s >= 1.0f))
        s = 1.0f;
    const Point origin = m->offset;
    for (const TmpPoint<float>& p : strokes::stampPositions(line, s))
        stampAt(context, engine, p, pen, m.get(), origin);
    // The compose runs once, after all stamps are in the mask, so overlapping stamps do not apply
    // it repeatedly.
    bounds = strokes::applyThrough(context, engine, compose, m.get());
    return bounds;
}

} // namespace QV
