#pragma once
// The planes of one band call, addressed relative to the band origin
// (negative columns and rows are the margins).
#include <cstddef>
#include <cstdint>

namespace QV {

struct BandPlanes {
    int stride = 0;
    int count = 0;   // columns to process
    int channels = 0;
    const uint16_t* coverage = nullptr;
    uint16_t* const* source = nullptr;
    const uint16_t* sourceMask = nullptr;
    uint16_t* const* destination = nullptr;
    uint16_t* destinationMask = nullptr;
    const uint8_t* flags = nullptr;

    ptrdiff_t at(int x, int y) const { return ptrdiff_t(y) * stride + x; }
    // The activity byte of a column; a column in the margins takes the
    // nearest column of the band.
    bool active(int x) const
    {
        if (!flags || count <= 0)
            return true;
        return flags[x < 0 ? 0 : x >= count ? count - 1 : x] != 0;
    }
};

// Sums of one cell over a channel: colour over covered pixels with some
// opacity, opacity over every covered pixel.
struct CellSums {
    uint64_t colour = 0, mask = 0;
    uint32_t colourCount = 0, maskCount = 0;

    void add(const BandPlanes& b, int k, ptrdiff_t p)
    {
        if (b.coverage[p] == 0)
            return;
        const uint16_t m = b.sourceMask[p];
        if (m) {
            colour += b.source[k][p];
            ++colourCount;
        }
        mask += m;
        ++maskCount;
    }
    uint16_t colourMean() const { return colourCount ? uint16_t(colour / colourCount) : 0; }
    uint16_t maskMean() const { return maskCount ? uint16_t(mask / maskCount) : 0; }
};

// The means of the s x s cell whose left column is x0 (rows 0 .. s - 1) in
// the three colour channels, and of its opacity; zeros for a cell whose
// column is not active.
inline void cellMeans(const BandPlanes& b, int x0, int s, uint16_t (&mean)[3], uint16_t& maskMean)
{
    mean[0] = mean[1] = mean[2] = 0;
    maskMean = 0;
    if (!b.active(x0))
        return;
    for (int k = 0; k < 3; ++k) {
        CellSums sums;
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x)
                sums.add(b, k, b.at(x0 + x, y));
        mean[k] = sums.colourMean();
        if (k == 0)
            maskMean = sums.maskMean();
    }
}

} // namespace QV
