// The maze, notch, pileup, spread and stereogram dialogs in process, on their real
// templates: the controls read back from the live windows, typing, when
// they render, and the colours they take from the command panel.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "filters/dialogs/FilterDialogStore.h"
#include "filters/dialogs/FilterSlider.h"
#include "filters/dialogs/patterns/FilterMazeDlg.h"
#include "filters/dialogs/patterns/FilterNotchDlg.h"
#include "filters/dialogs/patterns/FilterPileupDlg.h"
#include "filters/dialogs/patterns/FilterSpreadDlg.h"
#include "filters/dialogs/patterns/FilterStereoviewDlg.h"
#include "filters/dialogs/tests/DialogTestKit.h"
#include "framework/TestSeams.h"

namespace pattern_dialogs_test {

using QV::FilterMazeParam;
using QV::FilterNotchParam;
using QV::FilterPileupParam;
using QV::FilterSpreadParam;

// Tests read two things from it: renders(), compared as a difference from a saved count, and
// applied, whose last entry holds the record last previewed or no value once the preview is
// dropped.
template <class Dlg>
using Recording = dialog_test::RecordingDialog<Dlg>;

// One control as the live window shows it.
struct Control {
    int id;
    const char* className;   // null: not checked
    const char* text;        // null: not checked
    int editLimit;           // 0: no edit
    // Rows without a slider put 0 in both, which fails low < high and skips the range check. A
    // slider that starts at 0, such as 0 to 10, is still checked.
    int low, high;           // slider range when low < high
};

class PatternDialogs : public ::testing::Test, protected dialog_test::DialogDriver {
protected:
    // Each dialog's record is static and outlives the dialog object, so a test that opens a dialog
    // expects defaults only because of these resets. They run before the test and not after it, so
    // a test that stops early can't affect the next one.
    void SetUp() override
    {
        FilterMazeDlg::resetStaticsForTest();
        FilterNotchDlg::resetStaticsForTest();
        FilterPileupDlg::resetStaticsForTest();
        FilterSpreadDlg::resetStaticsForTest();
        FilterStereoviewDlg::resetStaticsForTest();
        // The stereogram test installs a lambda that refers to its own local string. Clearing it
        // here keeps a later test from calling it after that string is gone.
        FilterStereoviewDlg::setAskImageFile(nullptr);
        FilterDialogStore::resetForTest();
        fw::test::Reset();
    }
    static std::string className(CDialog* d, int id)
    {
        // Zero-filled, so a failed lookup returns an empty name and the comparison fails instead
        // of reading garbage.
        char c[64] = {};
        ::GetClassNameA(::GetDlgItem(d->m_hWnd, id), c, 64);
        return c;
    }
    // Compares each row with the live window and skips the columns that are null or 0. Slider
    // ranges come from the FilterSlider objects, so a row with a range needs a matching pair in
    // sliders; without one its range is passed over silently.
    static void checkControls(CDialog* d, const std::vector<Control>& controls,
                              const std::vector<std::pair<int, FilterSlider*>>& sliders)
    {
        for (const Control& c : controls) {
            // The remaining checks need the window. ASSERT returns only from this helper, so the
            // calling test goes on after a missing control.
            ASSERT_NE(::GetDlgItem(d->m_hWnd, c.id), nullptr) << c.id;
            if (c.className) {
                EXPECT_STREQ(className(d, c.id).c_str(), c.className) << c.id;
            }
            if (c.text) {
                EXPECT_EQ(text(d, c.id), c.text) << c.id;
            }
            if (c.editLimit) {
                EXPECT_EQ(::SendDlgItemMessageA(d->m_hWnd, c.id, EM_GETLIMITTEXT, 0, 0), c.editLimit) << c.id;
            }
            if (c.low < c.high) {
                for (const auto& [id, slider] : sliders) {
                    if (id != c.id)
                        continue;
                    EXPECT_EQ(slider->control.rangeMin, c.low) << c.id;
                    EXPECT_EQ(slider->control.rangeMax, c.high) << c.id;
                }
            }
        }
    }
    // Typing into an edit: each text with the value it stores.
    template <class Dlg, class Field>
    static void typing(CDialog* w, int editId, Field field,
                       const std::vector<std::pair<const char*, int>>& cases)
    {
        // Setting the text of an edit makes it notify its parent before the call returns, so the
        // record can be read straight after. The cases run in order on one record and the last
        // value stays in it, which later steps of a test rely on.
        for (const auto& [typed, stored] : cases) {
            ::SetDlgItemTextA(w->m_hWnd, editId, typed);
            // The field is a pointer to member applied to the dialog's static record, so this
            // reads what was stored, not what the edit shows.
            EXPECT_EQ(Dlg::current().*field, stored) << editId << " '" << typed << "'";
        }
    }
};

// The buttons that every dialog here is expected to have. Their captions are compared byte for
// byte with the window text, half-width kana included.
const std::vector<Control> kCommon = {
    {IDOK, "Button", "OK", 0, 0, 0},
    {IDCANCEL, "Button", "ｷｬﾝｾﾙ", 0, 0, 0},
    {IDC_FILTER_PREVIEW, "Button", "ﾌﾟﾚﾋﾞｭｰ(&P)", 0, 0, 0},
    {IDC_FILTER_DEFAULTS, "Button", "初期設定", 0, 0, 0},
};

// Takes the dialog's own rows by value and appends the shared ones to that copy, leaving kCommon
// as it is for the next test.
std::vector<Control> with(std::vector<Control> own)
{
    own.insert(own.end(), kCommon.begin(), kCommon.end());
    return own;
}

// ---- maze ----

TEST_F(PatternDialogs, MazeControlsColoursAndRatio)
{
    Recording<FilterMazeDlg> d;
    // Set before the dialog runs, because the colour checks below read the record as it stands
    // once the window is open. The odd alpha 0x1234 would show up if it were copied through.
    d.SetPanelColors(QV::Color16(0xF000, 0x1000, 0x2000, 0x1234), QV::Color16(1, 2, 3, 4));
    // 30 differs from the default of 50, so the edit showing 30 proves that opening keeps the
    // stored record.
    FilterMazeDlg::current().ratio = 30;
    run(d, [&](CDialog* w) {
        char caption[32] = {};
        ::GetWindowTextA(w->m_hWnd, caption, 32);
        EXPECT_STREQ(caption, "迷路");
        checkControls(w,
                      with({{IDC_MAZE_RECT, "Button", "長方型", 0, 0, 0},
                            {IDC_MAZE_SQUARE, "Button", "正方型", 0, 0, 0},
                            {IDC_MAZE_SIZE_EDIT, "Edit", "16", 3, 0, 0},
                            {IDC_MAZE_SIZE_SLIDER, nullptr, nullptr, 0, 4, 100},
                            {IDC_MAZE_FILL_EDIT, "Edit", "10", 2, 0, 0},
                            {IDC_MAZE_FILL_SLIDER, nullptr, nullptr, 0, 0, 10},
                            {IDC_MAZE_COLOUR_ONLY, "Button", "描画色のみ使用する", 0, 0, 0},
                            {IDC_MAZE_RATIO_LABEL, "Static", "色の比率", 0, 0, 0},
                            {IDC_MAZE_RATIO_EDIT, "Edit", "30", 3, 0, 0},
                            {IDC_MAZE_RATIO_SLIDER, nullptr, nullptr, 0, 0, 100}}),
                      {{IDC_MAZE_SIZE_SLIDER, &d.sizeSlider},
                       {IDC_MAZE_FILL_SLIDER, &d.fillSlider},
                       {IDC_MAZE_RATIO_SLIDER, &d.ratioSlider}});
        EXPECT_TRUE(checked(w, IDC_MAZE_RECT));
        EXPECT_FALSE(checked(w, IDC_MAZE_SQUARE));
        // The wall colour is the drawing colour handed over, opaque.
        const FilterMazeParam& r = FilterMazeDlg::current();
        EXPECT_EQ(r.r, 0xF000);
        EXPECT_EQ(r.g, 0x1000);
        EXPECT_EQ(r.b, 0x2000);
        EXPECT_EQ(r.a, 0xFFFF);
        for (int id : {IDC_MAZE_RATIO_LABEL, IDC_MAZE_RATIO_EDIT, IDC_MAZE_RATIO_SLIDER})
            EXPECT_TRUE(enabled(w, id)) << id;
        click(w, IDC_FILTER_PREVIEW);
        // Counted after the preview is switched on, so that a render caused by that click isn't
        // taken for one caused by the controls under test.
        const int start = d.renders();
        click(w, IDC_MAZE_COLOUR_ONLY);
        EXPECT_EQ(FilterMazeDlg::current().colourOnly, 1);
        for (int id : {IDC_MAZE_RATIO_LABEL, IDC_MAZE_RATIO_EDIT, IDC_MAZE_RATIO_SLIDER})
            EXPECT_FALSE(enabled(w, id)) << id;
        EXPECT_EQ(FilterMazeDlg::current().ratio, 30) << "the ratio is kept";
        click(w, IDC_MAZE_SQUARE);
        EXPECT_EQ(FilterMazeDlg::current().shape, 1);
        EXPECT_EQ(d.renders(), start + 2) << "check box and radio render at once";
        click(w, IDC_MAZE_COLOUR_ONLY);
        EXPECT_TRUE(enabled(w, IDC_MAZE_RATIO_EDIT));
        // Numbers outside 4 to 100 go to the nearer limit, so 3 becomes 4 and 150 becomes 100.
        // Empty and non-numeric text ends at the lower limit. The last case leaves 37, which gives
        // the defaults button something to restore.
        typing<FilterMazeDlg>(w, IDC_MAZE_SIZE_EDIT, &FilterMazeParam::size,
                              {{"3", 4}, {"150", 100}, {"", 4}, {"abc", 4}, {"-7", 4}, {"37", 37}});
        // Here the lower limit is 0, so empty text, a letter and -1 all store 0, while 11 is cut
        // to 10.
        typing<FilterMazeDlg>(w, IDC_MAZE_FILL_EDIT, &FilterMazeParam::fill,
                              {{"11", 10}, {"-1", 0}, {"", 0}, {"x", 0}, {"5", 5}});
        typing<FilterMazeDlg>(w, IDC_MAZE_RATIO_EDIT, &FilterMazeParam::ratio,
                              {{"150", 100}, {"", 0}, {"q", 0}, {"70", 70}});
        // A drag renders once, at the release.
        expectDragRendersAtRelease(w, d, IDC_MAZE_SIZE_SLIDER, d.sizeSlider, 20, 24,
                                   [&] { EXPECT_EQ(text(w, IDC_MAZE_SIZE_EDIT), "24"); });
        // The defaults, with the drawing colour again.
        FilterMazeDlg::current().r = 0;
        // The red channel was just zeroed, so the expected 0xF000 can only come from the panel
        // colour being applied again by this click.
        click(w, IDC_FILTER_DEFAULTS);
        // A new parameter object carries the default fields; only the four colour channels are
        // overwritten, since the maze takes them from the panel even on a reset. Comparing whole
        // records also catches a field that the text checks below don't show.
        FilterMazeParam want;
        want.r = 0xF000, want.g = 0x1000, want.b = 0x2000, want.a = 0xFFFF;
        EXPECT_EQ(FilterMazeDlg::current(), want);
        EXPECT_EQ(text(w, IDC_MAZE_SIZE_EDIT), "16");
        EXPECT_EQ(text(w, IDC_MAZE_FILL_EDIT), "10");
        EXPECT_EQ(text(w, IDC_MAZE_RATIO_EDIT), "50");
        EXPECT_TRUE(checked(w, IDC_MAZE_RECT));
        EXPECT_FALSE(checked(w, IDC_MAZE_COLOUR_ONLY));
        click(w, IDCANCEL);
    });
    // back() on an empty vector is undefined, so the test must stop here if nothing was recorded.
    ASSERT_FALSE(d.applied.empty());
    EXPECT_FALSE(d.applied.back().has_value()) << "cancel drops the preview";
}

// A maze block is accepted only at exactly 32 bytes, and a refused block must leave the record as
// it was. That is why the size is still 16 after the two refusals and becomes 40 only with the
// third call.
TEST_F(PatternDialogs, MazeRecordsOnlyItsOwnSize)
{
    FilterMazeDlg d;
    // One byte longer than a record, so that the call claiming 33 bytes still points at memory the
    // test owns.
    uint8_t block[33] = {};
    FilterMazeParam r;
    r.size = 40;
    QV::RecordBlock::toBlock(r, block);
    EXPECT_FALSE(d.SetParam(block, 31));
    EXPECT_FALSE(d.SetParam(block, 33));
    EXPECT_EQ(FilterMazeDlg::current().size, 16);
    EXPECT_TRUE(d.SetParam(block, 32));
    EXPECT_EQ(FilterMazeDlg::current().size, 40);
    EXPECT_EQ(d.GetParamSize(), 32);
    uint8_t out[32] = {};
    EXPECT_FALSE(d.GetParam(out, 31));
    EXPECT_TRUE(d.GetParam(out, 32));
    // The block read back must equal the one set, byte for byte, so the round trip loses no field.
    EXPECT_EQ(0, std::memcmp(out, block, 32));
}

// ---- notch ----

TEST_F(PatternDialogs, NotchControlsTypingAndRenders)
{
    Recording<FilterNotchDlg> d;
    run(d, [&](CDialog* w) {
        checkControls(w,
                      with({{IDC_NOTCH_SIZE_EDIT, "Edit", "16", 3, 0, 0},
                            {IDC_NOTCH_SIZE_SLIDER, nullptr, nullptr, 0, 8, 200},
                            {IDC_NOTCH_VARIATION_EDIT, "Edit", "50", 3, 0, 0},
                            {IDC_NOTCH_VARIATION_SLIDER, nullptr, nullptr, 0, 0, 100},
                            {IDC_NOTCH_SWAY_EDIT, "Edit", "0", 3, 0, 0},
                            {IDC_NOTCH_SWAY_SLIDER, nullptr, nullptr, 0, 0, 100},
                            {IDC_NOTCH_CURVED, "Button", "角を丸くする", 0, 0, 0}}),
                      {{IDC_NOTCH_SIZE_SLIDER, &d.sizeSlider},
                       {IDC_NOTCH_VARIATION_SLIDER, &d.variationSlider},
                       {IDC_NOTCH_SWAY_SLIDER, &d.swaySlider}});
        EXPECT_FALSE(checked(w, IDC_NOTCH_CURVED));
        // Without the preview a toggle only changes the field.
        click(w, IDC_NOTCH_CURVED);
        EXPECT_EQ(FilterNotchDlg::current().curved, 1);
        // With the preview off, the record changes but nothing is drawn. The same click after the
        // preview is on must add exactly one render.
        EXPECT_EQ(d.renders(), 0);
        click(w, IDC_FILTER_PREVIEW);
        const int start = d.renders();
        click(w, IDC_NOTCH_CURVED);
        EXPECT_EQ(FilterNotchDlg::current().curved, 0);
        EXPECT_EQ(d.renders(), start + 1);
        // The range is 8 to 200: 5 rises to 8, 250 drops to 200, and empty or non-numeric text
        // gives 8.
        typing<FilterNotchDlg>(w, IDC_NOTCH_SIZE_EDIT, &FilterNotchParam::size,
                               {{"5", 8}, {"250", 200}, {"", 8}, {"zz", 8}, {"33", 33}});
        typing<FilterNotchDlg>(w, IDC_NOTCH_VARIATION_EDIT, &FilterNotchParam::variation,
                               {{"101", 100}, {"-3", 0}, {"", 0}, {"64", 64}});
        typing<FilterNotchDlg>(w, IDC_NOTCH_SWAY_EDIT, &FilterNotchParam::sway,
                               {{"999", 100}, {"", 0}, {"12", 12}});
        expectDragRendersAtRelease(w, d, IDC_NOTCH_SWAY_SLIDER, d.swaySlider, 20, 25);
        EXPECT_EQ(FilterNotchDlg::current().sway, 25);
        // The second toggle left the box clear. Setting it again makes the reset prove that it
        // clears the box as well as the numbers.
        click(w, IDC_NOTCH_CURVED);
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(FilterNotchDlg::current(), FilterNotchParam::defaults());
        EXPECT_EQ(text(w, IDC_NOTCH_SIZE_EDIT), "16");
        EXPECT_EQ(text(w, IDC_NOTCH_SWAY_EDIT), "0");
        EXPECT_FALSE(checked(w, IDC_NOTCH_CURVED));
        click(w, IDOK);
    });
}

// ---- pileup ----

TEST_F(PatternDialogs, PileupControlsGroundAndDefaults)
{
    Recording<FilterPileupDlg> d;
    // The two colours differ so that taking the drawing colour by mistake would show as 9. The
    // background alpha is 0, so the opaque value expected below must be set by the dialog.
    d.SetPanelColors(QV::Color16(9, 9, 9, 9), QV::Color16(0x8000, 0x8000, 0x8000, 0));
    run(d, [&](CDialog* w) {
        checkControls(w,
                      with({{IDC_PILEUP_SHAPE, "ComboBox", "丸", 0, 0, 0},
                            {IDC_PILEUP_SIZE_EDIT, "Edit", "24", 3, 0, 0},
                            {IDC_PILEUP_SIZE_SLIDER, nullptr, nullptr, 0, 6, 200},
                            {IDC_PILEUP_VARY, "Button", "バラ付く", 0, 0, 0}}),
                      {{IDC_PILEUP_SIZE_SLIDER, &d.sizeSlider}});
        EXPECT_EQ(listItems(w, IDC_PILEUP_SHAPE), (std::vector<std::string>{"丸", "四角", "三角"}));
        // The ground is the background colour handed over, opaque.
        FilterPileupParam grey;
        // Starts from the default fields and changes the colour alone, so the comparison also
        // shows that opening the dialog altered nothing else.
        grey.r = grey.g = grey.b = 0x8000;
        grey.a = 0xFFFF;
        EXPECT_EQ(FilterPileupDlg::current(), grey);
        click(w, IDC_FILTER_PREVIEW);
        // The record is read through the optional on the next line, so the test stops if the
        // preview recorded no value.
        ASSERT_TRUE(d.applied.back().has_value());
        EXPECT_EQ(d.applied.back()->r, 0x8000);
        // CB_SETCURSEL moves the selection without notifying the parent, so the test has to send
        // CBN_SELCHANGE itself. Index 2 is the third list item and is stored directly as the
        // shape.
        const int start = d.renders();
        ::SendDlgItemMessageA(w->m_hWnd, IDC_PILEUP_SHAPE, CB_SETCURSEL, 2, 0);
        ::SendMessageA(w->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_PILEUP_SHAPE, CBN_SELCHANGE),
                       LPARAM(::GetDlgItem(w->m_hWnd, IDC_PILEUP_SHAPE)));
        EXPECT_EQ(FilterPileupDlg::current().shape, 2);
        click(w, IDC_PILEUP_VARY);
        EXPECT_EQ(FilterPileupDlg::current().vary, 1);
        // One render for the new shape and one for the check box, both counted from after the
        // preview was switched on.
        EXPECT_EQ(d.renders(), start + 2);
        typing<FilterPileupDlg>(w, IDC_PILEUP_SIZE_EDIT, &FilterPileupParam::size,
                                {{"2", 6}, {"201", 200}, {"", 6}, {"?", 6}, {"60", 60}});
        // The defaults: a black ground until the dialog opens again.
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(FilterPileupDlg::current(), FilterPileupParam::defaults());
        // The red channel was 0x8000 in the first preview. Finding 0 in the last one shows that
        // the reset was rendered too, not just stored.
        EXPECT_EQ(d.applied.back()->r, 0);
        EXPECT_EQ(text(w, IDC_PILEUP_SHAPE), "丸");
        EXPECT_FALSE(checked(w, IDC_PILEUP_VARY));
        click(w, IDOK);
    });
}

// ---- spread ----

TEST_F(PatternDialogs, SpreadDialCapturesAndPreviewsAtRelease)
{
    Recording<FilterSpreadDlg> d;
    run(d, [&](CDialog* w) {
        checkControls(w,
                      with({{IDC_SPREAD_SCALE_EDIT, "Edit", "75", 3, 0, 0},
                            {IDC_SPREAD_SCALE_SLIDER, nullptr, nullptr, 0, 1, 100},
                            {IDC_SPREAD_LATTICE, "Static", nullptr, 0, 0, 0},
                            {IDC_SPREAD_DIAL, "Static", nullptr, 0, 0, 0}}),
                      {{IDC_SPREAD_SCALE_SLIDER, &d.scaleSlider}});
        // The dial's static control stays hidden. The test takes the dial's position from the
        // dialog object and sends mouse messages to the dialog window, in its client coordinates.
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(w->m_hWnd, IDC_SPREAD_DIAL)));
        click(w, IDC_FILTER_PREVIEW);
        const int start = d.renders();
        const POINT c = d.dial.centre();
        // Two pixels inside the rim, so the four points used below lie within the dial. The check
        // after it keeps them clear of the centre, where a direction would mean little.
        const int r = d.dial.diameter() / 2 - 2;
        ASSERT_GT(r, 4);
        // A press left of the centre: -90, the mouse captured, no render.
        ::SendMessageA(w->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x - r, c.y));
        // Directions are measured from straight up: 0 is up, 90 right, 180 down and -90 left. A
        // point r pixels left of the centre therefore gives -90.
        EXPECT_EQ(FilterSpreadDlg::current().direction, -90);
        EXPECT_EQ(::GetCapture(), w->m_hWnd);
        EXPECT_TRUE(d.dragging);
        ::SendMessageA(w->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.x, c.y - r));
        EXPECT_EQ(FilterSpreadDlg::current().direction, 0);
        ::SendMessageA(w->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.x, c.y + r));
        // Straight down is where both signs meet; it is stored as 180, not -180.
        EXPECT_EQ(FilterSpreadDlg::current().direction, 180);
        EXPECT_EQ(d.renders(), start) << "no preview while dragging";
        ::SendMessageA(w->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(c.x + r, c.y));
        // The last move left 180, so 90 shows that the release reads its own position before the
        // single render is made.
        EXPECT_EQ(FilterSpreadDlg::current().direction, 90);
        EXPECT_EQ(d.renders(), start + 1);
        ASSERT_TRUE(d.applied.back().has_value());
        EXPECT_EQ(d.applied.back()->direction, 90);
        // Capture must end with the drag, or the dialog would go on receiving mouse input meant
        // for other windows.
        EXPECT_NE(::GetCapture(), w->m_hWnd);
        // A press outside the dial does nothing; its release still frees.
        ::SendMessageA(w->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        EXPECT_FALSE(d.dragging);
        ::SendMessageA(w->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
        // Neither the press at (2, 2) nor its release may touch the direction, so the 90 from the
        // earlier drag remains.
        EXPECT_EQ(FilterSpreadDlg::current().direction, 90);
        typing<FilterSpreadDlg>(w, IDC_SPREAD_SCALE_EDIT, &FilterSpreadParam::scale,
                                {{"0", 1}, {"-5", 1}, {"101", 100}, {"", 1}, {"20", 20}});
        // Starting from 75, the five texts store 1, 1, 100, 1 and 20. The second 1 changes
        // nothing, which leaves four renders on top of the one from the dial's release.
        EXPECT_EQ(d.renders(), start + 1 + 4) << "each typed change renders, a repeated value not";
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(FilterSpreadDlg::current(), FilterSpreadParam::defaults());
        EXPECT_EQ(text(w, IDC_SPREAD_SCALE_EDIT), "75");
        click(w, IDOK);
    });
}

// ---- stereogram ----

using QV::FilterStereoviewParam;

TEST_F(PatternDialogs, StereoviewControlsAndTheFileTexture)
{
    Recording<FilterStereoviewDlg> d;
    // Set before opening, so that the edit has text to show while the random-dot texture is chosen
    // and the name controls are disabled.
    FilterStereoviewDlg::current().name = "C:\\p.png";
    // The path holds bytes above 0x7F, so the later comparisons show that they reach both the edit
    // and the record unchanged.
    std::string asked = "Z:\\tmp\\\x8A\xBF.bmp";
    // Stands in for the file prompt, so the test needs no user. It writes the path through its
    // argument and returns true, as for a chosen file; the checks after the browse click expect
    // that path to be taken.
    FilterStereoviewDlg::setAskImageFile([&](std::string& path) {
        path = asked;
        return true;
    });
    run(d, [&](CDialog* w) {
        char caption[32] = {};
        ::GetWindowTextA(w->m_hWnd, caption, 32);
        EXPECT_STREQ(caption, "裸眼立体視");
        checkControls(w,
                      with({{IDC_STEREO_RANDOM, "Button", "ﾗﾝﾀﾞﾑﾄﾞｯﾄ", 0, 0, 0},
                            {IDC_STEREO_FILE, "Button", "ﾌｧｲﾙ", 0, 0, 0},
                            {IDC_STEREO_NAME, "Edit", "C:\\p.png", 259, 0, 0},
                            {IDC_STEREO_BROWSE, "Button", "ﾌｧｲﾙ", 0, 0, 0},
                            {IDC_STEREO_PERIOD_EDIT, "Edit", "80", 3, 0, 0},
                            {IDC_STEREO_PERIOD_SLIDER, nullptr, nullptr, 0, 30, 400},
                            {IDC_STEREO_RATIO_EDIT, "Edit", "5", 2, 0, 0},
                            {IDC_STEREO_RATIO_SLIDER, nullptr, nullptr, 0, 1, 10},
                            {IDC_STEREO_GUIDES, "Button", "補助点を付ける", 0, 0, 0}}),
                      {{IDC_STEREO_PERIOD_SLIDER, &d.periodSlider}, {IDC_STEREO_RATIO_SLIDER, &d.ratioSlider}});
        EXPECT_TRUE(checked(w, IDC_STEREO_RANDOM));
        EXPECT_FALSE(enabled(w, IDC_STEREO_NAME));
        EXPECT_FALSE(enabled(w, IDC_STEREO_BROWSE));
        // The name is shown all selected.
        DWORD from = 0, to = 0;
        ::SendDlgItemMessageA(w->m_hWnd, IDC_STEREO_NAME, EM_GETSEL, WPARAM(&from), LPARAM(&to));
        EXPECT_EQ(from, 0u);
        // The selection runs from 0 to the length of the text, 8 characters here.
        EXPECT_EQ(to, DWORD(std::strlen("C:\\p.png")));
        click(w, IDC_FILTER_PREVIEW);
        const int start = d.renders();
        typing<FilterStereoviewDlg>(w, IDC_STEREO_PERIOD_EDIT, &FilterStereoviewParam::period,
                                    {{"20", 30}, {"401", 400}, {"120", 120}});
        typing<FilterStereoviewDlg>(w, IDC_STEREO_RATIO_EDIT, &FilterStereoviewParam::ratio,
                                    {{"0", 1}, {"-3", 1}, {"10", 10}});
        click(w, IDC_STEREO_GUIDES);
        EXPECT_EQ(FilterStereoviewDlg::current().guideMarks, 1);
        EXPECT_GT(d.renders(), start);
        // A new base count, because the steps from here on are about renders that must not happen.
        const int beforeFile = d.renders();
        // The picture texture: the name controls come on, the preview goes
        // off and no render follows, also not for a new name.
        click(w, IDC_STEREO_FILE);
        EXPECT_EQ(FilterStereoviewDlg::current().texture, 1);
        EXPECT_TRUE(enabled(w, IDC_STEREO_NAME));
        EXPECT_TRUE(enabled(w, IDC_STEREO_BROWSE));
        EXPECT_FALSE(checked(w, IDC_FILTER_PREVIEW));
        // The check box and the dialog's own flag have to agree; clearing one alone would leave
        // the window showing a state that the dialog doesn't follow.
        EXPECT_FALSE(d.previewOn);
        click(w, IDC_STEREO_BROWSE);
        EXPECT_EQ(text(w, IDC_STEREO_NAME), asked);
        EXPECT_EQ(FilterStereoviewDlg::current().name, asked);
        EXPECT_EQ(d.renders(), beforeFile);
        // Checking the box again previews the picture texture.
        click(w, IDC_FILTER_PREVIEW);
        EXPECT_EQ(d.renders(), beforeFile + 1);
        ASSERT_TRUE(d.applied.back().has_value());
        EXPECT_EQ(d.applied.back()->name, asked);
        // A name differing only in a trail byte's letter case is another name.
        ::SetDlgItemTextA(w->m_hWnd, IDC_STEREO_NAME, "\x83\x61.png");
        ::SetDlgItemTextA(w->m_hWnd, IDC_STEREO_NAME, "\x83\x41.png");
        // One render from the preview box and one for each of the two names. The names differ only
        // in 0x61 against 0x41, the ASCII codes of a and A, so a comparison that folds case byte
        // by byte would skip the second and stop at two.
        EXPECT_EQ(d.renders(), beforeFile + 3);
        // The defaults keep the name.
        click(w, IDC_FILTER_DEFAULTS);
        FilterStereoviewParam want = FilterStereoviewParam::defaults();
        // The name is set on top of the defaults because the reset is expected to restore every
        // other field and leave this one.
        want.name = "\x83\x41.png";
        EXPECT_EQ(FilterStereoviewDlg::current(), want);
        EXPECT_TRUE(checked(w, IDC_STEREO_RANDOM));
        EXPECT_FALSE(checked(w, IDC_STEREO_GUIDES));
        EXPECT_EQ(text(w, IDC_STEREO_PERIOD_EDIT), "80");
        // An emptied box is no name, not an empty one.
        type(w, IDC_STEREO_NAME, "");
        EXPECT_FALSE(FilterStereoviewDlg::current().name.has_value());
        // Without a name the block is just its fixed 16 bytes; an empty name would be a different
        // state from none.
        EXPECT_EQ(d.GetParamSize(), 16);
        click(w, IDCANCEL);
    });
}

// The block is 16 fixed bytes, followed, when there is a name, by its characters and a closing
// zero. For "ab" that is 16 + 2 + 1 = 19.
TEST_F(PatternDialogs, StereoviewBlockFollowsTheName)
{
    FilterStereoviewDlg d;
    EXPECT_EQ(d.GetParamSize(), 16);
    FilterStereoviewDlg::current().name = "ab";
    EXPECT_EQ(d.GetParamSize(), 19);
    std::vector<uint8_t> b(19);
    // Sixteen bytes would do for a record without a name, but this one needs 19, so the call is
    // refused instead of cutting the name off.
    EXPECT_FALSE(d.GetParam(b.data(), 16));
    ASSERT_TRUE(d.GetParam(b.data(), 19));
    // Both strings are built with an explicit length of 3, so the closing zero is compared as
    // well.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 16), 3), std::string("ab\0", 3));
    // Sixteen bytes clear the name; the tag stays.
    ASSERT_TRUE(d.SetParam(b.data(), 16));
    // The same buffer is passed with the shorter size, so the name bytes still in it must be
    // ignored.
    EXPECT_FALSE(FilterStereoviewDlg::current().name.has_value());
    EXPECT_EQ(FilterStereoviewDlg::current().tag, FilterStereoviewParam::kTag);
    // Every byte is x, so the 300 bytes after the fixed part contain no closing zero. The whole
    // block of 316 bytes must be refused.
    std::vector<uint8_t> longName(16 + 300, 'x');
    EXPECT_FALSE(d.SetParam(longName.data(), int(longName.size())));
}

} // namespace pattern_dialogs_test
