// The selected row's in-place editors: name, opacity edit and slider, the
// blend-mode button and menu, the adjustment button; the sixteen blend
// commands.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

#include "document/DocImage.h"
#include "framework/Globals.h"
#include "ui/books/layers/CEleLayerView.h"

#include "ui/books/layers/AdjustmentEditing.h"
#include "ui/books/box/BookRowPaint.h"
#include "ui/books/layers/LayerRows.h"
#include "ui/books/layers/TvkEleLayer.h"
#include "ui/controls/PaletteDialog.h"
#include "ui/controls/PaletteHandlers.h"

namespace rows = tv::books::layers;

namespace {

constexpr UINT kBlendMenu = 183;
constexpr int kArrowIcon = 402;
constexpr int kAdjustIcon = 577;

// Skips a control that has no window yet, so layout may run before or after a failed
// CreateEditors.
void place(CWnd& w, int x, int y, int cx, int cy)
{
    if (w.m_hWnd)
        w.MoveWindow(x, y, cx, cy, true);
}


// The opacity box ends where the slider does; it reaches left to the name
// box, so that "100" shows whole at the palette's font.
constexpr int kOpacityLeft = 194;
constexpr int kOpacityWidth = 33;

}   // namespace

// Needs the view's own window as parent. Each step runs only while ok holds, so the first failure
// stops further creation and answers false; controls made before it are not destroyed here.
bool CEleLayerView::CreateEditors()
{
    if (!m_hWnd)
        return false;
    HFONT font = CPaletteDialog::PaletteFont();
    bool ok = slider.Create(0, CRect(60, 10, 200, 30), this, kSliderId);
    if (ok) {
        slider.rangeMin = 0;
        slider.rangeMax = 100;
        slider.pos[0] = 0;
    }
    ok = ok && nameBox.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | ES_AUTOHSCROLL, CRect(0, 0, 1, 1), this,
                                CLayerNameBox::kControlId);
    ok = ok && opacityBox.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                                   CRect(0, 0, 1, 1), this, CLayerOpequeBox::kControlId);
    if (ok) {
        // Setting the text makes the edit control send its change notice at once; the flag makes
        // OnOpacityChange return instead of writing 100 into a selected layer.
        loadingEditors = true;
        opacityBox.SetWindowText("100");
        loadingEditors = false;
    }
    ok = ok && arrowButton.Create("", BS_ICON, CRect(0, 0, 10, 10), this, kBlendButtonId);
    if (ok)
        arrowButton.CButton::SetIcon(loadProgramIcon(kArrowIcon, 10, 10));
    ok = ok && adjustButton.Create("", BS_ICON, CRect(0, 0, 24, 11), this, kAdjustButtonId);
    if (ok)
        adjustButton.CButton::SetIcon(loadProgramIcon(kAdjustIcon, 24, 11));
    // Shares kBlendButtonId with the arrow button, so a click on either arrives under the same
    // command id.
    ok = ok && blendButton.Create("", BS_OWNERDRAW, CRect(0, 0, 1, 1), this, kBlendButtonId);
    if (ok)
        blendButton.MoveWindow(7, 2, 53, 18);
    for (CStatic& m : markers)
        ok = ok && m.Create("", SS_BLACKRECT, CRect(0, 0, 10, 10), this, 0xFFFF);
    if (!ok)
        return false;
    if (font)
        for (CWnd* w : std::initializer_list<CWnd*>{&slider, &nameBox, &opacityBox, &arrowButton, &adjustButton,
                                                    &blendButton})
            w->SetFont(font, false);
    // "100" takes the box's width but a pixel each side (a new font resets
    // the margins).
    opacityBox.SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(1, 1));
    HideEditors();   // until a row is selected
    EnableToolTips(true);
    return true;
}

// Hides the windows without moving them, and passes over those not created. The markers are not
// included.
void CEleLayerView::HideEditors()
{
    for (CWnd* w : std::initializer_list<CWnd*>{&nameBox, &slider, &opacityBox, &arrowButton, &adjustButton,
                                                &blendButton})
        if (w->m_hWnd)
            w->ShowWindow(SW_HIDE);
}

void CEleLayerView::ShowEditors()
{
    // Without a selection the editors stay hidden.
    if (!SelectedChild())
        return;
    // Shows all six whatever the node's type; LayoutEditors is what moves the ones that do not
    // apply to kParkedY. SW_SHOWNA leaves the activation where it is.
    for (CWnd* w : std::initializer_list<CWnd*>{&nameBox, &slider, &opacityBox, &arrowButton, &adjustButton,
                                                &blendButton})
        if (w->m_hWnd)
            w->ShowWindow(SW_SHOWNA);
}

// Places the editors over the selected row, so it has to run again when the selection, scroll
// position or child count changes. With 5 children unscrolled and child 3 selected, the row is 1
// and top is 37, putting the name box at y = 42 and the slider at 60.
void CEleLayerView::LayoutEditors()
{
    QV::FBitmap* node = SelectedChild();
    const int count = rows::ChildCount(group);
    const int top = node ? rows::RowForChildIndex(selected, count, firstRow) * rows::kRowHeight : kParkedY;
    const int type = node ? node->type() : 0;
    const bool rgb = type == QV::FBitmap::TypeRGB;
    const bool adjust = type == QV::FBitmap::TypeFilterPixBlk;
    if (!node) {
        place(nameBox, 60, kParkedY, 130, 15);
        place(arrowButton, 125, kParkedY, 13, 13);
        place(adjustButton, 60, kParkedY, 76, 17);
        place(blendButton, 60, kParkedY, 64, 12);
        place(slider, 140, kParkedY, 90, 15);
        place(opacityBox, kOpacityLeft, kParkedY, kOpacityWidth, 15);
        return;
    }
    // An adjustment layer gives up its name box for the adjustment button, and only RGB layers get
    // the blend button and arrow. Slider and opacity box serve every type.
    place(nameBox, 60, adjust ? kParkedY : top + 5, 130, 15);
    place(arrowButton, 125, rgb ? top + 22 : kParkedY, 13, 13);
    place(adjustButton, 60, adjust ? top + 18 : kParkedY, 76, 17);
    place(blendButton, 60, rgb ? top + 22 : kParkedY, 64, 12);
    place(slider, 140, top + 23, 90, 15);
    place(opacityBox, kOpacityLeft, top + 5, kOpacityWidth, 15);
}

void CEleLayerView::LoadEditors()
{
    QV::FBitmap* node = SelectedChild();
    if (!node)
        return;
    if (nameBox.m_hWnd)
        nameBox.SetWindowText(node->name.text() ? node->name.text() : "");
    const int percent = rows::OpacityPercent(node->opacity);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", percent);
    if (opacityBox.m_hWnd)
        opacityBox.SetWindowText(buf);
    // The thumb is redrawn on both sides of the change to pos, once for the place it leaves and
    // once for its new one.
    if (slider.m_hWnd)
        slider.RedrawPart(SliderPartThumb0Mark);
    slider.pos[0] = percent;
    if (slider.m_hWnd)
        slider.RedrawPart(SliderPartThumb0Mark);
    // Other types have this button parked, so its old picture may stay. A mode missing from the
    // table shows picture 0.
    if (node->type() == QV::FBitmap::TypeRGB)
        blendButton.SetImageIndex(rows::BlendModePicture(node->blendMode));
}

// Commands outside the table's range, or no selection, change nothing. For example 34834 sets mode
// 2.
void CEleLayerView::SetBlendMode(UINT command)
{
    const rows::BlendModeEntry* e = rows::BlendModeForCommand(int(command));
    QV::FBitmap* node = SelectedChild();
    if (!e || !node)
        return;
    node->setBlendMode(e->mode);
    MarkModified();
    if (m_hWnd)
        Invalidate(false);
}

void CEleLayerView::OnBlendCommand(UINT id)
{
    SetBlendMode(id);
}

void CEleLayerView::OnBlendMenu()
{
    QV::FBitmap* node = SelectedChild();
    if (!node || node->type() != QV::FBitmap::TypeRGB)
        return;
    HMENU menu = ::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kBlendMenu));
    if (!menu)
        return;
    // GetWindowRect answers in screen coordinates, which TrackPopupMenu expects. The arrow sits at
    // x = 125 in the row, so 67 to the left is 58, two pixels before the blend button.
    CRect arrow;
    arrowButton.GetWindowRect(&arrow);
    // A hook, when set, takes the place of the popup. The submenu it receives is destroyed with
    // the menu below, so it must not be kept after the call. Otherwise the choice comes to this
    // window as a command, to be handled by SetBlendMode.
    if (TvkEleLayer::MenuTrackHook())
        TvkEleLayer::MenuTrackHook()(kBlendMenu, ::GetSubMenu(menu, 0));
    else
        ::TrackPopupMenu(::GetSubMenu(menu, 0), TPM_LEFTALIGN | TPM_LEFTBUTTON, arrow.left - 67, arrow.bottom + 1, 0,
                         m_hWnd, nullptr);
    ::DestroyMenu(menu);
}

void CEleLayerView::OnAdjustSettings()
{
    OnEditAdjustment();
}

void CEleLayerView::OnEditAdjustment()
{
    namespace adj = tv::books::layers;
    adj::NoSettingsMessage message;
    bool changed = false;
    // The pixel lock is passed by address, or as null without a document. The message is used only
    // when the answer is NoSettingsMessage.
    const adj::AdjustmentEditResult r =
        adj::EditAdjustment(SelectedChild(), &message, document ? &document->pixelLock : nullptr, &changed);
    if (r == adj::AdjustmentEditResult::NoSettingsMessage)
        MessageBox(message.text, message.caption, MB_OK);
    else if (r == adj::AdjustmentEditResult::EditorOk || r == adj::AdjustmentEditResult::EditorCancelled) {
        // The modified mark follows the changed flag, not the OK or Cancel answer, while the page
        // is refreshed after either. Other results do nothing.
        if (changed)
            MarkModified();
        RefreshPage();
    }
}

// Stores the whole text at each change, so a name needs no separate confirmation and an emptied
// box gives an empty name.
void CEleLayerView::OnNameChange()
{
    if (loadingEditors)
        return;
    QV::FBitmap* node = SelectedChild();
    if (!node)
        return;
    const std::string text = tv::books::WindowText(nameBox);
    node->setName(text.c_str());
    MarkModified();
    RefreshPage();
}

// The common path for typed and slid opacity. The box's text is not rewritten: typing 150 sets
// slider and layer to 100% but leaves 150 in view, and an empty box means 0.
void CEleLayerView::OnOpacityChange()
{
    if (loadingEditors)
        return;
    QV::FBitmap* node = SelectedChild();
    if (!node)
        return;
    const int value = rows::ParseOpacityPercent(tv::books::WindowText(opacityBox));
    // After a slider move the position already equals the parsed value, so the slider is not
    // redrawn and the exchange ends here.
    if (value != slider.pos[0]) {
        slider.pos[0] = value;
        if (slider.m_hWnd)
            slider.RedrawPart(SliderPartWhole);
    }
    node->setOpacity(rows::OpacityFromPercent(value));
    MarkModified();
    // Only the selected row shows this opacity, so just its band is redrawn.
    RedrawRowBand(rows::RowForChildIndex(selected, rows::ChildCount(group), firstRow));
}

void CEleLayerView::OnSliderNotify(NMHDR* nm)
{
    // Custom-draw notices come from painting, not from a move; passing them on would rewrite the
    // opacity and mark the document modified on a mere repaint.
    if (nm->code == UINT(NM_CUSTOMDRAW) || !group)
        return;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", int(slider.pos[0]));
    if (opacityBox.m_hWnd)
        opacityBox.SetWindowText(buf);   // its change handler sets the opacity
}

// True means handled, with the answer in result. False, also for a null header, leaves the notice
// to the caller and result untouched.
bool CEleLayerView::OnNotify(WPARAM, LPARAM lp, LRESULT* result)
{
    auto* nm = reinterpret_cast<NMHDR*>(lp);
    if (!nm)
        return false;
    if (nm->idFrom == kSliderId) {
        OnSliderNotify(nm);
        *result = 0;
        return true;
    }
    // Notices from the name box are answered with 0 and go no further; its text changes are taken
    // up in OnNameChange.
    if (nm->idFrom == CLayerNameBox::kControlId) {
        *result = 0;
        return true;
    }
    return false;
}
