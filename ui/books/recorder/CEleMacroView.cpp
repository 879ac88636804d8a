/*
 * Ties the recorder list window to its book model. The constructor hands the model this view and
 * the destructor takes it back, so the model is not left with a pointer to a destroyed window.
 * refresh brings the screen in line with the model: page size, per-row controls, the page's scroll
 * bar, then a repaint. It does nothing until the window exists.
 */
#include "ui/books/recorder/CEleMacroView.h"

#include <windows.h>

#include "framework/App.h"
#include "ui/books/recorder/MacroMessageDialogs.h"
#include "ui/books/recorder/TvkEleMacro.h"
#include "ui/controls/PaletteDialog.h"
#include "framework/Globals.h"

FW_MESSAGES(CEleMacroView)
{
    return {
        fw::on<WM_PAINT>(&CEleMacroView::OnPaint),
        fw::on<WM_ERASEBKGND>(&CEleMacroView::OnEraseBkgnd),
        fw::on<WM_LBUTTONDOWN>(&CEleMacroView::OnLButtonDown),
        fw::on<WM_MOUSEMOVE>(&CEleMacroView::OnMouseMove),
        fw::on<WM_LBUTTONUP>(&CEleMacroView::OnLButtonUp),
        fw::on<WM_RBUTTONUP>(&CEleMacroView::OnRButtonUp),
        fw::on<WM_TIMER>(&CEleMacroView::OnTimer),
        fw::on<WM_DESTROY>(&CEleMacroView::OnDestroy),
    };
}

CEleMacroView::CEleMacroView() : folder_(programFolder() + "Env\\")
{
    book.setView(this);
}

CEleMacroView::~CEleMacroView()
{
    book.setView(nullptr);
}

std::string CEleMacroView::programFolder() { return fw::ProgramFolder(); }

int CEleMacroView::ClientHeight() const
{
    if (!m_hWnd)
        return 0;
    RECT r;
    ::GetClientRect(m_hWnd, &r);
    return r.bottom - r.top;
}

void CEleMacroView::refresh()
{
    if (!m_hWnd)
        return;
    // Whole rows only: at 37 pixels each, a client height of 400 gives 10, and the cut-off
    // eleventh row is not counted.
    book.setRowsPerPage(ClientHeight() / RecorderBook::kRowHeight);
    UpdateControls();
    if (page)
        page->UpdateScrollBar();
    Invalidate(false);
}

void CEleMacroView::focusMainWindow()
{
    if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd)
        ::SetFocus(main->m_hWnd);
}

void CEleMacroView::ScrollToRow(int row)
{
    book.ScrollToRow(row);
    refresh();
}
