/*
 * Folds a flat sheet into wrinkles by recursive splitting. processBuffer lays two triangles over
 * the area and subdivide cuts each into four, moving the new points, until the depth from levelFor
 * is reached and drawTriangle gets the pieces. The planes, sizes and progress count travel in one
 * Run passed down the recursion. Only positions move; texture coordinates stay at the plain
 * midpoints, so the picture is carried along with the folds.
 */
#include "filters/engines/artistic/FilterWrinkles.h"

#include <algorithm>
#include <cmath>

#include "filters/framework/FilterRandom.h"

namespace QV {

FilterWrinkles::FilterWrinkles() : FilterBuffAll(0, 0), light(-0.8f, 1.0f, 0.5f) { light.normalize(); }

FilterWrinklesWithData::FilterWrinklesWithData(int32_t level, int32_t s, bool sm, int32_t type)
{
    maximumLevel = std::clamp(level, 1, 9);
    strength = std::clamp(s, 1, 200);
    smooth = sm ? 1 : 0;
    // The type is added to every seed: held to the dialog's range.
    seedOffset = std::clamp(type, 1, 100) - 1;
}

void FilterWrinkles::margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& kind)
{
    // The bilinear samples at the right and bottom edges read real neighbours.
    top = bottom = left = right = 1;
    linesPerCall = 1;
    kind = 1;
}

// Returns the first depth at which the shorter side, halved that often, falls below 3, or the
// maximum: 40 pixels give 40 / 16 = 2.5, so depth 4.
int FilterWrinkles::levelFor(int w, int h, int maximumLevel)
{
    const int most = std::clamp(maximumLevel, 1, 9);
    const double shorter = std::min(w, h);
    for (int i = 1; i <= most; ++i)
        if (shorter / double(1 << i) < 3.0)
            return i;
    return most;
}

// The offset depends only on the point, the scale and seedOffset. Two triangles sharing an edge
// therefore move its midpoint alike, and the mesh does not tear. A draw of 0 gives -a / 2 and one
// of 32767 gives a / 2.
float FilterWrinkles::jitter(const Vertex& m, float a, int32_t seedOffset)
{
    // The sum in extended precision, in the order the mesh relies on.
    const long double sum = (((static_cast<long double>(m.p.z) * m.p.z + 2.0L * m.p.y) + 7.0L * m.v) + m.u) + m.p.x;
    // A sum that is not finite or does not fit in 64 bits cannot be converted, so it counts as 0.
    int64_t seed = std::isfinite(sum) && std::fabs(sum) < 9.0e18L ? static_cast<int64_t>(sum) : 0;
    seed += std::clamp<int32_t>(seedOffset, 0, 99);
    FilterRandom random(static_cast<uint32_t>(seed));
    random.discard(6);
    const int r = random.rand();
    return static_cast<float>(r) * (1.0f / 32767.0f) * a - a * 0.5f;
}

namespace {

float distance(const Vector3& a, const Vector3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

FilterWrinkles::Vertex midpoint(const FilterWrinkles::Vertex& p, const FilterWrinkles::Vertex& q)
{
    FilterWrinkles::Vertex m;
    m.p = Vector3((p.p.x + q.p.x) * 0.5f, (p.p.y + q.p.y) * 0.5f, (p.p.z + q.p.z) * 0.5f);
    m.u = (p.u + q.u) * 0.5f;
    m.v = (p.v + q.v) * 0.5f;
    return m;
}

} // namespace

void FilterWrinkles::subdivide(Run& run, const Vertex& a, const Vertex& b, const Vertex& c, int depth)
{
    if (depth >= run.level) {
        drawTriangle(run, a, b, c);
        if (++run.counted >= run.perStep) {
            run.counted = 0;
            stepProgress(run.engine, 1);
        }
        return;
    }
    // Lengths come from the corners before the midpoints move. At strength 30 scale is 0.15, so an
    // edge of 100 gives L = 15: up to 7.5 either way in y, and 4.125 in x and z.
    const float lab = distance(a.p, b.p) * run.scale, lbc = distance(b.p, c.p) * run.scale,
                lca = distance(c.p, a.p) * run.scale;
    Vertex m1 = midpoint(a, b), m2 = midpoint(b, c), m3 = midpoint(c, a);
    auto move = [&](Vertex& m, float L) {
        // Each step reads the midpoint as already moved.
        m.p.x += jitter(m, 0.55f * L, seedOffset);
        m.p.y += jitter(m, L, seedOffset);
        m.p.z += jitter(m, 0.55f * L, seedOffset);
    };
    move(m1, lab);
    move(m2, lbc);
    move(m3, lca);
    // The four children keep the corner order of a, b, c, so they all face the same way as their
    // parent.
    subdivide(run, a, m1, m3, depth + 1);
    subdivide(run, b, m2, m1, depth + 1);
    subdivide(run, c, m3, m2, depth + 1);
    subdivide(run, m1, m2, m3, depth + 1);
}

bool FilterWrinkles::processBuffer(Pinsel* engine, const Rect& rect, int strideArg, int count, const Point&,
                                   uint16_t*, int channels, uint16_t* const* source, uint16_t* sourceMask,
                                   uint16_t* const* destination, uint16_t* destinationMask, const uint8_t*)
{
    Run run;
    run.w = count;
    run.h = rect.bottom - rect.top + 1;
    if (run.w <= 0 || run.h <= 0 || channels <= 0)
        return true;
    run.engine = engine;
    run.channels = channels;
    run.stride = strideArg;
    run.source = source;
    run.sourceMask = sourceMask;
    run.destination = destination;
    run.destinationMask = destinationMask;
    run.level = levelFor(run.w, run.h, maximumLevel);
    // Two triangles split into four at each level: level 6 gives 2 * 4096 = 8192, with a progress
    // step after every 81 drawn.
    const int n = 2 << (2 * run.level);
    run.perStep = std::max(n / 100, 1);
    beginProgress(engine, n / run.perStep);
    // The area starts transparent, so a pixel that no triangle writes stays empty.
    if (destinationMask)
        for (int y = 0; y < run.h; ++y)
            std::fill_n(destinationMask + y * run.stride, run.w, uint16_t(0));
    run.scale = static_cast<float>(std::clamp<int32_t>(strength, 1, 200)) * 0.005f;
    const float hw = static_cast<float>(run.w) * 0.5f, hh = static_cast<float>(run.h) * 0.5f;
    const float right = static_cast<float>(run.w - 1), bottom = static_cast<float>(run.h - 1);
    // The sheet is centred on the origin with z pointing to the top row, while u and v run over
    // pixel indexes.
    const Vertex c0{Vector3(-hw, 0.0f, hh), 0.0f, 0.0f};
    const Vertex c1{Vector3(-hw, 0.0f, -hh), 0.0f, bottom};
    const Vertex c2{Vector3(hw, 0.0f, -hh), right, bottom};
    const Vertex c3{Vector3(hw, 0.0f, hh), right, 0.0f};
    // The parity of seedOffset picks the diagonal that splits the sheet: c1 to c3 when even, c0 to
    // c2 when odd.
    if (std::clamp<int32_t>(seedOffset, 0, 99) % 2 == 0) {
        subdivide(run, c0, c1, c3, 0);
        subdivide(run, c3, c1, c2, 0);
    } else {
        subdivide(run, c0, c2, c3, 0);
        subdivide(run, c0, c1, c2, 0);
    }
    markChanged(rect);
    endProgress(engine);
    return true;
}

} // namespace QV
