#pragma once
// The circular blur built from a radius.
#include "filters/framework/FilterMatrix2.h"

namespace QV {

class Pinsel::FilterOutFocus3 : public Pinsel::FilterMatrix2 {
public:
    FilterOutFocus3(float radius, int value, int mergeKind, int skip = 0);

    // Builds the kernel from radius; a radius that is not finite or not
    // above 0 builds none (the run then writes nothing); above 250 counts
    // as 250.
    void makeKernel();
    const char* displayName() const override { return "ぼかし"; }
    const char* className() const override { return "FilterOutFocus3"; }

    // The kernel's weights for a radius, as makeKernel builds them (size
    // (2r + 1)^2, r from the radius); empty for no kernel.
    static std::vector<int16_t> kernelFor(float radius, int& r);

    float radius;
    int32_t value;
    int32_t focusMergeKind;
};

} // namespace QV
