#pragma once
// Light and shadow: a bevel along the selection's edges, lit from one of
// four diagonals; it reads the selection's shape, not the picture.
#include <cstdint>
#include <memory>

#include "filters/framework/FilterBuff.h"

namespace QV {

class FilterLightAndShadow : public Pinsel::FilterBuff {
public:
    static constexpr int kBandHeight = 32;
    static constexpr int kMapRows = 96;
    // Engine codes: light from 0 upper left, 1 upper right, 2 lower left,
    // 3 lower right.
    enum Direction : int32_t { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };

    FilterLightAndShadow() : FilterBuff(0, 0) {}

    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    const char* displayName() const override { return "陰影"; }
    const char* className() const override { return "FilterLightAndShadow"; }

    // trunc(strength x 131070 x 0.01 + 8192), the 0.01 in single precision.
    static int32_t gainFor(int32_t strength);
    // The blur's weights for offsets 0..radius.
    static void blurWeights(int radius, int* weights);
    // Blurs a map of w x rows bytes in place; radii outside 1..100 leave it.
    static void blurMap(uint8_t* map, int w, int rows, int radius);

    int32_t height = 5;       // 1..10
    int32_t direction = UpperLeft;
    int32_t strength = 50;    // 1..100
    int32_t gain = gainFor(50);

private:
    struct FreeMap {
        void operator()(uint8_t* p) const noexcept;
    };
    std::unique_ptr<uint8_t, FreeMap> map_;
    int mapWidth_ = 0;
};

class FilterLightAndShadowWithData : public FilterLightAndShadow {
public:
    // Height held to 1..10, strength to 1..100; the code must be 0..3.
    FilterLightAndShadowWithData(int32_t height, int32_t directionCode, int32_t strength);
    const char* className() const override { return "FilterLightAndShadowWithData"; }
};

} // namespace QV
