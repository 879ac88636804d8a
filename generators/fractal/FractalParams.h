#pragma once
// The fractal generator's settings.
#include <cstdint>

namespace QV {

struct FractalParams {
    static constexpr int kTypeCount = 7;
    static constexpr int kColouringCount = 10;
    static constexpr int kMaxIterations = 9999;

    int32_t type = 0;
    int32_t colouring = 0;
    int32_t colourStep = 50;
    int32_t maxIterations = 100;
    double xMin = -2.2;
    double xMax = 0.8;
    double yMin = -1.5;
    double yMax = 1.5;
    double pRe = 0.0;
    double pIm = 0.0;
    int32_t previewWidth = 0;
    int32_t previewHeight = 0;
    int32_t showDocumentFrame = 0;
};

// The colours a colouring may use, fixed when the dialog opens.
struct FractalColours {
    uint16_t colour1[3] = {0, 0, 0};
    uint16_t colour2[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    float baseHue = 0.0f;  // hue of colour 1 in degrees
};

} // namespace QV
