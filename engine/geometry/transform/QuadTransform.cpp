/*
 * Draws a node distorted onto four corners by going backwards: for each destination pixel two
 * quadratics give its place (u, v) in the source rectangle, and the source is sampled there.
 * quadCopy sizes the new node and has renderQuad called for 64-row bands; renderQuad samples the
 * rows into a QuadBand through the QuadSourceTiles cache, then writes colours and mask coverage
 * under separate written flags. Corners are in the destination's own pixels, and pixels without a
 * place in the source are not written. mapIntoQuad is the forward map of a single point.
 */
#include "engine/geometry/transform/QuadTransform.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <unordered_map>
#include <vector>

#include "engine/geometry/raster/StrokeOutline.h"
#include "engine/geometry/transform/GeometryCopies.h"
#include "engine/geometry/transform/GeometryPlanes.h"
#include "engine/geometry/transform/TileRows.h"
#include "engine/tiles/PixBlk16.h"

namespace QV {

namespace {

constexpr float kQuadMaxSide = 65535.0f;

float quadCross(float fx, float fy, float gx, float gy) { return fx * gy - fy * gx; }

// Source samples by tile, fetched once per band: the planes, then the mask
// (its samples, shown or not).
class QuadSourceTiles {
public:
    QuadSourceTiles(FBitmap* node) : node_(node)
    {
        for (int i = 0; i < geometryPlaneCount(node); ++i)
            planes_.push_back(geometryPlane(node, i));
        // The mask goes last, at index channels(), and is pushed even when null so that the index
        // holds; blocksAt then leaves its block at fill 0.
        planes_.push_back(node->mask);
    }
    int channels() const { return static_cast<int>(planes_.size()) - 1; }
    void clear()
    {
        // last_ points into tiles_, so it must be dropped too, or a lookup with the same key would
        // read freed memory.
        tiles_.clear();
        last_ = nullptr;
    }

    // Sample of plane p (channels() is the mask) at a pixel inside the node.
    uint16_t at(int p, int x, int y)
    {
        const PixBlk16& b = blocksAt(x, y)[p];
        return b.data() ? b.data()[(y & 63) * 64 + (x & 63)] : b.fill;
    }

    // The blocks of every plane at the tile holding (x, y); neighbouring
    // samples mostly share the tile of the one before.
    const PixBlk16* blocksAt(int x, int y)
    {
        // Tile row in the high half, column in the low: pixel (130, 70) is in row 1, column 2. Key
        // 0 is a real tile, so a null last_, not lastKey_, marks the shortcut as empty.
        const int64_t key = (static_cast<int64_t>(y >> 6) << 32) | static_cast<uint32_t>(x >> 6);
        if (last_ && key == lastKey_)
            return last_;
        auto it = tiles_.find(key);
        if (it == tiles_.end()) {
            std::vector<PixBlk16> blocks(planes_.size());
            const Point o(x & ~63, y & ~63);
            for (size_t i = 0; i < planes_.size(); ++i) {
                blocks[i] = PixBlk16(0);
                if (planes_[i])
                    planes_[i]->getBlockInBounds(blocks[i], o);
            }
            it = tiles_.emplace(key, std::move(blocks)).first;
        }
        lastKey_ = key;
        // An unordered_map keeps its elements in place when it grows, so this pointer, and the
        // four that quadSampleRow holds at once, survive later insertions until clear().
        last_ = it->second.data();
        return last_;
    }

private:
    FBitmap* node_;
    std::vector<FBitmap*> planes_;
    std::unordered_map<int64_t, std::vector<PixBlk16>> tiles_;
    int64_t lastKey_ = 0;
    const PixBlk16* last_ = nullptr;
};

// One row of results: colour planes of `stride` samples apart, flags of
// the pixels written.
struct QuadRow {
    // Channel c of pixel x is colour[c * stride + x]. It counts only where the written flag is
    // set: the buffers are reused, and only the flags are reset for each row.
    uint16_t* colour;
    size_t stride;
    uint16_t* coverage;
    uint8_t* written;
    uint8_t* coverageWritten;
};

// The rows of one band of destination tiles, written tile by tile.
struct QuadBand {
    QuadBand(int channels, int width)
        : width(width), colour(static_cast<size_t>(channels) * 64 * static_cast<size_t>(width)),
          coverage(64 * static_cast<size_t>(width)), written(64 * static_cast<size_t>(width)),
          coverageWritten(64 * static_cast<size_t>(width))
    {
    }
    QuadRow row(int r)
    {
        const size_t at = static_cast<size_t>(r) * static_cast<size_t>(width);
        return QuadRow{colour.data() + at, 64 * static_cast<size_t>(width), coverage.data() + at, written.data() + at,
                       coverageWritten.data() + at};
    }
    int width;
    std::vector<uint16_t> colour;   // channels x 64 rows x width
    std::vector<uint16_t> coverage;
    std::vector<uint8_t> written, coverageWritten;
};

} // namespace

void mapIntoQuad(TmpPoint<float>& point, const FRect& r, const TmpPoint<float> q[4])
{
    if (!r.isSet() || r.right == r.left || r.bottom == r.top)
        return;
    const float u = (point.x - r.left) / (r.right - r.left), v = (point.y - r.top) / (r.bottom - r.top);
    // L and R divide the left and right sides at v, T and B the top and bottom at u; the lines L-R
    // and T-B cross at the bilinear image of (u, v). At u = v = 0.5 that is the mean of the four
    // corners.
    const TmpPoint<float> L(q[0].x + v * (q[3].x - q[0].x), q[0].y + v * (q[3].y - q[0].y));
    const TmpPoint<float> R(q[1].x + v * (q[2].x - q[1].x), q[1].y + v * (q[2].y - q[1].y));
    const TmpPoint<float> T(q[0].x + u * (q[1].x - q[0].x), q[0].y + u * (q[1].y - q[0].y));
    const TmpPoint<float> B(q[3].x + u * (q[2].x - q[3].x), q[3].y + u * (q[2].y - q[3].y));
    TmpPoint<float> hit;
    if (intersectLines(R.x - L.x, R.y - L.y, L, B.x - T.x, B.y - T.y, T, &hit, nullptr, nullptr))
        point = hit;
}

bool solveQuadParameter(float e, float b, float c, float& out)
{
    const float scale = std::max(std::fabs(b), std::fabs(c));
    // With e this small, dividing by it would magnify rounding, so the equation is taken as b v +
    // c = 0: b = -2, c = 1 gives 0.5. Parallelograms, rectangles included, come this way because
    // their e is 0 up to rounding.
    if (e == 0.0f || std::fabs(e) <= scale * 1e-6f) {
        if (b == 0.0f)
            return false;
        out = -c / b;
        return std::isfinite(out) && out >= 0.0f && out <= 1.0f;
    }
    const float d = b * b - 4.0f * c * e;
    if (!(d >= 0.0f))
        return false;
    const float root = std::sqrt(d);
    // Combines b and root with the same sign so that nothing cancels; the other root then follows
    // from the product of the two, c / e. For e = 1, b = -3, c = 2, q is 2, first is 2 and second
    // 1, so 1 is returned.
    const float q = b >= 0.0f ? -(b + root) * 0.5f : (root - b) * 0.5f;
    // The Part's first root is (sqrt D - B) / 2E, its second (-B - sqrt D) / 2E.
    float first, second;
    if (q == 0.0f) {
        first = second = 0.0f;
    } else if (b >= 0.0f) {
        first = c / q;
        second = q / e;
    } else {
        first = q / e;
        second = c / q;
    }
    if (std::isfinite(first) && first >= 0.0f && first <= 1.0f) {
        out = first;
        return true;
    }
    out = second;
    return std::isfinite(second) && second >= 0.0f && second <= 1.0f;
}

FBitmap* createForQuad(FBitmap* node, const TmpPoint<float>* points, int count, bool withMask)
{
    if (!node || !node->hasPixels() || node->boundless || !points || count <= 0)
        return nullptr;
    float l = points[0].x, r = points[0].x, t = points[0].y, b = points[0].y;
    for (int i = 0; i < count; ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y))
            return nullptr;
        l = std::min(l, points[i].x);
        r = std::max(r, points[i].x);
        t = std::min(t, points[i].y);
        b = std::max(b, points[i].y);
    }
    // Corners are pixel centres, so corners at 0 and 99 need 100 pixels. Only the size of the box
    // is used: quadCopy draws with the same corners, so they must already be relative to the new
    // node's top-left pixel.
    const float w = std::fabs(r - l) + 1.0f, h = std::fabs(b - t) + 1.0f;
    if (!(w <= kQuadMaxSide) || !(h <= kQuadMaxSide))
        return nullptr;
    return node->cloneAs(static_cast<int>(w), static_cast<int>(h), 0, withMask);
}

namespace {

// Positions within a thousandth of a whole pixel are that pixel, so that a
// quadrilateral equal to the source's rectangle copies it exactly.
float quadSnap(float v)
{
    const float r = std::nearbyint(v);
    return std::fabs(v - r) < 1e-3f ? r : v;
}

void quadSampleRow(QuadSourceTiles& src, int y, int width, const TmpPoint<float> q[4], int sw, int sh,
                   bool nearest, bool hasMask, bool weightByMask, const QuadRow& row)
{
    const int n = src.channels();
    const float e1x = q[1].x - q[0].x, e1y = q[1].y - q[0].y;
    const float e3x = q[3].x - q[0].x, e3y = q[3].y - q[0].y;
    const float ax = q[0].x - q[1].x + q[2].x - q[3].x, ay = q[0].y - q[1].y + q[2].y - q[3].y;
    // With a = (ax, ay), a pixel offset p satisfies p = u e1 + v e3 + u v a. Crossing p - v e3
    // with e1 + v a removes u and leaves ev v^2 + (pa - e3e1) v + p x e1 = 0; u is found the same
    // way. For sides e1 = (9, 0) and e3 = (0, 4), v is py / 4 and u is px / 9.
    const float ev = -quadCross(e3x, e3y, ax, ay), eu = -quadCross(e1x, e1y, ax, ay);
    const float e3e1 = quadCross(e3x, e3y, e1x, e1y), e1e3 = quadCross(e1x, e1y, e3x, e3y);
    const float py = static_cast<float>(y) - q[0].y;
    std::fill(row.written, row.written + width, 0);
    std::fill(row.coverageWritten, row.coverageWritten + width, 0);
    for (int x = 0; x < width; ++x) {
        const float px = static_cast<float>(x) - q[0].x;
        const float pa = quadCross(px, py, ax, ay);
        float v, u;
        if (!solveQuadParameter(ev, pa - e3e1, quadCross(px, py, e1x, e1y), v))
            continue;
        if (!solveQuadParameter(eu, pa - e1e3, quadCross(px, py, e3x, e3y), u))
            continue;
        const float sx = quadSnap(u * static_cast<float>(sw - 1)), sy = quadSnap(v * static_cast<float>(sh - 1));
        if (nearest) {
            const int ix = static_cast<int>(sx + 0.5f), iy = static_cast<int>(sy + 0.5f);
            if (ix < 0 || iy < 0 || ix >= sw || iy >= sh)
                continue;
            const uint16_t cov = hasMask ? src.at(n, ix, iy) : 0xFFFF;
            row.coverage[static_cast<size_t>(x)] = cov;
            row.coverageWritten[static_cast<size_t>(x)] = 1;
            for (int c = 0; c < n; ++c)
                row.colour[static_cast<size_t>(c) * row.stride + static_cast<size_t>(x)] = src.at(c, ix, iy);
            row.written[static_cast<size_t>(x)] = 1;
            continue;
        }
        const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
        if (x0 + 1 < 0 || x0 >= sw || y0 + 1 < 0 || y0 >= sh)
            continue;
        const float fx = sx - static_cast<float>(x0), fy = sy - static_cast<float>(y0);
        // The later weights are derived from the first by subtraction: fx = 0.25, fy = 0.5 gives
        // 0.375, 0.125, 0.375, 0.125, which sum to 1.
        float w[4];
        w[0] = (1.0f - fy) * (1.0f - fx);
        w[1] = (1.0f - fy) - w[0];
        w[2] = (1.0f - fx) - w[0];
        w[3] = w[0] + (fy - (1.0f - fx));
        // A neighbour beyond the last column or row reads the edge pixel; a
        // weight of 0 reads nothing.
        const int xs[4] = {x0, std::min(x0 + 1, sw - 1), x0, std::min(x0 + 1, sw - 1)};
        const int ys[4] = {y0, y0, std::min(y0 + 1, sh - 1), std::min(y0 + 1, sh - 1)};
        // The tiles of the neighbours, fetched once for every plane.
        const PixBlk16* blocks[4] = {};
        int at[4] = {};
        for (int k = 0; k < 4; ++k)
            if (w[k] != 0.0f) {
                blocks[k] = src.blocksAt(xs[k], ys[k]);
                at[k] = (ys[k] & 63) * 64 + (xs[k] & 63);
            }
        // Valid only for a neighbour of non-zero weight: the others have a null entry in blocks,
        // so both loops that call this test w[k] first.
        const auto sample = [&](int p, int k) -> uint16_t {
            const PixBlk16& b = blocks[k][p];
            return b.data() ? b.data()[at[k]] : b.fill;
        };
        uint32_t cov[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
        if (hasMask)
            for (int k = 0; k < 4; ++k)
                cov[k] = w[k] != 0.0f ? sample(n, k) : 0;
        if (hasMask) {
            double m = 0.0;
            for (int k = 0; k < 4; ++k)
                m += static_cast<double>(w[k]) * cov[k];
            // With the mask shown, a pixel whose neighbours are all uncovered is left out of
            // colour and mask alike; with it hidden, its zero coverage is written and the colours
            // are mixed as usual.
            const bool none = cov[0] == 0 && cov[1] == 0 && cov[2] == 0 && cov[3] == 0;
            if (none && weightByMask)
                continue;
            row.coverage[static_cast<size_t>(x)] = static_cast<uint16_t>(std::clamp(m, 0.0, 65535.0));
            row.coverageWritten[static_cast<size_t>(x)] = 1;
            // 65535 * 65537 is 2^32 - 1, so full coverage scales a weight by 1 in float. Samples
            // 1000 (covered) and 3000 (uncovered) at weight 0.5 each are left with weights 0.5 and
            // 0; dividing by their total gives 1000, not 2000, while the coverage written is
            // 32767.
            if (weightByMask)
                for (int k = 0; k < 4; ++k)
                    w[k] = w[k] * static_cast<float>(static_cast<double>(cov[k]) * 65537.0 / 4294967296.0);
        }
        // Sums in double: one weight alone gives its sample back exactly.
        double total = 0.0;
        for (int k = 0; k < 4; ++k)
            total += w[k];
        for (int c = 0; c < n; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                if (w[k] != 0.0f)
                    sum += static_cast<double>(w[k]) * sample(c, k);
            const double value = total != 0.0 ? sum / total : 0.0;
            row.colour[static_cast<size_t>(c) * row.stride + static_cast<size_t>(x)] = static_cast<uint16_t>(std::clamp(value, 0.0, 65535.0));
        }
        row.written[static_cast<size_t>(x)] = 1;
    }
}

void quadWriteBand(FBitmap* plane, FBitmap* owner, int top, int rows, int width, const uint16_t* samples,
                   const uint8_t* written)
{
    // Colour planes need their owner editable as well; the mask is passed without one, so its own
    // flag alone decides.
    if (!plane || !plane->editable || (owner && !owner->editable))
        return;
    writeTileRows(plane, top, rows, width, samples, written, owner);
}

} // namespace

void renderQuad(FBitmap* node, FBitmap* dest, const TmpPoint<float> quad[4], int firstRow, int lastRow, bool,
                bool nearest)
{
    if (!node || !dest || !quad || !node->hasPixels() || node->boundless || node->width < 1 || node->height < 1)
        return;
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(quad[i].x) || !std::isfinite(quad[i].y))
            return;
    if (lastRow < 0 || firstRow >= dest->height)
        return;
    firstRow = std::max(firstRow, 0);
    // geometryRenderBands asks for y to y + 63 even at the end: of 100 rows the second band,
    // 64..127, is cut to 64..99.
    lastRow = std::min(lastRow, dest->height - 1);
    node->getChannels();
    QuadSourceTiles src(node);
    const bool hasMask = node->mask != nullptr;
    const bool weightByMask = hasMask && node->mask->visible;
    const int width = dest->width, n = src.channels();
    QuadBand rows(n, width);
    const int destPlanes = geometryPlaneCount(dest);
    for (int top = firstRow; top <= lastRow;) {
        // Ends each band on a tile boundary, so that it stays within one row of tiles: rows 10..99
        // are done as 10..63 and 64..99.
        const int count = std::min(64 - (top & 63), lastRow - top + 1);
        src.clear();   // keeps the cache to the tiles of one band
        for (int r = 0; r < count; ++r)
            quadSampleRow(src, top + r, width, quad, node->width, node->height, nearest, hasMask, weightByMask,
                          rows.row(r));
        for (int c = 0; c < n && c < destPlanes; ++c)
            quadWriteBand(geometryPlane(dest, c), dest, top, count, width,
                          rows.colour.data() + static_cast<size_t>(c) * 64 * static_cast<size_t>(width),
                          rows.written.data());
        if (dest->mask)
            quadWriteBand(dest->mask, nullptr, top, count, width, rows.coverage.data(), rows.coverageWritten.data());
        top += count;
    }
    Rect band;
    band.set(0, firstRow, width - 1, lastRow, false);
    dest->invalidateRect(band, true);
}

FBitmap* quadCopy(FBitmap* node, const TmpPoint<float> quad[4], bool withMask, bool nearest,
                  FBitmap::Progress* progress)
{
    if (!quad)
        return nullptr;
    std::unique_ptr<FBitmap> dest(createForQuad(node, quad, 4, withMask));
    if (!dest)
        return nullptr;
    // Taken before the move: geometryRenderBands owns the node while the lambda draws into it,
    // then releases it to the caller.
    FBitmap* d = dest.get();
    return geometryRenderBands(std::move(dest), progress, [&](int top, int bottom) {
        renderQuad(node, d, quad, top, bottom, withMask, nearest);
    });
}

} // namespace QV
