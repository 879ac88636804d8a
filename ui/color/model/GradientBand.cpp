/*
 * Renders the band by merging a linear gradient into a new 8-bit RGB image, and reads colours back
 * from that image.
 */
#include "ui/color/model/GradientBand.h"

#include <memory>

#include "engine/bitmap/BlendKernels.h"
#include "engine/bitmap/FBitmapGrad.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/geometry/gradient/GradationRamp.h"
#include "engine/tiles/PixBlk16.h"

namespace tvcolor {

// The list order differs from the ramp's numbering: entry 1 is kind 3 and entry 3 is kind 1.
// modelOfButton uses the same order.
int bandKindOfEntry(int entry)
{
    switch (entry) {
    case 1: return 3;
    case 2: return 4;
    case 3: return 1;
    case 4: return 2;
    default: return 0;
    }
}

QV::FBitmap* buildBand(const QV::ChannelValues& right, const QV::ChannelValues& left, int kind, int w, int h)
{
    if (w < 1 || h < 1 || w > 65535 || h > 65535)
        return nullptr;
    // The ramp ends on its first colour: the right end goes first.
    QV::FBitmap* ramp = QV::makeGradationRamp(right, left, 0, 0.5f, 0.75f, 1, 0, kind, 512);
    if (!ramp)
        return nullptr;
    QV::FBitmapGrad grad(w, h, 0);
    grad.setRamp(ramp);
    // The line runs from x = 0 to x = w at a constant y, so colour changes along the width alone.
    grad.setLinear(QV::FBitmapGrad::PointF(0, 0), QV::FBitmapGrad::PointF(static_cast<float>(w), 0));
    std::unique_ptr<QV::FBitmap> image(QV::FBitmapRGB::create(w, h, false, false, 8));
    if (!image)
        return nullptr;
    const QV::Array<QV::FBitmap*> noMasks;
    image->mergeFrom(QV::BlendNormal, &grad, noMasks, false, false, false, nullptr);
    return image.release();
}

bool pickBand(QV::FBitmap* band, int x, int y, QV::Color16& out)
{
    // Points outside are refused, not clamped: in a band 200 wide, x = 199 picks and x = 200 does
    // not.
    if (!band || x < 0 || y < 0 || x >= band->width || y >= band->height || band->channelCount() < 3)
        return false;
    const QV::Point p(x, y);
    out = QV::Color16(band->channel(0)->pixelAt(p), band->channel(1)->pixelAt(p), band->channel(2)->pixelAt(p), 0xFFFF);
    return true;
}

} // namespace tvcolor
