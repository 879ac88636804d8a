/*
 * Adds one disc per cell into a band cleared to black, so overlapping discs build up light.
 * margins must run first: it resets the call count and sets the base radius and left margin that
 * processBuffer reads. Each processBuffer call then clears the rows not yet reached, draws one row
 * of cells and counts itself.
 */
#include "filters/engines/blocks/FilterCircle.h"

#include <algorithm>
#include <cmath>

#include "filters/engines/blocks/BandPlanes.h"
#include "filters/engines/common/Luma.h"

namespace QV {

FilterCircle::FilterCircle() : FilterCommonBuff(0, 0) {}

FilterCircleWithData::FilterCircleWithData(int s, int m)
{
    size = s;
    magnification = m;
}

void FilterCircle::margins(int& top, int& bottom, int& left, int& right, int& lines, int& merge)
{
    const int s = std::max(size, 1), c = s * (magnification + 1) - s / 2;
    top = c, bottom = c + s, left = c, right = c, lines = s, merge = 1;
    left_ = c;
    calls_ = 0;
    // Half the diagonal between a cell's corner pixels plus 1, so the base disc reaches the
    // corners: about 11.6 at size 16.
    baseRadius_ = std::sqrt(2.0f) * float(s - 1) / 2.0f + 1.0f;
}

bool FilterCircle::processBuffer(Pinsel*, const Rect&, int stride, int count, const Point&, uint16_t* coverage,
                                 int channels, uint16_t* const* source, uint16_t* sourceMask,
                                 uint16_t* const* destination, uint16_t* destinationMask, const uint8_t* flags)
{
    if (channels == 3 && count > 0 && size >= 1) {
        const BandPlanes b{stride, count, channels, coverage, source, sourceMask, destination, destinationMask, flags};
        const int s = size, m = magnification, cells = (count + s - 1) / s;
        // Black under the discs, margins included: the whole band on the
        // first call, then the rows that no earlier band has reached.
        for (int y = calls_ == 0 ? 0 : m * s; y < (m + 1) * s; ++y)
            for (int k = 0; k < 3; ++k)
                std::fill(destination[k] + b.at(-left_, y), destination[k] + b.at(count + left_, y), uint16_t(0));
        const float b0 = baseRadius_;
        const float weightScale = 0.68f * float(m == 1 ? 2 : m);
        for (int i = 0; i < cells; ++i) {
            const int x0 = i * s;
            uint16_t mean[3], maskMean;
            cellMeans(b, x0, s, mean, maskMean);
            const uint32_t l = luma16(mean[0], mean[1], mean[2]);
            // Black gives r equal to b0 and white gives b0 times m; at magnification 1 the radius
            // is the same for any colour.
            const float r = b0 + float(l) * b0 * float(m - 1) / 65535.0f;
            const float weight = b0 / (weightScale * r * r);
            const int o = int(float(s - 1) / 2.0f - r), w = int(2.0f * (r + 1.0f));
            for (int y = 0; y < w; ++y)
                for (int x = 0; x < w; ++x) {
                    const float d = std::sqrt((float(x) - r) * (float(x) - r) + (float(y) - r) * (float(y) - r));
                    if (d >= r)
                        continue;
                    const float e = r - d;
                    const ptrdiff_t p = b.at(x0 + o + x, o + y);
                    if (!(destination[0][p] == 65535 && destination[1][p] == 65535 && destination[2][p] == 65535))
                        for (int k = 0; k < 3; ++k) {
                            // The light added grows with the distance d from the centre, so the
                            // centre itself gets none; at magnification 1 it stays below 1 / 1.36,
                            // about 0.74, of the mean.
                            const float add = e >= 1.0f ? float(mean[k]) * d * weight : float(mean[k]) * e * d * weight;
                            destination[k][p] = uint16_t(std::min(65535.0f, float(int(float(destination[k][p]) + add))));
                        }
                    uint16_t& dm = destinationMask[p];
                    if (!(maskMean == 65535 && dm == 65535)) {
                        const uint32_t a = e < 1.0f ? uint32_t(int(float(maskMean) * e)) : maskMean;
                        // Joins the two coverages as 65535 - (65535 - dm) * (65535 - a) / 65535.
                        // Adding the top bit turns 65535 into 65536, so over an empty mask the
                        // result is exactly a; 32768 over 32768 gives 49152.
                        const uint32_t inv = 65535u - dm;
                        dm = uint16_t(65535u - (((inv + (inv >> 15)) * (65535u - a)) >> 16));
                    }
                }
        }
    }
    ++calls_;
    return true;
}

} // namespace QV
