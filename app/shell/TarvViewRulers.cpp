// The view's share of the rulers and of the display settings: what each
// ruler is told for the current scroll position and zoom.
#include "document/DocImage.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvChildFrame.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvView.h"

namespace {
int rulerFloorDiv(int a, int b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}
} // namespace

CTarvChildFrame* CTarvView::ChildFrame() const
{
    return dynamic_cast<CTarvChildFrame*>(GetParentFrame());
}

CTarvView::RulerValues CTarvView::RulerValuesFor(const ViewMapping& map, int unit, int dpi)
{
    const int m = map.mag(), r = map.red();
    RulerValues v;
    // A document without a usable resolution is measured at 72 dpi.
    v.h.resolution = v.v.resolution = dpi > 0 ? dpi : 72;
    v.h.unit = v.v.unit = unit;
    auto axis = [&](ruler::Scale& s, int scroll) {
        if (r > 1) {
            s.origin = scroll * r;
            s.reductionOrPhase = r;
            s.magnification = 1;
        } else if (m > 1) {
            // The image pixel at the ruler's start and how much of it lies
            // before; floored, so a centred image (negative scroll) works.
            s.origin = rulerFloorDiv(scroll, m);
            s.reductionOrPhase = scroll - s.origin * m;
            s.magnification = m;
        } else {
            s.origin = scroll;
            s.reductionOrPhase = 0;
            s.magnification = 1;
        }
    };
    axis(v.h, map.scrollX);
    axis(v.v, map.scrollY);
    return v;
}

void CTarvView::UpdateRulers()
{
    CTarvChildFrame* frame = ChildFrame();
    if (!frame || !frame->RulersShown())
        return;
    CTarvApp* app = getTarvApp();
    DocImage* image = GetDocImage();
    const RulerValues v = RulerValuesFor(map, app ? app->settings.unit : 0, image ? image->page.dpi : 72);
    frame->GaugeH().SetScale(v.h.unit, v.h.origin, v.h.reductionOrPhase, v.h.magnification, v.h.resolution);
    frame->GaugeV().SetScale(v.v.unit, v.v.origin, v.v.reductionOrPhase, v.v.magnification, v.v.resolution);
}

void CTarvView::SetSmoothZoom(bool smooth)
{
    for (QV::FBitmap::CacheView* cache : {layerCache.get(), maskCache.get()}) {
        if (!cache || cache->resampler().smooth() == smooth)
            continue;
        cache->resampler().setSmooth(smooth);
        cache->markAll(true);
    }
    if (GetSafeHwnd())
        Invalidate(false);
}

void CTarvView::ResetZoom()
{
    if (map.zoom != 1.0)
        SetZoom(1.0);
    ScrollToImagePoint(0, 0);
}
