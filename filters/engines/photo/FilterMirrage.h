#pragma once
// Mirage: every pixel blended with up to nine copies shifted progressively
// along one direction, kept everywhere, where brighter or where darker.
#include <cstdint>

#include "filters/framework/FilterCommonFunction.h"

namespace QV {

class FilterMirrage : public FilterCommonFunction {
public:
    enum Mode : int32_t { KeepBrighter = 0, KeepDarker = 1, KeepAll = 2 };

    FilterMirrage(int storedAngle = 45, int width = 30, int centreWeight = 5, int count = 5, int mode = KeepAll);

    void processWhole(Pinsel* engine, const Rect& rect, const Rect& valid) override;
    const char* displayName() const override { return "ミラージュ"; }
    const char* className() const override { return "FilterMirrage"; }

    // The offset of copy i for a rectangle of W x H pixels.
    void copyOffset(int W, int H, int i, int& dx, int& dy) const;
    // The centre's weight against the copies.
    int centreWeightFor() const;
    static int brightness(uint32_t c0, uint32_t c1, uint32_t c2) { return static_cast<int>((29 * c2 + 76 * c0 + 151 * c1) >> 8); }

    int32_t angle;
    int32_t width;
    int32_t centreWeight;
    int32_t count;
    int32_t mode;
};

class FilterMirrageWithData : public FilterMirrage {
public:
    using FilterMirrage::FilterMirrage;
    const char* className() const override { return "FilterMirrageWithData"; }
};

} // namespace QV
