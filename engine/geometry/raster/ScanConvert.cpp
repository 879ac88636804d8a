/*
 * Computes exact area coverage of polygons, one pixel row at a time. Contours become downward
 * edges, and their ends and crossings become events sorted by y; between two successive event
 * heights the active edges keep their left-to-right order. Each such band is cut at whole rows,
 * its edges are paired by the fill rule, and the trapezoids between them are added to a row of
 * floats. A finished row is emitted as pixels and runs of equal coverage, then cleared for the
 * next.
 */
#include "engine/geometry/raster/ScanConvert.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/tiles/Memory.h"

namespace QV {

namespace {

// Float coordinates beyond this have no fraction left.
constexpr float kScanCoordLimit = 16777216.0f;
// Number of edges that share one bounding box in the crossing search.
constexpr int kScanBlockEdges = 64;

// Everything one call builds; freed as it goes out of scope, errors included.
struct ScanWork {
    Array<ScanEdge> edges;
    Array<ScanEvent> events{1000, 1000};
    // The box starts at the first point: a box that started at +-32767
    // would stretch a shape lying wholly beyond that to it.
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool anyPoint = false;
    bool badInput = false;

    explicit ScanWork(int points) : edges(points > 0 ? points : 0, 16) {}

    void widen(const TmpPoint<float>& p)
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > kScanCoordLimit ||
            std::fabs(p.y) > kScanCoordLimit) {
            // One unusable point is enough for scanSweep to emit nothing for the whole call.
            badInput = true;
            return;
        }
        if (!anyPoint) {
            anyPoint = true;
            minX = maxX = p.x;
            minY = maxY = p.y;
        }
        minX = p.x < minX ? p.x : minX;
        maxX = p.x > maxX ? p.x : maxX;
        minY = p.y < minY ? p.y : minY;
        maxY = p.y > maxY ? p.y : maxY;
    }

    void addEdge(const TmpPoint<float>& a, const TmpPoint<float>& b)
    {
        // A horizontal edge bounds no area, and its dy of 0 would be a divisor in scanEdgeXAt.
        if (a.y == b.y)
            return;
        ScanEdge e;
        if (a.y < b.y) {
            e = ScanEdge{a.x, a.y, b.x, b.y, 0, 0, 1};
        } else {
            // Edges are stored top to bottom, with dir keeping the original direction for the
            // winding rule. From (5, 8) to (1, 2) becomes (1, 2) to (5, 8) with dir -1.
            e = ScanEdge{b.x, b.y, a.x, a.y, 0, 0, -1};
        }
        e.dx = e.x1 - e.x0;
        e.dy = e.y1 - e.y0;
        const int i = edges.add(e);
        // Each event names the edge that starts or ends at its height, with -1 for none.
        events.add(ScanEvent{e.y0, i, -1});
        events.add(ScanEvent{e.y1, -1, i});
    }

    // One closed contour: consecutive pairs, then the closing pair unless
    // the last point repeats the first.
    void addContour(const TmpPolygon<float>& poly)
    {
        // The contour must have at least one point, as the closing test reads poly[n - 1]; the
        // callers demand three.
        const int n = poly.count();
        for (int i = 0; i < n; ++i)
            widen(poly[i]);
        for (int i = 0; i + 1 < n; ++i)
            addEdge(poly[i], poly[i + 1]);
        if (!(poly[n - 1] == poly[0]))
            addEdge(poly[n - 1], poly[0]);
    }
};

// The coverage row: one float per column, from the engine allocator.
class ScanRow {
public:
    explicit ScanRow(int n) : n_(n), data_(static_cast<float*>(memAlloc(static_cast<size_t>(n) * sizeof(float))))
    {
        // The sums are built by adding, so the fresh memory has to start at zero.
        clear();
    }
    ~ScanRow() { memFree(data_); }
    ScanRow(const ScanRow&) = delete;
    ScanRow& operator=(const ScanRow&) = delete;

    float* data() { return data_; }
    void clear() { std::memset(data_, 0, static_cast<size_t>(n_) * sizeof(float)); }

private:
    int n_;
    float* data_;
};

inline float scanEdgeXAt(const ScanEdge& e, float y)
{
    return e.x0 + (y - e.y0) * e.dx / e.dy;
}

// Adds sign times the area to the right of the edge (from xa at ya to xb
// at yb) to each column the edge touches within the piece.
void scanAddEdgeArea(float* row, int minX, int maxX, const ScanEdge& e, float xa, float xb, float ya, float yb,
                     float sign)
{
    const float h = yb - ya;
    const int a = static_cast<int>(std::floor(xa));
    const int b = static_cast<int>(std::floor(xb));
    const int last = maxX - minX;
    // Rounding can put an edge slightly outside the box; its area then goes to the first or last
    // column instead of past the row.
    auto put = [&](int column, float area) {
        int i = column - minX;
        i = i < 0 ? 0 : (i > last ? last : i);
        row[i] += sign * area;
    };
    const float fa = static_cast<float>(a), fb = static_cast<float>(b);
    if (a == b) {
        // Within one column the area is the height times the mean distance to the column's right
        // side. From x = 2.25 to 2.75 over height 1 that is 3 - 2.5 = 0.5.
        put(a, h * (fa + 1.0f - (xa + xb) / 2.0f));
        return;
    }
    // dx cannot be 0 here, because the two ends lie in different columns.
    const float m = e.dy / e.dx;
    // Columns strictly between a and b; clamped so that a position a hair
    // outside the box cannot walk far.
    const int lo = std::max(std::min(a, b) + 1, minX - 1);
    const int hi = std::min(std::max(a, b) - 1, maxX + 1);
    if (a < b) {
        // The first column gets a triangle, the middle ones the height down to where the edge
        // crosses their centre, the last the full height less a triangle. From x = 0.5 to 2.5 over
        // height 1, the columns get 0.0625, 0.5 and 0.9375.
        const float d = fa + 1.0f - xa;
        put(a, 0.5f * m * d * d);
        for (int c = lo; c <= hi; ++c)
            put(c, m * (static_cast<float>(c) + 0.5f - xa));
        put(b, h - 0.5f * (xb - fb) * (yb - ya - m * (fb - xa)));
    } else {
        // The mirrored case: the edge runs left on its way down, m is negative, and the small
        // triangle falls in column b.
        put(b, 0.5f * (fb + 1.0f - xb) * (yb - ya - m * (fb + 1.0f - xa)));
        for (int c = lo; c <= hi; ++c)
            put(c, h - m * (static_cast<float>(c) + 0.5f - xa));
        put(a, h - 0.5f * (xa - fa) * m * (fa - xa));
    }
}

void scanSortActive(Array<ScanActive>& active)
{
    // Insertion sort: the order barely changes from one band to the next.
    ScanActive* p = active.data();
    const int n = active.count();
    for (int i = 1; i < n; ++i) {
        const ScanActive v = p[i];
        int j = i - 1;
        // The strict comparison leaves edges with equal x in their present order.
        while (j >= 0 && p[j].x > v.x) {
            p[j + 1] = p[j];
            --j;
        }
        p[j + 1] = v;
    }
}

// Removes the edges ending at strip k, moves the others to the band's
// middle and appends those starting there.
void scanUpdateActive(Array<ScanActive>& active, const Array<ScanEdge>& edges, const ScanEvent* strip, int stripCount,
                      float nextY)
{
    for (int s = 0; s < stripCount; ++s) {
        const int end = strip[s].endEdge;
        if (end < 0)
            continue;
        for (int i = 0; i < active.count(); ++i) {
            if (active[i].edge == end) {
                active.remove(i, 1);
                break;
            }
        }
    }
    // Edges that meet at an event have the same x there, so they are compared halfway down the
    // band, where their order holds for all of it.
    const float ym = (strip[0].y + nextY) / 2.0f;
    for (int i = 0; i < active.count(); ++i)
        active[i].x = scanEdgeXAt(edges[active[i].edge], ym);
    for (int s = 0; s < stripCount; ++s) {
        const int start = strip[s].startEdge;
        if (start >= 0)
            active.add(ScanActive{scanEdgeXAt(edges[start], ym), start});
    }
}

void scanPiece(const Array<ScanActive>& active, const Array<ScanEdge>& edges, float ya, float yb, float* row,
               int minX, int maxX, bool winding)
{
    const int n = active.count();
    if (!winding) {
        // Even-odd rule: the first and second edge bound a filled span, the third and fourth the
        // next; an edge without a partner adds nothing.
        for (int i = 0; i + 1 < n; i += 2)
            scanAddTrapezoid(edges[active[i].edge], edges[active[i + 1].edge], ya, yb, row, minX, maxX);
        return;
    }
    // Winding rule: a span opens where the sum leaves 0 and closes where it returns. Directions
    // -1, -1, 1, 1 give one span from the first edge to the last, where even-odd would leave the
    // middle empty.
    int sum = 0, open = -1;
    for (int i = 0; i < n; ++i) {
        const int before = sum;
        sum += edges[active[i].edge].dir;
        if (before == 0 && sum != 0)
            open = i;
        else if (before != 0 && sum == 0)
            scanAddTrapezoid(edges[active[open].edge], edges[active[i].edge], ya, yb, row, minX, maxX);
    }
}

void scanSweep(ScanWork& work, ScanPixelFn pixelFn, ScanRunFn runFn, void* ctx, bool winding)
{
    if (work.badInput || work.edges.count() == 0)
        return;
    // Crossings must be among the events before the sort; otherwise two edges could change places
    // inside a band and be paired wrongly.
    scanFindCrossings(work.edges, work.events);
    Array<ScanEvent>& ev = work.events;
    if (ev.count() == 0)
        return;
    std::stable_sort(ev.data(), ev.data() + ev.count(),
                     [](const ScanEvent& p, const ScanEvent& q) { return p.y < q.y; });

    const int minX = static_cast<int>(std::floor(work.minX));
    const int maxX = static_cast<int>(std::floor(work.maxX));
    ScanRow rowStore(maxX - minX + 1);
    float* row = rowStore.data();
    Array<ScanActive> active(64, 16);

    int k = 0;
    const int total = ev.count();
    while (k < total) {
        int next = k + 1;
        // Events at the same height form one strip, so every band has a height above zero.
        while (next < total && ev[next].y == ev[k].y)
            ++next;
        if (next >= total)
            break;   // the last strip only closes the last band
        const float y0 = ev[k].y, y1 = ev[next].y;
        scanUpdateActive(active, work.edges, &ev[k], next - k, y1);
        scanSortActive(active);
        float y = y0;
        while (y < y1) {
            const float fy = std::floor(y);
            // A band from 0.5 to 2.25 is handled as 0.5 to 1, 1 to 2 and 2 to 2.25. Within the
            // coordinate limit, fy + 1 is exact and above y, so the loop advances.
            const float yEnd = y1 >= fy + 1.0f ? fy + 1.0f : y1;
            scanPiece(active, work.edges, y, yEnd, row, minX, maxX, winding);
            // A piece ending on a whole row completes that row. Otherwise the sums stay, and the
            // next band adds to the same row.
            if (yEnd == std::floor(yEnd)) {
                scanEmitRow(row, minX, maxX, pixelFn, runFn, ctx, static_cast<int>(fy));
                rowStore.clear();
            }
            y = yEnd;
        }
        k = next;
    }
    // The sweep ends at the lowest edge end, which is maxY unless a flat
    // contour lies below every edge.
    scanEmitRow(row, minX, maxX, pixelFn, runFn, ctx, static_cast<int>(std::floor(ev[total - 1].y)));
}

} // namespace

// Adds an event at the height of each crossing found. Edges are compared in blocks, and block
// pairs whose boxes do not overlap are skipped, which avoids most of the work when edges lie far
// apart. For 130 edges there are three blocks, the last holding two.
void scanFindCrossings(const Array<ScanEdge>& edges, Array<ScanEvent>& events)
{
    const int n = edges.count();
    const int blocks = (n + kScanBlockEdges - 1) / kScanBlockEdges;
    Array<FRect> boxes(blocks > 0 ? blocks : 0, 16);
    auto boxOf = [](const ScanEdge& e) {
        return FRect(e.x0 < e.x1 ? e.x0 : e.x1, e.y0, e.x0 < e.x1 ? e.x1 : e.x0, e.y1);
    };
    for (int b = 0; b < blocks; ++b) {
        const int first = b * kScanBlockEdges, end = std::min(n, first + kScanBlockEdges);
        FRect box = boxOf(edges[first]);
        for (int i = first + 1; i < end; ++i) {
            const FRect r = boxOf(edges[i]);
            box.left = std::min(box.left, r.left);
            box.top = std::min(box.top, r.top);
            box.right = std::max(box.right, r.right);
            box.bottom = std::max(box.bottom, r.bottom);
        }
        boxes.add(box);
    }
    for (int bn = 0; bn < blocks; ++bn) {
        const FRect& A = boxes[bn];
        for (int bm = bn; bm < blocks; ++bm) {
            const FRect& B = boxes[bm];
            if (!(A.left < B.right && B.left < A.right && A.top < B.bottom && B.top < A.bottom))
                continue;
            const int iEnd = std::min(n, (bn + 1) * kScanBlockEdges);
            const int jEnd = std::min(n, (bm + 1) * kScanBlockEdges);
            for (int i = bn * kScanBlockEdges; i < iEnd; ++i) {
                const ScanEdge& ei = edges[i];
                const FRect ri = boxOf(ei);
                // Inside one block the search starts at i + 2, passing over the edge itself and
                // its successor; later blocks are searched from their start, so no pair comes up
                // twice.
                for (int j = bm == bn ? i + 2 : bm * kScanBlockEdges; j < jEnd; ++j) {
                    const ScanEdge& ej = edges[j];
                    const FRect rj = boxOf(ej);
                    if (ri.left > rj.right || rj.left > ri.right || ri.top > rj.bottom || rj.top > ri.bottom)
                        continue;
                    // Edges joined end to start already have events at their common point.
                    if ((ei.x1 == ej.x0 && ei.y1 == ej.y0) || (ej.x1 == ei.x0 && ej.y1 == ei.y0))
                        continue;
                    const float cross = ej.dx * ei.dy - ej.dy * ei.dx;
                    // Parallel edges have no single crossing, and cross is the divisor below.
                    if (cross == 0.0f)
                        continue;
                    // t is the position along ej where it meets the line of ei. For ei from (0, 0)
                    // to (4, 4) and ej from (4, 0) to (0, 4), cross is -32 and t is 0.5, so the
                    // event lies at y = 2.
                    const float t = ((ei.x0 - ej.x0) * ei.dy - (ei.y0 - ej.y0) * ei.dx) / cross;
                    if (t >= 0.0f && t <= 1.0f) {
                        // Rounding may carry the crossing a hair past edge j's
                        // ends, and so past the shape's first or last row.
                        const float y = ej.y0 + t * ej.dy;
                        // With -1 for both edges, the event starts and ends nothing; it just
                        // divides a band so that the order is worked out again.
                        events.add(ScanEvent{y < ej.y0 ? ej.y0 : (y > ej.y1 ? ej.y1 : y), -1, -1});
                    }
                }
            }
        }
    }
}

void scanAddTrapezoid(const ScanEdge& left, const ScanEdge& right, float ya, float yb, float* row, int minX,
                      int maxX)
{
    // An almost flat edge is too short for a reliable slope, and the trapezoid is left out.
    if (left.dy < 0.001f || right.dy < 0.001f)
        return;
    const float h = yb - ya;
    const float xLa = scanEdgeXAt(left, ya), xLb = scanEdgeXAt(left, yb);
    const float xRa = scanEdgeXAt(right, ya), xRb = scanEdgeXAt(right, yb);
    scanAddEdgeArea(row, minX, maxX, left, xLa, xLb, ya, yb, 1.0f);
    // Columns right of the left edge get the full height, including those the right edge touches;
    // its own area is then taken off. Vertical edges at 1.25 and 3.5 over height 1 leave 0.75, 1
    // and 0.5 in columns 1 to 3.
    const int from = std::max(static_cast<int>(std::floor(std::max(xLa, xLb))) + 1, minX);
    const int to = std::min(static_cast<int>(std::floor(std::max(xRa, xRb))), maxX);
    for (int c = from; c <= to; ++c)
        row[c - minX] += h;
    scanAddEdgeArea(row, minX, maxX, right, xRa, xRb, ya, yb, -1.0f);
}

// Covers the whole width of the box, so columns of coverage 0 are reported too and the callbacks
// have to ignore them.
void scanEmitRow(const float* row, int minX, int maxX, ScanPixelFn pixelFn, ScanRunFn runFn, void* ctx, int y)
{
    const int n = maxX - minX + 1;
    int i = 0;
    while (i < n) {
        // Runs are long inside a shape: compare eight columns at a time.
        const float same = row[i];
        int j = i + 1;
        while (j + 8 <= n) {
            bool all = true;
            for (int k = 0; k < 8; ++k)
                all &= row[j + k] == same;
            if (!all)
                break;
            j += 8;
        }
        while (j < n && row[j] == same)
            ++j;
        const float v = row[i] * 65536.0f;
        // NaN and negatives give 0; full coverage and beyond 65535.
        const int value = !(v > 0.0f) ? 0 : (v >= 65535.0f ? 65535 : static_cast<int>(v));
        if (j - i == 1)
            pixelFn(ctx, minX + i, y, value);
        else
            runFn(ctx, minX + i, minX + j, y, value);
        // The end given to runFn is exclusive and becomes the start of the next group.
        i = j;
    }
}

void scanPolygon(const TmpPolygon<float>& polygon, ScanPixelFn pixelFn, ScanRunFn runFn, void* ctx, int32_t value,
                 bool windingFlag)
{
    (void)value;
    if (polygon.count() < 3)
        return;
    ScanWork work(polygon.count());
    work.addContour(polygon);
    scanSweep(work, pixelFn, runFn, ctx, windingFlag);
}

void scanPolyPolygon(const TmpPolyPolygon<float>& polyPolygon, ScanPixelFn pixelFn, ScanRunFn runFn, void* ctx,
                     int32_t value, bool windingFlag)
{
    (void)value;
    int points = 0;
    for (int c = 0; c < polyPolygon.count(); ++c) {
        // A single contour with fewer than three points makes the whole call draw nothing, not
        // just that contour.
        if (polyPolygon[c].count() < 3)
            return;
        points += polyPolygon[c].count();
    }
    if (points == 0)
        return;
    ScanWork work(points);
    // All contours go into one set of edges, so the fill rule sees them together and an inner
    // contour can form a hole.
    for (int c = 0; c < polyPolygon.count(); ++c)
        work.addContour(polyPolygon[c]);
    scanSweep(work, pixelFn, runFn, ctx, windingFlag);
}

} // namespace QV
