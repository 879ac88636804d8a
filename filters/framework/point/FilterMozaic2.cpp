/*
 * Averages square cells in a 64x64 block by handing evenly spaced borders to mosaicCells, with the
 * same borders for both axes.
 */
#include "filters/framework/point/FilterMozaic2.h"

#include <memory>

#include "engine/bitmap/NodeMarkers.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Err.h"
#include "filters/framework/point/FilterMozaic3.h"

namespace QV {

Pinsel::FilterMozaic2::FilterMozaic2(int size) : cellSize(validCellSize(size) ? size : 8) {}

Pinsel::FilterMozaic2* Pinsel::FilterMozaic2::read(ARCBase& body)
{
    const int32_t size = readI32(body);
    // A bad size in a record is an error, whereas the constructor silently falls back to 8.
    if (!validCellSize(size))
        throwError(ErrStream);
    std::unique_ptr<FilterMozaic2> f(new FilterMozaic2(size));
    readEndMarker(body);
    return f.release();
}

void Pinsel::FilterMozaic2::writeFields(ARCBase& ar)
{
    writeI32(ar, cellSize);
    writeEndMarker(ar);
}

int Pinsel::FilterMozaic2::processBlock(Pinsel*, const Point&, PixBlkList& channels, PixBlk16& mask,
                                        PixBlk16& coverage)
{
    const int n = 64 / cellSize;
    // Size 1 needs 65 borders, the most possible; size 16 gives 0, 16, 32, 48, 64.
    int b[65];
    for (int k = 0; k <= n; ++k)
        b[k] = k * cellSize;
    mosaicCells(channels, mask, coverage, b, n, b, n);
    return 1;
}

} // namespace QV
