#pragma once
// Line drawing: short straight strokes in a random point's colour, their
// direction from the hue folded onto the half turn, quantised and turned
// by a base angle.
#include <cstdint>
#include <memory>

#include "filters/framework/FilterBuffAll.h"
#include "filters/framework/FilterRandom.h"

namespace QV {

class FilterByLine : public Pinsel::FilterBuffAll {
public:
    FilterByLine();

    bool processBuffer(Pinsel* engine, const Rect& rect, int stride, int count, const Point& position,
                       uint16_t* coverage, int channelCount, uint16_t* const* source, uint16_t* sourceMask,
                       uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* columnFlags) override;
    const char* displayName() const override { return "線描"; }
    const char* className() const override { return "FilterByLine"; }

    // The stroke's angle in whole degrees (0 up, clockwise) for a colour.
    int angleFor(uint16_t r, uint16_t g, uint16_t b) const;
    // The brightness cycle: the g-th step of +1 %, -2 %, ... applied to v.
    static uint16_t cycled(uint16_t v, int g);

    int32_t lineLength = 100;   // 4..500
    int32_t divisions = 16;     // 1..180
    int32_t baseAngle = 0;      // 0..179

protected:
    struct FreeTable {
        void operator()(double* p) const noexcept;
    };
    // Entries 0..179 sine, 180..359 cosine of whole degrees.
    std::unique_ptr<double, FreeTable> table_;
};

class FilterByLineWithData : public FilterByLine {
public:
    FilterByLineWithData(int lineLength, int divisions, int baseAngle);
    // A record's base angle reduced into 0..179.
    static int32_t reduceAngle(int32_t angle);
    const char* className() const override { return "FilterByLineWithData"; }
};

} // namespace QV
