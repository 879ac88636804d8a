#pragma once
// Spread: the whole picture shrunk into a tile and laid over it without
// gaps, optionally along a turned lattice, sampled bilinearly by opacity.
#include <cstdint>

#include "filters/engines/patterns/PatternBuffer.h"
#include "filters/engines/common/PiecePainterBuff.h"
#include "filters/engines/patterns/BandPasses.h"

namespace QV {

class FilterSpread : public PiecePainterBuff {
public:
    struct Pixel {
        uint16_t r, g, b, a;
    };

    FilterSpread();

    const char* displayName() const override { return "絵で敷き詰める"; }
    const char* className() const override { return "FilterSpread"; }
    int passCount() override { return 2; }
    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;

    // (360 - (angle mod 360, taken positive)) mod 360.
    static int directionOf(int angle);

    int32_t scale = 75;   // tile size in percent, 0..100
    int32_t angle = 0;    // as recorded
    int32_t direction = 0;

    // For tests: the capture after the run (the tile in its first entries).
    const PatternBuffer<Pixel>& pixels() const { return pixels_; }
    int tileWidth() const { return tileW_; }
    int tileHeight() const { return tileH_; }

private:
    void setUp(const Rect& rect);
    void buildTile();
    Pixel sample(float x, float y) const;
    void mapRow(int r, uint16_t* const* destination, uint16_t* destinationMask) const;

    static constexpr int kLines = 16;

    BandPasses passes_;
    int W_ = 0, H_ = 0;
    int tileW_ = 0, tileH_ = 0, baseTileW_ = 1, baseTileH_ = 1;
    int wrapW_ = 1, wrapH_ = 1;
    double cos_ = 1, sin_ = 0, stepX_ = 1, stepY_ = 0, stepScale_ = 1;
    PatternBuffer<Pixel> pixels_;
};

class FilterSpreadWithData : public FilterSpread {
public:
    FilterSpreadWithData(int scale, int angle);
    const char* className() const override { return "FilterSpreadWithData"; }
};

} // namespace QV
