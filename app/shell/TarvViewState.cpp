// The view's own state: selection border, grid and snap, and what every
// renderer of the view copies of it.
#include "document/dialogs/GridState.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvView.h"
#include "app/shell/dialogs/CShowGlidDlg.h"
#include "framework/Frame.h"
#include "resources/TarvResource.h"

#include <cstring>

void CTarvView::ApplyViewOptions(QV::FBitmap::CacheView* cache) const
{
    if (!cache)
        return;
    // Collects the differences so that several changed options cost one refresh, and none when the
    // cache already agrees.
    bool changed = false;
    if (cache->showSelectionBorder() != showSelectionBorder) {
        cache->setShowSelectionBorder(showSelectionBorder);
        changed = true;
    }
    const float w = float(gridWidth), h = float(gridHeight);
    const uint8_t shown = gridVisible ? 1 : 0, snap = snapOn ? 1 : 0;
    if (cache->gridStepX != w || cache->gridStepY != h || cache->showGrid != shown) {
        cache->gridStepX = w;
        cache->gridStepY = h;
        cache->showGrid = shown;
        changed = true;
    }
    // Copied without setting changed: snapping alone doesn't make the cache refresh.
    cache->snapToGrid = snap;
    if (const CTarvApp* app = getTarvApp()) {
        const bool smooth = app->settings.displayCorrect != 0;
        if (cache->resampler().smooth() != smooth) {
            cache->resampler().setSmooth(smooth);
            changed = true;
        }
    }
    if (changed)
        cache->refreshAll();
}

void CTarvView::ApplyViewOptions()
{
    // Either cache may be missing; the overload above returns at once for null. The window, if
    // there is one, is repainted even when neither cache changed.
    ApplyViewOptions(layerCache.get());
    ApplyViewOptions(maskCache.get());
    if (GetSafeHwnd())
        Invalidate(false);
}

int CTarvView::DoToggleSelectionBorder()
{
    showSelectionBorder = !showSelectionBorder;
    ApplyViewOptions();
    return 1;
}

int CTarvView::DoToggleSnap()
{
    snapOn = !snapOn;
    ApplyViewOptions();
    return 1;
}

// Gives 0 when cancelled, 2 when the block is rejected and 1 when the settings are applied. A
// block passed in takes the place of the view's current grid as the starting values, with or
// without the dialog being shown.
int CTarvView::DoGrid(bool show, bool writeBack, void* blob, int length)
{
    CShowGlidDlg dlg(show ? GetParentFrame() : nullptr);
    dlg.UseSavedState(true, true);
    if (blob) {
        if (!dlg.SetStateData(blob, uint32_t(length)))
            return 2;
    } else {
        dlg.gridWidth = gridWidth;
        dlg.gridHeight = gridHeight;
        dlg.showGrid = gridVisible ? 1 : 0;
    }
    if (show) {
        if (dlg.DoModal() != IDOK)
            return 0;
    } else {
        dlg.stateChanged = true;
    }
    // What the dialog checked; a block from outside was brought into range.
    GridState g;
    uint8_t bytes[GridState::kSize];
    // The result is read back through the state bytes, not from the dialog's fields, so the view
    // and the caller's block get the same values.
    dlg.GetStateData(bytes, sizeof bytes);
    g.read(bytes, sizeof bytes);
    gridWidth = g.width;
    gridHeight = g.height;
    gridVisible = g.visible != 0;
    ApplyViewOptions();
    // Copied back only into a block of exactly kSize bytes, the size of the local array; a longer
    // or shorter one is left as it came.
    if (writeBack && blob && length == int(GridState::kSize))
        std::memcpy(blob, bytes, sizeof bytes);
    RecordMacroStep(ID_VIEW_GRID, &dlg);
    return 1;
}

void CTarvView::OnGrid() { DoGrid(true, false, nullptr, 0); }

void CTarvView::OnUpdateSelectionBorder(CCmdUI* ui) { ui->SetCheck(showSelectionBorder ? 1 : 0); }

void CTarvView::OnUpdateSnap(CCmdUI* ui) { ui->SetCheck(snapOn ? 1 : 0); }
