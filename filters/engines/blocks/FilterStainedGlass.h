#pragma once
// Stained glass: cells around random seeds, each in its seed's colour, with
// dark lead lines (or soft edges) and an optional hue and saturation
// gradient.
#include <cstdint>
#include <vector>

#include "filters/engines/common/PiecePainterBuff.h"
#include "filters/framework/FilterRandom.h"

namespace QV {

class Rect;

class FilterStainedGlass : public PiecePainterBuff {
public:
    static constexpr int kSizeMin = 4, kSizeMax = 300, kRatioMax = 100;

    FilterStainedGlass();

    const char* displayName() const override { return "ステンドグラス"; }
    const char* className() const override { return "FilterStainedGlass"; }
    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;

    // Clamps as the record's mapping does and derives the border width.
    void setSize(int v);
    void setRatio(int v);

    int size() const { return size_; }
    int ratio() const { return ratio_; }
    float borderWidth() const { return width_; }
    int32_t jitter = 0;

    struct Seed {
        int x = 0, y = 0;
    };
    const std::vector<Seed>& seeds() const { return seeds_; }

    struct Rgb {
        uint16_t r = 0, g = 0, b = 0;
    };
    // The jitter's gradient for a pixel (x, y) of the cell seeded at (sx, sy).
    static Rgb jittered(Rgb c, int sx, int sy, int x, int y, int size);

private:
    void placeSeeds(const Rect& rect);
    void updateWidth();

    int size_ = 40;
    int ratio_ = 20;
    float width_ = 2.0f;
    std::vector<Seed> seeds_;
    int W_ = 0, H_ = 0, columns_ = 1, rows_ = 1, band_ = 0;
    float far_ = 0;
    FilterRandom random_;
};

class FilterStainedGlassWithData : public FilterStainedGlass {
public:
    const char* className() const override { return "FilterStainedGlassWithData"; }
};

} // namespace QV
