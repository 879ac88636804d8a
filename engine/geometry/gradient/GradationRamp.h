#pragma once
// Gradation ramps: a node one pixel high holding the colours of a gradient
// between two colours, in RGB, HLS or HSV, over repetitions whose lengths
// may shrink towards one end, the centre or both ends.
#include <cstdint>

#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/colour/HsvColor.h"

namespace QV {

class FBitmap;

enum GradationModel : int {
    GradationRGB = 0,
    GradationHLSShort = 1,
    GradationHLSLong = 2,
    GradationHSVShort = 3,
    GradationHSVLong = 4,
};

enum GradationShrink : int {
    ShrinkNone = 0,
    ShrinkStart = 1,
    ShrinkEnd = 2,
    ShrinkCentre = 3,
    ShrinkBothEnds = 4,
};

class GradationBase {
public:
    virtual ~GradationBase() = default;
    virtual void setEnds(const ChannelValues& atZero, const ChannelValues& atOne, bool longWay) = 0;
    virtual ChannelValues colorAt(float t) const = 0;

protected:
    // Start hue and signed step in hundredths of a degree.
    void hueArc(uint32_t h0, uint32_t h1, bool grey0, bool grey1, float& start, float& step) const;
    // start + step * t on the circle 0..35999.
    static uint32_t hueAt(float start, float step, float t);
    void keepEnds(const ChannelValues& atZero, const ChannelValues& atOne, bool longWayAround);

    ChannelValues colour0, colour1;
    bool longWay = false;
};

class GradationHLS : public GradationBase {
public:
    struct dataOfHLS {
        virtual ~dataOfHLS() = default;
        uint16_t hue = 0;
        uint16_t luma = 0;
        uint16_t saturation = 0;
    };
    void setEnds(const ChannelValues& atZero, const ChannelValues& atOne, bool longWay) override;
    ChannelValues colorAt(float t) const override;

private:
    dataOfHLS ends[2];
};

class GradationHSV : public GradationBase {
public:
    void setEnds(const ChannelValues& atZero, const ChannelValues& atOne, bool longWay) override;
    ChannelValues colorAt(float t) const override;

private:
    HsvColor ends[2];
};

// The segment lengths, or false when the settings give no ramp (fewer than
// one segment, a base length below 1, a ratio that is not finite or not
// above 0, a total of 0 or above 65,535).
bool gradationLengths(int segments, int baseLength, float ratio, int shrinkMode, int* lengths);

// E fractions of a segment for profile a (clamped into the segment; a that
// is not finite counts as 0.5), reversed on request.
void gradationProfile(int length, float a, bool reversed, float* out);

// The ramp node, owned by the caller; null when the colours' channel counts
// differ or the settings give no ramp.
FBitmap* makeGradationRamp(const ChannelValues& first, const ChannelValues& second, uint8_t thereAndBack,
                           float profile, float ratio, int repetitions, int shrinkMode, int colourModel,
                           int baseLength);

} // namespace QV
