// The shared sampling of the deformation engines, as members of the
// whole-image frame.
#include <cmath>
#include <cstdint>

#include "filters/framework/FilterCommonFunction.h"

namespace QV {

// The shorter axis is stretched to the longer half size, so a circle test serves every ellipse.
// Divisions and root truncate toward zero and the comparison is strict: with half sizes 15 and 11,
// pixel (0, 11) has root 15 and is out, while (1, 11) has 14 and is in. Two zero half sizes leave
// nothing inside.
bool FilterCommonFunction::insideEllipse(int i, int j, int hw, int hh)
{
    int64_t ex = i - hw, ey = j - hh;
    if (hw > hh) {
        if (hh != 0)
            ey = ey * hw / hh;
        return static_cast<int64_t>(std::sqrt(static_cast<double>(ex * ex + ey * ey))) < hw;
    }
    if (hw != 0)
        ex = ex * hh / hw;
    return static_cast<int64_t>(std::sqrt(static_cast<double>(ex * ex + ey * ey))) < hh;
}

// Fills out in the order p, neighbour in x, neighbour in y, diagonal; the weights in
// sampleBilinear rely on that order. A step of 0 repeats the pixel.
void FilterCommonFunction::readQuad(const Point& p, int stepX, int stepY, uint16_t out[4], const uint16_t* plane) const
{
    const Point far(p.x + stepX, p.y + stepY);
    if (inside(p) && inside(far)) {
        const int at = pixelIndex(p);
        out[0] = plane[at];
        out[1] = plane[at + stepX];
        out[2] = plane[at + stepY * stride];
        out[3] = plane[at + stepY * stride + stepX];
        return;
    }
    out[0] = getPlaneValue(p, plane);
    out[1] = getPlaneValue(Point(p.x + stepX, p.y), plane);
    out[2] = getPlaneValue(Point(p.x, p.y + stepY), plane);
    out[3] = getPlaneValue(far, plane);
}

// Returns the interpolated coverage and appends one colour value per channel to out. The raw
// neighbours go to quad, four per channel, but stay unwritten when the sample ends early with
// zeros.
uint16_t FilterCommonFunction::sampleBilinear(float x, float y, PixelValues& out, uint16_t* quad) const
{
    out.clear();
    // A non-finite position would make the conversions below undefined.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        out.append(channelCount, 0);
        return 0;
    }
    if (x < 0.0f)
        x = 0.0f;
    if (x >= static_cast<float>(limitRight))
        x = static_cast<float>(limitRight - 1);
    if (y < 0.0f)
        y = 0.0f;
    if (y >= static_cast<float>(limitBottom))
        y = static_cast<float>(limitBottom - 1);
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    // The limits act as exclusive ends: with limitRight 30, x = 30 becomes 29 and the step 0 keeps
    // column 30 from being read.
    const int sx = x0 + 1 == limitRight ? 0 : 1, sy = y0 + 1 == limitBottom ? 0 : 1;
    const Point p(x0, y0);
    uint16_t cov[4];
    readQuad(p, sx, sy, cov, sourceMaskPlane);
    if ((cov[0] | cov[1] | cov[2] | cov[3]) == 0) {
        out.append(channelCount, 0);
        return 0;
    }
    // Weights are fixed point with 16384 as one. Fractions 0.25 and 0.5 give wx 12288 and wy 8192,
    // hence 6144, 2048, 6144 and 2048, which again sum to 16384.
    const int wx = static_cast<int>(16384.0f - (x - static_cast<float>(x0)) * 16384.0f);
    const int wy = static_cast<int>(16384.0f - (y - static_cast<float>(y0)) * 16384.0f);
    const uint32_t w[4] = {static_cast<uint16_t>((wx * wy) >> 14), static_cast<uint16_t>(wy - ((wx * wy) >> 14)),
                           static_cast<uint16_t>(wx - ((wx * wy) >> 14)),
                           static_cast<uint16_t>(16384 - wx - wy + ((wx * wy) >> 14))};
    const uint32_t coverage = (cov[0] * w[0] + cov[1] * w[1] + cov[2] * w[2] + cov[3] * w[3]) >> 14;
    uint16_t* q = quad ? quad : neighbours;
    uint16_t local[4];
    const bool all = cov[0] && cov[1] && cov[2] && cov[3];
    // Stays 0 when the covered neighbours have no weight, which the division below must test for.
    uint64_t weight = 0;
    if (!all)
        for (int k = 0; k < 4; ++k)
            weight += static_cast<uint64_t>(w[k]) * cov[k];
    // Both corners inside: the four offsets once for every channel.
    const bool direct = inside(p) && inside(Point(x0 + sx, y0 + sy));
    const int at = direct ? pixelIndex(p) : 0;
    const int off[4] = {0, sx, sy * stride, sy * stride + sx};
    for (int c = 0; c < channelCount; ++c) {
        uint16_t* v = q ? q + 4 * c : local;
        if (direct) {
            const uint16_t* plane = sourcePlanes[c] + at;
            for (int k = 0; k < 4; ++k)
                v[k] = plane[off[k]];
        } else {
            readQuad(p, sx, sy, v, sourcePlanes[c]);
        }
        uint32_t value;
        if (all) {
            value = (v[0] * w[0] + v[1] * w[1] + v[2] * w[2] + v[3] * w[3]) >> 14;
        } else {
            // Only the covered neighbours count, each by its weight and coverage.
            uint64_t sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += static_cast<uint64_t>(w[k]) * cov[k] * v[k];
            value = weight ? static_cast<uint32_t>(sum / weight) : 0;
        }
        out.add(static_cast<uint16_t>(value));
    }
    return static_cast<uint16_t>(coverage);
}

} // namespace QV
