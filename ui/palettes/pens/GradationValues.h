#pragma once
// The tone gradation page's controls as the tone gradient they stand for:
// two grey ends from the level slider, a direction, a style, a repeat, a
// distortion and a middle.
#include <memory>

#include "engine/tiles/Color16.h"
#include "ui/color/model/ColorSource.h"

namespace pens {

struct GradationPage {
    enum Direction : int { AToB = 0, BToA = 1, AToBToA = 2, BToAToB = 3 };
    static constexpr int kStyles = 6;
    static constexpr int kDistortions = 5;
    static constexpr int kRepeats = 10;

    int direction = AToB;
    int styleIndex = 0;
    int distortionIndex = 0;
    int repeatIndex = 0;
    int middle = 50;       // percent
    int levelB = 0;        // the level slider's first thumb
    int levelA = 255;      // and its second

    // Directions, lists and middle back to their first values; the levels
    // stay.
    void Reset();
    // The distortion list counts only with more than one repeat.
    bool DistortionEnabled() const { return repeatIndex != 0; }
};

// The grey of a level slider value (0 to 255).
QV::Color16 greyOfLevel(int level);
// The gradient shape of a style list index; 2 (linear) for any other.
int32_t shapeOfStyle(int index);

// The values handed to the preview and the panel: a gradient's settings,
// whose colour model the tone gradient leaves alone.
struct GradationValues : tvcolor::GradientSettings {};
GradationValues gradationValues(const GradationPage& page);
std::unique_ptr<tvcolor::CColorToneGrad> toneGradient(const GradationValues& v);

} // namespace pens
