#pragma once
// Paints a document view's dirty tiles on its window: the painter with its
// strip buffer and the off-screen surface of its strips, owned by the
// window and kept from one paint to the next (a moving outline asks for
// ten passes a second).
#include "engine/host/ViewPainter.h"
#include "engine/host/WdcStripSurface.h"

namespace QV {

class WDC;

class WdcViewPainter {
public:
    // Paints dirty display tiles of the view within the budget; answers the
    // number drawn. The box the overlays draw in is found once a pass.
    int drawView(WDC& dc, const Point& origin, FBitmap::CacheView& view, int budget);

private:
    ViewPainter painter_;
    WdcStripSurface surface_;
};

} // namespace QV
