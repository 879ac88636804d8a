#pragma once
// Motion blur: a one-pole recursive smear along one straight direction,
// line after line in 14-bit fixed point, the shear applied by shifting the
// state by one entry.
#include <cstdint>

#include "filters/framework/FilterCommonFunction.h"

namespace QV {

class FilterMotionBlur : public FilterCommonFunction {
public:
    // storedAngle is the direction minus 90 (0..359 does work, 360 and up
    // nothing); factor is K = trunc(k x 16384).
    FilterMotionBlur(int32_t storedAngle = 0, int32_t factor = 14745);

    void processWhole(Pinsel* engine, const Rect& rect, const Rect& valid) override;
    const char* displayName() const override { return "モーションブラー"; }
    const char* className() const override { return "FilterMotionBlur"; }

    // k from a strength, in single precision: 1 / c with c = 2a, 3a or 5a,
    // kept within 0.0001..0.9.
    static float decayFor(int64_t strength);
    static int32_t factorFor(int64_t strength) { return static_cast<int32_t>(decayFor(strength) * 16384.0f); }
    // The direction turned into the stored angle (never negative).
    static int64_t storedAngleFor(int64_t direction);

    int32_t angle;
    int32_t factor;
};

class FilterMotionBlurWithData : public FilterMotionBlur {
public:
    using FilterMotionBlur::FilterMotionBlur;
    const char* className() const override { return "FilterMotionBlurWithData"; }
};

} // namespace QV
