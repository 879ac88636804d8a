#pragma once
// The final render of the 3D generators: only the part of the output a shape
// can reach is allocated, its rows are rendered in bands on every core as
// RGBA bytes and written into a new layer in row order, and the layer is
// trimmed to the pixels actually drawn. The result never depends on the
// worker count.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/bitmap/FBitmapMLT.h"
#include "engine/tiles/Rect.h"

namespace QV {

class Render3D {
public:
    static constexpr int kBandRows = 64;
    // Larger layers are refused before anything is allocated.
    static constexpr int64_t kMaxSide = 32767;
    static constexpr int64_t kMaxArea = int64_t(1) << 30;

    // Whether a layer of width x height pixels may be allocated.
    static bool sizeAllowed(int64_t width, int64_t height);
    // The projected bounds (inclusive corners, any order and magnitude)
    // clipped to an outWidth x outHeight output; not set when nothing of it
    // lies on the output.
    static Rect drawnArea(double left, double top, double right, double bottom, int outWidth, int outHeight);
    // Where an outWidth x outHeight output lies when centred on the document.
    static Point centredOffset(int docWidth, int docHeight, int outWidth, int outHeight);

    // Fills output rows [y, y + count) of the area, columns area.left ..
    // area.right, 4 bytes R, G, B, A a pixel, row r at rgba + r * width * 4.
    // Called from workers: it may touch only its own rows and read-only
    // state.
    using Evaluate = std::function<void(int y, int count, uint8_t* rgba)>;
    // Polled between bands; true stops the render.
    using Cancelled = std::function<bool()>;

    enum class Result { Layer, Refused, Cancelled, Empty };
    struct Outcome {
        Result result = Result::Empty;
        std::unique_ptr<FBitmapRGB> layer;
    };

    // Renders the area of an outWidth x outHeight output centred on the
    // document into a new RGB layer with an 8-bit mask holding the alpha,
    // trimmed to its non-zero alpha and placed on the document pixels where
    // it was drawn. rowsDone(count) after each band written. Refused: the
    // area is too large; Empty: nothing was drawn (or the area is not set).
    static Outcome render(int docWidth, int docHeight, int outWidth, int outHeight, const Rect& area,
                          const Evaluate& evaluate, const Cancelled& cancelled,
                          const std::function<void(int rows)>& rowsDone);

    // The bounds of the non-zero alphas of an RGBA block of width x rows,
    // united into bounds at row offset y and column offset x.
    static void uniteContent(const uint8_t* rgba, int width, int rows, int x, int y, Rect& bounds);
};

} // namespace QV
