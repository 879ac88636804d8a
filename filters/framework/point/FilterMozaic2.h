/*
 * Declares the square-cell mosaic, whose single size is checked by validCellSize both when it is
 * constructed and when it is read.
 */
#pragma once
// The older mosaic: square cells of a size that divides 64.
#include <cstdint>

#include "filters/framework/FilterPixBlk.h"

namespace QV {

class ARCBase;

class Pinsel::FilterMozaic2 : public Pinsel::FilterPixBlk {
public:
    explicit FilterMozaic2(int cellSize = 8);
    static FilterMozaic2* read(ARCBase& body);
    // The test for v >= 1 must come before the remainder, or a size of 0 would divide by zero.
    static bool validCellSize(int v) { return v >= 1 && v <= 64 && (64 % v) == 0 && (v & (v - 1)) == 0; }

    int processBlock(Pinsel* engine, const Point& origin, PixBlkList& channels, PixBlk16& mask,
                     PixBlk16& coverage) override;
    void writeFields(ARCBase& archive) override;
    const char* displayName() const override { return "モザイク"; }
    const char* className() const override { return "FilterMozaic2"; }

    int32_t cellSize;   // 1, 2, 4, 8, 16, 32 or 64
};

} // namespace QV
