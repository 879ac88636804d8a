#pragma once
// Pileup: paper pieces (circles, squares or triangles) in the picture's
// colour with their shadows, pasted in a jittered grid on the background.
#include <atomic>
#include <cstdint>

#include "engine/tiles/Color16.h"
#include "filters/engines/common/PiecePainterBuff.h"
#include "filters/framework/FilterRandom.h"

namespace QV {

class FilterPileup : public PiecePainterBuff {
public:
    enum Shape : int32_t { Circle = 0, Square = 1, Triangle = 2 };

    FilterPileup();

    const char* displayName() const override { return "重ね合わせ"; }
    const char* className() const override { return "FilterPileup"; }
    bool initialFill(FBitmap* target, FBitmap* mask, PixelValues& values, uint16_t& maskValue) override;
    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;

    // Triangles alternate across runs by this process-wide count.
    static int triangleCounter();
    static void setTriangleCounterForTest(int value);

    int32_t shape = Circle;
    int32_t bandSize = 24;
    int32_t varied = 0;
    Color16 background{0, 0, 0, 0xFFFF};
    int32_t baseSize = 24;
    int32_t smallestSize = 12;

private:
    struct Band;
    void paste(const Band& b, int x, int y);

    FilterRandom random_;
    int workW_ = 0, workH_ = 0, bandCounter_ = 0;
    static std::atomic<int> triangles_;
};

class FilterPileupWithData : public FilterPileup {
public:
    // size is clamped to 6..200; the flag's low byte turns on variation.
    FilterPileupWithData(int shape, int size, int varied, const Color16& background);
    const char* className() const override { return "FilterPileupWithData"; }
};

} // namespace QV
