/*
 * Renders a turned copy of a layer node by mapping destination pixels back into the source. One
 * function sizes an empty destination, another walks it in 64x64 tiles, and a wrapper joins the
 * two and runs the rendering in bands. For each tile, the source tiles it may need are copied into
 * a 3x3 tile window, with coverage in plane 0 and colours after it; the window is then sampled
 * into an output buffer and stored as blocks. The window and output buffers are shared by the
 * tiles of one call, so they are cleared before reuse.
 */
#include "engine/geometry/transform/FreeRotation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "engine/geometry/transform/GeometryCopies.h"
#include "engine/geometry/transform/GeometryPlanes.h"
#include "engine/tiles/PixBlk16.h"

namespace QV {

namespace {

// Three tiles are enough: a turned 64-pixel tile spans at most 63 * 1.414 = 89.1 pixels, so even
// from offset 63 in the first tile, and with one extra neighbour, it ends before 192.
constexpr int kRotWindowSide = 192;
constexpr int kRotWindowPlane = kRotWindowSide * kRotWindowSide;
constexpr int kRotMaxSide = 1 << 20;

// Rounds towards minus infinity where plain division would round towards 0: -1 gives -1, -64 gives
// -1 and -65 gives -2. Otherwise pixels just left of the source would land in tile 0.
int rotFloorDiv64(int64_t v) { return static_cast<int>(v >= 0 ? v / 64 : -((-v + 63) / 64)); }

int rotFloorToInt(float v)
{
    const float f = std::floor(v);
    // The negated test also catches NaN, so the cast below only sees values within the limit.
    if (!(f > -static_cast<float>(kRotMaxSide)))
        return -kRotMaxSide;
    if (f > static_cast<float>(kRotMaxSide))
        return kRotMaxSide;
    return static_cast<int>(f);
}

// The coverage of a source tile: the mask's samples (shown or not) inside
// the node, 0 outside; 0xFFFF inside without a mask.
PixBlk16 rotationCoverage(FBitmap* node, const Point& o)
{
    PixBlk16 b(0);
    if (!node->blockInBounds(o))
        return b;
    if (node->mask) {
        // The default value stands in wherever the mask supplies no samples of its own.
        b = PixBlk16(node->defaultValue());
        node->mask->getBlockInBounds(b, o);
    } else {
        b = PixBlk16(0xFFFF);
    }
    if (o.x >= 0 && o.y >= 0 && o.x + 64 <= node->width && o.y + 64 <= node->height)
        return b;
    // The tile crosses the node's edge, so samples beyond it are cleared one by one: for a width
    // of 100, the tile at x = 64 keeps columns 0-35 and gets 0 in 36-63.
    uint16_t* d = b.writableDataExpanded();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (o.x + x < 0 || o.x + x >= node->width || o.y + y < 0 || o.y + y >= node->height)
                d[y * 64 + x] = 0;
    b.changed = 1;
    return b;
}

void copyBlockIntoWindow(const PixBlk16& b, uint16_t* plane, int col, int row)
{
    // col and row count tiles within the window, 0 to 2; rows of the window are 192 samples apart,
    // not 64.
    uint16_t* dst = plane + row * 64 * kRotWindowSide + col * 64;
    if (b.isUniform() || !b.data()) {
        for (int y = 0; y < 64; ++y)
            std::fill(dst + y * kRotWindowSide, dst + y * kRotWindowSide + 64, b.fill);
        return;
    }
    const uint16_t* src = b.data();
    for (int y = 0; y < 64; ++y)
        std::memcpy(dst + y * kRotWindowSide, src + y * 64, 64 * sizeof(uint16_t));
}

// Packs 64 * 64 = 4096 consecutive samples into a block.
PixBlk16 rotBlockFromSamples(const uint16_t* samples)
{
    PixBlk16 b(0);
    std::memcpy(b.writableDataExpanded(), samples, 4096 * sizeof(uint16_t));
    b.changed = 1;
    b.compact();
    return b;
}

// Buffers and plane lists kept across tiles, so that they are allocated once per call. Plane 0 of
// window and out is coverage, and source plane i uses plane i + 1 of both. A destination plane is
// null where the destination has fewer planes than the source.
struct RotationWork {
    std::vector<uint16_t> window, out;
    std::vector<FBitmap*> sourcePlanes, destinationPlanes;
};

void renderRotatedTile(FBitmap* node, FBitmap* dest, float s, float c, const RotationCentres& k, int X, int Y,
                       bool withMask, bool weightByMask, bool nearest, RotationWork& w)
{
    const int channels = static_cast<int>(w.sourcePlanes.size());
    // The window: the bounding box of the tile's corners mapped back.
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    const int cx[4] = {X, X + 63, X, X + 63}, cy[4] = {Y, Y, Y + 63, Y + 63};
    // The mapping is a turn plus a shift, so the extremes of the tile lie at its corners and the
    // pixels between need no check.
    for (int i = 0; i < 4; ++i) {
        const TmpPoint<float> p = rotateBack(cx[i], cy[i], k, s, c);
        if (i == 0 || p.x < minX)
            minX = p.x;
        if (i == 0 || p.x > maxX)
            maxX = p.x;
        if (i == 0 || p.y < minY)
            minY = p.y;
        if (i == 0 || p.y > maxY)
            maxY = p.y;
    }
    // The added 1 takes in the right or lower neighbour that bilinear sampling reads. With minX =
    // -5.2 and maxX = 83.9, the floors are -6 and 83, which gives tiles -1 to 1.
    const int tx0 = rotFloorDiv64(rotFloorToInt(minX)), tx1 = std::min(rotFloorDiv64(int64_t(rotFloorToInt(maxX)) + 1), tx0 + 2);
    const int ty0 = rotFloorDiv64(rotFloorToInt(minY)), ty1 = std::min(rotFloorDiv64(int64_t(rotFloorToInt(maxY)) + 1), ty0 + 2);
    // The window lies wholly left of or above the source, so the destination tile stays as it was.
    if (tx1 < 0 || ty1 < 0)
        return;
    // Tiles passed over below must read as 0, not as what the previous destination tile left here.
    std::fill(w.window.begin(), w.window.end(), static_cast<uint16_t>(0));
    // uniform stays true while the coverage tiles all hold one and the same fill, kept in value.
    // Tiles at negative positions count as 0, so a window that is half outside a fully covered
    // source is not uniform.
    bool uniform = true, valueSet = false, tileSkipped[9] = {};
    uint16_t value = 0;
    if (withMask) {
        for (int ty = ty0; ty <= ty1; ++ty) {
            for (int tx = tx0; tx <= tx1; ++tx) {
                const int slot = (ty - ty0) * 3 + (tx - tx0);
                uint16_t v = 0;
                bool hasData = false;
                if (tx >= 0 && ty >= 0) {
                    const PixBlk16 cov = rotationCoverage(node, Point(64 * tx, 64 * ty));
                    copyBlockIntoWindow(cov, w.window.data(), tx - tx0, ty - ty0);
                    hasData = !cov.isUniform() && cov.data();
                    v = cov.fill;
                    // A shown mask that hides the whole tile hides its colours.
                    if (!hasData && v == 0 && weightByMask)
                        tileSkipped[slot] = true;
                }
                // Once the tiles differ there is nothing left to compare, but the loop goes on
                // because the remaining coverage must still be copied.
                if (!uniform)
                    continue;
                if (hasData)
                    uniform = false;
                else if (!valueSet)
                    valueSet = true, value = v;
                else if (value != v)
                    uniform = false;
            }
        }
    }
    for (int ty = std::max(ty0, 0); ty <= ty1; ++ty) {
        for (int tx = std::max(tx0, 0); tx <= tx1; ++tx) {
            // The colours left at 0 can't darken the result: a skipped tile has coverage 0, and
            // either the whole window is hidden and the tile returns below, or sampling weights by
            // coverage.
            if (tileSkipped[(ty - ty0) * 3 + (tx - tx0)])
                continue;
            const Point o(64 * tx, 64 * ty);
            for (int i = 0; i < channels; ++i) {
                PixBlk16 b(0);
                if (w.sourcePlanes[static_cast<size_t>(i)])
                    w.sourcePlanes[static_cast<size_t>(i)]->getBlockInBounds(b, o);
                copyBlockIntoWindow(b, w.window.data() + static_cast<size_t>(i + 1) * kRotWindowPlane, tx - tx0,
                                    ty - ty0);
            }
        }
    }
    if (withMask && uniform && value == 0 && weightByMask)
        return;   // nothing shows
    // A constant coverage cancels out of a weighted average, so plain sampling gives the colours,
    // and the mask is stored below as a single fill instead of being sampled.
    const bool useCoverage = weightByMask && !(uniform && withMask);
    const bool coverageOut = withMask && !uniform;
    std::fill(w.out.begin(), w.out.end(), static_cast<uint16_t>(0));
    uint16_t pixel[64];
    for (int j = 0; j < 64; ++j) {
        for (int i = 0; i < 64; ++i) {
            const TmpPoint<float> p = rotateBack(X + i, Y + j, k, s, c);
            const int o = j * 64 + i;
            if (nearest) {
                // Adding 0.5 and truncating picks the nearest column, so 7.6 becomes 8.1 and then
                // 8. The inner clamp keeps the cast within int, the outer one keeps the index
                // inside the window.
                const int col = std::clamp(static_cast<int>(std::clamp(p.x + 0.5f, -1e6f, 1e6f)) - 64 * tx0, 0,
                                           kRotWindowSide - 1);
                const int row = std::clamp(static_cast<int>(std::clamp(p.y + 0.5f, -1e6f, 1e6f)) - 64 * ty0, 0,
                                           kRotWindowSide - 1);
                const int cell = row * kRotWindowSide + col;
                const uint16_t cov = w.window[static_cast<size_t>(cell)];
                if (coverageOut)
                    w.out[static_cast<size_t>(o)] = cov;
                for (int ch = 0; ch < channels; ++ch)
                    w.out[static_cast<size_t>(ch + 1) * 4096 + o] =
                        useCoverage && cov == 0 ? 0 : w.window[static_cast<size_t>(ch + 1) * kRotWindowPlane + cell];
                continue;
            }
            const float fxl = std::floor(p.x), fyl = std::floor(p.y);
            // The limit is 190 rather than 191 because the sampler also reads the next column and
            // the next row.
            const int col = std::clamp(rotFloorToInt(p.x) - 64 * tx0, 0, kRotWindowSide - 2);
            const int row = std::clamp(rotFloorToInt(p.y) - 64 * ty0, 0, kRotWindowSide - 2);
            const float fx = std::clamp(p.x - fxl, 0.0f, 1.0f), fy = std::clamp(p.y - fyl, 0.0f, 1.0f);
            sampleBilinear12(pixel, w.window.data(), kRotWindowSide, kRotWindowPlane, channels,
                             row * kRotWindowSide + col, fx, fy, useCoverage);
            if (coverageOut)
                w.out[static_cast<size_t>(o)] = pixel[0];
            for (int ch = 0; ch < channels; ++ch)
                w.out[static_cast<size_t>(ch + 1) * 4096 + o] = pixel[ch + 1];
        }
    }
    const Point origin(X, Y);
    // The mask is written on its own editable flag, even if the destination's colours are locked.
    if (withMask && dest->mask && dest->mask->editable) {
        const PixBlk16 m = uniform ? PixBlk16(value) : rotBlockFromSamples(w.out.data());
        dest->mask->putBlock(m, origin, true);
    }
    if (dest->editable) {
        for (int ch = 0; ch < channels; ++ch) {
            FBitmap* plane = w.destinationPlanes[static_cast<size_t>(ch)];
            if (!plane)
                continue;
            // A plane separate from the destination node does not report to it, so the node is
            // told before the block is stored.
            if (plane != dest) {
                Rect r;
                r.set(X, Y, X + 63, Y + 63, false);
                dest->touchRect(r);
            }
            plane->putBlock(rotBlockFromSamples(w.out.data() + static_cast<size_t>(ch + 1) * 4096), origin, true);
        }
    }
}

} // namespace

// The half pixel taken from the source centre offsets the one rotateBack adds to x and y: for
// width 4 on both sides and no turn, pixel 0 gives 0.5 - 2 + 1.5 = 0.
RotationCentres rotationCentres(int ws, int hs, int wd, int hd)
{
    return RotationCentres{static_cast<float>(wd) * 0.5f, static_cast<float>(hd) * 0.5f,
                           static_cast<float>(ws) * 0.5f - 0.5f, static_cast<float>(hs) * 0.5f - 0.5f};
}

// Works in place, so 3 and 4 become 0.6 and 0.8; when it answers false both values are unchanged.
bool normaliseRotation(float& s, float& c)
{
    if (!std::isfinite(s) || !std::isfinite(c) || (s == 0.0f && c == 0.0f))
        return false;
    const float len = std::sqrt(s * s + c * c);
    // Finite input can still fail here: squares of very large values overflow to infinity, and
    // those of very small ones can vanish to 0.
    if (!std::isfinite(len) || len == 0.0f)
        return false;
    if (len != 1.0f) {
        s /= len;
        c /= len;
    }
    return true;
}

// Blends four neighbouring cells with integer weights; cell is the upper left one, and out
// receives coverage first, then the channels. Three weights are derived from the first by
// subtraction so that they add up to exactly 4096, which keeps an even area at its exact value.
// For fx = 0.25 and fy = 0.5 they are 1536, 512, 1536 and 512.
void sampleBilinear12(uint16_t* out, const uint16_t* window, int stride, int planeSize, int channels, int cell,
                      float fx, float fy, bool useCoverage)
{
    const uint32_t Fx = static_cast<uint32_t>(fx * 4096.0f), Fy = static_cast<uint32_t>(fy * 4096.0f);
    const uint32_t a = 4096 - Fy, b = 4096 - Fx;
    uint32_t w[4];
    w[0] = a * b / 4096;
    w[1] = a - w[0];
    w[2] = b - w[0];
    w[3] = w[0] + Fy - b;
    const int offsets[4] = {cell, cell + 1, cell + stride, cell + stride + 1};
    uint32_t m4[4];
    for (int k = 0; k < 4; ++k)
        m4[k] = window[offsets[k]];
    uint64_t m = 0;
    for (int k = 0; k < 4; ++k)
        m += static_cast<uint64_t>(w[k]) * m4[k];
    out[0] = static_cast<uint16_t>(m >> 12);
    if (!useCoverage) {
        for (int ch = 0; ch < channels; ++ch) {
            const uint16_t* p = window + static_cast<ptrdiff_t>(ch + 1) * planeSize;
            uint64_t sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += static_cast<uint64_t>(w[k]) * p[offsets[k]];
            out[ch + 1] = static_cast<uint16_t>(sum >> 12);
        }
        return;
    }
    // With no coverage there is no colour to recover, so the channels are set to 0.
    if (out[0] == 0) {
        for (int ch = 0; ch < channels; ++ch)
            out[ch + 1] = 0;
        return;
    }
    // Scales each weight by its cell's coverage. Adding the top bit turns 0xFFFF into 65536, so
    // full coverage leaves a weight unchanged. Four equal coverages are left out, as the common
    // factor would cancel in the division below.
    if (!(m4[0] == m4[1] && m4[1] == m4[2] && m4[2] == m4[3]))
        for (int k = 0; k < 4; ++k)
            w[k] = static_cast<uint32_t>((static_cast<uint64_t>(w[k]) * (m4[k] + (m4[k] >> 15))) >> 16);
    const uint64_t total = static_cast<uint64_t>(w[0]) + w[1] + w[2] + w[3];
    for (int ch = 0; ch < channels; ++ch) {
        const uint16_t* p = window + static_cast<ptrdiff_t>(ch + 1) * planeSize;
        uint64_t sum = 0;
        for (int k = 0; k < 4; ++k)
            sum += static_cast<uint64_t>(w[k]) * p[offsets[k]];
        // The total can round down to 0 although the coverage is not 0: a weight of 4096 at
        // coverage 15 gives 61440 >> 16 = 0, and the guard avoids dividing by it.
        out[ch + 1] = total ? static_cast<uint16_t>(sum / total) : 0;
    }
}

FBitmap* createRotated(FBitmap* node, float s, float c, bool withMask)
{
    if (!node || !node->hasPixels() || node->boundless || !normaliseRotation(s, c))
        return nullptr;
    // Turns the centres of the four corner pixels forward, the inverse of rotateBack, and measures
    // their spread.
    const float xs[4] = {0.0f, static_cast<float>(node->width - 1), static_cast<float>(node->width - 1), 0.0f};
    const float ys[4] = {0.0f, 0.0f, static_cast<float>(node->height - 1), static_cast<float>(node->height - 1)};
    float l = 0, r = 0, t = 0, b = 0;
    for (int i = 0; i < 4; ++i) {
        const float x = c * xs[i] + s * ys[i], y = c * ys[i] - s * xs[i];
        if (i == 0 || x < l)
            l = x;
        if (i == 0 || x > r)
            r = x;
        if (i == 0 || y < t)
            t = y;
        if (i == 0 || y > b)
            b = y;
    }
    // The spread runs between pixel centres, so 1 is added to count pixels: 100x50 with s = 1 and
    // c = 0 spreads over 49 and 99 and gives 50x100.
    const float fw = std::fabs(r - l) + 1.0f, fh = std::fabs(b - t) + 1.0f;
    // Written as negated comparisons so that NaN is refused along with sizes of 2^20 and more.
    if (!(fw < static_cast<float>(kRotMaxSide)) || !(fh < static_cast<float>(kRotMaxSide)))
        return nullptr;
    return node->cloneAs(static_cast<int>(fw), static_cast<int>(fh), 0, withMask);
}

// s and c are local copies and need not be normalised by the caller. The destination should come
// from createRotated with the same turn, since both sizes set the centres.
void renderRotated(FBitmap* node, FBitmap* dest, float s, float c, int firstRow, int lastRow, bool withMask,
                   bool nearest)
{
    if (!node || !dest || !node->hasPixels() || node->boundless || !normaliseRotation(s, c))
        return;
    if (lastRow < 0 || firstRow >= dest->height)
        return;
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, dest->height - 1);
    withMask = withMask && node->mask;
    // A hidden mask is still turned with the node, but it does not weight the colours.
    const bool weightByMask = withMask && node->mask->visible;
    node->getChannels();
    RotationWork w;
    for (int i = 0; i < geometryPlaneCount(node); ++i) {
        w.sourcePlanes.push_back(geometryPlane(node, i));
        w.destinationPlanes.push_back(i < geometryPlaneCount(dest) ? geometryPlane(dest, i) : nullptr);
    }
    const size_t planes = w.sourcePlanes.size() + 1;
    w.window.assign(planes * kRotWindowPlane, 0);
    w.out.assign(planes * 4096, 0);
    const RotationCentres k = rotationCentres(node->width, node->height, dest->width, dest->height);
    // Rendering starts at the tile row that holds firstRow, so 70 starts at 64; tiles are always
    // rendered whole.
    for (int Y = (firstRow / 64) * 64; Y <= lastRow; Y += 64)
        for (int X = 0; X < dest->width; X += 64)
            renderRotatedTile(node, dest, s, c, k, X, Y, withMask, weightByMask, nearest, w);
    Rect band;
    band.set(0, firstRow, dest->width - 1, lastRow, false);
    dest->invalidateRect(band, true);
}

FBitmap* rotatedCopy(FBitmap* node, float s, float c, bool withMask, bool nearest, FBitmap::Progress* progress)
{
    std::unique_ptr<FBitmap> dest(createRotated(node, s, c, withMask));
    if (!dest)
        return nullptr;
    // dest is moved from in the call below, so the lambda needs this plain pointer to reach the
    // node.
    FBitmap* d = dest.get();
    return geometryRenderBands(std::move(dest), progress, [&](int top, int bottom) {
        renderRotated(node, d, s, c, top, bottom, withMask, nearest);
    });
}

} // namespace QV
