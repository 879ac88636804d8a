#pragma once
// The frame of neighbourhood filters: contiguous 16-bit planes of a band of
// blocks plus margins (or of the whole image), handed to the engine row
// by row and written back through the coverage and the undo.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/bitmap/Cache.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tools/Filter.h"

namespace QV {

class Pinsel::FilterBuff : public Pinsel::Filter {
public:
    FilterBuff(int orientation, uint8_t option);
    ~FilterBuff() override;

    void apply(Pinsel* engine, const Array<FBitmap*>& coverage, const Rect* blockRect) override;
    void prepare(Rect& r) override;
    void writeFields(ARCBase& archive) override;
    const char* className() const override { return "FilterBuff"; }

    virtual int passCount() { return 1; }
    // Fills the destination planes with these values instead of the source.
    virtual bool initialFill(FBitmap* target, FBitmap* mask, PixelValues& values, uint16_t& maskValue);
    // Margins in pixels, rows per call and the merge kind.
    virtual void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) = 0;
    virtual void grid(int& stepX, int& stepY, int& phaseX, int& phaseY);
    virtual bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                               uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                               uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags);
    virtual bool processRows(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                             uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                             uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags,
                             const uint8_t* uniformFlags);
    // Each row's output depends only on the source planes, so rows may run
    // on several workers.
    virtual bool rowsIndependent() const { return false; }
    // A band's row calls go in two rounds, each call made once per round:
    // within a round a call depends only on the source planes and on the
    // rounds before, so each round runs on every worker. rowRound() tells
    // the engine the round (-1 outside rounds: one call does everything).
    virtual bool rowsInRounds() const { return false; }
    int rowRound() const { return rowRound_; }
    // Each row call writes every destination channel sample of its rows
    // over its count (a whole-image call: of its whole rectangle): the
    // frame does not copy the source there first.
    virtual bool writesEveryDestination() const { return false; }
    // The planes besides the channels that the engine reads or writes
    // (through the row calls or the run's plane pointers): the frame fills
    // and reads back only those. Every one unless the engine says so.
    enum FramePlane : unsigned {
        CoveragePlane = 1u << 0,
        SourceMaskPlane = 1u << 1,
        DestinationMaskPlane = 1u << 2,
        EveryPlane = CoveragePlane | SourceMaskPlane | DestinationMaskPlane,
    };
    virtual unsigned planesTouched() const { return EveryPlane; }
    // Whether the frame reads values outside the target (else they read as
    // empty).
    virtual bool readsOutside() const { return false; }
    // The values the source planes hold outside the target (channels and
    // mask); false keeps them empty.
    virtual bool outsideValue(PixelValues& values, uint16_t& maskValue);

    // --- queries for engines, valid during a run ---
    int planeStride() const { return stride; }
    int planeChannels() const { return channelCount; }
    int currentPass() const { return passIndex; }
    FBitmap* runTarget() const { return runTarget_; }
    FBitmap* runMask() const { return runMask_; }
    int runMergeKind() const { return mergeKind; }
    // The position of the first buffer pixel.
    Point bufferOrigin() const { return Point(cacheOriginX, cacheOriginY); }

    int32_t edgeMode = 0;
    uint8_t edgeInvert = 0;
    int16_t edgeThreshold = -1;
    PixelValues referenceColour;
    int32_t orientation = 0;
    uint8_t option = 0;
    uint8_t uniformMap = 0;
    uint8_t wholeImage = 0;
    FBitmap::Cache* updateCache = nullptr;   // owned
    int32_t cacheOriginX = 0;
    int32_t cacheOriginY = 0;

protected:
    // Run-time state, valid inside processBuffer, processWhole and onIdle.
    int stride = 0;
    int channelCount = 0;
    int bufferBlocksWide = 0;
    int bufferBlocksHigh = 0;
    int mergeKind = 0;
    int passIndex = 0;
    uint16_t* coveragePlane = nullptr;
    uint16_t* sourceMaskPlane = nullptr;
    uint16_t* destinationMaskPlane = nullptr;
    std::vector<uint16_t*> sourcePlanes;
    std::vector<uint16_t*> destinationPlanes;

    // Writes back the buffer blocks the update cache marks as changed.
    void flushChangedBlocks(Pinsel* engine);
    // Marks the image rectangle r (inclusive) as changed in the update cache.
    void markChanged(const Rect& r);

public:
    // The planes of one run.
    class Frame;

protected:
    friend class Frame;
    Frame* frame_ = nullptr;   // during a run

private:
    // The engine's margins, grown by the modulation's pixel.
    void runMargins(int& top, int& bottom, int& left, int& right, int& lines, int& kind);

    FBitmap* runTarget_ = nullptr;
    FBitmap* runMask_ = nullptr;
    int rowRound_ = -1;
};

} // namespace QV
