#include "app/shell/dialogs/CNewDocSizeDlg.h"

#include "document/dialogs/SizeUnits.h"

#include <cstdio>

namespace {

const char* const kTypes[] = {"Tarve lin 24ﾋﾞｯﾄRGB形式", "Tarve lin 48ﾋﾞｯﾄRGB形式", "ソルン 形式"};
const char* const kBackgrounds[] = {"白", "背景色", "透明"};
constexpr int kLayeredType = 2;
constexpr int kPreset640x480 = 4;

} // namespace

FW_MESSAGES(CNewDocSizeDlg)
{
    return {
        fw::control(EN_CHANGE, CNewDocSizeDlg::kResolution, &CNewDocSizeDlg::OnResolutionChange),
        fw::control(CBN_SELCHANGE, CNewDocSizeDlg::kImageType, &CNewDocSizeDlg::OnImageType),
        fw::control(CBN_SELCHANGE, CNewDocSizeDlg::kPreset, &CNewDocSizeDlg::OnPreset),
        fw::control(BN_CLICKED, CNewDocSizeDlg::kDefaults, &CNewDocSizeDlg::OnDefaultsButton),
    };
}

CNewDocSizeDlg::CNewDocSizeDlg(CWnd* parent)
    : CSizeStateDlg(kTemplate, Ids{kWidth, kHeight, kWidthUnit, kHeightUnit}, parent)
{
    FromState(NewDocSizeState{});
}

void CNewDocSizeDlg::FromState(const NewDocSizeState& s)
{
    FieldsFrom(s);
    imageType = s.imageType;
    sizePreset = s.sizePreset;
    background = s.background;
    MmFromPixels();
}

NewDocSizeState CNewDocSizeDlg::State() const
{
    NewDocSizeState s;
    FieldsInto(s);
    s.imageType = imageType;
    s.sizePreset = sizePreset;
    s.background = background;
    return s;
}

bool CNewDocSizeDlg::OnInitDialog()
{
    CTarvDialog::OnInitDialog();
    guard = true;
    auto fill = [this](int id, const char* const* texts, int n, int sel) {
        SendDlgItemMessage(id, CB_RESETCONTENT);
        for (int i = 0; i < n; ++i)
            SendDlgItemMessage(id, CB_ADDSTRING, 0, LPARAM(texts[i]));
        SendDlgItemMessage(id, CB_SETCURSEL, WPARAM(sel));
    };
    fill(kImageType, kTypes, 3, imageType);
    fill(kBackground, kBackgrounds, 3, background);
    SendDlgItemMessage(kPreset, CB_RESETCONTENT);
    SendDlgItemMessage(kPreset, CB_ADDSTRING, 0, LPARAM("ﾌﾘｰｻｲｽﾞ"));
    for (int i = 1; i < sizeunits::kPresetCount; ++i) {
        int w = 0, h = 0;
        sizeunits::presetSize(i, w, h);
        char text[32];
        std::snprintf(text, sizeof text, "%d×%d", w, h);
        SendDlgItemMessage(kPreset, CB_ADDSTRING, 0, LPARAM(text));
    }
    SendDlgItemMessage(kPreset, CB_SETCURSEL, WPARAM(sizePreset));
    SendDlgItemMessage(kResolution, EM_LIMITTEXT, 4);
    guard = false;
    ShowAll();
    ApplyEnableRule();
    return true;
}

void CNewDocSizeDlg::ShowAll()
{
    InitFields();
    SetInt(kResolution, dpi);
    Refresh();
}

void CNewDocSizeDlg::Refresh()
{
    char text[64];
    std::snprintf(text, sizeof text, "画像の大きさ：約%dKByte", int(sizeunits::shownSizeKB(widthPx, heightPx)));
    SetDlgItemText(kSizeText, text);
}

void CNewDocSizeDlg::ApplyEnableRule()
{
    const bool sized = imageType == 0 || imageType == 1;
    for (int id : {kPreset, kWidthUnit, kHeightUnit, kBackground, kWidth, kHeight, kResolution})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(sized);
}

void CNewDocSizeDlg::PresetFollows()
{
    int w = 0, h = 0;
    if (!sizeunits::presetSize(sizePreset, w, h) || (w == widthPx && h == heightPx))
        return;
    sizePreset = 0;
    guard = true;
    SendDlgItemMessage(kPreset, CB_SETCURSEL, 0);
    guard = false;
}

void CNewDocSizeDlg::OnResolutionChange()
{
    if (guard)
        return;
    int v = 0;
    if (!ReadResolution(kResolution, v))
        return;
    dpi = v;
    // Millimetre sizes keep their length: their pixels follow.
    PixelsFromMm();
    if (widthUnit != sizeunits::kUnitMm)
        widthMm = sizeunits::pixelsToMm(widthPx, dpi);
    if (heightUnit != sizeunits::kUnitMm)
        heightMm = sizeunits::pixelsToMm(heightPx, dpi);
    PresetFollows();
    Refresh();
}

void CNewDocSizeDlg::OnImageType()
{
    if (guard)
        return;
    const int sel = int(SendDlgItemMessage(kImageType, CB_GETCURSEL));
    if (sel < 0 || sel >= NewDocSizeState::kTypeCount)
        return;
    imageType = sel;
    if (imageType == kLayeredType) {
        sizePreset = kPreset640x480;
        background = 0;
        widthPx = 640;
        heightPx = 480;
        MmFromPixels();
        guard = true;
        SendDlgItemMessage(kPreset, CB_SETCURSEL, WPARAM(sizePreset));
        SendDlgItemMessage(kBackground, CB_SETCURSEL, WPARAM(background));
        guard = false;
    }
    ShowAll();
    ApplyEnableRule();
}

void CNewDocSizeDlg::OnPreset()
{
    if (guard)
        return;
    const int sel = int(SendDlgItemMessage(kPreset, CB_GETCURSEL));
    if (sel < 0 || sel >= sizeunits::kPresetCount)
        return;
    sizePreset = sel;
    int w = 0, h = 0;
    if (!sizeunits::presetSize(sel, w, h))
        return;
    widthPx = w;
    heightPx = h;
    MmFromPixels();
    ShowAll();
}

void CNewDocSizeDlg::OnDefaultsButton()
{
    imageType = 0;
    sizePreset = 0;
    background = 0;
    widthPx = 640;
    heightPx = 480;
    dpi = 72;
    MmFromPixels();
    guard = true;
    SendDlgItemMessage(kImageType, CB_SETCURSEL, 0);
    SendDlgItemMessage(kPreset, CB_SETCURSEL, 0);
    SendDlgItemMessage(kBackground, CB_SETCURSEL, 0);
    guard = false;
    ShowAll();
    ApplyEnableRule();
}

void CNewDocSizeDlg::OnOK()
{
    const int bg = int(SendDlgItemMessage(kBackground, CB_GETCURSEL));
    if (bg >= 0 && bg < NewDocSizeState::kBackgroundCount)
        background = bg;
    FinalPixels();
    CTarvDialog::OnOK();
}
