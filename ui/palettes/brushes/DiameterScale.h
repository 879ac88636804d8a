#pragma once
// The diameter slider's scale: positions 1 to 100 are diameters 1 to 100,
// positions 101 to 140 diameters 110 to 500 in steps of 10.

namespace brushes {

constexpr int kDiameterSliderMin = 1;
constexpr int kDiameterSliderMax = 140;

inline float diameterToSlider(float d)
{
    return d <= 100.0f ? d : 100.0f + (d - 100.0f) * 0.1f;
}

inline float sliderToDiameter(float p)
{
    return p <= 100.0f ? p : 100.0f + (p - 100.0f) * 10.0f;
}

} // namespace brushes
