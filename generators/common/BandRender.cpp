/*
 * Renders an image in bands of at most 64 rows, so memory grows with the width and not the height.
 * One three-plane buffer serves every band, so a receiver must use or copy the rows before it
 * returns.
 */
#include "generators/common/BandRender.h"

#include <algorithm>
#include <vector>

#include "filters/framework/ParallelRows.h"

namespace QV {

bool BandRender::run(int width, int height, const Evaluate& evaluate, const Deliver& deliver,
                     const Cancelled& cancelled)
{
    if (width <= 0 || height <= 0)
        return true;
    const size_t plane = static_cast<size_t>(width) * kBandRows;
    std::vector<uint16_t> buffer(plane * 3);
    uint16_t* red = buffer.data();
    uint16_t* green = red + plane;
    uint16_t* blue = green + plane;
    for (int top = 0; top < height; top += kBandRows) {
        if (cancelled && cancelled())
            return false;
        const int rows = std::min(kBandRows, height - top);
        // Workers get row ranges counted within the band, last included; only the y passed to
        // evaluate adds top. A height of 150 gives bands of 64, 64 and 22 rows.
        ParallelRows::run(rows, 1, [&](int first, int last) {
            const size_t at = static_cast<size_t>(first) * width;
            evaluate(top + first, last - first + 1, red + at, green + at, blue + at);
        });
        deliver(top, rows, red, green, blue);
    }
    return true;
}

} // namespace QV
