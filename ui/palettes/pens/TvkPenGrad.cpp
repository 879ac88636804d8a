/*
 * Runs the tone gradation page: it reads the controls into a GradationPage, converts that to
 * gradient values and sends them to the preview and the panel. User changes end in Apply, which
 * does the whole trip afresh, so no gradient is stored here. The two levels are the exception to
 * reading controls: OnNotify keeps them in levelA and levelB, and ReadPage takes them from there.
 * Opening the page updates the preview alone.
 */
#include "ui/palettes/pens/TvkPenGrad.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "framework/App.h"
#include "ui/controls/PaletteHandlers.h"
#include "ui/controls/SliderNotify.h"
#include "ui/palettes/pens/PanelTone.h"
#include "ui/palettes/pens/TvkPenSample.h"

namespace pen_grad_page {

// List positions are used as indices: the styles must stay in the order of the shape table in
// shapeOfStyle, and a distortion's position is its value.
const char* const kStyles[] = {"線形", "放射", "正方形", "長方形", "正円", "楕円"};
const char* const kDistortions[] = {"歪まない", "始点が縮む", "終点が縮む", "中央が縮む", "両端が縮む"};
// Both tables run in the order of the direction values, AToB first.
constexpr int kDirectionIcons[4] = {449, 448, 450, 451};
constexpr int kDirectionY[4] = {2, 26, 48, 71};

} // namespace pen_grad_page

FW_MESSAGES(TvkPenGrad)
{
    return {
        fw::control(BN_CLICKED, TvkPenGrad::IdAToB, &TvkPenGrad::OnDirection),
        fw::control(BN_CLICKED, TvkPenGrad::IdBToA, &TvkPenGrad::OnDirection),
        fw::control(BN_CLICKED, TvkPenGrad::IdAToBToA, &TvkPenGrad::OnDirection),
        fw::control(BN_CLICKED, TvkPenGrad::IdBToAToB, &TvkPenGrad::OnDirection),
        fw::control(BN_CLICKED, TvkPenGrad::IdRegister, &TvkPenGrad::OnRegisterSample),
        fw::control(CBN_SELCHANGE, TvkPenGrad::IdStyle, &TvkPenGrad::OnListChanged),
        fw::control(CBN_SELCHANGE, TvkPenGrad::IdDistortion, &TvkPenGrad::OnListChanged),
        fw::control(CBN_SELCHANGE, TvkPenGrad::IdRepeat, &TvkPenGrad::OnRepeatChanged),
        fw::control(CBN_CLOSEUP, TvkPenGrad::IdStyle, &TvkPenGrad::OnListCloseUp),
        fw::control(CBN_CLOSEUP, TvkPenGrad::IdDistortion, &TvkPenGrad::OnListCloseUp),
        fw::control(CBN_CLOSEUP, TvkPenGrad::IdRepeat, &TvkPenGrad::OnListCloseUp),
        fw::on<fw::WM_HELPHITTEST>(&TvkPenGrad::OnHelpHitTest),
    };
}

TvkPenGrad::TvkPenGrad(CmdPanelTools& tools, TvkPenSample& samples)
    : CPaletteDialog(kTemplate), tools_(tools), samples_(samples)
{
}

bool TvkPenGrad::OnInitDialog()
{
    CPaletteDialog::OnInitDialog();
    preview.SubclassDlgItem(IdPreview, this);
    for (int i = 0; i < 4; ++i) {
        // Counts on the four direction ids being consecutive and in the order of
        // GradationPage::Direction, since ReadPage turns the button index into the direction.
        directions[i].SubclassDlgItem(IdAToB + UINT(i), this);
        directions[i].SetIcon(pen_grad_page::kDirectionIcons[i], 95, pen_grad_page::kDirectionY[i]);
    }
    registerButton.SubclassDlgItem(IdRegister, this);
    registerButton.SetIcon(453, 238, 2);
    style.SubclassDlgItem(IdStyle, this);
    distortion.SubclassDlgItem(IdDistortion, this);
    repeat.SubclassDlgItem(IdRepeat, this);
    middleText.SubclassDlgItem(IdMiddleText, this);
    // The sliders are created here, whereas the other controls are attached to items of the dialog
    // template. Both must exist before PlaceControls positions them by id.
    middleSlider.Create(WS_VISIBLE, CRect(165, 15, 237, 24), this, IdMiddleSlider);
    levelSlider.Create(WS_VISIBLE, CRect(2, 93, 261, 109), this, IdLevelSlider);
    static constexpr ControlPlace kPlaces[] = {
        {IdPreview, 2, 2, 88, 87},           {IdMiddleLabel, 138, 9, 26, 12},    {IdMiddleSlider, 165, 15, 72, 9},
        {IdMiddleText, 184, 2, 21, 12},      {IdPercentLabel, 212, 2, 14, 12},   {IdStyleLabel, 138, 29, 30, 12},
        {IdStyle, 173, 26, 88, 200},         {IdDistortionLabel, 138, 53, 26, 12}, {IdDistortion, 173, 48, 88, 200},
        {IdRepeatLabel, 138, 77, 26, 12},    {IdRepeat, 173, 71, 88, 200},       {IdLevelSlider, 2, 93, 259, 16},
    };
    PlaceControls(this, kPlaces);
    if (HFONT font = PaletteFont())
        for (CComboBox* list : {&style, &distortion, &repeat})
            list->SetFont(font, false);
    for (const char* s : pen_grad_page::kStyles)
        style.AddString(s);
    for (const char* s : pen_grad_page::kDistortions)
        distortion.AddString(s);
    // Ten entries match kRepeats, and entry 0 stands for one repeat. "10" with its terminator
    // needs 3 of the 4 bytes.
    for (int i = 1; i <= 10; ++i) {
        char text[4];
        std::snprintf(text, sizeof text, "%d", i);
        repeat.AddString(text);
    }
    middleSlider.rangeMin = 0;
    middleSlider.rangeMax = 100;
    middleSlider.pos[0] = 50;
    levelSlider.thumbCount = 2;
    levelSlider.rangeMin = 0;
    levelSlider.rangeMax = 255;
    // Thumb 0 is the B level and thumb 1 the A level, so the page starts with B black and A white.
    levelSlider.pos[0] = 0;
    levelSlider.pos[1] = 255;
    // The panel keeps its tone source until the user changes something here.
    ResetControls();
    // Apply is not used here because it would also replace the panel's tone source.
    const pens::GradationValues v = pens::gradationValues(ReadPage());
    preview.SetToneGrad(v.endA, v.endB, v.backAndForth, v.middle, v.ratio, v.repeat, v.distortion, v.shape);
    return true;
}

pens::GradationPage TvkPenGrad::ReadPage() const
{
    pens::GradationPage page;
    // Without a checked button the direction stays AToB, the default of GradationPage.
    for (int i = 0; i < 4; ++i)
        if (directions[i].m_hWnd && directions[i].GetCheck() == BST_CHECKED)
            page.direction = i;
    // A style of -1 passes through and becomes shape 2 later; the repeat and distortion indices
    // are raised to 0 here.
    page.styleIndex = style.m_hWnd ? style.GetCurSel() : 0;
    page.repeatIndex = repeat.m_hWnd ? std::max(repeat.GetCurSel(), 0) : 0;
    page.distortionIndex = distortion.m_hWnd ? std::max(distortion.GetCurSel(), 0) : 0;
    page.middle = middleSlider.pos[0];
    page.levelA = levelA;
    page.levelB = levelB;
    return page;
}

// Preview and panel get the same values. The preview is skipped while it has no window, but the
// panel is updated regardless.
void TvkPenGrad::Apply()
{
    const pens::GradationValues v = pens::gradationValues(ReadPage());
    if (preview.m_hWnd)
        preview.SetToneGrad(v.endA, v.endB, v.backAndForth, v.middle, v.ratio, v.repeat, v.distortion, v.shape);
    const std::unique_ptr<tvcolor::CColorToneGrad> tone = pens::toneGradient(v);
    pens::setPanelToneGradient(tools_, *tone);
}

void TvkPenGrad::ShowMiddle(int value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%d", value);
    if (middleText.m_hWnd)
        middleText.SetWindowText(text);
}

// Unlike opening the page, this also pushes the default gradient to the panel.
void TvkPenGrad::Reset()
{
    ResetControls();
    Apply();
}

// Puts back the direction, middle and lists but leaves both levels alone, as GradationPage::Reset
// does. Controls without a window are skipped.
void TvkPenGrad::ResetControls()
{
    for (int i = 0; i < 4; ++i)
        if (directions[i].m_hWnd)
            directions[i].SetCheck(i == 0 ? BST_CHECKED : BST_UNCHECKED);
    middleSlider.MoveThumb(50);
    ShowMiddle(50);
    for (CComboBox* list : {&style, &distortion, &repeat})
        if (list->m_hWnd)
            list->SetCurSel(0);
    // The repeat list is back at one repeat, where distortion has no effect.
    if (distortion.m_hWnd)
        distortion.EnableWindow(false);
}

void TvkPenGrad::OnDirection() { Apply(); }

void TvkPenGrad::OnListChanged() { Apply(); }

void TvkPenGrad::OnRepeatChanged()
{
    // Entry 0 is a single repeat, so distortion can be chosen from two repeats up. Its selection
    // survives being disabled and counts again once the repeat is raised.
    distortion.EnableWindow(repeat.GetCurSel() > 0);
    Apply();
}

void TvkPenGrad::OnListCloseUp() { PaletteOnComboCloseUp(this); }

// Registers what the controls show now, by the same conversion as Apply, without touching the
// panel.
void TvkPenGrad::OnRegisterSample()
{
    const pens::GradationValues v = pens::gradationValues(ReadPage());
    samples_.AddToneGradient(v.endA, v.endB, v.backAndForth, v.middle, v.ratio, v.repeat, v.distortion, v.shape);
}

bool TvkPenGrad::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* nm = reinterpret_cast<const NMHDR*>(lp);
    if (!nm)
        return CPaletteDialog::OnNotify(wp, lp, result);
    // The cast alone reads nothing; the slider fields are used only after idFrom has matched one
    // of the two sliders.
    const auto* sn = reinterpret_cast<const SliderNotify*>(nm);
    if (nm->idFrom == IdMiddleSlider) {
        // Code -12 is answered as handled without looking at the position.
        if (int(nm->code) != -12) {
            char text[16] = {};
            if (middleText.m_hWnd)
                ::GetWindowTextA(middleText.m_hWnd, text, int(sizeof text));
            // The displayed number serves as the last applied value, so repeated notifications at
            // one position do not rebuild the gradient. An empty text compares as 0.
            if (std::atoi(text) != sn->pos[0]) {
                ShowMiddle(sn->pos[0]);
                Apply();
            }
        }
        *result = 1;
        return true;
    }
    if (nm->idFrom == IdLevelSlider) {
        switch (nm->code) {
        case SliderPaintRamp:
            if (sn->paintDC && *sn->paintDC) {
                // Black at the left to grey 254 at the right, in 255 bands.
                const RECT& r = sn->rampRect;
                const int width = r.right - r.left;
                HDC dc = *sn->paintDC;
                HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(NULL_PEN));
                int right = r.right;
                for (int k = 1; k <= 255; ++k) {
                    // Each edge is measured from r.right, so rounding does not add up and band 255
                    // ends exactly at r.left. With a width of 510, band 1 covers the rightmost 2
                    // pixels in grey 254.
                    const int left = r.right - ::MulDiv(width, k, 255);
                    const int g = 255 - k;
                    HBRUSH brush = ::CreateSolidBrush(RGB(g, g, g));
                    const RECT band{left, r.top, right, r.bottom};
                    ::FillRect(dc, &band, brush);
                    ::DeleteObject(brush);
                    // The next band starts where this one ended, which leaves no gaps; on a ramp
                    // narrower than 255 pixels some bands are empty.
                    right = left;
                }
                ::SelectObject(dc, oldPen);
            }
            break;
        // A settled value and a drag are treated alike, so the preview and the panel follow the
        // thumb while it moves.
        case SliderThumb0Value:
        case SliderThumb0Dragged:
            levelB = sn->pos[0];
            Apply();
            break;
        // The second thumb's codes are the first thumb's plus 1.
        case SliderThumb0Value + 1:
        case SliderThumb0Dragged + 1:
            levelA = sn->pos[1];
            Apply();
            break;
        default: break;
        }
        *result = 1;
        return true;
    }
    return CPaletteDialog::OnNotify(wp, lp, result);
}

LRESULT TvkPenGrad::OnHelpHitTest(WPARAM, LPARAM lp)
{
    // Pairs the labels with the controls they describe, so that pointing at a label can bring up
    // the control's help.
    static constexpr HelpAlias kAliases[] = {{IdMiddleLabel, IdMiddleSlider}, {IdStyleLabel, IdStyle},
                                             {IdDistortionLabel, IdDistortion}, {IdRepeatLabel, IdRepeat},
                                             {IdPercentLabel, IdMiddleText}};
    return PaletteHelpAt(this, lp, kTemplate, kAliases);
}
