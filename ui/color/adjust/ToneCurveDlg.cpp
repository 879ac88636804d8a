/*
 * Runs the tone curve dialog in three modes: points, freehand and levels. The block holds the
 * settings, the curve window the curves being drawn, and the mirror the levels on display. An edit
 * or a slider changes the mirror, which is stored in the block and passed to the curve window
 * before RequestPreview starts a timer. When that fires, the curves are read into the block,
 * compared with those last shown and applied if they differ. OK renders what is still pending, and
 * Cancel takes the preview off.
 */
#include "ui/color/adjust/ToneCurveDlg.h"

#include <cstdio>
#include <cstring>

#include "framework/App.h"
#include "ui/color/adjust/FtcFile.h"
#include "ui/common/params/win/PresetFileRun.h"
#include "ui/color/adjust/GammaMapping.h"
#include "ui/controls/SliderNotify.h"

FW_MESSAGES(ToneCurveDlg)
{
    // The level and freehand buttons have no entry of their own, so they reach OnModeButton only
    // while their ids lie between IdPointCurve and IdCurveMode.
    return {
        fw::control_range(BN_CLICKED, ToneCurveDlg::IdPointCurve, ToneCurveDlg::IdCurveMode,
                          &ToneCurveDlg::OnModeButton),
        fw::control(CBN_SELCHANGE, ToneCurveDlg::IdChannel, &ToneCurveDlg::OnChannelChange),
        fw::control(BN_CLICKED, ToneCurveDlg::IdSmooth, &ToneCurveDlg::OnSmooth),
        fw::control(BN_CLICKED, ToneCurveDlg::IdAutoLevels, &ToneCurveDlg::OnAutoLevels),
        fw::control(BN_CLICKED, ToneCurveDlg::IdDefaults, &ToneCurveDlg::OnDefaultsButton),
        fw::control(BN_CLICKED, ToneCurveDlg::IdPreview, &ToneCurveDlg::OnPreviewCheck),
        fw::control(BN_CLICKED, ToneCurveDlg::IdLoad, &ToneCurveDlg::OnLoad),
        fw::control(BN_CLICKED, ToneCurveDlg::IdSave, &ToneCurveDlg::OnSave),
        fw::notify(GammaCurveWnd::CurveChanged, ToneCurveDlg::IdCurve, &ToneCurveDlg::OnCurveNotify),
        fw::notify(GammaCurveWnd::PointerMoved, ToneCurveDlg::IdCurve, &ToneCurveDlg::OnCurveNotify),
        fw::notify(SliderPaintRamp, ToneCurveDlg::IdOutputSlider, &CFilterDialog::OnSliderNotifyEntry),
    };
}

namespace tone_curve_dlg {

const char* const kChannelNames[4] = {"RGB", " R ", " G ", " B "};

// A zero divisor gives -1, which the slider code rejects with its test for values below 0.
int roundedMulDiv(int a, int b, int c) { return c == 0 ? -1 : ::MulDiv(a, b, c); }

// Optional spaces, an optional sign, digits, optional spaces.
bool readInteger(const char* text, int& out)
{
    const char* p = text;
    while (*p == ' ')
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return false;
    // Stopping above 100000 keeps the sum from overflowing however long the digits run; callers
    // apply their own, narrower range.
    long v = 0;
    while (*p >= '0' && *p <= '9') {
        v = v * 10 + (*p++ - '0');
        if (v > 100000)
            return false;
    }
    while (*p == ' ')
        ++p;
    if (*p)
        return false;
    out = static_cast<int>(negative ? -v : v);
    return true;
}

void selectAll(HWND dialog, int id)
{
    HWND edit = ::GetDlgItem(dialog, id);
    ::SetFocus(edit);
    ::SendMessageA(edit, EM_SETSEL, 0, -1);
}

} // namespace tone_curve_dlg

std::function<std::string(bool save)>& ToneCurveDlg::fileChooser()
{
    static std::function<std::string(bool)> chooser;
    return chooser;
}

namespace tone_curve_dlg {

// The tone curve file chosen for loading or saving; empty when none was.
std::string chooseFtcPath(CWnd* parent, bool save)
{
    // An installed chooser replaces the file dialog completely, and its empty result counts as a
    // cancelled choice.
    if (ToneCurveDlg::fileChooser())
        return ToneCurveDlg::fileChooser()(save);
    CFileDialog dialog(!save, "FTC", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "トーンカーブ(*.FTC)|*.FTC||",
                       parent);
    dialog.m_ofn.lpstrTitle = save ? "保存" : "読込";
    if (dialog.DoModal() != IDOK)
        return {};
    return dialog.m_szFileName;
}

} // namespace tone_curve_dlg

ToneCurveDlg::ToneCurveDlg(CWnd* parent) : CFilterDialog(kTemplate, parent, false)
{
    // Identity tables stand for the untouched picture, so the first timer run applies nothing
    // while the curves are still straight.
    for (auto& channel : lastPreviewed)
        for (int i = 0; i < 256; ++i)
            channel[i] = i;
}

ToneCurveDlg::~ToneCurveDlg()
{
    // LoadImageA was called without LR_SHARED, so the dialog owns these icons and has to destroy
    // them.
    for (HICON icon : icons_)
        if (icon)
            ::DestroyIcon(icon);
}

bool ToneCurveDlg::SetParam(const void* data, int size) { return QV::decodeBlock(data, size, block); }

// Gives the block as last read out; strokes in the curve window since then are missing until
// ReadOutCurves runs. A buffer of another size is refused untouched.
bool ToneCurveDlg::GetParam(void* data, int size)
{
    if (!data || size != QV::ToneCurveParam::kSize)
        return false;
    QV::encodeBlock(block, static_cast<uint8_t*>(data));
    return true;
}

// Applies the stored tables directly and needs neither the window nor the curve control.
void ToneCurveDlg::Execute() { ApplyParam(block.table); }

void ToneCurveDlg::reloadMirror()
{
    const int ch = block.channel;
    mirror = {block.gamma[ch], block.inputBlack[ch], block.inputWhite[ch], block.outputBlack[ch],
              block.outputWhite[ch]};
}

// Writes to whichever channel is selected now, so block.channel must still be the one the mirror
// was loaded from.
void ToneCurveDlg::storeMirror()
{
    const int ch = block.channel;
    block.gamma[ch] = mirror.gamma;
    block.inputBlack[ch] = mirror.inputBlack;
    block.inputWhite[ch] = mirror.inputWhite;
    block.outputBlack[ch] = mirror.outputBlack;
    block.outputWhite[ch] = mirror.outputWhite;
}

void ToneCurveDlg::rebuildCurveWindow()
{
    // SetLevels acts on the window's current channel, so each channel is selected in turn and the
    // block's own one is selected again afterwards.
    for (int ch = 0; ch < 4; ++ch) {
        curve.SetChannel(ch, false);
        curve.SetLevels(block.gamma[ch], block.inputBlack[ch], block.inputWhite[ch], block.outputBlack[ch],
                        block.outputWhite[ch], false);
    }
    curve.SetChannel(block.channel, false);
    curve.SetCurves(block.table, block.pointCount, block.points);
    // The block's curves are those of its mode: point mode shows their
    // points but keeps the curves, which a spline rebuilt from the points
    // in this window need not give back.
    curve.SetEditModeKeepingCurves(block.mode);
}

bool ToneCurveDlg::OnInitDialog()
{
    // The mirror has to be filled before UpdateModeControls below, which shows it in level mode.
    reloadMirror();
    curve.SubclassDlgItem(IdCurve, this);
    inputSlider.SubclassDlgItem(IdInputSlider, this);
    outputSlider.SubclassDlgItem(IdOutputSlider, this);
    CFilterDialog::OnInitDialog();

    // The curve window's client is 132 pixels square (a field of 128).
    RECT w, c;
    ::GetWindowRect(curve.m_hWnd, &w);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&w), 2);
    // The border width is not known beforehand, so the window grows until its client reaches 132.
    // With a border of one pixel on each side it stops at 134.
    for (int size = 131; size < 400; ++size) {
        ::SetWindowPos(curve.m_hWnd, nullptr, 0, 0, size, size, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ::GetClientRect(curve.m_hWnd, &c);
        if (c.right - 1 > 130)
            break;
    }
    ::GetWindowRect(curve.m_hWnd, &w);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&w), 2);
    // The input slider sits 2 pixels below the curve window and widens until its client is at
    // least 141 pixels across.
    for (int width = 140; width < 400; ++width) {
        ::SetWindowPos(inputSlider.m_hWnd, nullptr, w.left - 4, w.bottom + 2, width, 20, SWP_NOZORDER | SWP_NOACTIVATE);
        ::GetClientRect(inputSlider.m_hWnd, &c);
        if (c.right - 1 >= 140)
            break;
    }
    // The output slider stands to the right of the curve window and grows in height by the same
    // rule.
    for (int height = 140; height < 400; ++height) {
        ::SetWindowPos(outputSlider.m_hWnd, nullptr, w.right + 4, w.top - 4, 20, height, SWP_NOZORDER | SWP_NOACTIVATE);
        ::GetClientRect(outputSlider.m_hWnd, &c);
        if (c.bottom - 1 >= 140)
            break;
    }
    curve.Initialise();
    curve.SetHistograms(&block.histogram[0][0]);
    rebuildCurveWindow();

    // The names go in by channel number, because OnChannelChange stores the selected index as the
    // channel: 0 is RGB and 3 is B.
    HWND combo = ::GetDlgItem(m_hWnd, IdChannel);
    for (const char* name : tone_curve_dlg::kChannelNames)
        ::SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    ::SendMessageA(combo, CB_SETCURSEL, WPARAM(block.channel), 0);
    // Input thumbs are 0 for black, 1 for gamma and 2 for white; output thumbs are 0 for black and
    // 1 for white. The slider handler and placeThumbs rely on this order.
    inputSlider.thumbCount = 3;
    inputSlider.rangeMin = 0;
    inputSlider.rangeMax = 255;
    inputSlider.keepOrder = 1;
    inputSlider.showTicks = 1;
    inputSlider.showMiddleTick = 1;
    outputSlider.thumbCount = 2;
    outputSlider.rangeMin = 0;
    outputSlider.rangeMax = 255;
    ::SendDlgItemMessageA(m_hWnd, IdGamma, EM_LIMITTEXT, 4, 0);
    for (int id : {IdInputBlack, IdInputWhite, IdOutputBlack, IdOutputWhite})
        ::SendDlgItemMessageA(m_hWnd, id, EM_LIMITTEXT, 3, 0);
    const int iconIds[2] = {418, 417};
    const int buttons[2] = {IdPointCurve, IdFreehand};
    for (int k = 0; k < 2; ++k) {
        // Loading only into an empty slot keeps a second initialisation from leaking the first
        // icon.
        if (!icons_[k])
            icons_[k] = HICON(::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(iconIds[k]), IMAGE_ICON, 18, 18, 0));
        ::SendDlgItemMessageA(m_hWnd, buttons[k], BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icons_[k]));
    }
    ::CheckDlgButton(m_hWnd, IdPreview, block.preview ? BST_CHECKED : BST_UNCHECKED);
    previewOn = block.preview != 0;
    // The controls are set up before the preview is requested; with the preview box off, the
    // request only marks a render as pending.
    UpdateModeControls();
    RequestPreview();
    return true;
}

// Writes the mirror into the five edits. Setting the text sends change notifications at once, and
// guard_ makes OnEditChanged ignore them. It is a counter because UpdateModeControls calls this
// with the guard already raised.
void ToneCurveDlg::showLevelEdits()
{
    ++guard_;
    ::SetDlgItemTextA(m_hWnd, IdGamma, QV::formatGamma(mirror.gamma).c_str());
    const struct {
        int id, value;
    } edits[] = {{IdInputBlack, mirror.inputBlack}, {IdInputWhite, mirror.inputWhite},
                 {IdOutputBlack, mirror.outputBlack}, {IdOutputWhite, mirror.outputWhite}};
    for (const auto& e : edits) {
        char text[16];
        // Pads to three places, so 7 becomes two spaces and a 7; readInteger skips such spaces
        // when the text is read back.
        std::snprintf(text, sizeof text, "%3d", e.value);
        ::SetDlgItemTextA(m_hWnd, e.id, text);
    }
    --guard_;
}

void ToneCurveDlg::placeThumbs()
{
    // The outer thumbs come straight from the mirror, while the gamma thumb is worked out from
    // gamma, black and white together, so it has to be placed again whenever one of them changes.
    inputSlider.pos[0] = mirror.inputBlack;
    inputSlider.pos[2] = mirror.inputWhite;
    inputSlider.pos[1] = QV::sliderFromGamma(mirror.gamma, mirror.inputBlack, mirror.inputWhite, inputSlider.pos[1]);
    outputSlider.pos[0] = mirror.outputBlack;
    outputSlider.pos[1] = mirror.outputWhite;
    // The positions are set even without a window; only the redraw needs one.
    if (inputSlider.m_hWnd)
        inputSlider.RedrawPart(SliderPartWhole);
    if (outputSlider.m_hWnd)
        outputSlider.RedrawPart(SliderPartWhole);
}

// Brings buttons, edits, sliders and curve window into line with block.mode. Level mode reads the
// mirror, so callers that changed the block's levels reload it first.
void ToneCurveDlg::UpdateModeControls()
{
    ++guard_;
    const bool levels = block.mode == 2;
    const auto enable = [this](int id, bool on) { ::EnableWindow(::GetDlgItem(m_hWnd, id), on); };
    const auto show = [this](int id, bool on) { ::ShowWindow(::GetDlgItem(m_hWnd, id), on ? SW_SHOW : SW_HIDE); };
    ::CheckDlgButton(m_hWnd, IdLevelMode, levels ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IdCurveMode, levels ? BST_UNCHECKED : BST_CHECKED);
    ::CheckDlgButton(m_hWnd, IdPointCurve, block.mode == 0 ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IdFreehand, block.mode == 1 ? BST_CHECKED : BST_UNCHECKED);
    enable(IdPointCurve, !levels);
    enable(IdFreehand, !levels);
    enable(IdSmooth, block.mode == 1);
    for (int id : {IdInputSlider, IdOutputSlider, IdGammaLabel, IdGamma, IdInputWhite, IdOutputWhite})
        enable(id, levels);
    // The two black-level edits and the two pointer read-outs are shown in turn: edits in level
    // mode, read-outs in the curve modes.
    show(IdInputBlack, levels);
    show(IdOutputBlack, levels);
    show(IdReadX, !levels);
    show(IdReadY, !levels);
    if (levels) {
        showLevelEdits();
        placeThumbs();
        curve.SetLevels(mirror.gamma, mirror.inputBlack, mirror.inputWhite, mirror.outputBlack, mirror.outputWhite,
                        true);
    } else {
        ::SetDlgItemTextA(m_hWnd, IdReadX, "  0");
        ::SetDlgItemTextA(m_hWnd, IdReadY, "  0");
        for (int id : {IdGamma, IdInputBlack, IdInputWhite, IdOutputBlack, IdOutputWhite})
            ::SetDlgItemTextA(m_hWnd, id, "");
        // Only the thumbs go to neutral places here; the levels in the mirror and the block are
        // left alone.
        inputSlider.pos[0] = 0;
        inputSlider.pos[1] = 127;
        inputSlider.pos[2] = 255;
        outputSlider.pos[0] = 0;
        outputSlider.pos[1] = 255;
        inputSlider.RedrawPart(SliderPartWhole);
        outputSlider.RedrawPart(SliderPartWhole);
    }
    curve.SetEditMode(block.mode);
    --guard_;
}

void ToneCurveDlg::OnModeButton(UINT id)
{
    // The general curve button and the point button both give mode 0, so coming back from levels
    // through the former starts with points, not freehand.
    const int mode = id == IdLevelMode ? 2 : id == IdFreehand ? 1 : 0;
    // The message range may cover other ids, which must not change the mode.
    if (id != IdLevelMode && id != IdCurveMode && id != IdPointCurve && id != IdFreehand)
        return;
    block.mode = mode;
    UpdateModeControls();
    RequestPreview();
}

void ToneCurveDlg::OnChannelChange()
{
    // CB_GETCURSEL gives -1 when nothing is selected, and the range test below drops it.
    const int sel = int(::SendDlgItemMessageA(m_hWnd, IdChannel, CB_GETCURSEL, 0, 0));
    if (sel < 0 || sel > 3)
        return;
    // Set before reloadMirror, which uses it as its index. No preview is requested, since choosing
    // a channel alters no table.
    block.channel = sel;
    curve.SetChannel(sel, true);
    if (block.mode == 2) {
        reloadMirror();
        showLevelEdits();
        placeThumbs();
    }
}

// Takes typed levels as they become valid. Unfinished or unreadable text changes nothing, so the
// last good value stays in force while the user types.
void ToneCurveDlg::OnEditChanged(UINT id)
{
    // Text written by the dialog itself arrives with guard_ raised and must not be taken for
    // typing.
    if (guard_ || block.mode != 2 || !m_hWnd)
        return;
    char text[16] = {};
    ::GetDlgItemTextA(m_hWnd, int(id), text, int(sizeof text));
    if (int(id) == IdGamma) {
        if (QV::gammaTextWaits(text))
            return;
        int g = QV::parseGamma(text);
        // limitGamma both reports an out-of-range value and replaces it in g, so the code below
        // goes on with the corrected number.
        if (QV::limitGamma(g)) {
            char message[160];
            std::snprintf(message, sizeof message,
                          "%4.2lf と %4.2lf の間の数値でなければなりま\nせん。最も近い数値で置き換えます。", 0.10,
                          9.99);
            AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
            // Without the guard this replacement text would re-enter the handler.
            ++guard_;
            ::SetDlgItemTextA(m_hWnd, IdGamma, QV::formatGamma(g).c_str());
            --guard_;
            tone_curve_dlg::selectAll(m_hWnd, IdGamma);
        }
        if (g == mirror.gamma)
            return;
        mirror.gamma = g;
    } else {
        int v = 0;
        if (!tone_curve_dlg::readInteger(text, v))
            return;
        int* field = int(id) == IdInputBlack    ? &mirror.inputBlack
                     : int(id) == IdInputWhite  ? &mirror.inputWhite
                     : int(id) == IdOutputBlack ? &mirror.outputBlack
                     : int(id) == IdOutputWhite ? &mirror.outputWhite
                                                : nullptr;
        if (!field)
            return;
        // A value outside its range waits for the check of OK.
        const int lo = int(id) == IdInputWhite ? mirror.inputBlack : 0;
        const int hi = int(id) == IdInputBlack ? mirror.inputWhite : 255;
        // With black at 40, typing 200 as white passes through 2 and 20, which are ignored, before
        // 200 is taken. An unchanged value stops here too, sparing a preview.
        if (v < lo || v > hi || v == *field)
            return;
        *field = v;
    }
    // The block is updated first, then the thumbs and the curve. The edits are not rewritten, as
    // that would move the caret while the user types.
    storeMirror();
    placeThumbs();
    curve.SetLevels(mirror.gamma, mirror.inputBlack, mirror.inputWhite, mirror.outputBlack, mirror.outputWhite, true);
    RequestPreview();
}

bool ToneCurveDlg::OnSliderNotify(const NMHDR* hdr)
{
    if (!hdr || (hdr->idFrom != UINT_PTR(IdInputSlider) && hdr->idFrom != UINT_PTR(IdOutputSlider)))
        return false;
    const auto* n = reinterpret_cast<const SliderNotify*>(hdr);
    const bool input = hdr->idFrom == UINT_PTR(IdInputSlider);
    // Answered before the mode test below, so the grey ramp is painted in the curve modes as well.
    if (hdr->code == SliderPaintRamp) {
        if (!n->paintDC || !*n->paintDC)
            return true;
        const RECT r = n->rampRect;
        const int height = r.bottom - r.top;
        int previous = r.bottom;
        // Grey bands are stacked from the bottom up, each starting where the last ended, so
        // rounding leaves no gaps. At a height of 140, levels 1 and 2 both round to 1 pixel, and
        // the band of level 2 is empty.
        for (int level = 1; level <= 255; ++level) {
            const int top = r.bottom - ::MulDiv(height, level, 255);
            RECT band{r.left, top, r.right, previous};
            HBRUSH brush = ::CreateSolidBrush(RGB(level, level, level));
            ::FillRect(*n->paintDC, &band, brush);
            ::DeleteObject(brush);
            previous = top;
        }
        return true;
    }
    if (block.mode != 2 || guard_)
        return true;
    // Scales a thumb position to 0..255 with rounding; with the range of 255 set in OnInitDialog
    // it returns the position itself.
    const auto value = [n](int thumb) { return tone_curve_dlg::roundedMulDiv(255, n->pos[thumb], n->rangeMax); };
    const UINT code = hdr->code;
    bool changed = false;
    // Letting go of a thumb only selects the matching edit, ready for typing; the value was taken
    // from the earlier notifications.
    if (code >= SliderThumb0Released && code <= SliderThumb0Released + 2) {
        const int thumb = int(code - SliderThumb0Released);
        const int inputs[3] = {IdInputBlack, IdGamma, IdInputWhite};
        const int outputs[2] = {IdOutputBlack, IdOutputWhite};
        // The output slider has two edits, so a third thumb code must not index the array.
        if (input || thumb < 2)
            tone_curve_dlg::selectAll(m_hWnd, input ? inputs[thumb] : outputs[thumb]);
        return true;
    }
    int thumb = -1;
    // Value and drag notifications are handled alike; both reduce to a thumb number, and other
    // codes leave it at -1.
    if (code >= SliderThumb0Value && code <= SliderThumb0Value + 2)
        thumb = int(code - SliderThumb0Value);
    else if (code >= SliderThumb0Dragged && code <= SliderThumb0Dragged + 2)
        thumb = int(code - SliderThumb0Dragged);
    if (thumb < 0)
        return true;
    if (input) {
        if (thumb == 1) {
            const int g = QV::snapGamma(QV::gammaFromSlider(n->pos[1], n->pos[0], n->pos[2], mirror.gamma));
            if (g != mirror.gamma) {
                mirror.gamma = g;
                changed = true;
            }
            // Set even when gamma did not change, because a drag that stays on 100 still has to
            // report the snap.
            if (g == 100)
                inputSlider.snapped = 1;
        } else {
            int& field = thumb == 0 ? mirror.inputBlack : mirror.inputWhite;
            const int v = value(thumb);
            if (v >= 0 && v <= 255 && v != field) {
                field = v;
                changed = true;
            }
        }
    } else if (thumb < 2) {
        int& field = thumb == 0 ? mirror.outputBlack : mirror.outputWhite;
        const int v = value(thumb);
        if (v >= 0 && v <= 255 && v != field) {
            field = v;
            changed = true;
        }
    }
    if (!changed)
        return true;
    // Keeps black from passing white by moving black: with black at 80, dragging white down to 50
    // leaves both at 50.
    if (mirror.inputBlack > mirror.inputWhite)
        mirror.inputBlack = mirror.inputWhite;
    storeMirror();
    showLevelEdits();
    // Moving black or white shifts the place that stands for the same gamma. When the gamma thumb
    // itself is dragged it stays where the user holds it.
    if (input && thumb != 1) {
        inputSlider.pos[1] = QV::sliderFromGamma(mirror.gamma, mirror.inputBlack, mirror.inputWhite, inputSlider.pos[1]);
        inputSlider.RedrawPart(SliderPartWhole);
    }
    curve.SetLevels(mirror.gamma, mirror.inputBlack, mirror.inputWhite, mirror.outputBlack, mirror.outputWhite, true);
    RequestPreview();
    return true;
}

void ToneCurveDlg::OnCurveNotify(NMHDR* hdr, LRESULT*)
{
    // In level mode the read-outs are hidden and the level controls request previews themselves.
    if (block.mode == 2 || !hdr)
        return;
    if (hdr->code == GammaCurveWnd::CurveChanged) {
        RequestPreview();
        return;
    }
    const auto* n = reinterpret_cast<const GammaCurveWnd::Notify*>(hdr);
    char text[16];
    // Scales the pointer to 0..255 whatever the window's size: with a maxCoordinate of 127, an x
    // of 64 shows 129.
    std::snprintf(text, sizeof text, "%3d", tone_curve_dlg::roundedMulDiv(255, n->x, n->maxCoordinate));
    ::SetDlgItemTextA(m_hWnd, IdReadX, text);
    std::snprintf(text, sizeof text, "%3d", tone_curve_dlg::roundedMulDiv(255, n->y, n->maxCoordinate));
    ::SetDlgItemTextA(m_hWnd, IdReadY, text);
}

void ToneCurveDlg::OnAutoLevels()
{
    // Works on all four channels, not just the selected one, taking black and white from each
    // histogram and resetting gamma and output levels to neutral.
    for (int ch = 0; ch < 4; ++ch) {
        const QV::InputLevels l = QV::autoLevels(block.histogram[ch]);
        block.inputBlack[ch] = l.black;
        block.inputWhite[ch] = l.white;
        block.gamma[ch] = 100;
        block.outputBlack[ch] = 0;
        block.outputWhite[ch] = 255;
        curve.SetChannel(ch, false);
        curve.SetLevels(100, l.black, l.white, 0, 255, false);
    }
    curve.SetChannel(block.channel, false);
    // The loop wrote to the block directly, so the mirror is stale until it is reloaded here.
    reloadMirror();
    curve.SetLevels(mirror.gamma, mirror.inputBlack, mirror.inputWhite, mirror.outputBlack, mirror.outputWhite, true);
    if (block.mode == 2) {
        showLevelEdits();
        placeThumbs();
    }
    RequestPreview();
}

void ToneCurveDlg::OnSmooth()
{
    // Changes the curves inside the curve window only; the block gets them when ReadOutCurves runs
    // for the preview.
    curve.Smooth();
    RequestPreview();
}

void ToneCurveDlg::OnDefaultsButton()
{
    // The reset keeps the histograms, but channel, mode and preview choice have to be carried
    // across it by hand.
    const int channel = block.channel, mode = block.mode, previewFlag = block.preview;
    block.resetKeepingHistograms();
    block.channel = channel;
    block.mode = mode;
    // The preview stays as the box shows it.
    block.preview = previewFlag;
    curve.Reset();
    curve.SetChannel(channel, false);
    // Must follow the reset and the restored channel and precede UpdateModeControls, which shows
    // the mirror.
    reloadMirror();
    ::CheckDlgButton(m_hWnd, IdPreview, block.preview ? BST_CHECKED : BST_UNCHECKED);
    UpdateModeControls();
    RequestPreview();
}

void ToneCurveDlg::OnPreviewCheck()
{
    const bool on = ::IsDlgButtonChecked(m_hWnd, IdPreview) == BST_CHECKED;
    block.preview = on ? 1 : 0;
    previewOn = on;
    if (on) {
        forceRefresh = false;
        if (!previewShown)
            RequestPreview();
    } else if (previewShown) {
        // With the box off RequestPreview would return early; this flag lets one more run through,
        // which takes the shown preview away.
        forceRefresh = true;
        RequestPreview();
    }
}

void ToneCurveDlg::RequestPreview()
{
    // Set even when the preview is off, so that OK knows the result still has to be rendered.
    previewPending = true;
    if (!block.preview && !forceRefresh)
        return;
    if (!m_hWnd)
        return;
    // Restarting the timer on each request merges a burst of changes into one render after the
    // last of them.
    KillTimer(kPreviewTimer);
    // The timer acts on the choice made at the time of the request, which is false when the run is
    // to remove the preview.
    previewCaptured_ = block.preview != 0;
    SetTimer(kPreviewTimer, kPreviewDelay);
}

void ToneCurveDlg::ReadOutCurves()
{
    // This must come before the level tables are rebuilt, or the window's curves would overwrite
    // them.
    curve.GetCurves(block.table, block.pointCount, block.points);
    if (block.mode == 2)
        block.rebuildLinearTables();
}

void ToneCurveDlg::OnPreviewTimer()
{
    // A window timer repeats until killed, so this makes each request fire once.
    KillTimer(kPreviewTimer);
    ReadOutCurves();
    // Changes that end in the same tables, such as a value moved and moved back, cost no render
    // unless a refresh is forced.
    const bool differ = std::memcmp(block.table, lastPreviewed, sizeof lastPreviewed) != 0;
    if (differ || forceRefresh)
        ShowPreview(previewCaptured_);
    else
        previewPending = false;
    forceRefresh = false;
}

// Applies the block's tables, or null to take the preview off, and records what is now on show for
// later comparisons.
void ToneCurveDlg::ShowPreview(bool withTables)
{
    // With no preview on show there is nothing to take off, so Cancel returns without applying
    // anything.
    if (!withTables && !previewShown)
        return;
    HCURSOR old = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    guardedApply([this, withTables] { ApplyParam(withTables ? block.table : nullptr); });
    if (withTables) {
        previewShown = true;
        std::memcpy(lastPreviewed, block.table, sizeof lastPreviewed);
    } else {
        previewShown = false;
        // Drops the record of the tables last shown, so later comparisons run against filler
        // bytes.
        std::memset(lastPreviewed, 0xFF, sizeof lastPreviewed);
    }
    UpdateHistograms(block.histogram);
    curve.SetHistograms(&block.histogram[0][0]);
    previewPending = false;
    ::SetCursor(old ? old : ::LoadCursor(nullptr, IDC_ARROW));
}

// Reads all the level edits again at OK, because OnEditChanged silently passes over values out of
// range. Gamma is corrected and accepted, while a bad integer keeps the dialog open with its edit
// selected.
bool ToneCurveDlg::checkLevelEdits()
{
    // The curve modes blank these edits, so checking them would always fail.
    if (block.mode != 2)
        return true;
    char text[16] = {};
    ::GetDlgItemTextA(m_hWnd, IdGamma, text, int(sizeof text));
    int g = QV::parseGamma(text);
    if (QV::limitGamma(g)) {
        char message[160];
        std::snprintf(message, sizeof message,
                      "%4.2lf と %4.2lf の間の数値でなければなりま\nせん。最も近い数値で置き換えます。", 0.10, 9.99);
        AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
        ++guard_;
        ::SetDlgItemTextA(m_hWnd, IdGamma, QV::formatGamma(g).c_str());
        --guard_;
        tone_curve_dlg::selectAll(m_hWnd, IdGamma);
    }
    int values[4] = {};
    const int ids[4] = {IdInputBlack, IdInputWhite, IdOutputBlack, IdOutputWhite};
    for (int k = 0; k < 4; ++k) {
        ::GetDlgItemTextA(m_hWnd, ids[k], text, int(sizeof text));
        if (!tone_curve_dlg::readInteger(text, values[k])) {
            AfxMessageBox("整数を入力してください。", MB_OK | MB_ICONEXCLAMATION);
            tone_curve_dlg::selectAll(m_hWnd, ids[k]);
            return false;
        }
        // White is bounded by the black value read just before it, so the ids must keep this
        // order: black 80 and white 60 are refused with the range 80 to 255. The output levels are
        // not compared, so an inverted output is accepted.
        const int lo = k == 1 ? values[0] : 0;
        const int hi = 255;
        if (values[k] < lo || values[k] > hi) {
            char message[96];
            std::snprintf(message, sizeof message, "%d から %d までの整数を入力してください。", lo, hi);
            AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
            tone_curve_dlg::selectAll(m_hWnd, ids[k]);
            return false;
        }
    }
    // Reached only when all four integers passed, so a refused entry leaves the mirror and the
    // block as they were.
    mirror = {g, values[0], values[1], values[2], values[3]};
    storeMirror();
    curve.SetLevels(mirror.gamma, mirror.inputBlack, mirror.inputWhite, mirror.outputBlack, mirror.outputWhite, false);
    return true;
}

void ToneCurveDlg::OnOK()
{
    // A click that arrives while a render is running goes to the base class instead of starting
    // another render inside it.
    if (applyDepth > 0) {
        CFilterDialog::OnOK();
        return;
    }
    if (!checkLevelEdits())
        return;
    inButton = IDOK;
    // Stops a waiting preview from firing during the final render; the curves are then read out
    // here in its place.
    KillTimer(kPreviewTimer);
    ReadOutCurves();
    // The result is rendered unless the shown preview is it already.
    if (previewPending || !previewShown || std::memcmp(block.table, lastPreviewed, sizeof lastPreviewed) != 0)
        ShowPreview(true);
    inButton = 0;
    // A Cancel that came in during the final render wins over OK and takes the result off again.
    if (takeDeferred() == IDCANCEL) {
        OnCancel();
        return;
    }
    CFilterDialog::OnOK();
}

void ToneCurveDlg::OnCancel()
{
    if (applyDepth > 0) {
        CFilterDialog::OnCancel();
        return;
    }
    inButton = IDCANCEL;
    KillTimer(kPreviewTimer);
    // Takes off the shown preview before the dialog closes.
    ShowPreview(false);
    inButton = 0;
    // The result is dropped on purpose: a button pressed during this render cannot turn Cancel
    // into something else.
    takeDeferred();
    CFilterDialog::OnCancel();
}

void ToneCurveDlg::OnLoad()
{
    const std::string path = tone_curve_dlg::chooseFtcPath(this, false);
    if (path.empty())
        return;
    // Reads into a copy, so a failed load leaves the current settings untouched, and fields the
    // loader does not set keep their values.
    QV::ToneCurveParam read = block;
    switch (QV::loadFtcFile(path, read)) {
    case QV::FtcRead::Ok:
        break;
    case QV::FtcRead::WrongVersion:
        AfxMessageBox("ﾌｧｲﾙのﾊﾞｰｼﾞｮﾝが違います。\n読み込みを中止します。", MB_OK);
        focusDefaultButton(this);
        return;
    default:
        AfxMessageBox("ﾄｰﾝｶｰﾌﾞﾌｧｲﾙを読み込めません。\n読み込みを中止します。", MB_OK | MB_ICONEXCLAMATION);
        focusDefaultButton(this);
        return;
    }
    block = read;
    // The curve window and the mirror are both refilled from the new block before
    // UpdateModeControls shows them.
    rebuildCurveWindow();
    reloadMirror();
    UpdateModeControls();
    RequestPreview();
}

void ToneCurveDlg::OnSave()
{
    // Strokes drawn since the last read-out exist only in the curve window, so they are fetched
    // before saving.
    curve.GetCurves(block.table, block.pointCount, block.points);
    const std::string path = tone_curve_dlg::chooseFtcPath(this, true);
    if (path.empty())
        return;
    if (!QV::saveFtcFile(path, block))
        AfxMessageBox("ﾄｰﾝｶｰﾌﾞﾌｧｲﾙを保存できませんでした。", MB_OK | MB_ICONEXCLAMATION);
}
