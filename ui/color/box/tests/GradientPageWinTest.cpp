// The gradient page in the colour box: its defaults, the control state as
// the gradient it previews and hands to the panel, the slider's and the
// repeat list's notifications, colour changes only while its tab shows,
// registering, and the reset.
#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/bitmap/FBitmap.h"
#include "ui/color/box/TvkColorBox.h"
#include "ui/color/box/tests/ColorBoxWinFixture.h"
#include "ui/controls/SliderNotify.h"
#include "ui/palettes/CmdPanelTools.h"

namespace gradient_page_win_test {

// Sets up the gradient page inside a colour box, changes its buttons, lists and slider, and checks
// the gradient that results. Setting a control from a test does not rebuild the gradient, so the
// settings are followed by a call to UpdateFromPanel, a control's message, or a change of tab.
// Results are then read in two places: the settings behind the page's preview and the gradient
// held by the tools. The fixture makes red the drawing colour and blue the background colour, so a
// gradient with swapped ends is easy to tell from a plain one.
const QV::Color16 kRed(0xFFFF, 0, 0, 0xFFFF);

// Fewer than three channels gives -1 three times, which no unsigned colour channel can equal, so
// the comparison fails instead of reading a missing channel.
std::array<int, 3> rgb(const QV::ChannelValues& v)
{
    if (v.count() < 3)
        return {-1, -1, -1};
    return {*v.at(0), *v.at(1), *v.at(2)};
}

// Gives the same array type as the overload above, so a gradient's end compares directly with a
// Color16. Alpha is left out of the comparison.
std::array<int, 3> rgb(const QV::Color16& c) { return {c.r, c.g, c.b}; }

const QV::Color16 kBlue(0, 0, 0xFFFF, 0xFFFF);

class GradientPage : public color_box_win_fixture::ColorBoxWin {
protected:
    GradientPage() : ColorBoxWin("gradpage", true) {}
    // Needs the box to exist already. The page pointer leads into the box and is good only as long
    // as the box lives.
    void AfterCreate() override
    {
        page = &box->gradient;
        tools.SetColor(kRed);
        tools.SetBackColor(kBlue);
    }
    // Selecting a tab from code sends no change notification, so the box has to be told to show
    // the page.
    void showTab(int tab)
    {
        box->tabs.SetCurSel(tab);
        box->ShowTabPage(true);
    }
    // Packs the message as a real control does: id in the low word, notification code in the high
    // word, window handle in LPARAM. SendMessage returns after the page has handled it, so a test
    // can check the result on the next line.
    void command(UINT id, UINT code, CWnd& control)
    {
        page->SendMessage(WM_COMMAND, MAKEWPARAM(id, code), LPARAM(control.m_hWnd));
    }
    // Sets every button of the group, because SetCheck on one does not clear the others. It sends
    // no BN_CLICKED either, so the page stays as it was until a test notifies it.
    template <class Button, size_t N>
    void check(Button (&buttons)[N], int, int on)
    {
        for (size_t i = 0; i < N; ++i)
            buttons[i].SetCheck(int(i) == on ? BST_CHECKED : BST_UNCHECKED);
    }
    // The position in the notification is copied from the slider, so a test sets middle.pos[0]
    // first and then calls this.
    LRESULT sliderNotify(int code)
    {
        SliderNotify n{};
        n.hdr.hwndFrom = page->middle.m_hWnd;
        n.hdr.idFrom = TvkColorGrad::IdMiddle;
        n.hdr.code = UINT(code);
        n.pos[0] = page->middle.pos[0];
        return page->SendMessage(WM_NOTIFY, TvkColorGrad::IdMiddle, LPARAM(&n));
    }
    std::string middleText() const
    {
        CString s;
        page->GetDlgItemText(TvkColorGrad::IdMiddleValue, s);
        return s.c_str();
    }
    // Reads through the preview's gradient without a null check, so the page must have built one
    // before this is called.
    const tvcolor::GradientSettings& shown() const { return page->preview.Gradient()->g; }

    TvkColorGrad* page = nullptr;
};

TEST_F(GradientPage, DefaultsAndAnEmptyPreviewUntilShown)
{
    EXPECT_EQ(page->models[0].GetCheck(), BST_CHECKED);
    EXPECT_EQ(page->directions[0].GetCheck(), BST_CHECKED);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(page->directions[i].GetCheck(), BST_UNCHECKED) << i;
    EXPECT_EQ(page->style.GetCurSel(), 0);
    EXPECT_EQ(page->repeat.GetCurSel(), 0);
    EXPECT_EQ(page->distortion.GetCurSel(), 0);
    // The first repeat entry means a single pass, and distortion applies only from two passes up.
    EXPECT_FALSE(page->distortion.IsWindowEnabled());
    EXPECT_EQ(page->style.GetCount(), 6);
    EXPECT_EQ(page->repeat.GetCount(), 10);
    EXPECT_EQ(page->distortion.GetCount(), 5);
    EXPECT_EQ(page->middle.pos[0], 50);
    EXPECT_EQ(middleText(), "50");
    // Creating the page builds nothing; the first gradient comes from showing the tab or from a
    // control's message.
    EXPECT_EQ(page->preview.Gradient(), nullptr);
    EXPECT_EQ(tools.paintSourceKind, 0) << "nothing handed to the panel yet";
}

TEST_F(GradientPage, ShowingTheTabMakesTheGradientThePaintSource)
{
    showTab(TvkColorBox::TabGradient);
    ASSERT_NE(page->preview.Gradient(), nullptr);
    ASSERT_NE(tools.Gradient(), nullptr);
    EXPECT_EQ(tools.paintSourceKind, 1);
    // The style list's index is not the shape number: index 0 gives shape 2, index 1 gives shape
    // 7.
    EXPECT_EQ(tools.Gradient()->shape, 2);
    const tvcolor::GradientSettings& g = shown();
    EXPECT_EQ(rgb(g.endA), rgb(kRed));
    EXPECT_EQ(rgb(g.endB), rgb(kBlue));
    EXPECT_EQ(g.backAndForth, 0);
    EXPECT_EQ(g.middle, 0.5f);
    EXPECT_EQ(g.ratio, 0.75f);
    EXPECT_EQ(g.repeat, 1);
    EXPECT_EQ(g.distortion, 0);
    EXPECT_EQ(g.colourModel, 0);
}

TEST_F(GradientPage, ControlsMapOntoTheGradient)
{
    // The first six columns are what the controls are set to, the rest what the gradient must
    // hold. In the second row direction 1 swaps the ends, model 1 gives colourModel 3, style 1
    // gives shape 7, repeat index 1 means 2 passes, distortion 2 stays 2 and slider position 0
    // gives 0.0.
    struct Case {
        int direction, model, style, repeat, distortion, middle;
        bool fromB;
        uint8_t backAndForth;
        int shape, repeats, distortions, colourModel;
        float mid;
    } cases[] = {
        {0, 0, 0, 0, 0, 50, false, 0, 2, 1, 0, 0, 0.5f},
        {1, 1, 1, 1, 2, 0, true, 0, 7, 2, 2, 3, 0.0f},
        {2, 2, 2, 2, 4, 100, false, 1, 5, 3, 4, 4, 1.0f},
        {3, 3, 3, 9, 3, 25, true, 1, 6, 10, 3, 1, 0.25f},
        {0, 4, 4, 0, 4, 50, false, 0, 3, 1, 0, 2, 0.5f},   // repeat 1: no distortion
        {0, 0, 5, 4, 1, 50, false, 0, 4, 5, 1, 0, 0.5f},
    };
    // Each round sets all six controls, so nothing left over from the round before can affect it.
    for (const Case& c : cases) {
        check(page->directions, 4, c.direction);
        check(page->models, 5, c.model);
        page->style.SetCurSel(c.style);
        page->repeat.SetCurSel(c.repeat);
        page->distortion.SetCurSel(c.distortion);
        page->middle.pos[0] = c.middle;
        // No CBN_SELCHANGE was sent for the repeat list, so this call alone must work out whether
        // the distortion counts.
        page->UpdateFromPanel();
        const tvcolor::GradientSettings& g = shown();
        EXPECT_EQ(rgb(g.endA), rgb(c.fromB ? kBlue : kRed)) << c.direction;
        EXPECT_EQ(rgb(g.endB), rgb(c.fromB ? kRed : kBlue)) << c.direction;
        EXPECT_EQ(g.backAndForth, c.backAndForth) << c.direction;
        EXPECT_EQ(g.shape, c.shape) << c.style;
        EXPECT_EQ(g.repeat, c.repeats) << c.repeat;
        EXPECT_EQ(g.distortion, c.distortions) << c.repeat << " " << c.distortion;
        EXPECT_EQ(g.colourModel, c.colourModel) << c.model;
        // Exact comparison works because 0, 0.25, 0.5 and 1 have exact float values.
        EXPECT_EQ(g.middle, c.mid) << c.middle;
        ASSERT_NE(tools.Gradient(), nullptr);
        EXPECT_EQ(tools.Gradient()->shape, c.shape) << c.style;
    }
}

TEST_F(GradientPage, RepeatListEnablesTheDistortion)
{
    // Index 3 is chosen while the list is still disabled, to show that the selection is stored but
    // not used.
    page->distortion.SetCurSel(3);
    page->UpdateFromPanel();
    EXPECT_EQ(shown().distortion, 0) << "a disabled list counts as 0";
    page->repeat.SetCurSel(1);
    command(TvkColorGrad::IdRepeat, CBN_SELCHANGE, page->repeat);
    EXPECT_TRUE(page->distortion.IsWindowEnabled());
    EXPECT_EQ(shown().distortion, 3) << "its old selection takes effect";
    page->repeat.SetCurSel(0);
    command(TvkColorGrad::IdRepeat, CBN_SELCHANGE, page->repeat);
    EXPECT_FALSE(page->distortion.IsWindowEnabled());
    // Disabling the list keeps its selection, so going back to two or more passes would bring the
    // distortion 3 back.
    EXPECT_EQ(page->distortion.GetCurSel(), 3);
    EXPECT_EQ(shown().distortion, 0);
}

TEST_F(GradientPage, ThereAndBackThreeTimesIsSixSegments)
{
    page->UpdateFromPanel();
    ASSERT_NE(tools.Gradient(), nullptr);
    ASSERT_NE(tools.Gradient()->ramp, nullptr);
    // The width of a single pass is the unit of measure, so the test does not depend on how wide a
    // ramp is.
    const int one = tools.Gradient()->ramp->width;
    check(page->directions, 4, 2);
    page->repeat.SetCurSel(2);
    command(TvkColorGrad::IdRepeat, CBN_SELCHANGE, page->repeat);
    ASSERT_NE(tools.Gradient()->ramp, nullptr);
    // Direction 2 runs there and back, which makes two segments, and repeat index 2 means three
    // passes: 2 * 3 = 6.
    EXPECT_EQ(tools.Gradient()->ramp->width, 6 * one);
}

TEST_F(GradientPage, SliderNotificationsSetTheMiddle)
{
    // The slider now says 0 while the text still says 50, so the text shows whether a notification
    // was acted on.
    page->middle.pos[0] = 0;
    EXPECT_EQ(sliderNotify(-12), 0);
    EXPECT_EQ(middleText(), "50") << "custom draw is ignored";
    EXPECT_EQ(page->preview.Gradient(), nullptr);
    sliderNotify(SliderValueChanged);
    EXPECT_EQ(middleText(), "0");
    ASSERT_NE(page->preview.Gradient(), nullptr);
    EXPECT_EQ(shown().middle, 0.0f);
    page->middle.pos[0] = 100;
    // A second notification code must lead to the same update as SliderValueChanged.
    sliderNotify(SliderThumb0Value);
    EXPECT_EQ(middleText(), "100");
    EXPECT_EQ(shown().middle, 1.0f);
}

TEST_F(GradientPage, ButtonsRebuild)
{
    check(page->models, 5, 3);
    // The ids of a group are consecutive, so button index 3 has id IdModel1 + 3. The button is
    // checked beforehand because the message carries no check state.
    command(TvkColorGrad::IdModel1 + 3, BN_CLICKED, page->models[3]);
    ASSERT_NE(page->preview.Gradient(), nullptr);
    EXPECT_EQ(shown().colourModel, 1);
    check(page->directions, 4, 1);
    command(TvkColorGrad::IdDirection1 + 1, BN_CLICKED, page->directions[1]);
    EXPECT_EQ(rgb(shown().endA), rgb(kBlue));
    page->style.SetCurSel(1);
    command(TvkColorGrad::IdStyle, CBN_SELCHANGE, page->style);
    EXPECT_EQ(shown().shape, 7);
}

TEST_F(GradientPage, DrawingColourCountsOnlyWhileTheTabShows)
{
    showTab(TvkColorBox::TabPicker);
    // Whatever the tools hold at this point, even null, must be the same pointer after the colour
    // change.
    const QV::FBitmapGrad* before = tools.Gradient();
    tools.SetColor(QV::Color16(0, 0xFFFF, 0, 0xFFFF));
    EXPECT_EQ(page->preview.Gradient(), nullptr);
    EXPECT_EQ(tools.Gradient(), before);
    showTab(TvkColorBox::TabGradient);
    const QV::Color16 yellow(0xFFFF, 0xFFFF, 0, 0xFFFF);
    tools.SetColor(yellow);
    EXPECT_EQ(rgb(shown().endA), rgb(yellow));
    // The drawing colour feeds only the first end here; the second still follows the background
    // colour.
    EXPECT_EQ(rgb(shown().endB), rgb(kBlue));
}

TEST_F(GradientPage, RegisteringLeavesThePaintSource)
{
    showTab(TvkColorBox::TabGradient);
    const QV::FBitmapGrad* source = tools.Gradient();
    const size_t before = box->swatches.grid.entries.size();
    // The controls change without a notification, so preview and tools keep the old gradient while
    // registering reads the new state.
    check(page->directions, 4, 3);
    page->repeat.SetCurSel(1);
    command(TvkColorGrad::IdRegister, BN_CLICKED, page->registerButton);
    ASSERT_EQ(box->swatches.grid.entries.size(), before + 1);
    // The new entry is the last one, and the cast gives null if it is not a gradient.
    const auto* grad = dynamic_cast<const tvcolor::CColorGrad*>(box->swatches.grid.entries.back().get());
    ASSERT_NE(grad, nullptr);
    // Direction 3 both swaps the ends, so blue comes first, and sets backAndForth to 1.
    EXPECT_EQ(rgb(grad->g.endA), rgb(kBlue));
    EXPECT_EQ(grad->g.backAndForth, 1);
    EXPECT_EQ(grad->g.repeat, 2);
    EXPECT_EQ(tools.Gradient(), source);
    EXPECT_EQ(shown().backAndForth, 0) << "the preview stays";
}

TEST_F(GradientPage, ResetHandsTheDefaultGradientFromAnyTab)
{
    showTab(TvkColorBox::TabGradient);
    check(page->models, 5, 2);
    check(page->directions, 4, 3);
    page->style.SetCurSel(4);
    page->repeat.SetCurSel(5);
    page->middle.pos[0] = 10;
    page->UpdateFromPanel();
    // Leaves the gradient tab, so the reset has to reach a page that is not showing.
    showTab(TvkColorBox::TabSwatches);
    box->ResetPages();
    EXPECT_EQ(page->models[0].GetCheck(), BST_CHECKED);
    EXPECT_EQ(page->models[2].GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(middleText(), "50");
    const tvcolor::GradientSettings& g = shown();
    EXPECT_EQ(rgb(g.endA), rgb(kRed));
    EXPECT_EQ(g.shape, 2);
    EXPECT_EQ(g.repeat, 1);
    EXPECT_EQ(g.middle, 0.5f);
    EXPECT_EQ(g.colourModel, 0);
    // The reset also hands its gradient to the tools, although another tab is in front.
    EXPECT_EQ(tools.Gradient()->shape, 2);
}

TEST_F(GradientPage, EnterAndEscapeKeepThePage)
{
    // IDOK and IDCANCEL are the commands a dialog gets for Enter and Escape. The page's window
    // must outlive both, since it is a child of the box.
    page->SendMessage(WM_COMMAND, IDOK, 0);
    page->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(::IsWindow(page->m_hWnd));
}

} // namespace gradient_page_win_test
