/*
 * Turns a gradation model into pixels, asking it for one colour per coordinate. The final render
 * passes an evaluator to the generator layer, which comes back to the row routine for its pixels,
 * while the preview writes 8-bit pixels straight into the caller's buffer. Both set the model's
 * noise sequence before their first pixel.
 */
#include "generators/gradation/GradationRender.h"

#include "generators/common/BandRender.h"

namespace QV {

void GradationRender::rows(const ToolGradation& model, int y, int count, uint16_t* red, uint16_t* green,
                           uint16_t* blue)
{
    ToolGradation g = model;
    // The start is the number of pixels before row y: width 200 and y 3 give 600. Widening before
    // the product keeps it from overflowing int.
    g.restartNoise(static_cast<uint64_t>(y) * static_cast<uint64_t>(g.width > 0 ? g.width : 0));
    const int w = g.width;
    for (int r = 0; r < count; ++r) {
        const size_t at = static_cast<size_t>(r) * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x) {
            const GradationRgb c = g.colorAt(x, y + r);
            red[at + x] = c.red;
            green[at + x] = c.green;
            blue[at + x] = c.blue;
        }
    }
}

void GradationRender::preview(ToolGradation& model, int side, int block, uint8_t* bgr, int stride)
{
    if (side <= 0 || block <= 0)
        return;
    model.width = side;
    model.height = side;
    model.restartNoise();
    for (int y = 0; y < side; y += block) {
        const int yEnd = y + block < side ? y + block : side;
        for (int x = 0; x < side; x += block) {
            const int xEnd = x + block < side ? x + block : side;
            const GradationRgb c = model.colorAt(x, y);
            for (int yy = y; yy < yEnd; ++yy) {
                // Row 0 lands last in the buffer: with side 128 it starts at 127 * stride.
                uint8_t* row = bgr + static_cast<size_t>(side - 1 - yy) * static_cast<size_t>(stride);
                for (int xx = x; xx < xEnd; ++xx) {
                    row[xx * 3 + 0] = static_cast<uint8_t>(c.blue >> 8);
                    row[xx * 3 + 1] = static_cast<uint8_t>(c.green >> 8);
                    row[xx * 3 + 2] = static_cast<uint8_t>(c.red >> 8);
                }
            }
        }
    }
}

std::unique_ptr<GeneratorLayer> GradationRender::render(const ToolGradation& model, int docWidth,
                                                        int docHeight, const std::function<bool()>& cancelled,
                                                        const std::function<void()>& rowDone)
{
    return GeneratorLayer::render(
        docWidth, docHeight,
        [&model](int side) -> BandRender::Evaluate {
            ToolGradation g = model;
            g.width = side;
            g.height = side;
            // The evaluator owns its sized copy and rows() copies it again, so bands share no
            // noise state.
            return [g](int y, int count, uint16_t* r, uint16_t* gr, uint16_t* b) {
                GradationRender::rows(g, y, count, r, gr, b);
            };
        },
        cancelled, rowDone);
}

} // namespace QV
