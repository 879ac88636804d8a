#pragma once
// The mosaic: each 64x64 block cut into columns x rows cells, each filled
// with its mean; the selection edge becomes blocky too.
#include <cstdint>

#include "filters/framework/FilterPixBlk.h"

namespace QV {

class ARCBase;

// Averages each cell of a block between the given borders (count + 1
// entries each, from 0 to 64).
void mosaicCells(PixBlkList& channels, PixBlk16& mask, const PixBlk16& coverage, const int* xBorders, int columns,
                 const int* yBorders, int rows);

class Pinsel::FilterMozaic3 : public Pinsel::FilterPixBlk {
public:
    FilterMozaic3(int columns = 8, int rows = 8);
    static FilterMozaic3* read(ARCBase& body);

    int processBlock(Pinsel* engine, const Point& origin, PixBlkList& channels, PixBlk16& mask,
                     PixBlk16& coverage) override;
    void writeFields(ARCBase& archive) override;
    const char* displayName() const override { return "モザイク"; }
    const char* className() const override { return "FilterMozaic3"; }

    int32_t columns;   // 1 to 64
    int32_t rows;      // 1 to 64
};

} // namespace QV
