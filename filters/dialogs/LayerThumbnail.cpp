/*
 * Makes a reduced copy of the engine's target layer and draws such a copy into a caller's DC. The
 * caller owns the returned bitmap and can draw it repeatedly without reducing the layer again.
 */
#include "filters/dialogs/LayerThumbnail.h"

#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/transform/ReducedCopies.h"
#include "engine/host/WDC.h"
#include "engine/tiles/PixBlkRGB.h"
#include "framework/Gdi.h"

std::unique_ptr<QV::FBitmap> layerThumbnail(QV::Pinsel* engine, int maxWidth, int maxHeight)
{
    QV::FBitmap* layer = engine ? engine->target : nullptr;
    if (!layer || maxWidth < 1 || maxHeight < 1)
        return nullptr;
    // Stands in for the root's layer list when the engine has no root.
    QV::Array<QV::FBitmap*> none;
    QV::FBitmapRoot* root = engine->root();
    std::unique_ptr<QV::FBitmap> small(QV::contentThumbnail(
        layer, maxWidth, maxHeight, root ? static_cast<const QV::Array<QV::FBitmap*>&>(*root) : none));
    // A non-null result therefore has at least one pixel each way.
    if (!small || small->width < 1 || small->height < 1)
        return nullptr;
    return small;
}

void drawThumbnail(HDC dc, QV::FBitmap* thumbnail, int width, int height)
{
    CDC frame;
    frame.Attach(dc);
    QV::WDC surface(&frame);
    QV::PixBlkRGB white;
    white.setFill(0xFFFF);
    surface.drawBitmap(QV::Point(0, 0), thumbnail, white, width, height, 0, 0, 0);
    // Hands the DC back before frame goes out of scope, so it remains the caller's.
    frame.Detach();
}
