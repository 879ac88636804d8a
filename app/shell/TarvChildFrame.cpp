/*
 * Gives a document window its two rulers, held in control bars that are created hidden, and passes
 * its menu messages on to the main frame. One command shows or hides both bars through
 * rulersShown_, while another pair toggles a single bar by its own visibility. The view supplies
 * the rulers' values, so showing both asks the active view for an update, and pointer tracking
 * does nothing while rulersShown_ is zero. Menu messages go to the base class first and are then
 * posted.
 */
#include "app/shell/TarvChildFrame.h"

#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/rulers/CmeterH.h"
#include "app/shell/rulers/CmeterV.h"
#include "resources/TarvResource.h"

#include <memory>

bool CTarvChildFrame::menuOpen_ = false;

FW_MESSAGES(CTarvChildFrame)
{
    // The bar ids are registered as ranges of one id, so a single handler gets the id and can
    // serve both bars.
    return {
        fw::on<WM_CREATE>(&CTarvChildFrame::OnCreate),
        fw::on<WM_INITMENUPOPUP>(&CTarvChildFrame::OnInitMenuPopup),
        fw::on<WM_MENUSELECT>(&CTarvChildFrame::OnMenuSelect),
        fw::command(ID_VIEW_RULERS, &CTarvChildFrame::OnToggleRulers),
        fw::update(ID_VIEW_RULERS, &CTarvChildFrame::OnUpdateToggleRulers),
        fw::command_range(kGaugeVId, kGaugeVId, &CTarvChildFrame::OnShowGauge),
        fw::command_range(kGaugeHId, kGaugeHId, &CTarvChildFrame::OnShowGauge),
        fw::update_range(kGaugeVId, kGaugeVId, &CTarvChildFrame::OnUpdateShowGauge),
        fw::update_range(kGaugeHId, kGaugeHId, &CTarvChildFrame::OnUpdateShowGauge),
    };
}

CTarvChildFrame::CTarvChildFrame() : gaugeV_(std::make_unique<CmeterV>()), gaugeH_(std::make_unique<CmeterH>()) {}

int CTarvChildFrame::OnCreate(LPCREATESTRUCTA cs)
{
    if (CMDIChildWnd::OnCreate(cs) == -1)
        return -1;
    // Created hidden: a window shows its rulers only when asked. The bars
    // paint nothing and validate what they are asked to paint; clipping
    // their children keeps that from validating the rulers unpainted.
    constexpr DWORD clip = WS_CLIPCHILDREN;
    if (!gaugeV_.Create(this, clip | CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_HIDE_INPLACE,
                        kGaugeVId))
        return -1;
    if (!gaugeH_.Create(this, clip | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_HIDE_INPLACE,
                        kGaugeHId))
        return -1;
    return 0;
}

void CTarvChildFrame::OnToggleRulers()
{
    // Both bars are set from the flag, not flipped one by one: if the left one was already shown
    // alone, the toggle from 0 to 1 shows both.
    rulersShown_ = !rulersShown_;
    ShowControlBar(&gaugeH_, rulersShown_ != 0, false);
    ShowControlBar(&gaugeV_, rulersShown_ != 0, false);
    // The view learns its new client size from the layout; the rulers get
    // their values now that they can be seen.
    if (rulersShown_)
        if (auto* view = dynamic_cast<CTarvView*>(GetActiveView()))
            view->UpdateRulers();
}

void CTarvChildFrame::OnUpdateToggleRulers(CCmdUI* ui)
{
    ui->SetCheck(rulersShown_ ? 1 : 0);
}

void CTarvChildFrame::OnShowGauge(UINT id)
{
    CControlBar* bar = id == kGaugeVId ? static_cast<CControlBar*>(&gaugeV_) : &gaugeH_;
    ShowControlBar(bar, !bar->IsWindowVisible(), false);
}

void CTarvChildFrame::OnUpdateShowGauge(CCmdUI* ui)
{
    CControlBar* bar = ui->m_nID == kGaugeVId ? static_cast<CControlBar*>(&gaugeV_) : &gaugeH_;
    // The handle is tested first, as a bar without a window can't be asked for its visibility.
    ui->SetCheck(bar->GetSafeHwnd() && bar->IsWindowVisible() ? 1 : 0);
}

void CTarvChildFrame::TrackRulerMarkers()
{
    if (!rulersShown_)
        return;
    gaugeH_.TrackCursor();
    gaugeV_.TrackCursor();
}

void CTarvChildFrame::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu)
{
    CMDIChildWnd::OnInitMenuPopup(popup, index, sysMenu);
    // The main frame keeps its own menu states current for this window too.
    if (CTarvMainFrame* main = getMainFrame(); main && main->GetSafeHwnd())
        ::PostMessageA(main->GetSafeHwnd(), WM_INITMENUPOPUP, WPARAM(popup ? popup->m_hMenu : nullptr),
                       MAKELPARAM(index, sysMenu ? 1 : 0));
}

void CTarvChildFrame::OnMenuSelect(UINT id, UINT flags, HMENU menu)
{
    CMDIChildWnd::OnMenuSelect(id, flags, menu);
    // Selecting an item brings a menu handle and sets menuOpen_. The closing message has a null
    // menu; it is still passed on because the flag is set, and then clears it. A second null
    // message in a row is dropped.
    if (menuOpen_ || menu)
        if (CTarvMainFrame* main = getMainFrame(); main && main->GetSafeHwnd())
            ::PostMessageA(main->GetSafeHwnd(), WM_MENUSELECT, MAKEWPARAM(id, flags), LPARAM(menu));
    menuOpen_ = menu != nullptr;
}
