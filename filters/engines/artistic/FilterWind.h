#pragma once
// Wind: streaks that trail from bright pixels, and from the soft edges of
// the opaque parts, in one of four directions.
#include <cstdint>
#include <vector>

#include "engine/tiles/Color16.h"
#include "filters/framework/FilterCommonFunction.h"

namespace QV {

class FilterWind : public FilterCommonFunction {
public:
    // Engine codes: 0 columns upwards, 1 columns downwards, 2 rows to the
    // left, 3 rows to the right.
    enum Direction : int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };

    FilterWind() = default;

    bool usesMask() const override { return false; }
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    void processWhole(Pinsel* engine, const Rect& rect, const Rect& valid) override;
    const char* displayName() const override { return "風"; }
    const char* className() const override { return "FilterWind"; }

    // The display colours the lumas come from, and how they combine (0
    // screen, 1 multiply, else the first alone). Without them the run takes
    // the layer's channel list, or red, green, blue (one white entry for a
    // grey layer) when it has none.
    void setDisplayColours(const std::vector<Color16>& colours, int32_t mode);
    // The luma of a pixel's values through the display colours.
    static uint32_t lumaOf(const uint16_t* values, int count, const std::vector<Color16>& colours, int32_t mode);

    int32_t direction = Left;
    int32_t strength = 16;   // 1..100

private:
    std::vector<Color16> colours_;
    int32_t mode_ = 0;
    bool coloursSet_ = false;
    // The planes of the current call, at the rectangle's first pixel.
    int stride_ = 0;
    int channels_ = 0;
    uint16_t* const* source_ = nullptr;
    const uint16_t* sourceMask_ = nullptr;
    uint16_t* const* destination_ = nullptr;
    uint16_t* destinationMask_ = nullptr;
};

class FilterWindWithData : public FilterWind {
public:
    // Strength held to 1..100; the direction code must be 0..3.
    FilterWindWithData(int32_t directionCode, int32_t strength);
    const char* className() const override { return "FilterWindWithData"; }
};

} // namespace QV
