#pragma once
// An image as plain planes for engine tests: channel planes (one or
// three), the opacity plane and a selection coverage plane.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace QV::testkit {

struct PlainImage {
    PlainImage(int width, int height, int channels);

    int width, height, channels;
    std::vector<std::vector<uint16_t>> planes;   // channel planes
    std::vector<uint16_t> opacity;
    // Selection coverage over the whole image; empty: all selected.
    std::vector<uint16_t> coverage;

    uint16_t& at(int c, int x, int y) { return planes[size_t(c)][size_t(y) * width + x]; }
    uint16_t at(int c, int x, int y) const { return planes[size_t(c)][size_t(y) * width + x]; }
    uint16_t coverageAt(int x, int y) const { return coverage.empty() ? 0xFFFF : coverage[size_t(y) * width + x]; }
    // Selects a rectangle (inclusive) with a value; the rest unselected.
    void select(int left, int top, int right, int bottom, uint16_t value = 0xFFFF);
    // The inclusive bounds of the opaque pixels; false (right and bottom
    // -1) when there are none.
    bool opaqueBounds(int& left, int& top, int& right, int& bottom) const;
    // Cuts an inclusive rectangle to the opaque content, as the framework
    // cuts the work area; false when nothing is left.
    bool cutToOpaque(int& left, int& top, int& right, int& bottom) const;
    // Random samples from a seed; transparent where every seventh value falls.
    void fillRandom(uint32_t seed, bool transparentPatches);
    bool operator==(const PlainImage& o) const
    {
        return planes == o.planes && opacity == o.opacity;
    }
};

} // namespace QV::testkit
