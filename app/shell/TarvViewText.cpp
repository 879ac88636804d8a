// The text tool's click: the text dialog with the settings of the last one,
// then the text in the drawing colour on a new layer, floated at the point.
#include <memory>

#include "document/DocImage.h"
#include "document/TvkPinsel.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tools/aids/AidMove.h"
#include "ui/controls/MulDiv.h"
#include "ui/palettes/TarvCmdPanel.h"
#include "ui/palettes/text/StringPropDlg.h"

namespace {

// The settings of the text tool for the program's run, from its first use.
TextSettings& textToolSettings()
{
    static TextSettings s = [] {
        TextSettings t;
        t.resolution = 72;
        t.sizeTenths = 500;
        t.sizePixels = 50;
        t.text = "文字列";
        return t;
    }();
    return s;
}

// A layer larger than this either way is not made: the text would be far
// beyond any document.
constexpr int64_t kMaxTextLayerSide = 1 << 20;

} // namespace

void CTarvView::InsertText(int x, int y)
{
    CTarvMainFrame* main = getMainFrame();
    DocImage* image = GetDocImage();
    if (!main || !image || !main->engine.target)
        return;
    TvkPinsel* engine = &main->engine;
    CTarvCmdPanel* panel = &main->cmdPanel;
    StringPropDlg dlg(this);
    dlg.settings = textToolSettings();
    dlg.UseSavedState(true, true);
    TextSettings& s = dlg.settings;
    s.resolution = image->page.dpi > 0 ? image->page.dpi : 72;
    if (s.sizeUnit == TextSettings::UnitPixels)
        s.sizeTenths = mulDiv(s.sizePixels, 720, s.resolution);
    else
        s.sizePixels = mulDiv(s.resolution, s.sizeTenths, 720);
    if (dlg.DoModal() != IDOK)
        return;
    textToolSettings() = dlg.settings;
    dlg.frame = {x, y, x, y};
    TextRect r;
    if (!dlg.MeasureText(r))
        return;
    const int64_t w = int64_t(r.right) - r.left + 1, h = int64_t(r.bottom) - r.top + 1;
    if (w <= 0 || h <= 0 || w > kMaxTextLayerSide || h > kMaxTextLayerSide)
        return;
    std::unique_ptr<QV::FBitmap> layer(QV::FBitmapRGB::create(int(w), int(h), false, false, 16));
    if (!layer)
        return;
    layer->fill(QV::ChannelValues(panel->DrawColor()), false);
    layer->resetMask(0, 16);
    if (!layer->mask || !dlg.RenderText(layer.get(), r))
        return;
    layer->setOffset(QV::Point(r.left, r.top));
    // The engine owns the float from here on.
    engine->startAid(new QV::Pinsel::AidSetFloat(image, engine->target, layer.release()));
}
