// The panel's caption strip: flat in the caption colour, or the gradient
// image drawn through the engine's drawing context.
#include "ui/palettes/TarvCmdPanel.h"

#include "engine/host/WDC.h"
#include "engine/tiles/PixBlkRGB.h"
#include "ui/palettes/CaptionBitmap.h"

namespace {
constexpr UINT kGradientCaptions = 0x1008;   // the system's gradient-caption setting

// Multiplying by 257 repeats the byte in both halves, so 0x80 becomes 0x8080 and 0xFF reaches the
// full 0xFFFF.
QV::Color16 color16(int index)
{
    const COLORREF c = ::GetSysColor(index);
    return QV::Color16{uint16_t(GetRValue(c) * 257), uint16_t(GetGValue(c) * 257), uint16_t(GetBValue(c) * 257),
                       0xFFFF};
}
} // namespace

bool CTarvCmdPanel::UsesGradientCaption() const
{
    // A negative style leaves the choice to the system; otherwise 1 means gradient and other
    // values mean flat. If the system query fails, the caption is flat too.
    if (captionStyle >= 0)
        return captionStyle == 1;
    BOOL on = FALSE;
    return ::SystemParametersInfoA(kGradientCaptions, 0, &on, 0) && on;
}

void CTarvCmdPanel::BuildCaptionBitmaps()
{
    // Both old images go first, so a failed build leaves null, which PaintCaption tests for.
    captionBitmaps[0].reset();
    captionBitmaps[1].reset();
    CRect client;
    GetClientRect(&client);
    // Two columns less than the client, because PaintCaption fills the outermost column on each
    // side with the face colour and draws the image from x = 1.
    const int width = client.Width() - 2, height = client.Height();
    captionBitmaps[1].reset(
        buildCaptionBitmap(color16(COLOR_ACTIVECAPTION), color16(COLOR_GRADIENTACTIVECAPTION), width, height));
    captionBitmaps[0].reset(
        buildCaptionBitmap(color16(COLOR_INACTIVECAPTION), color16(COLOR_GRADIENTINACTIVECAPTION), width, height));
}

void CTarvCmdPanel::PaintCaption(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    dc->FillSolidRect(0, 0, 1, kCaptionHeight, face);
    dc->FillSolidRect(client.Width() - 1, 0, 1, kCaptionHeight, face);
    if (UsesGradientCaption()) {
        // Images are built on the first gradient paint and kept; if either is missing, both are
        // built again.
        if (!captionBitmaps[0] || !captionBitmaps[1])
            BuildCaptionBitmaps();
        if (QV::FBitmapRGB* image = captionBitmaps[appActive ? 1 : 0].get()) {
            QV::PixBlkRGB white;
            white.setFill(0xFFFF);
            QV::WDC surface(dc);
            surface.drawBitmap(QV::Point(1, 0), image, white, image->width, image->height, 0, 0, 0);
            return;
        }
        // No memory for the image: the flat strip.
    }
    dc->FillSolidRect(1, 0, client.Width() - 2, kCaptionHeight,
                      ::GetSysColor(appActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
}

void CTarvCmdPanel::OnSysColorChange()
{
    Default();
    // The images hold the old system colours, whereas the flat strip reads its colour at every
    // paint.
    if (UsesGradientCaption())
        BuildCaptionBitmaps();
    Invalidate(false);
}
