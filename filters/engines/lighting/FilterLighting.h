#pragma once
// Lighting effects: each pixel's colour scaled by the spotlights, parallel
// lights and point lights reaching it over a coloured ambient light.
#include <cstdint>
#include <memory>
#include <vector>

#include "filters/engines/lighting/LightSource.h"
#include "filters/framework/FilterCommonBuff.h"
#include "filters/framework/IndependentRows.h"

namespace QV {

class FilterLighting : public IndependentRows<FilterCommonBuff> {
public:
    static constexpr int kTableSize = 100;

    FilterLighting();
    ~FilterLighting() override;

    int capabilities() const override { return 4; }
    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    const char* displayName() const override { return "照明効果"; }
    const char* className() const override { return "FilterLighting"; }

    // Replaces the lights (an empty list leaves none), the ambient light
    // and the divisor.
    void setLights(const std::vector<LightSource>& lights, const LightSource& ambient, float divisor);

    // The spotlight edge profile, as every run's margins rebuild it.
    static void buildEdgeTable(float* table);
    // Shades one row of width w at row y of a w x h area, in place.
    void shadeRow(int y, int w, int h, uint16_t* red, uint16_t* green, uint16_t* blue) const;

    const std::vector<LightSource>& lights() const { return lights_; }
    const LightSource& ambient() const { return ambient_; }

private:
    struct TableFree {
        void operator()(float* p) const;
    };
    std::vector<LightSource> lights_;
    LightSource ambient_;
    float divisor_ = 30.0f;
    std::unique_ptr<float, TableFree> table_;
};

class FilterLightingWithData : public FilterLighting {
public:
    const char* className() const override { return "FilterLightingWithData"; }
};

} // namespace QV
