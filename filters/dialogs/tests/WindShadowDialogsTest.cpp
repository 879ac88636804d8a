// The wind, light and shadow, wrinkles and thorn dialogs driven in
// process: their controls, typing, sliders and the two four-way dials.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "filters/dialogs/FilterDialogStore.h"
#include "filters/dialogs/artistic/FilterLightAndShadowDlg.h"
#include "filters/dialogs/artistic/FilterLineGradationDlg.h"
#include "filters/dialogs/artistic/FilterThornDlg.h"
#include "filters/dialogs/artistic/FilterWindDlg.h"
#include "filters/dialogs/artistic/FilterWrinklesDlg.h"
#include "filters/dialogs/tests/DialogTestKit.h"
#include "framework/TestSeams.h"
#include "ui/controls/SliderNotify.h"

namespace wind_shadow_dialogs_test {
namespace {

// Every test wraps its dialog in this recorder. renders() counts the renders and applied keeps
// what each one was given, an entry without a value standing for a render with no record.
template <class Dlg>
using Recording = dialog_test::RecordingDialog<Dlg>;

// Each test hands run() a lambda that works on the open dialog, and checks what OK or Cancel left
// behind once run() has returned.
class WindShadowDialogs : public ::testing::Test, protected dialog_test::DialogDriver {
protected:
    void SetUp() override
    {
        // The records returned by current() are static and outlive a dialog, so values typed in
        // one test would become the opening values of the next. Resetting them first is what lets
        // the tests expect the default texts.
        FilterWindDlg::resetStaticsForTest();
        FilterLightAndShadowDlg::resetStaticsForTest();
        FilterWrinklesDlg::resetStaticsForTest();
        FilterThornDlg::resetStaticsForTest();
        FilterLineGradationDlg::resetStaticsForTest();
        FilterDialogStore::resetForTest();
        fw::test::Reset();
    }
};

// Covers the delayed preview as well as the controls. WM_TIMER is sent by hand wherever a render
// is due, so the counts do not depend on real time.
TEST_F(WindShadowDialogs, WindControlsTypingAndDial)
{
    Recording<FilterWindDlg> d;
    run(d, [&](CDialog* w) {
        expectControls(w, "風", {{IDC_WIND_STRENGTH_EDIT, "Edit", "20", 3},
                                {IDC_WIND_STRENGTH_SLIDER, "msctls_trackbar32", nullptr, 0},
                                {IDC_WIND_DIAL, "Static", nullptr, 0}});
        // The slider and the edit are both filled from the same record, so they have to agree from
        // the start.
        EXPECT_EQ(d.strengthSlider.pos(), 20);
        struct Typed {
            const char* text;
            int32_t value;
        };
        // The strength is kept within 1 to 100: "101" stores 100, while "0", "-4", the empty text
        // and "x" all store 1. The plain "30" at the end shows that normal typing still works
        // after the bad input.
        for (Typed k : {Typed{"55", 55}, Typed{"0", 1}, Typed{"", 1}, Typed{"x", 1}, Typed{"101", 100},
                        Typed{"-4", 1}, Typed{"30", 30}}) {
            ::SetDlgItemTextA(w->m_hWnd, IDC_WIND_STRENGTH_EDIT, k.text);
            EXPECT_EQ(FilterWindDlg::current().strength, k.value) << k.text;
            EXPECT_EQ(d.strengthSlider.pos(), k.value) << k.text;
            // The edit keeps what was typed even where the stored value was clamped. Writing the
            // clamped value back would change the text under the user's hands, for example turning
            // an emptied edit into "1" before the next digit.
            EXPECT_EQ(text(w, IDC_WIND_STRENGTH_EDIT), k.text);
        }
        // Seven texts were stored with the preview off, so none of them may have rendered.
        EXPECT_EQ(d.renders(), 0);
        // Preview on: the delayed form renders at the timer only.
        click(w, IDC_FILTER_PREVIEW);
        ::SendMessageA(w->m_hWnd, WM_TIMER, 1000, 0);
        // The later counts build on this one. A failing ASSERT returns from the lambda only, and
        // the checks after run() are still reached.
        ASSERT_EQ(d.renders(), 1);
        // Clicks on the dial at each axis, a drag renders nothing until the
        // release.
        const POINT c = d.dial.frame.centre();
        struct Click {
            int dx, dy, direction;
        };
        ::SendMessageA(w->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y - 20));
        // The button went down above the centre and stays held for all the moves. Up gives 1,
        // right 2, down 3 and left 0. The centre itself comes straight after left and still reads
        // 0.
        for (Click k : {Click{0, -20, 1}, Click{20, 0, 2}, Click{0, 20, 3}, Click{-20, 0, 0}, Click{0, 0, 0}}) {
            ::SendMessageA(w->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.x + k.dx, c.y + k.dy));
            EXPECT_EQ(FilterWindDlg::current().direction, k.direction) << k.dx << "," << k.dy;
        }
        EXPECT_EQ(d.renders(), 1);
        ::SendMessageA(w->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(c.x + 20, c.y));
        // The release point counts as a position of its own. The last move had left the direction
        // at 0, so the 2 can only come from the button-up to the right of the centre.
        EXPECT_EQ(FilterWindDlg::current().direction, 2);
        ::SendMessageA(w->m_hWnd, WM_TIMER, 1000, 0);
        // The release only starts the delay; the timer message then makes the second render.
        EXPECT_EQ(d.renders(), 2);
        EXPECT_EQ(d.applied.back()->direction, 2);
        // A button released outside the dialog: the next move ends the drag
        // and previews although the direction did not change.
        ::SendMessageA(w->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x + 20, c.y));
        ::SendMessageA(w->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(c.x + 20, c.y));
        // The move carries no MK_LBUTTON, which is how the dialog can tell that the button is
        // already up although it never received the button-up message.
        EXPECT_FALSE(d.dial.frame.dragging);
        ::SendMessageA(w->m_hWnd, WM_TIMER, 1000, 0);
        EXPECT_EQ(d.renders(), 3);
        // A click outside the frame does nothing.
        ::SendMessageA(w->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        EXPECT_FALSE(d.dial.frame.dragging);
        // The defaults, then OK inside the delay renders the new value.
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(text(w, IDC_WIND_STRENGTH_EDIT), "20");
        EXPECT_EQ(FilterWindDlg::current().direction, 0);
        click(w, IDOK);
    });
    // Three renders came from the timer. The fourth comes from OK, as no timer message was sent
    // after the defaults were restored.
    ASSERT_EQ(d.renders(), 4);
    EXPECT_EQ(d.applied.back()->direction, 0);
    EXPECT_EQ(d.applied.back()->strength, 20);
}

// Here the dial is read by quadrant, not by axis as in the wind dialog, so the test points lie on
// the diagonals.
TEST_F(WindShadowDialogs, LightAndShadowControlsAndQuadrants)
{
    Recording<FilterLightAndShadowDlg> d;
    run(d, [&](CDialog* w) {
        expectControls(w, "陰影", {{IDC_LIGHT_SHADOW_HEIGHT_EDIT, "Edit", "5", 2},
                                  {IDC_LIGHT_SHADOW_HEIGHT_SLIDER, "msctls_trackbar32", nullptr, 0},
                                  {IDC_LIGHT_SHADOW_STRENGTH_EDIT, "Edit", "50", 3},
                                  {IDC_LIGHT_SHADOW_STRENGTH_SLIDER, "msctls_trackbar32", nullptr, 0},
                                  {IDC_LIGHT_SHADOW_DIAL, "Static", nullptr, 0}});
        using P = QV::FilterLightAndShadowParam;
        // Each row gives an edit, the text typed, the record field and the value it must hold. The
        // height runs from 1 to 10, so "11" stores 10 and "0" stores 1; an empty strength stores
        // 1. The last row for each edit leaves 7 and 100, which the slider checks below rely on.
        expectTyped<FilterLightAndShadowDlg>(w, {{IDC_LIGHT_SHADOW_HEIGHT_EDIT, "11", &P::height, 10},
                                                 {IDC_LIGHT_SHADOW_HEIGHT_EDIT, "0", &P::height, 1},
                                                 {IDC_LIGHT_SHADOW_HEIGHT_EDIT, "7", &P::height, 7},
                                                 {IDC_LIGHT_SHADOW_STRENGTH_EDIT, "", &P::strength, 1},
                                                 {IDC_LIGHT_SHADOW_STRENGTH_EDIT, "100", &P::strength, 100}});
        EXPECT_EQ(d.heightSlider.pos(), 7);
        EXPECT_EQ(d.strengthSlider.pos(), 100);
        click(w, IDC_FILTER_PREVIEW);
        ::SendMessageA(w->m_hWnd, WM_TIMER, 1000, 0);
        ASSERT_EQ(d.renders(), 1);
        const POINT c = d.dial.frame.centre();
        struct Click {
            int dx, dy, direction;
        };
        // The directions run clockwise from the upper left, with y growing downwards: (-20, -20)
        // is 0, (20, -20) is 1, (20, 20) is 2 and (-20, 20) is 3. Each press is released on the
        // same point and followed by a timer message, so each click makes one render.
        for (Click k : {Click{-20, -20, 0}, Click{20, -20, 1}, Click{20, 20, 2}, Click{-20, 20, 3}}) {
            ::SendMessageA(w->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x + k.dx, c.y + k.dy));
            ::SendMessageA(w->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(c.x + k.dx, c.y + k.dy));
            EXPECT_EQ(FilterLightAndShadowDlg::current().direction, k.direction) << k.dx << "," << k.dy;
            ::SendMessageA(w->m_hWnd, WM_TIMER, 1000, 0);
        }
        // One render for switching the preview on and four for the clicks.
        EXPECT_EQ(d.renders(), 5);
        click(w, IDCANCEL);
    });
    // Cancel must end on an entry without a value, so the last clicked direction does not stay
    // applied.
    EXPECT_FALSE(d.applied.back().has_value());
}

// Unlike the wind dialog this one previews without a delay, so no timer message is sent and the
// count rises with each change.
TEST_F(WindShadowDialogs, WrinklesControlsTypingAndCorrection)
{
    Recording<FilterWrinklesDlg> d;
    run(d, [&](CDialog* w) {
        expectControls(w, "しわ", {{IDC_WRINKLES_STRENGTH_EDIT, "Edit", "30", 3},
                                  {IDC_WRINKLES_STRENGTH_SLIDER, "msctls_trackbar32", nullptr, 0},
                                  {IDC_WRINKLES_LEVEL_EDIT, "Edit", "6", 1},
                                  {IDC_WRINKLES_LEVEL_SLIDER, "msctls_trackbar32", nullptr, 0},
                                  {IDC_WRINKLES_TYPE_EDIT, "Edit", "1", 3},
                                  {IDC_WRINKLES_TYPE_SLIDER, "msctls_trackbar32", nullptr, 0},
                                  {IDC_WRINKLES_CORRECTION, "Button", "補正する", 0}});
        EXPECT_EQ(::IsDlgButtonChecked(w->m_hWnd, IDC_WRINKLES_CORRECTION), BST_UNCHECKED);
        using P = QV::FilterWrinklesParam;
        // The strength runs from 1 to 200 and the level and the type start at 1, which is also
        // what text that is no number gives: "x" in the level edit stores 1.
        expectTyped<FilterWrinklesDlg>(w, {{IDC_WRINKLES_STRENGTH_EDIT, "201", &P::strength, 200},
                                           {IDC_WRINKLES_STRENGTH_EDIT, "0", &P::strength, 1},
                                           {IDC_WRINKLES_LEVEL_EDIT, "9", &P::level, 9},
                                           {IDC_WRINKLES_LEVEL_EDIT, "x", &P::level, 1},
                                           {IDC_WRINKLES_TYPE_EDIT, "100", &P::type, 100},
                                           {IDC_WRINKLES_TYPE_EDIT, "-1", &P::type, 1}});
        // Both sliders follow the clamped value and not the text: the last inputs were "0" and
        // "-1", and both give 1.
        EXPECT_EQ(d.strengthSlider.pos(), 1);
        EXPECT_EQ(d.typeSlider.pos(), 1);
        EXPECT_EQ(d.renders(), 0);
        // Preview on renders at once; the check box previews its change.
        click(w, IDC_FILTER_PREVIEW);
        EXPECT_EQ(d.renders(), 1);
        click(w, IDC_WRINKLES_CORRECTION);
        EXPECT_EQ(FilterWrinklesDlg::current().correction, 1);
        EXPECT_EQ(d.renders(), 2);
        // A slider drag writes the edit and renders at the release.
        notify(w, IDC_WRINKLES_LEVEL_SLIDER, SliderPressed, 3, d.levelSlider);
        // The notifications are sent by hand with no mouse behind them, so the test sets the thumb
        // flag itself for the drag step and clears it again before the end is reported.
        d.levelSlider.control.dragThumb = 1;
        notify(w, IDC_WRINKLES_LEVEL_SLIDER, SliderDragStep, 4, d.levelSlider);
        EXPECT_EQ(text(w, IDC_WRINKLES_LEVEL_EDIT), "4");
        d.levelSlider.control.dragThumb = 0;
        notify(w, IDC_WRINKLES_LEVEL_SLIDER, SliderEnded, 4, d.levelSlider);
        EXPECT_EQ(FilterWrinklesDlg::current().level, 4);
        EXPECT_EQ(d.applied.back()->level, 4);
        // The count is taken afresh here, so the check on the defaults does not depend on how many
        // renders the slider made.
        const int shown = d.renders();
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(text(w, IDC_WRINKLES_STRENGTH_EDIT), "30");
        EXPECT_EQ(text(w, IDC_WRINKLES_LEVEL_EDIT), "6");
        EXPECT_EQ(::IsDlgButtonChecked(w->m_hWnd, IDC_WRINKLES_CORRECTION), BST_UNCHECKED);
        // Restoring the defaults changes several controls at once but must render only once.
        EXPECT_EQ(d.renders(), shown + 1);
        click(w, IDOK);
    });
    // The record is read after the dialog has closed, so this shows that OK keeps the restored
    // value.
    EXPECT_EQ(FilterWrinklesDlg::current().correction, 0);
}

TEST_F(WindShadowDialogs, ThornControlsListAndTyping)
{
    Recording<FilterThornDlg> d;
    run(d, [&](CDialog* w) {
        expectControls(w, "尖る", {{IDC_THORN_SIZE_EDIT, "Edit", "8", 3},
                                  {IDC_THORN_SIZE_SLIDER, "msctls_trackbar32", nullptr, 0},
                                  {IDC_THORN_STRENGTH_EDIT, "Edit", "15", 3},
                                  {IDC_THORN_STRENGTH_SLIDER, "msctls_trackbar32", nullptr, 0},
                                  {IDC_THORN_DIRECTION, "ComboBox", nullptr, 0}});
        HWND list = ::GetDlgItem(w->m_hWnd, IDC_THORN_DIRECTION);
        // The position in the list is the stored direction, so reordering these entries would
        // change the meaning of saved records.
        EXPECT_EQ(listItems(w, IDC_THORN_DIRECTION), (std::vector<std::string>{"外側へ", "内側へ", "ﾗﾝﾀﾞﾑ"}));
        // The default direction is 2, the last entry.
        EXPECT_EQ(::SendMessageA(list, CB_GETCURSEL, 0, 0), 2);
        using P = QV::FilterThornParam;
        // The two ranges differ at the bottom. The size starts at 8, so "7" and the empty text
        // both store 8, while the strength may be 0 and "-1" stores 0. At the top "201" gives 200
        // and "150" gives 100.
        expectTyped<FilterThornDlg>(w, {{IDC_THORN_SIZE_EDIT, "7", &P::size, 8},
                                        {IDC_THORN_SIZE_EDIT, "201", &P::size, 200},
                                        {IDC_THORN_SIZE_EDIT, "", &P::size, 8},
                                        {IDC_THORN_STRENGTH_EDIT, "-1", &P::strength, 0},
                                        {IDC_THORN_STRENGTH_EDIT, "0", &P::strength, 0},
                                        {IDC_THORN_STRENGTH_EDIT, "150", &P::strength, 100}});
        click(w, IDC_FILTER_PREVIEW);
        EXPECT_EQ(d.renders(), 1);
        ::SendMessageA(list, CB_SETCURSEL, 0, 0);
        ::SendMessageA(w->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_THORN_DIRECTION, CBN_SELCHANGE), LPARAM(list));
        // CB_SETCURSEL sends no CBN_SELCHANGE of its own, so the record learns of the choice from
        // the WM_COMMAND sent by hand.
        EXPECT_EQ(FilterThornDlg::current().direction, 0);
        EXPECT_EQ(d.renders(), 2);
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(::SendMessageA(list, CB_GETCURSEL, 0, 0), 2);
        EXPECT_EQ(text(w, IDC_THORN_SIZE_EDIT), "8");
        click(w, IDC_FILTER_PREVIEW);   // off: the image goes back
        click(w, IDOK);                 // and OK renders once
    });
    // Switching the preview off left an entry without a value, so a value here proves that OK
    // applied the record itself.
    EXPECT_TRUE(d.applied.back().has_value());
    EXPECT_EQ(d.applied.back()->direction, 2);
}

// ---- line gradation ----

TEST_F(WindShadowDialogs, LineGradationListSizesAndDefaults)
{
    Recording<FilterLineGradationDlg> d;
    run(d, [&](CDialog* w) {
        expectControls(w, "ﾗｲﾝｸﾞﾗﾃﾞｰｼｮﾝ", {{IDC_LINEGRAD_TYPE, "ComboBox", nullptr, 0},
                                           {IDC_LINEGRAD_SIZE_EDIT, "Edit", "30", 3},
                                           {IDC_LINEGRAD_SIZE_SLIDER, "msctls_trackbar32", nullptr, 0}});
        // The typing cases below use the values just outside these limits: "3" stores 4 and "401"
        // stores 400.
        EXPECT_EQ(d.sizeSlider.control.rangeMin, 4);
        EXPECT_EQ(d.sizeSlider.control.rangeMax, 400);
        HWND list = ::GetDlgItem(w->m_hWnd, IDC_LINEGRAD_TYPE);
        EXPECT_EQ(listItems(w, IDC_LINEGRAD_TYPE),
                  (std::vector<std::string>{"縦線", "横線", "４５度線", "１３５度線", "三角", "四角"}));
        EXPECT_EQ(::SendMessageA(list, CB_GETCURSEL, 0, 0), 0);
        const std::vector<std::pair<const char*, int>> typing = {{"3", 4}, {"401", 400}, {"", 4}, {"x", 4}, {"57", 57}};
        for (const auto& [typed, stored] : typing) {
            ::SetDlgItemTextA(w->m_hWnd, IDC_LINEGRAD_SIZE_EDIT, typed);
            EXPECT_EQ(FilterLineGradationDlg::current().size, stored) << typed;
        }
        click(w, IDC_FILTER_PREVIEW);
        // Taken after the preview was switched on, so the next check counts the list choice alone.
        const int start = d.renders();
        choose(w, IDC_LINEGRAD_TYPE, 1);
        EXPECT_EQ(FilterLineGradationDlg::current().type, 1);
        EXPECT_EQ(d.renders(), start + 1);
        click(w, IDC_FILTER_DEFAULTS);
        // Compares the whole record and not only the fields changed above.
        EXPECT_EQ(FilterLineGradationDlg::current(), QV::FilterLineGradationParam::defaults());
        EXPECT_EQ(text(w, IDC_LINEGRAD_SIZE_EDIT), "30");
        click(w, IDOK);
    });
}

// A stored type beyond the list must survive opening, previewing and OK unchanged, and not be
// pulled back to a valid entry.
TEST_F(WindShadowDialogs, LineGradationTypeOutsideTheListShowsNoSelectionAndRenders)
{
    // The last eight bytes are two little-endian 32-bit numbers, type 6 and size 12. The list has
    // six entries, 0 to 5, so 6 is the first value that names none of them.
    const uint8_t stored[12] = {0xCA, 0x0D, 0, 0, 6, 0, 0, 0, 12, 0, 0, 0};
    Recording<FilterLineGradationDlg> d;
    // The record has to be set before run(), since the controls are filled when the dialog opens.
    ASSERT_TRUE(d.SetParam(stored, 12));
    run(d, [&](CDialog* w) {
        // CB_ERR is what CB_GETCURSEL returns when nothing is selected.
        EXPECT_EQ(::SendDlgItemMessageA(w->m_hWnd, IDC_LINEGRAD_TYPE, CB_GETCURSEL, 0, 0), CB_ERR);
        click(w, IDC_FILTER_PREVIEW);
        // Both checks must stop the lambda, because the lines below read the last entry and its
        // value.
        ASSERT_FALSE(d.applied.empty());
        ASSERT_TRUE(d.applied.back().has_value());
        EXPECT_EQ(d.applied.back()->type, 6);
        EXPECT_EQ(d.applied.back()->size, 12);
        click(w, IDOK);
    });
    EXPECT_EQ(FilterLineGradationDlg::current().type, 6);
}

} // namespace
} // namespace wind_shadow_dialogs_test
