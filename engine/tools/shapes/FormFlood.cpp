/*
 * Builds coverage masks by flooding a bitmap from a point or along a drawn path. makeMaskAt does a
 * single flood for a click; makeMask either selects by colour range or merges floods started along
 * the path, and can then cut the result to the path's outline. Both set target_ before calling
 * floodAt, which reads the bitmap from there and gives nothing without it. Floods are collected at
 * the target's size, and only the cut version is reduced to the path's bounds.
 */
#include "engine/tools/shapes/FormFlood.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/MaskBuffer.h"
#include "engine/geometry/flood/FloodFill.h"
#include "engine/geometry/raster/PolygonFill.h"
#include "engine/tiles/Err.h"
#include "engine/tools/SelectionOps.h"

namespace QV {

namespace {

// Points beyond this stay out of the integer arithmetic.
constexpr float kFloodFarPoint = 16777216.0f;

int floodClamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Tests the point before any cast, so -0.5 counts as outside although a cast to int would make it
// 0.
bool floodInside(FBitmap* target, const TmpPoint<float>& p)
{
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(target->width) &&
           p.y < static_cast<float>(target->height);
}

// The target's colour at p; outside it the channels' default values.
void floodReference(FBitmap* target, const Point& p, ChannelValues& colour, uint16_t& alpha)
{
    alpha = maskValueAt(*target, p);
    colour.clear();
    if (p.x >= 0 && p.y >= 0 && p.x < target->width && p.y < target->height) {
        target->valuesAt(p, colour);
        return;
    }
    const int n = target->channelCount();
    // A bitmap without separate channels has a single default value. Otherwise colour gets one
    // entry per channel, 0 for a null one, so its length still matches the channel count.
    if (n == 0) {
        colour.add(target->defaultValue());
        return;
    }
    for (int i = 0; i < n; ++i) {
        FBitmap* c = target->channel(i);
        colour.add(c ? c->defaultValue() : 0);
    }
}

} // namespace

Pinsel::FormFlood::FormFlood(int tol, int aa, uint8_t clip, uint8_t whole, int soft)
    : clipToPath(clip), wholeImage(whole), tolerance(tol), softness(soft), antialias(aa)
{
}

Pinsel::FormFlood::~FormFlood() = default;

Pinsel::FormFloodLassoClip::~FormFloodLassoClip() = default;

// The fields are kept as given and limited at each use, so a tolerance of -5 floods as 0.
int Pinsel::FormFlood::limitedTolerance() const { return floodClamp(tolerance, 0, kMaxTolerance); }
int Pinsel::FormFlood::limitedAntialias() const { return floodClamp(antialias, 0, kMaxAntialias); }
int Pinsel::FormFlood::limitedSoftness() const { return floodClamp(softness, 0, kMaxSoftness); }

// Null means no mask: no target_, a seed outside the bitmap, or a floodFill that returned false. A
// null clip stands for the whole bitmap, whose last column is width - 1. The caller owns the mask.
FBitmap16Bit* Pinsel::FormFlood::floodAt(Pinsel* engine, const TmpPoint<float>& p, const Rect* clip,
                                        const ChannelValues* reference, const uint16_t* referenceAlpha)
{
    FBitmap* target = target_;
    if (!target || !floodInside(target, p))
        return nullptr;
    Rect bounds;
    bounds.set(0, 0, target->width - 1, target->height - 1, false);
    const Rect* area = clip ? clip : &bounds;
    std::unique_ptr<FBitmap16Bit> m(newCheckedCoverageMask(target->width, target->height));
    const Point seed(static_cast<int>(p.x), static_cast<int>(p.y));
    if (!floodFill(*m, *target, seed, limitedTolerance(), limitedAntialias(), area, engine, reference,
                   referenceAlpha))
        return nullptr;
    return m.release();
}

FBitmap* Pinsel::FormFlood::makeMaskAt(void*, Pinsel* engine, const TmpPoint<float>& point)
{
    target_ = engine ? engine->target : nullptr;
    FBitmap* m = floodAt(engine, point, nullptr, nullptr, nullptr);
    target_ = nullptr;
    return m;
}

void Pinsel::FormFlood::makeMask(void*, Pinsel* engine, FBitmap*& mask)
{
    mask = nullptr;
    FBitmap* target = engine ? engine->target : nullptr;
    const int n = points.count();
    if (!target || n == 0)
        return;
    // The comparison is negated so that NaN, which fails it, is rejected along with the far
    // points; casting NaN to int below would be undefined.
    for (int i = 0; i < n; ++i)
        if (!(std::fabs(points[i].x) < kFloodFarPoint && std::fabs(points[i].y) < kFloodFarPoint))
            return;
    // Resets target_ on every later way out, including a throw.
    struct Scope {
        FBitmap*& t;
        ~Scope() { t = nullptr; }
    } scope{target_};
    target_ = target;

    Rect clip;
    clip.set(0, 0, target->width - 1, target->height - 1, false);
    const FRect fb = points.bounds();
    Rect pb;
    pb.set(static_cast<int>(fb.left), static_cast<int>(fb.top), static_cast<int>(fb.right),
           static_cast<int>(fb.bottom), false);
    bool clipValid = true;
    if (clipToPath)
        clipValid = clip.intersect(pb);

    const Point first(static_cast<int>(points[0].x), static_cast<int>(points[0].y));
    ChannelValues refColour;
    uint16_t refAlpha = 0;
    // The first point's colour is the reference for the colour range fill and for the later floods
    // of a clipped path.
    floodReference(target, first, refColour, refAlpha);

    std::unique_ptr<FBitmap16Bit> acc;
    if (wholeImage) {
        acc.reset(newCheckedCoverageMask(target->width, target->height));
        if (clipValid)
            colourRangeFill(*acc, *target, refColour, refAlpha, limitedTolerance(), limitedSoftness(), &clip,
                            engine);
    } else {
        if (clipValid)
            acc.reset(floodAt(engine, points[0], &clip, nullptr, nullptr));
        // The first flood gives nothing when its point lies outside the target, but the merges
        // below still need a mask.
        if (!acc)
            acc.reset(newCheckedCoverageMask(target->width, target->height));
        // open needs a matching close on both the normal and the throwing route, hence the
        // catch-all below.
        if (engine)
            engine->open(n, nullptr);
        try {
            for (int i = 1; i < n; ++i) {
                if (engine)
                    engine->advance(1);
                const TmpPoint<float> a = points[i - 1], b = points[i];
                const float dx = b.x - a.x, dy = b.y - a.y;
                // One step more than the whole length keeps samples less than a pixel apart: from
                // (0,0) to (3,4) the length is 5, so 6 samples run from 0/6 to 5/6 of the way. A
                // segment of length 0 still gives one.
                const int steps = static_cast<int>(std::sqrt(dx * dx + dy * dy)) + 1;
                for (int k = 0; k < steps; ++k) {
                    const TmpPoint<float> at(a.x + dx * static_cast<float>(k) / static_cast<float>(steps),
                                             a.y + dy * static_cast<float>(k) / static_cast<float>(steps));
                    if (!clipValid || !floodInside(target, at))
                        continue;
                    const Point q(static_cast<int>(at.x), static_cast<int>(at.y));
                    // Points already covered at about half strength or more are skipped, which
                    // saves a new flood for nearly every pixel of the path; a value of 0x7FFF
                    // still floods again.
                    if (acc->valueAt(q) >= 0x8000)
                        continue;
                    std::unique_ptr<FBitmap16Bit> more(clipToPath
                                                           ? floodAt(engine, at, &clip, &refColour, &refAlpha)
                                                           : floodAt(engine, at, &clip, nullptr, nullptr));
                    if (more)
                        acc->mergeCoverage(more.get(), false, nullptr, 0xFFFF);
                }
            }
        } catch (...) {
            if (engine)
                engine->close();
            throw;
        }
        if (engine)
            engine->close();
    }

    if (!clipToPath) {
        mask = acc.release();
        return;
    }
    // Both edges are included, so columns 2 to 9 give a width of 8. The subtraction is done in 64
    // bits.
    const int64_t w = static_cast<int64_t>(pb.right) - pb.left + 1;
    const int64_t h = static_cast<int64_t>(pb.bottom) - pb.top + 1;
    std::unique_ptr<FBitmap16Bit> clipped(newCheckedCoverageMask(w, h));
    TmpPolygon<float> path = points;
    path.translate(TmpPoint<float>(static_cast<float>(-pb.left), static_cast<float>(-pb.top)));
    fillPolygon(*clipped, path, ChannelValues(ChannelValues::OneValue{}, 0xFFFF), 0xFFFF, false, false);
    // Outline and flood are read into buffers of equal size with the corner of pb at 0,0, so
    // multiply keeps only coverage present in both.
    MaskBuffer in(static_cast<int>(w), static_cast<int>(h), 0);
    MaskBuffer flooded(static_cast<int>(w), static_cast<int>(h), 0);
    clipped->readRect(Point(0, 0), Point(0, 0), in.width, in.height, in);
    acc->readRect(Point(pb.left, pb.top), Point(0, 0), in.width, in.height, flooded);
    in.multiply(flooded);
    bool any = false;
    for (int y = 0; y < in.height && !any; ++y)
        for (int x = 0; x < in.width && !any; ++x)
            any = in.at(x, y) != 0;
    // The mask stays null when outline and flood share no coverage.
    if (!any)
        return;
    clipped->writeRect(Point(0, 0), Point(0, 0), in.width, in.height, in, false);
    clipped->compact();
    clipped->setOffset(Point(pb.left, pb.top));
    mask = clipped.release();
}

} // namespace QV
