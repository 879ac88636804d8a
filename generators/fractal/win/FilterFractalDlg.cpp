/*
 * Runs the fractal settings dialog with a preview that is computed in short time slices. The
 * handlers write into one static FractalParams and then call RestartIfChanged, which begins the
 * preview anew, or Recolour, which reuses what it can; both compare with started_, the settings
 * the preview last took up. A timer feeds FractalPreview band by band and shows each finished
 * pass. Clicks zoom and drags pan, and after a drag of a finished preview the old counts and
 * picture serve until the new passes are through. RenderResult computes the full-size layer from
 * the same settings.
 */
#include "generators/fractal/win/FilterFractalDlg.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/tiles/colour/HsvColor.h"
#include "framework/App.h"
#include "framework/Globals.h"
#include "generators/common/win/PreviewBlit.h"
#include "generators/common/win/SliderMotion.h"
#include "generators/fractal/FractalPresets.h"
#include "generators/fractal/FractalRender.h"
#include "ui/common/params/win/CParamFileIODlg.h"
#include "ui/common/params/win/PresetFileRun.h"
#include "ui/controls/SliderNotify.h"

using QV::FractalParams;
using QV::FractalPreview;

FW_MESSAGES(FilterFractalDlg)
{
    return {
        fw::control(CBN_SELCHANGE, IdType, &FilterFractalDlg::OnTypeChange),
        fw::control(EN_CHANGE, IdIterations, &FilterFractalDlg::OnIterationsChange),
        fw::control(EN_CHANGE, IdConstantRe, &FilterFractalDlg::OnConstantChange),
        fw::control(EN_CHANGE, IdConstantIm, &FilterFractalDlg::OnConstantChange),
        fw::control(CBN_SELCHANGE, IdColouring, &FilterFractalDlg::OnColouringChange),
        fw::control(EN_CHANGE, IdStep, &FilterFractalDlg::OnStepChange),
        fw::command(IdShowFrame, &FilterFractalDlg::OnShowFrame),
        fw::command(IdDefaults, &FilterFractalDlg::OnDefaults),
        fw::command(IdFile, &FilterFractalDlg::OnPresetFile),
        fw::on<WM_TIMER>(&FilterFractalDlg::OnTimer),
        fw::on<WM_PAINT>(&FilterFractalDlg::OnPaint),
        fw::on<WM_LBUTTONDOWN>(&FilterFractalDlg::OnLButtonDown),
        fw::on<WM_RBUTTONDOWN>(&FilterFractalDlg::OnRButtonDown),
        fw::on<WM_MOUSEMOVE>(&FilterFractalDlg::OnMouseMove),
        fw::on<WM_LBUTTONUP>(&FilterFractalDlg::OnLButtonUp),
        fw::on<WM_RBUTTONUP>(&FilterFractalDlg::OnRButtonUp),
        fw::on<WM_SETCURSOR>(&FilterFractalDlg::OnSetCursor),
    };
}

namespace {

// The position in this table is the type number: OnTypeChange stores the list index as the type,
// so the order must follow the formulas.
constexpr const char* kTypeNames[FractalParams::kTypeCount] = {
    "ﾏﾝﾃﾞﾙﾌﾞﾛｰ集合",  "ﾏﾝﾃﾞﾙﾌﾞﾛｰ集合2", "ﾏﾝﾃﾞﾙﾌﾞﾛｰ集合3", "ﾏﾝﾃﾞﾙﾌﾞﾛｰ集合4",
    "ﾏﾝﾃﾞﾙﾌﾞﾛｰ集合5", "ｼﾞｭﾘｱ集合",       "自己平方ﾌﾗｸﾀﾙ",
};
constexpr const char* kFractalExtension = ".FFR";
constexpr int kBarGap = 8;
constexpr int kBarHeight = 8;
// Pixels the mouse must move on one axis before a press becomes a drag instead of a click.
constexpr int kPanThreshold = 3;

// Whether anything that needs a new computation differs.
bool computeDiffers(const FractalParams& a, const FractalParams& b)
{
    // Compares the ten values that a preset file holds. The frame checkbox and the preview size
    // are left out, so a change to those alone starts nothing.
    return a.type != b.type || a.maxIterations != b.maxIterations || a.colouring != b.colouring ||
           a.colourStep != b.colourStep || a.xMin != b.xMin || a.xMax != b.xMax || a.yMin != b.yMin ||
           a.yMax != b.yMax || a.pRe != b.pRe || a.pIm != b.pIm;
}

// Text without a leading number gives 0. The result is cut to a million either way, so it fits an
// int before the caller applies its own range.
long textAsNumber(HWND dlg, int id)
{
    char text[32] = {};
    ::GetDlgItemTextA(dlg, id, text, int(sizeof text));
    const long v = std::strtol(text, nullptr, 10);
    return v > 1000000 ? 1000000 : v < -1000000 ? -1000000 : v;
}

DWORD systemTicks() { return ::GetTickCount(); }

} // namespace

FilterFractalDlg::FilterFractalDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

// One instance for the whole program, so the dialog opens with the values last used. The handlers
// write into it directly; there is no separate copy to take over on OK.
QV::FractalParams& FilterFractalDlg::settings()
{
    static FractalParams p;
    return p;
}

void FilterFractalDlg::resetForTest()
{
    settings() = FractalParams();
    tickClock() = systemTicks;
}

// Returned by reference so that a test can put in its own clock; OnTimer measures its slices
// through it.
std::function<DWORD()>& FilterFractalDlg::tickClock()
{
    static std::function<DWORD()> clock = systemTicks;
    return clock;
}

// baseHue is derived from the first colour, so the two have to be set together. A preview takes up
// new colours when it is next started.
void FilterFractalDlg::SetColours(const QV::Color16& first, const QV::Color16& second)
{
    colours_.colour1[0] = first.r;
    colours_.colour1[1] = first.g;
    colours_.colour1[2] = first.b;
    colours_.colour2[0] = second.r;
    colours_.colour2[1] = second.g;
    colours_.colour2[2] = second.b;
    QV::HsvColor hsv;
    hsv.setRgb16(first.r, first.g, first.b);
    colours_.baseHue = hsv.hue;
}

// Uses just the static settings, the colours and the document size, none of which freeResources
// touches, so it does not need the window or the preview. The result is null when cancelled
// reports true.
std::unique_ptr<QV::GeneratorLayer> FilterFractalDlg::RenderResult(const std::function<bool()>& cancelled,
                                                                   const std::function<void()>& rowDone) const
{
    return QV::FractalRender::render(settings(), colours_, docWidth, docHeight, cancelled, rowDone);
}

void FilterFractalDlg::DoDataExchange(CDataExchange* dx) { DDX_Control(dx, IdStepSlider, slider); }

bool FilterFractalDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    FractalParams& s = settings();
    // The integers become list indices and a slider position below, so they are brought into range
    // first.
    QV::FractalPresets::clampIntegers(s);
    slider.rangeMin = 1;
    slider.rangeMax = 99;
    slider.pos[0] = s.colourStep;
    ::SendDlgItemMessageA(m_hWnd, IdStep, EM_LIMITTEXT, 2, 0);
    ::SendDlgItemMessageA(m_hWnd, IdIterations, EM_LIMITTEXT, 4, 0);
    ::SendDlgItemMessageA(m_hWnd, IdConstantRe, EM_LIMITTEXT, 9, 0);
    ::SendDlgItemMessageA(m_hWnd, IdConstantIm, EM_LIMITTEXT, 9, 0);
    HWND types = ::GetDlgItem(m_hWnd, IdType);
    for (const char* name : kTypeNames)
        ::SendMessageA(types, CB_ADDSTRING, 0, LPARAM(name));
    HWND colourings = ::GetDlgItem(m_hWnd, IdColouring);
    // The visible names count from 1, while the stored colouring is the index from 0.
    for (int i = 1; i <= FractalParams::kColouringCount; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "ﾀｲﾌﾟ%d", i);
        ::SendMessageA(colourings, CB_ADDSTRING, 0, LPARAM(name));
    }
    ::CheckDlgButton(m_hWnd, IdShowFrame, s.showDocumentFrame ? BST_CHECKED : BST_UNCHECKED);

    // The largest square the frame holds, centred in it; the image lies 2
    // pixels inside.
    HWND frame = ::GetDlgItem(m_hWnd, IdPreview);
    // The frame's screen rectangle is turned into client coordinates, because the painting and the
    // mouse handlers work in those.
    RECT r{};
    ::GetWindowRect(frame, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    const int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
    const int side = w < h ? w : h;
    const int left = r.left + (r.right - r.left - side) / 2, top = r.top + (r.bottom - r.top - side) / 2;
    ::MoveWindow(frame, left, top, side, side, FALSE);
    // Two pixels of border on each side: a square of 204 gives an image of 200. The image is never
    // smaller than 8, the block size of the first pass.
    side_ = side - 4 > 8 ? side - 4 : 8;
    origin_ = {left + 2, top + 2};
    s.previewWidth = side_;
    s.previewHeight = side_;

    bitmap_ = generators::PreviewBlit::create(side_, side_);
    faceBrush_ = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
    windowBrush_ = ::CreateSolidBrush(::GetSysColor(COLOR_WINDOW));
    // A new object drops counts and pan state from an earlier opening of the dialog.
    preview_ = FractalPreview();
    preview_.start(s, colours_, side_);

    EnableConstant();
    // The first preview always starts.
    started_ = s;
    // RefreshControls ends in RestartIfChanged, which would see no difference and leave the timer
    // off. One iteration more, say 101 against 100, makes the two differ.
    started_.maxIterations = s.maxIterations + 1;
    RefreshControls();
    return true;
}

void FilterFractalDlg::setNumberText(int id, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    ::SetDlgItemTextA(m_hWnd, id, text);
}

// Nine significant digits, so the text may be rounder than the stored value; see RefreshControls.
void FilterFractalDlg::setDoubleText(int id, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9G", value);
    ::SetDlgItemTextA(m_hWnd, id, text);
}

// Brings the controls in line with the settings and then starts the preview once, instead of once
// per control.
void FilterFractalDlg::RefreshControls()
{
    const FractalParams& s = settings();
    // The edits' change handlers would read back rounded text: they wait.
    refreshing_ = true;
    setNumberText(IdIterations, s.maxIterations);
    setDoubleText(IdConstantRe, s.pRe);
    setDoubleText(IdConstantIm, s.pIm);
    setNumberText(IdStep, s.colourStep);
    ::SendDlgItemMessageA(m_hWnd, IdType, CB_SETCURSEL, WPARAM(s.type), 0);
    ::SendDlgItemMessageA(m_hWnd, IdColouring, CB_SETCURSEL, WPARAM(s.colouring), 0);
    // Setting an edit's text sends its change notice before the call returns, so the flag can be
    // dropped as soon as the last text is set.
    refreshing_ = false;
    // The first redraw happens while pos still holds the old step, the second after it has the new
    // one, so both places of the thumb are dealt with.
    if (slider.m_hWnd)
        slider.RedrawPart(SliderPartThumb0Mark);
    slider.pos[0] = s.colourStep;
    if (slider.m_hWnd)
        slider.RedrawPart(SliderPartThumb0);
    RestartIfChanged();
}

void FilterFractalDlg::EnableConstant()
{
    // Types 4 and 6 are the ones whose formulas read pRe and pIm.
    const bool on = settings().type == 4 || settings().type == 6;
    // Relies on the ids from IdConstantRe to IdConstantImLabel being consecutive and belonging to
    // the constant's edits and labels.
    for (int id = IdConstantRe; id <= IdConstantImLabel; ++id)
        ::EnableWindow(::GetDlgItem(m_hWnd, id), on ? TRUE : FALSE);
}

void FilterFractalDlg::startTimer()
{
    // Dropping a running timer first gives the new one a full period and keeps timer_ matched to a
    // single timer.
    stopTimer();
    timer_ = SetTimer(kPreviewTimer, kTimerPeriod);
}

void FilterFractalDlg::stopTimer()
{
    if (timer_)
        KillTimer(kPreviewTimer);
    // A WM_TIMER already in the queue can still arrive after KillTimer; OnTimer ignores it because
    // timer_ is 0.
    timer_ = 0;
}

// Drops the kept counts and the kept picture together. Counts left behind would be taken over by
// the next start, although they belong to other settings.
void FilterFractalDlg::leavePan()
{
    preview_.clearPan();
    if (panned_)
        ::DeleteObject(panned_);
    panned_ = nullptr;
}

// Comes before RestartIfChanged or Recolour in the edit handlers: the pan leftovers must be gone
// before the preview starts, and drawProgress does not clear an old, longer bar.
void FilterFractalDlg::settingEdited()
{
    leavePan();
    eraseProgress();
}

void FilterFractalDlg::RestartIfChanged()
{
    const FractalParams& s = settings();
    // started_ is still copied when nothing needs computing, so that it also follows the fields
    // computeDiffers leaves out.
    if (!computeDiffers(s, started_)) {
        started_ = s;
        return;
    }
    started_ = s;
    stopTimer();
    // The timer is stopped before the start and set after it, so the first slice finds a preview
    // at row 0 of its coarsest pass.
    preview_.start(s, colours_, side_);
    ++restarts_;
    startTimer();
}

// For changes of colouring or step. A finished preview is recoloured from its stored counts at
// once; an unfinished one repeats its current pass, since part of that pass already has the old
// colours.
void FilterFractalDlg::Recolour()
{
    const FractalParams& s = settings();
    if (!computeDiffers(s, started_))
        return;
    // Marks the new colours as taken up, so a later RestartIfChanged does not compute everything
    // again for them.
    started_ = s;
    if (preview_.finished()) {
        preview_.recolour(s);
        showImage();
        return;
    }
    preview_.restartPass(s);
    // Started here as well because a drag may have stopped the timer.
    startTimer();
}

void FilterFractalDlg::eraseProgress()
{
    progressShown_ = 0;
    if (!m_hWnd)
        return;
    HDC dc = ::GetDC(m_hWnd);
    // The bar lies 8 pixels below the image, is 8 high and can grow to the image's width.
    RECT bar{origin_.x, origin_.y + side_ + kBarGap, origin_.x + side_, origin_.y + side_ + kBarGap + kBarHeight};
    ::FillRect(dc, &bar, faceBrush_ ? faceBrush_ : HBRUSH(COLOR_BTNFACE + 1));
    ::ReleaseDC(m_hWnd, dc);
}

void FilterFractalDlg::drawProgress(HDC dc)
{
    // finished turns true with nextPass after the last pass, so OnTimer calls that before showing
    // the final image; otherwise the bar would be drawn again.
    if (preview_.finished())
        return;
    const int length = FractalPreview::progressLength(side_, preview_.blockSize(), preview_.rowsDone(), side_);
    RECT bar{origin_.x, origin_.y + side_ + kBarGap, origin_.x + length, origin_.y + side_ + kBarGap + kBarHeight};
    ::FillRect(dc, &bar, HBRUSH(::GetStockObject(BLACK_BRUSH)));
    progressShown_ = length;
}

void FilterFractalDlg::OnTypeChange()
{
    FractalParams& s = settings();
    const int index = int(::SendDlgItemMessageA(m_hWnd, IdType, CB_GETCURSEL, 0, 0));
    // CB_GETCURSEL gives -1 when nothing is selected, and changes made by RefreshControls are not
    // the user's.
    if (refreshing_ || index < 0 || index >= FractalParams::kTypeCount)
        return;
    s.type = index;
    settingEdited();
    EnableConstant();
    // Runs after the type is stored and overwrites the view, and for some types more: type 5 sets
    // the iterations to 30. RefreshControls then shows the new values and starts the preview.
    QV::FractalPresets::typeDefaults(s.type, s);
    RefreshControls();
}

void FilterFractalDlg::OnIterationsChange()
{
    if (refreshing_)
        return;
    const long v = textAsNumber(m_hWnd, IdIterations);
    // An empty field reads as 0 and becomes 1. The edit keeps what was typed, so the user can
    // clear it and go on typing.
    settings().maxIterations = int32_t(v < 1 ? 1 : v > FractalParams::kMaxIterations ? FractalParams::kMaxIterations : v);
    settingEdited();
    RestartIfChanged();
}

void FilterFractalDlg::OnConstantChange()
{
    if (refreshing_)
        return;
    char re[32] = {}, im[32] = {};
    ::GetDlgItemTextA(m_hWnd, IdConstantRe, re, int(sizeof re));
    ::GetDlgItemTextA(m_hWnd, IdConstantIm, im, int(sizeof im));
    // A text that is no finite number counts as 0.
    const double r = std::strtod(re, nullptr), i = std::strtod(im, nullptr);
    // r - r is 0 for a finite r, but not a number when r is infinite or not a number, so the
    // comparison fails for both.
    settings().pRe = r - r == 0 ? r : 0;
    settings().pIm = i - i == 0 ? i : 0;
    settingEdited();
    RestartIfChanged();
}

void FilterFractalDlg::OnColouringChange()
{
    const int index = int(::SendDlgItemMessageA(m_hWnd, IdColouring, CB_GETCURSEL, 0, 0));
    if (refreshing_ || index < 0 || index >= FractalParams::kColouringCount)
        return;
    settings().colouring = index;
    settingEdited();
    Recolour();
}

void FilterFractalDlg::OnStepChange()
{
    if (refreshing_)
        return;
    const long v = textAsNumber(m_hWnd, IdStep);
    const int step = int(v < 1 ? 1 : v > 99 ? 99 : v);
    settings().colourStep = step;
    // The guard is set while OnNotify writes the edit. The slider is then the source of the change
    // and already stands at the new step, so it is not moved again.
    if (!sliderGuard_) {
        if (slider.m_hWnd)
            slider.RedrawPart(SliderPartThumb0Mark);
        slider.pos[0] = step;
        if (slider.m_hWnd)
            slider.RedrawPart(SliderPartThumb0);
    }
    settingEdited();
    Recolour();
}

// Handles the step slider and passes other notices on. Writing the edit runs OnStepChange at once,
// which stores the step and recolours, so the preview follows the slider while it moves.
bool FilterFractalDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    if (!hdr || hdr->idFrom != UINT_PTR(IdStepSlider))
        return CDialog::OnNotify(wp, lp, result);
    const bool ended = hdr->code == SliderEnded;
    if (!ended && !generators::SliderMotion::moving(hdr->code))
        return CDialog::OnNotify(wp, lp, result);
    // This cast is made only after the id and the code have shown that the notice comes from the
    // step slider; others need not carry pos.
    const auto* n = reinterpret_cast<const SliderNotify*>(hdr);
    ++sliderGuard_;
    setNumberText(IdStep, n->pos[0]);
    --sliderGuard_;
    if (ended) {
        settingEdited();
        Recolour();
    }
    // A caller that does not want a result may pass null.
    if (result)
        *result = 0;
    return true;
}

void FilterFractalDlg::OnShowFrame()
{
    settings().showDocumentFrame = ::IsDlgButtonChecked(m_hWnd, IdShowFrame) == BST_CHECKED ? 1 : 0;
    // The dotted frame can lie one pixel outside the image, so a margin is repainted too. Nothing
    // is computed again.
    RECT r = previewRect();
    ::InflateRect(&r, 2, 2);
    ::InvalidateRect(m_hWnd, &r, FALSE);
}

void FilterFractalDlg::OnDefaults()
{
    FractalParams& s = settings();
    // The type is kept, so the fields are set one by one instead of assigning the whole struct.
    const FractalParams start;
    s.colouring = start.colouring;
    s.colourStep = start.colourStep;
    s.maxIterations = start.maxIterations;
    s.xMin = start.xMin;
    s.xMax = start.xMax;
    s.yMin = start.yMin;
    s.yMax = start.yMax;
    s.pRe = start.pRe;
    s.pIm = start.pIm;
    s.showDocumentFrame = 0;
    // Comes after the general defaults because the type may override them, as with the view or the
    // 30 iterations of type 5.
    QV::FractalPresets::typeDefaults(s.type, s);
    settingEdited();
    RefreshControls();
}

void FilterFractalDlg::OnPresetFile()
{
    CParamFileIODlg io(0, this);
    io.m_folder = fw::ProgramFolder() + "Env\\";
    io.m_ext = kFractalExtension;
    io.m_name.clear();
    // The file object carries the current settings into the dialog and any loaded ones back out.
    QV::FractalPresets::save(settings(), io.m_file);
    if (!runPresetFileDialog(io, this))
        return;
    // Loading goes into a copy, so the live settings stay untouched if the file is refused.
    FractalParams loaded = settings();
    switch (QV::FractalPresets::load(io.m_file, loaded)) {
    case QV::FractalPresets::Load::OtherDescription:
    case QV::FractalPresets::Load::Refused:
        refusePresetFile(this);
        return;
    case QV::FractalPresets::Load::Applied:
        break;
    }
    // The preview size and the frame checkbox are not among the file's ten values and stay as the
    // dialog has them.
    loaded.previewWidth = settings().previewWidth;
    loaded.previewHeight = settings().previewHeight;
    loaded.showDocumentFrame = settings().showDocumentFrame;
    settings() = loaded;
    settingEdited();
    EnableConstant();
    RefreshControls();
}

// Works for about kSliceMs per tick and then returns, so the dialog keeps answering to input. The
// time is checked between bands, so a slow band can overrun the slice.
void FilterFractalDlg::OnTimer(UINT_PTR id)
{
    if (id != kPreviewTimer) {
        Default();
        return;
    }
    // Leaving the dialog or dragging stops the slices.
    if (!timer_ || mouseState_ == 2)
        return;
    const std::function<DWORD()>& clock = tickClock();
    const DWORD began = clock();
    bool passShown = false;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 it gives
    // 32.
    while (clock() - began < kSliceMs) {
        // Stays true only if the slice ends right after a finished pass, whose image is already on
        // screen; otherwise the rows done so far are shown below.
        passShown = false;
        if (!preview_.band())
            continue;
        // Blocks of one pixel are the last pass. The saved picture of a pan is no longer needed,
        // as the new image covers the whole square.
        if (preview_.blockSize() == 1) {
            preview_.nextPass();
            stopTimer();
            if (panned_)
                ::DeleteObject(panned_);
            panned_ = nullptr;
            eraseProgress();
            showImage();
            return;
        }
        // Shown before nextPass, while block size and row count still describe the finished pass
        // for the progress bar.
        showImage();
        preview_.nextPass();
        passShown = true;
    }
    if (!passShown)
        showImage();
}

RECT FilterFractalDlg::previewRect() const { return {origin_.x, origin_.y, origin_.x + side_, origin_.y + side_}; }

// The right and bottom edges are excluded, so positions inside run from 0 to side_ - 1.
bool FilterFractalDlg::insidePreview(CPoint pt) const
{
    const RECT r = previewRect();
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

// Copies the preview's bytes into the bitmap and paints straight away, without waiting for
// WM_PAINT.
void FilterFractalDlg::showImage()
{
    if (!m_hWnd || !bitmap_)
        return;
    generators::PreviewBlit::setImage(bitmap_, side_, side_, preview_.image());
    HDC dc = ::GetDC(m_hWnd);
    paintPreview(dc);
    ::ReleaseDC(m_hWnd, dc);
}

void FilterFractalDlg::paintFrame(HDC dc)
{
    if (!settings().showDocumentFrame)
        return;
    // The frame is laid out on a square one pixel larger on each side. For side_ 98 and a document
    // of 600 by 400 it is 66 high and starts 16 pixels below the image's top.
    const QV::PreviewRect f = FractalPreview::documentFrame(side_ + 2, docWidth, docHeight);
    // Dotted pens need a width of 1; GDI draws wider ones solid.
    HPEN pen = ::CreatePen(PS_DOT, 1, RGB(0, 0, 0));
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    const int x = origin_.x - 1 + f.left, y = origin_.y - 1 + f.top;
    ::Rectangle(dc, x, y, x + f.width, y + f.height);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(pen);
}

// Paints from back to front: the new image, the old picture of a pan over it, the progress bar and
// last the frame, which would be covered otherwise.
void FilterFractalDlg::paintPreview(HDC dc)
{
    HDC mem = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(mem, bitmap_);
    ::BitBlt(dc, origin_.x, origin_.y, side_, side_, mem, 0, 0, SRCCOPY);
    // While a pan reuses the old counts, the old picture stays where the
    // drag left it.
    if (panned_ && preview_.panReuse()) {
        ::SelectObject(mem, panned_);
        // The shifted picture sticks out of the square, so it is clipped, and the saved state
        // lifts the clipping again for the bar below.
        const int saved = ::SaveDC(dc);
        ::IntersectClipRect(dc, origin_.x, origin_.y, origin_.x + side_, origin_.y + side_);
        ::BitBlt(dc, origin_.x + panShift_.x, origin_.y + panShift_.y, side_, side_, mem, 0, 0, SRCCOPY);
        ::RestoreDC(dc, saved);
    }
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    drawProgress(dc);
    paintFrame(dc);
}

void FilterFractalDlg::paintDragged(HDC dc)
{
    // The bitmap just moves along with the mouse: a drag from 50 to 60 draws it 10 pixels to the
    // right, with black where no picture is known yet.
    const int dx = current_.x - press_.x, dy = current_.y - press_.y;
    const int saved = ::SaveDC(dc);
    ::IntersectClipRect(dc, origin_.x, origin_.y, origin_.x + side_, origin_.y + side_);
    RECT all = previewRect();
    ::FillRect(dc, &all, HBRUSH(::GetStockObject(BLACK_BRUSH)));
    HDC mem = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(mem, bitmap_);
    ::BitBlt(dc, origin_.x + dx, origin_.y + dy, side_, side_, mem, 0, 0, SRCCOPY);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::RestoreDC(dc, saved);
    paintFrame(dc);
}

void FilterFractalDlg::OnPaint()
{
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    // Grown by 2 + 8 + 8 = 18 pixels above and below, which takes in the progress bar under the
    // image.
    RECT square = previewRect(), meet{};
    ::InflateRect(&square, 2, 2 + kBarGap + kBarHeight);
    if (bitmap_ && ::IntersectRect(&meet, &ps.rcPaint, &square)) {
        if (mouseState_ == 2)
            paintDragged(dc);
        else
            paintPreview(dc);
    }
    ::EndPaint(m_hWnd, &ps);
}

void FilterFractalDlg::OnLButtonDown(UINT, CPoint pt)
{
    // mouseState_ is 0 when idle, 1 after a press and 2 while dragging. A second button pressed
    // meanwhile is ignored.
    if (mouseState_ != 0 || !insidePreview(pt))
        return;
    // The capture set below brings the moves and the release here even when the mouse leaves the
    // window.
    press_ = current_ = {pt.x, pt.y};
    mouseState_ = 1;
    ::SetCapture(m_hWnd);
}

void FilterFractalDlg::OnRButtonDown(UINT flags, CPoint pt) { OnLButtonDown(flags, pt); }

void FilterFractalDlg::OnMouseMove(UINT, CPoint pt)
{
    if (mouseState_ == 0)
        return;
    current_ = {pt.x, pt.y};
    if (mouseState_ == 1) {
        // A shift of 2 pixels on both axes is still a click; 3 on either one starts the drag.
        if (std::abs(pt.x - press_.x) < kPanThreshold && std::abs(pt.y - press_.y) < kPanThreshold)
            return;
        mouseState_ = 2;
        // A slice arriving now would paint the unmoved image over the dragged one.
        stopTimer();
    }
    HDC dc = ::GetDC(m_hWnd);
    paintDragged(dc);
    ::ReleaseDC(m_hWnd, dc);
}

BOOL FilterFractalDlg::OnSetCursor(CWnd* wnd, UINT hitTest, UINT message)
{
    POINT pt{};
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hWnd, &pt);
    if (hitTest == HTCLIENT && insidePreview(CPoint(pt.x, pt.y))) {
        // LoadCursor hands out a shared cursor, so there is nothing to destroy. If it fails, FALSE
        // is returned as for points outside the image.
        if (HCURSOR c = ::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(1122))) {
            ::SetCursor(c);
            return TRUE;
        }
    }
    (void)wnd;
    (void)message;
    return FALSE;
}

void FilterFractalDlg::OnLButtonUp(UINT flags, CPoint pt) { buttonUp(false, flags, pt); }
void FilterFractalDlg::OnRButtonUp(UINT flags, CPoint pt) { buttonUp(true, flags, pt); }

// Ends a press of either button. State 1 zooms about the pressed point and state 2 pans by the
// drag; both change the settings and leave the new computation to RestartIfChanged.
void FilterFractalDlg::buttonUp(bool right, UINT flags, CPoint pt)
{
    const int state = mouseState_;
    if (state == 0)
        return;
    // Cleared before anything is repainted, because OnPaint and OnTimer choose by it; state keeps
    // the old value for the rest of the method.
    mouseState_ = 0;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    FractalParams& s = settings();
    const bool shift = (flags & MK_SHIFT) != 0;
    if (state == 1) {
        // Left zooms in by 2, or by 4 with Shift; right zooms out by the same amounts.
        const double f = right ? (shift ? 4.0 : 2.0) : (shift ? 0.25 : 0.5);
        leavePan();
        FractalPreview::zoomAt(s, f, press_.x - origin_.x, press_.y - origin_.y, side_);
    } else {
        const int ox = press_.x - pt.x, oy = press_.y - pt.y;
        // Dropped where it was taken: nothing changes (a paused preview
        // stays paused).
        if (ox == 0 && oy == 0) {
            RECT r = previewRect();
            ::InvalidateRect(m_hWnd, &r, FALSE);
            return;
        }
        // Counts can be reused just from a finished preview. leavePan comes next, so that a
        // picture kept from an earlier pan is deleted before panned_ is set again.
        const bool wasFinished = preview_.finished();
        leavePan();
        if (wasFinished) {
            // The old picture stays shown where it was dropped while the
            // passes fill the rest.
            HDC screen = ::GetDC(m_hWnd);
            HDC src = ::CreateCompatibleDC(screen);
            HDC dst = ::CreateCompatibleDC(screen);
            // A copy is needed because showImage overwrites bitmap_ with the new passes.
            panned_ = ::CreateCompatibleBitmap(screen, side_, side_);
            HGDIOBJ o1 = ::SelectObject(src, bitmap_);
            HGDIOBJ o2 = ::SelectObject(dst, panned_);
            ::BitBlt(dst, 0, 0, side_, side_, src, 0, 0, SRCCOPY);
            ::SelectObject(src, o1);
            ::SelectObject(dst, o2);
            ::DeleteDC(src);
            ::DeleteDC(dst);
            ::ReleaseDC(m_hWnd, screen);
            // ox and oy are press minus release, so the picture's own shift has the opposite sign:
            // a drag 10 to the right gives ox = -10 and a shift of 10.
            panShift_ = {-ox, -oy};
            preview_.keepCountsForPan(ox, oy);
        }
        // A factor of 1 keeps the scale and moves the centre. With side_ 200 and ox = -10, pixel
        // 90 becomes the centre and the picture moves 10 to the right.
        FractalPreview::zoomAt(s, 1.0, side_ / 2 + ox, side_ / 2 + oy, side_);
    }
    eraseProgress();
    // If zoomAt refused because the view is already too wide, the settings are unchanged and
    // nothing is started.
    RestartIfChanged();
    RECT r = previewRect();
    ::InvalidateRect(m_hWnd, &r, FALSE);
}

// Handles are set to null after deletion, so a second call does no harm. The timer goes first,
// since its slices draw with the bitmap.
void FilterFractalDlg::freeResources()
{
    stopTimer();
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    mouseState_ = 0;
    for (HGDIOBJ* o : {reinterpret_cast<HGDIOBJ*>(&bitmap_), reinterpret_cast<HGDIOBJ*>(&panned_),
                       reinterpret_cast<HGDIOBJ*>(&faceBrush_), reinterpret_cast<HGDIOBJ*>(&windowBrush_)}) {
        if (*o)
            ::DeleteObject(*o);
        *o = nullptr;
    }
}

void FilterFractalDlg::finish(int result)
{
    // Released while the window still exists, as the timer and the mouse capture belong to it.
    freeResources();
    EndDialog(result);
}

void FilterFractalDlg::OnOK() { finish(IDOK); }
// Cancel takes the same way out; the result code alone tells the caller which button was used.
void FilterFractalDlg::OnCancel() { finish(IDCANCEL); }
