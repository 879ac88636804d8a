// The tone, edge, noise, blur and colour balance dialogs driven in process
// on their own templates: the controls read back from the live window,
// blocks from outside, the preview protocol and the rules of each dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "filters/dialogs/FilterDialogStore.h"
#include "filters/dialogs/blur/FilterCustumDlg.h"
#include "filters/dialogs/blur/ShadingDialogs.h"
#include "filters/dialogs/color/FilterColorBalanceDlg.h"
#include "filters/dialogs/model/RecordBlock.h"
#include "filters/dialogs/model/tests/RecordBytes.h"
#include "filters/dialogs/photo/FilterBlurDlg.h"
#include "filters/dialogs/photo/FilterCrossLightDlg.h"
#include "filters/dialogs/photo/FilterDashDlg.h"
#include "filters/dialogs/photo/FilterLensFlareDlg.h"
#include "filters/dialogs/photo/FilterMirrageDlg.h"
#include "filters/dialogs/photo/FilterMotionBlurDlg.h"
#include "filters/dialogs/tests/DialogTestKit.h"
#include "filters/dialogs/tone/FilterContrastDlg.h"
#include "filters/dialogs/tone/FilterInterlaceDlg.h"
#include "filters/dialogs/tone/FilterMaxOfLightDlg.h"
#include "filters/dialogs/tone/FilterMinOfLightDlg.h"
#include "filters/dialogs/tone/FilterNichiDlg.h"
#include "filters/dialogs/tone/FilterNoiseDlg.h"
#include "filters/dialogs/tone/FilterOutlineEmphasisDlg.h"
#include "filters/dialogs/tone/FilterOutlineSamplingDlg.h"
#include "filters/dialogs/tone/FilterPostalizationDlg.h"
#include "filters/dialogs/tone/FilterScratchnoiseDlg.h"
#include "filters/dialogs/tone/FilterScrollDlg.h"
#include "filters/dialogs/tone/FilterSolarizationDlg.h"
#include "framework/TestSeams.h"

namespace {

// The recording dialog keeps what was applied to the layer in `applied`, one optional record per
// call, where an empty one means that the layer was put back. `renders()` counts only the calls
// with a record: cancelling with the preview off gives 0 renders and still an empty last entry.
template <class Dlg>
using Recording = dialog_test::RecordingDialog<Dlg>;

// The dialogs keep their records in statics, so values typed in one test would be the starting
// values of the next. The store of remembered parameters and the framework's test hooks are
// cleared as well. A dialog class added to these tests needs its line here.
void resetAll()
{
    FilterNichiDlg::resetStaticsForTest();
    FilterPostalizationDlg::resetStaticsForTest();
    FilterContrastDlg::resetStaticsForTest();
    FilterSolarizationDlg::resetStaticsForTest();
    FilterOutlineSamplingDlg::resetStaticsForTest();
    FilterOutlineEmphasisDlg::resetStaticsForTest();
    FilterNoiseDlg::resetStaticsForTest();
    FilterScratchnoiseDlg::resetStaticsForTest();
    FilterMinOfLightDlg::resetStaticsForTest();
    FilterMaxOfLightDlg::resetStaticsForTest();
    FilterInterlaceDlg::resetStaticsForTest();
    FilterScrollDlg::resetStaticsForTest();
    FilterShadingGaussDlg::resetStaticsForTest();
    FilterShadingEdgeDlg::resetStaticsForTest();
    FilterShadingNoEdgeDlg::resetStaticsForTest();
    FilterUnSharpMaskDlg::resetStaticsForTest();
    FilterSharpEdgeDlg::resetStaticsForTest();
    FilterSoftDlg::resetStaticsForTest();
    FilterColorBalanceDlg::resetStaticsForTest();
    FilterBlurDlg::resetStaticsForTest();
    FilterMirrageDlg::resetStaticsForTest();
    FilterMotionBlurDlg::resetStaticsForTest();
    FilterCustumDlg::resetStaticsForTest();
    FilterCrossLightDlg::resetStaticsForTest();
    FilterDashDlg::resetStaticsForTest();
    FilterLensFlareDlg::resetStaticsForTest();
    FilterDialogStore::resetForTest();
    fw::test::Reset();
}

// Tests open real modal dialogs and drive them from a callback with the helpers of DialogDriver.
// They then look at the static record, at the controls, and at what the recording dialog applied.
class ValueDialogs : public ::testing::Test, protected dialog_test::DialogDriver {
protected:
    void SetUp() override { resetAll(); }

    // Runs the steps inside the open dialog; a dialog that never opens
    // fails the test.
    static int run(CDialog& d, std::function<void(CDialog*)> inside)
    {
        // Set by the callback and checked after DoModal; without it a dialog that failed to open
        // would skip all the checks inside and pass.
        bool opened = false;
        // The callback is registered before DoModal, which does not return until the dialog ends.
        // The steps therefore have to end the dialog themselves, by OK or Cancel.
        fw::test::OnNextDialog([&](CDialog* w) {
            opened = true;
            inside(w);
        });
        const int result = int(d.DoModal());
        EXPECT_TRUE(opened);
        return result;
    }

    // A fresh dialog driven by `steps`: its result, how often it rendered
    // and whether its last preview was none (the layer put back).
    struct PreviewCase {
        const char* what;
        std::function<void(CDialog*)> steps;
        // `result` is the value of DoModal, IDOK or IDCANCEL; `renders` counts previews with a
        // record, those of OK included.
        int result, renders;
        bool lastIsNone;
    };
    template <class Dlg, size_t N>
    static void expectPreviewCases(const PreviewCase (&cases)[N])
    {
        for (const PreviewCase& c : cases) {
            SCOPED_TRACE(c.what);
            // Each case starts from the default records, as the case before may have changed the
            // static one.
            resetAll();
            Recording<Dlg> d;
            EXPECT_EQ(run(d, c.steps), c.result);
            EXPECT_EQ(d.renders(), c.renders);
            // `back()` needs at least one entry, so the case stops here if nothing was applied.
            ASSERT_FALSE(d.applied.empty());
            EXPECT_EQ(!d.applied.back().has_value(), c.lastIsNone);
        }
    }
};

// --- the controls of every dialog, read back from the running window ---

struct Control {
    // One expected child window, found by its control id.
    int id;
    const char* kind;   // window class
    const char* text;   // nullptr: not compared
};
struct Slider {
    // The ends of the slider's range in positions, which need not be the units shown in the edit
    // beside it: contrast runs from -256 to 256 and shows per cent.
    int id, low, high;
};
struct DialogRow {
    const char* name;
    // A factory and not an object, so that the dialog is constructed after resetAll and sees the
    // default record.
    std::function<CFilterDialog*()> make;
    int templateId;
    const char* caption;
    bool defaultsButton;
    std::vector<Control> controls;
    // Combo box contents in order. The order matters because the index of the chosen entry is what
    // goes into the record.
    std::vector<std::pair<int, std::vector<std::string>>> lists;
    // The number of characters a user can type. It leaves room for a minus sign where values can
    // be negative: 4 for -256, 5 for -8000.
    std::vector<std::pair<int, int>> editLimits;
    std::vector<Slider> sliders;
};

// The expected windows with untouched records, so the edit texts are also the defaults as shown.
// Shown and stored values can differ: cross light's brightness reads 0 although its slider starts
// at 1.
std::vector<DialogRow> dialogRows()
{
    // The window class of the common controls' trackbar.
    const char* sl = "msctls_trackbar32";
    return {
        {"two-tone", [] { return new FilterNichiDlg; }, 246, "2階調化", true,
         {{IDC_NICHI_LABEL, "Static", "しきい値"}, {IDC_NICHI_SLIDER, sl, nullptr}, {IDC_NICHI_EDIT, "Edit", "128"},
          {IDC_NICHI_TYPE, "ComboBox", nullptr}},
         {{IDC_NICHI_TYPE, {"単純２値", "誤差拡散", "横万線", "斜め万線", "網点", "渦巻き", "ディザ", "ランダム"}}},
         {{IDC_NICHI_EDIT, 3}},
         {{IDC_NICHI_SLIDER, 1, 254}}},
        {"posterise", [] { return new FilterPostalizationDlg; }, 247, "ﾎﾟｽﾀﾘｾﾞｰｼｮﾝ", true,
         {{IDC_POSTALIZATION_SLIDER, sl, nullptr}, {IDC_POSTALIZATION_EDIT, "Edit", "16"}},
         {},
         {{IDC_POSTALIZATION_EDIT, 3}},
         {{IDC_POSTALIZATION_SLIDER, 2, 255}}},
        {"brightness-contrast", [] { return new FilterContrastDlg; }, 269, "明るさ・ｺﾝﾄﾗｽﾄ", true,
         {{IDC_CONTRAST_SLIDER, sl, nullptr}, {IDC_CONTRAST_EDIT, "Edit", "0"}, {IDC_BRIGHTNESS_SLIDER, sl, nullptr},
          {IDC_BRIGHTNESS_EDIT, "Edit", "0"}},
         {},
         {{IDC_CONTRAST_EDIT, 4}, {IDC_BRIGHTNESS_EDIT, 4}},
         {{IDC_CONTRAST_SLIDER, -256, 256}, {IDC_BRIGHTNESS_SLIDER, -256, 256}}},
        {"solarise", [] { return new FilterSolarizationDlg; }, 265, "ｿﾗﾘｾﾞｰｼｮﾝ", false,
         {{IDC_SOLARIZATION_BRIGHT, "Button", "明るい方に補正"}, {IDC_SOLARIZATION_DARK, "Button", "暗い方に補正"}},
         {},
         {},
         {}},
        {"outline extraction", [] { return new FilterOutlineSamplingDlg; }, 277, "輪郭抽出", true,
         {{IDC_OUTLINESAMPLING_METHOD, "ComboBox", nullptr}},
         {{IDC_OUTLINESAMPLING_METHOD, {"ﾀｲﾌﾟ1", "ﾀｲﾌﾟ2", "ﾀｲﾌﾟ3", "ﾀｲﾌﾟ4", "ﾀｲﾌﾟ5", "ﾀｲﾌﾟ6"}}},
         {},
         {}},
        {"outline emphasis", [] { return new FilterOutlineEmphasisDlg; }, 278, "輪郭強調", true,
         {{IDC_OUTLINEEMPHASIS_SLIDER, sl, nullptr}, {IDC_OUTLINEEMPHASIS_EDIT, "Edit", "50"}},
         {},
         {{IDC_OUTLINEEMPHASIS_EDIT, 3}},
         {{IDC_OUTLINEEMPHASIS_SLIDER, 1, 100}}},
        {"added noise", [] { return new FilterNoiseDlg; }, 240, "ﾉｲｽﾞを加える", true,
         {{IDC_NOISE_SLIDER, sl, nullptr}, {IDC_NOISE_EDIT, "Edit", "50"}, {IDC_NOISE_COLOUR, "ComboBox", nullptr}},
         {{IDC_NOISE_COLOUR, {"ﾓﾉﾄｰﾝ", "ｶﾗｰ", "赤", "黄", "緑", "ｼｱﾝ", "青", "ﾏｾﾞﾝﾀ"}}},
         {{IDC_NOISE_EDIT, 3}},
         {{IDC_NOISE_SLIDER, 1, 100}}},
        {"scratch-noise removal", [] { return new FilterScratchnoiseDlg; }, 239, "ｽｸﾗｯﾁﾉｲｽﾞ除去", false,
         {{IDC_SCRATCHNOISE_ACROSS, "Button", "横"}, {IDC_SCRATCHNOISE_DOWN, "Button", "縦"},
          {IDC_SCRATCHNOISE_CORRECT, "Button", "補正する"}},
         {},
         {},
         {}},
        {"brightness minimum", [] { return new FilterMinOfLightDlg; }, 243, "明るさの最小値", true,
         {{IDC_MINOFLIGHT_SLIDER, sl, nullptr}, {IDC_MINOFLIGHT_EDIT, "Edit", "5"}},
         {},
         {{IDC_MINOFLIGHT_EDIT, 2}},
         {{IDC_MINOFLIGHT_SLIDER, 1, 10}}},
        {"brightness maximum", [] { return new FilterMaxOfLightDlg; }, 242, "明るさの最大値", true,
         {{IDC_MAXOFLIGHT_SLIDER, sl, nullptr}, {IDC_MAXOFLIGHT_EDIT, "Edit", "5"}},
         {},
         {{IDC_MAXOFLIGHT_EDIT, 2}},
         {{IDC_MAXOFLIGHT_SLIDER, 1, 10}}},
        {"interlace", [] { return new FilterInterlaceDlg; }, 244, "ｲﾝﾀﾚｰｽ", false,
         {{IDC_INTERLACE_EVEN, "Button", "偶数を残す"}, {IDC_INTERLACE_ODD, "Button", "奇数を残す"},
          {IDC_INTERLACE_AVERAGE, "Button", "平均"}, {IDC_INTERLACE_COPY, "Button", "ｺﾋﾟｰ"}},
         {},
         {},
         {}},
        {"scroll", [] { return new FilterScrollDlg; }, 245, "ｽｸﾛｰﾙ", true,
         {{IDC_SCROLL_DX, "Edit", "0"}, {IDC_SCROLL_DY, "Edit", "0"}, {IDC_SCROLL_BACKGROUND, "ComboBox", nullptr}},
         {{IDC_SCROLL_BACKGROUND, {"なし", "繰り返し", "描画色で塗る", "背景色で塗る"}}},
         {{IDC_SCROLL_DX, 5}, {IDC_SCROLL_DY, 5}},
         {}},
        {"gauss", [] { return new FilterShadingGaussDlg; }, 270, "ｶﾞｳｽ", true,
         {{IDC_SHADINGGAUSS_SLIDER, sl, nullptr}, {IDC_SHADINGGAUSS_EDIT, "Edit", "10.0"}},
         {},
         {{IDC_SHADINGGAUSS_EDIT, 5}},
         {{IDC_SHADINGGAUSS_SLIDER, 0, 81}}},
        {"edge-only blur", [] { return new FilterShadingEdgeDlg; }, 271, "輪郭のみ", true,
         {{IDC_SHADINGEDGE_SLIDER, sl, nullptr}, {IDC_SHADINGEDGE_EDIT, "Edit", "10.0"}},
         {},
         {{IDC_SHADINGEDGE_EDIT, 5}},
         {{IDC_SHADINGEDGE_SLIDER, 0, 56}}},
        {"non-edge blur", [] { return new FilterShadingNoEdgeDlg; }, 272, "輪郭以外", true,
         {{IDC_SHADINGNOEDGE_SLIDER, sl, nullptr}, {IDC_SHADINGNOEDGE_EDIT, "Edit", "10.0"}},
         {},
         {{IDC_SHADINGNOEDGE_EDIT, 5}},
         {{IDC_SHADINGNOEDGE_SLIDER, 0, 56}}},
        {"unsharp mask", [] { return new FilterUnSharpMaskDlg; }, 275, "ｱﾝｼｬｰﾌﾟﾏｽｸ", true,
         {{IDC_UNSHARPMASK_SLIDER, sl, nullptr}, {IDC_UNSHARPMASK_EDIT, "Edit", "10.0"}},
         {},
         {{IDC_UNSHARPMASK_EDIT, 5}},
         {{IDC_UNSHARPMASK_SLIDER, 0, 56}}},
        {"edge sharpening", [] { return new FilterSharpEdgeDlg; }, 276, "輪郭のみ", true,
         {{IDC_SHARPEDGE_SLIDER, sl, nullptr}, {IDC_SHARPEDGE_EDIT, "Edit", "3"}},
         {},
         {{IDC_SHARPEDGE_EDIT, 1}},
         {{IDC_SHARPEDGE_SLIDER, 1, 7}}},
        {"soft", [] { return new FilterSoftDlg; }, 258, "ｿﾌﾄ", true,
         {{IDC_SOFT_SLIDER, sl, nullptr}, {IDC_SOFT_EDIT, "Edit", "5"}},
         {},
         {{IDC_SOFT_EDIT, 2}},
         {{IDC_SOFT_SLIDER, 1, 10}}},
        {"colour balance", [] { return new FilterColorBalanceDlg; }, 268, "ｶﾗｰﾊﾞﾗﾝｽ", true,
         {{IDC_COLORBALANCE_RANGE, "ComboBox", nullptr},
          {IDC_COLORBALANCE_CYANRED_SLIDER, sl, nullptr},
          {IDC_COLORBALANCE_CYANRED_EDIT, "Edit", "0"},
          {IDC_COLORBALANCE_MAGENTAGREEN_SLIDER, sl, nullptr},
          {IDC_COLORBALANCE_MAGENTAGREEN_EDIT, "Edit", "0"},
          {IDC_COLORBALANCE_YELLOWBLUE_SLIDER, sl, nullptr},
          {IDC_COLORBALANCE_YELLOWBLUE_EDIT, "Edit", "0"}},
         {{IDC_COLORBALANCE_RANGE, {"ｼｬﾄﾞｩ", "中間調", "ﾊｲﾗｲﾄ"}}},
         {{IDC_COLORBALANCE_CYANRED_EDIT, 4}, {IDC_COLORBALANCE_MAGENTAGREEN_EDIT, 4}, {IDC_COLORBALANCE_YELLOWBLUE_EDIT, 4}},
         {{IDC_COLORBALANCE_CYANRED_SLIDER, -100, 100},
          {IDC_COLORBALANCE_MAGENTAGREEN_SLIDER, -100, 100},
          {IDC_COLORBALANCE_YELLOWBLUE_SLIDER, -100, 100}}},
        {"camera shake", [] { return new FilterBlurDlg; }, 259, "手ぶれ", true,
         {{IDC_BLUR_ANGLE_SLIDER, sl, nullptr},
          {IDC_BLUR_ANGLE_EDIT, "Edit", "45"},
          {IDC_BLUR_WIDTH_SLIDER, sl, nullptr},
          {IDC_BLUR_WIDTH_EDIT, "Edit", "20"},
          {IDC_BLUR_DENSITY_SLIDER, sl, nullptr},
          {IDC_BLUR_DENSITY_EDIT, "Edit", "4"},
          {IDC_BLUR_DIAL, "Static", nullptr}},
         {},
         {{IDC_BLUR_ANGLE_EDIT, 3}, {IDC_BLUR_WIDTH_EDIT, 2}, {IDC_BLUR_DENSITY_EDIT, 1}},
         {{IDC_BLUR_ANGLE_SLIDER, 0, 359}, {IDC_BLUR_WIDTH_SLIDER, 1, 99}, {IDC_BLUR_DENSITY_SLIDER, 1, 9}}},
        {"mirage", [] { return new FilterMirrageDlg; }, 260, "ﾐﾗｰｼﾞｭ", true,
         {{IDC_MIRRAGE_ANGLE_EDIT, "Edit", "45"},
          {IDC_MIRRAGE_WIDTH_EDIT, "Edit", "50"},
          {IDC_MIRRAGE_DENSITY_EDIT, "Edit", "4"},
          {IDC_MIRRAGE_COUNT_EDIT, "Edit", "4"},
          {IDC_MIRRAGE_CONDITION, "ComboBox", nullptr},
          {IDC_MIRRAGE_DIAL, "Static", nullptr}},
         {{IDC_MIRRAGE_CONDITION, {"すべて", "明るいところ", "暗いところ"}}},
         {{IDC_MIRRAGE_ANGLE_EDIT, 3}, {IDC_MIRRAGE_WIDTH_EDIT, 2}, {IDC_MIRRAGE_DENSITY_EDIT, 1},
          {IDC_MIRRAGE_COUNT_EDIT, 1}},
         {{IDC_MIRRAGE_ANGLE_SLIDER, 0, 359},
          {IDC_MIRRAGE_WIDTH_SLIDER, 1, 99},
          {IDC_MIRRAGE_DENSITY_SLIDER, 1, 9},
          {IDC_MIRRAGE_COUNT_SLIDER, 1, 9}}},
        {"custom kernel", [] { return new FilterCustumDlg; }, 281, "ｶｽﾀﾑ", true,
         {{IDC_CUSTUM_FIRST, "Edit", "0"},
          {IDC_CUSTUM_FIRST + 7, "Edit", "-1"},
          {IDC_CUSTUM_FIRST + 12, "Edit", "5"},
          {IDC_CUSTUM_FIRST + 24, "Edit", "0"},
          {IDC_CUSTUM_SCALE, "Edit", "1"},
          {IDC_CUSTUM_OFFSET, "Edit", "0"},
          {IDC_CUSTUM_ALL0, "Button", "全て0"},
          {IDC_CUSTUM_ALL1, "Button", "全て1"}},
         {},
         {{IDC_CUSTUM_FIRST, 4}, {IDC_CUSTUM_FIRST + 24, 4}, {IDC_CUSTUM_SCALE, 4}, {IDC_CUSTUM_OFFSET, 5}},
         {}},
        {"cross light", [] { return new FilterCrossLightDlg; }, 266, "ｸﾛｽ", true,
         {{IDC_CROSSLIGHT_SIZE_EDIT, "Edit", "30"},
          {IDC_CROSSLIGHT_TYPE_EDIT, "Edit", "1"},
          {IDC_CROSSLIGHT_BRIGHTNESS_EDIT, "Edit", "0"},
          {IDC_CROSSLIGHT_RAYS, "ComboBox", nullptr},
          {IDC_CROSSLIGHT_COLOUR, "ComboBox", nullptr},
          {IDC_CROSSLIGHT_LOW, "Edit", "90"},
          {IDC_CROSSLIGHT_HIGH, "Edit", "100"},
          {IDC_CROSSLIGHT_THRESHOLD, sl, nullptr}},
         {{IDC_CROSSLIGHT_RAYS, {"十字", "ｸﾛｽ", "６方向", "８方向", "ﾗﾝﾀﾞﾑ"}},
          {IDC_CROSSLIGHT_COLOUR, {"ｵﾘｼﾞﾅﾙ", "描画色", "虹１", "虹２"}}},
         {{IDC_CROSSLIGHT_SIZE_EDIT, 3}, {IDC_CROSSLIGHT_LOW, 3}, {IDC_CROSSLIGHT_HIGH, 3}},
         {{IDC_CROSSLIGHT_SIZE_SLIDER, 1, 100},
          {IDC_CROSSLIGHT_TYPE_SLIDER, 1, 100},
          {IDC_CROSSLIGHT_BRIGHTNESS_SLIDER, 1, 100},
          {IDC_CROSSLIGHT_THRESHOLD, 0, 100}}},
        {"zoom", [] { return new FilterDashDlg; }, 262, "ｽﾞｰﾑ", true,
         {{IDC_DASH_RADIAL, "Button", "放射状"},
          {IDC_DASH_CIRCULAR, "Button", "円状"},
          {IDC_DASH_ANGLE_LABEL, "Static", "角度"},
          {IDC_DASH_ANGLE_EDIT, "Edit", "0"},
          {IDC_DASH_STRENGTH_EDIT, "Edit", "50"},
          {IDC_DASH_CLEAR_EDIT, "Edit", "50"},
          {IDC_DASH_PRECISION, "ComboBox", nullptr},
          {IDC_DASH_SCHEMATIC, "Static", nullptr}},
         {{IDC_DASH_PRECISION, {"低精度", "標準", "高精度"}}},
         {{IDC_DASH_ANGLE_EDIT, 3}, {IDC_DASH_STRENGTH_EDIT, 3}, {IDC_DASH_CLEAR_EDIT, 3}},
         {{IDC_DASH_ANGLE_SLIDER, -45, 45}, {IDC_DASH_STRENGTH_SLIDER, 1, 100}, {IDC_DASH_CLEAR_SLIDER, 0, 100}}},
        {"backlight", [] { return new FilterLensFlareDlg; }, 263, "逆光", true,
         {{IDC_LENSFLARE_STRENGTH_SLIDER, sl, nullptr},
          {IDC_LENSFLARE_STRENGTH_EDIT, "Edit", "100"},
          {IDC_LENSFLARE_SHAPE, "ComboBox", nullptr},
          {IDC_LENSFLARE_PICTURE, "Static", nullptr}},
         {{IDC_LENSFLARE_SHAPE, {"円", "５角形", "６角形"}}},
         {{IDC_LENSFLARE_STRENGTH_EDIT, 3}},
         {{IDC_LENSFLARE_STRENGTH_SLIDER, 1, 100}}},
        {"motion blur", [] { return new FilterMotionBlurDlg; }, 261, "ﾓｰｼｮﾝﾌﾞﾗｰ", true,
         {{IDC_MOTIONBLUR_SLIDER, sl, nullptr}, {IDC_MOTIONBLUR_EDIT, "Edit", "13"}, {IDC_MOTIONBLUR_DIAL, "Static", nullptr}},
         {},
         {{IDC_MOTIONBLUR_EDIT, 3}},
         {{IDC_MOTIONBLUR_SLIDER, 1, 100}}},
    };
}

std::string classOf(HWND w)
{
    // The buffer starts zeroed, so a failed call gives an empty name, which matches no expected
    // class.
    char name[64] = {};
    ::GetClassNameA(w, name, int(sizeof name));
    return name;
}

// Walks the table with one dialog at a time, open and live, and cancels each, so no filter is
// applied.
TEST_F(ValueDialogs, EveryDialogsControlsFromTheLiveWindow)
{
    for (const DialogRow& row : dialogRows()) {
        SCOPED_TRACE(row.name);
        resetAll();
        // The factory returns a plain `new`, and the test owns the result. The dialog must outlive
        // `run`, which only borrows it.
        std::unique_ptr<CFilterDialog> d(row.make());
        EXPECT_EQ(d->dialogId, row.templateId);
        const int result = run(*d, [&](CDialog* w) {
            char caption[64] = {};
            ::GetWindowTextA(w->m_hWnd, caption, int(sizeof caption));
            EXPECT_STREQ(caption, row.caption);
            for (const Control& c : row.controls) {
                HWND h = ::GetDlgItem(w->m_hWnd, c.id);
                ASSERT_NE(h, nullptr) << c.id;
                // Compared without regard to case, since Windows treats class names that way and
                // may report another spelling than the table has.
                EXPECT_STRCASEEQ(classOf(h).c_str(), c.kind) << c.id;
                // Sliders and combo boxes have no text to compare here; their ranges and lists are
                // checked further down.
                if (c.text) {
                    EXPECT_EQ(text(w, c.id), c.text) << c.id;
                }
            }
            // Every filter dialog has OK, Cancel and the preview box; the
            // defaults button where the row says.
            EXPECT_EQ(text(w, IDOK), "OK");
            EXPECT_EQ(text(w, IDCANCEL), "ｷｬﾝｾﾙ");
            EXPECT_EQ(text(w, IDC_FILTER_PREVIEW), "ﾌﾟﾚﾋﾞｭｰ(&P)");
            EXPECT_FALSE(checked(w, IDC_FILTER_PREVIEW));
            // An equality, not a plain presence check: a row with `false` also demands that the
            // button is absent.
            EXPECT_EQ(::GetDlgItem(w->m_hWnd, IDC_FILTER_DEFAULTS) != nullptr, row.defaultsButton);
            if (row.defaultsButton) {
                EXPECT_EQ(text(w, IDC_FILTER_DEFAULTS), "初期設定");
            }
            for (const auto& [id, items] : row.lists)
                EXPECT_EQ(listItems(w, id), items) << id;
            for (const auto& [id, limit] : row.editLimits)
                EXPECT_EQ(int(::SendDlgItemMessageA(w->m_hWnd, id, EM_GETLIMITTEXT, 0, 0)), limit) << id;
            for (const Slider& s : row.sliders) {
                // FromHandlePermanent returns the C++ object attached to the window, if there is
                // one. The cast therefore shows that the dialog has attached its own slider class,
                // and the ranges are read from that object.
                auto* slider = dynamic_cast<FCustomSimpleSlider*>(CWnd::FromHandlePermanent(::GetDlgItem(w->m_hWnd, s.id)));
                ASSERT_NE(slider, nullptr) << s.id;
                EXPECT_EQ(slider->rangeMin, s.low) << s.id;
                EXPECT_EQ(slider->rangeMax, s.high) << s.id;
            }
            click(w, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL);
    }
}

// --- blocks from outside ---

using QV::RecordBytes::ints;

// Copies the bits of a float into an integer so that it can stand among the integer fields of a
// block. 4.5f becomes 0x40900000. A conversion by value would give 4, and memcpy avoids reading a
// float through an integer pointer.
int32_t floatBits(float f)
{
    int32_t v;
    std::memcpy(&v, &f, 4);
    return v;
}

// What SetParam accepts. A list value has to be one of the list's entries and a float has to be
// finite, while a plain number outside its slider's range is taken as it stands: threshold 9999,
// mirage count 0 and flare radius 1.0e30 all pass.
TEST_F(ValueDialogs, BlocksFromOutside)
{
    const int32_t nan = floatBits(std::numeric_limits<float>::quiet_NaN());
    const int32_t inf = floatBits(std::numeric_limits<float>::infinity());
    struct Case {
        const char* what;
        std::function<CFilterDialog*()> make;
        std::vector<uint8_t> block;
        // Decides both the expected return value and whether the record may have changed.
        bool accepted;
    };
    auto nichi = [] { return new FilterNichiDlg; };
    auto gauss = [] { return new FilterShadingGaussDlg; };
    auto noEdge = [] { return new FilterShadingNoEdgeDlg; };
    auto balance = [] { return new FilterColorBalanceDlg; };
    // Each block starts with the filter's tag, followed by four-byte fields. `ints` can only make
    // whole fields, so blocks of 11, 13, 15 or 19 bytes are spelled out byte by byte. The
    // eight-byte radius form is accepted by gauss, edge and unsharp, and refused by the non-edge
    // blur.
    const Case cases[] = {
        {"exact", nichi, ints({3570, 90, 4}), true},
        {"one short", nichi, {0xF2, 0x0D, 0, 0, 90, 0, 0, 0, 4, 0, 0}, false},
        {"one long", nichi, {0xF2, 0x0D, 0, 0, 90, 0, 0, 0, 4, 0, 0, 0, 0}, false},
        {"another filter's tag", nichi, ints({3159, 90, 4}), false},
        {"type outside the list", nichi, ints({3570, 90, 8}), false},
        {"negative type", nichi, ints({3570, 90, -1}), false},
        {"threshold out of range is taken", nichi, ints({3570, 9999, 0}), true},
        {"contrast", [] { return new FilterContrastDlg; }, ints({3273, -256, 256}), true},
        {"solarise 2", [] { return new FilterSolarizationDlg; }, ints({3250, 2}), false},
        {"outline 6", [] { return new FilterOutlineSamplingDlg; }, ints({3300, 6}), false},
        {"noise colour 8", [] { return new FilterNoiseDlg; }, ints({3130, 50, 8}), false},
        {"scratch check 2", [] { return new FilterScratchnoiseDlg; }, ints({3126, 0, 2}), false},
        {"interlace line 2", [] { return new FilterInterlaceDlg; }, ints({3143, 2, 0}), false},
        {"scroll background 4", [] { return new FilterScrollDlg; },
         ints({3148, 0, 0, 4, 0, int32_t(0xFFFF0000u), 0, int32_t(0xFFFF0000u)}), false},
        {"gauss 12 bytes", gauss, ints({3278, floatBits(4.5f), 2}), true},
        {"gauss older 8 bytes", gauss, ints({3278, 12}), true},
        {"gauss NaN", gauss, ints({3278, nan, 2}), false},
        {"gauss infinity", gauss, ints({3278, inf, 2}), false},
        {"gauss 11 bytes", gauss, {0xCE, 0x0C, 0, 0, 0, 0, 0x90, 0x40, 2, 0, 0}, false},
        {"gauss edge's tag", gauss, ints({3281, floatBits(4.5f), 2}), false},
        {"edge older 8 bytes", [] { return new FilterShadingEdgeDlg; }, ints({3281, 12}), true},
        {"unsharp older 8 bytes", [] { return new FilterUnSharpMaskDlg; }, ints({3294, 12}), true},
        {"non-edge refuses 8 bytes", noEdge, ints({3284, 12}), false},
        {"non-edge 12 bytes", noEdge, ints({3284, floatBits(3.0f), 2}), true},
        {"sharp edge", [] { return new FilterSharpEdgeDlg; }, ints({3297, 7}), true},
        {"soft", [] { return new FilterSoftDlg; }, ints({3209, 3}), true},
        {"balance range 2", balance, ints({3264, 2, 10, 20, 30}), true},
        {"balance range 3", balance, ints({3264, 3, 10, 20, 30}), false},
        {"mirage condition 3", [] { return new FilterMirrageDlg; }, ints({3220, 45, 50, 4, 4, 3}), false},
        {"mirage count 0 is taken", [] { return new FilterMirrageDlg; }, ints({3220, 45, 50, 4, 0, 2}), true},
        {"camera shake 15 bytes", [] { return new FilterBlurDlg; },
         {0x8C, 0x0C, 0, 0, 45, 0, 0, 0, 20, 0, 0, 0, 4, 0, 0}, false},
        {"backlight", [] { return new FilterLensFlareDlg; },
         ints({3244, 1, 100, 2, floatBits(20), floatBits(20), floatBits(80), floatBits(80), floatBits(1.0e30f)}), true},
        {"backlight shape 3", [] { return new FilterLensFlareDlg; },
         ints({3244, 1, 100, 3, floatBits(20), floatBits(20), floatBits(80), floatBits(80), floatBits(30)}), false},
        {"backlight NaN point", [] { return new FilterLensFlareDlg; },
         ints({3244, 1, 100, 0, floatBits(20), nan, floatBits(80), floatBits(80), floatBits(30)}), false},
        {"backlight infinite radius", [] { return new FilterLensFlareDlg; },
         ints({3244, 1, 100, 0, floatBits(20), floatBits(20), floatBits(80), floatBits(80), inf}), false},
        {"balance 19 bytes", balance, {0xC0, 0x0C, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetAll();
        std::unique_ptr<CFilterDialog> d(c.make());
        // The default record is kept as bytes, to show later that a refused block has left no
        // field behind.
        std::vector<uint8_t> before(size_t(d->GetParamSize()));
        ASSERT_TRUE(d->GetParam(before.data(), int(before.size())));
        EXPECT_EQ(d->SetParam(c.block.data(), int(c.block.size())), c.accepted);
        std::vector<uint8_t> after(before.size());
        ASSERT_TRUE(d->GetParam(after.data(), int(after.size())));
        // Refusal is all or nothing. In the case with condition 3, the angle, width and counts in
        // front of it are valid and must still not be stored.
        if (!c.accepted) {
            EXPECT_EQ(after, before);
        } else if (c.block.size() == after.size()) {
            // A block of the current size is stored as given, out-of-range values included. The
            // older eight-byte blocks are shorter than the twelve-byte record, so they are left to
            // the next test.
            EXPECT_EQ(after, c.block);
        }
        // GetParam wants the exact size. Here the claimed size is one byte more than the buffer
        // has, so it must refuse before it writes.
        EXPECT_FALSE(d->GetParam(after.data(), int(after.size()) + 1));
        EXPECT_FALSE(d->GetParam(after.data(), int(after.size()) - 1));
    }
}

TEST_F(ValueDialogs, OlderRadiusBlockSetsRadiusAndReservedAndKeepsTheTag)
{
    FilterShadingGaussDlg d;
    const auto block = ints({3278, 12});
    // The older form has only the tag and a whole-number radius. The 12 arrives as 12.0f and the
    // third field is filled with 2.
    ASSERT_TRUE(d.SetParam(block.data(), 8));
    EXPECT_EQ(FilterShadingGaussDlg::current().tag, 3278);
    EXPECT_EQ(FilterShadingGaussDlg::current().radius, 12.0f);
    EXPECT_EQ(FilterShadingGaussDlg::current().reserved, 2);
    // Taking the short form does not change what is written: the size reported is still the full
    // twelve bytes.
    EXPECT_EQ(d.GetParamSize(), 12);
    std::vector<std::string> lines;
    // A radius of 10.5 is described as 10, without its half.
    FilterShadingGaussDlg::current().radius = 10.5f;
    d.GetParamText(lines);
    EXPECT_EQ(lines, std::vector<std::string>{"半径: 10"});
    FilterShadingEdgeDlg e;
    std::vector<std::string> none;
    // The edge dialog adds no line, unlike the gauss dialog.
    e.GetParamText(none);
    EXPECT_TRUE(none.empty());
}

// --- the immediate preview ---

TEST_F(ValueDialogs, PreviewRendersOncePerChangeOfTheComparedFields)
{
    Recording<FilterPostalizationDlg> d;
    run(d, [&](CDialog* w) {
        // Ticking the box renders at once, with the unchanged default record; this is the first of
        // the three renders.
        click(w, IDC_FILTER_PREVIEW);
        EXPECT_EQ(d.renders(), 1);
        // The value is brought up to the minimum 2, which differs from the default 16, so this is
        // the second render. Typing 2 next gives the same record and no render.
        type(w, IDC_POSTALIZATION_EDIT, "1");   // becomes 2
        EXPECT_EQ(FilterPostalizationDlg::current().levels, 2);
        type(w, IDC_POSTALIZATION_EDIT, "2");   // the same record
        type(w, IDC_POSTALIZATION_EDIT, "300");
        EXPECT_EQ(FilterPostalizationDlg::current().levels, 255);
        // The edit keeps what the user typed, while the record holds the limited value. Writing
        // 255 back would disturb someone in the middle of typing.
        EXPECT_EQ(text(w, IDC_POSTALIZATION_EDIT), "300");
        click(w, IDOK);
    });
    // One for the box, one for 2 levels and one for 255. OK adds none, because the last preview
    // already shows the current record.
    EXPECT_EQ(d.renders(), 3);
    EXPECT_EQ(d.applied.back()->levels, 255);
}

TEST_F(ValueDialogs, OkAndCancelTable)
{
    // OK must leave the filter applied: with the preview off it renders now, with the preview on
    // it keeps the render that is there. Cancel puts the layer back in both cases, even when
    // nothing was rendered.
    const PreviewCase cases[] = {
        {"OK, preview off", [](CDialog* w) { click(w, IDOK); }, IDOK, 1, false},
        {"OK, preview on",
         [](CDialog* w) {
             click(w, IDC_FILTER_PREVIEW);
             click(w, IDOK);
         },
         IDOK, 1, false},
        {"Cancel, preview on",
         [](CDialog* w) {
             click(w, IDC_FILTER_PREVIEW);
             click(w, IDCANCEL);
         },
         IDCANCEL, 1, true},
        {"Cancel, preview off", [](CDialog* w) { click(w, IDCANCEL); }, IDCANCEL, 0, true},
    };
    expectPreviewCases<FilterColorBalanceDlg>(cases);
}

// A value-changed notification with no drag under way, as a key press makes it. The dialog must
// store the value, write the edit and preview.
TEST_F(ValueDialogs, KeyboardChangeOfEveryOneThumbSliderStoresShowsAndPreviews)
{
    struct Case {
        const char* what;
        std::function<CFilterDialog*()> make;
        // `value` is a slider position and `shown` the text expected in the edit. Contrast 128 is
        // 128 * 100 / 256 = 50 per cent, and gauss position 15 stands for a radius of 9.5.
        int sliderId, editId, value;
        const char* shown;
    };
    const Case cases[] = {
        {"posterise", [] { return new Recording<FilterPostalizationDlg>; }, IDC_POSTALIZATION_SLIDER,
         IDC_POSTALIZATION_EDIT, 20, "20"},
        {"two-tone", [] { return new Recording<FilterNichiDlg>; }, IDC_NICHI_SLIDER, IDC_NICHI_EDIT, 100, "100"},
        {"noise", [] { return new Recording<FilterNoiseDlg>; }, IDC_NOISE_SLIDER, IDC_NOISE_EDIT, 70, "70"},
        {"contrast", [] { return new Recording<FilterContrastDlg>; }, IDC_CONTRAST_SLIDER, IDC_CONTRAST_EDIT, 128,
         "50"},
        {"gauss", [] { return new Recording<FilterShadingGaussDlg>; }, IDC_SHADINGGAUSS_SLIDER, IDC_SHADINGGAUSS_EDIT,
         15, "9.5"},
        {"soft", [] { return new Recording<FilterSoftDlg>; }, IDC_SOFT_SLIDER, IDC_SOFT_EDIT, 9, "9"},
        {"balance", [] { return new Recording<FilterColorBalanceDlg>; }, IDC_COLORBALANCE_YELLOWBLUE_SLIDER,
         IDC_COLORBALANCE_YELLOWBLUE_EDIT, -40, "-40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetAll();
        std::unique_ptr<CFilterDialog> d(c.make());
        // Both buffers have the record's size, and `before` is filled while the dialog is still
        // closed.
        std::vector<uint8_t> before(size_t(d->GetParamSize())), after(before.size());
        d->GetParam(before.data(), int(before.size()));
        run(*d, [&](CDialog* w) {
            click(w, IDC_FILTER_PREVIEW);
            auto* slider =
                dynamic_cast<FCustomSimpleSlider*>(CWnd::FromHandlePermanent(::GetDlgItem(w->m_hWnd, c.sliderId)));
            ASSERT_NE(slider, nullptr);
            // The control has moved its own thumb by the time it reports, so the position is set
            // on the object first and then sent along with the notification.
            slider->pos[0] = c.value;
            notify(w, c.sliderId, SliderValueChanged, c.value);
            EXPECT_EQ(text(w, c.editId), c.shown);
            d->GetParam(after.data(), int(after.size()));
            EXPECT_NE(after, before);
            click(w, IDCANCEL);
        });
    }
}

// --- the rules of each dialog ---

TEST_F(ValueDialogs, TwoToneTypeGreysTheThreshold)
{
    // The threshold matters only to some of the types. Choosing another type disables its three
    // controls but must not lose the value: the level is still 128 with type 4.
    Recording<FilterNichiDlg> d;
    run(d, [&](CDialog* w) {
        EXPECT_TRUE(enabled(w, IDC_NICHI_SLIDER));
        choose(w, IDC_NICHI_TYPE, 4);   // 網点
        EXPECT_EQ(FilterNichiDlg::current().method, 4);
        EXPECT_EQ(FilterNichiDlg::current().level, 128);
        for (int id : {IDC_NICHI_LABEL, IDC_NICHI_SLIDER, IDC_NICHI_EDIT})
            EXPECT_FALSE(enabled(w, id)) << id;
        // The defaults have to bring back three things together: the method in the record, the
        // selection in the list and the enabled threshold controls.
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(FilterNichiDlg::current().method, 0);
        EXPECT_EQ(int(::SendDlgItemMessageA(w->m_hWnd, IDC_NICHI_TYPE, CB_GETCURSEL, 0, 0)), 0);
        for (int id : {IDC_NICHI_LABEL, IDC_NICHI_SLIDER, IDC_NICHI_EDIT})
            EXPECT_TRUE(enabled(w, id)) << id;
        click(w, IDCANCEL);
    });
}

TEST_F(ValueDialogs, RadioAndCheckDialogs)
{
    FilterInterlaceDlg::current() = {3143, 1, 0};
    Recording<FilterInterlaceDlg> i;
    run(i, [&](CDialog* w) {
        EXPECT_FALSE(checked(w, IDC_INTERLACE_EVEN));
        EXPECT_TRUE(checked(w, IDC_INTERLACE_ODD));
        EXPECT_TRUE(checked(w, IDC_INTERLACE_AVERAGE));
        click(w, IDC_FILTER_PREVIEW);
        // The two pairs of buttons are separate groups. Copy changes only the method and even only
        // the base line, so each click is one change and one render.
        click(w, IDC_INTERLACE_COPY);
        click(w, IDC_INTERLACE_EVEN);
        click(w, IDOK);
    });
    // One for the preview box and one for each of the two clicks; OK finds the last preview up to
    // date.
    EXPECT_EQ(i.renders(), 3);
    EXPECT_EQ(FilterInterlaceDlg::current().baseLine, 0);
    EXPECT_EQ(FilterInterlaceDlg::current().method, 1);

    // The check box and the radio pair go into separate fields: down gives direction 1, and the
    // ticked correction gives smoothing 1.
    Recording<FilterScratchnoiseDlg> s;
    run(s, [&](CDialog* w) {
        EXPECT_TRUE(checked(w, IDC_SCRATCHNOISE_ACROSS));
        EXPECT_FALSE(checked(w, IDC_SCRATCHNOISE_CORRECT));
        click(w, IDC_SCRATCHNOISE_DOWN);
        click(w, IDC_SCRATCHNOISE_CORRECT);
        click(w, IDOK);
    });
    EXPECT_EQ(FilterScratchnoiseDlg::current().direction, 1);
    EXPECT_EQ(FilterScratchnoiseDlg::current().smoothing, 1);

    Recording<FilterSolarizationDlg> z;
    run(z, [&](CDialog* w) {
        // One click has to set this button and clear the other, as both belong to one group.
        click(w, IDC_SOLARIZATION_DARK);
        EXPECT_TRUE(checked(w, IDC_SOLARIZATION_DARK));
        EXPECT_FALSE(checked(w, IDC_SOLARIZATION_BRIGHT));
        click(w, IDOK);
    });
    EXPECT_EQ(FilterSolarizationDlg::current().direction, 1);
}

TEST_F(ValueDialogs, ContrastShowsPerCentAndStoresSteps)
{
    struct Case {
        const char* typed;
        int32_t stored;
    };
    // The edit takes per cent and the record holds steps of 1/256. 50 becomes 128, and -1 becomes
    // -2.56, rounded to -3. -150 is first limited to -100, which is -256. An empty text or one
    // without a number counts as 0.
    const Case cases[] = {{"-150", -256}, {"100", 256}, {"50", 128}, {"-1", -3}, {"", 0}, {"abc", 0}};
    Recording<FilterContrastDlg> d;
    run(d, [&](CDialog* w) {
        for (const Case& c : cases) {
            type(w, IDC_BRIGHTNESS_EDIT, c.typed);
            EXPECT_EQ(FilterContrastDlg::current().brightness, c.stored) << c.typed;
            EXPECT_EQ(d.brightnessSlider.pos(), c.stored) << c.typed;
        }
        // Going from steps to per cent loses detail: step 1 is 0.39 per cent and shows 0, step 2
        // is 0.78 and shows 1. The record must therefore keep the slider's own position and not
        // take it back from the edit.
        notify(w, IDC_CONTRAST_SLIDER, SliderDragStep, 1, &d.contrastSlider);
        EXPECT_EQ(FilterContrastDlg::current().contrast, 1);   // kept, not rounded through per cent
        EXPECT_EQ(text(w, IDC_CONTRAST_EDIT), "0");
        notify(w, IDC_CONTRAST_SLIDER, SliderDragStep, 2, &d.contrastSlider);
        EXPECT_EQ(text(w, IDC_CONTRAST_EDIT), "1");
        click(w, IDCANCEL);
    });
    // The pair is in the order contrast, brightness, and is set here with the window already
    // closed.
    const int pair[2] = {-64, 200};
    d.SetValues(pair);
    EXPECT_EQ(FilterContrastDlg::current().contrast, -64);
    EXPECT_EQ(FilterContrastDlg::current().brightness, 200);
}

TEST_F(ValueDialogs, ScrollTakesTheCommandsColoursAtEveryOpening)
{
    // 9000 lies beyond the limit of 8000 and is placed straight in the static record, past any
    // check.
    FilterScrollDlg::current().dx = 9000;   // brought into range when the edit is written
    Recording<FilterScrollDlg> d;
    // Both colours come with alpha 0, and the record is expected to hold 0xFFFF for alpha, so that
    // component is not taken from the caller.
    d.SetPanelColors(QV::Color16{0x1111, 0x2222, 0x3333, 0}, QV::Color16{0x4444, 0x5555, 0x6666, 0});
    run(d, [&](CDialog* w) {
        // A reference to the static record, so the later checks see each change the dialog makes.
        const auto& r = FilterScrollDlg::current();
        EXPECT_EQ(r.dx, 8000);
        EXPECT_EQ(r.drawing[0], 0x1111);
        EXPECT_EQ(r.drawing[3], 0xFFFF);
        EXPECT_EQ(r.backColour[2], 0x6666);
        click(w, IDC_FILTER_PREVIEW);
        // The defaults clear the colours along with the shift. The command's colours are not put
        // back until the next opening.
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(r.drawing[0], 0);
        EXPECT_EQ(r.dx, 0);
        // Limited to -8000, the mirror of the upper limit. This is the third render, after the
        // preview box and the defaults.
        type(w, IDC_SCROLL_DY, "-9000");
        EXPECT_EQ(r.dy, -8000);
        click(w, IDCANCEL);
    });
    // The defaults rendered once, the typed shift once.
    EXPECT_EQ(d.renders(), 3);
    Recording<FilterScrollDlg> again;
    again.SetPanelColors(QV::Color16{0x7777, 0, 0, 0}, QV::Color16{});
    run(again, [&](CDialog* w) {
        // The second dialog has its own colours and must show them, whatever the first one left in
        // the shared record.
        EXPECT_EQ(FilterScrollDlg::current().drawing[0], 0x7777);
        click(w, IDCANCEL);
    });
}

TEST_F(ValueDialogs, RadiusTypedAndSlid)
{
    struct Case {
        const char* typed;
        float radius;
        int position;
    };
    // Positions stand for radii in uneven steps. The tested pairs fit halves up to 10, ones up to
    // 50 and twos up to 100: position 15 is 9.5, 16 is 10 and 81 is 100. A typed 9.7 keeps its
    // exact radius, and the thumb goes to 15, the step below it. Text that is no number gives the
    // minimum 2.
    const Case gauss[] = {{"250", 100.0f, 81}, {"9.7", 9.7f, 15}, {"1.5", 2.0f, 0}, {"x", 2.0f, 0}, {"10", 10.0f, 16}};
    Recording<FilterShadingGaussDlg> d;
    run(d, [&](CDialog* w) {
        for (const Case& c : gauss) {
            type(w, IDC_SHADINGGAUSS_EDIT, c.typed);
            EXPECT_EQ(FilterShadingGaussDlg::current().radius, c.radius) << c.typed;
            EXPECT_EQ(d.slider.pos(), c.position) << c.typed;
            EXPECT_EQ(text(w, IDC_SHADINGGAUSS_EDIT), c.typed);
        }
        // While the slider reports, its thumb stays where the user has it.
        d.slider.control.dragThumb = 1;
        // Position 57 is one step past 56, which stands for 50, and steps are 2 wide there, so the
        // radius is 52.
        notify(w, IDC_SHADINGGAUSS_SLIDER, SliderDragStep, 57, &d.slider);
        EXPECT_EQ(FilterShadingGaussDlg::current().radius, 52.0f);
        EXPECT_EQ(text(w, IDC_SHADINGGAUSS_EDIT), "52.0");
        EXPECT_EQ(d.slider.pos(), 57);
        d.slider.control.dragThumb = 0;
        // The thumb is no longer held, so this time the dialog may move it, to position 16 for the
        // default 10.0.
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(d.slider.pos(), 16);
        EXPECT_EQ(text(w, IDC_SHADINGGAUSS_EDIT), "10.0");
        click(w, IDCANCEL);
    });
    Recording<FilterShadingEdgeDlg> e;
    run(e, [&](CDialog* w) {
        // The edge blur ends at a radius of 50, its position 56, where gauss goes on to 100. A
        // typed 75 is cut to that end.
        type(w, IDC_SHADINGEDGE_EDIT, "75");
        EXPECT_EQ(FilterShadingEdgeDlg::current().radius, 50.0f);
        EXPECT_EQ(e.slider.pos(), 56);
        click(w, IDCANCEL);
    });
}

TEST_F(ValueDialogs, RadiusDragRendersAtItsEndOnly)
{
    Recording<FilterShadingEdgeDlg> d;
    run(d, [&](CDialog* w) {
        click(w, IDC_FILTER_PREVIEW);
        d.slider.control.dragThumb = 1;
        // While `dragThumb` says that a thumb is held, the press, the step and even the value
        // change only store the value. The render count stays at 1, the one from the preview box.
        notify(w, IDC_SHADINGEDGE_SLIDER, SliderPressed, 20, &d.slider);
        notify(w, IDC_SHADINGEDGE_SLIDER, SliderDragStep, 30, &d.slider);
        notify(w, IDC_SHADINGEDGE_SLIDER, SliderValueChanged, 30, &d.slider);
        EXPECT_EQ(d.renders(), 1);
        // The thumb has to be released before the end is reported, since a held thumb keeps the
        // preview back.
        d.slider.control.dragThumb = 0;
        notify(w, IDC_SHADINGEDGE_SLIDER, SliderEnded, 30, &d.slider);
        click(w, IDOK);
    });
    // The end of the drag renders once and OK adds nothing. Position 30 is 14 steps past 16, so
    // the radius is 10 + 14 = 24.
    EXPECT_EQ(d.renders(), 2);
    EXPECT_EQ(d.applied.back()->radius, 24.0f);
}

TEST_F(ValueDialogs, ColourBalanceKeepsATriplePerRange)
{
    Recording<FilterColorBalanceDlg> d;
    run(d, [&](CDialog* w) {
        // The dialog opens on range 1, so the 40 belongs to the midtones. The record has room for
        // only one triple; the dialog keeps the others and swaps them when the range changes.
        type(w, IDC_COLORBALANCE_CYANRED_EDIT, "40");   // midtones
        choose(w, IDC_COLORBALANCE_RANGE, 0);
        EXPECT_EQ(text(w, IDC_COLORBALANCE_CYANRED_EDIT), "0");
        EXPECT_EQ(FilterColorBalanceDlg::current().cyanRed, 0);
        // Limited to -100 and stored for range 0, where it must still be found at the end of the
        // test.
        type(w, IDC_COLORBALANCE_YELLOWBLUE_EDIT, "-150");
        EXPECT_EQ(FilterColorBalanceDlg::current().yellowBlue, -100);
        choose(w, IDC_COLORBALANCE_RANGE, 1);
        EXPECT_EQ(text(w, IDC_COLORBALANCE_CYANRED_EDIT), "40");
        EXPECT_EQ(d.cyanRedSlider.pos(), 40);
        // The defaults clear only the range in force.
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(FilterColorBalanceDlg::current().range, 1);
        EXPECT_EQ(FilterColorBalanceDlg::current().cyanRed, 0);
        // The shadows' -100 is still there, although the defaults were pressed with the midtones
        // chosen.
        choose(w, IDC_COLORBALANCE_RANGE, 0);
        EXPECT_EQ(FilterColorBalanceDlg::current().yellowBlue, -100);
        click(w, IDCANCEL);
    });
}

TEST_F(ValueDialogs, ColourBalanceRememberedRangeAndSetRangeValues)
{
    // A remembered block of range 2: switching away and back shows 0.
    {
        Recording<FilterColorBalanceDlg> d;
        // The block carries the triple of one range only. The first opening shows it from the
        // record; it is not filed under range 2, so leaving that range and coming back finds 0.
        const auto block = ints({3264, 2, 10, 20, 30});
        ASSERT_TRUE(d.SetParam(block.data(), 20));
        run(d, [&](CDialog* w) {
            EXPECT_EQ(text(w, IDC_COLORBALANCE_MAGENTAGREEN_EDIT), "20");
            choose(w, IDC_COLORBALANCE_RANGE, 1);
            choose(w, IDC_COLORBALANCE_RANGE, 2);
            EXPECT_EQ(text(w, IDC_COLORBALANCE_MAGENTAGREEN_EDIT), "0");
            click(w, IDCANCEL);
        });
    }
    // Every construction starts neutral, the range stays.
    FilterColorBalanceDlg::current() = {3264, 2, 5, 6, 7};
    // Three triples in a row, one per range. Range 1 gets 4, 5 and 6, which the formula 3 * range
    // + 1 to 3 * range + 3 gives back.
    const int nine[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int32_t range : {0, 1, 2}) {
        SCOPED_TRACE(range);
        FilterColorBalanceDlg::current().range = range;
        Recording<FilterColorBalanceDlg> d;
        // The constructor clears the values in the static record. In the first round they were 5,
        // 6 and 7, so this has to come before SetRangeValues.
        EXPECT_EQ(FilterColorBalanceDlg::current().cyanRed, 0);
        d.SetRangeValues(nine);
        EXPECT_EQ(FilterColorBalanceDlg::current().cyanRed, 3 * range + 1);
        EXPECT_EQ(FilterColorBalanceDlg::current().yellowBlue, 3 * range + 3);
        // With remembering switched off, the OK below must not write to the store.
        d.RecallParams(false, false);
        EXPECT_FALSE(d.rememberParams);
        run(d, [&](CDialog* w) {
            // Moves to the next range and from 2 round to 0, to show that a triple not yet on
            // screen is there as well: from range 2 the first value becomes 1.
            choose(w, IDC_COLORBALANCE_RANGE, (range + 1) % 3);
            EXPECT_EQ(FilterColorBalanceDlg::current().cyanRed, 3 * ((range + 1) % 3) + 1);
            click(w, IDOK);
        });
        // The store is asked by the dialog's template number, 268, and has to be empty after the
        // OK.
        std::vector<uint8_t> stored;
        EXPECT_FALSE(FilterDialogStore::backend().getData(268, stored));
    }
}

TEST_F(ValueDialogs, CustomKernelRewritesRenderAtMostOnce)
{
    // A reference to the static record. Weights are kept in one row of 25, in step with the edits
    // from IDC_CUSTUM_FIRST to IDC_CUSTUM_FIRST + 24.
    QV::FilterCustumParam& r = FilterCustumDlg::current();
    r.scale = 0;   // from outside: brought into range when its edit is written
    r.weights[3] = 999;
    Recording<FilterCustumDlg> d;
    run(d, [&](CDialog* w) {
        EXPECT_EQ(r.scale, 1);
        // 999 is cut to 255 when the dialog fills its edits, before any user input.
        EXPECT_EQ(r.weights[3], 255);
        click(w, IDC_FILTER_PREVIEW);
        EXPECT_EQ(d.renders(), 1);
        // This button rewrites all 25 edits, each of which could report a change. The single extra
        // render shows that the previews are held back until the rewrite is done.
        click(w, IDC_CUSTUM_ALL1);
        EXPECT_EQ(d.renders(), 2);
        for (int32_t v : r.weights)
            EXPECT_EQ(v, 1);
        click(w, IDC_CUSTUM_ALL1);   // nothing changed
        EXPECT_EQ(d.renders(), 2);
        click(w, IDC_CUSTUM_ALL0);
        EXPECT_EQ(d.renders(), 3);
        EXPECT_EQ(text(w, IDC_CUSTUM_FIRST + 12), "0");
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(d.renders(), 4);
        // Index 12 is the centre of the 5 by 5 kernel, two rows and two columns in.
        EXPECT_EQ(r.weights[12], 5);
        type(w, IDC_CUSTUM_FIRST + 12, "5");   // the same value again
        EXPECT_EQ(d.renders(), 4);
        // -3 is brought up to 1, which is already the scale in force. The record does not change
        // and nothing is rendered.
        type(w, IDC_CUSTUM_SCALE, "-3");
        EXPECT_EQ(r.scale, 1);
        // 12345 is limited to 9999; the offset really changes, and this is the fifth and last
        // render.
        type(w, IDC_CUSTUM_OFFSET, "12345");
        EXPECT_EQ(r.offset, 9999);
        EXPECT_EQ(d.renders(), 5);
        click(w, IDOK);
    });
    EXPECT_EQ(d.renders(), 5);
}

TEST_F(ValueDialogs, CrossLightTwoThumbsAndColour)
{
    Recording<FilterCrossLightDlg> d;
    d.SetPanelColors(QV::Color16{0x1000, 0x2000, 0x3000, 5}, QV::Color16{});
    // Builds the slider's notification by hand, because this control has two thumbs and the dialog
    // needs both positions at once. SendMessage returns when the dialog has handled it, so the
    // record can be checked on the next line.
    auto twoThumbs = [](CDialog* w, UINT code, int low, int high) {
        SliderNotify n{};
        n.hdr.hwndFrom = ::GetDlgItem(w->m_hWnd, IDC_CROSSLIGHT_THRESHOLD);
        n.hdr.idFrom = IDC_CROSSLIGHT_THRESHOLD;
        n.hdr.code = code;
        n.thumbCount = 2;
        n.pos[0] = low;
        n.pos[1] = high;
        ::SendMessageA(w->m_hWnd, WM_NOTIFY, IDC_CROSSLIGHT_THRESHOLD, LPARAM(&n));
    };
    const auto& r = FilterCrossLightDlg::current();
    run(d, [&](CDialog* w) {
        // The dialog makes the default brightness 1 and takes the colour.
        EXPECT_EQ(r.brightness, 1);
        EXPECT_EQ(text(w, IDC_CROSSLIGHT_BRIGHTNESS_EDIT), "0");
        EXPECT_EQ(r.colourR, 0x1000);
        // The panel's alpha was 5; the record is given full alpha instead.
        EXPECT_EQ(r.colourA, 0xFFFF);
        EXPECT_EQ(d.thresholdSlider.control.thumbCount, 2);
        EXPECT_EQ(d.thresholdSlider.control.pos[1], 100);
        click(w, IDC_FILTER_PREVIEW);
        EXPECT_EQ(d.renders(), 1);
        // The notification code tells which thumb moved: the base code is the lower thumb and the
        // next code the upper one. SliderDragStep, used further down, brings both values.
        twoThumbs(w, SliderThumb0Dragged, 40, 100);
        EXPECT_EQ(r.thresholdA, 40);
        EXPECT_EQ(text(w, IDC_CROSSLIGHT_LOW), "40");
        twoThumbs(w, SliderThumb0Dragged + 1, 40, 70);
        EXPECT_EQ(r.thresholdB, 70);
        EXPECT_EQ(text(w, IDC_CROSSLIGHT_HIGH), "70");
        twoThumbs(w, SliderDragStep, 30, 60);
        EXPECT_EQ(r.thresholdA, 30);
        EXPECT_EQ(r.thresholdB, 60);
        // Three drag messages have changed the record, yet nothing has been rendered since the box
        // was ticked. The end message makes the next render.
        EXPECT_EQ(d.renders(), 1);
        twoThumbs(w, SliderEnded, 30, 60);
        EXPECT_EQ(d.renders(), 2);
        // The edits limit each other through the record.
        type(w, IDC_CROSSLIGHT_LOW, "80");
        // The low edit may not pass the high value, so 80 is cut to 60 and the thumb follows. The
        // other way round, a high value of 10 is lifted to the low 60.
        EXPECT_EQ(r.thresholdA, 60);
        EXPECT_EQ(d.thresholdSlider.control.pos[0], 60);
        type(w, IDC_CROSSLIGHT_HIGH, "10");
        EXPECT_EQ(r.thresholdB, 60);
        // With nothing above it to limit it but the scale, 250 goes to 100.
        type(w, IDC_CROSSLIGHT_HIGH, "250");
        EXPECT_EQ(r.thresholdB, 100);
        EXPECT_EQ(d.thresholdSlider.control.pos[1], 100);
        const int before = d.renders();
        // Defaults render, then again when the brightness 0 becomes 1.
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(d.renders(), before + 2);
        EXPECT_EQ(r.brightness, 1);
        // The defaults clear the panel's colour as well; it was taken when the dialog opened and
        // is not fetched again here.
        EXPECT_EQ(r.colourR, 0);
        click(w, IDCANCEL);
    });
}

// --- the debounced dials ---

void postTimer(CDialog* w) { ::SendMessageA(w->m_hWnd, WM_TIMER, CFilterDialog::kPreviewTimer, 0); }

TEST_F(ValueDialogs, AngleEditsWrapAndWidthsClamp)
{
    struct Case {
        const char* typed;
        int32_t angle;
    };
    // Angles wrap round the circle where widths stop at their ends: -1 becomes 359 and 725 becomes
    // 725 - 720 = 5. Text that is empty or no number gives 0.
    const Case cases[] = {{"-1", 359}, {"360", 0}, {"-360", 0}, {"", 0}, {"725", 5}, {"abc", 0}};
    Recording<FilterBlurDlg> d;
    run(d, [&](CDialog* w) {
        for (const Case& c : cases) {
            type(w, IDC_BLUR_ANGLE_EDIT, c.typed);
            EXPECT_EQ(FilterBlurDlg::current().angle, c.angle) << c.typed;
            EXPECT_EQ(d.angleSlider.pos(), c.angle) << c.typed;
            // Wrapping changes the record and the slider, but the text stays as typed.
            EXPECT_EQ(text(w, IDC_BLUR_ANGLE_EDIT), c.typed);
        }
        type(w, IDC_BLUR_WIDTH_EDIT, "0");
        EXPECT_EQ(FilterBlurDlg::current().width, 1);
        // The edit lets a user type one character only, but the helper's text arrives whole: 12 is
        // limited to 9.
        type(w, IDC_BLUR_DENSITY_EDIT, "12");
        EXPECT_EQ(FilterBlurDlg::current().density, 9);
        click(w, IDCANCEL);
    });
    // The preview was off and the dialog was cancelled, so none of these edits may have rendered.
    EXPECT_EQ(d.renders(), 0);
}

TEST_F(ValueDialogs, DebouncedPreviewTable)
{
    // These dialogs put a preview off until a timer fires. An edit arms it, and more edits before
    // it fires are joined into one render. The cases send the timer message themselves, so the
    // test waits for no real time.
    const PreviewCase cases[] = {
        {"OK with the preview off renders once", [](CDialog* w) { click(w, IDOK); }, IDOK, 1, false},
        {"a burst of edits renders once when the timer fires",
         [](CDialog* w) {
             // The box and the first tick make one render; the three edits and the next tick make
             // the second.
             click(w, IDC_FILTER_PREVIEW);
             postTimer(w);
             type(w, IDC_BLUR_ANGLE_EDIT, "10");
             type(w, IDC_BLUR_ANGLE_EDIT, "20");
             type(w, IDC_BLUR_WIDTH_EDIT, "30");
             postTimer(w);
             // This tick finds nothing changed since the last one and renders nothing.
             postTimer(w);
             click(w, IDOK);
         },
         IDOK, 2, false},
        {"OK with an armed timer renders the current record once more",
         [](CDialog* w) {
             click(w, IDC_FILTER_PREVIEW);
             postTimer(w);
             // The edit is not rendered yet when OK is clicked. OK must not leave the layer with
             // the older preview, so it renders the record with angle 10.
             type(w, IDC_BLUR_ANGLE_EDIT, "10");
             click(w, IDOK);
         },
         IDOK, 2, false},
        {"Cancel with an armed timer renders nothing",
         [](CDialog* w) {
             click(w, IDC_FILTER_PREVIEW);
             postTimer(w);
             type(w, IDC_BLUR_ANGLE_EDIT, "10");
             click(w, IDCANCEL);
             // A tick that comes after Cancel must not put the filter back on the restored layer.
             postTimer(w);
         },
         IDCANCEL, 1, true},
    };
    // Runs on the camera shake dialog; the zoom, dial and backlight tests below also send the
    // timer before they count renders.
    expectPreviewCases<FilterBlurDlg>(cases);
}

TEST_F(ValueDialogs, DialDragProtocol)
{
    Recording<FilterBlurDlg> d;
    run(d, [&](CDialog* w) {
        click(w, IDC_FILTER_PREVIEW);
        postTimer(w);
        // The counts below build on this one render, so the steps stop if it is missing.
        ASSERT_EQ(d.renders(), 1);
        const POINT c = d.dial.centre();
        // The radius used for the test points, 45 per cent of the frame's width, a little less
        // than half of it.
        const int r = int(d.dial.diameter() * 0.45);
        // Packs a point the way mouse messages carry it, x in the low word and y in the high word,
        // relative to the dialog.
        auto at = [](POINT p) { return LPARAM(MAKELONG(p.x, p.y)); };
        // A press inside the frame's rectangle but outside the disc starts
        // a drag: the corner of the square.
        const POINT corner{c.x - d.dial.diameter() / 2 + 1, c.y - d.dial.diameter() / 2 + 1};
        ::SendMessageA(w->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at(corner));
        EXPECT_TRUE(d.dial.dragging);
        EXPECT_EQ(FilterBlurDlg::current().width, 99);
        EXPECT_EQ(FilterBlurDlg::current().angle, 45);
        // Moves with the button held track; nothing renders during a drag.
        ::SendMessageA(w->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, at(POINT{c.x - r / 2, c.y}));
        // Straight left of the centre is angle 0. With 45 at the upper left and 90 at the top,
        // angles grow clockwise from the left.
        EXPECT_EQ(FilterBlurDlg::current().angle, 0);
        EXPECT_EQ(text(w, IDC_BLUR_ANGLE_EDIT), "0");
        // A tick during the drag must not render.
        postTimer(w);
        EXPECT_EQ(d.renders(), 1);
        // Let go outside: the next move over the dialog ends the drag and
        // a preview follows even when nothing the edits show changed.
        ::SendMessageA(w->m_hWnd, WM_MOUSEMOVE, 0, at(POINT{c.x - r / 2, c.y}));
        // The button went up where the dialog got no message. A move without MK_LBUTTON is the
        // sign that the drag is over.
        EXPECT_FALSE(d.dial.dragging);
        postTimer(w);
        EXPECT_EQ(d.renders(), 2);
        // A press and release at the same place previews again.
        ::SendMessageA(w->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at(POINT{c.x, c.y - r - 5}));
        ::SendMessageA(w->m_hWnd, WM_LBUTTONUP, 0, at(POINT{c.x, c.y - r - 5}));
        // The point is 5 pixels beyond the radius, straight up: angle 90, and the width stays at
        // its limit. The press and release count as a drag, so a preview follows.
        EXPECT_EQ(FilterBlurDlg::current().angle, 90);
        EXPECT_EQ(FilterBlurDlg::current().width, 99);
        postTimer(w);
        EXPECT_EQ(d.renders(), 3);
        // A click outside the frame starts nothing.
        ::SendMessageA(w->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at(POINT{2, 2}));
        // A press this near the dialog's corner is outside the dial's frame and must be left to
        // the rest of the dialog.
        EXPECT_FALSE(d.dial.dragging);
        click(w, IDCANCEL);
    });
}

TEST_F(ValueDialogs, MirageListAndMotionBlurDefaults)
{
    Recording<FilterMirrageDlg> m;
    run(m, [&](CDialog* w) {
        choose(w, IDC_MIRRAGE_CONDITION, 2);
        EXPECT_EQ(FilterMirrageDlg::current().condition, 2);
        // A typed 0 is brought up to 1, although a block from outside may carry a count of 0 into
        // the record.
        type(w, IDC_MIRRAGE_COUNT_EDIT, "0");
        EXPECT_EQ(FilterMirrageDlg::current().count, 1);
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(int(::SendDlgItemMessageA(w->m_hWnd, IDC_MIRRAGE_CONDITION, CB_GETCURSEL, 0, 0)), 0);
        EXPECT_EQ(text(w, IDC_MIRRAGE_COUNT_EDIT), "4");
        click(w, IDOK);
    });
    // The preview box was never ticked, so the one render comes from OK.
    EXPECT_EQ(m.renders(), 1);
    // The motion blur's direction is set on the dial and has no edit, so the reset is checked on
    // the record, starting from a value that is not the default.
    FilterMotionBlurDlg::current().direction = 123;
    Recording<FilterMotionBlurDlg> b;
    run(b, [&](CDialog* w) {
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(FilterMotionBlurDlg::current().direction, 0);
        EXPECT_EQ(FilterMotionBlurDlg::current().strength, 13);
        click(w, IDCANCEL);
    });
}

TEST_F(ValueDialogs, ZoomModesAndTheSchematicDrag)
{
    Recording<FilterDashDlg> d;
    run(d, [&](CDialog* w) {
        // Mode, angle and clear ratio are read through this reference while the dialog changes
        // them.
        const auto& r = FilterDashDlg::current();
        EXPECT_TRUE(checked(w, IDC_DASH_RADIAL));
        click(w, IDC_FILTER_PREVIEW);
        postTimer(w);
        EXPECT_EQ(d.renders(), 1);
        // The two modes use the angle differently, so a switch brings a new angle, a new slider
        // range and a new text limit: 45, 1 to 90 and two digits. Radial goes from -45 to 45 and
        // needs three characters.
        click(w, IDC_DASH_CIRCULAR);
        EXPECT_EQ(r.shape, 1);
        EXPECT_EQ(r.angle, 45);
        EXPECT_EQ(d.angleSlider.control.rangeMin, 1);
        EXPECT_EQ(d.angleSlider.control.rangeMax, 90);
        EXPECT_EQ(int(::SendDlgItemMessageA(w->m_hWnd, IDC_DASH_ANGLE_EDIT, EM_GETLIMITTEXT, 0, 0)), 2);
        type(w, IDC_DASH_ANGLE_EDIT, "0");
        EXPECT_EQ(r.angle, 1);
        // A click on the mode in force changes nothing.
        click(w, IDC_DASH_CIRCULAR);
        EXPECT_EQ(r.angle, 1);
        // The switch to circular and the typed angle are joined into one render; the tick after it
        // has nothing left to do.
        postTimer(w);
        EXPECT_EQ(d.renders(), 2);
        postTimer(w);
        EXPECT_EQ(d.renders(), 2);
        // Going back does not restore or convert the old angle: it starts at 0, in the middle of
        // -45 to 45.
        click(w, IDC_DASH_RADIAL);
        EXPECT_EQ(r.shape, 0);
        EXPECT_EQ(r.angle, 0);
        EXPECT_EQ(d.angleSlider.control.rangeMin, -45);
        // A drag released at the schematic's centre sets clear 0.
        const POINT c = d.dial.centre();
        ::SendMessageA(w->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(c.x - 20, c.y));
        // Pressing 20 pixels left of the centre already sets a ratio; the drag does not wait for a
        // move.
        EXPECT_GT(r.clearRatio, 0);
        ::SendMessageA(w->m_hWnd, WM_LBUTTONUP, 0, MAKELONG(c.x, c.y));
        // The release point counts as well. No move message came in between, so the 0 is taken
        // from WM_LBUTTONUP itself.
        EXPECT_EQ(r.clearRatio, 0);
        EXPECT_EQ(text(w, IDC_DASH_CLEAR_EDIT), "0");
        // Defaults in circular mode go back to radial.
        click(w, IDC_DASH_CIRCULAR);
        // Pressed in circular mode, the defaults have to change the buttons and the slider's range
        // with the record, or the slider would keep 1 to 90 for a radial angle.
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(r.shape, 0);
        EXPECT_TRUE(checked(w, IDC_DASH_RADIAL));
        EXPECT_FALSE(checked(w, IDC_DASH_CIRCULAR));
        EXPECT_EQ(d.angleSlider.control.rangeMin, -45);
        EXPECT_EQ(r.clearRatio, 50);
        click(w, IDCANCEL);
    });
}

// The focus the dialog gives its first radio button as it opens must not
// switch a circular record to radial.
TEST_F(ValueDialogs, ZoomOpensInTheRecordsMode)
{
    // Set before the dialog is built, with an angle inside the circular range, so that opening has
    // no reason to change either field.
    FilterDashDlg::current().shape = 1;
    FilterDashDlg::current().angle = 30;
    Recording<FilterDashDlg> d;
    // OK is posted here and not clicked: the message waits in the queue until the callback has
    // returned, so the dialog's own loop handles it. The record that is applied afterwards must
    // still be the circular one.
    run(d, [&](CDialog* w) {
        EXPECT_TRUE(checked(w, IDC_DASH_CIRCULAR));
        EXPECT_FALSE(checked(w, IDC_DASH_RADIAL));
        EXPECT_EQ(FilterDashDlg::current().shape, 1);
        EXPECT_EQ(text(w, IDC_DASH_ANGLE_EDIT), "30");
        EXPECT_EQ(d.angleSlider.control.rangeMax, 90);
        ::PostMessageA(w->m_hWnd, WM_COMMAND, IDOK, 0);
    });
    // The applied record is what counts in the end; the checks inside the callback see only the
    // state just after opening.
    ASSERT_FALSE(d.applied.empty());
    EXPECT_EQ(d.applied.back()->shape, 1);
    EXPECT_EQ(d.applied.back()->angle, 30);
}

TEST_F(ValueDialogs, BacklightGrabsAndDrags)
{
    using QV::FlarePicker::Pt;
    // The dialog shows a picture with two points and a circle round the first one. A press grabs
    // the second point, the rim or nothing, and `grab` says which until the button is released.
    Recording<FilterLensFlareDlg> d;
    run(d, [&](CDialog* w) {
        const auto& r = FilterLensFlareDlg::current();
        click(w, IDC_FILTER_PREVIEW);
        postTimer(w);
        ASSERT_EQ(d.renders(), 1);
        const QV::FlarePicker::Picture pic = d.picture();
        // The points below are given as pixels, so the picture must be large enough to keep the
        // handles and the empty corner apart.
        ASSERT_GT(pic.width, 40);
        // The picture is the frame's square, centred in it.
        EXPECT_TRUE(d.dial.hit(POINT{pic.left, pic.top}));
        // The last pixel is at width - 1; both corners have to be hit for the picture to fill the
        // dial's area.
        EXPECT_TRUE(d.dial.hit(POINT{pic.left + pic.width - 1, pic.top + pic.height - 1}));
        auto at = [](Pt p) { return LPARAM(MAKELONG(p.x, p.y)); };
        auto press = [&](Pt p) { ::SendMessageA(w->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at(p)); };
        // The key state is passed in, as a move with no button is how the dialog learns of a
        // release outside its window.
        auto move = [&](Pt p, WPARAM keys) { ::SendMessageA(w->m_hWnd, WM_MOUSEMOVE, keys, at(p)); };
        auto release = [&](Pt p) { ::SendMessageA(w->m_hWnd, WM_LBUTTONUP, 0, at(p)); };
        // Record coordinates run from 0 to 100 across the picture. The pixel is worked out from
        // the default target while it is still in place.
        const Pt second = QV::FlarePicker::toPixel(pic, r.targetX, r.targetY);

        // A click that grabs nothing renders nothing.
        const Pt empty{pic.left + pic.width - 2, pic.top + 2};
        press(empty);
        // Nothing near the upper right corner can be grabbed with the default points, so neither
        // the press nor the release may arm a preview.
        EXPECT_EQ(d.grab, QV::FlarePicker::kNothing);
        release(empty);
        postTimer(w);
        EXPECT_EQ(d.renders(), 1);

        // The second point dragged beyond the picture stays on its edge;
        // nothing renders until the release.
        press(second);
        EXPECT_EQ(d.grab, QV::FlarePicker::kSecondPoint);
        // 50 pixels past the lower right corner. Both coordinates stop at 100, so the point
        // remains inside the picture and can be grabbed again.
        move(Pt{pic.left + pic.width + 50, pic.top + pic.height + 50}, MK_LBUTTON);
        EXPECT_EQ(r.targetX, 100.0f);
        EXPECT_EQ(r.targetY, 100.0f);
        postTimer(w);
        EXPECT_EQ(d.renders(), 1);
        release(Pt{pic.left + pic.width + 50, pic.top + pic.height + 50});
        EXPECT_EQ(d.grab, QV::FlarePicker::kNothing);
        postTimer(w);
        // The release renders once, and the applied record has the limited position.
        ASSERT_EQ(d.renders(), 2);
        EXPECT_EQ(d.applied.back()->targetX, 100.0f);

        // The rim dragged far sets a radius beyond 100; let go outside the
        // dialog, the next move ends the drag and previews.
        const Pt first = QV::FlarePicker::toPixel(pic, r.lightX, r.lightY);
        // The distance in pixels from the first point to the circle's handle at the current size,
        // so that the press lands on the rim and not on the point.
        const int rim = QV::FlarePicker::handleRadius(pic, r.size);
        press(Pt{first.x + rim, first.y});
        EXPECT_EQ(d.grab, QV::FlarePicker::kRim);
        move(Pt{first.x + 3 * pic.width, first.y}, MK_LBUTTON);
        // The size is not limited to 100 as the points are; three picture widths give a larger
        // radius.
        EXPECT_GT(r.size, 100.0f);
        move(Pt{first.x + 3 * pic.width, first.y}, 0);
        // Both the dial's drag flag and the grabbed part have to be cleared, or a later move would
        // go on changing the size.
        EXPECT_FALSE(d.dial.dragging);
        EXPECT_EQ(d.grab, QV::FlarePicker::kNothing);
        postTimer(w);
        EXPECT_EQ(d.renders(), 3);

        // The shape list and the strength edit.
        choose(w, IDC_LENSFLARE_SHAPE, 2);
        EXPECT_EQ(r.shape, 2);
        type(w, IDC_LENSFLARE_STRENGTH_EDIT, "0");
        // The lowest strength is 1, the low end of its slider.
        EXPECT_EQ(r.intensity, 1);
        // Defaults put the points back.
        click(w, IDC_FILTER_DEFAULTS);
        EXPECT_EQ(r.lightX, 20.0f);
        EXPECT_EQ(r.size, 30.0f);
        EXPECT_EQ(int(::SendDlgItemMessageA(w->m_hWnd, IDC_LENSFLARE_SHAPE, CB_GETCURSEL, 0, 0)), 0);
        // The shape, strength and defaults have armed the timer, but no tick was sent. OK
        // therefore has to apply the current record itself, and the checks after the dialog expect
        // the default size and shape.
        click(w, IDOK);
    });
    ASSERT_FALSE(d.applied.empty());
    EXPECT_EQ(d.applied.back()->size, 30.0f);
    EXPECT_EQ(d.applied.back()->shape, 0);
}

} // namespace
