/*
 * Turns a polyline into closed contours, one per straight piece. outlineStroke first has
 * outlineBuildSegments drop repeated points and merge pieces that run straight on, then offsets
 * both sides of each segment, and only then intersects neighbouring side lines to find the
 * corners. The segment array carries the data through these steps, so their order matters. A join
 * is shared by the segments before and after it, which makes their contours meet in the same
 * corner point.
 */
#include "engine/geometry/raster/StrokeOutline.h"

#include <cmath>

namespace QV {

namespace {

constexpr float kOutlineMitreLimit = 10.0f;

// Where the side line p of a segment meets the same side q of the next
// one; T = 1 and p's end when they are parallel.
float outlineSideJoin(const TmpPoint<float>& pStart, const TmpPoint<float>& pEnd, const TmpPoint<float>& qStart,
                      const TmpPoint<float>& qEnd, TmpPoint<float>& out)
{
    const float dxp = pEnd.x - pStart.x, dyp = pEnd.y - pStart.y;
    const float dxq = qEnd.x - qStart.x, dyq = qEnd.y - qStart.y;
    float t = 1.0f;
    // Parallel includes a line that doubles straight back. Returning exactly 1 keeps it from
    // counting as an outer corner, so no wedge is added there.
    if (dyp * dxq == dyq * dxp || !intersectLines(dxp, dyp, pStart, dxq, dyq, qStart, &out, &t, nullptr)) {
        out = pEnd;
        return 1.0f;
    }
    return t;
}

// Holds an outer corner point within ten widths of the centre line's corner.
void outlineClampMitre(TmpPoint<float>& point, const TmpPoint<float>& corner, float width)
{
    const float limit = kOutlineMitreLimit * std::fabs(width);
    const float dx = point.x - corner.x, dy = point.y - corner.y;
    const float dist = std::sqrt(dx * dx + dy * dy);
    // The negated test also leaves the point alone when the distance is NaN. With width 1 and
    // distance 25, the offset is scaled by 10 / 25.
    if (!(dist > limit))
        return;
    point.x = corner.x + dx * limit / dist;
    point.y = corner.y + dy * limit / dist;
}

} // namespace

bool intersectLines(float a, float b, const TmpPoint<float>& P, float c, float d, const TmpPoint<float>& Q,
                    TmpPoint<float>* outPoint, float* outT, float* outS)
{
    const float det = a * d - b * c;
    if (det == 0.0f)
        return false;
    // Cramer's rule. P (0, -1) with direction (10, 0) and Q (11, 0) with direction (0, 10) give
    // det 100 and t = 110 / 100 = 1.1, just past the first segment's end.
    const float t = (c * (P.y - Q.y) - d * (P.x - Q.x)) / det;
    const TmpPoint<float> at(P.x + t * a, P.y + t * b);
    if (outPoint)
        *outPoint = at;
    if (outT)
        *outT = t;
    if (outS)
        *outS = c != 0.0f ? (at.x - Q.x) / c : (d != 0.0f ? (at.y - Q.y) / d : 0.0f);
    return true;
}

// from has to be the end of the last segment, because an extension looks only at to. After (0,
// 0)-(4, 0), the point (9, 0) gives dot product 20 and lengthens the segment; (1, 0) gives -12 and
// starts another.
void outlineAddSegment(Array<OutlineSegment>& work, const TmpPoint<float>& from, const TmpPoint<float>& to)
{
    const float nx = to.x - from.x, ny = to.y - from.y;
    if (work.count() > 0) {
        OutlineSegment& last = work[work.count() - 1];
        const float dx = last.centreEnd.x - last.centreStart.x, dy = last.centreEnd.y - last.centreStart.y;
        // Only a point that carries the line on forward extends the segment;
        // one that turns straight back starts a new one.
        if (dy * nx == ny * dx && dx * nx + dy * ny > 0.0f) {
            last.centreEnd = last.leftEnd = last.rightEnd = to;
            return;
        }
    }
    work.add(OutlineSegment{from, to, from, to, from, to});
}

void outlineBuildSegments(Array<OutlineSegment>& work, const TmpPolygon<float>& line, bool closed)
{
    if (line.count() == 0)
        return;
    TmpPoint<float> previous = line[0];
    for (int i = 1; i < line.count(); ++i) {
        // A zero-length segment would make outlineStroke divide by a squared length of 0.
        if (line[i] == previous)
            continue;
        outlineAddSegment(work, previous, line[i]);
        previous = line[i];
    }
    if (closed && !(previous == line[0]))
        outlineAddSegment(work, previous, line[0]);
}

void outlineStroke(TmpPolyPolygon<float>& outline, const TmpPolygon<float>& line, float rightWidth, float leftWidth,
                   int32_t extra1, int32_t extra2)
{
    (void)extra1;
    (void)extra2;
    const bool closed = (line.extra & 0xFF) != 0;
    Array<OutlineSegment> work(1024, 1024);
    outlineBuildSegments(work, line, closed);
    const int n = work.count();
    if (n == 0)
        return;

    for (int k = 0; k < n; ++k) {
        OutlineSegment& s = work[k];
        const float dx = s.centreEnd.x - s.centreStart.x, dy = s.centreEnd.y - s.centreStart.y;
        const float len2 = dx * dx + dy * dy;
        // Width over length, so scaling the raw direction gives an offset one width long. For
        // direction (10, 0) and width 2 the factor is 0.2, which puts the left side at y - 2 and
        // the right at y + 2.
        const float fl = std::sqrt(std::fabs(leftWidth * leftWidth / len2));
        const float fr = std::sqrt(std::fabs(rightWidth * rightWidth / len2));
        s.leftStart = TmpPoint<float>(s.centreStart.x + fl * dy, s.centreStart.y - fl * dx);
        s.leftEnd = TmpPoint<float>(s.centreEnd.x + fl * dy, s.centreEnd.y - fl * dx);
        s.rightStart = TmpPoint<float>(s.centreStart.x - fr * dy, s.centreStart.y + fr * dx);
        s.rightEnd = TmpPoint<float>(s.centreEnd.x - fr * dy, s.centreEnd.y + fr * dx);
    }

    Array<OutlineJoin> joins(n, 1024);
    for (int k = 0; k < n; ++k) {
        const OutlineSegment& p = work[k];
        // Join k lies between segment k and the next, wrapping round; the contour loop passes over
        // the wrapped one when the line is open.
        const OutlineSegment& q = work[(k + 1) % n];
        OutlineJoin j;
        j.rightT = outlineSideJoin(p.rightStart, p.rightEnd, q.rightStart, q.rightEnd, j.right);
        j.leftT = outlineSideJoin(p.leftStart, p.leftEnd, q.leftStart, q.leftEnd, j.left);
        if (j.rightT > 1.0f)
            outlineClampMitre(j.right, p.centreEnd, rightWidth);
        if (j.leftT > 1.0f)
            outlineClampMitre(j.left, p.centreEnd, leftWidth);
        joins.add(j);
    }

    const OutlineJoin none;
    for (int k = 0; k < n; ++k) {
        const OutlineSegment& s = work[k];
        const OutlineJoin& start = !closed && k == 0 ? none : joins[k == 0 ? n - 1 : k - 1];
        const OutlineJoin& end = !closed && k == n - 1 ? none : joins[k];
        TmpPolygon<float> contour(8, 16);
        if (start.leftT > 1.0f)
            contour.add(start.left);
        contour.add(s.leftStart);
        contour.add(s.leftEnd);
        if (end.leftT > 1.0f)
            contour.add(end.left);
        if (end.rightT > 1.0f)
            contour.add(end.right);
        contour.add(s.rightEnd);
        contour.add(s.rightStart);
        if (start.rightT > 1.0f)
            contour.add(start.right);
        contour.extra = kOutlineClosedByte;
        outline.add(contour);
    }
}

} // namespace QV
