// Marks and overlay masks at the view's zoom: no interpolation. A target
// pixel is marked when a source pixel it covers at least half is marked;
// when both axes magnify, the marks become the outline of the marked area
// at the target resolution.
#include <vector>

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/host/MarkSource.h"
#include "engine/host/OutputBlocks.h"
#include "engine/host/Resampler.h"

namespace QV {

namespace {

// The counted samples of a reducing box: the first when at least half
// covered, the inner ones, the last when more than half covered.
inline int boxFrom(const Resampler::Box& b) { return b.startPhase > 8 ? 1 : 0; }
// One past the last counted sample; sample 0 is the first partial one and inner + 1 the last. With
// startPhase 12, inner 2 and endPhase 9, samples 1 to 3 count; with 4, 2 and 8, samples 0 to 2
// count.
inline int boxTo(const Resampler::Box& b) { return b.inner + 1 + (b.endPhase > 8 ? 1 : 0); }

// A horizontal pass, one output sample per column: a reducing box or a
// magnifying step per column, each advancing through the work row.
template <class FromBox, class FromStep>
void resampleRow(uint16_t* out, int64_t t0, int n, const uint16_t* work, const Resampler::Box* boxes,
                 const Resampler::Step* steps, bool reduce, FromBox fromBox, FromStep fromStep)
{
    const uint16_t* q = work;
    for (int i = 0; i < n; ++i) {
        if (reduce) {
            // The tables are indexed by the absolute target column t0 + i, while q starts at the
            // beginning of the work row, which must therefore begin at the first column's source
            // pixel.
            const Resampler::Box& b = boxes[t0 + i];
            out[i] = fromBox(q, b);
            // The tables' advances are four times the move needed here, where the row has a single
            // value for each source pixel.
            q += b.advance / 4;
        } else {
            const Resampler::Step& s = steps[t0 + i];
            out[i] = fromStep(q);
            q += s.advance / 4;
        }
    }
}

// The marks: a box marks when any of its counted samples does.
void resampleRowBits(uint16_t* out, int64_t t0, int n, const uint16_t* work, const Resampler::Box* boxes,
                     const Resampler::Step* steps, bool reduce)
{
    resampleRow(
        out, t0, n, work, boxes, steps, reduce,
        [](const uint16_t* q, const Resampler::Box& b) -> uint16_t {
            bool any = false;
            // The range can be empty: with startPhase 9, inner 0 and endPhase 8 no sample counts
            // and the pixel stays unmarked.
            for (int k = boxFrom(b); k < boxTo(b) && !any; ++k)
                any = q[k] != 0;
            return any ? 0xFFFF : 0;
        },
        [](const uint16_t* q) -> uint16_t { return q[0] ? 0xFFFF : 0; });
}

// Picks one source sample and never blends, so the output holds just values that occur in the
// source. A reducing box takes its first sample when startPhase is 8 or less, else the one after
// it.
void resampleRowNearest(uint16_t* out, int64_t t0, int n, const uint16_t* work, const Resampler::Box* boxes,
                        const Resampler::Step* steps, bool reduce)
{
    resampleRow(
        out, t0, n, work, boxes, steps, reduce,
        [](const uint16_t* q, const Resampler::Box& b) { return q[b.startPhase > 8 ? 1 : 0]; },
        [](const uint16_t* q) { return q[0]; });
}

// The outline of a 66 x 66 mark buffer: marked pixels next to an unmarked one.
void outlineBits(PixBlk16& out, const uint16_t* buffer)
{
    uint16_t samples[4096];
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The buffer has a ring one pixel wide around the 64 x 64 tile. Without it, pixels on
            // the tile's border would have no neighbours to test and each tile would need a false
            // edge. Of a marked 3 x 3 square, the eight outer pixels remain and the centre is
            // cleared.
            const uint16_t* c = buffer + (y + 1) * 66 + (x + 1);
            const bool edge = c[-66] == 0 || c[-1] == 0 || c[1] == 0 || c[66] == 0;
            samples[y * 64 + x] = *c != 0 && edge ? 0xFFFF : 0;
        }
    storeBlock(out, samples);
}

} // namespace

// Works from cheap to costly: an empty source window, no marks in any tile, the direct path for
// 1:1 and whole-number reductions, then the general path through a window of source samples. A
// false return comes with out set to uniform 0. A true return does not promise that a pixel is
// marked.
bool Resampler::resampleMaskBitsFrom(const Point& origin, PixBlk1& out, MarkSource& src, const Point& offset)
{
    // Only the outline needs neighbouring pixels, and it is drawn only when neither axis reduces.
    const int margin = !plan_.reduceX && !plan_.reduceY ? 1 : 0;
    if (!sourceWindow(origin, margin)) {
        out = PixBlk1(0);
        return false;
    }
    auto at = [&offset](int tx, int ty) { return Point(tx * 64 + offset.x, ty * 64 + offset.y); };
    bool any = false;
    for (int ty = firstTileY; ty <= lastTileY && !any; ++ty)
        for (int tx = firstTileX; tx <= lastTileX && !any; ++tx)
            any = src.hasMarks(at(tx, ty));
    if (!any) {
        out = PixBlk1(0);
        return false;
    }
    if (plan_.mode == ModeIdentity || plan_.mode == ModeReduceByN) {
        markBitsTileByN(plan_.mode == ModeIdentity ? 1 : plan_.factor, src, origin, offset, out);
        return true;
    }
    // Starts below 0 as no value. After the loop, 0 or more means that the tiles in the window
    // share that one value.
    int uniform = -2;
    for (int ty = firstTileY; ty <= lastTileY; ++ty)
        for (int tx = firstTileX; tx <= lastTileX; ++tx) {
            const Point p = at(tx, ty);
            // Magnified marks come from the 16-bit masks, because the outline is found afterwards
            // at target resolution. Otherwise the source's 1-bit marks are widened, so both cases
            // fill the same kind of window.
            if (margin) {
                src.marks16(markBlock_, p);
            } else {
                if (src.hasMarks(p))
                    src.marks(markBits_, p);
                else
                    markBits_ = PixBlk1(0);
                markBlock_.fromPixBlk1(markBits_);
            }
            windowBlock(plan_.markWindow.data(), plan_.windowWidth, tx - firstTileX, ty - firstTileY, markBlock_,
                        uniform);
        }
    // With a margin, a uniform window has no edge inside it, so even a fully marked one gives no
    // outline. Without a margin, only uniform 0 can stop here, since a uniformly marked window
    // must still come out marked.
    if (uniform >= 0 && (margin || uniform == 0)) {
        out = PixBlk1(0);
        return false;
    }
    const int side = margin ? 66 : 64;
    const ptrdiff_t W = plan_.windowWidth;
    const uint16_t* p = windowAt(plan_.markWindow, firstSourceX, firstSourceY);
    const int span = lastSourceX - firstSourceX + 1;
    uint16_t* work = plan_.workRow.data();
    uint16_t* buffer = planes_.data();
    const Box* xb = plan_.xBoxes.empty() ? nullptr : plan_.xBoxes.data();
    const Step* xs = plan_.xSteps.empty() ? nullptr : xStep(0);
    for (int r = 0; r < side; ++r) {
        const int64_t t = static_cast<int64_t>(originY) + r;
        if (plan_.reduceY) {
            const Box& b = plan_.yBoxes[static_cast<size_t>(t)];
            for (int c = 0; c < span; ++c) {
                // The same half-coverage rule as boxFrom and boxTo, applied down the column: the
                // first row counts up to phase 8, the last from phase 9. The search stops at the
                // first marked row.
                bool marked = b.startPhase < 9 && p[c] != 0;
                for (int k = 1; k <= b.inner && !marked; ++k)
                    marked = p[k * W + c] != 0;
                if (!marked && b.endPhase >= 9)
                    marked = p[(b.inner + 1) * W + c] != 0;
                work[c] = marked ? 0xFFFF : 0;
            }
            p += b.markAdvance;
        } else {
            // Any non-zero sample counts as marked, however faint, so a 16-bit mask value of 1
            // becomes 0xFFFF.
            for (int c = 0; c < span; ++c)
                work[c] = p[c] ? 0xFFFF : 0;
            p += yStep(t)->markAdvance;
        }
        // Rows are packed side samples apart, 66 or 64, which is the layout outlineBits or
        // storeBlock then expects.
        resampleRowBits(buffer + r * side, originX, side, work, xb, xs, plan_.reduceX);
    }
    if (margin)
        outlineBits(markBlock_, buffer);
    else
        storeBlock(markBlock_, buffer);
    // The samples are 0 or 0xFFFF by now, so the middle value separates them exactly.
    out.threshold(markBlock_, 32768);
    return true;
}

// Gathers the n x n source tiles that shrink into one target tile and reduces them together. With
// n = 2, origin (64, 0) and no offset, these are the tiles at (128, 0), (192, 0), (128, 64) and
// (192, 64).
void Resampler::markBitsTileByN(int n, MarkSource& src, const Point& origin, const Point& offset, PixBlk1& out)
{
    if (n <= 1) {
        const Point p(origin.x + offset.x, origin.y + offset.y);
        if (src.hasMarks(p))
            src.marks(out, p);
        else
            out = PixBlk1(0);
        return;
    }
    const size_t count = static_cast<size_t>(n) * static_cast<size_t>(n);
    std::vector<PixBlk1> own;
    std::vector<PixBlk1>* tiles = &plan_.reduceBits;
    // The plan's tiles are reused when their number fits n; otherwise this call uses its own.
    // Either vector must keep its size from here on, because pointers into it are collected below.
    if (plan_.reduceBits.size() != count) {
        own.resize(count);
        tiles = &own;
    }
    std::vector<const PixBlk1*> pointers(count);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const size_t k = static_cast<size_t>(j * n + i);
            const Point p(n * origin.x + 64 * i + offset.x, n * origin.y + 64 * j + offset.y);
            if (src.hasMarks(p))
                src.marks((*tiles)[k], p);
            else
                (*tiles)[k] = PixBlk1(0);
            // Row by row, matching k = j * n + i; tiles without marks are passed as uniform 0, so
            // no pointer is left null.
            pointers[k] = &(*tiles)[k];
        }
    out.reduce(n, pointers.data(), 64, 64, 0);
}

// Without a document root or work bitmaps the overlay is uniform 0, and no window is built.
void Resampler::resampleOverlayMask(const Point& origin, PixBlk16& out)
{
    FBitmapRoot* root = documentRoot(source_);
    if (!root || root->workBitmaps.count() == 0) {
        setUniformBlock(out, 0);
        return;
    }
    Point offset;
    source_->absoluteOffset(offset, false);
    resampleOverlayMaskFrom(
        origin, out, [root](PixBlk16& o, const Point& p) { root->overlayMaskTile(o, p); }, offset);
}

// The three paths differ in kind: 1:1 fetches the tile directly, a whole-number reduction combines
// n x n tiles with downsample, and other zooms pick the nearest sample on both axes.
void Resampler::resampleOverlayMaskFrom(const Point& origin, PixBlk16& out, const OverlayFetch& fetch,
                                        const Point& offset)
{
    if (!sourceWindow(origin, 0)) {
        setUniformBlock(out, 0);
        return;
    }
    if (plan_.mode == ModeIdentity) {
        fetch(out, Point(origin.x + offset.x, origin.y + offset.y));
        return;
    }
    if (plan_.mode == ModeReduceByN) {
        const int n = plan_.factor;
        std::vector<PixBlk16> tiles(static_cast<size_t>(n * n));
        std::vector<const PixBlk16*> pointers(tiles.size());
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const size_t k = static_cast<size_t>(j * n + i);
                fetch(tiles[k], Point(n * origin.x + 64 * i + offset.x, n * origin.y + 64 * j + offset.y));
                pointers[k] = &tiles[k];
            }
        out.downsample(n, pointers.data(), nullptr, false);
        return;
    }
    int uniform = -2;
    for (int ty = firstTileY; ty <= lastTileY; ++ty)
        for (int tx = firstTileX; tx <= lastTileX; ++tx) {
            fetch(markBlock_, Point(tx * 64 + offset.x, ty * 64 + offset.y));
            windowBlock(plan_.overlayWindow.data(), plan_.windowWidth, tx - firstTileX, ty - firstTileY,
                        markBlock_, uniform);
        }
    // Unlike the marks, any shared value can be used at once: picking samples from a flat window
    // gives that same value.
    if (uniform >= 0) {
        setUniformBlock(out, static_cast<uint16_t>(uniform));
        return;
    }
    const ptrdiff_t W = plan_.windowWidth;
    const uint16_t* p = windowAt(plan_.overlayWindow, firstSourceX, firstSourceY);
    uint16_t* buffer = planes_.data();
    const Box* xb = plan_.xBoxes.empty() ? nullptr : plan_.xBoxes.data();
    const Step* xs = plan_.xSteps.empty() ? nullptr : xStep(0);
    for (int r = 0; r < 64; ++r) {
        const int64_t t = static_cast<int64_t>(originY) + r;
        const uint16_t* row = p;
        if (plan_.reduceY) {
            const Box& b = plan_.yBoxes[static_cast<size_t>(t)];
            // Chooses the box's first or second row by the same phase rule as resampleRowNearest.
            // The choice goes into row, so p still moves on from the box's own start.
            row = p + (b.startPhase < 9 ? 0 : W);
            p += b.advance;
        } else {
            p += yStep(t)->advance;
        }
        // Reads straight from the window, since a single source row is enough and no rows have to
        // be combined first.
        resampleRowNearest(buffer + r * 64, originX, 64, row, xb, xs, plan_.reduceX);
    }
    storeBlock(out, buffer);
}

} // namespace QV
