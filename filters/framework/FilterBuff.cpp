// The band driver: a band of block rows plus margins in planes; a block row
// is written back once the move-up pushes it out of the top margin, so the
// rows an engine writes above its band (within its top margin) are kept.
#include "filters/framework/FilterBuff.h"

#include <algorithm>
#include <vector>

#include "engine/bitmap/NodeMarkers.h"
#include "engine/bitmap/merge/NodeWindows.h"
#include "engine/tiles/ARCBase.h"
#include "filters/framework/FilterBuffFrame.h"
#include "filters/framework/FilterPixBlk.h"
#include "filters/framework/ParallelRows.h"

namespace QV {

using namespace windows;

namespace {

// A band's planes stay below this many bytes when it takes several block
// rows, and take at most this many.
constexpr size_t kBandBytes = size_t{24} << 20;
constexpr size_t kBandRows = 8;

int blocksFor(int pixels) { return pixels <= 0 ? 0 : (pixels + 63) / 64; }

int roundDown(int v, int step) { return step <= 1 ? v : (v >= 0 ? v / step * step : -((-v + step - 1) / step) * step); }

// Clears the run-time frame pointer on every exit.
class FrameScope {
public:
    FrameScope(Pinsel::FilterBuff::Frame*& slot, Pinsel::FilterBuff::Frame* frame) : slot_(slot) { slot_ = frame; }
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;
    ~FrameScope() { slot_ = nullptr; }

private:
    Pinsel::FilterBuff::Frame*& slot_;
};

} // namespace

Pinsel::FilterBuff::FilterBuff(int orient, uint8_t opt) : orientation(orient & 3), option(opt) {}

Pinsel::FilterBuff::~FilterBuff() { delete updateCache; }

bool Pinsel::FilterBuff::initialFill(FBitmap*, FBitmap*, PixelValues&, uint16_t&) { return false; }

bool Pinsel::FilterBuff::outsideValue(PixelValues&, uint16_t&) { return false; }

void Pinsel::FilterBuff::grid(int& stepX, int& stepY, int& phaseX, int& phaseY)
{
    stepX = stepY = 1;
    phaseX = phaseY = 0;
}

bool Pinsel::FilterBuff::processBuffer(Pinsel*, const Rect&, int, int, const Point&, uint16_t*, int, uint16_t* const*,
                                       uint16_t*, uint16_t* const*, uint16_t*, const uint8_t*)
{
    return true;
}

bool Pinsel::FilterBuff::processRows(Pinsel* engine, const Rect& rect, int strideArg, int count, const Point& position,
                                     uint16_t* coverage, int channels, uint16_t* const* source, uint16_t* sourceMask,
                                     uint16_t* const* destination, uint16_t* destinationMask,
                                     const uint8_t* columnFlags, const uint8_t*)
{
    return processBuffer(engine, rect, strideArg, count, position, coverage, channels, source, sourceMask,
                         destination, destinationMask, columnFlags);
}

void Pinsel::FilterBuff::runMargins(int& top, int& bottom, int& left, int& right, int& lines, int& kind)
{
    margins(top, bottom, left, right, lines, kind);
    // The modulation reads one pixel around each.
    const int grow = edgeMode != 0 ? 1 : 0;
    top = std::max(top, 0) + grow;
    bottom = std::max(bottom, 0) + grow;
    left = std::max(left, 0) + grow;
    right = std::max(right, 0) + grow;
    lines = std::max(lines, 1);
}

void Pinsel::FilterBuff::prepare(Rect& r)
{
    if (!r.isSet())
        return;
    Rect n;
    n.assign(r, true);
    int sx, sy, px, py;
    grid(sx, sy, px, py);
    sx = sx < 1 ? 1 : sx;
    sy = sy < 1 ? 1 : sy;
    int top, bottom, left, right, lines, kind;
    runMargins(top, bottom, left, right, lines, kind);
    const int l = roundDown(n.left, sx), t = roundDown(n.top, sy);
    const int w = (n.right - l + sx) / sx * sx, h = (n.bottom - t + sy) / sy * sy;
    r.set(l - left, t - top, l + w - 1 + right, t + h - 1 + bottom, false);
}

void Pinsel::FilterBuff::writeFields(ARCBase& ar)
{
    writeI32(ar, orientation);
    writeU8(ar, option);
    writeU8(ar, uniformMap);
    writeU8(ar, wholeImage);
    writeI32(ar, edgeMode);
    writeU8(ar, edgeInvert);
    writeU16(ar, static_cast<uint16_t>(edgeThreshold));
    // The colour's fixed part as 28 bytes: inline count, four inline
    // values, and the overflow's pointer, count, capacity and grow-by as 0
    // (a stored pointer means nothing to a reader).
    const int n = referenceColour.count() < 4 ? referenceColour.count() : 4;
    writeI32(ar, n);
    for (int i = 0; i < 4; ++i)
        writeU16(ar, i < n ? *referenceColour.at(i) : 0);
    writeU32(ar, 0);
    writeI32(ar, 0);
    writeI32(ar, 0);
    writeEndMarker(ar);
}

void Pinsel::FilterBuff::flushChangedBlocks(Pinsel*)
{
    if (frame_ && updateCache && wholeImage)
        frame_->flushMarked(*updateCache);
}

void Pinsel::FilterBuff::apply(Pinsel* engine, const Array<FBitmap*>& coverageList, const Rect* blockRect)
{
    FBitmap* T = engine->target;
    if (!T)
        return;
    const int channels = T->getChannels().count() > 0 ? T->getChannels().count() : 1;
    FBitmap* M = activeMaskOf(T);
    Rect B, P;
    if (!filterRanges(T, nullptr, false, coverageList, blockRect, B, P))
        return;
    int top, bottom, left, right, lines, kind;
    runMargins(top, bottom, left, right, lines, kind);
    mergeKind = kind;

    Frame frame(*this, engine, T, M, coverageList);
    // The run's pixel range in oriented coordinates.
    const Point a = frame.toOriented(Point(P.left, P.top)), b = frame.toOriented(Point(P.right, P.bottom));
    Rect R;
    R.set(a.x, a.y, b.x, b.y, true);
    if (usesMask() && M) {
        Rect content;
        M->getContentRect(content, 0);
        if (!content.isSet())
            return;
        const Point o = coverageOrigin(T, M, Point(0, 0));
        const Point c0 = frame.toOriented(Point(content.left - o.x, content.top - o.y));
        const Point c1 = frame.toOriented(Point(content.right - o.x, content.bottom - o.y));
        Rect c;
        c.set(c0.x, c0.y, c1.x, c1.y, true);
        c.set(c.left - left, c.top - top, c.right + right, c.bottom + bottom, false);
        if (!R.intersect(c))
            return;
    }
    int sx, sy, px, py;
    grid(sx, sy, px, py);
    sx = std::max(sx, 1);
    sy = std::max(sy, 1);
    {
        const int l = roundDown(R.left, sx), t = roundDown(R.top, sy);
        const int w = (R.right - l + sx) / sx * sx, h = (R.bottom - t + sy) / sy * sy;
        R.set(l, t, l + w - 1, t + h - 1, false);
    }
    const int firstCol = floor64(R.left), lastCol = floor64(R.right);
    const int firstRow = floor64(R.top), lastRow = floor64(R.bottom);
    const int lmb = blocksFor(left), rmb = blocksFor(right), tmb = blocksFor(top);
    int bmb = blocksFor(bottom + lines - 1);
    if (!wholeImage && edgeMode == 0) {
        // Only the block rows below a band that its calls reach: calls that
        // end at a block boundary need none, and the band then moves up
        // without copying. (Edge modulation redoes a band's last row once
        // the row below it has come, so it keeps the row below.)
        int reach = 0;
        for (int y = R.top; y <= R.bottom; y += std::max(lines, 1))
            reach = std::max(reach, y + lines - 1 + bottom - (floor64(y) * 64 + 63));
        bmb = blocksFor(reach);
    }
    const int wide = lmb + rmb + (lastCol - firstCol + 1);
    const int rowsInRange = lastRow - firstRow + 1;
    // Engines whose rows are independent take several block rows a band on
    // several workers: fewer wake-ups and a shorter move-up per row, within
    // a bounded buffer. (On one worker the taller buffer costs more than
    // the moves it saves: its rows leave the cache between their fill and
    // their write-back.)
    int group = 1;
    if (!wholeImage && edgeMode == 0 && rowsIndependent() && ParallelRows::workers() > 1) {
        const size_t rowBytes = static_cast<size_t>(wide) * 64 * 64 * sizeof(uint16_t) * (3 + 2 * static_cast<size_t>(channels));
        group = static_cast<int>(std::clamp<size_t>(kBandBytes / rowBytes, 1, kBandRows));
        group = std::min(group, rowsInRange);
    }
    const int high = tmb + bmb + (wholeImage ? rowsInRange : group);

    frame.allocate(channels, wide, high, firstCol - lmb, firstRow - tmb);
    frame.setRange(firstCol, lastCol, firstRow, lastRow);
    // Band calls cover every row of R over its width; a whole-image engine
    // that says so writes all of R in its one call.
    if (writesEveryDestination())
        frame.setWrittenByEngine(R);
    // The modulation reads and writes every plane.
    frame.setPlanesTouched(edgeMode != 0 ? EveryPlane : planesTouched());
    FrameScope scope(frame_, &frame);
    runTarget_ = T;
    runMask_ = M;
    stride = frame.stride();
    channelCount = channels;
    bufferBlocksWide = wide;
    bufferBlocksHigh = high;
    coveragePlane = frame.coverage();
    sourceMaskPlane = frame.sourceMask();
    destinationMaskPlane = frame.destinationMask();
    sourcePlanes.assign(static_cast<size_t>(channels), nullptr);
    destinationPlanes.assign(static_cast<size_t>(channels), nullptr);
    for (int c = 0; c < channels; ++c) {
        sourcePlanes[c] = frame.source(c);
        destinationPlanes[c] = frame.destination(c);
    }
    const int count = R.right - R.left + 1;
    std::vector<uint8_t> columnFlags(static_cast<size_t>(count), 1);
    std::vector<uint8_t> uniformFlags(static_cast<size_t>(wide) * high, 0);
    auto callRows = [&](int y, int rowsTop) {
        // Pointer lists of its own: calls may run on several workers.
        std::vector<uint16_t*> src(static_cast<size_t>(channels)), dst(static_cast<size_t>(channels));
        const size_t at = static_cast<size_t>(y - rowsTop) * stride + static_cast<size_t>(R.left - frame.firstColumn() * 64);
        for (int c = 0; c < channels; ++c) {
            src[c] = frame.source(c) + at;
            dst[c] = frame.destination(c) + at;
        }
        processRows(engine, R, stride, count, Point(R.left, y), frame.coverage() + at, channels, src.data(),
                    frame.sourceMask() + at, dst.data(), frame.destinationMask() + at, columnFlags.data(),
                    uniformMap ? uniformFlags.data() : nullptr);
    };

    const int passes = std::max(passCount(), 1);
    if (wholeImage) {
        delete updateCache;
        updateCache = nullptr;
        updateCache = new FBitmap::Cache(wide, high);
        updateCache->markAll(false);
        cacheOriginX = frame.firstColumn() * 64;
        cacheOriginY = frame.firstRow() * 64;
    }
    beginProgress(engine, passes * (wholeImage ? 1 : rowsInRange));
    struct EndProgress {
        Filter* f;
        Pinsel* e;
        ~EndProgress() { f->endProgress(e); }
    } end{this, engine};
    for (int pass = 0; pass < passes; ++pass) {
        passIndex = pass;
        frame.setFirstRow(firstRow - tmb);
        frame.fillRows(0, frame.firstRow(), high);
        // Rows are modulated as they come into the buffer; the buffer's last
        // pixel row again once the row below it has come.
        frame.modulate(0, high * 64);
        if (wholeImage) {
            // Idle flushes write marked blocks while the engine runs; the end
            // of the pass writes every block, so a result never depends on
            // when the flushes came.
            frame.keepOriginals(true);
            cacheOriginX = frame.firstColumn() * 64;
            cacheOriginY = frame.firstRow() * 64;
            callRows(R.top, frame.firstRow() * 64);
            frame.writeBackRows(0, frame.firstRow(), high);
            updateCache->markAll(false);
            frame.keepOriginals(false);
            stepProgress(engine, 1);
            continue;
        }
        int nextRow = R.top;
        for (int band = firstRow; band <= lastRow; band += group) {
            if (band > firstRow) {
                // The block rows leaving the top margin are finished.
                frame.writeBackRows(0, frame.firstRow(), group);
                frame.moveUp(group);
                frame.fillRows(high - group, frame.firstRow() + high - group, group);
                frame.modulate((high - group) * 64 - 1, high * 64);
            }
            const int rowsTop = frame.firstRow() * 64;
            std::vector<int> starts;
            while (nextRow <= R.bottom && floor64(nextRow) < band + group) {
                starts.push_back(nextRow);
                nextRow += lines;
            }
            // Engines whose rows depend only on the source planes (or on
            // earlier rounds) run the band's calls on every worker; the
            // others in order.
            auto everyWorker = [&] {
                ParallelRows::run(static_cast<int>(starts.size()), 1, [&](int first, int last) {
                    for (int i = first; i <= last; ++i)
                        callRows(starts[static_cast<size_t>(i)], rowsTop);
                });
            };
            if (rowsIndependent()) {
                everyWorker();
            } else if (rowsInRounds()) {
                struct RoundScope {
                    int& round;
                    ~RoundScope() { round = -1; }
                } roundScope{rowRound_};
                for (rowRound_ = 0; rowRound_ < 2; ++rowRound_)
                    everyWorker();
            } else {
                for (int y : starts)
                    callRows(y, rowsTop);
            }
            // A step per block row, as the progress and its stop count them.
            for (int i = band; i < band + group && i <= lastRow; ++i)
                stepProgress(engine, 1);
        }
        frame.writeBackRows(0, frame.firstRow(), high);
    }
}

void Pinsel::FilterBuff::markChanged(const Rect& r)
{
    if (!updateCache)
        return;
    Rect inCache;
    inCache.set(r.left - cacheOriginX, r.top - cacheOriginY, r.right - cacheOriginX, r.bottom - cacheOriginY, false);
    updateCache->markPixelRect(inCache, true);
}

} // namespace QV
