/*
 * Supplies both sides of a scan conversion check. ScanRecorder is passed as the context pointer,
 * and its static callbacks append each reported pixel or run to one list, which can be compared as
 * it stands or expanded to coverage per pixel. ScanReference works out the same pixels
 * independently: its constructor gathers edges and bounds, and areas() integrates them row by row.
 * The input polygons are built from point lists with polygonOf.
 */
#pragma once
// Records the scan conversion's call stream, and an exact-area even-odd
// reference in double precision for comparing with it.
#include <algorithm>
#include <cmath>
#include <map>
#include <ostream>
#include <set>
#include <tuple>
#include <vector>

#include "engine/geometry/raster/ScanConvert.h"

namespace QV::scantest {

struct ScanCall {
    bool run;
    int x0, x1, y, coverage;   // x1 = x0 + 1 for a pixel call
    bool operator==(const ScanCall& o) const
    {
        // The kind of call takes part in the comparison, so a one-pixel run differs from a pixel
        // call with the same position and coverage.
        return std::tie(run, x0, x1, y, coverage) == std::tie(o.run, o.x0, o.x1, o.y, o.coverage);
    }
};

// GoogleTest prints calls through this operator when a comparison of lists fails; it is found
// because it shares the namespace of ScanCall.
inline std::ostream& operator<<(std::ostream& os, const ScanCall& c)
{
    os << (c.run ? "run(" : "pixel(") << c.x0;
    if (c.run)
        os << "," << c.x1;
    return os << "," << c.y << "," << c.coverage << ")";
}

inline ScanCall px(int x, int y, int c) { return ScanCall{false, x, x + 1, y, c}; }
inline ScanCall run(int x0, int x1, int y, int c) { return ScanCall{true, x0, x1, y, c}; }

struct ScanRecorder {
    std::vector<ScanCall> calls;

    static void onPixel(void* ctx, int x, int y, int c) { static_cast<ScanRecorder*>(ctx)->calls.push_back(px(x, y, c)); }
    static void onRun(void* ctx, int x0, int x1, int y, int c)
    {
        static_cast<ScanRecorder*>(ctx)->calls.push_back(run(x0, x1, y, c));
    }

    // Coverage per pixel, the calls expanded.
    std::map<std::pair<int, int>, int> pixels() const
    {
        std::map<std::pair<int, int>, int> out;
        // Ranges are half-open, so x1 is not written. A later call for the same pixel replaces the
        // earlier one, which means that duplicates show up in the list but not in this map.
        for (const ScanCall& c : calls)
            for (int x = c.x0; x < c.x1; ++x)
                out[{x, c.y}] = c.coverage;
        return out;
    }
};

inline std::vector<ScanCall> scanCalls(const TmpPolygon<float>& poly)
{
    ScanRecorder r;
    scanPolygon(poly, &ScanRecorder::onPixel, &ScanRecorder::onRun, &r, 0xFFFF, false);
    return r.calls;
}

inline std::vector<ScanCall> scanCalls(const TmpPolyPolygon<float>& pp)
{
    ScanRecorder r;
    scanPolyPolygon(pp, &ScanRecorder::onPixel, &ScanRecorder::onRun, &r, 0xFFFF, false);
    return r.calls;
}

inline TmpPolygon<float> polygonOf(std::initializer_list<std::pair<float, float>> pts)
{
    TmpPolygon<float> p;
    for (auto [x, y] : pts)
        p.add(TmpPoint<float>(x, y));
    return p;
}

// Exact even-odd area of every pixel, in double. Each row is cut at every
// y where the span set changes shape (edge ends, crossings, edges meeting
// a column line); between cuts the covered length of a column is linear in
// y, so its value at the middle times the height is exact.
class ScanReference {
public:
    using Seg = std::pair<std::pair<double, double>, std::pair<double, double>>;

    explicit ScanReference(const std::vector<std::vector<std::pair<double, double>>>& contours)
    {
        for (const auto& c : contours) {
            for (size_t i = 0; i < c.size(); ++i) {
                // The last point joins back to the first, so contours need no closing point. A
                // repeated one adds an edge of no length, which the test on y drops along with the
                // horizontal edges. These bound no span between two cuts, but their points still
                // count for the bounds.
                auto a = c[i], b = c[(i + 1) % c.size()];
                minX = std::min(minX, a.first), maxX = std::max(maxX, a.first);
                minY = std::min(minY, a.second), maxY = std::max(maxY, a.second);
                if (a.second != b.second)
                    segs.push_back({a, b});
            }
        }
    }

    // Area of pixel (x, y) covered by the shape.
    std::map<std::pair<int, int>, double> areas() const
    {
        std::map<std::pair<int, int>, double> out;
        const int x0 = static_cast<int>(std::floor(minX)), x1 = static_cast<int>(std::floor(maxX));
        for (int row = static_cast<int>(std::floor(minY)); row <= static_cast<int>(std::floor(maxY)); ++row) {
            // The set keeps the cuts sorted and free of duplicates, and the row's own edges
            // guarantee at least one band.
            std::set<double> cuts{double(row), double(row + 1)};
            auto addCut = [&](double y) {
                if (y > row && y < row + 1)
                    cuts.insert(y);
            };
            for (const Seg& s : segs) {
                addCut(s.first.second);
                addCut(s.second.second);
                const double ax = s.first.first, ay = s.first.second, bx = s.second.first, by = s.second.second;
                // A vertical edge crosses no column line and would divide by zero. Otherwise each
                // whole x within the edge gives a cut: the edge (0, 0)-(2, 1) meets x = 1 at y =
                // 0.5.
                if (ax != bx)
                    for (int c = static_cast<int>(std::ceil(std::min(ax, bx))); c <= std::max(ax, bx); ++c)
                        addCut(ay + (c - ax) * (by - ay) / (bx - ax));
            }
            for (size_t i = 0; i < segs.size(); ++i)
                for (size_t j = i + 1; j < segs.size(); ++j)
                    addCut(crossingY(segs[i], segs[j]));
            // Empty pixels are entered too, because the converter reports the whole box and the
            // test compares the sizes of the maps.
            for (int x = x0; x <= x1; ++x)
                out[{x, row}] = 0;
            std::vector<double> ys(cuts.begin(), cuts.end());
            for (size_t k = 0; k + 1 < ys.size(); ++k) {
                const double h = ys[k + 1] - ys[k], ym = (ys[k + 1] + ys[k]) / 2;
                std::vector<double> xs;
                for (const Seg& s : segs) {
                    const double ay = s.first.second, by = s.second.second;
                    // One end of the edge is included and the other is not, so a point shared by
                    // two edges is not counted twice and the crossings pair up.
                    if ((ay <= ym && ym < by) || (by <= ym && ym < ay))
                        xs.push_back(s.first.first + (ym - ay) * (s.second.first - s.first.first) / (by - ay));
                }
                std::sort(xs.begin(), xs.end());
                // Sorted crossings are taken in pairs, which is the even-odd rule. For a hole from
                // 2.5 to 3.5 in a square from 0 to 6, pixel (2, 2) gets 1 * 0.5 from the band
                // above the hole and 0.5 * 0.5 from the band through it, together 0.75.
                for (size_t i = 0; i + 1 < xs.size(); i += 2)
                    for (int x = x0; x <= x1; ++x) {
                        const double len = std::min(xs[i + 1], x + 1.0) - std::max(xs[i], double(x));
                        if (len > 0)
                            out[{x, row}] += len * h;
                    }
            }
        }
        return out;
    }

    // The bounds start inverted so that the first point replaces them. areas() needs at least one
    // point, since 1e30 does not fit an int.
    double minX = 1e30, maxX = -1e30, minY = 1e30, maxY = -1e30;

private:
    // Solves for the crossing as fractions t and s along the two edges. Parallel edges and
    // crossings outside either edge return -1e30, which addCut discards because it lies in no row.
    // For (0, 0)-(4, 4) and (4, 0)-(0, 4), det is 32, t and s are 0.5, and y is 2.
    static double crossingY(const Seg& p, const Seg& q)
    {
        const double ax = p.first.first, ay = p.first.second, dx1 = p.second.first - ax, dy1 = p.second.second - ay;
        const double bx = q.first.first, by = q.first.second, dx2 = q.second.first - bx, dy2 = q.second.second - by;
        const double det = dx1 * dy2 - dy1 * dx2;
        if (det == 0)
            return -1e30;
        const double t = ((bx - ax) * dy2 - (by - ay) * dx2) / det;
        const double s = ((bx - ax) * dy1 - (by - ay) * dx1) / det;
        if (t < 0 || t > 1 || s < 0 || s > 1)
            return -1e30;
        return ay + t * dy1;
    }

    std::vector<Seg> segs;
};

} // namespace QV::scantest
