/*
 * Runs a two-page wizard: page 0 chooses the shape and the picture or colour, page 1 sets
 * distance, angles, repeats and light beside a preview. Handlers write to the static settings in
 * current() and call renderPreview(), which compares them with lastPreviewed() and draws passes
 * from coarse to fine. During a pass pump() dispatches messages, so any handler can run inside
 * renderPreview(). It must therefore stop a pass through model_.cancelState and a restart timer,
 * and hand replaced pixels to retirePicture() before overwriting them.
 */
#include "generators/mapping3d/win/Tool3DMappingDlg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "framework/String.h"
#include "generators/common/win/ColourPick.h"
#include "generators/common/win/PictureThumbnail.h"
#include "generators/common/win/PreviewBlit.h"
#include "generators/common/win/WizardPages.h"
#include "generators/mapping3d/MappingRender.h"
#include "ui/common/params/win/CParamFileIODlg.h"
#include "ui/common/params/win/PresetFileRun.h"
#include "ui/controls/SliderNotify.h"
#include "framework/Globals.h"

using QV::Tool3DMappingData;

// The EN_CHANGE range also covers ids between the edits, which OnEdit() sorts out through
// specFor(). Slider changes don't pass through this map; they arrive in OnNotify().
FW_MESSAGES(Tool3DMappingDlg)
{
    return {
        fw::command(IdNext, &Tool3DMappingDlg::OnNext),
        fw::command(IdBack, &Tool3DMappingDlg::OnBack),
        fw::command(IdDefaults, &Tool3DMappingDlg::OnDefaults),
        fw::command(IdFile, &Tool3DMappingDlg::OnFile),
        fw::command_range(IdFirstShape, IdLastShape, &Tool3DMappingDlg::OnShapeButton),
        fw::control(CBN_SELCHANGE, IdShapeList, &Tool3DMappingDlg::OnShapeList),
        fw::control_range(EN_CHANGE, IdDistanceEdit, IdRepeatEdit, &Tool3DMappingDlg::OnEdit),
        fw::command(IdTile, &Tool3DMappingDlg::OnTile),
        fw::command(IdShowDocumentSize, &Tool3DMappingDlg::OnShowDocumentSize),
        fw::command(IdPictureFile, &Tool3DMappingDlg::OnPictureFile),
        fw::command(IdPictureColour, &Tool3DMappingDlg::OnPictureColour),
        fw::on<WM_PAINT>(&Tool3DMappingDlg::OnPaint),
        fw::on<WM_TIMER>(&Tool3DMappingDlg::OnTimer),
        fw::on<WM_LBUTTONDOWN>(&Tool3DMappingDlg::OnLButtonDown),
        fw::on<WM_MOUSEMOVE>(&Tool3DMappingDlg::OnMouseMove),
        fw::on<WM_LBUTTONUP>(&Tool3DMappingDlg::OnLButtonUp),
    };
}

namespace {

// A page is a run of control ids, shown, hidden and moved as a block. A new control must get an id
// inside its page's run, and page 0's run must come before page 1's because movePages() hides both
// as one range.
constexpr int kPage0First = Tool3DMappingDlg::IdFirstShape;
constexpr int kPage0Last = Tool3DMappingDlg::IdThumbnail;
constexpr int kPage1First = Tool3DMappingDlg::IdPreview;
constexpr int kPage1Last = Tool3DMappingDlg::IdShowDocumentSize;
constexpr int kPreviewSide = 384;
// The index is the shape number. It is also the row in the shape list and the button's offset from
// IdFirstShape, so these orders must change together.
constexpr const char* kShapeNames[8] = {"球", "立方体", "三角錐", "四角錐", "八面体", "円板", "板", "三角板"};
// The square pyramid's and the octahedron's pictures are swapped.
constexpr int kButtonBitmaps[8] = {340, 341, 342, 344, 343, 345, 346, 347};

std::function<void()>& pumpOverride()
{
    static std::function<void()> pump;
    return pump;
}

// Pixels the preview passes still read: replaced pictures wait here until
// the running preview has returned.
std::vector<std::vector<uint8_t>>& retiredPixels()
{
    // Shared by the whole process and emptied when a preview run ends and when the dialog is
    // destroyed.
    static std::vector<std::vector<uint8_t>> retired;
    return retired;
}

struct EditSpec {
    int edit;
    int low, high;
    bool isSigned;
};
// The limits serve both the slider ranges and the clamping of typed numbers. Settings loaded from
// elsewhere may lie outside them; updateControls() copes with that.
constexpr EditSpec kEdits[4] = {
    {Tool3DMappingDlg::IdDistanceEdit, 1, 100, false},
    {Tool3DMappingDlg::IdHorizontalEdit, -45, 45, true},
    {Tool3DMappingDlg::IdVerticalEdit, -45, 45, true},
    {Tool3DMappingDlg::IdRepeatEdit, 1, 20, false},
};

const EditSpec* specFor(int edit)
{
    for (const EditSpec& s : kEdits)
        if (s.edit == edit)
            return &s;
    return nullptr;
}

// Points into the static settings, so the pointer stays valid when OnFile() assigns a new set over
// them. Ids that are not edits give null.
int32_t* settingFor(int edit)
{
    Tool3DMappingData& s = Tool3DMappingDlg::current();
    switch (edit) {
    case Tool3DMappingDlg::IdDistanceEdit: return &s.distance;
    case Tool3DMappingDlg::IdHorizontalEdit: return &s.horizontalAngle;
    case Tool3DMappingDlg::IdVerticalEdit: return &s.verticalAngle;
    case Tool3DMappingDlg::IdRepeatEdit: return &s.textureRepeat;
    default: return nullptr;
    }
}

RECT childRect(HWND dialog, int id)
{
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dialog, id), &r);
    ::MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The folder of the program with its final separator, then "Env\".
std::string presetFolder() { return fw::ProgramFolder() + "Env\\"; }

// Keeps the pixels a running preview reads alive past their replacement.
void retirePicture(bool previewRunning)
{
    if (previewRunning && !Tool3DMappingDlg::current().picture.pixels.empty())
        retiredPixels().push_back(std::move(Tool3DMappingDlg::current().picture.pixels));
}

} // namespace

// Lives as long as the process, so the settings carry over from one dialog to the next. The
// picture's pixels don't: the destructor clears them and OnInitDialog() loads them again.
Tool3DMappingData& Tool3DMappingDlg::current()
{
    static Tool3DMappingData s;
    return s;
}

// The settings with which the latest preview started, not those it ended with. A change made
// during the run thus still counts as a difference.
Tool3DMappingData& Tool3DMappingDlg::lastPreviewed()
{
    static Tool3DMappingData s;
    return s;
}

void Tool3DMappingDlg::resetForTest()
{
    current() = Tool3DMappingData();
    lastPreviewed() = Tool3DMappingData();
}

// An empty function brings the real message loop back.
void Tool3DMappingDlg::setPumpForTest(std::function<void()> pump) { pumpOverride() = std::move(pump); }

Tool3DMappingDlg::Tool3DMappingDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

// The buttons don't own the bitmaps set with BM_SETIMAGE, so they are deleted here along with the
// thumbnail and the preview.
Tool3DMappingDlg::~Tool3DMappingDlg()
{
    current().picture.clear();
    for (HBITMAP& b : buttonBitmaps_)
        if (b)
            ::DeleteObject(b);
    if (thumbnail_)
        ::DeleteObject(thumbnail_);
    if (preview_)
        ::DeleteObject(preview_);
    model_.freeOutput();
    retiredPixels().clear();
}

void Tool3DMappingDlg::setColors(const QV::Color16& fore, const QV::Color16& back)
{
    foreColor_ = fore;
    backColor_ = back;
}

void Tool3DMappingDlg::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IdDistanceSlider, distanceSlider_);
    DDX_Control(dx, IdHorizontalSlider, horizontalSlider_);
    DDX_Control(dx, IdVerticalSlider, verticalSlider_);
    DDX_Control(dx, IdRepeatSlider, repeatSlider_);
}

// Any other id falls back to the distance slider, so callers pass ids that come from kEdits or
// were checked by specFor().
FCustomSimpleSlider& Tool3DMappingDlg::sliderFor(int editId)
{
    switch (editId) {
    case IdHorizontalEdit: return horizontalSlider_;
    case IdVerticalEdit: return verticalSlider_;
    case IdRepeatEdit: return repeatSlider_;
    default: return distanceSlider_;
    }
}

bool Tool3DMappingDlg::OnInitDialog()
{
    // Holds renderPreview() back until the sliders, the preview bitmap and the picture exist.
    initialised_ = false;
    CDialog::OnInitDialog();
    generators::WizardPages::fitClientWidth(m_hWnd, IdLayoutArea);
    // The pages are moved into place before anything is measured, since the preview's centre read
    // below also positions the shape buttons.
    movePages();
    page_ = 0;

    // The preview's client area 384 x 384 about its centre.
    HWND preview = ::GetDlgItem(m_hWnd, IdPreview);
    RECT pr = childRect(m_hWnd, IdPreview);
    // AdjustWindowRectEx adds the control's own borders to the wanted client area, whatever style
    // the template gives it.
    RECT want{0, 0, kPreviewSide, kPreviewSide};
    ::AdjustWindowRectEx(&want, DWORD(::GetWindowLongA(preview, GWL_STYLE)), FALSE,
                         DWORD(::GetWindowLongA(preview, GWL_EXSTYLE)));
    const int pw = want.right - want.left, ph = want.bottom - want.top;
    const int cx = (pr.left + pr.right) / 2, cy = (pr.top + pr.bottom) / 2;
    ::MoveWindow(preview, cx - pw / 2, cy - ph / 2, pw, ph, FALSE);
    previewWidth_ = pw - 5;
    previewHeight_ = ph - 5;

    // The shape buttons on a 3 x 3 grid of the same square, the middle
    // cell left empty.
    static const int kCells[8] = {0, 1, 2, 3, 5, 6, 7, 8};
    for (int i = 0; i < 8; ++i) {
        buttonBitmaps_[i] = ::LoadBitmapA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kButtonBitmaps[i]));
        HWND b = ::GetDlgItem(m_hWnd, IdFirstShape + i);
        ::SendMessageA(b, BM_SETIMAGE, IMAGE_BITMAP, LPARAM(buttonBitmaps_[i]));
        // Shape 4 sits in cell 5, which is column 2 and row 1: left is cx - 192 + 256 and top is
        // cy - 192 + 128.
        const int left = cx - kPreviewSide / 2 + (kCells[i] % 3) * 128;
        const int top = cy - kPreviewSide / 2 + (kCells[i] / 3) * 128;
        ::MoveWindow(b, left, top, 128, 128, FALSE);
    }

    // Three characters hold "-45" and "100"; the repeat count needs two. The ranges are set before
    // updateControls() places the thumbs.
    for (const EditSpec& s : kEdits) {
        FCustomSimpleSlider& slider = sliderFor(s.edit);
        slider.rangeMin = s.low;
        slider.rangeMax = s.high;
        slider.lineSize = 1;
        slider.pageSize = 10;
        ::SendDlgItemMessageA(m_hWnd, s.edit, EM_LIMITTEXT, s.edit == IdRepeatEdit ? 2 : 3, 0);
    }
    // Added in shape order, because OnShapeList() takes the row as the shape number. A sorted list
    // box style would break that.
    HWND list = ::GetDlgItem(m_hWnd, IdShapeList);
    for (const char* name : kShapeNames)
        ::SendMessageA(list, CB_ADDSTRING, 0, LPARAM(name));

    updateControls();
    updateButtons();
    showPage(0);

    preview_ = generators::PreviewBlit::create(previewWidth_, previewHeight_);
    loadTexture();
    ball_.place(m_hWnd, IdLightFrame);

    // No shape has the number -1, so the first preview is not skipped as unchanged when the
    // settings are the same as in the previous dialog.
    lastPreviewed().shape = -1;
    initialised_ = true;
    return true;
}

void Tool3DMappingDlg::movePages()
{
    // Hides both pages while they are moved; showPage() then brings one back.
    generators::WizardPages::show(m_hWnd, kPage0First, kPage1Last, false, IdLightFrame);
    generators::WizardPages::move(m_hWnd, kPage0First, kPage0Last, IdPage0Frame, IdLayoutArea);
    generators::WizardPages::move(m_hWnd, kPage1First, kPage1Last, IdPage1Frame, IdLayoutArea);
    // The labels before the shape list and the thumbnail belong to page 0.
}

// Changes visibility and nothing else. Callers set page_ themselves, and before updateButtons(),
// which reads it.
void Tool3DMappingDlg::showPage(int page)
{
    generators::WizardPages::show(m_hWnd, kPage0First, kPage0Last, page == 0, IdLightFrame);
    generators::WizardPages::show(m_hWnd, kPage1First, kPage1Last, page == 1, IdLightFrame);
}

// The first redraw happens while pos still holds the old value, the second after the change, so
// the order of the three steps matters. Without a window the value is just stored.
void Tool3DMappingDlg::setSlider(FCustomSimpleSlider& slider, int value)
{
    if (slider.m_hWnd)
        slider.RedrawPart(SliderPartThumb0Mark);
    slider.pos[0] = value;
    if (slider.m_hWnd)
        slider.RedrawPart(SliderPartThumb0);
}

// Setting the text makes the edit send EN_CHANGE at once, so OnEdit() runs before this returns
// unless updating_ is set. OnNotify() relies on that.
void Tool3DMappingDlg::setEdit(int id, int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    ::SetDlgItemTextA(m_hWnd, id, text);
}

// updating_ keeps OnEdit() from reacting to the texts written here; otherwise it would store
// clamped values and start a preview for every edit. A loaded repeat count of 96 puts the slider
// at 20, shows 96 in the edit and stays 96 in the settings.
void Tool3DMappingDlg::updateControls()
{
    updating_ = true;
    const Tool3DMappingData& s = current();
    for (const EditSpec& e : kEdits) {
        const int v = *settingFor(e.edit);
        setSlider(sliderFor(e.edit), std::clamp(v, e.low, e.high));
        setEdit(e.edit, v);
    }
    ::CheckDlgButton(m_hWnd, IdTile, s.tileTexture ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(m_hWnd, IdShowDocumentSize, s.showDocumentSize ? BST_CHECKED : BST_UNCHECKED);
    const int shape = std::clamp(int(s.shape), 0, 7);
    ::SendDlgItemMessageA(m_hWnd, IdShapeList, CB_SETCURSEL, WPARAM(shape), 0);
    ::CheckRadioButton(m_hWnd, IdFirstShape, IdLastShape, IdFirstShape + shape);
    updating_ = false;
}

void Tool3DMappingDlg::updateButtons()
{
    const Tool3DMappingData& s = current();
    if (page_ == 1) {
        ::EnableWindow(::GetDlgItem(m_hWnd, IdBack), TRUE);
        // A sphere in one plain colour looks the same from every angle, so the angle controls are
        // disabled for it. These loops rely on the ids from label to slider being consecutive.
        const bool angles = !(s.shape == 0 && s.textureSource == 1);
        for (int id = IdHorizontalLabel; id <= IdVerticalSlider; ++id)
            ::EnableWindow(::GetDlgItem(m_hWnd, id), angles);
        const bool file = s.textureSource == 0;
        for (int id = IdRepeatLabel; id <= IdRepeatSlider; ++id)
            ::EnableWindow(::GetDlgItem(m_hWnd, id), file);
        ::EnableWindow(::GetDlgItem(m_hWnd, IdTile), file);
        ::SetDlgItemTextA(m_hWnd, IdNext, "完了");
        ::EnableWindow(::GetDlgItem(m_hWnd, IdFile), TRUE);
    } else {
        ::EnableWindow(::GetDlgItem(m_hWnd, IdBack), FALSE);
        ::SetDlgItemTextA(m_hWnd, IdNext, "次へ(&N) >");
        ::EnableWindow(::GetDlgItem(m_hWnd, IdFile), FALSE);
    }
}

void Tool3DMappingDlg::stopTimer()
{
    // Clearing the id makes a second call do nothing, so callers needn't know whether a timer is
    // pending.
    if (previewTimer_) {
        KillTimer(previewTimer_);
        previewTimer_ = 0;
    }
}

// May run from pump() in the middle of a pass. Setting cancelState makes renderPreview() leave its
// loop once control returns to it, instead of going on to finer passes for a closing dialog.
void Tool3DMappingDlg::finish(int result)
{
    model_.cancelState = 1;
    stopTimer();
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    EndDialog(result);
}

// Enter sends IDOK, so it moves the wizard on like the Next button and closes it just on page 1.
void Tool3DMappingDlg::OnOK() { OnNext(); }

void Tool3DMappingDlg::OnCancel() { finish(IDCANCEL); }

void Tool3DMappingDlg::OnNext()
{
    if (page_ == 1) {
        finish(IDOK);
        return;
    }
    // Set first, because updateButtons(), redrawBall() and renderPreview() all depend on it; with
    // page_ still 0 no preview would start.
    page_ = 1;
    showPage(1);
    updateButtons();
    redrawBall();
    renderPreview();
}

void Tool3DMappingDlg::OnBack()
{
    if (page_ == 0)
        return;
    // A preview may be running further up the stack, as this handler can be called from pump().
    model_.cancelState = 1;
    stopTimer();
    page_ = 0;
    showPage(0);
    // Disables the Back button, which may have the focus; the next line moves the focus to a
    // button that still takes keys.
    updateButtons();
    ::SetFocus(::GetDlgItem(m_hWnd, IdNext));
    HDC dc = ::GetDC(m_hWnd);
    ball_.clear(dc);
    ::ReleaseDC(m_hWnd, dc);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void Tool3DMappingDlg::OnDefaults()
{
    current().restoreDefaults();
    updateControls();
    updateButtons();
    renderPreview();
}

void Tool3DMappingDlg::OnFile()
{
    CParamFileIODlg dlg(0, this);
    dlg.m_folder = presetFolder();
    dlg.m_ext = Tool3DMappingData::kExtension;
    dlg.m_name.clear();
    // The current settings go into dlg.m_file through a copy, so the file dialog starts out with
    // them.
    Tool3DMappingData copy;
    current().copySettingsTo(copy);
    copy.save(dlg.m_file);
    if (!runPresetFileDialog(dlg, this))
        return;
    // Loaded into a separate object, so a refused file leaves the current settings as they were.
    Tool3DMappingData loaded;
    if (loaded.load(dlg.m_file) != Tool3DMappingData::Load::Applied) {
        refusePresetFile(this);
        return;
    }
    // Before the assignment below, which releases the old pixels while a pass further up the stack
    // may still read them.
    retirePicture(previewRunning_);
    if (previewRunning_)
        model_.cancelState = 1;
    current() = std::move(loaded);
    loadTexture();
    updateControls();
    updateButtons();
    if (textureLoadFailed_) {
        OnBack();
        return;
    }
    renderPreview();
}

void Tool3DMappingDlg::OnShapeButton(UINT id)
{
    // Reads which button is checked instead of trusting the id, and leaves the settings alone when
    // none is. Choosing a shape also replaces the angles with that shape's defaults. CB_SETCURSEL
    // sends no CBN_SELCHANGE, so OnShapeList() doesn't run in turn.
    int on = -1;
    for (int i = 0; i < 8; ++i)
        if (::IsDlgButtonChecked(m_hWnd, IdFirstShape + i) == BST_CHECKED)
            on = i;
    (void)id;
    if (on < 0)
        return;
    current().shape = on;
    ::SendDlgItemMessageA(m_hWnd, IdShapeList, CB_SETCURSEL, WPARAM(on), 0);
    current().applyShapeDefaultAngles();
    updateControls();
}

void Tool3DMappingDlg::OnShapeList()
{
    const LRESULT sel = ::SendDlgItemMessageA(m_hWnd, IdShapeList, CB_GETCURSEL, 0, 0);
    // CB_ERR, returned when nothing is selected, is negative and ends here.
    if (sel < 0 || sel > 7)
        return;
    current().shape = int32_t(sel);
    ::CheckRadioButton(m_hWnd, IdFirstShape, IdLastShape, IdFirstShape + int(sel));
    current().applyShapeDefaultAngles();
    updateControls();
}

// Turns the typed text into a setting. Empty text or a lone minus reads as 0, which becomes 1 for
// the distance and stays 0 for an angle; 200 becomes 100 and -60 becomes -45. The text itself is
// not corrected, so typing isn't disturbed half way through a number.
void Tool3DMappingDlg::OnEdit(UINT id)
{
    if (updating_)
        return;
    const EditSpec* spec = specFor(int(id));
    int32_t* setting = settingFor(int(id));
    if (!spec || !setting)
        return;
    char text[32] = {};
    ::GetDlgItemTextA(m_hWnd, int(id), text, int(sizeof text));
    long typed = std::strtol(text, nullptr, 10);
    if (!spec->isSigned && typed < 0)
        typed = 0;
    const int value = int(std::clamp<long>(typed, spec->low, spec->high));
    FCustomSimpleSlider& slider = sliderFor(int(id));
    // Skipped when the change came from the slider, whose thumb is already there.
    if (slider.pos[0] != value)
        setSlider(slider, value);
    *setting = value;
    renderPreview();
}

// Turns a slider move into an edit change, so typed and dragged values share one path: setEdit()
// raises EN_CHANGE, and OnEdit() clamps, stores and previews. The larger structure is read just
// after the code and the id have matched.
bool Tool3DMappingDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    if (!hdr || hdr->code != SliderValueChanged)
        return CDialog::OnNotify(wp, lp, result);
    int edit = 0;
    switch (int(hdr->idFrom)) {
    case IdDistanceSlider: edit = IdDistanceEdit; break;
    case IdHorizontalSlider: edit = IdHorizontalEdit; break;
    case IdVerticalSlider: edit = IdVerticalEdit; break;
    case IdRepeatSlider: edit = IdRepeatEdit; break;
    default: return CDialog::OnNotify(wp, lp, result);
    }
    const auto* n = reinterpret_cast<const SliderNotify*>(hdr);
    // The edit's change handler stores and previews.
    setEdit(edit, n->pos[0]);
    return true;
}

void Tool3DMappingDlg::OnTile()
{
    current().tileTexture = ::IsDlgButtonChecked(m_hWnd, IdTile) == BST_CHECKED ? 1 : 0;
    renderPreview();
}

void Tool3DMappingDlg::OnShowDocumentSize()
{
    current().showDocumentSize = ::IsDlgButtonChecked(m_hWnd, IdShowDocumentSize) == BST_CHECKED ? 1 : 0;
    // The frame is painted over the finished preview bitmap, so a repaint is enough and nothing is
    // rendered.
    repaintPreview();
}

void Tool3DMappingDlg::recreateThumbnail()
{
    if (thumbnail_)
        ::DeleteObject(thumbnail_);
    const RECT r = childRect(m_hWnd, IdThumbnail);
    // At least 1, so that a tiny control doesn't lead to a bitmap with a zero or negative side.
    thumbWidth_ = std::max(1, int(r.right - r.left) - 5);
    thumbHeight_ = std::max(1, int(r.bottom - r.top) - 5);
    thumbnail_ = generators::PictureThumbnail::create(thumbWidth_, thumbHeight_);
}

// Fills the picture and the thumbnail from the file or from the plain colour. A file that can't be
// read falls through to the colour branch with the foreground colour, so the model still has
// pixels to map. Colours are 16 bits per channel; shifting by 8 gives the byte that RGB takes,
// 0xFFFF becoming 255.
void Tool3DMappingDlg::loadTexture()
{
    recreateThumbnail();
    CWaitCursor wait;
    Tool3DMappingData& s = current();
    retirePicture(previewRunning_);
    if (s.textureSource == 0) {
        QV::Picture3D picture;
        if (generators::PictureThumbnail::load(this, s.textureFile.c_str(), picture)) {
            s.picture = std::move(picture);
            generators::PictureThumbnail::draw(thumbnail_, thumbWidth_, thumbHeight_, s.picture);
            return;
        }
        textureLoadFailed_ = true;
        s.colorRed = foreColor_.r;
        s.colorGreen = foreColor_.g;
        s.colorBlue = foreColor_.b;
    }
    s.picture.makeColour(uint16_t(s.colorRed), uint16_t(s.colorGreen), uint16_t(s.colorBlue));
    generators::PictureThumbnail::fill(thumbnail_, thumbWidth_, thumbHeight_,
                                       RGB(s.colorRed >> 8, s.colorGreen >> 8, s.colorBlue >> 8));
}

void Tool3DMappingDlg::OnPictureFile()
{
    char path[MAX_PATH + 1] = {};
    if (!generators::PictureThumbnail::askFile(path))
        return;
    current().textureSource = 0;
    current().textureFile = QV::Picture3D::cutPath(path);
    loadTexture();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void Tool3DMappingDlg::OnPictureColour()
{
    Tool3DMappingData& s = current();
    // The picker opens on the colour in use, or on the foreground colour when the picture came
    // from a file. Cancelling it returns before any setting changes.
    QV::Color16 colour = s.textureSource == 1 ? QV::Color16(uint16_t(s.colorRed), uint16_t(s.colorGreen),
                                                            uint16_t(s.colorBlue), foreColor_.a)
                                              : foreColor_;
    if (!generators::pickColour(this, colour))
        return;
    s.colorRed = colour.r;
    s.colorGreen = colour.g;
    s.colorBlue = colour.b;
    s.textureSource = 1;
    recreateThumbnail();
    // Before makeColour(), for the same reason as in OnFile().
    retirePicture(previewRunning_);
    s.picture.makeColour(colour.r, colour.g, colour.b);
    generators::PictureThumbnail::fill(thumbnail_, thumbWidth_, thumbHeight_,
                                       RGB(colour.r >> 8, colour.g >> 8, colour.b >> 8));
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void Tool3DMappingDlg::setupModel(int size)
{
    QV::MappingRender::setupModel(model_, current(), foreColor_, size);
}

// Called back from model_.renderPreview(). It dispatches whatever is waiting for this thread, so
// edits, the timer, Back and Cancel can all run while a pass is on the stack. Tests put their own
// function in its place.
void Tool3DMappingDlg::pump()
{
    if (pumpOverride()) {
        pumpOverride()();
        return;
    }
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // The quit message is posted again so that the outer message loops see it too.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(int(msg.wParam));
            break;
        }
        if (!::IsDialogMessageA(m_hWnd, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
}

// Draws the preview in passes with steps 8, 4, 2 and 1: a size of 400 is rendered at 50, 100, 200
// and 400. A call from inside a running pass never starts a second run; it returns or leaves the
// restart to the timer. Calls on page 0, before initialisation or with unchanged settings do
// nothing.
void Tool3DMappingDlg::renderPreview()
{
    if (!initialised_ || page_ == 0)
        return;
    if (current().equals(lastPreviewed()))
        return;
    if (previewRunning_) {
        // The first, coarsest pass runs on; the later passes read the
        // current settings.
        if (previewStep_ == 8)
            return;
        // Stops the finer pass and waits 25 ms. Each further change starts the wait again, so a
        // drag doesn't restart the rendering at every step. If the timer fires before the stopped
        // pass has returned, the call lands here and sets it once more.
        model_.cancelState = 1;
        stopTimer();
        previewTimer_ = SetTimer(kRestartTimer, 25);
        return;
    }
    stopTimer();
    previewRunning_ = true;
    // Copied before the first pass, so a change that arrives during the run differs from it and
    // OnTimer() can tell.
    current().copySettingsTo(lastPreviewed());
    const int side = std::max(previewWidth_, previewHeight_);
    const int size = Tool3DMappingData::nominalSize(side, current().distance);
    previewStep_ = 8;
    HCURSOR old = ::SetCursor(::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT)));
    const QV::Tool3DMapping::Pump pumpFn = [this] { pump(); };
    while (previewStep_ >= 1) {
        setupModel(size / previewStep_);
        // Cleared for each pass. Cancels come from handlers run by the pump inside
        // model_.renderPreview(), and the check right after that call sees them before the next
        // pass clears the flag again.
        model_.cancelState = 0;
        if (!model_.allocateOutput())
            break;
        model_.renderPreview(pumpFn);
        if (model_.cancelState != 0)
            break;
        generators::PreviewBlit::draw(preview_, previewWidth_, previewHeight_, model_.outPixels.data(), model_.outWidth,
                                      model_.outHeight, previewStep_, previewImage_);
        ++passesShown_;
        repaintPreview();
        previewStep_ /= 2;
    }
    ::SetCursor(old ? old : ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW)));
    previewStep_ = 0;
    previewRunning_ = false;
    // No pass reads the replaced pictures any more, whether the run finished, was cancelled or
    // found no memory.
    retiredPixels().clear();
}

void Tool3DMappingDlg::OnTimer(UINT_PTR)
{
    // renderPreview() stops the timer itself when it starts a new run.
    if (!current().equals(lastPreviewed()))
        renderPreview();
}

QV::Render3D::Outcome Tool3DMappingDlg::renderFinal(const QV::Render3D::Cancelled& cancelled,
                                                    const std::function<void(int rows)>& rowsDone)
{
    // Works from current() at the document's size. It has to be called while the dialog object
    // exists, since the destructor clears the picture held in current().
    CWaitCursor wait;
    return QV::MappingRender::render(current(), foreColor_, documentWidth, documentHeight, cancelled, rowsDone);
}

// Shared by OnPaint() and repaintPreview(). The document frame comes after the preview bitmap,
// which would otherwise cover it.
void Tool3DMappingDlg::paintPreviewParts(HDC dc)
{
    if (page_ == 0 && thumbnail_)
        generators::PreviewBlit::paint(dc, m_hWnd, IdThumbnail, thumbnail_);
    if (page_ == 1) {
        generators::PreviewBlit::paint(dc, m_hWnd, IdPreview, preview_);
        if (current().showDocumentSize)
            generators::PreviewBlit::paintDocumentFrame(dc, m_hWnd, IdPreview, documentWidth, documentHeight);
        ball_.show(dc);
    }
}

// Draws straight to the window instead of invalidating it, so a finished pass appears at once and
// doesn't wait for the next WM_PAINT.
void Tool3DMappingDlg::repaintPreview()
{
    HDC dc = ::GetDC(m_hWnd);
    paintPreviewParts(dc);
    ::ReleaseDC(m_hWnd, dc);
}

void Tool3DMappingDlg::OnPaint()
{
    PAINTSTRUCT ps;
    // BeginPaint also validates the window; without it Windows would keep sending WM_PAINT.
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    paintPreviewParts(dc);
    ::EndPaint(m_hWnd, &ps);
}

void Tool3DMappingDlg::redrawBall()
{
    // Rendered on either page, but shown just on page 1, where the ball's place belongs to it.
    ball_.render(current().lightAngle);
    if (page_ == 1) {
        HDC dc = ::GetDC(m_hWnd);
        ball_.show(dc);
        ::ReleaseDC(m_hWnd, dc);
    }
}

void Tool3DMappingDlg::setLightFromPoint(POINT p)
{
    current().lightAngle = ball_.angleAt(p);
    redrawBall();
}

void Tool3DMappingDlg::OnLButtonDown(UINT, CPoint pt)
{
    const POINT p{pt.x, pt.y};
    if (page_ != 1 || !ball_.contains(p))
        return;
    // The capture keeps moves and the button release coming when the pointer leaves the window
    // during the drag.
    draggingLight_ = true;
    setLightFromPoint(p);
    ::SetCapture(m_hWnd);
}

void Tool3DMappingDlg::OnMouseMove(UINT flags, CPoint pt)
{
    // The flag is checked as well, so a move that arrives with the button already up doesn't turn
    // the light.
    if (!draggingLight_ || !(flags & MK_LBUTTON))
        return;
    setLightFromPoint(POINT{pt.x, pt.y});
    renderPreview();
}

void Tool3DMappingDlg::OnLButtonUp(UINT, CPoint)
{
    if (!draggingLight_)
        return;
    // A press without a move has changed the light but not the preview, so it is rendered here;
    // after a drag with nothing new the call returns early.
    renderPreview();
    draggingLight_ = false;
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}
