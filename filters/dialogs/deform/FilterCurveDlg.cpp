/*
 * Edits seven kinds of surface deformation in one dialog, showing the controls of the current one.
 * The records and the current tag are process-wide, so edits go straight into them and outlive the
 * dialog object. SelectSubType swaps and fills the group; the control handlers then write one
 * field and lead to Refresh, which redraws the sketch and renders only if preview is on, a commit
 * is due and the record differs from the one last previewed. The tables kRows, kChoices and
 * kGroups drive this, so their ids must agree with the dialog template.
 */
#include "filters/dialogs/deform/FilterCurveDlg.h"

#include <algorithm>
#include <cstring>

#include "filters/dialogs/FilterDialogStore.h"
#include "filters/dialogs/SliderEditPair.h"
#include "filters/dialogs/model/CurveSketch.h"
#include "filters/dialogs/model/DialogNumbers.h"
#include "filters/dialogs/model/RecordBlock.h"
#include "filters/framework/RowWhere.h"

namespace CurveGlobals {

// Built on first use and shared by all callers, who write the tag through the returned reference.
int32_t& currentTag()
{
    static int32_t tag = QV::CurveTag::Spherize;
    return tag;
}

QV::CurveRecordSet& records()
{
    static QV::CurveRecordSet set;
    return set;
}

void resetForTest()
{
    currentTag() = QV::CurveTag::Spherize;
    records() = QV::CurveRecordSet{};
}

} // namespace CurveGlobals

using QV::CurveRecordSet;
namespace CurveTag = QV::CurveTag;

// The ranges rely on consecutive control ids: a button numbered between the sub-type buttons would
// be sent to OnSubTypeClicked. The two raster switches are mapped one by one.
FW_MESSAGES(FilterCurveDlg)
{
    return {
        fw::control_range(BN_CLICKED, IDC_CURVE_SPHERIZE, IDC_CURVE_RASTER, &FilterCurveDlg::OnSubTypeClicked),
        fw::control_range(BN_CLICKED, IDC_CURVE_SHAPE_NORMAL, IDC_CURVE_SHAPE_FISHEYE, &FilterCurveDlg::OnChoiceClicked),
        fw::control_range(BN_CLICKED, IDC_CURVE_PIPE_HORIZONTAL, IDC_CURVE_PIPE_VERTICAL, &FilterCurveDlg::OnChoiceClicked),
        fw::control_range(BN_CLICKED, IDC_CURVE_QUARTER_TOPLEFT, IDC_CURVE_QUARTER_BOTTOMRIGHT,
                          &FilterCurveDlg::OnChoiceClicked),
        fw::control_range(BN_CLICKED, IDC_CURVE_RASTER_VERTICAL, IDC_CURVE_RASTER_VERTICAL,
                          &FilterCurveDlg::OnChoiceClicked),
        fw::control_range(BN_CLICKED, IDC_CURVE_RASTER_HORIZONTAL, IDC_CURVE_RASTER_HORIZONTAL,
                          &FilterCurveDlg::OnChoiceClicked),
        fw::control_range(CBN_SELCHANGE, IDC_CURVE_PIPE_WALL, IDC_CURVE_PIPE_WALL, &FilterCurveDlg::OnComboChanged),
        fw::control_range(CBN_SELCHANGE, IDC_CURVE_RASTER_BACKGROUND, IDC_CURVE_RASTER_BACKGROUND,
                          &FilterCurveDlg::OnComboChanged),
        // Spin codes share their numbers with the sliders': spins first.
        fw::notify_range(SpinSteppedUp, IDC_CURVE_FIRST, IDC_CURVE_LAST, &FilterCurveDlg::OnSpinEntry),
        fw::notify_range(SpinHandlePressed, IDC_CURVE_FIRST, IDC_CURVE_LAST, &FilterCurveDlg::OnSpinEntry),
        fw::notify_range(SpinDragStep, IDC_CURVE_FIRST, IDC_CURVE_LAST, &FilterCurveDlg::OnSpinEntry),
        fw::notify_range(SpinReleased, IDC_CURVE_FIRST, IDC_CURVE_LAST, &FilterCurveDlg::OnSpinEntry),
        fw::notify_range(SpinSteppedDown, IDC_CURVE_FIRST, IDC_CURVE_LAST, &FilterCurveDlg::OnSpinEntry),
    };
}

namespace {

// The tag field of a sub-type's record in a set.
int32_t* curveTagField(CurveRecordSet& s, int32_t tag)
{
    // Stays null when forTag finds no member for the tag, so a caller with an unchecked tag has to
    // test the result, as PreviewNow does.
    int32_t* field = nullptr;
    CurveRecordSet::forTag(tag, [&](auto member) { field = &(s.*member).tag; });
    return field;
}

// Copies just the record of this tag. OnDefaults relies on the other sub-types keeping their
// values.
void copyRecord(CurveRecordSet& to, const CurveRecordSet& from, int32_t tag)
{
    CurveRecordSet::forTag(tag, [&](auto member) { to.*member = from.*member; });
}

bool sameRecord(const CurveRecordSet& a, const CurveRecordSet& b, int32_t tag)
{
    // The records are compared in encoded form. Both buffers start as zeros, so the bytes behind a
    // shorter record match; 48 bytes must be enough for the longest one. A record that cannot be
    // encoded counts as different.
    uint8_t x[48] = {}, y[48] = {};
    if (!a.encode(tag, x) || !b.encode(tag, y))
        return false;
    return std::memcmp(x, y, sizeof x) == 0;
}

// One radio button and the value it stands for. The field function returns a reference, so
// fillGroup can read through it and OnChoiceClicked can write through it.
struct CurveChoice {
    int id;
    int32_t tag;
    int32_t value;
    int32_t& (*field)(CurveRecordSet&);
};

int32_t& shapeField(CurveRecordSet& s) { return s.spherize.shape; }
int32_t& directionField(CurveRecordSet& s) { return s.pipe.direction; }
int32_t& cornerField(CurveRecordSet& s) { return s.quarter.corner; }

// Buttons with the same tag form one exclusive set, so a sub-type can have only one choice field
// here. A corner's value is twice its column plus its row: top right is 2 * 1 + 0 = 2, bottom
// right is 3.
const CurveChoice kChoices[] = {
    {IDC_CURVE_SHAPE_NORMAL, CurveTag::Spherize, 0, shapeField},
    {IDC_CURVE_SHAPE_FLAT, CurveTag::Spherize, 1, shapeField},
    {IDC_CURVE_SHAPE_FISHEYE, CurveTag::Spherize, 2, shapeField},
    {IDC_CURVE_PIPE_HORIZONTAL, CurveTag::Pipe, 0, directionField},
    {IDC_CURVE_PIPE_VERTICAL, CurveTag::Pipe, 1, directionField},
    {IDC_CURVE_QUARTER_TOPLEFT, CurveTag::RippleQuarter, 0, cornerField},
    {IDC_CURVE_QUARTER_BOTTOMLEFT, CurveTag::RippleQuarter, 1, cornerField},
    {IDC_CURVE_QUARTER_TOPRIGHT, CurveTag::RippleQuarter, 2, cornerField},
    {IDC_CURVE_QUARTER_BOTTOMRIGHT, CurveTag::RippleQuarter, 3, cornerField},
};

// A text's position is the value stored, because OnComboChanged saves the selected index. Changing
// the order would change what existing records mean.
const char* const kWallTexts[] = {"壁なし", "壁あり"};
const char* const kBackgroundTexts[] = {"なし", "繰り返し", "端色で塗る", "描画色で塗る", "背景色で塗る"};

} // namespace

// One row per number field: sub-type, edit, its slider or spin, whether that is a spin, text
// length, lowest and highest value, and the field itself. The length has to fit the longest text
// in the range: 5 for -1080, 4 for -360, 2 for 30.
const FilterCurveDlg::NumberRow FilterCurveDlg::kRows[kNumberRows] = {
    {CurveTag::Spherize, IDC_CURVE_SPHERIZE_EDIT, IDC_CURVE_SPHERIZE_SLIDER, false, 4, -100, 100,
     [](CurveRecordSet& s) -> int32_t& { return s.spherize.strength; }},
    {CurveTag::Pipe, IDC_CURVE_PIPE_CURVATURE_EDIT, IDC_CURVE_PIPE_CURVATURE_SPIN, true, 4, -100, 100,
     [](CurveRecordSet& s) -> int32_t& { return s.pipe.curvature; }},
    {CurveTag::Pipe, IDC_CURVE_PIPE_VIEWPOINT_EDIT, IDC_CURVE_PIPE_VIEWPOINT_SLIDER, false, 4, -100, 100,
     [](CurveRecordSet& s) -> int32_t& { return s.pipe.viewpoint; }},
    {CurveTag::Eddy, IDC_CURVE_EDDY_EDIT, IDC_CURVE_EDDY_SLIDER, false, 5, -1080, 1080,
     [](CurveRecordSet& s) -> int32_t& { return s.eddy.angle; }},
    {CurveTag::Zigzag, IDC_CURVE_ZIGZAG_WAVES_EDIT, IDC_CURVE_ZIGZAG_WAVES_SPIN, true, 2, 1, 30,
     [](CurveRecordSet& s) -> int32_t& { return s.zigzag.waves; }},
    {CurveTag::Zigzag, IDC_CURVE_ZIGZAG_ANGLE_EDIT, IDC_CURVE_ZIGZAG_ANGLE_SLIDER, false, 4, -360, 360,
     [](CurveRecordSet& s) -> int32_t& { return s.zigzag.angle; }},
    {CurveTag::Ripple, IDC_CURVE_RIPPLE_WAVES_EDIT, IDC_CURVE_RIPPLE_WAVES_SPIN, true, 2, 1, 30,
     [](CurveRecordSet& s) -> int32_t& { return s.ripple.waves; }},
    {CurveTag::Ripple, IDC_CURVE_RIPPLE_STRENGTH_EDIT, IDC_CURVE_RIPPLE_STRENGTH_SLIDER, false, 3, 1, 100,
     [](CurveRecordSet& s) -> int32_t& { return s.ripple.strength; }},
    {CurveTag::RippleQuarter, IDC_CURVE_QUARTER_WAVES_EDIT, IDC_CURVE_QUARTER_WAVES_SPIN, true, 2, 1, 30,
     [](CurveRecordSet& s) -> int32_t& { return s.quarter.waves; }},
    {CurveTag::RippleQuarter, IDC_CURVE_QUARTER_STRENGTH_EDIT, IDC_CURVE_QUARTER_STRENGTH_SLIDER, false, 3, 1, 100,
     [](CurveRecordSet& s) -> int32_t& { return s.quarter.strength; }},
    {CurveTag::Raster, IDC_CURVE_RASTER_VCOUNT_EDIT, IDC_CURVE_RASTER_VCOUNT_SPIN, true, 2, 1, 10,
     [](CurveRecordSet& s) -> int32_t& { return s.raster.verticalCount; }},
    {CurveTag::Raster, IDC_CURVE_RASTER_VWIDTH_EDIT, IDC_CURVE_RASTER_VWIDTH_SPIN, true, 3, 1, 100,
     [](CurveRecordSet& s) -> int32_t& { return s.raster.verticalWidth; }},
    {CurveTag::Raster, IDC_CURVE_RASTER_HCOUNT_EDIT, IDC_CURVE_RASTER_HCOUNT_SPIN, true, 2, 1, 10,
     [](CurveRecordSet& s) -> int32_t& { return s.raster.horizontalCount; }},
    {CurveTag::Raster, IDC_CURVE_RASTER_HWIDTH_EDIT, IDC_CURVE_RASTER_HWIDTH_SPIN, true, 3, 1, 100,
     [](CurveRecordSet& s) -> int32_t& { return s.raster.horizontalWidth; }},
};

// Entry k belongs to sliders[k]. Each id also needs a row in kRows, because OnSliderNotify uses
// the row it finds without a null test.
const int FilterCurveDlg::kSliderIds[kSliders] = {IDC_CURVE_SPHERIZE_SLIDER,        IDC_CURVE_PIPE_VIEWPOINT_SLIDER,
                                                  IDC_CURVE_EDDY_SLIDER,            IDC_CURVE_ZIGZAG_ANGLE_SLIDER,
                                                  IDC_CURVE_RIPPLE_STRENGTH_SLIDER, IDC_CURVE_QUARTER_STRENGTH_SLIDER};
const int FilterCurveDlg::kSpinIds[kSpins] = {IDC_CURVE_PIPE_CURVATURE_SPIN, IDC_CURVE_ZIGZAG_WAVES_SPIN,
                                              IDC_CURVE_RIPPLE_WAVES_SPIN,   IDC_CURVE_QUARTER_WAVES_SPIN,
                                              IDC_CURVE_RASTER_VCOUNT_SPIN,  IDC_CURVE_RASTER_VWIDTH_SPIN,
                                              IDC_CURVE_RASTER_HCOUNT_SPIN,  IDC_CURVE_RASTER_HWIDTH_SPIN};

// The frame needs the highest id of its group. layoutGroups moves the ids up to and including the
// frame, while SelectSubType shows only those below it, so the frame itself stays hidden.
const FilterCurveDlg::Group FilterCurveDlg::kGroups[7] = {
    {CurveTag::Spherize, IDC_CURVE_SPHERIZE_FIRST, IDC_CURVE_SPHERIZE_FRAME},
    {CurveTag::Ripple, IDC_CURVE_RIPPLE_FIRST, IDC_CURVE_RIPPLE_FRAME},
    {CurveTag::RippleQuarter, IDC_CURVE_QUARTER_FIRST, IDC_CURVE_QUARTER_FRAME},
    {CurveTag::Zigzag, IDC_CURVE_ZIGZAG_FIRST, IDC_CURVE_ZIGZAG_FRAME},
    {CurveTag::Eddy, IDC_CURVE_EDDY_FIRST, IDC_CURVE_EDDY_FRAME},
    {CurveTag::Pipe, IDC_CURVE_PIPE_FIRST, IDC_CURVE_PIPE_FRAME},
    {CurveTag::Raster, IDC_CURVE_RASTER_FIRST, IDC_CURVE_RASTER_FRAME},
};

// An unknown tag gets the Spherize group, so callers have a valid reference without testing.
const FilterCurveDlg::Group& FilterCurveDlg::groupOf(int32_t tag)
{
    for (const Group& g : kGroups)
        if (g.tag == tag)
            return g;
    return kGroups[0];
}

FilterCurveDlg::FilterCurveDlg(CWnd* parent) : PanelColoursDialog(IDD_FILTER_CURVE, parent, false)
{
    // A zero tag marks a record as not yet previewed. The tags from First to Last must be
    // consecutive and each must have a record, because the pointer is used untested.
    for (int32_t t = CurveTag::First; t <= CurveTag::Last; ++t)
        *curveTagField(previewed, t) = 0;
}

FilterCurveDlg::~FilterCurveDlg() = default;

void FilterCurveDlg::DoDataExchange(CDataExchange* dx)
{
    CFilterDialog::DoDataExchange(dx);
    for (int k = 0; k < kSliders; ++k)
        sliders[k].bind(dx, kSliderIds[k]);
    // The row table supplies the edit that the spin writes to, so each spin id needs a row there.
    for (int k = 0; k < kSpins; ++k)
        spins[k].bind(dx, kSpinIds[k], rowByControl(kSpinIds[k])->editId);
}

// Null tells the caller that the id is not a slider; the handlers then try the spins or pass the
// message on.
FilterSlider* FilterCurveDlg::sliderFor(int id)
{
    for (int k = 0; k < kSliders; ++k)
        if (kSliderIds[k] == id)
            return &sliders[k];
    return nullptr;
}

FilterSpin* FilterCurveDlg::spinFor(int id)
{
    for (int k = 0; k < kSpins; ++k)
        if (kSpinIds[k] == id)
            return &spins[k];
    return nullptr;
}

const FilterCurveDlg::NumberRow* FilterCurveDlg::rowByEdit(int id) const
{
    return QV::rowWhere(kRows, &NumberRow::editId, id);
}

const FilterCurveDlg::NumberRow* FilterCurveDlg::rowByControl(int id) const
{
    return QV::rowWhere(kRows, &NumberRow::controlId, id);
}

bool FilterCurveDlg::OnInitDialog()
{
    CFilterDialog::OnInitDialog();
    // The sketch area becomes a square on its top-left corner.
    HWND area = ::GetDlgItem(m_hWnd, IDC_CURVE_SKETCH);
    sketchView.SubclassWindow(area);
    RECT r;
    ::GetWindowRect(area, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    // The shorter side counts: an area of 200 by 180 becomes 180 by 180.
    const int side = std::min(r.right - r.left, r.bottom - r.top);
    ::MoveWindow(area, r.left, r.top, side, side, FALSE);
    layoutGroups();

    CurveRecordSet& s = CurveGlobals::records();
    for (const NumberRow& row : kRows) {
        ::SendDlgItemMessageA(m_hWnd, row.editId, EM_LIMITTEXT, WPARAM(row.editLength), 0);
        // The slider or spin gets the clamped value, so a stored number outside the row's range
        // cannot put it beyond its ends.
        const int32_t v = QV::DialogNumbers::clamp(row.field(s), row.low, row.high);
        if (FilterSlider* sl = sliderFor(row.controlId)) {
            sl->setRange(row.low, row.high);
            sl->setPos(v);
        } else if (FilterSpin* sp = spinFor(row.controlId)) {
            sp->setRange(row.low, row.high);
            sp->showValue(v);
        }
        setDlgItemNumber(this, row.editId, row.field(s));
    }
    for (const char* t : kWallTexts)
        ::SendDlgItemMessageA(m_hWnd, IDC_CURVE_PIPE_WALL, CB_ADDSTRING, 0, LPARAM(t));
    for (const char* t : kBackgroundTexts)
        ::SendDlgItemMessageA(m_hWnd, IDC_CURVE_RASTER_BACKGROUND, CB_ADDSTRING, 0, LPARAM(t));

    int32_t tag = CurveGlobals::currentTag();
    if (!CurveTag::valid(tag))
        tag = CurveTag::Spherize;
    // Runs while initialising is still set; otherwise a stored tag equal to the current one would
    // return early and no group would be shown. The sketch is not prepared yet, so the redraws on
    // the way do nothing.
    SelectSubType(tag);

    // The dialog ends 16 pixels right of and below the defaults button.
    RECT button, window;
    ::GetWindowRect(::GetDlgItem(m_hWnd, kDefaultsButton), &button);
    ::GetWindowRect(m_hWnd, &window);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, button.right + 16 - window.left, button.bottom + 16 - window.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Placed again at its final size: centred when no place is stored.
    FilterDialogStore::restoreWindowPos(this, dialogId);

    // Has to follow the resizing of the sketch area, because prepare measures the window for its
    // bitmap.
    sketchView.prepare();
    initialising = false;
    // The panel's colours reach the raster record as the dialog opens.
    QV::CurveRasterParam& raster = s.raster;
    const uint16_t d[4] = {drawColour.r, drawColour.g, drawColour.b, drawColour.a};
    const uint16_t b[4] = {backColour.r, backColour.g, backColour.b, backColour.a};
    for (int k = 0; k < 4; ++k) {
        raster.drawing[k] = d[k];
        raster.backColour[k] = b[k];
    }
    RedrawSketch();
    return true;
}

// Moves each group so that its frame starts at the sketch area's top-left corner, and hides it.
// The groups then lie on top of each other and SelectSubType shows one at a time.
void FilterCurveDlg::layoutGroups()
{
    // Client coordinates through MapWindowPoints: frame and caption sizes
    // differ between systems.
    HWND area = ::GetDlgItem(m_hWnd, IDC_CURVE_SKETCH);
    RECT a;
    ::GetWindowRect(area, &a);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&a), 2);
    for (const Group& g : kGroups) {
        HWND frame = ::GetDlgItem(m_hWnd, g.frame);
        RECT f;
        ::GetWindowRect(frame, &f);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&f), 2);
        // Worked out before the loop, because the loop moves the frame as well. With the area at
        // left 10 and the frame at 300, dx is -290 and a control at 320 lands at 30.
        const int dx = a.left - f.left, dy = a.top - f.top;
        for (int id = g.first; id <= g.frame; ++id) {
            HWND c = ::GetDlgItem(m_hWnd, id);
            // Ids without a control are passed over, so a group's numbers may have gaps.
            if (!c)
                continue;
            RECT cr;
            ::GetWindowRect(c, &cr);
            ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&cr), 2);
            ::ShowWindow(c, SW_HIDE);
            ::SetWindowPos(c, nullptr, cr.left + dx, cr.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

// In this state there is nothing to render: SelectSubType and OnChoiceClicked apply a null set,
// Refresh leaves the picture alone, and OK and the preview box are greyed.
bool FilterCurveDlg::rasterWavesOff() const
{
    const QV::CurveRasterParam& r = CurveGlobals::records().raster;
    return r.verticalOn == 0 && r.horizontalOn == 0;
}

void FilterCurveDlg::enableOkAndPreview(bool on)
{
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), on);
    ::EnableWindow(::GetDlgItem(m_hWnd, kPreviewCheck), on);
}

void FilterCurveDlg::enableRasterRows()
{
    const QV::CurveRasterParam& r = CurveGlobals::records().raster;
    // Relies on consecutive ids from the count's label to the width's spin, so that the whole row
    // follows its own switch.
    for (int id = IDC_CURVE_RASTER_VCOUNT_LABEL; id <= IDC_CURVE_RASTER_VWIDTH_SPIN; ++id)
        ::EnableWindow(::GetDlgItem(m_hWnd, id), r.verticalOn != 0);
    for (int id = IDC_CURVE_RASTER_HCOUNT_LABEL; id <= IDC_CURVE_RASTER_HWIDTH_SPIN; ++id)
        ::EnableWindow(::GetDlgItem(m_hWnd, id), r.horizontalOn != 0);
}

// Shows one record in its group's controls. The current tag must be set and commitDue cleared
// beforehand: each edit written here runs OnEditChanged, which could otherwise start a render for
// every field.
void FilterCurveDlg::fillGroup(int32_t tag)
{
    CurveRecordSet& s = CurveGlobals::records();
    for (const CurveChoice& c : kChoices)
        if (c.tag == tag)
            ::CheckDlgButton(m_hWnd, c.id, c.field(s) == c.value ? BST_CHECKED : BST_UNCHECKED);
    if (tag == CurveTag::Pipe)
        ::SendDlgItemMessageA(m_hWnd, IDC_CURVE_PIPE_WALL, CB_SETCURSEL, WPARAM(s.pipe.wall == 1 ? 1 : 0), 0);
    if (tag == CurveTag::Raster) {
        // A value outside 0 to 4 is shown as the first entry, but the record keeps it until
        // another entry is chosen.
        const int32_t bg = s.raster.background;
        ::SendDlgItemMessageA(m_hWnd, IDC_CURVE_RASTER_BACKGROUND, CB_SETCURSEL, WPARAM(bg >= 0 && bg <= 4 ? bg : 0),
                              0);
        ::CheckDlgButton(m_hWnd, IDC_CURVE_RASTER_VERTICAL, s.raster.verticalOn ? BST_CHECKED : BST_UNCHECKED);
        ::CheckDlgButton(m_hWnd, IDC_CURVE_RASTER_HORIZONTAL, s.raster.horizontalOn ? BST_CHECKED : BST_UNCHECKED);
    }
    for (const NumberRow& row : kRows) {
        if (row.tag != tag)
            continue;
        const int32_t v = row.field(s);
        if (FilterSlider* sl = sliderFor(row.controlId))
            sl->setPos(QV::DialogNumbers::clamp(v, row.low, row.high));
        else if (FilterSpin* sp = spinFor(row.controlId))
            sp->showValue(v);
        // Its change handler writes the value back and redraws the sketch.
        setDlgItemNumber(this, row.editId, v);
    }
    if (tag == CurveTag::Raster)
        enableRasterRows();
}

// Makes a sub-type current and renders it. Callers pass again when the tag is the same but the
// record behind it has changed.
void FilterCurveDlg::SelectSubType(int32_t tag, bool again)
{
    if (!CurveTag::valid(tag))
        return;
    if (tag == CurveGlobals::currentTag() && !initialising && !again)
        return;
    // Holds back rendering while the controls are filled; the end of this method sets it again.
    commitDue = false;
    enableOkAndPreview(tag != CurveTag::Raster || !rasterWavesOff());
    CurveGlobals::currentTag() = tag;
    // One id range covers the controls of all groups, so the group shown before is hidden without
    // knowing which it was.
    for (int id = IDC_CURVE_SPHERIZE_FIRST; id <= IDC_CURVE_RASTER_HWIDTH_SPIN; ++id)
        if (HWND c = ::GetDlgItem(m_hWnd, id))
            ::ShowWindow(c, SW_HIDE);
    const Group& g = groupOf(tag);
    for (int id = g.first; id < g.frame; ++id)
        if (HWND c = ::GetDlgItem(m_hWnd, id))
            ::ShowWindow(c, SW_SHOW);
    // The tags are also the control ids of the sub-type buttons, so the two sets of numbers must
    // stay equal.
    for (int32_t t = CurveTag::First; t <= CurveTag::Last; ++t)
        ::CheckDlgButton(m_hWnd, t, t == tag ? BST_CHECKED : BST_UNCHECKED);
    fillGroup(tag);
    *curveTagField(previewed, tag) = 0;
    // With both waves off a null set is applied instead of a record. commitDue is set by hand,
    // since CommitRefresh is not reached, so that switching a wave on later can render.
    if (tag == CurveTag::Raster && rasterWavesOff()) {
        RedrawSketch();
        applyGuarded(-1);
        commitDue = true;
        return;
    }
    CommitRefresh();
}

void FilterCurveDlg::RedrawSketch()
{
    if (!sketchView.prepared())
        return;
    sketchView.show(QV::CurveSketch::sketch(CurveGlobals::records(), CurveGlobals::currentTag(), sketchView.width,
                                            sketchView.height));
}

// The sketch follows each call, but the picture changes only when all the tests below let it
// through.
void FilterCurveDlg::Refresh()
{
    RedrawSketch();
    const int32_t tag = CurveGlobals::currentTag();
    if (!previewOn || !commitDue || !CurveTag::valid(tag))
        return;
    if (tag == CurveTag::Raster && rasterWavesOff())
        return;
    // Saves a render when nothing changed, for example when the same list entry is chosen again.
    if (sameRecord(CurveGlobals::records(), previewed, tag))
        return;
    // Noted before the render, so a Refresh that arrives while it runs finds the same record and
    // returns.
    copyRecord(previewed, CurveGlobals::records(), tag);
    applyGuarded(tag);
}

void FilterCurveDlg::CommitRefresh()
{
    // Stays set afterwards, so that later edits and choices render through plain Refresh until
    // SelectSubType clears it.
    commitDue = true;
    Refresh();
}

// A negative tag sends a null set in place of the records; it is used on cancel and when both
// raster waves are off. The result tells OnOK whether the dialog may close.
bool FilterCurveDlg::applyGuarded(int32_t tag)
{
    return guardedApply([&] { ApplyParam(tag, tag < 0 ? nullptr : &CurveGlobals::records()); });
}

void FilterCurveDlg::OnSubTypeClicked(UINT id) { SelectSubType(int32_t(id)); }

void FilterCurveDlg::OnChoiceClicked(UINT id)
{
    CurveRecordSet& s = CurveGlobals::records();
    if (id == IDC_CURVE_RASTER_VERTICAL || id == IDC_CURVE_RASTER_HORIZONTAL) {
        // Read before the switch is stored, to notice the step from no wave to one.
        const bool wasOff = rasterWavesOff();
        int32_t& on = id == IDC_CURVE_RASTER_VERTICAL ? s.raster.verticalOn : s.raster.horizontalOn;
        on = ::IsDlgButtonChecked(m_hWnd, int(id)) == BST_CHECKED ? 1 : 0;
        enableRasterRows();
        const bool off = rasterWavesOff();
        enableOkAndPreview(!off);
        if (off) {
            RedrawSketch();
            applyGuarded(-1);
            return;
        }
        // Switching the last wave off applied a null set, so the noted record no longer matches
        // the picture. Tick vertical, untick it and tick it again: the record equals the noted
        // one, and without this reset Refresh would skip the render.
        if (wasOff)
            previewed.raster.tag = 0;
        Refresh();
        return;
    }
    for (const CurveChoice& c : kChoices) {
        if (c.id != int(id))
            continue;
        // The value is stored first and the buttons of the same sub-type are then set to match, so
        // exactly the one holding this value is checked.
        c.field(s) = c.value;
        for (const CurveChoice& other : kChoices)
            if (other.tag == c.tag)
                ::CheckDlgButton(m_hWnd, other.id, other.value == c.value ? BST_CHECKED : BST_UNCHECKED);
        Refresh();
        return;
    }
}

void FilterCurveDlg::OnComboChanged(UINT id)
{
    // With nothing selected the index is -1; the range tests below then leave the record
    // unchanged.
    const int sel = int(::SendDlgItemMessageA(m_hWnd, int(id), CB_GETCURSEL, 0, 0));
    CurveRecordSet& s = CurveGlobals::records();
    if (id == IDC_CURVE_PIPE_WALL && sel >= 0 && sel <= 1)
        s.pipe.wall = sel;
    else if (id == IDC_CURVE_RASTER_BACKGROUND && sel >= 0 && sel <= 4)
        s.raster.background = sel;
    Refresh();
}

void FilterCurveDlg::OnEditChanged(UINT id)
{
    const NumberRow* row = rowByEdit(int(id));
    if (!row)
        return;
    CurveRecordSet& s = CurveGlobals::records();
    // Typing 250 for the spherize strength stores 100, the top of its range, while the edit still
    // reads 250.
    const int32_t v = QV::DialogNumbers::clamp(getDlgItemNumber(this, row->editId), row->low, row->high);
    row->field(s) = v;
    // The typed text stays as it is; the slider or spin shows the value.
    bool fromSpin = false;
    if (FilterSlider* sl = sliderFor(row->controlId)) {
        sl->setPos(v);
    } else if (FilterSpin* sp = spinFor(row->controlId)) {
        // A held spin writes its edit before it reports the step; the
        // step redraws and the release previews.
        fromSpin = sp->control.pressedPart != SpinPartNone;
        if (!fromSpin)
            sp->showValue(v);
    }
    // Three cases end here: a number the dialog wrote itself, a held spin, and an edit of another
    // sub-type, as when OnInitDialog fills all rows.
    if (internalChange || fromSpin || row->tag != CurveGlobals::currentTag())
        return;
    Refresh();
}

bool FilterCurveDlg::OnSliderNotify(const NMHDR* hdr)
{
    UINT code;
    int value;
    FilterSlider* slider = hdr ? sliderFor(int(hdr->idFrom)) : nullptr;
    // False leaves the notification to others; true, below, means it came from one of this
    // dialog's sliders, even if the step changed nothing.
    if (!slider || !FilterSlider::read(hdr, code, value))
        return false;
    const NumberRow* row = rowByControl(int(hdr->idFrom));
    // Storing and previewing are separate steps, so a drag can move the number and the sketch
    // without rendering the picture each time.
    const SliderStep step = sliderStep(code, slider->control.dragThumb);
    if (step == SliderStep::Store || step == SliderStep::StoreAndPreview) {
        row->field(CurveGlobals::records()) = QV::DialogNumbers::clamp(value, row->low, row->high);
        // Without this flag the edit's change handler would call Refresh and could render in the
        // middle of a drag.
        internalChange = true;
        setDlgItemNumber(this, row->editId, row->field(CurveGlobals::records()));
        internalChange = false;
        RedrawSketch();
    }
    if (step == SliderStep::StoreAndPreview || step == SliderStep::Preview)
        CommitRefresh();
    return true;
}

void FilterCurveDlg::OnSpinEntry(NMHDR* hdr, LRESULT* result)
{
    FilterSpin* spin = hdr ? spinFor(int(hdr->idFrom)) : nullptr;
    // The sender's id decides, because the code alone does not tell a spin from a slider.
    if (!spin) {
        OnSliderNotifyEntry(hdr, result);
        return;
    }
    UINT code;
    int value;
    if (!FilterSpin::read(hdr, code, value))
        return;
    const NumberRow* row = rowByControl(int(hdr->idFrom));
    switch (code) {
    case SpinSteppedUp:
    // All three steps store and sketch only. However many steps a held button makes, the picture
    // is rendered once, on release.
    case SpinDragStep:
    case SpinSteppedDown:
        row->field(CurveGlobals::records()) = QV::DialogNumbers::clamp(value, row->low, row->high);
        // The spin has written its edit already; this keeps them in step.
        internalChange = true;
        setDlgItemNumber(this, row->editId, row->field(CurveGlobals::records()));
        internalChange = false;
        RedrawSketch();
        break;
    case SpinReleased:
        CommitRefresh();
        break;
    // SpinHandlePressed ends up here: no value has changed yet, but the message still counts as
    // handled.
    default:
        break;
    }
    *result = TRUE;
}

// Renders the current record even if it is unchanged, by clearing the note of what was previewed.
// With preview off it only redraws the sketch.
void FilterCurveDlg::PreviewNow()
{
    const int32_t tag = CurveGlobals::currentTag();
    if (int32_t* t = curveTagField(previewed, tag))
        *t = 0;
    CommitRefresh();
}

void FilterCurveDlg::OnDefaults()
{
    const int32_t tag = CurveGlobals::currentTag();
    // A newly built set holds the default values; only the current sub-type's record is taken from
    // it.
    CurveRecordSet defaults;
    copyRecord(CurveGlobals::records(), defaults, tag);
    // The tag has not changed, so without the second argument SelectSubType would return before
    // refilling the controls.
    SelectSubType(tag, true);
}

void FilterCurveDlg::OnOK()
{
    // A press that arrives while an apply is running is left to the base class; the OnOK or
    // OnCancel that started the apply asks takeDeferred afterwards.
    if (applyDepth > 0) {
        CFilterDialog::OnOK();
        return;
    }
    inButton = IDOK;
    bool ok = true;
    // With preview on nothing is applied here, and the last preview stands as the result.
    if (!previewOn)
        ok = applyGuarded(CurveGlobals::currentTag());
    inButton = 0;
    // A Cancel that came in during the render wins over this OK, whether or not the render
    // succeeded.
    if (takeDeferred() == IDCANCEL) {
        OnCancel();
        return;
    }
    // After a failed apply the dialog stays open and keeps its sketch bitmap.
    if (ok) {
        sketchView.release();
        CFilterDialog::OnOK();
    }
}

void FilterCurveDlg::OnCancel()
{
    if (applyDepth > 0) {
        CFilterDialog::OnCancel();
        return;
    }
    inButton = IDCANCEL;
    // The null set replaces the previewed deformation before the dialog closes.
    applyGuarded(-1);
    sketchView.release();
    inButton = 0;
    // The answer is dropped, because the dialog is closing in either case.
    takeDeferred();
    CFilterDialog::OnCancel();
}

bool FilterCurveDlg::SetParam(const void* block, int size)
{
    // The first four bytes hold the tag, so a shorter block cannot name a sub-type.
    if (!block || size < 4)
        return false;
    // Decoded into a copy: a refused block leaves the live records and the current tag as they
    // were.
    CurveRecordSet set = CurveGlobals::records();
    if (!set.decode(block, size))
        return false;
    CurveGlobals::records() = set;
    CurveGlobals::currentTag() = QV::RecordBlock::getI32(static_cast<const uint8_t*>(block));
    return true;
}

// The size depends on the current sub-type, so a buffer measured before a SetParam or a change of
// sub-type may no longer fit.
int FilterCurveDlg::GetParamSize() { return QV::curveRecordSize(CurveGlobals::currentTag()); }

bool FilterCurveDlg::GetParam(void* block, int size)
{
    // A buffer of another size stays unfilled, and says so.
    const int want = GetParamSize();
    if (!block || want == 0 || size != want)
        return false;
    return CurveGlobals::records().encode(CurveGlobals::currentTag(), static_cast<uint8_t*>(block));
}

// Applies the current record without the dialog's guard and without touching the preview's state.
// An invalid tag applies nothing.
void FilterCurveDlg::Execute()
{
    const int32_t tag = CurveGlobals::currentTag();
    if (CurveTag::valid(tag))
        ApplyParam(tag, &CurveGlobals::records());
}
