#pragma once
// The fractal's final render: a square of the larger document side, every
// pixel its own point of the plane, on every core.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "generators/common/GeneratorLayer.h"
#include "generators/fractal/FractalColour.h"
#include "generators/fractal/FractalScan.h"

namespace QV {

class FractalRender {
public:
    // The points of a side × side scan with block size 1: column c and row
    // r reached by the scan's own additions from the minimum.
    FractalRender(const FractalParams& params, const FractalColours& colours, int side);

    // Rows [y, y + count), row r at offset r * side of each channel.
    void rows(int y, int count, uint16_t* red, uint16_t* green, uint16_t* blue) const;

    int side() const { return side_; }

    // Null when the side is refused or `cancelled` answered true.
    static std::unique_ptr<GeneratorLayer> render(const FractalParams& params, const FractalColours& colours,
                                                  int docWidth, int docHeight,
                                                  const std::function<bool()>& cancelled,
                                                  const std::function<void()>& rowDone);

private:
    FractalParams params_;
    FractalColour colour_;
    int side_;
    std::vector<double> xs_;
    std::vector<double> ys_;
};

} // namespace QV
