#pragma once
// The gradation model: a type, colour stops, two shape parameters and the
// size of the area drawn, with the colour of one pixel of it.
#include <cstdint>
#include <vector>

#include "engine/tiles/colour/HsvColor.h"
#include "filters/framework/FilterRandom.h"

namespace QV {

struct GradationStop {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;
    int32_t position = 0;  // per mille along the multi-colour axis
    uint16_t mark = 0xFFFF;

    bool operator==(const GradationStop&) const = default;
};

struct GradationRgb {
    uint16_t red = 0;
    uint16_t green = 0;
    uint16_t blue = 0;

    bool operator==(const GradationRgb&) const = default;
};

class ToolGradation {
public:
    enum Type : int32_t {
        CornersRgb = 0,
        CornersHsvShort = 1,
        CornersHsvLong = 2,
        CornersHlsShort = 3,
        CornersHlsLong = 4,
        CornersNoise = 5,
        Spiral = 6,
        ReversingSpiral = 7,
        SteppedRings = 8,
        SineSpiral = 9,
        LinearStops = 10,
        TypeCount = 11,
    };

    virtual ~ToolGradation() = default;

    // The stops a type needs at least; 0 for a type that does not exist.
    static int minimumStops(int type);

    // The colour of pixel (x, y), y growing downwards. Noise draws one
    // number from the render's sequence per call.
    GradationRgb colorAt(int x, int y);

    // Starts the noise sequence again, as every render does, and moves it
    // to where a render stands after `pixels` evaluations.
    void restartNoise(uint64_t pixels = 0);

    int32_t type = 0;
    std::vector<GradationStop> stops;
    int32_t param1 = 0;
    int32_t param2 = 0;
    int32_t width = 100;
    int32_t height = 100;
    float lastX = 0.0f;
    float lastY = 0.0f;

private:
    GradationRgb evalCornersRgb(int x, int y);
    GradationRgb evalCornersHsv(int x, int y, bool longArcs);
    GradationRgb evalCornersHls(int x, int y, bool longArcs);
    GradationRgb evalCornersNoise();
    GradationRgb evalTwoColour(int x, int y);
    GradationRgb evalLinearStops(int x, int y);

    // tx, ty from 0 at the top-left to 1 at the bottom-right; a one-pixel
    // side gives 0.
    void cornerFractions(int x, int y, float& tx, float& ty);

    // The corners' conversions, kept while the corner colours stay: every
    // pixel would otherwise convert the same four colours again.
    struct CornerCache {
        uint16_t rgb[4][3] = {};
        bool hsvValid = false;
        bool hlsValid = false;
        HsvColor hsv[4];
        float hue[4] = {}, luma[4] = {}, chroma[4] = {};
    };
    bool cornersCached(bool hls);

    FilterRandom noise_;
    CornerCache corners_;
};

// A float channel value as the evaluators store it: clamped to 0..65535,
// then truncated toward zero (anything not a number gives 0).
uint16_t gradationChannel(float v);

} // namespace QV
