/*
 * Holds the settings of a filter that shades each cell as a lit sphere; margins fits the band to
 * the cell size and processBuffer draws one row of cells.
 */
#pragma once
// Beads: every square cell becomes a glass bead of its mean colour, lit
// from the top left.
#include <cstdint>

#include "filters/framework/FilterCommonBuff.h"

namespace QV {

class FilterBead : public FilterCommonBuff {
public:
    FilterBead();

    const char* displayName() const override { return "ビーズ"; }
    const char* className() const override { return "FilterBead"; }
    void margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind) override;
    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;

    // Cell side in pixels; below 1 processBuffer leaves the band untouched.
    int32_t size = 50;
    // Nonzero puts mask 0 around the bead instead of the cell's mean mask.
    uint8_t transparentBackground = 0;
    uint8_t keepTexture = 1;
};

class FilterBeadWithData : public FilterBead {
public:
    FilterBeadWithData(int size, bool transparentBackground, bool keepTexture);
    const char* className() const override { return "FilterBeadWithData"; }
};

} // namespace QV
