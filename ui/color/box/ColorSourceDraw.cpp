// The drawing-context part of the colour sources' previews.
#include <memory>

#include "engine/bitmap/FBitmap.h"
#include "engine/host/WDC.h"
#include "engine/tiles/PixBlkRGB.h"
#include "framework/Gdi.h"
#include "ui/color/model/ColorSource.h"

namespace tvcolor {

void CColorBase::Draw(CDC* dc, const RECT* rect) const
{
    if (!dc || !rect)
        return;
    const PreviewRect r{rect->left, rect->top, rect->right, rect->bottom};
    std::unique_ptr<QV::FBitmap> node(makePreview(r));
    if (!node)
        return;
    // White shows where the preview is transparent.
    QV::PixBlkRGB white;
    white.setFill(0xFFFF);
    QV::WDC surface(dc);
    surface.drawBitmap(QV::Point(r.left, r.top), node.get(), white, r.width(), r.height(), 0, 0, 0);
}

} // namespace tvcolor
