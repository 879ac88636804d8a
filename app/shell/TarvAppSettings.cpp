// The application's settings dialog and what follows it on the screen, the
// help mapping and the splash's share of message routing.
#include "document/AppGlobals.h"
#include "document/dialogs/HelpRequest.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/dialogs/CSetupDlg.h"
#include "app/shell/dialogs/CTarvSplashDlg.h"
#include "engine/host/CacheViewBase.h"
#include "engine/tiles/TileCaches.h"
#include "framework/Doc.h"
#include "framework/HeldKeys.h"
#include "framework/MenuKeys.h"
#include "resources/TarvResource.h"
#include "ui/palettes/TarvCmdPanel.h"

int CTarvApp::RunSettingsDialog()
{
    CSetupDlg dlg(m_pMainWnd);
    dlg.values = setup::fill(settings);
    dlg.showCorrection = [this](float correction) { ApplyDisplayChange(false, correction); };
    dlg.othPage.resetBoxes = [this] { ResetBoxes(); };
    if (dlg.DoModal() != IDOK)
        return 0;
    setup::apply(dlg.values, settings);
    appGlobals().setUndoCacheMB(settings.undoBytes >> 20);
    ApplyDisplayChange(true, settings.monitorCorrect);
    return 1;
}

void CTarvApp::ApplyDisplayChange(bool settingsChanged, float correction)
{
    using View = QV::FBitmap::CacheViewBase;
    // 1. The engine's caches.
    if (settingsChanged) {
        View::setTileCacheSize(settings.dispCache / 4);
        QV::setDrawCacheCount(settings.drawCache / 8);
    }
    // 2. The display correction, and the colour box's displays and the tool
    // box's swatches with it.
    View::setDisplayGamma(correction);
    if (CTarvCmdPanel* panel = getCmdPanel()) {
        panel->colorBox.DisplayChanged();
        panel->toolBox.DisplayChanged();
    }
    if (settingsChanged) {
        // 3. Dither or fine conversion by the screen's depth.
        settings.applyDisplayConversion(screenBitsPerPixel());
        // 4. Idle compression disarmed; the next idle pass arms it with the new delay.
        if (CTarvMainFrame* main = getMainFrame())
            main->ArmIdleCompression(false);
    }
    // 5. Every view of every document: its smoothing, then all of it again.
    for (const std::unique_ptr<CDocTemplate>& t : GetTemplates())
        for (CDocument* d : t->GetDocuments())
            for (CView* v : d->GetViews())
                if (auto* view = dynamic_cast<CTarvView*>(v)) {
                    view->ApplyViewOptions();
                    // The rulers' unit is a setting too: they show it now,
                    // not at the view's next zoom, scroll or size.
                    view->UpdateRulers();
                    if (QV::FBitmap::CacheView* cache = view->ViewCache())
                        cache->refreshAll();
                }
}

void CTarvApp::ResetBoxes()
{
    ClearStateStore();
    if (CTarvCmdPanel* panel = getCmdPanel()) {
        panel->toolBox.ResetState();
        panel->penBox.GradPage().Reset();
        panel->ResetAllToolSettings();
        panel->colorBox.ResetPages();
        panel->penBox.BrushPage().ResetToDefaults();
        panel->penBox.SamplePage().ResetToDefaults();
        panel->penBox.ImagePage().ResetFolder();
        panel->penBox.TexturePage().ResetFolder();
        // The recorder book's folder too, or the closing window writes
        // the old one back.
        panel->bookBox.macroPage.ResetFolder();
    }
}

void CTarvApp::WinHelp(DWORD_PTR data, UINT command)
{
    const HelpRequest r = mapHelpRequest(uint32_t(data), command);
    CWinApp::WinHelp(r.context, r.command);
}

bool CTarvApp::PreTranslateMessage(MSG* msg)
{
    if (CTarvSplashDlg::PreTranslateAppMessage(msg))
        return true;
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) {
        // ESC deselects through the accelerators, but while a filter runs on
        // the active document it cancels the filter, also behind keys that
        // wait: it takes no turn among them.
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
            CTarvView* view = getActiveView();
            CTarvDoc* doc = view ? view->GetDocument() : nullptr;
            if (view && ((doc && doc->busy) || view->IsFilterRunning())) {
                view->StopBackgroundRender();
                return !heldKeys().Empty();
            }
        }
        if (heldKeys().Take(*msg))
            return true;
    }
    heldKeys().ResumeIfDue();
    return CWinApp::PreTranslateMessage(msg);
}

fw::HeldKeys& CTarvApp::heldKeys()
{
    if (!heldKeys_)
        heldKeys_ = std::make_unique<fw::HeldKeys>([] { return CTarvView::AnyBackgroundRender(); },
                                               [](const MSG& m) { return fw::IsMenuOrShortcutKey(m); });
    return *heldKeys_;
}
