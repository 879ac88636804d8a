#pragma once
// The layer a generator renders into: a square RGB node of 8-bit channels
// with an 8-bit mask, written row by row and centred on the document.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/bitmap/FBitmapMLT.h"
#include "engine/tiles/Point.h"
#include "generators/common/BandRender.h"

namespace QV {

class GeneratorLayer {
public:
    // The largest side a generator renders; larger documents are refused
    // before anything is allocated.
    static constexpr int kMaxSide = 30000;

    // The square's side for a document: the larger of its sides.
    static int squareSide(int docWidth, int docHeight);
    // Where the square lies so that its centre is the document's.
    static Point centringOffset(int docWidth, int docHeight, int side);
    // Whether a square of this side may be allocated.
    static bool sideAllowed(int side);
    // The generators work on an RGB layer that is listed; not on a grey
    // plane, a mask, a group or an adjustment layer, nor without a target.
    static bool targetAccepted(const FBitmap* target);

    // Null when the side is refused or the node cannot be made.
    static std::unique_ptr<GeneratorLayer> create(int side);
    // A generator's final render: the document's square, its rows from the
    // evaluator made for its side, rowDone after each row written, centred
    // on the document. Null when refused or cancelled.
    static std::unique_ptr<GeneratorLayer> render(int docWidth, int docHeight,
                                                  const std::function<BandRender::Evaluate(int side)>& evaluatorFor,
                                                  const BandRender::Cancelled& cancelled,
                                                  const std::function<void()>& rowDone);

    int side() const { return side_; }
    // Writes rows y .. y + count - 1 of 16-bit channels, row r at offset
    // r * side of each. The mask is opaque from the start: a layer whose
    // render stops early is thrown away, so only finished layers are seen.
    void writeRows(int y, int count, const uint16_t* red, const uint16_t* green, const uint16_t* blue);
    void place(int docWidth, int docHeight);

    FBitmapRGB* node() const { return node_.get(); }
    FBitmapRGB* release() { return node_.release(); }

private:
    GeneratorLayer(FBitmapRGB* node, int side);

    std::unique_ptr<FBitmapRGB> node_;
    int side_;
};

} // namespace QV
