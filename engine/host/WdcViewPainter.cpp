#include "engine/host/WdcViewPainter.h"

#include <optional>

#include "engine/host/CacheView.h"
#include "engine/host/WDC.h"

namespace QV {

namespace {

// Each strip onto the window; the box the view's overlays draw in is found
// at the first strip of the pass and serves the rest of it.
class WdcStripBlitter : public ViewStripBlitter {
public:
    WdcStripBlitter(WDC& dc, WdcStripSurface& surface) : dc_(dc), surface_(surface) {}
    bool blitStrip(const ViewStrip& s, const Point& origin, FBitmap::CacheViewBase* view) override
    {
        if (view && !overlayBox_)
            overlayBox_ = dc_.overlayExtent(*view);
        return dc_.blitViewStrip(s, origin, view, overlayBox_ ? *overlayBox_ : Rect(), surface_);
    }

private:
    WDC& dc_;
    WdcStripSurface& surface_;
    std::optional<Rect> overlayBox_;
};

} // namespace

int WdcViewPainter::drawView(WDC& dc, const Point& origin, FBitmap::CacheView& view, int budget)
{
    surface_.newPass();
    WdcStripBlitter blitter(dc, surface_);
    return painter_.drawView(dc, origin, view, budget, blitter);
}

} // namespace QV
