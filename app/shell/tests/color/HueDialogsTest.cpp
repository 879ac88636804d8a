// The hue dialogs and the specified-colour dialog driven through their
// controls, and their commands from the menu in the started program.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/DocImage.h"
#include "app/shell/TarvView.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "filters/dialogs/FilterDialogStore.h"
#include "filters/dialogs/tests/DialogTestKit.h"
#include "filters/runner/FilterCommandRegistry.h"
#include "filters/runner/FilterIds.h"
#include "filters/runner/ImmediateFilter.h"
#include "app/shell/testing/StepReplay.h"
#include "app/shell/testing/FilterProgramTest.h"
#include "framework/TestSeams.h"
#include "ui/color/adjust/ColorAdjustCommands.h"
#include "app/shell/tests/color/ColourSquare.h"
#include "resources/ColorAdjustIds.h"
#include "ui/color/adjust/HlsConvert.h"
#include "ui/color/adjust/ScreenPicker.h"

namespace hue_dialogs_test {

using QV::HueReplaceParams;
using QV::HueShiftParams;
using QV::SpecifiedColorParams;

// Replaces the dialog's ApplyParam with a log. Nothing is forwarded to the base class, so a test
// sees what the dialog asked for and in what order. Entries are copies, so later edits in the
// dialog cannot change what was logged.
template <class Dlg, class P>
class Logging : public Dlg {
public:
    // A null pointer is the dialog's request to take the preview away. It is kept as an empty
    // optional, so tests check has_value() before they read an entry's fields.
    void ApplyParam(const P* p) override { applied.push_back(p ? std::optional<P>(*p) : std::nullopt); }
    std::vector<std::optional<P>> applied;
};

// Picks a fixed colour and remembers where it was asked.
template <class Dlg, class P>
class Picking : public Logging<Dlg, P> {
public:
    // The colour is read at the moment of the pick, so a test can change it between two mouse
    // messages. The size of asked then tells how many picks took place.
    bool PickScreenColor(int x, int y, COLORREF& out) override
    {
        asked.push_back(POINT{x, y});
        out = colour;
        return true;
    }
    COLORREF colour = 0;
    std::vector<POINT> asked;
};

// Shared fixture for the dialog tests. Messages are sent, not posted, so the dialog has handled
// one by the time the helper returns and its state can be checked on the next line.
class ColourDialogs : public ::testing::Test, protected dialog_test::DialogDriver {
protected:
    void SetUp() override
    {
        // The store and the test seams outlive a single test. Both are reset here, so message
        // boxes counted or blocks stored by one test do not reach the next.
        FilterDialogStore::resetForTest();
        fw::test::Reset();
    }
    // Delivers the preview timer's message by hand, so a test neither waits for the real delay nor
    // depends on its length.
    static void fireTimer(CDialog* d) { ::SendMessageA(d->m_hWnd, WM_TIMER, CFilterDialog::kPreviewTimer, 0); }
    static bool open(CDialog* d) { return d->m_hWnd && ::IsWindow(d->m_hWnd); }
    // A mouse message in the dialog's client coordinates.
    static void mouse(CDialog* d, UINT msg, POINT client, WPARAM keys = 0)
    {
        ::SendMessageA(d->m_hWnd, msg, keys, MAKELPARAM(client.x, client.y));
    }
    // The centre of a control in the dialog's client coordinates.
    static POINT centreOf(CDialog* d, int id)
    {
        // GetWindowRect answers in screen coordinates, so the centre is worked out there and then
        // converted, since mouse messages carry the dialog's client coordinates.
        RECT r;
        ::GetWindowRect(item(d, id), &r);
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ::ScreenToClient(d->m_hWnd, &p);
        return p;
    }
    // A point of the dialog's client area outside every control.
    static POINT bare(CDialog* d)
    {
        RECT r;
        ::GetClientRect(d->m_hWnd, &r);
        // The right and bottom of a client rectangle lie just outside it, so two pixels back is
        // still inside: in a client area 300 wide, x is 298. This relies on no control reaching
        // into that corner.
        return POINT{r.right - 2, r.bottom - 2};
    }
};

// The two hue shift dialogs have the same controls under different ids. Passing the ids through
// this struct lets one test body drive both.
struct ShiftIds {
    int hueEdit, lightEdit, satEdit, hueSlider, preview, defaults;
};

// Declared without a body on purpose of use: a dialog type added to the suite needs its own
// specialization below, or the program does not link.
template <class Dlg>
ShiftIds shiftIds();
template <>
ShiftIds shiftIds<ColorChangeHueAllDlg>()
{
    // The initialisers are matched by position, so they must follow the order of ShiftIds, with
    // lightness before saturation.
    return {IDC_HUE_ALL_HUE_EDIT, IDC_HUE_ALL_LIGHT_EDIT, IDC_HUE_ALL_SAT_EDIT, IDC_HUE_ALL_HUE_SLIDER,
            IDC_HUE_ALL_PREVIEW, IDC_HUE_ALL_DEFAULTS};
}
template <>
ShiftIds shiftIds<ColorChangeHueOneDlg>()
{
    return {IDC_HUE_ONE_HUE_EDIT, IDC_HUE_ONE_LIGHT_EDIT, IDC_HUE_ONE_SAT_EDIT, IDC_HUE_ONE_HUE_SLIDER,
            IDC_HUE_ONE_PREVIEW, IDC_HUE_ONE_DEFAULTS};
}

template <class Dlg>
class HueShiftDialogs : public ColourDialogs {};
using ShiftDialogs = ::testing::Types<ColorChangeHueAllDlg, ColorChangeHueOneDlg>;
// Runs the typed tests below once for each dialog type in the list, so an expectation there must
// hold for both dialogs.
TYPED_TEST_SUITE(HueShiftDialogs, ShiftDialogs);

// Typing updates the parameters at once with a clamped value, while the text is left alone. The
// text can therefore be out of range although the stored value is valid, and OK has to check the
// text itself.
TYPED_TEST(HueShiftDialogs, TypedValuesAreClampedAndOkRefusesTheTextUntilItIsValid)
{
    Logging<TypeParam, HueShiftParams> d;
    const ShiftIds ids = shiftIds<TypeParam>();
    const int result = this->run(d, [&](CDialog* w) {
        // Four characters hold a sign and three digits, as in -120.
        EXPECT_EQ(::SendDlgItemMessageA(w->m_hWnd, ids.hueEdit, EM_GETLIMITTEXT, 0, 0), 4);
        this->type(w, ids.hueEdit, "500");
        // 500 is cut to the upper end of the hue range, 180, and the slider follows the clamped
        // value, not the text.
        EXPECT_EQ(d.params.hue, 180);
        EXPECT_EQ(d.hueSlider.pos(), 180);
        EXPECT_EQ(this->text(w, ids.hueEdit), "500");
        this->type(w, ids.satEdit, "-300");
        EXPECT_EQ(d.params.saturation, -100);
        this->type(w, ids.lightEdit, "x");
        // Text that is no number stores 0 and does not keep an earlier value.
        EXPECT_EQ(d.params.lightness, 0);
        // OK checks the text first: a message, the dialog stays, nothing applied.
        this->click(w, IDOK);
        EXPECT_TRUE(this->open(w));
        EXPECT_FALSE(fw::test::Boxes().empty());
        EXPECT_TRUE(d.applied.empty());
        this->type(w, ids.hueEdit, "-45");
        this->type(w, ids.satEdit, "20");
        this->type(w, ids.lightEdit, "-7");
        this->click(w, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    ASSERT_EQ(d.applied.size(), 1u);
    ASSERT_TRUE(d.applied[0].has_value());
    // The fields are hue, lightness, saturation and preview, in that order, so the 20 typed as
    // saturation comes third.
    EXPECT_EQ(*d.applied[0], (HueShiftParams{-45, -7, 20, 0}));
    uint8_t block[16];
    ASSERT_TRUE(d.GetParam(block, 16));
    HueShiftParams back;
    ASSERT_TRUE(QV::decodeBlock(block, 16, back));
    EXPECT_EQ(back, (HueShiftParams{-45, -7, 20, 0}));
}

// A change starts the timer, and the work is done when the timer fires. Several edits before that
// lead to one ApplyParam call with the last values.
TYPED_TEST(HueShiftDialogs, ThePreviewRunsOncePerBurstAndGoesWhenTurnedOff)
{
    Logging<TypeParam, HueShiftParams> d;
    const ShiftIds ids = shiftIds<TypeParam>();
    this->run(d, [&](CDialog* w) {
        // Changes with the preview off arm nothing.
        this->type(w, ids.hueEdit, "30");
        EXPECT_FALSE(d.previewTimerPending());
        this->click(w, ids.preview);
        EXPECT_EQ(d.params.preview, 1);
        // Turning the preview on counts as a change too: the timer is armed before anything else
        // is typed.
        EXPECT_TRUE(d.previewTimerPending());
        this->type(w, ids.hueEdit, "31");
        this->type(w, ids.hueEdit, "32");
        this->type(w, ids.satEdit, "-10");
        EXPECT_TRUE(d.applied.empty());
        this->fireTimer(w);
        ASSERT_EQ(d.applied.size(), 1u);
        // Of the hues 30, 31 and 32 just the last is applied, together with the saturation typed
        // after it. The final 1 is the preview flag.
        EXPECT_EQ(*d.applied[0], (HueShiftParams{32, 0, -10, 1}));
        EXPECT_FALSE(d.previewTimerPending());
        // Nothing changed: no second engine.
        this->fireTimer(w);
        EXPECT_EQ(d.applied.size(), 1u);
        this->click(w, ids.preview);
        EXPECT_TRUE(d.previewTimerPending());
        this->fireTimer(w);
        ASSERT_EQ(d.applied.size(), 2u);
        // Turning the preview off also goes through the timer, and what arrives then is the null
        // request that removes it.
        EXPECT_FALSE(d.applied[1].has_value());
        this->click(w, IDCANCEL);
    });
    // Cancel removes the preview again.
    ASSERT_EQ(d.applied.size(), 3u);
    EXPECT_FALSE(d.applied[2].has_value());
}

// OK compares the current values with those last previewed. If they match, the layer already shows
// the result and a second run is skipped.
TYPED_TEST(HueShiftDialogs, OkAppliesOnlyWhatThePreviewHasNotShown)
{
    const ShiftIds ids = shiftIds<TypeParam>();
    {
        Logging<TypeParam, HueShiftParams> d;
        this->run(d, [&](CDialog* w) {
            this->click(w, ids.preview);
            this->type(w, ids.hueEdit, "90");
            this->fireTimer(w);
            this->click(w, IDOK);
        });
        // The single entry is the preview's own run with hue 90. OK added nothing.
        ASSERT_EQ(d.applied.size(), 1u);
        EXPECT_EQ(d.applied[0]->hue, 90);
    }
    {
        // Changed within the delay: OK applies the final values once.
        Logging<TypeParam, HueShiftParams> d;
        this->run(d, [&](CDialog* w) {
            this->click(w, ids.preview);
            this->type(w, ids.hueEdit, "90");
            this->fireTimer(w);
            this->type(w, ids.hueEdit, "91");
            this->click(w, IDOK);
        });
        // The timer had fired for 90 but not for 91, so OK must apply 91 itself. Without that the
        // layer would keep the pixels of hue 90.
        ASSERT_EQ(d.applied.size(), 2u);
        EXPECT_EQ(*d.applied[1], (HueShiftParams{91, 0, 0, 1}));
    }
}

// Walks through a slider drag: the press sets dragging, the drag writes both value and edit, and
// the release gives the edit back to the user.
TYPED_TEST(HueShiftDialogs, SliderCodesDragAndRelease)
{
    Logging<TypeParam, HueShiftParams> d;
    const ShiftIds ids = shiftIds<TypeParam>();
    this->run(d, [&](CDialog* w) {
        this->notify(w, ids.hueSlider, SliderPressed, 0, d.hueSlider);
        EXPECT_TRUE(d.dragging);
        this->notify(w, ids.hueSlider, SliderThumb0Dragged, 120, d.hueSlider);
        EXPECT_EQ(d.params.hue, 120);
        EXPECT_EQ(this->text(w, ids.hueEdit), "120");
        // Typing is ignored while the thumb is held.
        this->type(w, ids.hueEdit, "7");
        EXPECT_EQ(d.params.hue, 120);
        // The release clears dragging and moves the focus to the hue edit. From here typed text
        // counts again and moves the slider, as -15 shows below.
        this->notify(w, ids.hueSlider, SliderEnded, 120, d.hueSlider);
        EXPECT_FALSE(d.dragging);
        EXPECT_EQ(::GetFocus(), this->item(w, ids.hueEdit));
        this->type(w, ids.hueEdit, "-15");
        EXPECT_EQ(d.params.hue, -15);
        EXPECT_EQ(d.hueSlider.pos(), -15);
        this->click(w, IDCANCEL);
    });
}

// Defaults also reset the preview flag. The pending timer then finds the preview off and sends the
// null request instead of the new values.
TYPED_TEST(HueShiftDialogs, DefaultsClearTheBlockAndRemoveThePreview)
{
    Logging<TypeParam, HueShiftParams> d;
    const ShiftIds ids = shiftIds<TypeParam>();
    this->run(d, [&](CDialog* w) {
        this->click(w, ids.preview);
        this->type(w, ids.hueEdit, "60");
        this->type(w, ids.lightEdit, "60");
        this->fireTimer(w);
        this->click(w, ids.defaults);
        EXPECT_EQ(d.params, HueShiftParams{});
        EXPECT_EQ(this->text(w, ids.hueEdit), "0");
        EXPECT_FALSE(this->checked(w, ids.preview));
        this->fireTimer(w);
        // The first entry is the preview with hue and lightness 60, the second the removal that
        // Defaults caused.
        ASSERT_EQ(d.applied.size(), 2u);
        EXPECT_FALSE(d.applied[1].has_value());
        this->click(w, IDCANCEL);
    });
}

// A block is taken whole or not at all: a wrong size or a value out of range makes SetParam return
// false and leaves the parameters as they were.
TYPED_TEST(HueShiftDialogs, BlocksOfOtherSizesOrRangesAreRefused)
{
    TypeParam d;
    // One byte longer than a valid block, so the call with size 17 still points at memory the test
    // owns.
    uint8_t block[17] = {};
    QV::encodeBlock(HueShiftParams{10, 20, 30, 1}, block);
    EXPECT_TRUE(d.SetParam(block, 16));
    EXPECT_FALSE(d.SetParam(block, 17));
    EXPECT_FALSE(d.SetParam(block, 15));
    uint8_t out[16];
    EXPECT_FALSE(d.GetParam(out, 15));
    ASSERT_TRUE(d.GetParam(out, 16));
    EXPECT_EQ(std::memcmp(out, block, 16), 0);
    // 181 is one past the largest hue, the smallest step over the upper limit. The values of the
    // earlier accepted block must survive the refusal.
    QV::encodeBlock(HueShiftParams{181, 0, 0, 0}, block);
    EXPECT_FALSE(d.SetParam(block, 16));
    EXPECT_EQ(d.params, (HueShiftParams{10, 20, 30, 1}));
}

using ReplaceDlg = Picking<ColorChangeHueDlg, HueReplaceParams>;

// Mode 0 uses both colours, mode 1 the source and mode 2 the target. Going back to 0 at the end
// shows that disabled groups are enabled again.
TEST_F(ColourDialogs, TheReplaceModeEnablesItsGroups)
{
    const struct {
        int mode;
        bool source, target;
    } cases[] = {{0, true, true}, {1, true, false}, {2, false, true}, {0, true, true}};
    ReplaceDlg d;
    run(d, [&](CDialog* w) {
        for (const auto& c : cases) {
            choose(w, IDC_HUE_MODE, c.mode);
            EXPECT_EQ(d.working.mode, c.mode);
            for (int id : {IDC_HUE_SOURCE_LABEL, IDC_HUE_SOURCE_SWATCH, IDC_HUE_SOURCE_DROPPER})
                EXPECT_EQ(enabled(w, id), c.source) << c.mode << " " << id;
            for (int id : {IDC_HUE_TARGET_LABEL, IDC_HUE_TARGET_SWATCH, IDC_HUE_TARGET_DROPPER,
                           IDC_HUE_TARGET_HUE_EDIT, IDC_HUE_TARGET_SAT_SLIDER, IDC_HUE_TARGET_LIGHT_LABEL})
                EXPECT_EQ(enabled(w, id), c.target) << c.mode << " " << id;
            // The tolerance belongs to neither group and stays usable in all three modes.
            EXPECT_TRUE(enabled(w, IDC_HUE_TOLERANCE_EDIT));
        }
        click(w, IDCANCEL);
    });
}

// The edits change the working copy as they are typed, and the preview timer is armed when a
// stored value really changes, not whenever text arrives.
TEST_F(ColourDialogs, TheReplaceEditsClampAndStoreOnlyChanges)
{
    ReplaceDlg d;
    run(d, [&](CDialog* w) {
        EXPECT_EQ(::SendDlgItemMessageA(w->m_hWnd, IDC_HUE_TOLERANCE_EDIT, EM_GETLIMITTEXT, 0, 0), 3);
        const struct {
            int edit;
            const char* text;
            // A pointer to member names the field an edit should change, so one loop can check
            // different fields.
            int32_t HueReplaceParams::*field;
            int32_t want;
        } cases[] = {
            {IDC_HUE_TOLERANCE_EDIT, "250", &HueReplaceParams::tolerance, 200},
            {IDC_HUE_TARGET_HUE_EDIT, "360", &HueReplaceParams::targetHue, 359},
            {IDC_HUE_TARGET_HUE_EDIT, "-4", &HueReplaceParams::targetHue, 0},
            {IDC_HUE_TARGET_SAT_EDIT, "101", &HueReplaceParams::targetSaturation, 100},
            {IDC_HUE_TARGET_LIGHT_EDIT, "42", &HueReplaceParams::targetLightness, 42},
        };
        // The target hue is clamped and not wrapped around the colour circle: 360 becomes 359, not
        // 0. The text keeps what was typed.
        for (const auto& c : cases) {
            type(w, c.edit, c.text);
            EXPECT_EQ(d.working.*c.field, c.want) << c.text;
            EXPECT_EQ(text(w, c.edit), c.text);
        }
        // The same value again arms no preview.
        click(w, IDC_HUE_PREVIEW);
        // Uses up the timer that the preview click armed. Otherwise the check that retyping 42
        // arms nothing would see that older timer.
        fireTimer(w);
        const size_t shown = d.applied.size();
        type(w, IDC_HUE_TARGET_LIGHT_EDIT, "42");
        EXPECT_FALSE(d.previewTimerPending());
        type(w, IDC_HUE_TARGET_LIGHT_EDIT, "43");
        EXPECT_TRUE(d.previewTimerPending());
        fireTimer(w);
        EXPECT_EQ(d.applied.size(), shown + 1);
        // A slider writes its edit, which stores the value.
        notify(w, IDC_HUE_TOLERANCE_SLIDER, SliderValueChanged, 77, d.toleranceSlider);
        EXPECT_EQ(d.working.tolerance, 77);
        EXPECT_EQ(text(w, IDC_HUE_TOLERANCE_EDIT), "77");
        click(w, IDCANCEL);
    });
}

// The dialog edits a working copy beside the committed one, and GetParam hands out the committed
// values. They must stay untouched by a refused OK and by Cancel.
TEST_F(ColourDialogs, ARefusedEditLeavesTheCommittedBlock)
{
    ReplaceDlg d;
    HueReplaceParams before;
    before.sourceHue = 10, before.targetHue = 200, before.tolerance = 50, before.mode = 1;
    uint8_t block[36];
    QV::encodeBlock(before, block);
    ASSERT_TRUE(d.SetParam(block, 36));
    const int result = run(d, [&](CDialog* w) {
        // 90 is a valid tolerance and the hue text is not. Since OK is refused as a whole, the
        // valid 90 must not reach the committed block either, which keeps 50.
        type(w, IDC_HUE_TOLERANCE_EDIT, "90");
        type(w, IDC_HUE_TARGET_HUE_EDIT, "abc");
        click(w, IDOK);
        EXPECT_TRUE(open(w));
        EXPECT_FALSE(fw::test::Boxes().empty());
        EXPECT_EQ(d.committed, before);
        click(w, IDCANCEL);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(d.committed, before);
    uint8_t out[36];
    ASSERT_TRUE(d.GetParam(out, 36));
    EXPECT_EQ(std::memcmp(out, block, 36), 0);
    // Cancel removed the preview even with the preview off.
    ASSERT_FALSE(d.applied.empty());
    EXPECT_FALSE(d.applied.back().has_value());
}

// Follows one picking session through both droppers, a drag, a visit to the OK button and a right
// click. The count in asked shows which mouse messages led to a pick.
TEST_F(ColourDialogs, TheEyedropperPicksEitherColourAndLetsOkThrough)
{
    ReplaceDlg d;
    d.colour = RGB(0xFF, 0x00, 0x00);
    const int result = run(d, [&](CDialog* w) {
        click(w, IDC_HUE_SOURCE_DROPPER);
        EXPECT_EQ(d.picking, ColorChangeHueDlg::PickingSource);
        // The dialog holds the mouse capture while picking, so it also receives mouse messages for
        // points outside its own window.
        EXPECT_EQ(::GetCapture(), w->m_hWnd);
        mouse(w, WM_LBUTTONDOWN, bare(w), MK_LBUTTON);
        ASSERT_EQ(d.asked.size(), 1u);
        // Pure red is hue 0, saturation 100 and lightness 50.
        EXPECT_EQ(d.working.sourceHue, 0);
        EXPECT_EQ(d.working.sourceSaturation, 100);
        EXPECT_EQ(d.working.sourceLightness, 50);
        // The other button takes over.
        click(w, IDC_HUE_TARGET_DROPPER);
        EXPECT_EQ(d.picking, ColorChangeHueDlg::PickingTarget);
        EXPECT_FALSE(checked(w, IDC_HUE_SOURCE_DROPPER));
        d.colour = RGB(0x00, 0x00, 0xFF);
        mouse(w, WM_LBUTTONDOWN, bare(w), MK_LBUTTON);
        EXPECT_EQ(d.working.targetHue, 240);
        EXPECT_EQ(text(w, IDC_HUE_TARGET_HUE_EDIT), "240");
        EXPECT_EQ(text(w, IDC_HUE_TARGET_SAT_EDIT), "100");
        EXPECT_EQ(d.hueSlider.pos(), 240);
        // A drag with the button held picks too.
        d.colour = RGB(0x80, 0x80, 0x80);
        // The third pick. Equal red, green and blue give saturation 0, and 0x80 of 0xFF is about
        // 50 per cent lightness.
        mouse(w, WM_MOUSEMOVE, bare(w), MK_LBUTTON);
        EXPECT_EQ(d.asked.size(), 3u);
        EXPECT_EQ(d.working.targetSaturation, 0);
        // Over OK the mouse is let go and a press there picks nothing.
        mouse(w, WM_MOUSEMOVE, centreOf(w, IDOK));
        // With the capture still held, the press would go to the dialog and never to the OK
        // button. Picking itself stays on, and only the capture is given up.
        EXPECT_NE(::GetCapture(), w->m_hWnd);
        mouse(w, WM_LBUTTONDOWN, centreOf(w, IDOK), MK_LBUTTON);
        EXPECT_EQ(d.asked.size(), 3u);
        // A right click ends picking.
        mouse(w, WM_MOUSEMOVE, bare(w));
        // Back over bare dialog area the capture is taken again, so passing over a button does not
        // end the session.
        EXPECT_EQ(::GetCapture(), w->m_hWnd);
        mouse(w, WM_RBUTTONDOWN, bare(w));
        EXPECT_EQ(d.picking, ColorChangeHueDlg::NotPicking);
        EXPECT_FALSE(checked(w, IDC_HUE_TARGET_DROPPER));
        EXPECT_NE(::GetCapture(), w->m_hWnd);
        mouse(w, WM_LBUTTONDOWN, bare(w), MK_LBUTTON);
        EXPECT_EQ(d.asked.size(), 3u);
        // Picking is switched on once more so that OK closes the dialog in the middle of it. The
        // capture check after the run shows that closing lets the mouse go.
        click(w, IDC_HUE_TARGET_DROPPER);
        click(w, IDOK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(::GetCapture(), nullptr);
    // Red picked as the source, the grey of the drag as the target.
    EXPECT_EQ(d.committed.sourceSaturation, 100);
    // The drag over grey replaced the blue picked before it, and a grey has no hue of its own, so
    // 240 became 0.
    EXPECT_EQ(d.committed.targetHue, 0);
    EXPECT_EQ(d.committed.targetSaturation, 0);
    EXPECT_EQ(d.committed.targetLightness, 50);
    ASSERT_FALSE(d.applied.empty());
    EXPECT_EQ(*d.applied.back(), d.committed);
}

// Defaults reset the target, the tolerance and the mode, but carry the source colour over.
TEST_F(ColourDialogs, ReplaceDefaultsKeepTheSourceColour)
{
    ReplaceDlg d;
    HueReplaceParams p;
    p.sourceHue = 100, p.sourceSaturation = 40, p.sourceLightness = 30;
    p.targetHue = 7, p.tolerance = 9, p.mode = 2;
    uint8_t block[36];
    QV::encodeBlock(p, block);
    ASSERT_TRUE(d.SetParam(block, 36));
    run(d, [&](CDialog* w) {
        EXPECT_EQ(d.working.mode, 2);
        EXPECT_FALSE(enabled(w, IDC_HUE_SOURCE_DROPPER));
        ::SetFocus(item(w, IDC_HUE_DEFAULTS));
        click(w, IDC_HUE_DEFAULTS);
        HueReplaceParams want;
        want.sourceHue = 100, want.sourceSaturation = 40, want.sourceLightness = 30;
        EXPECT_EQ(d.working, want);
        // Mode 2 had this dropper disabled, so the controls must be refreshed along with the
        // values.
        EXPECT_TRUE(enabled(w, IDC_HUE_SOURCE_DROPPER));
        EXPECT_EQ(text(w, IDC_HUE_TOLERANCE_EDIT), "0");
        click(w, IDCANCEL);
    });
}

using SpecifiedDlg = Picking<ColorSpecifiedDlg, SpecifiedColorParams>;

// The edit takes fractions, while the slider moves in fixed steps of unequal size, so the two can
// stand for slightly different radii until the slider is used.
TEST_F(ColourDialogs, TheSpecifiedRadiusFollowsEditAndSlider)
{
    SpecifiedDlg d;
    // The shorter 12-byte form: radius as a whole number, here 7, then the colour bytes red 0x10,
    // green 0x20 and blue 0x30, read as 0x302010, then the preview flag. The field it lacks comes
    // out as 2.
    const uint8_t old[12] = {7, 0, 0, 0, 0x10, 0x20, 0x30, 0, 1, 0, 0, 0};
    ASSERT_TRUE(d.SetParam(old, 12));
    EXPECT_EQ(d.committed, (SpecifiedColorParams{7.0f, 0x302010, 1, 2}));
    run(d, [&](CDialog* w) {
        EXPECT_EQ(text(w, IDC_SPECIFIED_RADIUS_EDIT), "7.0");
        // Low radii go in half steps from 2, so 7.0 is (7 - 2) * 2 = 10. Higher up a step is a
        // whole unit: position 30 is 24 and position 56 is 50.
        EXPECT_EQ(d.radiusSlider.pos(), 10);
        // The preview starts off whatever the block said.
        EXPECT_FALSE(checked(w, IDC_SPECIFIED_PREVIEW));
        const struct {
            const char* text;
            float radius;
            int position;
        } typed[] = {{"9.7", 9.7f, 15}, {"1", 2.0f, 0}, {"zz", 2.0f, 0}, {"80", 50.0f, 56}, {"49", 49.0f, 55}};
        // Text below the range and text that is no number both give the smallest radius, 2. 80 is
        // cut to 50. 9.7 lies between two steps and the slider shows position 15.
        for (const auto& c : typed) {
            type(w, IDC_SPECIFIED_RADIUS_EDIT, c.text);
            EXPECT_EQ(d.working.radius, c.radius) << c.text;
            EXPECT_EQ(d.radiusSlider.pos(), c.position) << c.text;
        }
        type(w, IDC_SPECIFIED_RADIUS_EDIT, "9.7");
        // Position 15 stands for 2 + 15 * 0.5 = 9.5, so a message from the slider replaces the
        // typed 9.7 even though the thumb did not move.
        notify(w, IDC_SPECIFIED_RADIUS_SLIDER, SliderValueChanged, 15, d.radiusSlider);
        EXPECT_EQ(text(w, IDC_SPECIFIED_RADIUS_EDIT), "9.5");
        EXPECT_EQ(d.working.radius, 9.5f);
        notify(w, IDC_SPECIFIED_RADIUS_SLIDER, SliderEnded, 30, d.radiusSlider);
        EXPECT_EQ(d.working.radius, 24.0f);
        EXPECT_EQ(::GetFocus(), item(w, IDC_SPECIFIED_RADIUS_EDIT));
        click(w, IDOK);
    });
    // The preview flag of the loaded block was 1 and is committed as 0, because the dialog opened
    // with the box unchecked and nobody checked it.
    EXPECT_EQ(d.committed, (SpecifiedColorParams{24.0f, 0x302010, 0, 2}));
    ASSERT_EQ(d.applied.size(), 1u);
    EXPECT_EQ(*d.applied[0], d.committed);
}

TEST_F(ColourDialogs, TheSpecifiedColourComesFromTheEyedropperWithThePreview)
{
    SpecifiedDlg d;
    d.colour = RGB(0x12, 0x34, 0x56);
    run(d, [&](CDialog* w) {
        click(w, IDC_SPECIFIED_PREVIEW);
        fireTimer(w);
        ASSERT_EQ(d.applied.size(), 1u);
        // Nothing was typed, so this is the default block with the preview flag set: radius 10 and
        // colour 0.
        EXPECT_EQ(*d.applied[0], (SpecifiedColorParams{10.0f, 0, 1, 2}));
        click(w, IDC_SPECIFIED_DROPPER);
        EXPECT_TRUE(d.picking);
        mouse(w, WM_LBUTTONDOWN, bare(w), MK_LBUTTON);
        // A COLORREF keeps red in its lowest byte, so RGB(0x12, 0x34, 0x56) reads as 0x563412.
        EXPECT_EQ(d.working.colour, 0x563412u);
        EXPECT_TRUE(d.previewTimerPending());
        fireTimer(w);
        ASSERT_EQ(d.applied.size(), 2u);
        EXPECT_EQ(d.applied[1]->colour, 0x563412u);
        mouse(w, WM_RBUTTONDOWN, bare(w));
        EXPECT_FALSE(d.picking);
        EXPECT_FALSE(checked(w, IDC_SPECIFIED_DROPPER));
        // The preview shows exactly these values: OK applies nothing more.
        click(w, IDOK);
    });
    EXPECT_EQ(d.applied.size(), 2u);
    EXPECT_EQ(d.committed.colour, 0x563412u);
    EXPECT_EQ(d.committed.preview, 1);
}

// Defaults change the working copy alone. Cancel after them must leave the loaded block committed
// and ask for the preview to be removed.
TEST_F(ColourDialogs, SpecifiedDefaultsAndCancel)
{
    SpecifiedDlg d;
    const SpecifiedColorParams start{30.0f, 0xFF, 0, 2};
    uint8_t block[16];
    QV::encodeBlock(start, block);
    ASSERT_TRUE(d.SetParam(block, 16));
    EXPECT_FALSE(d.SetParam(block, 15));
    // The 12-byte form is accepted when a block is loaded but is not written: GetParam refuses
    // that size.
    EXPECT_FALSE(d.GetParam(block, 12));
    run(d, [&](CDialog* w) {
        click(w, IDC_SPECIFIED_PREVIEW);
        ::SetFocus(item(w, IDC_SPECIFIED_DEFAULTS));
        click(w, IDC_SPECIFIED_DEFAULTS);
        // Unlike the replace dialog, this one does not keep its picked colour: the whole working
        // block equals a default one.
        EXPECT_EQ(d.working, SpecifiedColorParams{});
        EXPECT_EQ(text(w, IDC_SPECIFIED_RADIUS_EDIT), "10.0");
        EXPECT_FALSE(checked(w, IDC_SPECIFIED_PREVIEW));
        click(w, IDCANCEL);
    });
    EXPECT_EQ(d.committed, start);
    ASSERT_FALSE(d.applied.empty());
    EXPECT_FALSE(d.applied.back().has_value());
}

// The four commands from the menu in the started program.
using colour_square::kLeft, colour_square::kTop;
using Pixels = std::vector<uint16_t>;

// Runs the real commands on a painted layer. Typing goes into the actual dialog, and the results
// are compared as pixels, undo records and recorded steps.
class HueCommands : public filter_test::StepReplayTest {
protected:
    void prepareDocument() override
    {
        colour_square::paint(Layer());
        // Without recording, the steps that check() compares would not be collected.
        host.recording = true;
    }
    void registerCommands() override { registerColorAdjustCommands(); }
    Pixels Read() { return colour_square::read(Layer()); }
    void Command(int id, std::function<void(CDialog*)> inside, int button = IDOK)
    {
        // The hook has to be set before the command starts, since the command opens the dialog.
        // The button is posted, not sent, so the dialog handles it after the hook has returned.
        fw::test::OnNextDialog([inside, button](CDialog* d) {
            if (inside)
                inside(d);
            ::PostMessageA(d->m_hWnd, WM_COMMAND, button, 0);
        });
        view->OnFilterCommand(static_cast<UINT>(id));
        // The pixels and the undo count can be read only once the filter's background work is
        // finished.
        FinishBackground();
    }
    // From the menu with OK: one record, the step with its block, undo,
    // Ctrl+G, and the engine run at once gives the same pixels; Cancel
    // leaves the layer.
    void check(int id, int kind, std::function<void(CDialog*)> inside, const std::vector<uint8_t>& wantBlock,
               QV::Pinsel::Filter* engine)
    {
        SCOPED_TRACE(id);
        // Cleared so that the size check below counts the step of this one command and not those
        // of earlier ones.
        steps.clear();
        const Pixels before = Read();
        const int records = Image().undo.undoableCount();
        Command(id, inside);
        const Pixels after = Read();
        EXPECT_EQ(Image().undo.undoableCount(), records + 1);
        EXPECT_NE(after, before);
        ASSERT_EQ(steps.size(), 1u);
        EXPECT_EQ(steps[0].kind, kind);
        EXPECT_EQ(steps[0].block, wantBlock);
        EXPECT_EQ(view->DoUndo(), 1);
        EXPECT_EQ(Read(), before);
        // Nothing is typed this time and the dialog is just accepted, so equal pixels show that it
        // opened with the values of the last run.
        Command(kFilterRerunId, nullptr);
        EXPECT_EQ(Read(), after);
        EXPECT_EQ(view->DoUndo(), 1);
        // The same parameters without dialog or command. Equal pixels show that the values typed
        // in the dialog reached the engine unchanged.
        ASSERT_TRUE(runFilterNow(view, id, engine, kind));
        EXPECT_EQ(Read(), after);
        EXPECT_EQ(view->DoUndo(), 1);
        // The values are typed before Cancel, so the dialog has changes to throw away.
        Command(id, inside, IDCANCEL);
        EXPECT_EQ(Read(), before);
        // Each of the three runs above was undone, so the count is back at its start unless Cancel
        // added a record.
        EXPECT_EQ(Image().undo.undoableCount(), records);
    }
    // Setting the text of a single-line edit makes it notify its dialog of the change, so the
    // value is stored as if the user had typed it.
    static void typeInto(CDialog* d, int id, const char* t) { ::SetDlgItemTextA(d->m_hWnd, id, t); }
};

template <class P>
std::vector<uint8_t> blockOf(const P& p)
{
    std::vector<uint8_t> b(P::kSize);
    QV::encodeBlock(p, b.data());
    return b;
}

TEST_F(HueCommands, TheHueShiftsFromTheMenu)
{
    // Every hue shifts relatively; the one hue is set absolutely.
    const struct {
        // The macro kind is the number a recorded step carries. It differs from the menu command
        // id and both have to match the command's registration.
        int command, kind;
        HueShiftParams params;
        int edits[3];   // hue, lightness, saturation
        const char* typed[3];
        QV::FilterHLS::Mode mode;
    } shifts[] = {
        {34086, 510, {60, 10, -20, 0}, {IDC_HUE_ALL_HUE_EDIT, IDC_HUE_ALL_LIGHT_EDIT, IDC_HUE_ALL_SAT_EDIT},
         {"60", "10", "-20"}, QV::FilterHLS::Relative},
        {34085, 509, {-120, -5, 30, 0}, {IDC_HUE_ONE_HUE_EDIT, IDC_HUE_ONE_LIGHT_EDIT, IDC_HUE_ONE_SAT_EDIT},
         {"-120", "-5", "30"}, QV::FilterHLS::Absolute},
    };
    for (const auto& s : shifts)
        check(s.command, s.kind,
              [&s](CDialog* d) {
                  // edits and typed run in parallel and in the field order of the parameters: hue,
                  // lightness, saturation.
                  for (int i = 0; i < 3; ++i)
                      typeInto(d, s.edits[i], s.typed[i]);
              },
              blockOf(s.params), QV::hueShiftEngine(s.params, s.mode));
}

TEST_F(HueCommands, ReplaceAndSpecifiedColourFromTheMenu)
{
    // Both pick a colour of the gradient with the eyedropper, from the view
    // as the program does: x = 32, y = 0 of the square.
    setScreenColourSource([this](int x, int y) {
        uint32_t c = 0;
        view->ColorAtScreenPoint(c, x, y);
        return c;
    });
    // The square's red is x * 4 = 128, its green y * 4 = 0 and its blue x + y * 2 = 32, each as an
    // 8-bit value. With red in the lowest byte that gives 0x200080.
    const uint32_t picked = 0x200080;   // red 0x80, green 0, blue 0x20
    auto pickFromView = [this](CDialog* d, int dropper) {
        // The point goes from image to view, to screen, to the dialog's client area, because the
        // dialog receives the mouse message in its own coordinates even for a point outside it.
        const QV::Point at = view->ImageToClient(QV::Point(kLeft + 32, kTop));
        POINT p{at.x, at.y};
        ::ClientToScreen(view->GetSafeHwnd(), &p);
        ::ScreenToClient(d->m_hWnd, &p);
        ::SendMessageA(::GetDlgItem(d->m_hWnd, dropper), BM_CLICK, 0, 0);
        ::SendMessageA(d->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        ::SendMessageA(d->m_hWnd, WM_RBUTTONDOWN, 0, MAKELPARAM(p.x, p.y));
    };
    HueReplaceParams replace;
    // The expected source goes through the program's own conversion, so its rounding is the same
    // as in the dialog.
    const QV::Hls hls = QV::rgbToHls(picked);
    replace.sourceHue = hls.hue, replace.sourceSaturation = hls.saturation, replace.sourceLightness = hls.lightness;
    replace.targetHue = 120, replace.targetSaturation = 100, replace.targetLightness = 50;
    replace.tolerance = 150;
    check(34084, 508,
          [&](CDialog* d) {
              pickFromView(d, IDC_HUE_SOURCE_DROPPER);
              typeInto(d, IDC_HUE_TOLERANCE_EDIT, "150");
              typeInto(d, IDC_HUE_TARGET_HUE_EDIT, "120");
              typeInto(d, IDC_HUE_TARGET_SAT_EDIT, "100");
              typeInto(d, IDC_HUE_TARGET_LIGHT_EDIT, "50");
          },
          blockOf(replace), QV::hueReplaceEngine(replace));
    const SpecifiedColorParams spec{6.0f, picked, 0, 2};
    check(34100, 515,
          [&](CDialog* d) {
              pickFromView(d, IDC_SPECIFIED_DROPPER);
              typeInto(d, IDC_SPECIFIED_RADIUS_EDIT, "6.0");
          },
          blockOf(spec), QV::specifiedColorEngine(spec));
    // The source set above captures this fixture, so it is taken out before the fixture is
    // destroyed.
    setScreenColourSource(nullptr);
}

TEST_F(HueCommands, TheCommandsAnswerThroughBothBases)
{
    const struct {
        int id, kind, size, dialog;
    } cases[] = {{34084, 508, 36, 160}, {34085, 509, 16, 159}, {34086, 510, 16, 161}, {34100, 515, 16, 165}};
    for (const auto& c : cases) {
        // The id finds the entry as the menu does. Entry and command must then agree on the macro
        // kind, because a replayed step is looked up by kind and not by id.
        const FilterCommandEntry* e = FilterCommandRegistry::instance().byId(c.id);
        ASSERT_NE(e, nullptr) << c.id;
        EXPECT_EQ(e->macroKind, c.kind);
        ASSERT_TRUE(e->make);
        std::unique_ptr<CFilterBase> cmd(e->make(view));
        EXPECT_EQ(cmd->GetMacroKind(), c.kind);
        EXPECT_EQ(cmd->GetParamSize(), c.size);
        EXPECT_EQ(cmd->DialogId(), c.dialog);
        // One byte more than the block, so the call with the size too large stays inside the
        // buffer.
        std::vector<uint8_t> block(size_t(c.size) + 1, 0);
        EXPECT_FALSE(cmd->SetParam(block.data(), c.size + 1)) << c.id;
        EXPECT_FALSE(cmd->GetParam(block.data(), c.size - 1)) << c.id;
        EXPECT_TRUE(cmd->GetParam(block.data(), c.size)) << c.id;
    }
    // The specified colour's maker starts from the default block.
    std::unique_ptr<CFilterBase> spec(FilterCommandRegistry::instance().byId(34100)->make(view));
    uint8_t b[16];
    ASSERT_TRUE(spec->GetParam(b, 16));
    EXPECT_EQ(std::vector<uint8_t>(b, b + 16), blockOf(SpecifiedColorParams{}));
}

TEST_F(HueCommands, ReplayedStepsGiveTheEnginesPixels)
{
    // As the player does: the maker by macro kind, the block, then the
    // dialog accepted or Execute.
    HueReplaceParams replace;
    replace.sourceHue = 20, replace.sourceSaturation = 80, replace.sourceLightness = 40;
    replace.targetHue = 200, replace.targetSaturation = 60, replace.targetLightness = 60;
    replace.tolerance = 120;
    const HueShiftParams all{90, 0, 40, 0}, one{30, 20, -50, 0};
    const SpecifiedColorParams spec{12.5f, 0x00402080, 0, 2};
    const struct {
        int id, kind;
        std::vector<uint8_t> block;
        // Builds an engine from the raw block, or returns null if it does not decode. The lambdas
        // capture nothing and so convert to this plain function pointer.
        QV::Pinsel::Filter* (*engine)(const std::vector<uint8_t>&);
    } cases[] = {
        {34084, 508, blockOf(replace),
         [](const std::vector<uint8_t>& b) -> QV::Pinsel::Filter* {
             HueReplaceParams p;
             return QV::decodeBlock(b.data(), int(b.size()), p) ? QV::hueReplaceEngine(p) : nullptr;
         }},
        {34085, 509, blockOf(one),
         [](const std::vector<uint8_t>& b) -> QV::Pinsel::Filter* {
             HueShiftParams p;
             return QV::decodeBlock(b.data(), int(b.size()), p) ? QV::hueShiftEngine(p, QV::FilterHLS::Absolute)
                                                                 : nullptr;
         }},
        {34086, 510, blockOf(all),
         [](const std::vector<uint8_t>& b) -> QV::Pinsel::Filter* {
             HueShiftParams p;
             return QV::decodeBlock(b.data(), int(b.size()), p) ? QV::hueShiftEngine(p, QV::FilterHLS::Relative)
                                                                 : nullptr;
         }},
        {34100, 515, blockOf(spec),
         [](const std::vector<uint8_t>& b) -> QV::Pinsel::Filter* {
             SpecifiedColorParams p;
             return QV::decodeBlock(b.data(), int(b.size()), p) ? QV::specifiedColorEngine(p) : nullptr;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const Pixels before = Read();
        QV::Pinsel::Filter* engine = c.engine(c.block);
        ASSERT_NE(engine, nullptr);
        ASSERT_TRUE(runFilterNow(view, c.id, engine, c.kind));
        // The reference: the engine's own result, undone again before the replays so that they
        // start from the same pixels.
        const Pixels want = Read();
        EXPECT_NE(want, before);
        EXPECT_EQ(view->DoUndo(), 1);
        // Both ways of replaying must give these pixels: running the step directly and accepting
        // its dialog.
        for (bool withDialog : {false, true}) {
            ASSERT_TRUE(Replay(c.kind, c.block, withDialog)) << withDialog;
            EXPECT_EQ(Read(), want) << withDialog;
            EXPECT_EQ(view->DoUndo(), 1);
            // A block one byte short must be refused with and without the dialog. The pixel check
            // after the loop shows that the refused replays left the layer alone.
            EXPECT_FALSE(Replay(c.kind, std::vector<uint8_t>(c.block.begin(), c.block.end() - 1), withDialog));
        }
        EXPECT_EQ(Read(), before);
    }
}

} // namespace hue_dialogs_test
