/*
 * Builds the square layer that a generator's picture ends up in. The render call sizes the square
 * from the document, creates the node, asks for an evaluator for that side and lets BandRender
 * drive it, with each finished band stored through writeRows. Only a completed layer is placed and
 * returned. The layer owns its node until release hands it over.
 */
#include "generators/common/GeneratorLayer.h"

#include <algorithm>

#include "engine/bitmap/FBitmapNBit.h"
#include "engine/tiles/Rect.h"

namespace QV {

int GeneratorLayer::squareSide(int docWidth, int docHeight)
{
    return std::max(docWidth, docHeight);
}

// For a 101 x 50 document the side is 101 and the vertical offset -51 / 2 = -25, which leaves 25
// rows above the document and 26 below.
Point GeneratorLayer::centringOffset(int docWidth, int docHeight, int side)
{
    // Division truncates toward zero: the excess of an odd difference lies
    // on the right or bottom.
    return Point((docWidth - side) / 2, (docHeight - side) / 2);
}

// The product is formed in 64 bits because 30000 x 30000 x 4 is 3,600,000,000, too large for a
// signed 32-bit int. That is still under the 4 GiB bound, so kMaxSide is the limit that takes
// effect first.
bool GeneratorLayer::sideAllowed(int side)
{
    if (side < 1 || side > kMaxSide)
        return false;
    // Three channels and the mask at one byte a sample.
    const uint64_t bytes = static_cast<uint64_t>(side) * static_cast<uint64_t>(side) * 4u;
    return bytes <= (uint64_t(1) << 32);
}

bool GeneratorLayer::targetAccepted(const FBitmap* target)
{
    return target && target->type() == FBitmap::TypeRGB && target->listed != 0;
}

// Takes ownership of node, which must not be null.
GeneratorLayer::GeneratorLayer(FBitmapRGB* node, int side) : node_(node), side_(side)
{
    node_->resetMask(0xFFFF, 8);
}

std::unique_ptr<GeneratorLayer> GeneratorLayer::create(int side)
{
    if (!sideAllowed(side))
        return nullptr;
    FBitmapRGB* node = FBitmapRGB::create(side, side, true, false, 8);
    if (!node)
        return nullptr;
    return std::unique_ptr<GeneratorLayer>(new GeneratorLayer(node, side));
}

void GeneratorLayer::writeRows(int y, int count, const uint16_t* red, const uint16_t* green, const uint16_t* blue)
{
    // A block that does not fit entirely is dropped whole, not clipped.
    if (y < 0 || count <= 0 || y + count > side_)
        return;
    const uint16_t* planes[3] = {red, green, blue};
    for (int i = 0; i < 3; ++i) {
        FBitmap* c = node_->channel(i);
        if (!c)
            continue;
        Rect span;
        // The corners are inclusive, hence the - 1 on both.
        span.set(0, y, side_ - 1, y + count - 1, false);
        c->touchRect(span);
        // A tile row at a time is far cheaper than a run per row; both
        // store the same samples.
        if (auto* eight = dynamic_cast<FBitmapNBit8*>(c)) {
            eight->writeRows(Point(0, y), side_, count, planes[i], side_);
        } else {
            for (int r = 0; r < count; ++r)
                c->writeRun(Point(0, y + r), side_, planes[i] + static_cast<size_t>(r) * side_, false);
        }
    }
}

void GeneratorLayer::place(int docWidth, int docHeight)
{
    node_->setOffset(centringOffset(docWidth, docHeight, side_));
}

std::unique_ptr<GeneratorLayer> GeneratorLayer::render(int docWidth, int docHeight,
                                                       const std::function<BandRender::Evaluate(int side)>& evaluatorFor,
                                                       const BandRender::Cancelled& cancelled,
                                                       const std::function<void()>& rowDone)
{
    const int side = squareSide(docWidth, docHeight);
    std::unique_ptr<GeneratorLayer> layer = create(side);
    if (!layer)
        return nullptr;
    // Asked for only once the layer exists, so a refused side never reaches evaluatorFor.
    const BandRender::Evaluate evaluate = evaluatorFor(side);
    const bool done = BandRender::run(
        side, side, evaluate,
        [&layer, &rowDone](int y, int count, const uint16_t* r, const uint16_t* g, const uint16_t* b) {
            layer->writeRows(y, count, r, g, b);
            // Progress is counted in rows although the data arrives in bands; an empty rowDone is
            // skipped.
            for (int i = 0; rowDone && i < count; ++i)
                rowDone();
        },
        cancelled);
    // Returning here destroys the layer along with the rows already written.
    if (!done)
        return nullptr;
    layer->place(docWidth, docHeight);
    return layer;
}

} // namespace QV
