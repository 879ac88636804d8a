#pragma once
// The parameter records of the backlight and cross light.
#include <cstddef>
#include <cstdint>
#include <tuple>

namespace QV {

struct FilterLensFlareParam {
    static constexpr int32_t kTag = 3244;
    int32_t tag = kTag;
    int32_t scheme = 1;        // colour scheme 0..2
    int32_t intensity = 100;   // 1..100
    int32_t shape = 0;         // ghosts: 0 discs, 1 pentagons, 2 hexagons
    float lightX = 20.0f;      // per cent of the width
    float lightY = 20.0f;      // per cent of the height
    float targetX = 80.0f;
    float targetY = 80.0f;
    float size = 30.0f;        // glow radius, per cent of the larger side
    static constexpr std::tuple kFields{&FilterLensFlareParam::tag,     &FilterLensFlareParam::scheme,
                                        &FilterLensFlareParam::intensity, &FilterLensFlareParam::shape,
                                        &FilterLensFlareParam::lightX,  &FilterLensFlareParam::lightY,
                                        &FilterLensFlareParam::targetX, &FilterLensFlareParam::targetY,
                                        &FilterLensFlareParam::size};
    static FilterLensFlareParam defaults() { return {}; }
};
static_assert(sizeof(FilterLensFlareParam) == 36 && offsetof(FilterLensFlareParam, shape) == 12 &&
              offsetof(FilterLensFlareParam, lightX) == 16 && offsetof(FilterLensFlareParam, size) == 32);

struct FilterCrossLightParam {
    static constexpr int32_t kTag = 3253;
    int32_t tag = kTag;
    int32_t size = 30;            // longest ray in pixels; 0 draws none
    int32_t streakPattern = 1;    // the generator's seed
    int32_t brightness = 0;       // lift towards white, per cent
    int32_t type = 0;             // 0 plus, 1 diagonal cross, 2 six ways, 3 eight ways, 4 random
    int32_t colourMode = 0;       // 0 the pixel's, 1 the colour below, 2 and 3 rainbows
    int32_t thresholdA = 90;      // the brightness band's two ends, 0..100
    int32_t thresholdB = 100;
    uint16_t colourR = 0, colourG = 0, colourB = 0, colourA = 65535;
    static constexpr std::tuple kFields{
        &FilterCrossLightParam::tag,        &FilterCrossLightParam::size,       &FilterCrossLightParam::streakPattern,
        &FilterCrossLightParam::brightness, &FilterCrossLightParam::type,       &FilterCrossLightParam::colourMode,
        &FilterCrossLightParam::thresholdA, &FilterCrossLightParam::thresholdB, &FilterCrossLightParam::colourR,
        &FilterCrossLightParam::colourG,    &FilterCrossLightParam::colourB,    &FilterCrossLightParam::colourA};
    static FilterCrossLightParam defaults() { return {}; }
};
static_assert(sizeof(FilterCrossLightParam) == 40 && offsetof(FilterCrossLightParam, thresholdB) == 28 &&
              offsetof(FilterCrossLightParam, colourR) == 32 && offsetof(FilterCrossLightParam, colourA) == 38);

// Every field into its dialog's range: the flare's points to 0..100, its
// radius at least 0 (no upper bound), a non-finite float to the default;
// the cross light's threshold pair ordered. The cross light's brightness
// keeps a 0: only its dialog raises it.
FilterLensFlareParam sanitize(const FilterLensFlareParam& r);
FilterCrossLightParam sanitize(const FilterCrossLightParam& r);
bool withinLists(const FilterLensFlareParam& r);
bool withinLists(const FilterCrossLightParam& r);
bool recordsDiffer(const FilterLensFlareParam& a, const FilterLensFlareParam& b);
// The cross light's preview leaves the colour out.
bool recordsDiffer(const FilterCrossLightParam& a, const FilterCrossLightParam& b);

} // namespace QV
