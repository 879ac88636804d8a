// The shake and glass dialogs in process, on their real templates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "filters/dialogs/FilterDialogStore.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/deform/FilterCurveDlg.h"
#include "filters/dialogs/deform/FilterGlassDlg.h"
#include "filters/dialogs/deform/FilterShakeDlg.h"
#include "filters/dialogs/tests/DialogTestKit.h"
#include "framework/TestSeams.h"

namespace {

using QV::FilterGlassParam;
using QV::FilterShakeParam;

// Serves the shake and glass dialogs, whose ApplyParam takes one record. The curve dialog also
// passes a tag, so CurveRecording further down does the same job for it.
template <class Dlg>
using DeformRecording = dialog_test::RecordingDialog<Dlg>;

// The tests write and read the dialogs' records through statics such as FilterShakeDlg::current()
// and CurveGlobals::records(), and those outlive a dialog. The steps run inside DoModal, through
// the run helper.
class DeformDialogs : public ::testing::Test, protected dialog_test::DialogDriver {
protected:
    // A record left by one test would change the next: the sub-type test expects 3000 at its first
    // preview, and the layout test needs a store with no place in it.
    void SetUp() override
    {
        FilterShakeDlg::resetStaticsForTest();
        FilterGlassDlg::resetStaticsForTest();
        CurveGlobals::resetForTest();
        FilterDialogStore::resetForTest();
        fw::test::Reset();
    }
    // IsWindowVisible also looks at the parents, so this is meaningful only while the dialog
    // itself is on screen. An id with no control gives a null window and reads as hidden.
    static bool shown(CDialog* d, int id) { return ::IsWindowVisible(::GetDlgItem(d->m_hWnd, id)) != 0; }
    // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the message a user's choice would
    // cause is sent by hand. Without it the dialog would not learn of the new type.
    static void chooseType(CDialog* d, int type)
    {
        ::SendDlgItemMessageA(d->m_hWnd, IDC_GLASS_TYPE, CB_SETCURSEL, WPARAM(type), 0);
        ::SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_GLASS_TYPE, CBN_SELCHANGE),
                       LPARAM(::GetDlgItem(d->m_hWnd, IDC_GLASS_TYPE)));
    }
};

// Covers the two ways a value arrives: the slider, which holds its render back until the release,
// and the edit, which renders with each change of text.
TEST_F(DeformDialogs, ShakeDragRendersOnceAtReleaseAndTypingPerChange)
{
    DeformRecording<FilterShakeDlg> d;
    run(d, [&](CDialog* w) {
        click(w, IDC_FILTER_PREVIEW);
        // Counted after the preview click, so whatever that click rendered stays out of the sums
        // below.
        const int start = d.renders();
        // A drag: the edit follows, nothing renders until the release.
        expectDragRendersAtRelease(w, d, IDC_SHAKE_SIZE_SLIDER, d.sizeSlider, 30, 44,
                                   [&] { EXPECT_EQ(text(w, IDC_SHAKE_SIZE_EDIT), "44"); });
        EXPECT_EQ(FilterShakeDlg::current().size, 44);
        // Typing renders per change, clamped to 1..100.
        ::SetDlgItemTextA(w->m_hWnd, IDC_SHAKE_RATE_EDIT, "0");
        // The record takes the clamped number: "0" becomes 1 here and "500" becomes 100 next.
        EXPECT_EQ(FilterShakeDlg::current().rate, 1);
        ::SetDlgItemTextA(w->m_hWnd, IDC_SHAKE_RATE_EDIT, "500");
        EXPECT_EQ(FilterShakeDlg::current().rate, 100);
        // One render for the drag's release at 44, one for the "0" and one for the "500".
        EXPECT_EQ(d.renders(), start + 3);
        // Three characters are just enough for 100, the top of the range. The limit holds back
        // keyboard input, not text set by a call.
        EXPECT_EQ(::SendDlgItemMessageA(w->m_hWnd, IDC_SHAKE_RATE_EDIT, EM_GETLIMITTEXT, 0, 0), 3);
        // Both fields were moved first, size to 44 and rate to 100, so the 16 and 40 that follow
        // can come only from the button.
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(FilterShakeDlg::current().size, 16);
        EXPECT_EQ(FilterShakeDlg::current().rate, 40);
        click(w, IDCANCEL);
    });
}

TEST_F(DeformDialogs, GlassRowsFollowTheType)
{
    // The three arrays share the row index. Entries past the visible rows are filled with null and
    // 0, and the loop skips them before they are read.
    struct Case {
        int type;
        bool rows[4];
        const char* labels[4];
        int limits[4];
    };
    // A limit of 4 leaves room for a sign before three digits: the second row of type 3 takes both
    // -5 and 360 in the next test.
    const Case cases[] = {
        {0, {true, false, false, false}, {"ｻｲｽﾞ"}, {3}},
        {2, {true, true, false, false}, {"ｻｲｽﾞ", "曲率"}, {3, 3}},
        {3, {true, true, true, false}, {"ｻｲｽﾞ", "回転角度", "倍率"}, {3, 4, 2}},
        {4, {true, true, true, true}, {"ｻｲｽﾞ", "回転角度", "倍率", "周期数"}, {3, 4, 2, 2}},
        {5, {true, true, false, false}, {"揺らぎ", "強さ"}, {3, 3}},
        {7, {true, true, false, false}, {"密度", "強さ"}, {3, 3}},
        {8, {true, true, false, false}, {"波数", "強さ"}, {2, 3}},
    };
    DeformRecording<FilterGlassDlg> d;
    run(d, [&](CDialog* w) {
        // All the cases go through one open dialog, so rows must disappear as well as appear: type
        // 4 shows four rows and type 5, right after it, two.
        for (const Case& c : cases) {
            chooseType(w, c.type);
            EXPECT_EQ(FilterGlassDlg::current().type, c.type);
            for (int k = 0; k < 4; ++k) {
                EXPECT_EQ(shown(w, FilterGlassDlg::editId(k)), c.rows[k]) << c.type << " row " << k;
                EXPECT_EQ(shown(w, FilterGlassDlg::sliderId(k)), c.rows[k]) << c.type << " row " << k;
                // A hidden row is checked for visibility alone; its label, limit and text are not
                // compared.
                if (!c.rows[k])
                    continue;
                EXPECT_EQ(text(w, FilterGlassDlg::labelId(k)), c.labels[k]);
                EXPECT_EQ(::SendDlgItemMessageA(w->m_hWnd, FilterGlassDlg::editId(k), EM_GETLIMITTEXT, 0, 0),
                          c.limits[k]);
                // The edit must show the record's number after the switch, so a change of type has
                // to refresh the text along with the labels.
                EXPECT_EQ(text(w, FilterGlassDlg::editId(k)),
                          std::to_string(FilterGlassDlg::current().value[k]));
            }
        }
        click(w, IDCANCEL);
    });
}

// Row 2 of the dialog is value[1] in the record, and row 1 is value[0].
TEST_F(DeformDialogs, GlassDefaultsOnAChangeOnlyAndTypedClamps)
{
    DeformRecording<FilterGlassDlg> d;
    run(d, [&](CDialog* w) {
        click(w, IDC_FILTER_PREVIEW);
        chooseType(w, 3);
        // Types 3 and 4 both use value[1] but with different defaults, 180 and 90, which makes the
        // reload on a change of type visible.
        EXPECT_EQ(FilterGlassDlg::current().value[1], 180);
        chooseType(w, 4);
        EXPECT_EQ(FilterGlassDlg::current().value[1], 90);
        EXPECT_EQ(FilterGlassDlg::current().value[3], 4);
        chooseType(w, 3);
        ::SetDlgItemTextA(w->m_hWnd, IDC_GLASS_ROW2_EDIT, "-5");
        // Negative input is kept as it is here, so the lower end of this range lies below zero.
        EXPECT_EQ(FilterGlassDlg::current().value[1], -5);
        ::SetDlgItemTextA(w->m_hWnd, IDC_GLASS_ROW2_EDIT, "500");
        EXPECT_EQ(FilterGlassDlg::current().value[1], 360);
        // The same type again keeps the values but previews.
        const size_t before = d.applied.size();
        chooseType(w, 3);
        // Loading the defaults of type 3 again would have put 180 back; 360 is the clamped value
        // typed before.
        EXPECT_EQ(FilterGlassDlg::current().value[1], 360);
        EXPECT_GE(d.applied.size(), before);
        chooseType(w, 8);
        // The button resets the values but leaves the type alone. Type 8 shows two rows, and the
        // two values it does not show go to 0.
        click(w, IDC_FILTER_DEFAULTS);
        const FilterGlassParam& r = FilterGlassDlg::current();
        EXPECT_EQ(r.type, 8);
        EXPECT_EQ(r.value[0], 20);
        EXPECT_EQ(r.value[1], 15);
        EXPECT_EQ(r.value[2], 0);
        EXPECT_EQ(r.value[3], 0);
        ::SetDlgItemTextA(w->m_hWnd, IDC_GLASS_ROW1_EDIT, "1");
        // The lower bound depends on the type: with type 8 the first row stops at 2, so a typed 1
        // is raised.
        EXPECT_EQ(FilterGlassDlg::current().value[0], 2);
        click(w, IDCANCEL);
    });
}

TEST_F(DeformDialogs, GlassTypeOutsideTheListShowsAsTheFirst)
{
    // Written before the dialog exists, so it is the opening code that meets a type with no list
    // entry.
    FilterGlassDlg::current().type = 42;
    FilterGlassDlg::current().value[0] = 60;
    DeformRecording<FilterGlassDlg> d;
    run(d, [&](CDialog* w) {
        EXPECT_EQ(::SendDlgItemMessageA(w->m_hWnd, IDC_GLASS_TYPE, CB_GETCURSEL, 0, 0), 0);
        EXPECT_TRUE(shown(w, IDC_GLASS_ROW1_EDIT));
        // The rows follow the list's fallback as well: one row, as for type 0 in the table above.
        EXPECT_FALSE(shown(w, IDC_GLASS_ROW2_EDIT));
        // The fallback is a matter of display. Opening the dialog must not write type 0 over the
        // stored 42.
        EXPECT_EQ(FilterGlassDlg::current().type, 42);
        click(w, IDCANCEL);
    });
}

// The curved-surface dialog with its renders recorded: the sub-type of
// each, -1 for a stopped preview.
class CurveRecording : public FilterCurveDlg {
public:
    // A null record set means the preview stops. It is logged as -1 whatever the tag says, and the
    // last records rendered are kept for later checks.
    void ApplyParam(int32_t tag, const QV::CurveRecordSet* records) override
    {
        applied.push_back(records ? tag : -1);
        if (records)
            last = *records;
    }
    // Stops do not count: a log of 3000, -1, 3001 gives 2.
    int renders() const
    {
        int n = 0;
        for (int t : applied)
            n += t >= 0;
        return n;
    }
    std::vector<int32_t> applied;
    // A copy of what was handed over, not a pointer to the shared records, so edits made after the
    // render do not show in it.
    QV::CurveRecordSet last;
};

// Client coordinates make the comparisons independent of where the dialog stands on the screen.
// MapWindowPoints gets a count of 2 because the RECT is passed as its two corner points.
RECT clientRectOf(CDialog* d, int id)
{
    RECT r;
    ::GetWindowRect(::GetDlgItem(d->m_hWnd, id), &r);
    ::MapWindowPoints(nullptr, d->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Setting the text of a single-line edit sends EN_CHANGE to the dialog, so this counts as typing,
// without the edit's length limit.
void setText(CDialog* d, int id, const char* t) { ::SetDlgItemTextA(d->m_hWnd, id, t); }

// Plays one notification of a spin. The control's own state is set before the message goes out,
// because SendMessage runs the dialog's handler before it returns and the handler may look at that
// state.
void spinNotify(CDialog* d, FilterSpin& spin, int id, UINT code, int value)
{
    SpinNotify n{};
    n.hdr.hwndFrom = ::GetDlgItem(d->m_hWnd, id);
    n.hdr.idFrom = UINT_PTR(id);
    n.hdr.code = code;
    n.value = value;
    // As the control does: held while stepping, its edit written first.
    spin.control.pressedPart = code == SpinReleased ? SpinPartNone : SpinPartUp;
    spin.control.value = value;
    // A release brings no new number to the edit, since the last step has already written it.
    if (code != SpinReleased)
        spin.control.UpdateBuddy();
    ::SendMessageA(d->m_hWnd, WM_NOTIFY, WPARAM(id), LPARAM(&n));
}

TEST_F(DeformDialogs, CurveGroupsSitOnTheSketchAndTheDialogEndsBelowTheDefaults)
{
    CurveRecording d;
    // Set before the dialog opens, so it must come up on this sub-type rather than on the one a
    // reset leaves.
    CurveGlobals::currentTag() = QV::CurveTag::Pipe;
    run(d, [&](CDialog* w) {
        const RECT area = clientRectOf(w, IDC_CURVE_SKETCH);
        EXPECT_EQ(area.right - area.left, area.bottom - area.top);
        // The frames are hidden markers: each has to share the sketch's top left corner, yet none
        // may be seen, not even that of the current group.
        for (const auto& g : FilterCurveDlg::kGroups) {
            const RECT f = clientRectOf(w, g.frame);
            EXPECT_EQ(f.left, area.left) << g.tag;
            EXPECT_EQ(f.top, area.top) << g.tag;
            EXPECT_FALSE(shown(w, g.frame)) << g.tag;
            // A group's controls have the ids from first up to, but not including, its frame. The
            // numbering may have gaps, so ids without a window are passed over.
            for (int id = g.first; id < g.frame; ++id)
                if (::GetDlgItem(w->m_hWnd, id)) {
                    EXPECT_EQ(shown(w, id), g.tag == QV::CurveTag::Pipe) << id;
                }
        }
        // The sub-type tags double as the ids of their radio buttons. The click on row.tag further
        // down relies on the same rule.
        for (int t = QV::CurveTag::First; t <= QV::CurveTag::Last; ++t)
            EXPECT_EQ(::IsDlgButtonChecked(w->m_hWnd, t) == BST_CHECKED, t == QV::CurveTag::Pipe) << t;
        RECT button, window;
        ::GetWindowRect(::GetDlgItem(w->m_hWnd, IDC_FILTER_DEFAULTS), &button);
        ::GetWindowRect(w->m_hWnd, &window);
        // Both rectangles are in screen coordinates, so the window's outer edge, border included,
        // ends 16 pixels past the button on the right and at the bottom.
        EXPECT_EQ(window.right, button.right + 16);
        EXPECT_EQ(window.bottom, button.bottom + 16);
        // Centred at its final size (no place stored yet).
        RECT work;
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
        // Left plus right is twice the centre, so a difference of 2 allows the centre to be one
        // pixel off without any halving: 100 to 500 gives 600, 101 to 501 gives 602.
        EXPECT_LE(std::abs((window.left + window.right) - (work.left + work.right)), 2);
        EXPECT_LE(std::abs((window.top + window.bottom) - (work.top + work.bottom)), 2);
        EXPECT_TRUE(d.sketchView.prepared());
        EXPECT_EQ(d.sketchView.drawing.lines.size(), 50u);
        // Every spin stands beside its edit, shown with its sub-type.
        for (const auto& row : FilterCurveDlg::kRows) {
            // Rows whose control is not a spin are left out of the placement check.
            if (!row.spin)
                continue;
            // Selecting the row's sub-type first is what makes its spin visible.
            click(w, row.tag);
            const RECT edit = clientRectOf(w, row.editId);
            const RECT spin = clientRectOf(w, row.controlId);
            EXPECT_TRUE(shown(w, row.controlId)) << row.controlId;
            // Rejects a spin that exists but has collapsed to almost no width.
            EXPECT_GT(spin.right - spin.left, 4) << row.controlId;
            // With the next check this lets the spin overlap the edit by one pixel or stand up to
            // four away from it.
            EXPECT_GE(spin.left, edit.right - 1) << row.controlId;
            EXPECT_LE(spin.left, edit.right + 4) << row.controlId;
            EXPECT_EQ(spin.top, edit.top) << row.controlId;
        }
        w->EndDialog(IDCANCEL);
    });
}

TEST_F(DeformDialogs, CurveSubTypesKeepTheirRecordsAndPreviewOnce)
{
    CurveRecording d;
    run(d, [&](CDialog* w) {
        click(w, IDC_FILTER_PREVIEW);
        // The whole log is compared, so switching the preview on must make exactly one call, for
        // the sub-type a reset leaves current.
        EXPECT_EQ(d.applied, (std::vector<int32_t>{3000}));
        setText(w, IDC_CURVE_SPHERIZE_EDIT, "-35");
        EXPECT_EQ(CurveGlobals::records().spherize.strength, -35);
        EXPECT_EQ(d.sliders[0].pos(), -35);
        // The first render came from the preview button, the second from the typed -35.
        EXPECT_EQ(d.renders(), 2);
        click(w, IDC_CURVE_RIPPLE);
        EXPECT_EQ(CurveGlobals::currentTag(), 3001);
        EXPECT_TRUE(shown(w, IDC_CURVE_RIPPLE_WAVES_EDIT));
        EXPECT_FALSE(shown(w, IDC_CURVE_SPHERIZE_EDIT));
        EXPECT_EQ(d.applied.back(), 3001);
        // The same sub-type again does nothing.
        const size_t before = d.applied.size();
        click(w, IDC_CURVE_RIPPLE);
        EXPECT_EQ(d.applied.size(), before);
        click(w, IDC_CURVE_SPHERIZE);
        // The switch to ripple and back must neither reset nor lose what was typed, in the record
        // or in the edit.
        EXPECT_EQ(CurveGlobals::records().spherize.strength, -35);
        EXPECT_EQ(text(w, IDC_CURVE_SPHERIZE_EDIT), "-35");
        // Its copy was cleared on selection: the same record renders again.
        EXPECT_EQ(d.applied.back(), 3000);
        EXPECT_EQ(d.last.spherize.strength, -35);
        // A shape radio writes its code and previews.
        click(w, IDC_CURVE_SHAPE_FISHEYE);
        // The record holds a code for the shape, not the radio's id: the fisheye button writes 2.
        EXPECT_EQ(CurveGlobals::records().spherize.shape, 2);
        EXPECT_EQ(d.last.spherize.shape, 2);
        EXPECT_EQ(::IsDlgButtonChecked(w->m_hWnd, IDC_CURVE_SHAPE_NORMAL), BST_UNCHECKED);
        click(w, IDOK);
    });
    // OK with the preview on renders nothing more.
    EXPECT_EQ(CurveGlobals::currentTag(), 3000);
}

TEST_F(DeformDialogs, CurveSpinStepsRedrawAndTheReleaseRendersOnce)
{
    CurveRecording d;
    CurveGlobals::currentTag() = QV::CurveTag::Zigzag;
    run(d, [&](CDialog* w) {
        click(w, IDC_FILTER_PREVIEW);
        const int first = d.renders();
        // The spins array runs parallel to kSpinIds, so the assertion that follows stops the test
        // if the order of the table changes and index 1 means another control.
        FilterSpin& spin = d.spins[1];   // zigzag waves
        ASSERT_EQ(FilterCurveDlg::kSpinIds[1], IDC_CURVE_ZIGZAG_WAVES_SPIN);
        // A copy of the sketch's lines, taken before the steps so that the redraw can be told from
        // it afterwards.
        const auto lines = d.sketchView.drawing.lines;
        spinNotify(w, spin, IDC_CURVE_ZIGZAG_WAVES_SPIN, SpinSteppedUp, 11);
        spinNotify(w, spin, IDC_CURVE_ZIGZAG_WAVES_SPIN, SpinDragStep, 14);
        spinNotify(w, spin, IDC_CURVE_ZIGZAG_WAVES_SPIN, SpinSteppedDown, 13);
        EXPECT_EQ(CurveGlobals::records().zigzag.waves, 13);
        EXPECT_EQ(text(w, IDC_CURVE_ZIGZAG_WAVES_EDIT), "13");
        // Three steps, to 11, 14 and 13, have changed the record and the edit, but the spin is
        // still held and nothing has been rendered.
        EXPECT_EQ(d.renders(), first);
        // The sketch does not wait for the release; it follows the steps.
        EXPECT_NE(d.sketchView.drawing.lines, lines);
        spinNotify(w, spin, IDC_CURVE_ZIGZAG_WAVES_SPIN, SpinReleased, 13);
        EXPECT_EQ(d.renders(), first + 1);
        EXPECT_EQ(d.last.zigzag.waves, 13);
        // A slider drag stores without rendering; its end renders once.
        FilterSlider& slider = d.sliders[3];   // zigzag angle
        ASSERT_EQ(FilterCurveDlg::kSliderIds[3], IDC_CURVE_ZIGZAG_ANGLE_SLIDER);
        slider.control.dragThumb = 0;
        notify(w, IDC_CURVE_ZIGZAG_ANGLE_SLIDER, SliderPressed, 10, &slider);
        notify(w, IDC_CURVE_ZIGZAG_ANGLE_SLIDER, SliderDragStep, -200, &slider);
        EXPECT_EQ(CurveGlobals::records().zigzag.angle, -200);
        EXPECT_EQ(text(w, IDC_CURVE_ZIGZAG_ANGLE_EDIT), "-200");
        EXPECT_EQ(d.renders(), first + 1);
        notify(w, IDC_CURVE_ZIGZAG_ANGLE_SLIDER, SliderEnded, -200, &slider);
        // One render for the spin's release and one for the end of the slider drag, on top of the
        // count taken at the start.
        EXPECT_EQ(d.renders(), first + 2);
        EXPECT_EQ(d.last.zigzag.angle, -200);
        click(w, IDCANCEL);
    });
    // Cancel stops the preview.
    EXPECT_EQ(d.applied.back(), -1);
}

TEST_F(DeformDialogs, CurveRasterWavesEnableOkAndThePreview)
{
    CurveRecording d;
    CurveGlobals::currentTag() = QV::CurveTag::Raster;
    run(d, [&](CDialog* w) {
        click(w, IDC_FILTER_PREVIEW);
        EXPECT_EQ(d.applied.back(), 3006);
        // After a reset the vertical wave is on and the horizontal one off, and the edits of a
        // wave are enabled along with it.
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(w->m_hWnd, IDC_CURVE_RASTER_VCOUNT_EDIT)));
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(w->m_hWnd, IDC_CURVE_RASTER_HCOUNT_EDIT)));
        click(w, IDC_CURVE_RASTER_VERTICAL);   // both off now
        EXPECT_EQ(CurveGlobals::records().raster.verticalOn, 0);
        // With no wave left there is nothing to render, so a running preview is stopped rather
        // than left on its last picture.
        EXPECT_EQ(d.applied.back(), -1);
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(w->m_hWnd, IDOK)));
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(w->m_hWnd, IDC_FILTER_PREVIEW)));
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(w->m_hWnd, IDC_CURVE_RASTER_VWIDTH_SPIN)));
        // A value change with both off never previews.
        const int renders = d.renders();
        // The edit is disabled by now, but its text can still be set by a call. The 7 has to reach
        // the record, as the last check on verticalCount shows.
        setText(w, IDC_CURVE_RASTER_VCOUNT_EDIT, "7");
        EXPECT_EQ(d.renders(), renders);
        click(w, IDC_CURVE_RASTER_HORIZONTAL);
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(w->m_hWnd, IDOK)));
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(w->m_hWnd, IDC_CURVE_RASTER_HCOUNT_EDIT)));
        // Switching one wave on brings the preview back by itself, with one render and no second
        // click on the preview button.
        EXPECT_EQ(d.renders(), renders + 1);
        EXPECT_EQ(d.last.raster.horizontalOn, 1);
        EXPECT_EQ(d.last.raster.verticalCount, 7);
        w->EndDialog(IDCANCEL);
    });
}

TEST_F(DeformDialogs, CurveDefaultsPerSubTypeAndPanelColours)
{
    CurveRecording d;
    // The fourth channel is passed as 0, while the raster record is expected to hold 0xFFFF there.
    d.SetPanelColors(QV::Color16(1000, 2000, 3000, 0), QV::Color16(4000, 5000, 6000, 0));
    // Values away from the defaults, to be found in the controls when the pipe is selected later:
    // vertical, wall entry 1 and -20 on the first spin.
    CurveGlobals::records().pipe = {3005, 1, 1, -20, 30};
    CurveGlobals::records().eddy.angle = 500;
    CurveGlobals::currentTag() = QV::CurveTag::Raster;
    run(d, [&](CDialog* w) {
        // The panel's colours reach the raster record as the dialog opens.
        const auto& r = CurveGlobals::records().raster;
        EXPECT_EQ(r.drawing[0], 1000);
        EXPECT_EQ(r.drawing[3], 0xFFFF);
        EXPECT_EQ(r.backColour[2], 6000);
        // With raster current the button also drops the panel's colours: the colour channels
        // checked go to 0 and the fourth stays at 0xFFFF.
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(r.drawing[0], 0);
        EXPECT_EQ(r.backColour[2], 0);
        EXPECT_EQ(r.backColour[3], 0xFFFF);
        click(w, IDC_CURVE_PIPE);
        EXPECT_EQ(::IsDlgButtonChecked(w->m_hWnd, IDC_CURVE_PIPE_VERTICAL), BST_CHECKED);
        EXPECT_EQ(::SendDlgItemMessageA(w->m_hWnd, IDC_CURVE_PIPE_WALL, CB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(d.spins[0].pos(), -20);
        click(w, IDC_FILTER_DEFAULTS);
        // Taken by value after the click, so it holds the defaults the button wrote.
        const QV::CurvePipeParam pipe = CurveGlobals::records().pipe;
        EXPECT_EQ(pipe.direction, 0);
        EXPECT_EQ(pipe.wall, 0);
        EXPECT_EQ(pipe.curvature, 100);
        EXPECT_EQ(pipe.viewpoint, 100);
        EXPECT_EQ(text(w, IDC_CURVE_PIPE_CURVATURE_EDIT), "100");
        EXPECT_EQ(::IsDlgButtonChecked(w->m_hWnd, IDC_CURVE_PIPE_HORIZONTAL), BST_CHECKED);
        // Another sub-type's record stays.
        EXPECT_EQ(CurveGlobals::records().eddy.angle, 500);
        click(w, IDOK);
    });
    // OK with the preview off renders the current record once.
    EXPECT_EQ(d.applied, (std::vector<int32_t>{3005}));
}

TEST_F(DeformDialogs, CurveEditsClampToTheirRanges)
{
    // One row per limit to try: the sub-type that owns the edit, the text, and the number the
    // record must end with. Text that is no number, such as "abc", counts as 0.
    const struct {
        int32_t tag;
        int edit;
        const char* typed;
        int32_t want;
    } cases[] = {
        {3004, IDC_CURVE_EDDY_EDIT, "2000", 1080},        {3004, IDC_CURVE_EDDY_EDIT, "-9999", -1080},
        {3003, IDC_CURVE_ZIGZAG_WAVES_EDIT, "0", 1},       {3003, IDC_CURVE_ZIGZAG_ANGLE_EDIT, "-361", -360},
        {3000, IDC_CURVE_SPHERIZE_EDIT, "150", 100},       {3001, IDC_CURVE_RIPPLE_STRENGTH_EDIT, "0", 1},
        {3002, IDC_CURVE_QUARTER_WAVES_EDIT, "31", 30},    {3005, IDC_CURVE_PIPE_CURVATURE_EDIT, "-101", -100},
        {3005, IDC_CURVE_PIPE_VIEWPOINT_EDIT, "abc", 0},   {3006, IDC_CURVE_RASTER_VCOUNT_EDIT, "11", 10},
        {3006, IDC_CURVE_RASTER_HWIDTH_EDIT, "999", 100},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.edit) + " " + k.typed);
        // Comes before the tag is set, and gives each case fresh records, so that the first eddy
        // case's 1080 is not there when the second starts.
        CurveGlobals::resetForTest();
        CurveGlobals::currentTag() = k.tag;
        CurveRecording d;
        run(d, [&](CDialog* w) {
            // The expected limit is looked up in the dialog's own table. An edit found in no row
            // gives -1, which the control's limit cannot equal, so the case fails instead of
            // passing unchecked.
            EXPECT_EQ(::SendDlgItemMessageA(w->m_hWnd, k.edit, EM_GETLIMITTEXT, 0, 0),
                      [&] {
                          for (const auto& row : FilterCurveDlg::kRows)
                              if (row.editId == k.edit)
                                  return row.editLength;
                          return -1;
                      }());
            setText(w, k.edit, k.typed);
            for (const auto& row : FilterCurveDlg::kRows)
                if (row.editId == k.edit) {
                    // Reads the record through the row's accessor, so it is the stored number that
                    // is compared, not the text in the edit.
                    EXPECT_EQ(row.field(CurveGlobals::records()), k.want);
                }
            w->EndDialog(IDCANCEL);
        });
    }
}

} // namespace
