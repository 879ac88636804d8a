/*
 * Runs a two-page dialog: the first page picks the kind of gradation, the second edits its
 * sub-type, values and colour stops beside a preview and the preset grid. Edits go to working_ and
 * current(); syncStops and copyParams pass them to preview, renderPreview fills pixels_ if the
 * setting has changed, and drawPreview shows the result, in that order. Stops, sub-types and
 * values are kept per kind in saved_, rememberedSubtype_ and memory_, from which showSettingsPage
 * reloads. The current setting is static and outlives the dialog, while its GDI objects are
 * released in finish.
 */
#include "generators/gradation/win/ToolGradationDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/Globals.h"
#include "generators/common/win/SliderMotion.h"
#include "generators/gradation/GradationRender.h"
#include "generators/gradation/GradationStops.h"
#include "ui/controls/SliderNotify.h"

using QV::GradationSetting;

// The sliders have no entry here, because their notifications are taken in OnNotify. Command
// ranges pass the control id on to the handler.
FW_MESSAGES(ToolGradationDlg)
{
    return {
        fw::command(IdNext, &ToolGradationDlg::OnNext),
        fw::command(IdBack, &ToolGradationDlg::OnBack),
        fw::command(IdDefaults, &ToolGradationDlg::OnDefaults),
        fw::command_range(IdFourColour, IdMultiColour, &ToolGradationDlg::OnKind),
        fw::command(IdShowDocumentSize, &ToolGradationDlg::OnShowDocumentSize),
        fw::control(CBN_SELCHANGE, IdSubtype, &ToolGradationDlg::OnSubtypeChange),
        fw::control(EN_CHANGE, IdFirstEdit, &ToolGradationDlg::OnFirstEdit),
        fw::control(EN_CHANGE, IdSecondEdit, &ToolGradationDlg::OnSecondEdit),
        fw::on<WM_PAINT>(&ToolGradationDlg::OnPaint),
        fw::on<WM_LBUTTONDOWN>(&ToolGradationDlg::OnLButtonDown),
        fw::on<WM_MOUSEMOVE>(&ToolGradationDlg::OnMouseMove),
        fw::on<WM_LBUTTONUP>(&ToolGradationDlg::OnLButtonUp),
        fw::on<WM_RBUTTONUP>(&ToolGradationDlg::OnRButtonUp),
        fw::command(IdDeleteColour, &ToolGradationDlg::OnDeleteColour),
        fw::on<WM_TIMER>(&ToolGradationDlg::OnTimer),
        fw::command_range(IdFirstColourButton, IdLastColourButton, &ToolGradationDlg::OnColourButton),
        fw::command(IdFile, &ToolGradationDlg::OnFile),
        fw::command(IdRegisterCell, &ToolGradationDlg::OnRegisterCell),
        fw::command(IdDeleteCell, &ToolGradationDlg::OnDeleteCell),
        fw::command(IdResetCells, &ToolGradationDlg::OnResetCells),
        fw::on<WM_VSCROLL>(&ToolGradationDlg::OnVScroll),
        fw::tooltip(&ToolGradationDlg::OnColourButtonTip),
    };
}

namespace {

// The position in these lists is the sub-type number, as OnSubtypeChange uses the combo box index
// directly. The counts 6 and 4 in showSettingsPage must follow any change.
constexpr const char* kFourColourNames[] = {"RGB", "HSV1", "HSV2", "HLS1", "HLS2", "ﾉｲｽﾞ"};
constexpr const char* kTwoColourNames[] = {"渦巻き", "反転渦巻き", "円", "ｻｲﾝｶｰﾌﾞ"};

// The limits are numbers of characters for the edit fields, not value ranges; those come from
// parameterRange.
struct ParamLabels {
    const char* first;
    const char* second;   // null: the sub-type has one parameter
    int firstLimit;
    int secondLimit;
};
// The two-colour sub-types' labels and edit lengths.
constexpr ParamLabels kTwoColourLabels[] = {
    {"回転角度", nullptr, 5, 0},
    {"回転数", "反転数", 3, 1},
    {"回転角度", "長さ", 4, 3},
    {"振幅数", "振幅比率", 4, 3},
};

// Program start: tag, zeros, block size 1, four white stops.
QV::GradationSetting& startSetting(QV::GradationSetting& s)
{
    s = GradationSetting::initial();
    return s;
}

} // namespace

ToolGradationDlg::ToolGradationDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

// One setting is shared by all instances, so it is still there after the dialog closes, whichever
// button closed it.
QV::GradationSetting& ToolGradationDlg::current()
{
    static GradationSetting s = GradationSetting::initial();
    return s;
}

// The setting that pixels_ was last rendered from. OnInitDialog gives it kind -1, which matches no
// real setting and forces a first render.
QV::GradationSetting& ToolGradationDlg::lastPreviewed()
{
    static GradationSetting s = GradationSetting::initial();
    return s;
}

bool& ToolGradationDlg::showDocumentSize()
{
    static bool shown = false;
    return shown;
}

// Resets the state that outlives a dialog. The emptied cells are filled with the defaults again at
// the next drawPresetCells.
void ToolGradationDlg::resetForTest()
{
    startSetting(current());
    startSetting(lastPreviewed());
    showDocumentSize() = false;
    presetCells().clear();
}

void ToolGradationDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IdFirstSlider, firstSlider);
    DDX_Control(dx, IdSecondSlider, secondSlider);
}

bool ToolGradationDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The preview is the largest square that fits in its frame, centred.
    HWND frame = ::GetDlgItem(m_hWnd, IdPreviewFrame);
    RECT r{};
    ::GetWindowRect(frame, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    // A frame of 300 by 240 gives a side of 240 and moves 30 pixels to the right. S_ is then 236
    // and the preview P_ 176.
    const int w = r.right - r.left, h = r.bottom - r.top;
    const int side = w < h ? w : h;
    const int left = r.left + (w - side) / 2, top = r.top + (h - side) / 2;
    ::MoveWindow(frame, left, top, side, side, FALSE);
    S_ = side - 4;
    // The lower limit keeps P_ at 2 or more, so the pixel buffer is never empty after this.
    if (S_ < 62)
        S_ = 62;
    P_ = S_ - 60;
    origin_ = {left + 2, top + 2};

    for (int id : {IdFile, IdBack, IdDefaults})
        ::EnableWindow(::GetDlgItem(m_hWnd, id), FALSE);
    ::CheckRadioButton(m_hWnd, IdFourColour, IdMultiColour, IdFourColour + current().kind);
    static constexpr int kIcons[10] = {286, 287, 288, 289, 290, 291, 292, 293, 294, 297};
    for (int i = 0; i < 10; ++i) {
        // The picture fits inside the button's edges; the caption is its tip.
        HWND button = ::GetDlgItem(m_hWnd, IdFirstColourButton + i);
        RECT room{};
        ::GetClientRect(button, &room);
        const int side = std::max(8, int(std::min(room.right - room.left, room.bottom - room.top)) - kIconMargin);
        // The icons are loaded without LR_SHARED, so the dialog owns them and freeResources must
        // destroy them.
        colourIcons_[i] = static_cast<HICON>(
            ::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kIcons[i]), IMAGE_ICON, side, side, 0));
        if (colourIcons_[i])
            ::SendMessageA(button, BM_SETIMAGE, IMAGE_ICON, LPARAM(colourIcons_[i]));
    }
    EnableToolTips(true);

    faceBrush_ = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    // DIB rows are padded to a multiple of four bytes: a P_ of 177 needs 531 bytes and gets 532.
    stride_ = (3 * P_ + 3) & ~3;
    pixels_.assign(size_t(stride_) * size_t(P_), 0);

    // The stops begin from the defaults at each opening, although the kind in current() is kept.
    // working_ holds the four-colour stops only until showSettingsPage loads those of the chosen
    // kind.
    working_ = GradationSetting::defaultStops(GradationSetting::FourColour);
    saved_[GradationSetting::FourColour] = working_;
    saved_[GradationSetting::TwoColour] = GradationSetting::defaultStops(GradationSetting::TwoColour);
    saved_[GradationSetting::MultiColour] = GradationSetting::defaultStops(GradationSetting::MultiColour);
    syncStops();
    preview.width = P_;
    preview.height = P_;

    rememberedSubtype_[0] = rememberedSubtype_[1] = 0;
    memory_ = QV::GradationParamMemory();
    // OnNotify sets 4 while a slider moves, and current() could carry that over from an earlier
    // opening.
    current().blockSize = 1;
    // The first preview is always rendered.
    lastPreviewed().kind = -1;
    ::CheckDlgButton(m_hWnd, IdShowDocumentSize, showDocumentSize() ? BST_CHECKED : BST_UNCHECKED);
    placePresetGrid();
    return true;
}

// Each handle is cleared after its release, so a repeated call is harmless. With pixels_ empty,
// renderPreview and composeInto take their early exits.
void ToolGradationDlg::freeResources()
{
    if (faceBrush_)
        ::DeleteObject(faceBrush_);
    faceBrush_ = nullptr;
    for (HICON& icon : colourIcons_) {
        if (icon)
            ::DestroyIcon(icon);
        icon = nullptr;
    }
    pixels_.clear();
    pixels_.shrink_to_fit();
    freePresetGrid();
}

// The single way out for both OK and Cancel. The timer and the capture belong to the window, so
// they are given up before EndDialog.
void ToolGradationDlg::finish(int result)
{
    stopHoverTimer();
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    freeResources();
    EndDialog(result);
}

// Return goes to the default button, which is "次へ" or "完了".
void ToolGradationDlg::OnOK() { OnNext(); }

void ToolGradationDlg::OnCancel() { finish(IDCANCEL); }

// One button serves both pages: on the first it leads to the settings, on the second it closes the
// dialog with IDOK.
void ToolGradationDlg::OnNext()
{
    if (!page1_) {
        finish(IDOK);
        return;
    }
    // Controls are hidden by id range, so the ids from IdKindLabel to IdMultiColour must stay
    // consecutive and belong to the first page only.
    for (int id = IdKindLabel; id <= IdMultiColour; ++id)
        ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
    ::EnableWindow(::GetDlgItem(m_hWnd, IdDefaults), TRUE);
    showSettingsPage();
}

void ToolGradationDlg::OnBack()
{
    if (page1_)
        return;
    showKindPage();
}

void ToolGradationDlg::showKindPage()
{
    for (int id = IdFirstColourButton; id <= IdPresetScroll; ++id)
        ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
    for (int id = IdKindLabel; id <= IdMultiColour; ++id)
        ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_SHOW);
    ::CheckRadioButton(m_hWnd, IdFourColour, IdMultiColour, IdFourColour + current().kind);
    for (int id : {IdFile, IdBack, IdDefaults})
        ::EnableWindow(::GetDlgItem(m_hWnd, id), FALSE);
    ::SetDlgItemTextA(m_hWnd, IdNext, "次へ(&N)>");
    // The stops must be stored before OnKind can change the kind, or they would be filed under the
    // newly chosen one.
    saveKindStops();
    // Set before drawPreview, so that composeInto blanks the picture and paintPresetGrid draws
    // nothing.
    page1_ = true;
    drawPreview();
}

// Only the number is recorded here. The stops, sub-type and values of the new kind come in when
// showSettingsPage runs.
void ToolGradationDlg::OnKind(UINT id)
{
    if (id >= UINT(IdFourColour) && id <= UINT(IdMultiColour))
        current().kind = int32_t(id - IdFourColour);
}

void ToolGradationDlg::saveKindStops()
{
    const int kind = current().kind;
    if (kind >= 0 && kind < GradationSetting::KindCount)
        saved_[kind] = working_;
}

// working_ is the source and the other two are copies, so this must follow each change to it that
// is to be rendered or returned.
void ToolGradationDlg::syncStops()
{
    preview.stops = working_;
    current().stops = working_;
}

// CB_SETCURSEL sends no CBN_SELCHANGE, so filling the list does not lead back into
// OnSubtypeChange.
void ToolGradationDlg::fillSubtypes(const char* const* names, int count, int selected)
{
    HWND list = ::GetDlgItem(m_hWnd, IdSubtype);
    ::SendMessageA(list, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; ++i)
        ::SendMessageA(list, CB_ADDSTRING, 0, LPARAM(names[i]));
    ::SendMessageA(list, CB_SETCURSEL, WPARAM(selected), 0);
    ::ShowWindow(list, SW_SHOW);
}

// Relies on the id order: everything up to IdFirstSlider belongs to the first value, the rest up
// to IdSecondSlider to the second.
void ToolGradationDlg::showParamControls(int count)
{
    for (int id = IdFirstLabel; id <= IdSecondSlider; ++id) {
        const bool shown = id <= IdFirstSlider ? count >= 1 : count >= 2;
        ::ShowWindow(::GetDlgItem(m_hWnd, id), shown ? SW_SHOW : SW_HIDE);
    }
}

// Sets up label, slider and edit field for one value. Writing the text raises EN_CHANGE and so
// calls onEdit, which is why showSettingsPage keeps fromSlider_ set around this call.
void ToolGradationDlg::setParamControls(int which, const char* label, QV::GradationRange range, int limit,
                                        int value)
{
    FCustomSimpleSlider& slider = which == 1 ? firstSlider : secondSlider;
    const int labelId = which == 1 ? IdFirstLabel : IdSecondLabel;
    const int editId = which == 1 ? IdFirstEdit : IdSecondEdit;
    ::SetDlgItemTextA(m_hWnd, labelId, label);
    slider.rangeMin = range.low;
    slider.rangeMax = range.high;
    // The slider position is held within the range, while the edit field shows the value as it is.
    slider.pos[0] = value < range.low ? range.low : value > range.high ? range.high : value;
    if (slider.m_hWnd)
        slider.RedrawPart(SliderPartWhole);
    ::SendDlgItemMessageA(m_hWnd, editId, EM_LIMITTEXT, WPARAM(limit), 0);
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    ::SetDlgItemTextA(m_hWnd, editId, text);
}

// Builds the second page from the stored state, not from what is on screen. Callers must save
// first: stops in working_ that have not reached saved_ are overwritten here.
void ToolGradationDlg::showSettingsPage()
{
    fromSlider_ = true;
    GradationSetting& s = current();
    ::ShowWindow(::GetDlgItem(m_hWnd, IdShowDocumentSize), SW_SHOW);
    for (int id = IdFirstColourButton; id <= IdLastColourButton; ++id)
        ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_SHOW);
    enableColorButtons();
    // All value controls are hidden first and then shown as needed; the four-colour kind shows
    // none.
    for (int id = IdFirstLabel; id <= IdSecondSlider; ++id)
        ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, IdSubtype), SW_HIDE);
    ::ShowWindow(::GetDlgItem(m_hWnd, IdPresetGrid), SW_SHOW);
    ::ShowWindow(::GetDlgItem(m_hWnd, IdPresetScroll), SW_SHOW);
    ::EnableWindow(::GetDlgItem(m_hWnd, IdFile), TRUE);

    // The kind's remembered sub-type (the multi-colour kind has one), its
    // stored values and stops, then its own controls.
    if (s.kind == GradationSetting::FourColour || s.kind == GradationSetting::TwoColour) {
        s.subtype = rememberedSubtype_[s.kind];
    } else {
        // Any other kind number ends up here, so the lookups in saved_ below always get a known
        // kind.
        s.kind = GradationSetting::MultiColour;
        s.subtype = GradationSetting::kMultiColourSubtype;
    }
    // The kind and sub-type are settled above before the stored values and stops are fetched for
    // them.
    memory_.load(s);
    working_ = saved_[s.kind];
    syncStops();
    preview.type = s.type();
    QV::GradationRange range{};
    if (s.kind == GradationSetting::FourColour) {
        fillSubtypes(kFourColourNames, 6, s.subtype);
    } else if (s.kind == GradationSetting::TwoColour) {
        fillSubtypes(kTwoColourNames, 4, s.subtype);
        const ParamLabels& l = kTwoColourLabels[s.subtype];
        GradationSetting::parameterRange(s.kind, s.subtype, 1, range);
        setParamControls(1, l.first, range, l.firstLimit, s.param1);
        if (l.second) {
            GradationSetting::parameterRange(s.kind, s.subtype, 2, range);
            setParamControls(2, l.second, range, l.secondLimit, s.param2);
        }
        showParamControls(l.second ? 2 : 1);
    } else {
        // An index left from another list of stops might not exist in this one.
        hovered_ = -1;
        GradationSetting::parameterRange(s.kind, s.subtype, 1, range);
        setParamControls(1, "回転角度", range, 4, s.param1);
        showParamControls(1);
    }
    ::EnableWindow(::GetDlgItem(m_hWnd, IdBack), TRUE);
    ::SetDlgItemTextA(m_hWnd, IdNext, "完了");
    fromSlider_ = false;
    // Still true during the text writes when coming from the first page, so onEdit returns at once
    // for them and the page is rendered just once, below.
    page1_ = false;
    copyParams();
    syncStops();
    renderPreview();
    drawPreview();
}

void ToolGradationDlg::OnSubtypeChange()
{
    GradationSetting& s = current();
    const int index = int(::SendDlgItemMessageA(m_hWnd, IdSubtype, CB_GETCURSEL, 0, 0));
    // CB_GETCURSEL gives -1 when nothing is selected, so the index is checked before it is stored
    // and used for the label table.
    if (s.kind == GradationSetting::MultiColour || !GradationSetting::subtypeExists(s.kind, index))
        return;
    s.subtype = index;
    rememberedSubtype_[s.kind] = index;
    // Keeps the edited stops across the change, as showSettingsPage reloads working_ from saved_.
    saveKindStops();
    showSettingsPage();
}

void ToolGradationDlg::OnDefaults()
{
    GradationSetting& s = current();
    memory_.reset(s);
    // Only the values are reset; storing the stops first carries them through the reload below.
    saveKindStops();
    showSettingsPage();
}

void ToolGradationDlg::copyParams()
{
    preview.param1 = current().param1;
    preview.param2 = current().param2;
}

void ToolGradationDlg::OnFirstEdit() { onEdit(1); }
void ToolGradationDlg::OnSecondEdit() { onEdit(2); }

// Takes a value from its edit field, whether it was typed, came from a slider through OnNotify or
// was written by setParamControls. The clamped value is stored, but the text stays as entered.
void ToolGradationDlg::onEdit(int which)
{
    if (page1_)
        return;
    GradationSetting& s = current();
    char text[32] = {};
    ::GetDlgItemTextA(m_hWnd, which == 1 ? IdFirstEdit : IdSecondEdit, text, int(sizeof text));
    // An empty field or one without a leading number reads as 0, which is then clamped like any
    // other value.
    const long typed = std::strtol(text, nullptr, 10);
    // Limits the number before it is narrowed to 32 bits: 5000000 becomes 1000000, and the
    // sub-type's own clamp follows.
    const int32_t v32 = typed > 1000000 ? 1000000 : typed < -1000000 ? -1000000 : int32_t(typed);
    const int32_t value =
        which == 1 ? GradationSetting::clampFirst(s.kind, s.subtype, v32) : GradationSetting::clampSecond(s.subtype, v32);
    (which == 1 ? s.param1 : s.param2) = value;
    memory_.store(s);
    // A slider that caused the change already has its position. Otherwise the first redraw runs
    // with the old position and the second with the new one, so pos must change between them.
    if (!fromSlider_) {
        FCustomSimpleSlider& slider = which == 1 ? firstSlider : secondSlider;
        if (slider.m_hWnd)
            slider.RedrawPart(SliderPartThumb0Mark);
        slider.pos[0] = value < slider.rangeMin ? slider.rangeMin : value > slider.rangeMax ? slider.rangeMax : value;
        if (slider.m_hWnd)
            slider.RedrawPart(SliderPartThumb0);
    }
    copyParams();
    renderPreview();
    drawPreview();
}

bool ToolGradationDlg::OnColourButtonTip(NMHDR* nm, LRESULT* result)
{
    auto* tt = reinterpret_cast<TOOLTIPTEXTA*>(nm);
    // idFrom holds a window handle only when TTF_IDISHWND is set; without the flag it is a plain
    // id and must not be cast.
    if (!nm || !(tt->uFlags & TTF_IDISHWND))
        return false;
    HWND button = reinterpret_cast<HWND>(nm->idFrom);
    const int id = ::GetDlgCtrlID(button);
    if (id < IdFirstColourButton || id > IdLastColourButton)
        return false;
    ::GetWindowTextA(button, tt->szText, int(sizeof tt->szText));
    // The text lives in the notification's own buffer, so nothing has to outlast this call. A
    // caption too long for it is cut off.
    tt->lpszText = tt->szText;
    *result = 0;
    return true;
}

// Turns slider movement into text in the edit field, whose change message then runs onEdit. Other
// notifications go to the base class.
bool ToolGradationDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    if (!hdr || (hdr->idFrom != UINT_PTR(IdFirstSlider) && hdr->idFrom != UINT_PTR(IdSecondSlider)))
        return CDialog::OnNotify(wp, lp, result);
    const bool changing = generators::SliderMotion::moving(hdr->code);
    if (!changing && hdr->code != SliderEnded)
        return CDialog::OnNotify(wp, lp, result);
    // The preview is rendered in blocks of 4 while the slider moves and of 1 when it stops.
    current().blockSize = changing ? 4 : 1;
    const bool first = hdr->idFrom == UINT_PTR(IdFirstSlider);
    const auto* n = reinterpret_cast<const SliderNotify*>(hdr);
    const int value = n->pos[0];
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    fromSlider_ = true;
    // Writing the same text raises no change: the block size alone may differ.
    char old[16] = {};
    ::GetDlgItemTextA(m_hWnd, first ? IdFirstEdit : IdSecondEdit, old, int(sizeof old));
    ::SetDlgItemTextA(m_hWnd, first ? IdFirstEdit : IdSecondEdit, text);
    // If a drag has already written 45 and the slider is released at 45, this call is what renders
    // the picture again with block size 1.
    if (std::strcmp(old, text) == 0)
        onEdit(first ? 1 : 2);
    fromSlider_ = false;
    if (result)
        *result = 0;
    return true;
}

void ToolGradationDlg::OnShowDocumentSize()
{
    showDocumentSize() = ::IsDlgButtonChecked(m_hWnd, IdShowDocumentSize) == BST_CHECKED;
    drawPreview();
}

void ToolGradationDlg::renderPreview()
{
    // Only current() is compared, so a change made to preview alone would not be rendered.
    // Repeated calls with the same setting cost nothing.
    if (current().sameAs(lastPreviewed()) || P_ <= 0 || pixels_.empty())
        return;
    lastPreviewed() = current();
    CWaitCursor wait;
    QV::GradationRender::preview(preview, P_, current().blockSize, pixels_.data(), stride_);
    ++renders_;
}

// Builds the picture off screen and copies it over in one step, which avoids flicker. The order
// sets what covers what: swatches, preview, document outline, then the hovered swatch or strip on
// top.
void ToolGradationDlg::composeInto(HDC target)
{
    if (page1_ || pixels_.empty()) {
        // HBRUSH(colour + 1) is the Win32 form for a system colour, used when faceBrush_ does not
        // exist.
        RECT r{origin_.x, origin_.y, origin_.x + S_, origin_.y + S_};
        ::FillRect(target, &r, faceBrush_ ? faceBrush_ : HBRUSH(COLOR_BTNFACE + 1));
        return;
    }
    HDC dc = ::CreateCompatibleDC(target);
    HBITMAP bmp = ::CreateCompatibleBitmap(target, S_, S_);
    HGDIOBJ oldBmp = ::SelectObject(dc, bmp);
    RECT all{0, 0, S_, S_};
    ::FillRect(dc, &all, HBRUSH(::GetStockObject(BLACK_BRUSH)));
    const GradationSetting& s = current();
    // Centres a 60-pixel swatch vertically: with S_ 236 it starts at 88 and ends before 148.
    const int half = S_ / 2 - 30;
    // The size tests guard the fixed indexes, as the kind and the number of stops are held
    // separately.
    if (s.kind == GradationSetting::FourColour && working_.size() >= 4) {
        drawSwatch(dc, 0, 0, working_[0]);
        drawSwatch(dc, S_ - 60, 0, working_[1]);
        drawSwatch(dc, 0, S_ - 60, working_[2]);
        drawSwatch(dc, S_ - 60, S_ - 60, working_[3]);
    } else if (s.kind == GradationSetting::TwoColour && working_.size() >= 2) {
        drawSwatch(dc, 0, half, working_[0]);
        drawSwatch(dc, S_ - 60, half, working_[1]);
    } else if (s.kind == GradationSetting::MultiColour && hovered_ == -1) {
        drawStrip(dc);
    }
    // A one-pixel frame around the preview, which starts at 30, 30. The preview therefore covers
    // the part of each swatch that reaches past 30 pixels inwards.
    RECT frame{29, 29, 29 + P_ + 2, 29 + P_ + 2};
    ::FrameRect(dc, &frame, HBRUSH(::GetStockObject(BLACK_BRUSH)));
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = P_;
    bi.bmiHeader.biHeight = P_;   // bottom-up
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    ::SetDIBitsToDevice(dc, 30, 30, DWORD(P_), DWORD(P_), 0, 0, 0, UINT(P_), pixels_.data(), &bi, DIB_RGB_COLORS);
    // Both sizes must be positive, since each may serve as the divisor below.
    if (showDocumentSize() && docWidth > 0 && docHeight > 0) {
        const int d = P_;
        RECT doc{0, 0, d, d};
        if (docWidth > docHeight) {
            // A document of 800 by 400 in a preview of 176 gives a height of 88, placed from 44 to
            // 132. The 64-bit product cannot overflow for large documents.
            const int h = int(int64_t(d) * docHeight / docWidth);
            doc.top = (d - h) / 2;
            doc.bottom = doc.top + h;
        } else {
            const int w = int(int64_t(d) * docWidth / docHeight);
            doc.left = (d - w) / 2;
            doc.right = doc.left + w;
        }
        HPEN pen = ::CreatePen(PS_DOT, 1, RGB(0, 0, 0));
        HGDIOBJ oldPen = ::SelectObject(dc, pen);
        // With the null brush only the dotted outline is drawn and the preview stays visible
        // inside it.
        HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
        ::Rectangle(dc, 30 + doc.left, 30 + doc.top, 30 + doc.right, 30 + doc.bottom);
        ::SelectObject(dc, oldBrush);
        ::SelectObject(dc, oldPen);
        ::DeleteObject(pen);
    }
    // The hovered swatch, or the strip under the pointer, shows whole.
    const int shown = hovered_;
    if (s.kind == GradationSetting::MultiColour && hovered_ != -1) {
        drawStrip(dc);
    } else if (shown >= 0 && size_t(shown) < working_.size()) {
        // Nonzero means the right or the bottom side, in the same order as the corner swatches
        // above: index 2 is bottom left.
        static constexpr POINT kFour[4] = {{0, 0}, {1, 0}, {0, 2}, {1, 2}};
        if (s.kind == GradationSetting::FourColour && shown < 4)
            drawSwatch(dc, kFour[shown].x ? S_ - 60 : 0, kFour[shown].y ? S_ - 60 : 0, working_[size_t(shown)]);
        else if (s.kind == GradationSetting::TwoColour && shown < 2)
            drawSwatch(dc, shown ? S_ - 60 : 0, half, working_[size_t(shown)]);
    }
    ::BitBlt(target, origin_.x, origin_.y, S_, S_, dc, 0, 0, SRCCOPY);
    ::SelectObject(dc, oldBmp);
    ::DeleteObject(bmp);
    ::DeleteDC(dc);
}

// Paints at once instead of waiting for WM_PAINT, so drags and hovering follow the pointer. It
// only shows pixels_; renderPreview must have run for new settings to appear.
void ToolGradationDlg::drawPreview()
{
    if (!m_hWnd)
        return;
    HDC dc = ::GetDC(m_hWnd);
    composeInto(dc);
    paintPresetGrid(dc);
    ::ReleaseDC(m_hWnd, dc);
}

void ToolGradationDlg::OnPaint()
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint also mark the area as painted; without them Windows would keep
    // sending WM_PAINT.
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    composeInto(dc);
    paintPresetGrid(dc);
    ::EndPaint(m_hWnd, &ps);
}
