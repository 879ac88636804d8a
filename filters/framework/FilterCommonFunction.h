#pragma once
// The application's base of whole-image engines, with pixel and row access
// to the planes inside the valid rectangle.
#include <cstdint>

#include "engine/tiles/ChannelValues.h"
#include "filters/framework/FilterWhole.h"

namespace QV {

class FilterCommonFunction : public Pinsel::FilterWhole {
public:
    FilterCommonFunction() = default;
    const char* className() const override { return "FilterCommonFunction"; }

    bool inside(const Point& p) const;
    int pixelIndex(const Point& p) const;
    // The channel values at p from the planes; 0 outside.
    void getPixel(const Point& p, PixelValues& out, uint16_t* const* planes) const;
    // Writes into the destination planes; 0 outside.
    int putPixel(const Point& p, const PixelValues& values);
    uint16_t getPlaneValue(const Point& p, const uint16_t* plane) const;
    int putPlaneValue(const Point& p, uint16_t value);
    // Marks n pixels from p as changed in the update cache.
    int notifyChanged(const Point& p, int n);

    // Clips a run to the valid rectangle; skip is the overhang on the left.
    bool clipRun(Point& p, int& count, int& skip) const;
    // Fills count samples with 65535, then copies the overlapping part of
    // the plane's row; leaves the buffer alone when nothing overlaps.
    void getPlaneRow(const Point& p, int count, uint16_t* buffer, const uint16_t* plane) const;
    // Copies the overlapping part of every channel's row; no fill.
    void getRow(const Point& p, int count, uint16_t* const* rows, uint16_t* const* planes) const;
    // Copies a row of count samples from p, inside the valid rectangle,
    // into the destination planes (channels, then the mask row); the
    // caller tells the cache.
    void putRow(const Point& p, int count, const uint16_t* const* rows, const uint16_t* maskRow);
    // Marks the blocks under the rectangle in the update cache.
    void notifyRect(const Rect& r, int n);
    // Writes a finished row (channels, then the mask row when given) into
    // the destination planes and tells the cache.
    void writeFinishedRow(const Point& p, int count, uint16_t* const* rows, const uint16_t* maskRow);

    // The bilinear sample of the source planes at (x, y), clamped to the
    // limits; answers the sample's coverage (0: nothing covered, values 0).
    // quad holds 4 values per channel; null takes the neighbour buffer.
    uint16_t sampleBilinear(float x, float y, PixelValues& out, uint16_t* quad = nullptr) const;
    // A plane's values at p, p + (stepX, 0), p + (0, stepY) and
    // p + (stepX, stepY); 0 outside the valid rectangle.
    void readQuad(const Point& p, int stepX, int stepY, uint16_t out[4], const uint16_t* plane) const;
    // Whether (i, j) lies inside the ellipse of half-axes hw, hh about (hw, hh).
    static bool insideEllipse(int i, int j, int hw, int hh);

    // The frame's limits and neighbour buffer, for the engines.
    int32_t limitLeft = 0, limitTop = 0, limitRight = 0, limitBottom = 0;
    uint16_t* neighbours = nullptr;
};

} // namespace QV
