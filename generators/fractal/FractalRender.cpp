/*
 * Evaluates the fractal at full size, one point per pixel. The constructor tabulates the
 * coordinates of columns and rows, and rows then turns any band of them into colours by way of
 * countAt and FractalColour. Since rows reads fixed tables and writes to the caller's buffers,
 * bands do not depend on one another or on their order.
 */
#include "generators/fractal/FractalRender.h"

#include <memory>

#include "generators/common/BandRender.h"

namespace QV {

FractalRender::FractalRender(const FractalParams& params, const FractalColours& colours, int side)
    : params_(params), colour_(params.colouring, params.colourStep, params.maxIterations, colours),
      side_(side > 0 ? side : 0)
{
    FractalScan scan;
    // Begin is used for its start point and step sizes alone; the scan itself is never walked.
    scan.Begin(params, side_, side_, 1);
    // Repeated addition, as the one-thread scan steps: y min + r * dy would
    // differ in the last bits.
    xs_.resize(static_cast<size_t>(side_));
    ys_.resize(static_cast<size_t>(side_));
    double x = scan.rowStartX, y = scan.rowStartY;
    for (int i = 0; i < side_; ++i) {
        xs_[static_cast<size_t>(i)] = x;
        ys_[static_cast<size_t>(i)] = y;
        x += scan.dx;
        y += scan.dy;
    }
}

// The caller must keep y + count within the side and give each channel room for count * side
// values, as nothing is checked here.
void FractalRender::rows(int y, int count, uint16_t* red, uint16_t* green, uint16_t* blue) const
{
    for (int r = 0; r < count; ++r) {
        const int row = y + r;
        const double py = ys_[static_cast<size_t>(row)];
        // Offsets count from the start of the band, while row, used for the coordinate and colour,
        // counts from the top of the image.
        const size_t at = static_cast<size_t>(r) * static_cast<size_t>(side_);
        for (int c = 0; c < side_; ++c) {
            const int n = FractalScan::countAt(params_.type, xs_[static_cast<size_t>(c)], py, params_.pRe,
                                               params_.pIm, params_.maxIterations);
            const FractalRgb rgb = colour_.at(c, row, side_, side_, n);
            red[at + c] = rgb.red;
            green[at + c] = rgb.green;
            blue[at + c] = rgb.blue;
        }
    }
}

std::unique_ptr<GeneratorLayer> FractalRender::render(const FractalParams& params, const FractalColours& colours,
                                                      int docWidth, int docHeight,
                                                      const std::function<bool()>& cancelled,
                                                      const std::function<void()>& rowDone)
{
    return GeneratorLayer::render(
        docWidth, docHeight,
        [&params, &colours](int side) -> BandRender::Evaluate {
            // The returned function shares ownership of the renderer, so the tables live as long
            // as any copy of it does. The renderer keeps its own copy of the settings.
            auto f = std::make_shared<const FractalRender>(params, colours, side);
            return [f](int y, int count, uint16_t* r, uint16_t* g, uint16_t* b) { f->rows(y, count, r, g, b); };
        },
        cancelled, rowDone);
}

} // namespace QV
