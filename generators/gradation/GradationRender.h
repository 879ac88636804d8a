#pragma once
// Drawing a gradation: rows of the final render (any band on any worker
// gives the one-thread result), the editor's block preview, and the whole
// render into a generator layer.
#include <cstdint>
#include <functional>
#include <memory>

#include "generators/common/GeneratorLayer.h"
#include "generators/gradation/ToolGradation.h"

namespace QV {

class GradationRender {
public:
    // Rows [y, y + count) of the model's width × height area, row r at
    // offset r * width of each channel. The model is copied: noise starts
    // where the one-thread sequence stands at row y.
    static void rows(const ToolGradation& model, int y, int count, uint16_t* red, uint16_t* green,
                     uint16_t* blue);

    // The preview of a side × side square in blocks of `block` pixels, each
    // the colour of its top-left pixel, as 24-bit blue, green, red rows
    // stored bottom-up with `stride` bytes a row. The model takes the size.
    static void preview(ToolGradation& model, int side, int block, uint8_t* bgr, int stride);

    // The final render of a side × side square centred on a document.
    // Null when the side is refused or `cancelled` answered true.
    static std::unique_ptr<GeneratorLayer> render(const ToolGradation& model, int docWidth, int docHeight,
                                                  const std::function<bool()>& cancelled,
                                                  const std::function<void()>& rowDone);
};

} // namespace QV
