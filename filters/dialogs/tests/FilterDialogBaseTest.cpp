// The dialog base driven in process: blocks, recall and store, the preview
// protocol, slider notifications, the apply-depth guard and a failing apply.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "filters/dialogs/FilterDialogStore.h"
#include "filters/dialogs/artistic/FilterBumpyDlg.h"
#include "filters/dialogs/artistic/FilterByLineDlg.h"
#include "filters/dialogs/artistic/FilterDiffusionDlg.h"
#include "filters/dialogs/artistic/FilterEmbossDlg.h"
#include "filters/dialogs/artistic/FilterOilpictureDlg.h"
#include "filters/dialogs/artistic/FilterScratchDlg.h"
#include "filters/dialogs/artistic/FilterWoodcutDlg.h"
#include "filters/dialogs/model/ArtisticRecords.h"
#include "filters/dialogs/photo/FilterCrossLightDlg.h"
#include "filters/dialogs/tests/DialogTestKit.h"
#include "framework/TestSeams.h"

namespace {

using QV::FilterDiffusionParam;
using QV::FilterEmbossParam;

// Keeps the ApplyParam calls in applied: the record, or an empty optional when the dialog passes
// null to take the preview off. renders() counts only the calls that carried a record, so a Cancel
// can add to applied but not to renders().
template <class Dlg>
using Recording = dialog_test::RecordingDialog<Dlg>;

// Runs real dialog windows in process through the driver's run, click, notify and text helpers.
// The records and the store are static, so SetUp puts them back before each test.
class DialogBase : public ::testing::Test, protected dialog_test::DialogDriver {
protected:
    // Table tests also call this directly between their rows, so it must stay repeatable within
    // one test.
    void SetUp() override
    {
        FilterDiffusionDlg::resetStaticsForTest();
        FilterEmbossDlg::resetStaticsForTest();
        FilterOilpictureDlg::resetStaticsForTest();
        FilterScratchDlg::resetStaticsForTest();
        FilterByLineDlg::resetStaticsForTest();
        FilterBumpyDlg::resetStaticsForTest();
        FilterWoodcutDlg::resetStaticsForTest();
        FilterCrossLightDlg::resetStaticsForTest();
        FilterDialogStore::resetForTest();
        fw::test::Reset();
    }

    static void pump() { fw::test::Pump([] { return false; }, 30); }
};

// --- blocks ---

TEST_F(DialogBase, BlocksAreTakenAtTheirSizeWithTheirTag)
{
    FilterDiffusionDlg d;
    // Tag first, then the strength as a little-endian 32-bit value: 40 here. The foreign block
    // differs only in its tag.
    uint8_t good[8] = {0x5A, 0x0C, 0, 0, 40, 0, 0, 0};
    uint8_t foreign[8] = {0x87, 0x0C, 0, 0, 40, 0, 0, 0};
    EXPECT_EQ(d.GetParamSize(), 8);
    EXPECT_FALSE(d.SetParam(good, 7));
    EXPECT_FALSE(d.SetParam(good, 9));
    EXPECT_FALSE(d.SetParam(nullptr, 8));
    EXPECT_FALSE(d.SetParam(foreign, 8));
    // None of the four refused calls touched the record; it still holds the default 16.
    EXPECT_EQ(FilterDiffusionDlg::current().strength, 16);
    EXPECT_TRUE(d.SetParam(good, 8));
    EXPECT_EQ(FilterDiffusionDlg::current().strength, 40);
    uint8_t out[9] = {};
    EXPECT_FALSE(d.GetParam(out, 9));
    EXPECT_FALSE(d.GetParam(out, 7));
    EXPECT_FALSE(d.GetParam(nullptr, 8));
    ASSERT_TRUE(d.GetParam(out, 8));
    EXPECT_EQ(0, std::memcmp(out, good, 8));
}

// --- recall and store ---

TEST_F(DialogBase, RecallParamsTable)
{
    // One start state of the store, the strength the dialog then holds, and what the store holds
    // after the recall.
    struct Case {
        std::vector<uint8_t> stored;   // empty: nothing stored
        int shown;
        std::vector<uint8_t> storedAfter;
    };
    const std::vector<uint8_t> defaults{0x5A, 0x0C, 0, 0, 16, 0, 0, 0};
    const std::vector<uint8_t> right{0x5A, 0x0C, 0, 0, 99, 0, 0, 0};
    // Right tag but one byte short; the next one has the right size but another tag. Both carry
    // 99, so a shown 16 proves they were not taken.
    const std::vector<uint8_t> shortOne{0x5A, 0x0C, 0, 0, 99, 0, 0};
    const std::vector<uint8_t> other{0x87, 0x0C, 0, 0, 99, 0, 0, 0};
    // An empty store is filled with the defaults, a good block is taken, and a block of the wrong
    // size or tag is ignored yet left in the store as it was.
    const Case cases[] = {
        {{}, 16, defaults}, {right, 99, right}, {shortOne, 16, shortOne}, {other, 16, other}};
    for (const Case& c : cases) {
        SetUp();
        if (!c.stored.empty())
            FilterDialogStore::backend().setData(248, c.stored.data(), c.stored.size());
        FilterDiffusionDlg d;
        d.okPressed = true;
        EXPECT_TRUE(d.RecallParams(true, true));
        EXPECT_FALSE(d.okPressed);
        EXPECT_EQ(FilterDiffusionDlg::current().strength, c.shown);
        std::vector<uint8_t> after;
        ASSERT_TRUE(FilterDialogStore::backend().getData(248, after));
        EXPECT_EQ(after, c.storedAfter);
    }
    SetUp();
    FilterDiffusionDlg d;
    // With both arguments false nothing is written, unlike the (true, true) recall above, which
    // stores the defaults into an empty store.
    d.RecallParams(false, false);
    std::vector<uint8_t> none;
    EXPECT_FALSE(FilterDialogStore::backend().getData(248, none));
    EXPECT_FALSE(d.rememberParams);
}

TEST_F(DialogBase, CancelStoresThePositionOnlyAndOkBoth)
{
    {
        // The first argument of the recall is false, so the recall itself writes no record; the
        // second asks the dialog to remember. What the store holds afterwards comes from closing
        // the dialog.
        Recording<FilterDiffusionDlg> d;
        d.RecallParams(false, true);
        EXPECT_EQ(run(d, [](CDialog* w) { ::SendMessageA(w->m_hWnd, WM_COMMAND, IDCANCEL, 0); }), IDCANCEL);
    }
    POINT at;
    std::vector<uint8_t> data;
    EXPECT_TRUE(FilterDialogStore::backend().getPosition(248, at));
    EXPECT_FALSE(FilterDialogStore::backend().getData(248, data));
    {
        Recording<FilterDiffusionDlg> d;
        d.RecallParams(false, true);
        EXPECT_EQ(run(d,
                      [](CDialog* w) {
                          ::SetDlgItemTextA(w->m_hWnd, IDC_DIFFUSION_EDIT, "33");
                          ::SendMessageA(w->m_hWnd, WM_COMMAND, IDOK, 0);
                      }),
                  IDOK);
    }
    ASSERT_TRUE(FilterDialogStore::backend().getData(248, data));
    EXPECT_EQ(data, (std::vector<uint8_t>{0x5A, 0x0C, 0, 0, 33, 0, 0, 0}));
}

TEST_F(DialogBase, TheDialogOpensWhereItWasClosed)
{
    FilterDialogStore::backend().setPosition(248, POINT{40, 30});
    Recording<FilterDiffusionDlg> d;
    // Filled while the dialog is open, because its window is gone once run returns.
    RECT r{};
    run(d, [&](CDialog* w) {
        ::GetWindowRect(w->m_hWnd, &r);
        ::SendMessageA(w->m_hWnd, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 30);
}

// --- the immediate preview ---

TEST_F(DialogBase, ImmediatePreviewProtocol)
{
    // The steps drive the open dialog; renders is the total until it closes, and lastIsNone says
    // whether the last apply took the preview off.
    struct Case {
        const char* name;
        std::function<void(CDialog*, FilterSlider*)> steps;
        int result;
        int renders;
        bool lastIsNone;
    };
    const Case cases[] = {
        {"OK with the preview off renders once", [](CDialog* w, FilterSlider*) { click(w, IDOK); }, IDOK, 1, false},
        {"OK with the preview on renders nothing more",
         [](CDialog* w, FilterSlider*) {
             // Ticking the box renders at once; OK then finds this record already rendered and
             // adds nothing.
             click(w, IDC_FILTER_PREVIEW);
             click(w, IDOK);
         },
         IDOK, 1, false},
        {"Cancel takes the preview off",
         [](CDialog* w, FilterSlider*) {
             click(w, IDC_FILTER_PREVIEW);
             click(w, IDCANCEL);
         },
         IDCANCEL, 1, true},
        {"off and on again renders the unchanged record",
         [](CDialog* w, FilterSlider*) {
             // On, off, on: each switching on renders, even though the record did not change,
             // which makes two.
             click(w, IDC_FILTER_PREVIEW);
             click(w, IDC_FILTER_PREVIEW);
             click(w, IDC_FILTER_PREVIEW);
             click(w, IDOK);
         },
         IDOK, 2, false},
        {"a drag renders at its release only",
         [](CDialog* w, FilterSlider* s) {
             click(w, IDC_FILTER_PREVIEW);
             notify(w, IDC_DIFFUSION_SLIDER, SliderPressed, 20, s);
             // While dragThumb is nonzero the press is still in progress and the values are only
             // stored and shown. The test sets and clears it in place of the control. One render
             // for the box and one at SliderEnded make two.
             s->control.dragThumb = 1;
             notify(w, IDC_DIFFUSION_SLIDER, SliderDragStep, 30, s);
             notify(w, IDC_DIFFUSION_SLIDER, SliderValueChanged, 30, s);
             s->control.dragThumb = 0;
             notify(w, IDC_DIFFUSION_SLIDER, SliderEnded, 30, s);
             click(w, IDOK);
         },
         IDOK, 2, false},
        {"a key change renders at once",
         [](CDialog* w, FilterSlider* s) {
             click(w, IDC_FILTER_PREVIEW);
             // A key sends the thumb's value and then the change with no press in progress, so the
             // change counts as finished: one render for the box, one for 17.
             notify(w, IDC_DIFFUSION_SLIDER, SliderThumb0Value, 17, s);
             notify(w, IDC_DIFFUSION_SLIDER, SliderValueChanged, 17, s);
             click(w, IDOK);
         },
         IDOK, 2, false},
        {"typing renders each new value",
         [](CDialog* w, FilterSlider*) {
             // The box renders 16, then "2" and "25" one each; "025" reads as 25 again and adds
             // nothing, so three.
             click(w, IDC_FILTER_PREVIEW);
             ::SetDlgItemTextA(w->m_hWnd, IDC_DIFFUSION_EDIT, "2");
             ::SetDlgItemTextA(w->m_hWnd, IDC_DIFFUSION_EDIT, "25");
             ::SetDlgItemTextA(w->m_hWnd, IDC_DIFFUSION_EDIT, "025");
             click(w, IDOK);
         },
         IDOK, 3, false},
        {"the defaults button renders the defaults",
         [](CDialog* w, FilterSlider*) {
             ::SetDlgItemTextA(w->m_hWnd, IDC_DIFFUSION_EDIT, "50");
             // The first render shows 50, the second the default 16; OK repeats nothing.
             click(w, IDC_FILTER_PREVIEW);
             click(w, IDC_FILTER_DEFAULTS);
             click(w, IDOK);
         },
         IDOK, 2, false},
    };
    for (const Case& c : cases) {
        // Rows share the static record, so each starts from a fresh reset.
        SetUp();
        Recording<FilterDiffusionDlg> d;
        const int result = run(d, [&](CDialog* w) { c.steps(w, &d.slider); });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(d.renders(), c.renders) << c.name;
        ASSERT_FALSE(d.applied.empty()) << c.name;
        EXPECT_EQ(!d.applied.back().has_value(), c.lastIsNone) << c.name;
    }
}

TEST_F(DialogBase, SliderAndEditKeepEachOtherInRange)
{
    Recording<FilterDiffusionDlg> d;
    run(d, [&](CDialog* w) {
        notify(w, IDC_DIFFUSION_SLIDER, SliderPressed, 123, &d.slider);
        EXPECT_EQ(text(w, IDC_DIFFUSION_EDIT), "123");
        EXPECT_EQ(FilterDiffusionDlg::current().strength, 123);
        ::SetDlgItemTextA(w->m_hWnd, IDC_DIFFUSION_EDIT, "999");
        // Typed numbers are clamped to 1 to 400: 999 becomes 400. Text without a number, or none
        // at all, counts as the lowest value, 1.
        EXPECT_EQ(FilterDiffusionDlg::current().strength, 400);
        EXPECT_EQ(d.slider.pos(), 400);
        ::SetDlgItemTextA(w->m_hWnd, IDC_DIFFUSION_EDIT, "abc");
        EXPECT_EQ(FilterDiffusionDlg::current().strength, 1);
        ::SetDlgItemTextA(w->m_hWnd, IDC_DIFFUSION_EDIT, "");
        EXPECT_EQ(FilterDiffusionDlg::current().strength, 1);
        // Three characters are enough for the upper limit of 400.
        EXPECT_EQ(::SendDlgItemMessageA(w->m_hWnd, IDC_DIFFUSION_EDIT, EM_GETLIMITTEXT, 0, 0), 3);
        click(w, IDCANCEL);
    });
}

// The slider's own mouse handling in a dialog: a press in its channel (the
// strip along the control's top) right of the thumb, then the release,
// moves the value, shows it in the edit and previews once.
TEST_F(DialogBase, APressOnTheSlidersChannelMovesTheValueAndPreviews)
{
    Recording<FilterDiffusionDlg> d;
    run(d, [&](CDialog* w) {
        click(w, IDC_FILTER_PREVIEW);
        ASSERT_EQ(d.renders(), 1);
        HWND slider = ::GetDlgItem(w->m_hWnd, IDC_DIFFUSION_SLIDER);
        RECT r{};
        ::GetClientRect(slider, &r);
        // Three quarters along the width and 5 pixels down, which hits the channel right of the
        // thumb at 16: a control 200 wide is pressed at x = 150.
        const LPARAM at = MAKELPARAM(r.left + (r.right - r.left) * 3 / 4, r.top + 5);
        ::SendMessageA(slider, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::SendMessageA(slider, WM_LBUTTONUP, 0, at);
        // Three quarters of 1 to 400 is about 300; the loose bound leaves room for the exact
        // geometry of the channel.
        EXPECT_GT(FilterDiffusionDlg::current().strength, 200);
        EXPECT_EQ(text(w, IDC_DIFFUSION_EDIT), std::to_string(FilterDiffusionDlg::current().strength));
        EXPECT_EQ(d.slider.pos(), FilterDiffusionDlg::current().strength);
        click(w, IDCANCEL);
    });
    ASSERT_GE(d.renders(), 2);
    // Cancel's empty apply is not a render, so the count stays at two.
    EXPECT_EQ(d.renders(), 2);
}

// Every code the slider sends, to a one-thumb pair and to the two-thumb
// band, with the preview on: what is stored and shown, and how many renders
// follow (the edits' own handlers stay quiet under the notify guard).
TEST_F(DialogBase, SliderNotificationTable)
{
    // A code with the drag state it arrives in, then what the one-thumb slider does and what the
    // two-thumb band does: which ends are stored and how many renders follow.
    struct Case {
        UINT code;
        int dragThumb;
        bool oneStores;
        int oneRenders;
        bool lowStored, highStored;
        int twoRenders;
    };
    // SliderValueChanged appears twice because the drag state decides it: with a thumb held it
    // only stores, without one it also renders. The Dragged codes of the first two thumbs each
    // store just their own end of the band, and nothing on a one-thumb slider.
    const Case cases[] = {
        {SliderPaintRamp, 0, false, 0, false, false, 0},
        {SliderChannelUp, 1, true, 0, true, true, 0},
        {SliderChannelDown, 1, true, 0, true, true, 0},
        {SliderValueChanged, 1, true, 0, true, true, 0},
        // A key: no press in progress, the change is finished.
        {SliderValueChanged, 0, true, 1, true, true, 1},
        {SliderThumb0Value, 0, false, 0, false, false, 0},
        {SliderThumb0Value + 1, 0, false, 0, false, false, 0},
        {SliderThumb0Value + 2, 0, false, 0, false, false, 0},
        {SliderPressed, 1, true, 0, true, true, 0},
        {SliderDragStep, 1, true, 0, true, true, 0},
        {SliderEnded, 0, true, 1, true, true, 1},
        {SliderThumb0Pressed, 1, false, 0, false, false, 0},
        {SliderThumb0Pressed + 1, 2, false, 0, false, false, 0},
        {SliderThumb0Pressed + 2, 3, false, 0, false, false, 0},
        {SliderThumb0Dragged, 1, false, 0, true, false, 0},
        {SliderThumb0Dragged + 1, 2, false, 0, false, true, 0},
        {SliderThumb0Dragged + 2, 3, false, 0, false, false, 0},
        {SliderThumb0Released, 0, false, 0, false, false, 0},
        {SliderThumb0Released + 1, 0, false, 0, false, false, 0},
        {SliderThumb0Released + 2, 0, false, 0, false, false, 0},
        {SliderThumb0Released + 3, 0, false, 0, false, false, 0},
    };
    const auto row = [](const Case& c) {
        return "code " + std::to_string(c.code) + ", drag thumb " + std::to_string(c.dragThumb);
    };
    // One dialog each; before every row the edits put the record back, and
    // only the renders after that count.
    {
        Recording<FilterDiffusionDlg> d;
        const int32_t before = FilterDiffusionDlg::current().strength;
        run(d, [&](CDialog* w) {
            click(w, IDC_FILTER_PREVIEW);
            for (const Case& c : cases) {
                ::SetDlgItemTextA(w->m_hWnd, IDC_DIFFUSION_EDIT, std::to_string(before).c_str());
                // Writing the edit above may itself render, so the count is taken after it and
                // only the difference is checked.
                const int renders = d.renders();
                d.slider.control.dragThumb = c.dragThumb;
                notify(w, IDC_DIFFUSION_SLIDER, c.code, 123, &d.slider);
                d.slider.control.dragThumb = 0;
                // A code that does not store must leave the edit and the record at the reset
                // value, not at 123.
                const int32_t want = c.oneStores ? 123 : before;
                EXPECT_EQ(FilterDiffusionDlg::current().strength, want) << "one thumb, " << row(c);
                EXPECT_EQ(text(w, IDC_DIFFUSION_EDIT), std::to_string(want)) << "one thumb, " << row(c);
                EXPECT_EQ(d.renders() - renders, c.oneRenders) << "one thumb, " << row(c);
            }
            click(w, IDCANCEL);
        });
    }
    {
        Recording<FilterCrossLightDlg> d;
        // A reference to the live record, so the checks see each change; low and high are copies
        // of the defaults to go back to.
        const auto& r = FilterCrossLightDlg::current();
        const int32_t low = r.thresholdA, high = r.thresholdB;
        run(d, [&](CDialog* w) {
            click(w, IDC_FILTER_PREVIEW);
            FCustomSimpleSlider& s = d.thresholdSlider.control;
            for (const Case& c : cases) {
                // The upper end first: each end is limited by the other.
                ::SetDlgItemTextA(w->m_hWnd, IDC_CROSSLIGHT_HIGH, std::to_string(high).c_str());
                ::SetDlgItemTextA(w->m_hWnd, IDC_CROSSLIGHT_LOW, std::to_string(low).c_str());
                const int renders = d.renders();
                s.dragThumb = c.dragThumb;
                // Built by hand because the notify helper takes a single position and the band
                // sends two.
                SliderNotify n{};
                n.hdr.hwndFrom = ::GetDlgItem(w->m_hWnd, IDC_CROSSLIGHT_THRESHOLD);
                n.hdr.idFrom = IDC_CROSSLIGHT_THRESHOLD;
                n.hdr.code = c.code;
                n.thumbCount = 2;
                // Inside the defaults' band, so either thumb alone keeps the order.
                n.pos[0] = 92;
                n.pos[1] = 96;
                n.rangeMax = 100;
                ::SendMessageA(w->m_hWnd, WM_NOTIFY, IDC_CROSSLIGHT_THRESHOLD, LPARAM(&n));
                s.dragThumb = 0;
                // Each end is expected on its own: after SliderThumb0Dragged the low end is 92
                // while the high end keeps its default.
                const int32_t wantLow = c.lowStored ? 92 : low, wantHigh = c.highStored ? 96 : high;
                EXPECT_EQ(r.thresholdA, wantLow) << "two thumbs, " << row(c);
                EXPECT_EQ(r.thresholdB, wantHigh) << "two thumbs, " << row(c);
                EXPECT_EQ(text(w, IDC_CROSSLIGHT_LOW), std::to_string(wantLow)) << "two thumbs, " << row(c);
                EXPECT_EQ(text(w, IDC_CROSSLIGHT_HIGH), std::to_string(wantHigh)) << "two thumbs, " << row(c);
                EXPECT_EQ(d.renders() - renders, c.twoRenders) << "two thumbs, " << row(c);
            }
            click(w, IDCANCEL);
        });
    }
}

TEST_F(DialogBase, StoredValuesOutOfRangeAreClampedWhenTheDialogOpens)
{
    // Past the slider's range, as a stored record could hold it; opening the dialog brings it down
    // to 20 before anything is clicked.
    FilterScratchDlg::current().length = 77;
    FilterScratchDlg::current().reserved = 9;
    Recording<FilterScratchDlg> d;
    run(d, [&](CDialog* w) {
        EXPECT_EQ(FilterScratchDlg::current().length, 20);
        click(w, IDOK);
    });
    // This field is outside the clamping: opening the dialog and pressing OK must pass it through
    // unchanged.
    EXPECT_EQ(FilterScratchDlg::current().reserved, 9);
}

// --- the debounced preview ---

TEST_F(DialogBase, DebouncedPreviewWaitsForTheTimer)
{
    Recording<FilterEmbossDlg> d;
    run(d, [&](CDialog* w) {
        click(w, IDC_FILTER_PREVIEW);
        // This dialog only arms a timer here; nothing renders until the tick.
        EXPECT_EQ(d.renders(), 0);
        EXPECT_TRUE(d.preview.pending());
        // Changed while the preview is pending: the tick renders the record as it stands then, so
        // 3 is what arrives.
        FilterEmbossDlg::current().direction = 3;
        ::SendMessageA(w->m_hWnd, WM_TIMER, 1000, 0);
        // The test sends the WM_TIMER message with id 1000 itself, so it does not have to wait for
        // the real timer.
        EXPECT_EQ(d.renders(), 1);
        EXPECT_EQ(d.applied.back()->direction, 3);
        EXPECT_FALSE(d.preview.pending());
        // A tick without a pending preview does nothing.
        ::SendMessageA(w->m_hWnd, WM_TIMER, 1000, 0);
        EXPECT_EQ(d.renders(), 1);
        // A change inside the window, then OK: rendered at OK.
        FilterEmbossDlg::current().direction = 5;
        // Arms the timer again after the direct change to the record; OK then renders 5 without
        // waiting for the tick.
        d.UpdatePreview();
        EXPECT_TRUE(d.preview.pending());
        click(w, IDOK);
    });
    EXPECT_EQ(d.renders(), 2);
    EXPECT_EQ(d.applied.back()->direction, 5);
}

TEST_F(DialogBase, DebouncedPreviewProtocol)
{
    const auto tick = [](CDialog* w) { ::SendMessageA(w->m_hWnd, WM_TIMER, 1000, 0); };
    struct Case {
        const char* name;
        std::function<void(CDialog*, Recording<FilterEmbossDlg>&)> steps;
        int result;
        int renders;
        bool lastIsNone;
        // Compared only when the last apply carried a record, so the Cancel rows put a plain 0.
        int lastDirection;
    };
    const int start = FilterEmbossParam::defaults().direction;
    // Adding 3 modulo 8 stays among the eight directions and cannot equal the start: 6 would give
    // 1.
    const int other = (start + 3) % 8;
    const Case cases[] = {
        {"OK with the preview off renders once", [](CDialog* w, auto&) { click(w, IDOK); }, IDOK, 1, false, start},
        {"OK after the tick renders nothing more",
         [&](CDialog* w, auto&) {
             click(w, IDC_FILTER_PREVIEW);
             tick(w);
             click(w, IDOK);
         },
         IDOK, 1, false, start},
        {"OK with the tick pending renders once",
         [](CDialog* w, auto&) {
             click(w, IDC_FILTER_PREVIEW);
             click(w, IDOK);
         },
         IDOK, 1, false, start},
        {"Cancel takes the preview off",
         [&](CDialog* w, auto&) {
             click(w, IDC_FILTER_PREVIEW);
             tick(w);
             click(w, IDCANCEL);
         },
         IDCANCEL, 1, true, 0},
        {"Cancel with the tick pending renders nothing",
         [](CDialog* w, auto&) {
             // Nothing was rendered yet, so Cancel may close without any apply; the check loop
             // allows an empty list for such rows.
             click(w, IDC_FILTER_PREVIEW);
             click(w, IDCANCEL);
         },
         IDCANCEL, 0, true, 0},
        {"off and on again renders the unchanged record at the tick",
         [&](CDialog* w, auto&) {
             click(w, IDC_FILTER_PREVIEW);
             tick(w);
             // Switching on again renders even an unchanged record, but at the second tick: two
             // renders.
             click(w, IDC_FILTER_PREVIEW);
             click(w, IDC_FILTER_PREVIEW);
             tick(w);
             click(w, IDOK);
         },
         IDOK, 2, false, start},
        {"off before the tick: the tick renders nothing, OK once",
         [&](CDialog* w, auto&) {
             click(w, IDC_FILTER_PREVIEW);
             // Switching off drops the pending preview, so the tick finds nothing and the single
             // render is OK's.
             click(w, IDC_FILTER_PREVIEW);
             tick(w);
             click(w, IDOK);
         },
         IDOK, 1, false, start},
        {"a change inside the window is rendered once at the tick",
         [&](CDialog* w, Recording<FilterEmbossDlg>& d) {
             click(w, IDC_FILTER_PREVIEW);
             tick(w);
             FilterEmbossDlg::current().direction = other;
             d.UpdatePreview();
             // A second request inside the window joins the first: the next tick renders once and
             // the one after it finds nothing pending. With the render before the change that
             // makes two.
             d.UpdatePreview();
             tick(w);
             tick(w);
             click(w, IDOK);
         },
         IDOK, 2, false, other},
        {"the defaults button renders the defaults at the tick",
         [&](CDialog* w, Recording<FilterEmbossDlg>& d) {
             // The first tick renders the other direction, the second the defaults, which proves
             // the button resets the record and arms the timer.
             FilterEmbossDlg::current().direction = other;
             click(w, IDC_FILTER_PREVIEW);
             tick(w);
             click(w, IDC_FILTER_DEFAULTS);
             EXPECT_TRUE(d.preview.pending());
             tick(w);
             click(w, IDOK);
         },
         IDOK, 2, false, start},
        {"the defaults button with the defaults shown renders them again",
         [&](CDialog* w, auto&) {
             click(w, IDC_FILTER_PREVIEW);
             tick(w);
             // The button arms the timer even when the record does not change, so there is a
             // second render.
             click(w, IDC_FILTER_DEFAULTS);
             tick(w);
             click(w, IDOK);
         },
         IDOK, 2, false, start},
    };
    for (const Case& c : cases) {
        SetUp();
        Recording<FilterEmbossDlg> d;
        const int result = run(d, [&](CDialog* w) { c.steps(w, d); });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(d.renders(), c.renders) << c.name;
        // An empty list is right only where no record was expected last; the rest of the row
        // cannot be checked then.
        if (d.applied.empty()) {
            EXPECT_TRUE(c.lastIsNone) << c.name;
            continue;
        }
        EXPECT_EQ(!d.applied.back().has_value(), c.lastIsNone) << c.name;
        if (d.applied.back()) {
            EXPECT_EQ(d.applied.back()->direction, c.lastDirection) << c.name;
        }
    }
}

TEST_F(DialogBase, EmbossDialDragPreviewsAtRelease)
{
    Recording<FilterEmbossDlg> d;
    run(d, [&](CDialog* w) {
        click(w, IDC_FILTER_PREVIEW);
        ::SendMessageA(w->m_hWnd, WM_TIMER, 1000, 0);
        ASSERT_EQ(d.renders(), 1);
        // The mouse messages go to the dialog, so the points are taken from the dial's centre in
        // its coordinates. Ten pixels to the right is a quarter turn clockwise from the top, 90 /
        // 45 = direction 2; ten to the left is 270 / 45 = 6.
        const POINT c = d.dial.centre();
        ::SendMessageA(w->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y - 10));
        ::SendMessageA(w->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.x + 10, c.y));
        EXPECT_EQ(FilterEmbossDlg::current().direction, 2);
        // During the drag the record follows the mouse but no preview is asked for.
        EXPECT_FALSE(d.preview.pending());
        ::SendMessageA(w->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(c.x - 10, c.y));
        // The release point itself counts: no move to the left was sent before it.
        EXPECT_EQ(FilterEmbossDlg::current().direction, 6);
        EXPECT_TRUE(d.preview.pending());
        ::SendMessageA(w->m_hWnd, WM_TIMER, 1000, 0);
        click(w, IDCANCEL);
    });
    ASSERT_EQ(d.renders(), 2);
    EXPECT_EQ(d.applied[1]->direction, 6);
    EXPECT_FALSE(d.applied.back().has_value());
}

// --- the apply-depth guard and failures ---

TEST_F(DialogBase, ButtonsWaitingInARendersPumpTakeEffectAfterIt)
{
    // The button is posted from inside a render, so it arrives while ApplyParam is still on the
    // stack; closing there would take the dialog down under its own call.
    for (int button : {IDOK, IDCANCEL}) {
        SetUp();
        Recording<FilterEmbossDlg> d;
        bool endedInside = false;
        // Runs inside the render. The posted tick must not start a second render, and the button
        // must not close the window yet.
        d.during = [&] {
            ::PostMessageA(d.m_hWnd, WM_COMMAND, WPARAM(button), 0);
            ::PostMessageA(d.m_hWnd, WM_TIMER, 1000, 0);
            ::PostMessageA(d.m_hWnd, WM_COMMAND, WPARAM(IDOK), 0);
            // The render's stop pumps messages.
            MSG m;
            while (::PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
                ::TranslateMessage(&m);
                ::DispatchMessageA(&m);
            }
            // Looked at right after the pump, while the render is still running; a closed window
            // or a dial taken down means a message got through the guard.
            endedInside = endedInside || !::IsWindow(d.m_hWnd) || !d.dial.ready();
            // Once is enough: a later render must not post the messages again.
            d.during = nullptr;
        };
        // No click closes the dialog here; it ends through the button posted during the render.
        const int result = run(d, [&](CDialog* w) {
            click(w, IDC_FILTER_PREVIEW);
            ::SendMessageA(w->m_hWnd, WM_TIMER, 1000, 0);
        });
        EXPECT_FALSE(endedInside) << button;
        // Cancel outranks the OK that followed it.
        EXPECT_EQ(result, button) << button;
        // Neither the nested tick nor the closing button renders the record again.
        EXPECT_EQ(d.renders(), 1) << button;
    }
}

TEST_F(DialogBase, AnOutOfMemoryApplyKeepsTheDialogOpenWithOneMessage)
{
    // Fails like a render that runs out of memory. The call is recorded before the throw, and a
    // null record does not throw, so the preview can still be taken off.
    struct Failing : Recording<FilterDiffusionDlg> {
        void ApplyParam(const QV::FilterDiffusionParam* r) override
        {
            Recording<FilterDiffusionDlg>::ApplyParam(r);
            if (r && fail)
                throw std::bad_alloc();
        }
        bool fail = true;
    } d;
    bool open = false;
    bool previewOff = false;
    run(d, [&](CDialog* w) {
        click(w, IDC_FILTER_PREVIEW);
        open = ::IsWindow(w->m_hWnd);
        // The failure must clear both the check box and the dialog's own flag, or the two would
        // disagree.
        previewOff = ::IsDlgButtonChecked(w->m_hWnd, IDC_FILTER_PREVIEW) == BST_UNCHECKED && !d.previewOn;
        click(w, IDOK);   // the final render fails too: still open
        open = open && ::IsWindow(w->m_hWnd);
        // With the failure lifted the same OK closes the dialog, so run can return.
        d.fail = false;
        click(w, IDOK);
    });
    EXPECT_TRUE(open);
    EXPECT_TRUE(previewOff);
    // One message for each failed render: the preview's and the first OK's.
    EXPECT_EQ(fw::test::Boxes().size(), 2u);
}

// --- the five dialogs' controls ---

TEST_F(DialogBase, ControlsOfTheDialogs)
{
    // Opens the dialog, compares its caption and controls, and cancels. The edit texts expected
    // below are the defaults, which rely on the reset in SetUp: the diffusion dialog opens on 16.
    auto check = [&](CDialog& d, const char* caption, std::vector<dialog_test::DialogControl> controls) {
        run(d, [&](CDialog* w) {
            expectControls(w, caption, controls);
            click(w, IDCANCEL);
        });
    };
    Recording<FilterEmbossDlg> e;
    check(e, "ｴﾝﾎﾞｽ", {{IDC_EMBOSS_DIAL, "Static", nullptr}});
    Recording<FilterDiffusionDlg> f;
    check(f, "拡散", {{IDC_DIFFUSION_SLIDER, "msctls_trackbar32", nullptr}, {IDC_DIFFUSION_EDIT, "Edit", "16"}});
    Recording<FilterOilpictureDlg> o;
    check(o, "油絵風", {{IDC_OILPICTURE_SLIDER, "msctls_trackbar32", nullptr}, {IDC_OILPICTURE_EDIT, "Edit", "5"}});
    Recording<FilterScratchDlg> s;
    check(s, "ﾋｯｶｸ", {{IDC_SCRATCH_SLIDER, "msctls_trackbar32", nullptr}, {IDC_SCRATCH_EDIT, "Edit", "7"}});
    Recording<FilterByLineDlg> b;
    check(b, "線描",
          {{IDC_BYLINE_LENGTH_SLIDER, "msctls_trackbar32", nullptr},
           {IDC_BYLINE_LENGTH_EDIT, "Edit", "30"},
           {IDC_BYLINE_DIVISIONS_SLIDER, "msctls_trackbar32", nullptr},
           {IDC_BYLINE_DIVISIONS_EDIT, "Edit", "16"},
           {IDC_BYLINE_DIAL, "Static", nullptr}});
}

TEST_F(DialogBase, LineDrawingClampsTypedValuesAndTurnsWithTheDrag)
{
    // Far past a full turn, so the check below can tell adding to the stored angle from replacing
    // it.
    FilterByLineDlg::current().baseAngle = 1000;
    Recording<FilterByLineDlg> d;
    run(d, [&](CDialog* w) {
        ::SetDlgItemTextA(w->m_hWnd, IDC_BYLINE_DIVISIONS_EDIT, "0");
        EXPECT_EQ(FilterByLineDlg::current().divisions, 1);
        ::SetDlgItemTextA(w->m_hWnd, IDC_BYLINE_LENGTH_EDIT, "999");
        EXPECT_EQ(FilterByLineDlg::current().length, 400);
        const POINT c = d.dial.centre();
        ::SendMessageA(w->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y - 20));
        ::SendMessageA(w->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(c.x + 20, c.y));
        ::SendMessageA(w->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(c.x + 20, c.y));
        // From straight above the centre to its right is a 90 degree turn: 1000 + 90 = 1090, with
        // no wrapping at 360.
        EXPECT_EQ(FilterByLineDlg::current().baseAngle, 1090);
        click(w, IDC_FILTER_PREVIEW);
        ::SendMessageA(w->m_hWnd, WM_TIMER, 1000, 0);
        ::SetDlgItemTextA(w->m_hWnd, IDC_BYLINE_DIVISIONS_EDIT, "33");
        click(w, IDOK);   // the pending change renders at OK
    });
    // One render at the tick and one at OK, for the 33 typed after it.
    ASSERT_EQ(d.renders(), 2);
    EXPECT_EQ(d.applied.back()->divisions, 33);
}

// --- plaster ---

TEST_F(DialogBase, PlasterControlsTypingAndSliders)
{
    Recording<FilterBumpyDlg> d;
    run(d, [&](CDialog* w) {
        char t[64] = {};
        ::GetWindowTextA(w->m_hWnd, t, 64);
        // Compared byte by byte, so the literal must be in the code page GetWindowTextA answers
        // in.
        EXPECT_STREQ(t, "石膏風");
        // A null text or a limit of 0 means that check is skipped for the control.
        struct Control {
            int id;
            const char* cls;
            const char* text;
            int limit;
        };
        const Control controls[] = {
            {IDC_BUMPY_DEGREE_EDIT, "Edit", "4", 1},   {IDC_BUMPY_DEGREE_SLIDER, "msctls_trackbar32", nullptr, 0},
            {IDC_BUMPY_DISTANCE_EDIT, "Edit", "1", 2}, {IDC_BUMPY_DISTANCE_SLIDER, "msctls_trackbar32", nullptr, 0},
            {IDOK, "Button", "OK", 0},                 {IDCANCEL, "Button", "ｷｬﾝｾﾙ", 0},
            {IDC_FILTER_PREVIEW, "Button", "ﾌﾟﾚﾋﾞｭｰ(&P)", 0}, {IDC_FILTER_DEFAULTS, "Button", "初期設定", 0},
        };
        for (const Control& c : controls) {
            HWND h = ::GetDlgItem(w->m_hWnd, c.id);
            ASSERT_NE(h, nullptr) << c.id;
            char cls[64] = {};
            ::GetClassNameA(h, cls, 64);
            EXPECT_STRCASEEQ(cls, c.cls) << c.id;
            if (c.text) {
                EXPECT_EQ(text(w, c.id), c.text) << c.id;
            }
            if (c.limit) {
                EXPECT_EQ(::SendMessageA(h, EM_GETLIMITTEXT, 0, 0), c.limit) << c.id;
            }
        }
        EXPECT_EQ(d.degreeSlider.pos(), 4);
        EXPECT_EQ(d.distanceSlider.pos(), 1);

        // Typing: clamped into the field, the text left as typed, the
        // slider following.
        using P = QV::FilterBumpyParam;
        FilterSlider* degree = &d.degreeSlider;
        FilterSlider* distance = &d.distanceSlider;
        // Each row types a text and gives the field, the value it must hold and the slider that
        // must follow. The degree runs from 1 to 9 and the distance from 1 to 10, so 11 becomes 10
        // and -3 becomes 1; an empty or unreadable text gives 1.
        expectTyped<FilterBumpyDlg>(w, {{IDC_BUMPY_DEGREE_EDIT, "7", &P::degree, 7, degree},
                                        {IDC_BUMPY_DEGREE_EDIT, "0", &P::degree, 1, degree},
                                        {IDC_BUMPY_DEGREE_EDIT, "", &P::degree, 1, degree},
                                        {IDC_BUMPY_DEGREE_EDIT, "x", &P::degree, 1, degree},
                                        {IDC_BUMPY_DEGREE_EDIT, "9", &P::degree, 9, degree},
                                        {IDC_BUMPY_DISTANCE_EDIT, "10", &P::distance, 10, distance},
                                        {IDC_BUMPY_DISTANCE_EDIT, "11", &P::distance, 10, distance},
                                        {IDC_BUMPY_DISTANCE_EDIT, "-3", &P::distance, 1, distance},
                                        {IDC_BUMPY_DISTANCE_EDIT, "5", &P::distance, 5, distance}});
        EXPECT_EQ(d.renders(), 0);

        // With the preview on: a drag writes the edit box at every step and
        // renders only at the release, through the edit box.
        click(w, IDC_FILTER_PREVIEW);
        const int shown = d.renders();
        EXPECT_EQ(shown, 1);
        notify(w, IDC_BUMPY_DISTANCE_SLIDER, SliderPressed, 6, &d.distanceSlider);
        d.distanceSlider.control.dragThumb = 1;
        notify(w, IDC_BUMPY_DISTANCE_SLIDER, SliderDragStep, 8, &d.distanceSlider);
        EXPECT_EQ(text(w, IDC_BUMPY_DISTANCE_EDIT), "8");
        notify(w, IDC_BUMPY_DISTANCE_SLIDER, SliderValueChanged, 8, &d.distanceSlider);
        EXPECT_EQ(d.renders(), shown);
        // Cleared before SliderEnded, as the thumb is no longer held; the render comes with that
        // code.
        d.distanceSlider.control.dragThumb = 0;
        notify(w, IDC_BUMPY_DISTANCE_SLIDER, SliderEnded, 8, &d.distanceSlider);
        EXPECT_EQ(d.renders(), shown + 1);
        EXPECT_EQ(FilterBumpyDlg::current().distance, 8);
        EXPECT_EQ(d.applied.back()->distance, 8);

        // The defaults come back in both boxes and render once.
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(text(w, IDC_BUMPY_DEGREE_EDIT), "4");
        EXPECT_EQ(text(w, IDC_BUMPY_DISTANCE_EDIT), "1");
        EXPECT_EQ(d.degreeSlider.pos(), 4);
        EXPECT_EQ(d.distanceSlider.pos(), 1);
        // Two edit boxes are rewritten, yet the button renders once, not once for each box.
        EXPECT_EQ(d.renders(), shown + 2);
        click(w, IDOK);
    });
    // OK with the preview on renders nothing more.
    EXPECT_EQ(d.renders(), 3);
    EXPECT_EQ(FilterBumpyDlg::current().degree, 4);
}

// --- woodcut ---

TEST_F(DialogBase, WoodcutListPicksTheInkHandedOver)
{
    using QV::FilterWoodcutParam;
    Recording<FilterWoodcutDlg> d;
    // Handed over before the dialog opens. The alphas 5 and 0 differ from 0xFFFF, so the checks
    // show that the ink's alpha does not come from the panel.
    d.SetPanelColors(QV::Color16(100, 200, 300, 5), QV::Color16(40000, 50000, 60000, 0));
    auto inkOf = [] {
        const FilterWoodcutParam& r = FilterWoodcutDlg::current();
        return std::vector<int>{r.inkRed, r.inkGreen, r.inkBlue, r.inkAlpha};
    };
    // Choice 1 is the second list entry, so the dialog must open with it selected.
    FilterWoodcutDlg::current().colourChoice = 1;
    run(d, [&](CDialog* w) {
        char t[64] = {};
        ::GetWindowTextA(w->m_hWnd, t, 64);
        EXPECT_STREQ(t, "版画風");
        HWND list = ::GetDlgItem(w->m_hWnd, IDC_WOODCUT_INK_LIST);
        ASSERT_NE(list, nullptr);
        // The order matters: the position in this list is the colourChoice stored in the record.
        EXPECT_EQ(listItems(w, IDC_WOODCUT_INK_LIST), (std::vector<std::string>{"黒", "描画色", "背景色"}));
        EXPECT_EQ(::SendMessageA(list, CB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(text(w, IDC_WOODCUT_ROUGHNESS_EDIT), "15");
        EXPECT_EQ(text(w, IDC_WOODCUT_SIMPLICITY_EDIT), "15");
        EXPECT_EQ(::SendDlgItemMessageA(w->m_hWnd, IDC_WOODCUT_ROUGHNESS_EDIT, EM_GETLIMITTEXT, 0, 0), 2);
        // Opened on the drawing colour: it is the ink, alpha full.
        EXPECT_EQ(inkOf(), (std::vector<int>{100, 200, 300, 0xFFFF}));

        struct Pick {
            int index;
            std::vector<int> ink;
        };
        // The last pick is 1, so the ink is the drawing colour again for the checks that follow.
        for (const Pick& p : {Pick{2, {40000, 50000, 60000, 0xFFFF}}, Pick{0, {0, 0, 0, 0xFFFF}},
                              Pick{1, {100, 200, 300, 0xFFFF}}}) {
            ::SendMessageA(list, CB_SETCURSEL, WPARAM(p.index), 0);
            ::SendMessageA(w->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_WOODCUT_INK_LIST, CBN_SELCHANGE), LPARAM(list));
            // CB_SETCURSEL sends no CBN_SELCHANGE, so the test sent that notification itself for
            // the dialog to react.
            EXPECT_EQ(FilterWoodcutDlg::current().colourChoice, p.index);
            EXPECT_EQ(inkOf(), p.ink) << p.index;
        }
        // Typing: clamped, the slider following.
        ::SetDlgItemTextA(w->m_hWnd, IDC_WOODCUT_SIMPLICITY_EDIT, "0");
        EXPECT_EQ(FilterWoodcutDlg::current().simplicity, 1);
        ::SetDlgItemTextA(w->m_hWnd, IDC_WOODCUT_ROUGHNESS_EDIT, "99");
        EXPECT_EQ(FilterWoodcutDlg::current().roughness, 50);
        EXPECT_EQ(d.roughnessSlider.pos(), 50);
        EXPECT_EQ(d.renders(), 0);
        // A change of the panel's colours while open changes nothing.
        d.SetPanelColors(QV::Color16(1, 1, 1, 1), QV::Color16(2, 2, 2, 2));
        EXPECT_EQ(inkOf(), (std::vector<int>{100, 200, 300, 0xFFFF}));
        // The defaults give black ink without consulting the list.
        click(w, IDC_FILTER_PREVIEW);
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(inkOf(), (std::vector<int>{0, 0, 0, 0xFFFF}));
        // The list goes back to its first entry, so that it agrees with the black ink.
        EXPECT_EQ(::SendMessageA(list, CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(text(w, IDC_WOODCUT_ROUGHNESS_EDIT), "15");
        EXPECT_EQ(text(w, IDC_WOODCUT_SIMPLICITY_EDIT), "15");
        click(w, IDOK);
    });
    ASSERT_FALSE(d.applied.empty());
    ASSERT_TRUE(d.applied.back().has_value());
    EXPECT_EQ(d.applied.back()->simplicity, 15);
    EXPECT_EQ(d.applied.back()->inkRed, 0);
}

} // namespace
