/*
 * Resizes a node by streaming rows. scaledCopy() answers same-size and uniform nodes directly,
 * sends an RGB node to the resampler on request, and otherwise pairs a source and a destination
 * ScalePlanes and runs a point or averaging loop between them. Rows travel through ScaleRowBuffers
 * as 16-bit samples. The destination gathers them into bands of 64, the height of a tile, so a
 * loop has to end with flush() or its last band is lost. resizeRowsNearest() uses the same row
 * path on a destination that already exists.
 */
#include "engine/geometry/transform/ScaledCopy.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/geometry/transform/GeometryCopies.h"
#include "engine/geometry/transform/GeometryPlanes.h"
#include "engine/geometry/transform/TileRows.h"
#include "engine/host/Resampler.h"
#include "engine/tiles/PixBlkList.h"
#include "engine/tiles/PixBlkRGB.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/scale/ScaleRows.h"

namespace QV {

namespace {

constexpr int kScaleMaxSide = 65535;

// Row buffers of a node's planes and mask, with the pointers the kernels
// take.
struct ScaleRowBuffers {
    std::vector<uint16_t> samples;
    std::vector<uint16_t*> pointers;
    ScaleRowSet set;

    // One allocation holds the rows end to end, the mask row last: 3 channels at width 100 put the
    // mask at sample 300. The set points into this object's own vectors, so a copy of the object
    // would still point at the original's samples.
    void allocate(int width, int channels, bool mask, bool weighted)
    {
        const size_t w = static_cast<size_t>(std::max(width, 1));
        samples.assign(w * static_cast<size_t>(channels + 1), 0);
        pointers.resize(static_cast<size_t>(channels));
        for (int c = 0; c < channels; ++c)
            pointers[static_cast<size_t>(c)] = samples.data() + w * static_cast<size_t>(c);
        set.channels = pointers.data();
        set.count = channels;
        set.mask = mask ? samples.data() + w * static_cast<size_t>(channels) : nullptr;
        set.weighted = weighted && mask;
    }
};

// The planes a scaled copy reads or writes.
struct ScalePlanes {
    FBitmap* node = nullptr;
    std::vector<FBitmap*> planes;
    FBitmap* mask = nullptr;
    uint16_t outside = 0xFFFF;

    // Without withMask the mask pointer stays null, so flush() leaves the node's mask alone.
    ScalePlanes(FBitmap* n, bool withMask) : node(n), outside(n->defaultValue())
    {
        for (int i = 0; i < geometryPlaneCount(n); ++i)
            planes.push_back(geometryPlane(n, i));
        if (withMask)
            mask = n->mask;
    }

    // Reads that go through every row take whole bands of tiles at once.
    bool bandedReads = false;

    // Gives row y padded to the node's width: where a plane is missing or smaller, colours read as
    // 0 and the mask as `outside`. The banded path loads 64 rows at once and then only copies,
    // which pays when rows are read in order; a jump to another band reloads all of it.
    void readRow(int y, const ScaleRowSet& row)
    {
        const int w = node->width;
        if (bandedReads) {
            loadReadBand(y & ~63);
            const size_t at = static_cast<size_t>(y - readTop) * static_cast<size_t>(w);
            for (size_t c = 0; c < planes.size(); ++c)
                std::copy_n(bandRows(readBand, c) + at, w, row.channels[c]);
            if (row.mask)
                std::copy_n(bandRows(readBand, planes.size()) + at, w, row.mask);
            return;
        }
        for (size_t c = 0; c < planes.size(); ++c) {
            std::fill(row.channels[c], row.channels[c] + w, static_cast<uint16_t>(0));
            if (planes[c] && y < planes[c]->height)
                planes[c]->readRun(Point(0, y), std::min(w, planes[c]->width), row.channels[c]);
        }
        if (row.mask) {
            // The mask is content, shown or not.
            std::fill(row.mask, row.mask + w, outside);
            if (mask && y < mask->height)
                mask->readRun(Point(0, y), std::min(w, mask->width), row.mask);
        }
    }

    // Rows are kept until their band of tiles is complete, then stored tile
    // by tile: flush() after the last row.
    void writeRow(int y, const ScaleRowSet& row)
    {
        const int w = node->width;
        if (writeBand.empty())
            writeBand.assign(bandSize(), 0);
        // A run ends at a band edge or at a gap in y. Rows 60 to 70 are stored as 60..63 and
        // 64..70, so a run stays within the 64 rows writeTileRows() takes, and a skipped row is
        // not stored with stale contents.
        if ((y & ~63) != writeTop || y != writeLast + 1) {
            flush();
            writeTop = y & ~63;
            writeFirst = y;
        }
        writeLast = y;
        const size_t at = static_cast<size_t>(y - writeTop) * static_cast<size_t>(w);
        for (size_t c = 0; c < planes.size(); ++c)
            std::copy_n(row.channels[c], w, bandRows(writeBand, c) + at);
        if (row.mask)
            std::copy_n(row.mask, w, bandRows(writeBand, planes.size()) + at);
        hasMaskRows = row.mask != nullptr;
    }

    // Stores the pending run and marks the band empty, so a second call does nothing. No
    // destructor calls it: rows still pending when the object goes away are lost.
    void flush()
    {
        if (writeTop < 0)
            return;
        const int first = writeFirst, count = writeLast - writeFirst + 1;
        const size_t at = static_cast<size_t>(first - writeTop) * static_cast<size_t>(node->width);
        writeTop = -1;
        Rect r;
        r.set(0, first, node->width - 1, first + count - 1, false);
        if (node->editable) {
            node->touchRect(r);
            for (size_t c = 0; c < planes.size(); ++c) {
                FBitmap* p = planes[c];
                if (!p || !p->editable)
                    continue;
                if (p != node)
                    p->touchRect(r);
                writeTileRows(p, first, count, node->width, bandRows(writeBand, c) + at);
            }
        }
        if (hasMaskRows && mask && mask->editable) {
            mask->touchRect(r);
            writeTileRows(mask, first, count, node->width, bandRows(writeBand, planes.size()) + at);
        }
    }

private:
    // Each plane has 64 full rows and the mask has the last block: 3 planes at width 100 take 4 *
    // 64 * 100 = 25600 samples, with the mask from 19200 on.
    size_t bandSize() const { return (planes.size() + 1) * 64 * static_cast<size_t>(node->width); }
    uint16_t* bandRows(std::vector<uint16_t>& band, size_t plane) const
    {
        return band.data() + plane * 64 * static_cast<size_t>(node->width);
    }
    // A null plane or mask needs no test here, since readTileRows() fills the rows with the given
    // value before it looks at the pointer.
    void loadReadBand(int top)
    {
        if (top == readTop)
            return;
        if (readBand.empty())
            readBand.assign(bandSize(), 0);
        for (size_t c = 0; c < planes.size(); ++c)
            readTileRows(planes[c], top, 64, node->width, 0, bandRows(readBand, c));
        readTileRows(mask, top, 64, node->width, outside, bandRows(readBand, planes.size()));
        readTop = top;
    }

    std::vector<uint16_t> readBand, writeBand;
    int readTop = -1, writeTop = -1, writeFirst = 0, writeLast = 0;
    bool hasMaskRows = false;
};

// Reports one step for each destination row to an optional progress object. The constructor opens
// it but leaving the scope does not close it, so finish() has to be called.
struct ScaleProgressScope {
    FBitmap::Progress* progress;
    ScaleProgressScope(FBitmap::Progress* p, int total) : progress(p)
    {
        if (progress)
            progress->open(total, nullptr);
    }
    void step() const
    {
        if (progress)
            progress->advance(1);
    }
    void finish() const
    {
        if (progress)
            progress->close();
    }
};

// Samples by truncation: with w = 100 and nw = 30, column 7 reads 700 / 30 = 23. The products are
// taken in 64 bits, as two sides of 60000 already overflow an int. bandedReads stays off because a
// reduction skips rows that a full band would fetch for nothing.
void scalePointRows(ScalePlanes& src, ScalePlanes& dst, bool withMaskRow, ScaleProgressScope& progress)
{
    const int w = src.node->width, h = src.node->height, nw = dst.node->width, nh = dst.node->height;
    const int channels = static_cast<int>(src.planes.size());
    ScaleRowBuffers in, out;
    in.allocate(w, channels, withMaskRow, false);
    out.allocate(nw, channels, withMaskRow, false);
    std::vector<int> columns(static_cast<size_t>(nw));
    for (int x = 0; x < nw; ++x)
        columns[static_cast<size_t>(x)] = static_cast<int>(static_cast<int64_t>(x) * w / nw);
    int held = -1;
    for (int y = 0; y < nh; ++y) {
        const int sy = static_cast<int>(static_cast<int64_t>(y) * h / nh);
        // When enlarging, several output rows share a source row: with h = 2 and nh = 6, rows 0 to
        // 2 use source row 0, so `out` is kept and only written again.
        if (sy != held) {
            src.readRow(sy, in.set);
            held = sy;
            for (int c = 0; c < channels; ++c)
                for (int x = 0; x < nw; ++x)
                    out.set.channels[c][x] = in.set.channels[c][columns[static_cast<size_t>(x)]];
            if (withMaskRow)
                for (int x = 0; x < nw; ++x)
                    out.set.mask[x] = in.set.mask[columns[static_cast<size_t>(x)]];
        }
        dst.writeRow(y, out.set);
        progress.step();
    }
    dst.flush();
}

// Each source row is first scaled across, then the scaled rows are combined down the height, so
// only a few are held at a time. Width and height choose their method separately, so a copy can
// shrink one way and grow the other.
void scaleAveragedRows(ScalePlanes& src, ScalePlanes& dst, bool withMaskRow, bool weighted,
                       ScaleProgressScope& progress)
{
    const int w = src.node->width, h = src.node->height, nw = dst.node->width, nh = dst.node->height;
    const int channels = static_cast<int>(src.planes.size());
    src.bandedReads = true;
    ScaleTable across, down;
    across.build(nw, w);
    down.build(nh, h);
    ScaleRowBuffers in, scaledA, scaledB, out;
    in.allocate(w, channels, withMaskRow, weighted);
    scaledA.allocate(nw, channels, withMaskRow, weighted);
    scaledB.allocate(nw, channels, withMaskRow, weighted);
    out.allocate(nw, channels, withMaskRow, weighted);
    const int wholeAcross = scaleWholeFactor(nw, w), wholeDown = scaleWholeFactor(nh, h);
    const auto readScaled = [&](int sy, const ScaleRowSet& into) {
        src.readRow(sy, in.set);
        if (wholeAcross)
            scaleRowWhole(in.set, wholeAcross, into, nw);
        else
            scaleRow(across, in.set, w, into, nw);
    };
    if (wholeDown) {
        ScaleWholeAccumulator acc;
        for (int y = 0; y < nh; ++y) {
            acc.reset(nw, channels, withMaskRow, weighted);
            // With a factor of 3, output row 2 is built from source rows 6, 7 and 8, added without
            // weights.
            for (int sy = y * wholeDown; sy < (y + 1) * wholeDown; ++sy) {
                readScaled(sy, scaledA.set);
                acc.add(scaledA.set);
            }
            acc.finish(out.set);
            dst.writeRow(y, out.set);
            progress.step();
        }
        dst.flush();
        return;
    }
    if (nh < h) {
        ScaleRowAccumulator acc;
        for (int y = 0; y < nh; ++y) {
            const int a = down[y].index, b = down[y + 1].index;
            acc.reset(nw, channels, withMaskRow, weighted);
            for (int sy = a; sy <= b; ++sy) {
                // Weights are in 1/256 of a source row. A row on a boundary is split between two
                // output rows: if the table gives index 2 and weight 100, the output row above
                // takes 156 of row 2 and the one below takes 100.
                const int weight = sy == a ? down[y].weight : sy == b ? 256 - down[y + 1].weight : 256;
                if (weight == 0)
                    continue;
                readScaled(sy, scaledA.set);
                acc.add(scaledA.set, weight);
            }
            acc.finish(out.set);
            dst.writeRow(y, out.set);
            progress.step();
        }
        dst.flush();
        return;
    }
    // Enlarging: the current and the next scaled source rows.
    ScaleRowBuffers* current = &scaledA;
    ScaleRowBuffers* next = &scaledB;
    // Row 0 goes into `next` with held at -1, so the first pass of the loop swaps it into
    // `current` and loads row 1 beside it. From then on `current` is source row `held`.
    readScaled(0, next->set);
    int held = -1;
    for (int y = 0; y < nh; ++y) {
        const int i = down[y].index;
        while (held < i) {
            // Only the pointers swap, so the row already scaled as `next` is not read and scaled
            // again. The test below keeps reads inside the source.
            std::swap(current, next);
            ++held;
            if (held + 1 < h)
                readScaled(held + 1, next->set);
        }
        interpolateRows(current->set, next->set, down[y].weight, nw, out.set);
        dst.writeRow(y, out.set);
        progress.step();
    }
    dst.flush();
}

// Below this scale the resampler's windows grow too large: an averaged
// copy at this many times the target comes first.
constexpr int kResampleMaxReduction = 16;

void scaleResampleInto(FBitmap* node, FBitmap* dest)
{
    Resampler r(node, static_cast<double>(dest->width) / node->width, static_cast<double>(dest->height) / node->height,
                true, true, true);
    r.update();
    for (int y = 0; y < dest->height; y += 64) {
        for (int x = 0; x < dest->width; x += 64) {
            PixBlkRGB colour;
            PixBlk16 mask;
            r.resampleTile(Point(x, y), colour, mask);
            PixBlkList list;
            list.add(colour.red);
            list.add(colour.green);
            list.add(colour.blue);
            dest->putBlockFromList(list, Point(x, y), true);
            if (dest->mask)
                dest->mask->putBlock(mask, Point(x, y), true);
        }
    }
}

} // namespace

FBitmap* scaledCopy(FBitmap* node, int nw, int nh, bool withMask, int method, FBitmap::Progress* progress)
{
    if (!node || !node->hasPixels() || node->boundless || nw < 1 || nh < 1 || nw > kScaleMaxSide ||
        nh > kScaleMaxSide)
        return nullptr;
    if (nw == node->width && nh == node->height)
        return geometrySameCopy(node);
    if (method == ScaleResampler && node->type() == FBitmap::TypeRGB) {
        // Steps finer than 1/16 go through an averaged copy first, so that
        // memory stays bounded and the result stays an average.
        const int64_t aw = std::min<int64_t>(node->width, static_cast<int64_t>(nw) * kResampleMaxReduction);
        // From a width of 5000 to nw = 100 the averaged copy is 1600 wide, leaving the resampler a
        // reduction of 16. A side already within 16 times keeps its size.
        const int64_t ah = std::min<int64_t>(node->height, static_cast<int64_t>(nh) * kResampleMaxReduction);
        std::unique_ptr<FBitmap> step;
        FBitmap* from = node;
        if (aw < node->width || ah < node->height) {
            // Asking for ScaleAverage keeps this call from coming back to the resampler branch.
            step.reset(scaledCopy(node, static_cast<int>(aw), static_cast<int>(ah), withMask, ScaleAverage, progress));
            if (!step)
                return nullptr;
            from = step.get();
        }
        std::unique_ptr<FBitmap> dest(from->cloneAs(nw, nh, from->creationFlag, withMask));
        if (!dest)
            return nullptr;
        dest->setOffset(Point(0, 0));
        scaleResampleInto(from, dest.get());
        FBitmap::visitCompact(dest.get());
        return dest.release();
    }
    std::unique_ptr<FBitmap> dest(node->cloneAs(nw, nh, node->creationFlag, withMask));
    if (!dest)
        return nullptr;
    dest->setOffset(Point(0, 0));
    const bool maskAlong = withMask && node->mask && dest->mask;
    const bool maskShown = node->mask && node->mask->visible;

    uint16_t coverage;
    // `coverage` holds a value only when this returns true, so each use below tests
    // coverageUniform first.
    const bool coverageUniform = node->maskUniformValue(coverage);
    const auto fillMask = [&](uint16_t v) {
        ChannelValues m;
        m.add(v);
        dest->mask->fill(m, false);
    };
    // Uniform shortcuts. A hidden mask hides nothing, so only a shown one
    // empties the copy.
    if (coverageUniform && coverage == 0 && maskShown) {
        if (maskAlong)
            fillMask(0);
        return dest.release();
    }
    ChannelValues values;
    // One colour under one coverage is the same at any size, so the copy is filled without reading
    // rows. Progress is not opened on these early returns.
    if (coverageUniform && node->uniformValues(values) && values.count() > 0) {
        dest->fill(values, false);
        if (maskAlong)
            fillMask(coverage);
        return dest.release();
    }
    bool maskRow = maskAlong;
    // An even mask needs no scaling: it is filled once and dropped from the rows. That also turns
    // weighting off, which changes nothing, as equal weights give the plain average.
    if (maskAlong && coverageUniform) {
        fillMask(coverage);
        maskRow = false;
    }
    node->getChannels();

    ScalePlanes src(node, maskRow), dst(dest.get(), maskRow);
    ScaleProgressScope scope(progress, nh);
    if (method == ScalePoint)
        scalePointRows(src, dst, maskRow, scope);
    else
        scaleAveragedRows(src, dst, maskRow, maskRow && maskShown, scope);
    FBitmap::visitCompact(dest.get());
    scope.finish();
    return dest.release();
}

FBitmap* emptyScaled(FBitmap* node, int width, int height, bool copyMask)
{
    if (!node || !node->hasPixels())
        return nullptr;
    // Widened to 64 bits before taking the absolute value, because the magnitude of the smallest
    // int does not fit an int.
    const int64_t w = std::llabs(static_cast<int64_t>(width)), h = std::llabs(static_cast<int64_t>(height));
    if (w > kScaleMaxSide || h > kScaleMaxSide)
        return nullptr;
    return node->cloneAs(static_cast<int>(w), static_cast<int>(h), node->creationFlag, copyMask);
}

void resizeRowsNearest(FBitmap* node, FBitmap* destination, int width, int height, int firstRow, int lastRow,
                       bool withMask)
{
    if (!node || !destination || !node->hasPixels() || width == 0 || height == 0)
        return;
    const int64_t sx = width < 0 ? -1 : 1, sy = height < 0 ? -1 : 1;
    const int64_t nw = std::llabs(static_cast<int64_t>(width)), nh = std::llabs(static_cast<int64_t>(height));
    if (nw > kScaleMaxSide || nh > kScaleMaxSide)
        return;
    // For a negative height the caller passes negative rows: with height -100, rows 0 to -99
    // become 0 to 99. A range wholly outside the scaled height returns here, and the rest is
    // clamped to it.
    int64_t first = firstRow * sy, last = lastRow * sy;
    if (last < 0 || first >= nh)
        return;
    first = std::max<int64_t>(first, 0);
    last = std::min<int64_t>(last, nh - 1);
    const int64_t w = node->width, h = node->height;
    if (w <= 0 || h <= 0)
        return;
    const bool maskRow = withMask && node->mask && destination->mask;
    ScalePlanes src(node, maskRow), dst(destination, maskRow);
    const int channels = static_cast<int>(std::min(src.planes.size(), dst.planes.size()));
    ScaleRowBuffers in, out;
    in.allocate(static_cast<int>(w), static_cast<int>(src.planes.size()), maskRow, false);
    // writeRow() copies the destination's full width while the loop below fills nw samples, so the
    // buffer has to hold the larger of the two.
    out.allocate(std::max(destination->width, static_cast<int>(nw)), static_cast<int>(dst.planes.size()), maskRow,
                 false);
    for (int64_t y = first; y <= last; ++y) {
        // Mirroring counts back from the last source row. With h = 8, a height of 4 reads rows 0,
        // 2, 4, 6 and a height of -4 reads 7, 5, 3, 1.
        const int64_t row = sy < 0 ? h - y * h / nh - 1 : y * h / nh;
        src.readRow(static_cast<int>(row), in.set);
        for (int64_t x = 0; x < nw; ++x) {
            const int64_t col = sx < 0 ? w - x * w / nw - 1 : x * w / nw;
            for (int c = 0; c < channels; ++c)
                out.set.channels[c][x] = in.set.channels[c][col];
            if (maskRow)
                out.set.mask[x] = in.set.mask[col];
        }
        dst.writeRow(static_cast<int>(y), out.set);
    }
    dst.flush();
    Rect band;
    band.set(0, static_cast<int>(first), static_cast<int>(nw) - 1, static_cast<int>(last), false);
    destination->invalidateRect(band, true);
}

} // namespace QV
