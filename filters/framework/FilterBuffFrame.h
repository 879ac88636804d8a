#pragma once
// The planes of one buffered run and the moves between them and the target:
// fill with rotation, write-back through the merge, move-up. Pixel work runs
// on every worker; only the render thread reads and writes the nodes.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/bitmap/Cache.h"
#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/PixBlkList.h"
#include "engine/tiles/Rect.h"
#include "filters/framework/FilterBuff.h"

namespace QV {

// The modulation factor after the threshold (-1: none).
uint16_t edgeThresholdFactor(uint32_t factor, int16_t threshold);

class Pinsel::FilterBuff::Frame {
public:
    Frame(FilterBuff& filter, Pinsel* engine, FBitmap* target, FBitmap* activeMask,
          const Array<FBitmap*>& coverage);

    // Oriented geometry of the target (block-aligned).
    int orientedWidth() const { return orientedW_; }
    int orientedHeight() const { return orientedH_; }
    // A target pixel in oriented coordinates and back.
    Point toOriented(const Point& p) const;
    Point toTarget(const Point& p) const;

    // Allocates the planes: buffer of blocksWide x blocksHigh blocks whose
    // first block lies at the oriented block (firstColumn, firstRow).
    void allocate(int channels, int blocksWide, int blocksHigh, int firstColumn, int firstRow);
    // The run's oriented block range: only its blocks are written back.
    void setRange(int firstColumn, int lastColumn, int firstRow, int lastRow);
    // The oriented pixels (inclusive) whose destination channel samples the
    // engine writes itself: blocks wholly inside get no copy of the source
    // there.
    void setWrittenByEngine(const Rect& r);
    // The coverage and mask planes the engine reads or writes (FramePlane
    // bits): of the others a straight block keeps only its tile, which the
    // write-back reads in place of the plane.
    void setPlanesTouched(unsigned planes) { planesTouched_ = planes; }
    // Keeps each block's target content as it was before its first write of
    // the pass, so a block written again (idle flush, then the end of the
    // pass) is merged once from the original, not blended twice.
    void keepOriginals(bool on);
    // Fills buffer block row i from the oriented block row.
    void fillRow(int bufferRow, int orientedRow);
    // fillRow for rows consecutive block rows, in one run on the workers.
    void fillRows(int firstBufferRow, int firstOrientedRow, int rows);
    // Writes buffer block row i back (the blocks of the run's range);
    // blocks left unchanged are not written.
    void writeBackRow(int bufferRow, int orientedRow);
    // writeBackRow for rows consecutive block rows, in one run on the workers.
    void writeBackRows(int firstBufferRow, int firstOrientedRow, int rows);
    // Writes back the given buffer columns of buffer block row i.
    void writeBackBlocks(int bufferRow, int orientedRow, const std::vector<int>& bufferColumns);
    // Writes back the blocks the cache marks (buffer block coordinates) and
    // clears their marks.
    void flushMarked(FBitmap::Cache& cache);
    // Moves every plane up by the given number of block rows.
    void moveUp(int rows = 1);
    // Coverage modulation over buffer pixel rows [top, bottom); reads the
    // coverage as filled, so a row may be modulated again once the row
    // below it is in the buffer.
    void modulate(int top, int bottom);

    uint16_t* plane(int i) { return planes_.get() + static_cast<size_t>(i) * planeSize_; }
    int stride() const { return stride_; }
    int channels() const { return channels_; }
    // Plane indexes: 0 coverage, 1 source mask, 2 destination mask, then
    // sources, then destinations.
    uint16_t* coverage() { return plane(0); }
    uint16_t* sourceMask() { return plane(1); }
    uint16_t* destinationMask() { return plane(2); }
    uint16_t* source(int c) { return plane(3 + c); }
    uint16_t* destination(int c) { return plane(3 + channels_ + c); }
    int firstColumn() const { return firstColumn_; }
    int firstRow() const { return firstRow_; }
    void setFirstRow(int r) { firstRow_ = r; }
    bool fillGiven() const { return fillGiven_; }

private:
    struct BlockAt {
        int bufferRow, orientedRow, column;
    };
    // Writes back the blocks given, in their order.
    void writeBack(const std::vector<BlockAt>& blocks);
    Point targetBlockOf(int orientedColumn, int orientedRow) const;
    void pixelInBlock(int a, int b, int& x, int& y) const;
    // The coverage as filled, before modulation (edge modes only).
    uint16_t* rawCoverage() { return plane(3 + 2 * channels_); }
    // A buffer block's coverage and destination mask when their planes
    // were left unfilled.
    struct Unfilled {
        PixBlk16 coverage{0};
        PixBlk16 mask{0};
        bool coverageKept = false;
        bool maskKept = false;
    };
    Unfilled& unfilled(int bufferRow, int column)
    {
        return unfilled_[static_cast<size_t>(bufferRow) * static_cast<size_t>(blocksWide_) + static_cast<size_t>(column)];
    }
    struct Original {
        PixBlkList channels;
        PixBlk16 mask{0xFFFF};
        bool kept = false;
    };

    FilterBuff& f_;
    FBitmap* T_;
    FBitmap* M_;
    const Array<FBitmap*>& cov_;
    int paddedW_, paddedH_;
    int orientedW_, orientedH_;
    int channels_ = 0;
    int stride_ = 0;
    int blocksWide_ = 0, blocksHigh_ = 0;
    int firstColumn_ = 0, firstRow_ = 0;
    int rangeFirstColumn_ = 0, rangeLastColumn_ = -1, rangeFirstRow_ = 0, rangeLastRow_ = -1;
    int planeCount_ = 0;
    size_t planeSize_ = 0;
    bool keepOriginals_ = false;
    std::vector<Original> originals_;   // per buffer block while kept
    std::unique_ptr<uint16_t[]> planes_;
    PixelValues fillValues_;
    uint16_t fillMask_ = 0;
    PixelValues outsideValues_;
    uint16_t outsideMask_ = 0;
    bool outsideGiven_ = false;
    bool fillGiven_ = false;
    Rect writtenByEngine_;
    bool engineWrites_ = false;
    unsigned planesTouched_ = FilterBuff::EveryPlane;
    std::vector<Unfilled> unfilled_;   // per buffer block
};

} // namespace QV
