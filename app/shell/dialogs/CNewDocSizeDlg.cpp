/*
 * Collects the size, resolution, type, preset and background of a new document. The combo box
 * indexes serve directly as the state's values, and the pixel size, millimetres and preset are
 * kept consistent as the user edits. Type and preset choices are taken as they are made, while the
 * background is read only in OnOK, so State gives the final answer after that. Code that fills or
 * sets the lists raises the guard flag, which makes the type and preset handlers return at once.
 */
#include "app/shell/dialogs/CNewDocSizeDlg.h"

#include "document/dialogs/SizeUnits.h"

#include <cstdio>

namespace {

// The position of each text is the imageType value stored, so the order must not change; the same
// holds for the backgrounds below. A sorted combo box style would break this.
const char* const kTypes[] = {"Tarve lin 24ﾋﾞｯﾄRGB形式", "Tarve lin 48ﾋﾞｯﾄRGB形式", "ソルン 形式"};
const char* const kBackgrounds[] = {"白", "背景色", "透明"};
constexpr int kLayeredType = 2;
// Must be the index at which presetSize gives 640×480, the size OnImageType sets with it;
// PresetFollows would otherwise drop the choice to free.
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
    // Entry 0 is the free size added above, so the list index equals the preset number from 1 on.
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
    // The layered type has a fixed setup, so its other inputs are greyed. The type list and the
    // defaults button are left out of the loop, which keeps a way back.
    const bool sized = imageType == 0 || imageType == 1;
    for (int id : {kPreset, kWidthUnit, kHeightUnit, kBackground, kWidth, kHeight, kResolution})
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(sized);
}

void CNewDocSizeDlg::PresetFollows()
{
    int w = 0, h = 0;
    // Nothing to do when the preset has no size of its own or still matches. With 640×480 chosen,
    // typing a width of 700 sets the list back to entry 0.
    if (!sizeunits::presetSize(sizePreset, w, h) || (w == widthPx && h == heightPx))
        return;
    sizePreset = 0;
    guard = true;
    SendDlgItemMessage(kPreset, CB_SETCURSEL, 0);
    guard = false;
}

void CNewDocSizeDlg::OnResolutionChange()
{
    if (!TakeResolution(kResolution))
        return;
    // Millimetre sizes keep their length: their pixels follow.
    PixelsFromMm();
    MmFromShownPixels();
    // The resolution may have changed the pixels of a millimetre size, so the preset is checked
    // after the conversion.
    PresetFollows();
    Refresh();
}

int CNewDocSizeDlg::Choice(int listId, int count)
{
    // CB_GETCURSEL gives a negative value when nothing is selected, and callers then keep the
    // value they have.
    const int sel = int(SendDlgItemMessage(listId, CB_GETCURSEL));
    return sel >= 0 && sel < count ? sel : -1;
}

void CNewDocSizeDlg::SizeTo(int width, int height)
{
    widthPx = width;
    heightPx = height;
    MmFromPixels();
}

void CNewDocSizeDlg::ShowChoices()
{
    guard = true;
    SendDlgItemMessage(kImageType, CB_SETCURSEL, WPARAM(imageType));
    SendDlgItemMessage(kPreset, CB_SETCURSEL, WPARAM(sizePreset));
    SendDlgItemMessage(kBackground, CB_SETCURSEL, WPARAM(background));
    guard = false;
}

void CNewDocSizeDlg::OnImageType()
{
    if (guard)
        return;
    const int sel = Choice(kImageType, NewDocSizeState::kTypeCount);
    if (sel < 0)
        return;
    imageType = sel;
    // The layered type overwrites size, preset and background. The other types leave the lists
    // alone, so a background picked but not yet read stays on screen.
    if (imageType == kLayeredType) {
        sizePreset = kPreset640x480;
        background = 0;
        SizeTo(640, 480);
        ShowChoices();
    }
    ShowAll();
    ApplyEnableRule();
}

void CNewDocSizeDlg::OnPreset()
{
    if (guard)
        return;
    const int sel = Choice(kPreset, sizeunits::kPresetCount);
    if (sel < 0)
        return;
    sizePreset = sel;
    int w = 0, h = 0;
    // A choice without a size is still recorded, but the current pixels stay.
    if (!sizeunits::presetSize(sel, w, h))
        return;
    SizeTo(w, h);
    ShowAll();
}

void CNewDocSizeDlg::OnDefaultsButton()
{
    imageType = 0;
    sizePreset = 0;
    background = 0;
    // Set before SizeTo, which works out the millimetres at this resolution.
    dpi = 72;
    SizeTo(640, 480);
    ShowChoices();
    ShowAll();
    ApplyEnableRule();
}

void CNewDocSizeDlg::OnOK()
{
    // The background list has no change handler, so its choice is fetched here; with no selection
    // the earlier value stands.
    if (const int bg = Choice(kBackground, NewDocSizeState::kBackgroundCount); bg >= 0)
        background = bg;
    FinalPixels();
    CTarvDialog::OnOK();
}
