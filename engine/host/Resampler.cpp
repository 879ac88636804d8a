/*
 * Turns a source bitmap and two scales into the tables and buffers that tile resampling reads. The
 * sizes and scales give a position map per axis, the map gives boxes for a reducing axis or steps
 * for a magnifying one, and the window is sized to hold the source tiles of any one target tile. A
 * plan is built whole and then swapped in, which also discards the gathered tiles. For each tile,
 * sourceWindow must run first: it sets the source range and first tile that windowAt and the
 * gathering code rely on.
 */
#include "engine/host/Resampler.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/Err.h"

namespace QV {

namespace {

// The largest target side: 16 times the largest canvas.
constexpr int64_t kMaxTarget = 1048560;

// Target size of a product: rounded up unless it lies within about a
// millionth of a whole number.
int64_t targetSize(double v)
{
    // 50.2 gives 51, while 49.9999995 and 50.00000001 both give 50, so rounding noise in size
    // times scale does not add or lose a pixel.
    const double d = v + 0.000001;
    const double t = std::trunc(d);
    return static_cast<int64_t>(d - t > 0.00000101 ? t + 1 : t);
}

// Source tiles one target tile can need on an axis; the margin of the
// magnified marks can reach one tile further. Never more than the source
// has plus the margin tiles on both sides.
int windowTiles(double scale, int64_t sourceSize)
{
    // Rounds the source span of 64 target pixels up. At scale 0.3 it is 214 pixels, or 4 tiles,
    // plus one because the span can start in the middle of a tile.
    const double span = std::trunc(64.0 / scale + 0.999999);
    // Capping at 1e12 keeps the conversion to an integer defined for tiny scales.
    int64_t tiles = (static_cast<int64_t>(std::min(span, 1e12)) + 63) / 64 + 1;
    if (scale > 1)
        ++tiles;
    return static_cast<int>(std::min(tiles, sourceSize / 64 + 3));
}

} // namespace

Resampler::Resampler(FBitmap* source, double scaleX, double scaleY, bool smooth, bool averageReduce,
                     bool averageIntegerReduce)
    : source_(source), smooth_(smooth), averageReduce_(averageReduce), averageIntegerReduce_(averageIntegerReduce),
      scaleX_(scaleX), scaleY_(scaleY)
{
    update();
}

Resampler::~Resampler() = default;

// The maps and the chosen kernels depend on smoothing, so a change rebuilds the plan. An unchanged
// setting keeps the plan and the gathered tiles.
void Resampler::setSmooth(bool on)
{
    if (on == smooth_)
        return;
    smooth_ = on;
    update();
}

// Call this when the source pixels change, or the next tile may reuse samples gathered earlier.
// The return value tells whether there were any to discard.
bool Resampler::invalidateSourceCache()
{
    const bool was = sourceWindowValid_;
    sourceWindowValid_ = false;
    return was;
}

void Resampler::clearPlan()
{
    Plan empty;
    adopt(empty);
}

// Swaps, so the old plan ends up in `p` and is released with the caller's local. The new slots
// describe nothing gathered yet, hence the reset.
void Resampler::adopt(Plan& p)
{
    std::swap(plan_, p);
    windowTiles_ = plan_.windowTilesX * plan_.windowTilesY;
    sourceWindowValid_ = false;
}

// Rebuilds everything derived from the source size, the scales and smoothing. Unusable scales or
// sizes clear the plan; without a source the current plan stays.
void Resampler::update()
{
    if (!source_)
        return;
    const int64_t sw = source_->width, sh = source_->height;
    const bool scalesOk = std::isfinite(scaleX_) && std::isfinite(scaleY_) && scaleX_ > 0 && scaleY_ > 0;
    const double vx = static_cast<double>(sw) * scaleX_, vy = static_cast<double>(sh) * scaleY_;
    // Written as !(v < limit) so that NaN fails too. This coarse bound comes before the conversion
    // to integers in targetSize; the exact limit is checked afterwards.
    if (!scalesOk || sw < 1 || sh < 1 || !(vx < 2.0 * kMaxTarget) || !(vy < 2.0 * kMaxTarget)) {
        clearPlan();
        return;
    }
    const int64_t tw = targetSize(vx), th = targetSize(vy);
    if (tw < 1 || th < 1 || tw > kMaxTarget || th > kMaxTarget) {
        clearPlan();
        return;
    }
    try {
        // Built in a local and adopted last, so a failed allocation leaves plan_ as it was.
        Plan p;
        p.sourceWidth = static_cast<int>(sw);
        p.sourceHeight = static_cast<int>(sh);
        p.targetWidth = static_cast<int>(tw);
        p.targetHeight = static_cast<int>(th);
        // Two entries more than a tile reads with its margin.
        const int64_t xEntries = tw + 66, yEntries = th + 66;
        p.xMap.resize(static_cast<size_t>(xEntries));
        p.yMap.resize(static_cast<size_t>(yEntries));
        buildMap(p.xMap.data(), tw, sw, xEntries, smooth_);
        buildMap(p.yMap.data(), th, sh, yEntries, smooth_);

        p.windowTilesX = windowTiles(scaleX_, sw);
        p.windowTilesY = windowTiles(scaleY_, sh);
        p.slots.assign(static_cast<size_t>(p.windowTilesX) * static_cast<size_t>(p.windowTilesY), SourceSlot());
        p.windowWidth = static_cast<ptrdiff_t>(p.windowTilesX) * 64;
        p.windowHeight = static_cast<ptrdiff_t>(p.windowTilesY) * 64;
        p.windowArea = p.windowWidth * p.windowHeight;
        p.colourWindow.assign(static_cast<size_t>(p.windowWidth + 4 * p.windowArea), 0);
        p.markWindow.assign(static_cast<size_t>(p.windowWidth + 2 * p.windowArea), 0);
        p.overlayWindow.assign(static_cast<size_t>(p.windowWidth + p.windowArea), 0);

        // The special modes need equal scales on both axes; other pairs go through the general
        // tables.
        if (scaleX_ == scaleY_) {
            const double s = scaleX_;
            if (s == 1.0) {
                p.mode = ModeIdentity;
            } else if (s < 1) {
                const double r = 1 / s;
                const double n = std::trunc(r + 0.000001);
                // Scale 1/3 gives r = 3 and factor 3. Scale 0.4 gives r = 2.5 and stays general,
                // as does 1/16, because factors stop at 15.
                if (std::fabs(r - n) < 0.000001 && n < 16) {
                    p.mode = ModeReduceByN;
                    p.factor = static_cast<int>(n);
                    const size_t nn = static_cast<size_t>(p.factor * p.factor);
                    p.reduceColour.resize(nn);
                    p.reduceMask.resize(nn);
                    p.reduceBits.resize(nn);
                }
            } else {
                const double n = std::trunc(s);
                if (std::fabs(s - n) < 0.000001) {
                    p.mode = ModeMagnifyByN;
                    p.factor = static_cast<int>(n);
                }
            }
        }
        // A scale of exactly 1 counts as reducing: its boxes are one whole pixel wide.
        p.reduceX = scaleX_ <= 1;
        p.reduceY = scaleY_ <= 1;

        // The tables cover whole tiles because a tile pass always walks 64 entries; a target 100
        // wide gets 128 column entries.
        const int64_t columns = (tw + 63) / 64 * 64, rows = (th + 63) / 64 * 64;
        buildColumnTables(tw, columns, p.reduceX, p.xMap.data(), &p.xBoxes, &p.xSteps, smooth_);
        buildRowTables(th, rows, p.reduceY, p.yMap.data(), &p.yBoxes, &p.ySteps, smooth_, p.windowWidth,
                       p.windowWidth);
        // One pixel more than the widest span a tile's pass reads.
        int64_t pixels = 68;
        if (p.reduceX)
            pixels = std::min<int64_t>(4 + static_cast<int64_t>(std::min(64.0 / scaleX_, 1e12)), p.windowWidth + 4);
        // The work row holds four samples per pixel.
        p.workRow.assign(static_cast<size_t>(std::max<int64_t>(pixels, 68) * 4), 0);
        planes_.assign(4 * 66 * 66, 0);
        adopt(p);
    } catch (const std::bad_alloc&) {
        throw OutOfMemory();
    }
}

// Gives each target pixel its source position as a whole index and a phase in sixteenths. A
// position of 2.5 becomes index 2, phase 8.
void Resampler::buildMap(MapEntry* map, int64_t targetSize, int64_t sourceSize, int64_t entryCount, bool smooth)
{
    const int64_t valid = std::min(targetSize, entryCount);
    for (int64_t i = 0; i < valid; ++i) {
        if (targetSize == sourceSize) {
            map[i] = MapEntry{static_cast<int32_t>(i), 0};
            continue;
        }
        double d;
        if (targetSize < sourceSize) {
            d = static_cast<double>(i) * static_cast<double>(sourceSize) / static_cast<double>(targetSize);
        } else if (sourceSize == 1) {
            d = 0;
        } else if (smooth) {
            // Mapping end to end puts the last target pixel exactly on the last source pixel. For
            // 5 to 9 pixels, entry 1 is at 0.5 and entry 8 at 4 with phase 0. The divisor cannot
            // be zero, since the target is larger than a source of at least 2.
            d = static_cast<double>(i) * static_cast<double>(sourceSize - 1) / static_cast<double>(targetSize - 1);
        } else {
            d = static_cast<double>(i) * static_cast<double>(sourceSize) / static_cast<double>(targetSize);
        }
        const double whole = std::trunc(d);
        map[i] = MapEntry{static_cast<int32_t>(whole), static_cast<int32_t>(std::trunc((d - whole) * 16))};
    }
    // Entries past the target point just behind the last source pixel, which closes the final box
    // at the source edge.
    for (int64_t i = valid; i < entryCount; ++i)
        map[i] = MapEntry{static_cast<int32_t>(sourceSize), 0};
}

namespace {

// A box runs from entry t to entry t + 1, so the map must hold one entry more than is asked for.
Resampler::Box makeBox(const Resampler::MapEntry* map, int64_t t, int64_t count)
{
    Resampler::Box b;
    const Resampler::MapEntry& a = map[t];
    const Resampler::MapEntry& e = map[t + 1];
    b.startPhase = a.phase;
    b.endPhase = e.phase;
    // `inner` counts the whole pixels between the first and the last one; -1 marks an empty box
    // past the target.
    b.inner = t >= count ? -1 : e.sourceIndex - a.sourceIndex - 1;
    // The width is in sixteenths of a pixel. Reducing 10 to 4, box 1 runs from 2.5 to 5: 16 * 3 +
    // 0 - 8 = 40, or 2.5 pixels.
    b.width = b.inner < 0 ? 0 : 16 * static_cast<int64_t>(b.inner + 1) + b.endPhase - b.startPhase;
    return b;
}

} // namespace

namespace {

// The kernels of one axis: by phase when smooth, else the plain copies.
template <class Kernel>
struct AxisKernels {
    const Kernel* alpha;
    const Kernel* colour;
    Kernel copyAlpha;
    Kernel copyColour;
};

// The tables of one axis: boxes when it reduces, else steps from entry -1.
// Where the next entry starts a new source pixel a box or step advances by
// `advance`, and the mark window by `markAdvance` (steps that have one).
template <class StepT, class Kernel>
void buildAxisTables(int64_t count, int64_t entries, bool reduce, const Resampler::MapEntry* map,
                     std::vector<Resampler::Box>* boxes, std::vector<StepT>* steps, bool smooth,
                     const AxisKernels<Kernel>& kernels, ptrdiff_t advance, ptrdiff_t markAdvance)
{
    // Both tables are emptied and one is filled; resampleTileFrom tests for an empty table to see
    // which kind an axis has.
    boxes->clear();
    steps->clear();
    if (reduce) {
        boxes->resize(static_cast<size_t>(entries));
        for (int64_t t = 0; t < entries; ++t) {
            Resampler::Box b = makeBox(map, t, count);
            const ptrdiff_t pixels = map[t + 1].sourceIndex - map[t].sourceIndex;
            b.advance = pixels * advance;
            b.markAdvance = pixels * markAdvance;
            (*boxes)[static_cast<size_t>(t)] = b;
        }
        return;
    }
    // Entries from -1 up to and including `entries` (the padded marks read
    // one column past the last tile).
    steps->resize(static_cast<size_t>(entries + 2));
    const auto advanceStep = [&](StepT& s) {
        s.advance = static_cast<decltype(s.advance)>(advance);
        if constexpr (requires { s.markAdvance; })
            s.markAdvance = markAdvance;
    };
    // Index 0 is entry -1, the pixel before the target, so entry t is stored at index t + 1.
    StepT& first = (*steps)[0];
    first.alpha = smooth ? kernels.alpha[0] : kernels.copyAlpha;
    first.colour = smooth ? kernels.colour[0] : kernels.copyColour;
    advanceStep(first);
    int64_t current = map[0].sourceIndex;
    for (int64_t t = 0; t <= entries; ++t) {
        StepT& s = (*steps)[static_cast<size_t>(t + 1)];
        s.phase = map[t].phase;
        s.alpha = smooth ? kernels.alpha[s.phase] : kernels.copyAlpha;
        s.colour = smooth ? kernels.colour[s.phase] : kernels.copyColour;
        // Going from 2 to 4 pixels without smoothing, the indices are 0, 0, 1, 1 and then 2, so
        // entries 1 and 3 advance. Adding one to `current` is enough because a magnified axis
        // never skips a source pixel.
        if (map[t + 1].sourceIndex != current) {
            advanceStep(s);
            ++current;
        }
    }
}

} // namespace

void Resampler::buildColumnTables(int64_t count, int64_t entries, bool reduce, const MapEntry* map,
                                  std::vector<Box>* boxes, std::vector<Step>* steps, bool smooth)
{
    const AxisKernels<PixelKernel> kernels{horizontalAlphaKernels, horizontalColourKernels, copyPixelAlpha,
                                           copyPixelColour};
    // A column advance is 4 for each source pixel, matching the four samples per pixel of the work
    // row. Code that wants pixels divides by 4.
    buildAxisTables(count, entries, reduce, map, boxes, steps, smooth, kernels, 4, 0);
}

void Resampler::buildRowTables(int64_t count, int64_t entries, bool reduce, const MapEntry* map,
                               std::vector<Box>* boxes, std::vector<RowStep>* steps, bool smooth, ptrdiff_t stride1,
                               ptrdiff_t stride2)
{
    const AxisKernels<RowKernel> kernels{verticalAlphaKernels, verticalColourKernels, copyRowAlpha, copyRowColour};
    // Row advances are whole window rows in samples, so they can be added straight to a window
    // pointer.
    buildAxisTables(count, entries, reduce, map, boxes, steps, smooth, kernels, stride1, stride2);
}

// Works out which source pixels and tiles a target tile reads and keeps them in members for the
// calls that follow. False means the origin is outside the target or the range does not fit the
// window, and the caller must then not gather.
bool Resampler::sourceWindow(const Point& origin, int margin)
{
    originX = origin.x - margin;
    originY = origin.y - margin;
    if (origin.x < 0 || origin.y < 0 || origin.x >= plan_.targetWidth || origin.y >= plan_.targetHeight)
        return false;
    lastX = origin.x + 63;
    lastY = origin.y + 63;
    // The padded marks of a magnified tile read one target pixel further.
    auto range = [margin](const std::vector<MapEntry>& map, int origin0, int last, double scale, int& first,
                          int& lastSource) {
        // A margin at the left or top edge starts at source pixel -1, which is in tile -1.
        first = origin0 < 0 ? -1 : map[static_cast<size_t>(origin0)].sourceIndex;
        if (scale > 1) {
            const MapEntry& e = map[static_cast<size_t>(last + margin)];
            // A nonzero phase blends with the next source pixel, so that one is needed too.
            lastSource = e.sourceIndex + (e.phase != 0 ? 1 : 0);
        } else {
            const MapEntry& e = map[static_cast<size_t>(last + 1)];
            // Here the entry is the exclusive end of the last box. With phase 0 its pixel is
            // untouched: 10 pixels reduced to 4 end at index 10, so the last one read is 9.
            lastSource = e.sourceIndex - (e.phase == 0 ? 1 : 0);
        }
    };
    range(plan_.xMap, originX, lastX, scaleX_, firstSourceX, lastSourceX);
    range(plan_.yMap, originY, lastY, scaleY_, firstSourceY, lastSourceY);
    // Plain division would put -1 in tile 0. This rounds down: -1 and -64 give -1, and -65 gives
    // -2.
    auto floorDiv = [](int v) { return v >= 0 ? v / 64 : -((-v + 63) / 64); };
    firstTileX = floorDiv(firstSourceX);
    lastTileX = floorDiv(std::max(lastSourceX, firstSourceX));
    firstTileY = floorDiv(firstSourceY);
    lastTileY = floorDiv(std::max(lastSourceY, firstSourceY));
    // The window holds every range the tables can ask for; anything else
    // would be a fault in the sizes, and must not write past it.
    return lastTileX - firstTileX < plan_.windowTilesX && lastTileY - firstTileY < plan_.windowTilesY;
}

// Address of source pixel (sx, sy) in the first plane of the window, valid for the range last set
// by sourceWindow. With firstTileX = -1, pixel -1 is at window column 63.
const uint16_t* Resampler::windowAt(const std::vector<uint16_t>& window, int sx, int sy) const
{
    return window.data() + static_cast<ptrdiff_t>(sy - 64 * firstTileY) * plan_.windowWidth + (sx - 64 * firstTileX);
}

} // namespace QV
