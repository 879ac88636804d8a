#pragma once
// Sharpening with one of eight 3x3 kernels.
#include "filters/framework/FilterMatrix.h"

namespace QV {

class Pinsel::FilterSharp : public Pinsel::FilterMatrix {
public:
    explicit FilterSharp(int level = 0);

    void loadKernel();
    const char* displayName() const override { return "シャープ"; }
    const char* className() const override { return "FilterSharp"; }

    int32_t level;
};

} // namespace QV
