/*
 * Cuts cubic curves in two and turns poly-Beziers into point lists. splitCubic works on one
 * coordinate at a free t, while the flattening halves whole points at t = 0.5. flattenPath splits
 * a segment once itself, then hands both halves to flattenBezier, which recurses until depth or
 * tolerance ends it.
 */
#include "engine/geometry/Bezier.h"

#include <cmath>

namespace QV {

void splitCubic(float t, float p0, float p1, float p2, float p3, float out[8])
{
    const float s = 1.0f - t;
    // The curve point at t, shared by both halves as out[3] and out[4]. For 0, 0, 1, 1 at t = 0.5
    // it is 0.375 + 0.125 = 0.5.
    const float b = s * s * s * p0 + 3.0f * t * s * s * p1 + 3.0f * t * t * s * p2 + t * t * t * p3;
    out[0] = p0;
    out[1] = s * p0 + t * p1;
    out[2] = s * s * p0 + 2.0f * t * s * p1 + t * t * p2;
    out[3] = b;
    out[4] = b;
    out[5] = s * s * p1 + 2.0f * t * s * p2 + t * t * p3;
    out[6] = s * p2 + t * p3;
    out[7] = p3;
}

namespace FStroke {
namespace {

TmpPoint<float> half(const TmpPoint<float>& a, const TmpPoint<float>& b)
{
    return TmpPoint<float>((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
}

// De Casteljau at one half: left (P0, L1, L2, M), right (M, R1, R2, P3).
void splitHalf(const TmpPoint<float> p[4], TmpPoint<float> left[4], TmpPoint<float> right[4])
{
    const TmpPoint<float> l1 = half(p[0], p[1]);
    const TmpPoint<float> h = half(p[1], p[2]);
    const TmpPoint<float> r2 = half(p[2], p[3]);
    const TmpPoint<float> l2 = half(l1, h);
    const TmpPoint<float> r1 = half(h, r2);
    const TmpPoint<float> m = half(l2, r1);
    left[0] = p[0];
    left[1] = l1;
    left[2] = l2;
    left[3] = m;
    right[0] = m;
    right[1] = r1;
    right[2] = r2;
    right[3] = p[3];
}

} // namespace

void flattenBezier(TmpPolygon<float>& out, const TmpPoint<float> p[4], float tol, int depth, int top)
{
    if (depth < 1)
        return;
    // The test looks at the end points alone, so a looped piece would seem finished; the top level
    // is exempt and is split regardless.
    if (depth != top && std::fabs(p[3].y - p[0].y) <= tol && std::fabs(p[3].x - p[0].x) <= tol)
        return;
    TmpPoint<float> left[4], right[4];
    splitHalf(p, left, right);
    flattenBezier(out, left, tol, depth - 1, top);
    out.add(left[3]);
    flattenBezier(out, right, tol, depth - 1, top);
}

void flattenPath(const TmpPolygon<float>& in, TmpPolygon<float>& out, float tol, int depth)
{
    // Spare points after the last whole segment are dropped, and an empty path gives -1 / 3 = 0
    // segments.
    const int n = (in.count() - 1) / 3;
    for (int k = 0; k < n; ++k) {
        const TmpPoint<float>* p = &in[3 * k];
        out.add(p[0]);
        if (depth > 0) {
            TmpPoint<float> left[4], right[4];
            splitHalf(p, left, right);
            // Passing depth as the top leaves the tolerance test on here. Depth 2 gives at most 1
            // + 3 = 4 points per segment.
            flattenBezier(out, left, tol, depth - 1, depth);
            out.add(left[3]);
            flattenBezier(out, right, tol, depth - 1, depth);
        }
    }
    out.extra = (out.extra & ~0xFF) | (in.extra & 0xFF);
}

} // namespace FStroke
} // namespace QV
