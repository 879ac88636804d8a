#include "generators/common/GeneratorLayer.h"

#include <algorithm>

namespace QV {

int GeneratorLayer::squareSide(int docWidth, int docHeight)
{
    return std::max(docWidth, docHeight);
}

Point GeneratorLayer::centringOffset(int docWidth, int docHeight, int side)
{
    // Division truncates toward zero: the excess of an odd difference lies
    // on the right or bottom.
    return Point((docWidth - side) / 2, (docHeight - side) / 2);
}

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

GeneratorLayer::GeneratorLayer(FBitmapRGB* node, int side)
    : node_(node), opaque_(new uint16_t[static_cast<size_t>(side)]), side_(side)
{
    std::fill(opaque_.get(), opaque_.get() + side, uint16_t(0xFFFF));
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

void GeneratorLayer::writeRow(int y, const uint16_t* red, const uint16_t* green, const uint16_t* blue)
{
    const uint16_t* rows[3] = {red, green, blue};
    node_->putRunClipped(Point(0, y), side_, rows, false);
    node_->writeMaskRun(Point(0, y), side_, opaque_.get(), false);
}

void GeneratorLayer::place(int docWidth, int docHeight)
{
    node_->setOffset(centringOffset(docWidth, docHeight, side_));
}

} // namespace QV
