/*
 * Hands a block's channels, mask and coverage to processPixels, as two samples of each when all
 * are uniform and otherwise as expanded 64 by 64 buffers, and keeps what it leaves in the channels
 * and the mask.
 */
#include "filters/framework/FilterDot.h"

#include <vector>

namespace QV {

int Pinsel::FilterDot::processBlock(Pinsel* engine, const Point& origin, PixBlkList& channels, PixBlk16& mask,
                                    PixBlk16& coverage)
{
    const int n = channels.length();
    bool uniform = mask.isUniform() && coverage.isUniform();
    for (int c = 0; c < n && uniform; ++c)
        uniform = channels.at(c).isUniform();
    if (uniform && allowsUniformShortcut()) {
        // Two samples per channel, then two of mask and two of coverage: 3 channels make 10, with
        // the mask at 6 and the coverage at 8. rows points in here, so it must not grow.
        std::vector<uint16_t> samples(static_cast<size_t>(2 * n + 4));
        std::vector<uint16_t*> rows(static_cast<size_t>(n > 0 ? n : 1));
        for (int c = 0; c < n; ++c) {
            samples[2 * c] = samples[2 * c + 1] = channels.at(c).fill;
            rows[c] = &samples[2 * c];
        }
        uint16_t* m = &samples[2 * n];
        uint16_t* v = &samples[2 * n + 2];
        m[0] = m[1] = mask.fill;
        v[0] = v[1] = coverage.fill;
        const int kind = processPixels(engine, 2, 1, 4, origin, n, rows.data(), m, v);
        // Only the first sample is kept, so a result that varies within the block would be lost
        // here.
        for (int c = 0; c < n; ++c)
            channels.at(c).fillValue(rows[c][0]);
        mask.fillValue(m[0]);
        return kind;
    }
    std::vector<uint16_t*> rows(static_cast<size_t>(n > 0 ? n : 1));
    for (int c = 0; c < n; ++c)
        rows[c] = channels.at(c).writableDataExpanded();
    uint16_t* m = mask.writableDataExpanded();
    uint16_t* v = coverage.writableDataExpanded();
    const int kind = processPixels(engine, 64, 64, 8192, origin, n, rows.data(), m, v);
    // The coverage copy is not written back; give its samples up.
    coverage.compact();
    return kind;
}

} // namespace QV
