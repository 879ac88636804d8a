#include "ui/color/model/TextureImage.h"

#include <memory>

#include "engine/bitmap/BlendKernels.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/tiles/Err.h"

namespace tvcolor {

QV::FBitmap* textureCopy16(QV::FBitmap* loaded)
{
    if (!loaded || loaded->width < 1 || loaded->height < 1)
        return nullptr;
    try {
        std::unique_ptr<QV::FBitmap> copy(QV::FBitmapRGB::create(loaded->width, loaded->height, false, false, 16));
        if (!copy)
            return nullptr;
        const QV::Array<QV::FBitmap*> noMasks;
        copy->mergeFrom(QV::BlendNormal, loaded, noMasks, true, false, false, nullptr);
        return copy.release();
    } catch (const QV::Err&) {
        return nullptr;
    }
}

} // namespace tvcolor
