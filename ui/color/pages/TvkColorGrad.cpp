/*
 * Turns the state of a dialog's buttons, lists and slider into a gradient. A change by the user
 * ends in UpdateFromPanel, which takes the two colours from the panel, lets gradientOf resolve the
 * controls and passes the result to Apply; Apply shows it in the preview and gives the panel a
 * paint source. The settings are not cached: Controls reads the windows anew each time, so the
 * controls themselves are the state. The label of the middle value has a second role, as the
 * record of the last slider position applied.
 */
#include "ui/color/pages/TvkColorGrad.h"

#include "framework/Gdi.h"
#include "ui/color/box/TvkColorPicker.h"
#include "ui/color/box/TvkColorSample.h"
#include "ui/controls/PaletteHandlers.h"
#include "ui/controls/SliderNotify.h"
#include "ui/palettes/CmdPanelTools.h"

#include <cstdio>
#include <cstdlib>

namespace grad_page {

void place(CWnd& w, int x, int y, int cx, int cy)
{
    if (w.m_hWnd)
        ::SetWindowPos(w.m_hWnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void placeItem(CWnd* page, UINT id, int x, int y, int cx, int cy)
{
    if (CWnd* w = page->GetDlgItem(int(id)))
        place(*w, x, y, cx, cy);
}

// Controls hands on the positions in these lists as button and entry numbers, so the order of each
// table must match what gradientOf expects.
const char* const kModels[5] = {"RGB", "HSV1", "HSV2", "HLS1", "HLS2"};
const char* const kStyles[6] = {"線形", "放射", "正方形", "長方形", "正円", "楕円"};
const char* const kDistortions[5] = {"歪まない", "始点が縮む", "終点が縮む", "中央が縮む", "両端が縮む"};
const char* const kRepeats[10] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};

void fill(CComboBox& box, const char* const* items, int count)
{
    if (box.m_hWnd && box.GetCount() == 0)
        for (int i = 0; i < count; ++i)
            box.AddString(items[i]);
}

void setFont(CWnd* w, HFONT font)
{
    if (w && w->m_hWnd && font)
        w->SetFont(font, false);
}

} // namespace grad_page


void CGradView::SetGradient(const QV::ChannelValues& a, const QV::ChannelValues& b, uint8_t backAndForth,
                            float middle, float ratio, int32_t repeat, int32_t distortion, int32_t shape,
                            int32_t colourModel)
{
    Show(std::make_unique<tvcolor::CColorGrad>(a, b, backAndForth, middle, ratio, repeat, distortion, shape,
                                               colourModel));
}

// Of the three lists only the repeat list has its own change handler, since it also decides
// whether the distortion list is enabled.
FW_MESSAGES(TvkColorGrad)
{
    return {
        fw::command_range(IdModel1, IdModel1 + 4, &TvkColorGrad::OnButton),
        fw::command_range(IdDirection1, IdDirection1 + 3, &TvkColorGrad::OnButton),
        fw::command(IdRegister, &TvkColorGrad::RegisterSample),
        fw::control(CBN_SELCHANGE, IdStyle, &TvkColorGrad::UpdateFromPanel),
        fw::control(CBN_SELCHANGE, IdDistortion, &TvkColorGrad::UpdateFromPanel),
        fw::control(CBN_SELCHANGE, IdRepeat, &TvkColorGrad::OnRepeatChange),
        fw::control(CBN_CLOSEUP, IdStyle, &TvkColorGrad::OnComboCloseUp),
        fw::control(CBN_CLOSEUP, IdDistortion, &TvkColorGrad::OnComboCloseUp),
        fw::control(CBN_CLOSEUP, IdRepeat, &TvkColorGrad::OnComboCloseUp),
        fw::on<fw::WM_HELPHITTEST>(&TvkColorGrad::OnHelpHitTest),
    };
}

bool TvkColorGrad::OnInitDialog()
{
    // Not the palette's: only the buttons, lists and labels take its font.
    CDialog::OnInitDialog();
    const HFONT font = PaletteFont();
    for (int i = 0; i < 5; ++i) {
        models[i].SubclassDlgItem(IdModel1 + UINT(i), this);
        if (models[i].m_hWnd && models[i].GetWindowTextLength() == 0)
            models[i].SetWindowText(grad_page::kModels[i]);
        grad_page::place(models[i], 6 + 50 * i, 2, 48, 15);
        grad_page::setFont(&models[i], font);
    }
    registerButton.SubclassDlgItem(IdRegister, this);
    registerButton.SetIcon(TvkColorPicker::kRegisterIcon, 238, 18);
    static constexpr int kDirectionY[4] = {18, 42, 64, 87};
    for (int i = 0; i < 4; ++i) {
        directions[i].SubclassDlgItem(IdDirection1 + UINT(i), this);
        directions[i].SetIcon(kDirectionIcons[i], 95, kDirectionY[i]);
    }
    preview.SubclassDlgItem(IdPreview, this);
    grad_page::place(preview, 2, 18, 88, 87);
    style.SubclassDlgItem(IdStyle, this);
    distortion.SubclassDlgItem(IdDistortion, this);
    repeat.SubclassDlgItem(IdRepeat, this);
    grad_page::fill(style, grad_page::kStyles, 6);
    grad_page::fill(distortion, grad_page::kDistortions, 5);
    grad_page::fill(repeat, grad_page::kRepeats, 10);
    // The height includes the drop-down list.
    grad_page::place(style, 173, 42, 88, 20 + 6 * 14);
    // The height is 20 for the closed box plus 14 for each entry: 90 here for five, 160 below for
    // ten.
    grad_page::place(distortion, 173, 64, 88, 20 + 5 * 14);
    grad_page::place(repeat, 173, 87, 88, 20 + 10 * 14);
    for (CComboBox* box : {&style, &distortion, &repeat})
        grad_page::setFont(box, font);
    middle.SubclassDlgItem(IdMiddle, this);
    middle.rangeMin = 0;
    middle.rangeMax = 100;
    grad_page::place(middle, 165, 31, 72, 9);
    grad_page::placeItem(this, IdMiddleValue, 184, 18, 21, 12);
    grad_page::placeItem(this, IdPercent, 212, 18, 14, 12);
    grad_page::placeItem(this, IdMiddleLabel, 138, 25, 26, 12);
    grad_page::placeItem(this, IdStyleLabel, 138, 45, 30, 12);
    grad_page::placeItem(this, IdDistortionLabel, 138, 69, 26, 12);
    grad_page::placeItem(this, IdRepeatLabel, 138, 93, 26, 12);
    for (UINT id : {IdMiddleValue, IdPercent, IdMiddleLabel, IdStyleLabel, IdDistortionLabel, IdRepeatLabel})
        grad_page::setFont(GetDlgItem(int(id)), font);
    // Must come after the lists are filled, because SetCurSel(0) fails on an empty list.
    SetDefaults();
    EnableToolTips(true);
    return true;
}

// Sets the controls only. SetCheck and SetCurSel send no change notification to the page, so a
// caller that wants the preview and the panel to follow must call UpdateFromPanel, as Reset does.
void TvkColorGrad::SetDefaults()
{
    for (int i = 0; i < 5; ++i)
        if (models[i].m_hWnd)
            models[i].SetCheck(i == 0 ? BST_CHECKED : BST_UNCHECKED);
    for (int i = 0; i < 4; ++i)
        if (directions[i].m_hWnd)
            directions[i].SetCheck(i == 0 ? BST_CHECKED : BST_UNCHECKED);
    for (CComboBox* box : {&style, &distortion, &repeat})
        if (box->m_hWnd)
            box->SetCurSel(0);
    if (distortion.m_hWnd)
        distortion.EnableWindow(false);
    middle.pos[0] = 50;
    if (middle.m_hWnd)
        middle.RedrawPart(SliderPartWholeMark);
    // Kept equal to pos[0], so that the next slider notification at 50 does not count as a change.
    SetDlgItemText(IdMiddleValue, "50");
}

// The first checked button of a group wins. If no direction is checked the gradient runs DirAToB,
// and a missing list counts as entry 0. The distortion entry is read even while its list is
// disabled.
tvcolor::GradientControls TvkColorGrad::Controls() const
{
    tvcolor::GradientControls c;
    c.direction = tvcolor::DirAToB;
    for (int i = 0; i < 4; ++i)
        if (directions[i].m_hWnd && directions[i].GetCheck() == BST_CHECKED) {
            c.direction = i;
            break;
        }
    // Without a button on the model table gives RGB.
    c.modelButton = -1;
    for (int i = 0; i < 5; ++i)
        if (models[i].m_hWnd && models[i].GetCheck() == BST_CHECKED) {
            c.modelButton = i;
            break;
        }
    c.styleEntry = style.m_hWnd ? style.GetCurSel() : 0;
    c.repeatEntry = repeat.m_hWnd ? repeat.GetCurSel() : 0;
    c.distortionEntry = distortion.m_hWnd ? distortion.GetCurSel() : 0;
    c.middle = middle.pos[0];
    return c;
}

tvcolor::GradientSettings TvkColorGrad::Settings(const QV::ChannelValues& drawing,
                                                 const QV::ChannelValues& background) const
{
    return tvcolor::gradientOf(Controls(), drawing, background);
}

void TvkColorGrad::UpdateFromPanel()
{
    if (!tools_)
        return;
    const tvcolor::GradientSettings g =
        Settings(QV::ChannelValues(tools_->DrawColor()), QV::ChannelValues(tools_->BackColor()));
    Apply(g.endA, g.endB, g.backAndForth);
}

void TvkColorGrad::Apply(const QV::ChannelValues& a, const QV::ChannelValues& b, uint8_t backAndForth)
{
    // Only the fields from middle to colour model are used from g below. The ends and backAndForth
    // come from the arguments, because the callers have already had gradientOf resolve the
    // direction; if that pass swapped the ends, taking them from a second pass would swap them
    // back.
    tvcolor::GradientSettings g = Settings(a, b);
    g.endA = a;
    g.endB = b;
    g.backAndForth = backAndForth;
    preview.SetGradient(a, b, backAndForth, g.middle, g.ratio, g.repeat, g.distortion, g.shape, g.colourModel);
    if (!tools_)
        return;
    const tvcolor::CColorGrad source(a, b, backAndForth, g.middle, g.ratio, g.repeat, g.distortion, g.shape,
                                     g.colourModel);
    // When makePaintSource returns null the panel is not called and keeps its present source. A
    // node is handed over and not deleted here.
    if (QV::FBitmapGrad* node = source.makePaintSource())
        tools_->SetGradientBitmap(node);
}

// Follows a new drawing colour only while isShown reports this tab as the one shown; an unset
// isShown counts as hidden. The given colour is used instead of the panel's drawing colour, with
// its fourth channel forced to 0xFFFF, while the background still comes from the panel.
void TvkColorGrad::SetColor(const QV::Color16& colour)
{
    if (!isShown || !isShown() || !tools_)
        return;
    const QV::Color16 drawing(colour.r, colour.g, colour.b, 0xFFFF);
    const tvcolor::GradientSettings g =
        Settings(QV::ChannelValues(drawing), QV::ChannelValues(tools_->BackColor()));
    Apply(g.endA, g.endB, g.backAndForth);
}

void TvkColorGrad::RegisterSample()
{
    if (!tools_ || !samples_)
        return;
    samples_->AddGradient(Settings(QV::ChannelValues(tools_->DrawColor()), QV::ChannelValues(tools_->BackColor())));
}

void TvkColorGrad::Reset()
{
    SetDefaults();
    UpdateFromPanel();
}

// The id is not needed, since Controls finds the checked model and direction buttons itself.
void TvkColorGrad::OnButton(UINT)
{
    UpdateFromPanel();
}

void TvkColorGrad::OnRepeatChange()
{
    // Entry 0 is a single run and disables the distortion list; entry 1, two runs, enables it.
    if (distortion.m_hWnd)
        distortion.EnableWindow(repeat.GetCurSel() > 0);
    UpdateFromPanel();
}

void TvkColorGrad::OnComboCloseUp()
{
    PaletteOnComboCloseUp(this);
}

bool TvkColorGrad::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NMHDR*>(lp);
    if (!nm || nm->idFrom != IdMiddle)
        return CPaletteDialog::OnNotify(wp, lp, result);
    if (int(nm->code) != -12) {
        CString shown;
        GetDlgItemText(IdMiddleValue, shown);
        const int value = middle.pos[0];
        // Comparing with the label keeps repeated notifications for one position from rebuilding
        // the gradient. When the slider goes from 50 to 63, the first notification finds 50,
        // writes 63 and updates; later ones find 63 and do nothing.
        if (std::atoi(static_cast<const char*>(shown)) != value) {
            char text[16];
            std::snprintf(text, sizeof text, "%d", value);
            SetDlgItemText(IdMiddleValue, text);
            UpdateFromPanel();
        }
    }
    *result = 0;
    return true;
}

LRESULT TvkColorGrad::OnHelpHitTest(WPARAM, LPARAM lp)
{
    // A label answers with the help of the control it belongs to, and the percent sign with that
    // of the middle value.
    static constexpr HelpAlias kAliases[] = {{IdMiddleLabel, IdMiddle}, {IdStyleLabel, IdStyle},
                                             {IdDistortionLabel, IdDistortion}, {IdRepeatLabel, IdRepeat},
                                             {IdPercent, IdMiddleValue}};
    return PaletteHelpAt(this, lp, kTemplate, kAliases);
}
