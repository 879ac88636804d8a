/*
 * Runs a modal choice on two tab pages that share one result. A swatch click is passed on to the
 * picker page, so the picker's model holds the current colour whichever tab is showing, and OnOK
 * reads the result there. The two static functions supply the starting colour and the swatch list;
 * an empty one gives black or no swatches.
 */
#include "ui/color/choice/CColorChoice.h"

#include <commctrl.h>

#include "ui/controls/PaletteDialog.h"

namespace {

constexpr UINT kChoiceTabBitmaps[] = {565, 566};

QV::Color16 black() { return QV::Color16(0, 0, 0, 0xFFFF); }
const tvcolor::SampleList* noCollection() { return nullptr; }

} // namespace

std::function<QV::Color16()> CColorChoice::drawingColour = black;
std::function<const tvcolor::SampleList*()> CColorChoice::collection = noCollection;

FW_MESSAGES(CColorChoice)
{
    return {
        fw::notify(TCN_SELCHANGE, kTabId, &CColorChoice::OnTabChange),
        fw::tooltip(&CColorChoice::OnTabTip),
    };
}

CColorChoice::CColorChoice(CWnd* parent) : CDialog(kTemplate, parent)
{
    const QV::Color16 c = drawingColour ? drawingColour() : black();
    colour_ = QV::Color16(c.r, c.g, c.b, 0xFFFF);
}

// A tab control does not destroy the image list it is given, so the dialog does.
CColorChoice::~CColorChoice()
{
    if (images_)
        ::ImageList_Destroy(images_);
}

// On cancel, or when a page could not be created, the caller's colour is left as it was.
bool CColorChoice::Choose(CWnd* parent, QV::Color16& colour)
{
    CColorChoice dlg(parent);
    dlg.SetColor(colour);
    if (dlg.DoModal() != IDOK)
        return false;
    colour = dlg.GetColor();
    return true;
}

bool CColorChoice::OnInitDialog()
{
    CDialog::OnInitDialog();
    tabs.SubclassDlgItem(kTabId, this);
    if (HFONT font = CPaletteDialog::PaletteFont()) {
        SetFont(font, false);
        tabs.SetFont(font, false);
    }
    // Both setters come before Create, because the swatch page copies the collection while it
    // initialises.
    swatches.SetCollection(collection ? collection() : nullptr);
    swatches.SetPicker(&picker);
    if (!picker.Create(&tabs) || !swatches.Create(&tabs)) {
        EndDialog(-1);
        return false;
    }
    for (CWnd* page : {static_cast<CWnd*>(&picker), static_cast<CWnd*>(&swatches)})
        ::SetWindowPos(page->m_hWnd, nullptr, 5, 22, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    images_ = CColTabCtrl::MakeImages(kChoiceTabBitmaps, 2);
    tabs.AddIconTabs(images_, 2);
    // SetCurSel sends no TCN_SELCHANGE, so the matching page has to be shown by hand.
    tabs.SetCurSel(TabPicker);
    ShowTabPage();
    picker.SetColor(colour_, true);
    return true;
}

void CColorChoice::ShowTabPage()
{
    const bool onPicker = tabs.GetCurSel() == TabPicker;
    picker.ShowWindow(onPicker ? SW_SHOW : SW_HIDE);
    swatches.ShowWindow(onPicker ? SW_HIDE : SW_SHOW);
}

void CColorChoice::OnTabChange(NMHDR*, LRESULT* result)
{
    ShowTabPage();
    *result = 0;
}

bool CColorChoice::OnTabTip(NMHDR* nm, LRESULT* result)
{
    // Tips from other controls are refused here, so that the tab texts go just to the tab
    // control's own tooltip window.
    if (!tabs.m_hWnd || nm->hwndFrom != reinterpret_cast<HWND>(tabs.SendMessage(TCM_GETTOOLTIPS)))
        return false;
    reinterpret_cast<TOOLTIPTEXTA*>(nm)->lpszText = const_cast<char*>(CColTabCtrl::TipOfTab(int(nm->idFrom)));
    *result = 0;
    return true;
}

void CColorChoice::OnOK()
{
    // The colour is taken before the base class ends the dialog, since Choose reads it once
    // DoModal returns.
    const tvcolor::PickerColor& c = picker.model.current;
    colour_ = QV::Color16(uint16_t(c.red), uint16_t(c.green), uint16_t(c.blue), 0xFFFF);
    CDialog::OnOK();
}
