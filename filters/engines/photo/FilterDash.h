#pragma once
// Zoom: every pixel becomes the mean of samples on its way towards the
// rectangle's centre (radial), along an arc around it (circular) or along
// a turning path (twist). Even square rings around the centre are computed
// in full; odd rings are interpolated from their neighbours.
#include <cstdint>
#include <vector>

#include "filters/framework/FilterCommonFunction.h"

namespace QV {

class FilterDash : public FilterCommonFunction {
public:
    enum Kind : int32_t { Radial = 0, Circular = 1, Twist = 2 };

    // Strength 1..100, clear ratio 0..100, precision 0..2, the angle by kind
    // (twist -45..45, circular 1..90); values beyond are held to them.
    FilterDash(int32_t kind = Radial, int32_t precision = 1, int32_t strength = 100, int32_t clearRatio = 35,
               int32_t angle = 20);

    void processWhole(Pinsel* engine, const Rect& rect, const Rect& valid) override;
    const char* displayName() const override { return "ズーム"; }
    const char* className() const override { return "FilterDash"; }

    int32_t kind;
    int32_t precision;
    int32_t strength;
    int32_t clearRatio;
    int32_t angle;

    // The numbers of one run, for the ring walk.
    struct Geometry {
        Rect rect;
        int cx = 0, cy = 0;       // the centre in image coordinates
        int half = 0;             // max (W / 2, H / 2)
        int rings = 0;
        float r0 = 0.0f, g = 0.0f, diagonal = 0.0f;
    };

private:
    // One pixel from its samples; false when it is left as it is.
    void computePixel(const Geometry& geo, int x, int y, std::vector<uint64_t>& sums);
    // An odd ring's pixel from the two cut points; false sends it to computePixel.
    bool interpolatePixel(const Geometry& geo, int x, int y, int side);
    void oddRing(const Geometry& geo, int ring, std::vector<uint64_t>& sums);
};

class FilterDashWithData : public FilterDash {
public:
    using FilterDash::FilterDash;
    const char* className() const override { return "FilterDashWithData"; }
};

} // namespace QV
