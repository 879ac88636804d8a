/*
 * Renders a horizontal two-colour gradient into a new RGB image. A ramp is built first, handed to
 * a gradient node spanning the width, and that node is merged into the image. Smart pointers hold
 * the ramp and the image until they are handed on, so an early return frees them.
 */
#include "ui/palettes/CaptionBitmap.h"

#include "engine/bitmap/FBitmapGrad.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/geometry/gradient/GradationRamp.h"
#include "engine/tiles/ChannelValues.h"

#include <memory>
#include <new>

QV::FBitmapRGB* buildCaptionBitmap(const QV::Color16& caption, const QV::Color16& gradient, int width, int height)
{
    if (width < 1 || height < 1)
        return nullptr;
    try {
        std::unique_ptr<QV::FBitmap> ramp(QV::makeGradationRamp(QV::ChannelValues(gradient), QV::ChannelValues(caption),
                                                                0, 0.5f, 0.75f, 1, 0, 0, 512));
        if (!ramp)
            return nullptr;
        QV::FBitmapGrad band(width, height, 0);
        band.setRamp(ramp.release());
        band.setLinear(QV::FBitmapGrad::PointF(0, 0), QV::FBitmapGrad::PointF(float(width), 0));
        std::unique_ptr<QV::FBitmapRGB> image(QV::FBitmapRGB::create(width, height, false, false, 8));
        if (!image)
            return nullptr;
        const QV::Array<QV::FBitmap*> noMasks;
        // A failed merge gives null instead of a partly drawn image.
        if (!image->mergeFrom(1, &band, noMasks, true, false, false, nullptr))
            return nullptr;
        return image.release();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
