// The gradation command in the started program: its enabling, the editor
// driven through its controls inside the modal run, and "完了" pasting one
// floating square over the document in one undo step.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/DocImage.h"
#include "document/TvkPinsel.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "framework/TestSeams.h"
#include "app/shell/testing/GeneratorCommand.h"
#include "generators/common/win/ColourPick.h"
#include "generators/gradation/GradationPresets.h"
#include "generators/gradation/win/ToolGradationDlg.h"
#include "ui/common/params/win/CParamFileIODlg.h"
#include "ui/common/params/win/tests/PresetFileChecks.h"
#include "ui/controls/SliderNotify.h"

namespace gradation_command_test {

// Runs the gradation editor in its modal loop and plays the user with clicks, typed text and mouse
// messages sent straight to the dialog. The editor has two pages, the kind first and its settings
// second; the same button goes on from the first and finishes on the second. The current setting,
// the preset cells and the document-size flag are static, so they outlive a dialog within a test.
// The later namespaces take over this fixture and its helpers by using-declarations, because gtest
// wants one fixture class for one suite name.
constexpr UINT kCommand = 34991;

// Catches the answer of an update handler without any menu. The flag starts as false, so a handler
// that never calls Enable counts as disabling the command.
class RecordingCmdUI : public CCmdUI {
public:
    void Enable(bool on) override { enabled = on; }
    bool enabled = false;
};

using namespace generators_test;
// The index counts within the list of the kind chosen, so a number has no meaning by itself: 1 is
// ReversingSpiral for two colours, 3 is CornersHlsShort for four.
void chooseSubtype(CDialog* d, int index) { choose(d, ToolGradationDlg::IdSubtype, index); }

class GradationCommand : public generators_test::GeneratorCommand {
protected:
    void Prepare() override { ToolGradationDlg::resetForTest(); }
    void Clear() override { ToolGradationDlg::resetForTest(); }
    // Calls the frame's update handler directly. Each call uses a fresh ui, so an earlier answer
    // cannot be taken for a new one.
    bool commandEnabled()
    {
        RecordingCmdUI ui;
        main->OnUpdateToolGradation(&ui);
        return ui.enabled;
    }
    // Runs the command with the steps inside the editor.
    void run(std::function<void(CDialog*)> inside) { runCommand(kCommand, std::move(inside)); }
};

// Sets the engine's target by hand, as the answer has to follow it, and starts from a state that
// is enabled, so each refusal after it comes from the change just made.
TEST_F(GradationCommand, EnabledForAListedRgbLayerOnly)
{
    EXPECT_FALSE(commandEnabled()) << "no document";
    DocImage* image = newDocument(40, 30);
    ASSERT_NE(image, nullptr);
    QV::FBitmap* layer = image->activeLayerNode();
    ASSERT_NE(layer, nullptr);
    main->engine.target = layer;
    EXPECT_TRUE(commandEnabled());
    layer->listed = 0;
    EXPECT_FALSE(commandEnabled()) << "unlisted layer";
    layer->listed = 1;
    main->engine.target = image->layerGroup();
    EXPECT_FALSE(commandEnabled()) << "group";
    main->engine.target = layer->mask;
    // Without a mask the target would be null, which is the case after this one, so the
    // expectation is made only when there is one.
    if (layer->mask) {
        EXPECT_FALSE(commandEnabled()) << "mask";
    }
    main->engine.target = nullptr;
    EXPECT_FALSE(commandEnabled()) << "no target";
}

class GradationPaste : public GradationCommand, public ::testing::WithParamInterface<SquareCase> {};

TEST_P(GradationPaste, FinishPastesOneFloatingSquareAndOneUndoTakesItBack)
{
    const SquareCase c = GetParam();
    DocImage* image = newDocument(c.width, c.height);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(main->engine.target, image->activeLayerNode());
    expectPastedSquare<ToolGradationDlg>(
        image, c, kCommand,
        [](ToolGradationDlg* d) {
            EXPECT_EQ(text(d, ToolGradationDlg::IdNext), "次へ(&N)>");
            click(d, ToolGradationDlg::IdNext);
            EXPECT_EQ(text(d, ToolGradationDlg::IdNext), "完了");
            // Opening the settings page renders the preview once; the second click on the same
            // button then finishes.
            EXPECT_EQ(d->previewRenders(), 1);
            click(d, ToolGradationDlg::IdNext);
        },
        [](QV::FBitmap* f) {
            // The default four-colour RGB gradation: red at the top-left corner.
            EXPECT_EQ(f->channel(0)->valueAt(QV::Point(0, 0)) >> 8, 0xFF);
            // Channel values have 16 bits, so the shift leaves the high byte: 0xFF00 and 0xFFFF
            // both pass as 0xFF.
            EXPECT_EQ(f->channel(2)->valueAt(QV::Point(0, 0)) >> 8, 0);
        });
}

// The square has the longer edge as its side and is centred: for 640 by 480 the side is 640 and
// the top (480 - 640) / 2 = -80.
INSTANTIATE_TEST_SUITE_P(WideAndTall, GradationPaste,
                         ::testing::Values(SquareCase{600, 400, 600, 0, -100}, SquareCase{300, 500, 500, -100, 0},
                                           SquareCase{640, 480, 640, 0, -80}));

TEST_F(GradationCommand, CancelFromEitherPagePastesNothing)
{
    DocImage* image = newDocument(60, 40);
    ASSERT_NE(image, nullptr);
    expectCancelsPasteNothing(image, kCommand, ToolGradationDlg::IdNext);
}

// Were the editor to open, the two clicks would lead it through both pages to its end, so the test
// would fail and not hang.
TEST_F(GradationCommand, WithoutDocumentNothingRuns)
{
    bool ran = false;
    run([&](CDialog* d) {
        ran = true;
        click(d, ToolGradationDlg::IdNext);
        click(d, ToolGradationDlg::IdNext);
    });
    EXPECT_FALSE(ran);
}

TEST_F(GradationCommand, EditorPagesParametersAndPreviewRenders)
{
    DocImage* image = newDocument(50, 50);
    ASSERT_NE(image, nullptr);
    run([](CDialog* d) {
        auto* dlg = dynamic_cast<ToolGradationDlg*>(d);
        ASSERT_NE(dlg, nullptr);
        QV::GradationSetting& s = ToolGradationDlg::current();
        EXPECT_FALSE(enabled(d, ToolGradationDlg::IdBack));
        EXPECT_FALSE(enabled(d, ToolGradationDlg::IdDefaults));
        click(d, ToolGradationDlg::IdTwoColour);
        EXPECT_EQ(s.kind, 1);
        click(d, ToolGradationDlg::IdNext);
        EXPECT_FALSE(dlg->onKindPage());
        EXPECT_FALSE(visible(d, ToolGradationDlg::IdTwoColour));
        EXPECT_TRUE(visible(d, ToolGradationDlg::IdSubtype));
        EXPECT_TRUE(enabled(d, ToolGradationDlg::IdBack));
        EXPECT_TRUE(enabled(d, ToolGradationDlg::IdFile));
        // The spiral has one parameter.
        EXPECT_EQ(text(d, ToolGradationDlg::IdFirstEdit), "360");
        EXPECT_FALSE(visible(d, ToolGradationDlg::IdSecondEdit));
        EXPECT_EQ(s.type(), QV::ToolGradation::Spiral);

        // The reversing spiral: typing beyond the range clamps the value
        // and moves the slider while the edit keeps the text.
        chooseSubtype(d, 1);
        EXPECT_EQ(s.type(), QV::ToolGradation::ReversingSpiral);
        EXPECT_TRUE(visible(d, ToolGradationDlg::IdSecondEdit));
        EXPECT_EQ(text(d, ToolGradationDlg::IdFirstLabel), "回転数");
        EXPECT_EQ(dlg->firstSlider.rangeMin, -10);
        EXPECT_EQ(dlg->firstSlider.rangeMax, 10);
        ::SetDlgItemTextA(d->m_hWnd, ToolGradationDlg::IdFirstEdit, "500");
        EXPECT_EQ(s.param1, 10);
        EXPECT_EQ(dlg->firstSlider.pos[0], 10);
        EXPECT_EQ(text(d, ToolGradationDlg::IdFirstEdit), "500");
        ::SetDlgItemTextA(d->m_hWnd, ToolGradationDlg::IdSecondEdit, "0");
        EXPECT_EQ(s.param2, 1);

        // A drag renders blocks of 4, its release single pixels; the same
        // value again renders nothing.
        int before = dlg->previewRenders();
        notifySlider(d, ToolGradationDlg::IdFirstSlider, SliderDragStep, 3);
        EXPECT_EQ(s.param1, 3);
        EXPECT_EQ(s.blockSize, 4);
        EXPECT_EQ(dlg->previewRenders(), before + 1);
        // The value is 3 as in the drag step, yet the release renders, because the block size goes
        // from 4 back to 1. The typed "3" after it changes neither and renders nothing.
        notifySlider(d, ToolGradationDlg::IdFirstSlider, SliderEnded, 3);
        EXPECT_EQ(s.blockSize, 1);
        EXPECT_EQ(dlg->previewRenders(), before + 2);
        ::SetDlgItemTextA(d->m_hWnd, ToolGradationDlg::IdFirstEdit, "3");
        EXPECT_EQ(dlg->previewRenders(), before + 2);

        // To the four-colour kind and back: both keep their choices.
        click(d, ToolGradationDlg::IdBack);
        EXPECT_TRUE(dlg->onKindPage());
        EXPECT_EQ(text(d, ToolGradationDlg::IdNext), "次へ(&N)>");
        click(d, ToolGradationDlg::IdFourColour);
        click(d, ToolGradationDlg::IdNext);
        chooseSubtype(d, 3);
        EXPECT_EQ(s.type(), QV::ToolGradation::CornersHlsShort);
        click(d, ToolGradationDlg::IdBack);
        click(d, ToolGradationDlg::IdTwoColour);
        click(d, ToolGradationDlg::IdNext);
        EXPECT_EQ(s.type(), QV::ToolGradation::ReversingSpiral);
        EXPECT_EQ(s.param1, 3);
        EXPECT_EQ(s.param2, 1);

        // "初期設定" gives the sub-type's defaults back.
        click(d, ToolGradationDlg::IdDefaults);
        EXPECT_EQ(s.param1, 2);
        EXPECT_EQ(s.param2, 1);
        EXPECT_EQ(text(d, ToolGradationDlg::IdFirstEdit), "2");
        click(d, ToolGradationDlg::IdBack);
        click(d, ToolGradationDlg::IdFourColour);
        click(d, ToolGradationDlg::IdNext);
        // The defaults button was pressed for the two-colour kind, so the four-colour kind still
        // has its choice.
        EXPECT_EQ(s.type(), QV::ToolGradation::CornersHlsShort);
        click(d, IDCANCEL);
    });
    EXPECT_EQ(image->root->activeNodes.count(), 0);
}

TEST_F(GradationCommand, PreviewFollowsTheMultiColourAngle)
{
    DocImage* image = newDocument(50, 50);
    ASSERT_NE(image, nullptr);
    run([](CDialog* d) {
        auto* dlg = dynamic_cast<ToolGradationDlg*>(d);
        ASSERT_NE(dlg, nullptr);
        click(d, ToolGradationDlg::IdMultiColour);
        click(d, ToolGradationDlg::IdNext);
        EXPECT_FALSE(visible(d, ToolGradationDlg::IdSubtype));
        EXPECT_EQ(dlg->firstSlider.rangeMin, -179);
        const int side = dlg->previewSide(), stride = dlg->previewStride();
        ASSERT_GT(side, 2);
        // Angle 0 runs left to right: red on the left, yellow on the right
        // (rows are bottom-up, blue-green-red).
        const auto& p = dlg->previewPixels();
        // Offset 0 is the bottom left pixel, and its bytes are blue, green, red, so p[2] is red
        // and p[1] green. Red and yellow differ in green alone, so that byte is enough at the
        // right end.
        EXPECT_EQ(p[2], 0xFF);
        EXPECT_EQ(p[1], 0);
        EXPECT_EQ(p[size_t(side - 1) * 3 + 1], 0xFF);
        ::SetDlgItemTextA(d->m_hWnd, ToolGradationDlg::IdFirstEdit, "-400");
        EXPECT_EQ(ToolGradationDlg::current().param1, -179);
        // Nearly right to left now: yellow on the left; every sampled pixel
        // is the model's colour, bottom-up.
        EXPECT_GT(p[size_t(stride) * size_t(side / 2) + 1], 0xF0);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{side - 1, 0}, std::pair{side / 2, side / 3},
                                   std::pair{0, side - 1}, std::pair{side - 1, side - 1}}) {
            const QV::GradationRgb c = dlg->preview.colorAt(x, y);
            // The model counts y from the top and the buffer from the bottom: with a side of 100,
            // y = 33 is stored row 66, and y = 0 is the last row, 99. Rows lie stride bytes apart,
            // pixels 3.
            const size_t at = size_t(stride) * size_t(side - 1 - y) + size_t(x) * 3;
            EXPECT_EQ(p[at + 2], c.red >> 8) << x << "," << y;
            EXPECT_EQ(p[at + 1], c.green >> 8) << x << "," << y;
            EXPECT_EQ(p[at], c.blue >> 8) << x << "," << y;
        }
        click(d, IDCANCEL);
    });
}

} // namespace gradation_command_test

namespace gradation_swatch_test {

using gradation_command_test::click;
using gradation_command_test::enabled;
using gradation_command_test::GradationCommand;

void mouse(CDialog* d, UINT msg, int x, int y, WPARAM keys = 0)
{
    ::SendMessageA(d->m_hWnd, msg, keys, MAKELPARAM(x, y));
}
// A click without moving: hover, press, release.
void clickAt(CDialog* d, int x, int y, WPARAM keys = 0)
{
    // The move comes first because the press works on the swatch hovered by then. The release goes
    // without MK_LBUTTON, as Windows sends it, but keeps Shift if the caller gave it.
    mouse(d, WM_MOUSEMOVE, x, y, keys);
    mouse(d, WM_LBUTTONDOWN, x, y, keys | MK_LBUTTON);
    mouse(d, WM_LBUTTONUP, x, y, keys);
}

// Replaces the colour picker by a function that answers at once, so a click on a swatch or the
// strip needs no second modal dialog. A test sets answer before the click and reads offered after
// it.
class GradationSwatches : public GradationCommand {
protected:
    void SetUp() override
    {
        GradationCommand::SetUp();
        ASSERT_NE(newDocument(50, 50), nullptr);
        generators::setColourPickForTest([this](CWnd*, QV::Color16& c) {
            // Noted before the answer overwrites c, so offered holds what the editor passed in.
            // Without an answer c goes back unchanged.
            offered.push_back(c);
            if (answer)
                c = *answer;
            return true;
        });
    }
    void TearDown() override
    {
        // Taken out first, since the function holds a pointer to this fixture and must not outlive
        // it.
        generators::setColourPickForTest(nullptr);
        GradationCommand::TearDown();
    }
    // Opens the editor on a kind's settings page.
    void onKind(int kindButton, std::function<void(ToolGradationDlg*)> steps)
    {
        run([&](CDialog* d) {
            auto* dlg = dynamic_cast<ToolGradationDlg*>(d);
            ASSERT_NE(dlg, nullptr);
            click(d, kindButton);
            click(d, ToolGradationDlg::IdNext);
            // A failed ASSERT inside steps returns from steps only, so the cancel after it still
            // closes the editor.
            steps(dlg);
            click(d, IDCANCEL);
            // Still inside the modal run, so the dialog object can be asked; closing must have
            // stopped the hover timer.
            EXPECT_FALSE(dlg->hoverTimerRunning());
        });
    }
    // One entry for each call, so its size also tells whether the picker was opened.
    std::vector<QV::Color16> offered;
    std::optional<QV::Color16> answer;   // none: the dialog was cancelled
};

TEST_F(GradationSwatches, ClickingACornerSwatchEditsItsColour)
{
    answer = QV::Color16(0, 0x8000, 0, 0xFFFF);
    onKind(ToolGradationDlg::IdFourColour, [this](ToolGradationDlg* d) {
        const QV::GradationPreviewGeometry g = d->geometry();
        const int renders = d->previewRenders();
        // Top right: stop 1, yellow.
        mouse(d, WM_MOUSEMOVE, g.ox + g.side - 30, g.oy + 10);
        EXPECT_EQ(d->hovered(), 1);
        EXPECT_TRUE(d->hoverTimerRunning());
        clickAt(d, g.ox + g.side - 30, g.oy + 10);
        ASSERT_EQ(offered.size(), 1u);
        EXPECT_EQ(offered[0].r, 0xFFFF);
        EXPECT_EQ(offered[0].g, 0xFFFF);
        EXPECT_EQ(offered[0].a, 0xFFFF);
        // An edit has to arrive in two places, the editor's working stops and the current setting.
        EXPECT_EQ(d->workingStops()[1].green, 0x8000);
        EXPECT_EQ(d->workingStops()[1].red, 0);
        EXPECT_EQ(ToolGradationDlg::current().stops[1].green, 0x8000);
        EXPECT_EQ(d->previewRenders(), renders + 1);
        // Off the swatches: nothing hovered, the timer stops.
        mouse(d, WM_MOUSEMOVE, g.ox + g.side / 2, g.oy + g.side / 2);
        EXPECT_EQ(d->hovered(), -1);
        EXPECT_FALSE(d->hoverTimerRunning());
        // Shift hides the hovered swatch; a click then writes nothing.
        clickAt(d, g.ox + 5, g.oy + 5, MK_SHIFT);
        // -1 means that no swatch is under the pointer, -2 that Shift hides the one that is.
        EXPECT_EQ(d->hovered(), -2);
        EXPECT_EQ(offered.size(), 1u);
    });
}

TEST_F(GradationSwatches, ColourButtonsByKind)
{
    onKind(ToolGradationDlg::IdTwoColour, [](ToolGradationDlg* d) {
        // The button ids are the GradationStops operations themselves. Two stops can change places
        // left and right, but there is no pair above and below and no inner stop to spread.
        EXPECT_TRUE(enabled(d, QV::GradationStops::SwapLeftRight));
        EXPECT_FALSE(enabled(d, QV::GradationStops::SwapTopBottom));
        EXPECT_FALSE(enabled(d, QV::GradationStops::SpreadEvenly));
        const QV::GradationStop left = d->workingStops()[0], right = d->workingStops()[1];
        click(d, QV::GradationStops::SwapLeftRight);
        EXPECT_EQ(d->workingStops()[0].green, right.green);
        EXPECT_EQ(d->workingStops()[1].green, left.green);
        EXPECT_EQ(ToolGradationDlg::current().stops[0].green, right.green);
    });
}

// Each colour button shows its picture within its edges and tells what it
// does in its tip.
TEST_F(GradationSwatches, ColourButtonsTipTheirCaptionsAndTheirPicturesFit)
{
    // In the order of the button ids, counted from IdFirstColourButton; a new button needs its
    // caption at the same place here, and the 10 raised in the array and in the loop.
    static const char* const kCaptions[10] = {
        "上下の色を入れ替える", "左右の色を入れ替える", "対角の色を入れ替える", "上２色を入れ替える",
        "下２色を入れ替える", "左２色を入れ替える", "右２色を入れ替える", "左回転", "右回転", "均等"};
    onKind(ToolGradationDlg::IdFourColour, [](ToolGradationDlg* d) {
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(kCaptions[i]);
            HWND button = ::GetDlgItem(d->m_hWnd, ToolGradationDlg::IdFirstColourButton + i);
            ASSERT_NE(button, nullptr);
            // The request a tooltip control would send, built by hand so that nothing has to hover
            // and wait. TTF_IDISHWND says that idFrom is the button's window handle, and the
            // cleared lpszText shows afterwards whether the dialog answered.
            TOOLTIPTEXTA tip{};
            tip.hdr.hwndFrom = nullptr;
            tip.hdr.idFrom = reinterpret_cast<UINT_PTR>(button);
            tip.hdr.code = TTN_NEEDTEXTA;
            tip.uFlags = TTF_IDISHWND;
            d->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
            ASSERT_NE(tip.lpszText, nullptr);
            EXPECT_STREQ(tip.lpszText, kCaptions[i]);
            auto icon = reinterpret_cast<HICON>(::SendMessageA(button, BM_GETIMAGE, IMAGE_ICON, 0));
            ASSERT_NE(icon, nullptr);
            ICONINFO info{};
            ASSERT_TRUE(::GetIconInfo(icon, &info));
            BITMAP bm{};
            ::GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
            // GetIconInfo makes copies of the bitmaps for the caller, who has to delete them, or
            // each round of the loop would leak them. A black-and-white icon has no colour bitmap.
            if (info.hbmColor)
                ::DeleteObject(info.hbmColor);
            ::DeleteObject(info.hbmMask);
            RECT room{};
            ::GetClientRect(button, &room);
            // Within the button's raised edges on every side.
            EXPECT_LE(bm.bmWidth, room.right - room.left - 4);
            EXPECT_LE(bm.bmWidth, room.bottom - room.top - 4);
        }
    });
}

TEST_F(GradationSwatches, TheStripAddsEditsDragsAndSpreadsStops)
{
    onKind(ToolGradationDlg::IdMultiColour, [this](ToolGradationDlg* d) {
        const QV::GradationPreviewGeometry g = d->geometry();
        const int y = g.stripTop() + 30;
        // A quarter of the way along the strip, which begins 16 pixels in from the preview's left
        // edge. This is away from both end markers, so a click here adds a stop.
        const int x = g.ox + 16 + g.stripLength() / 4;
        ASSERT_EQ(d->workingStops().size(), 2u);
        // Cancelled over empty strip: the stop is still added, with the
        // preview's colour there and mark 0.
        answer.reset();
        clickAt(d, x, y);
        ASSERT_EQ(d->workingStops().size(), 3u);
        const QV::GradationStop added = d->workingStops()[1];
        EXPECT_EQ(added.position, QV::GradationStops::positionAt(g, x, false));
        EXPECT_EQ(added.mark, 0);
        ASSERT_EQ(offered.size(), 1u);
        EXPECT_EQ(added.red, offered[0].r);
        EXPECT_EQ(added.green, offered[0].g);
        EXPECT_EQ(d->hovered(), 1);
        // A click on its marker edits it.
        answer = QV::Color16(0, 0, 0xFFFF, 0xFFFF);
        // Three pixels beside the marker's position still hits it: the count stays 3 and the
        // colour changes.
        clickAt(d, x + 3, y);
        ASSERT_EQ(d->workingStops().size(), 3u);
        EXPECT_EQ(d->workingStops()[1].blue, 0xFFFF);
        EXPECT_EQ(d->workingStops()[1].red, 0);
        // Dragged past the end it stays inner, at 999.
        mouse(d, WM_MOUSEMOVE, x, y);
        mouse(d, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
        mouse(d, WM_MOUSEMOVE, g.ox + g.side + 40, y, MK_LBUTTON);
        mouse(d, WM_LBUTTONUP, g.ox + g.side + 40, y);
        // The release is 40 pixels beyond the preview's edge; an inner stop is held to 1..999, so
        // it cannot reach or pass an end stop.
        EXPECT_EQ(d->workingStops()[1].position, 999);
        EXPECT_EQ(ToolGradationDlg::current().stops[1].position, 999);
        // "均等" puts the middle one of three at 500.
        click(d, QV::GradationStops::SpreadEvenly);
        EXPECT_EQ(d->workingStops()[1].position, 500);
        // With Shift the click always adds, within 1..999.
        answer.reset();
        clickAt(d, g.ox + 16, y, MK_SHIFT);
        ASSERT_EQ(d->workingStops().size(), 4u);
        // The strip's left end is where stop 0 lies, and without Shift the click would hit that
        // one. With it a stop is added and held to 1; stops are kept by position, so it comes
        // before the one at 500.
        EXPECT_EQ(d->workingStops()[1].position, 1);
        // "色を削除する" removes the hovered inner stop, and nothing once
        // none is hovered.
        ASSERT_EQ(d->hovered(), 1);
        ::SendMessageA(d->m_hWnd, WM_COMMAND, ToolGradationDlg::IdDeleteColour, 0);
        ASSERT_EQ(d->workingStops().size(), 3u);
        // The stop at 500 has moved up from index 2, so the one deleted was the stop at 1.
        EXPECT_EQ(d->workingStops()[1].position, 500);
        EXPECT_EQ(ToolGradationDlg::current().stops.size(), 3u);
        // Deleting clears the hover although the pointer has not moved, so the command sent again
        // finds nothing to delete.
        EXPECT_EQ(d->hovered(), -1);
        ::SendMessageA(d->m_hWnd, WM_COMMAND, ToolGradationDlg::IdDeleteColour, 0);
        EXPECT_EQ(d->workingStops().size(), 3u);
        // The end stops cannot be deleted.
        mouse(d, WM_MOUSEMOVE, g.ox + 16, y);
        EXPECT_EQ(d->hovered(), 0);
        ::SendMessageA(d->m_hWnd, WM_COMMAND, ToolGradationDlg::IdDeleteColour, 0);
        EXPECT_EQ(d->workingStops().size(), 3u);
    });
}

} // namespace gradation_swatch_test

namespace gradation_shot_test {

using gradation_command_test::checked;
using gradation_command_test::click;
using gradation_command_test::GradationCommand;
using gradation_command_test::saveShot;

// The settings page of the two-colour kind with the document's frame, as
// the baseline shows it.
TEST_F(GradationCommand, SettingsPagePaintsAsTheBaselineShows)
{
    ASSERT_NE(newDocument(600, 400), nullptr);
    // Stays false if the steps never run, so the check after the dialog covers that too.
    bool saved = false;
    run([&](CDialog* d) {
        click(d, ToolGradationDlg::IdTwoColour);
        click(d, ToolGradationDlg::IdNext);
        EXPECT_FALSE(ToolGradationDlg::showDocumentSize());
        click(d, ToolGradationDlg::IdShowDocumentSize);
        EXPECT_TRUE(ToolGradationDlg::showDocumentSize());
        saved = saveShot(d, "gradation_settings");
        click(d, IDCANCEL);
    });
    EXPECT_TRUE(saved);
    // The flag outlives the dialog and shows at the next opening.
    run([](CDialog* d) {
        EXPECT_TRUE(checked(d, ToolGradationDlg::IdShowDocumentSize));
        click(d, IDCANCEL);
    });
}

} // namespace gradation_shot_test

namespace gradation_grid_test {

using gradation_command_test::click;
using gradation_command_test::enabled;
using gradation_command_test::GradationCommand;
using gradation_command_test::item;
using gradation_command_test::visible;
using QV::GradationPresets;
using QV::GradationSetting;

// Maps the screen rectangle into the dialog's client area, where the mouse messages of clickGrid()
// are counted. The 2 treats the RECT as two points, its corners.
RECT gridRect(CDialog* d)
{
    RECT r{};
    ::GetWindowRect(item(d, ToolGradationDlg::IdPresetGrid), &r);
    ::MapWindowPoints(HWND_DESKTOP, d->m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    return r;
}
// A left click at (x, y) of the grid window.
void clickGrid(CDialog* d, int x, int y)
{
    const RECT r = gridRect(d);
    ::SendMessageA(d->m_hWnd, WM_LBUTTONDOWN, 0, MAKELPARAM(r.left + x, r.top + y));
    ::SendMessageA(d->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(r.left + x, r.top + y));
}
// Aims 10 pixels into the cell, after an offset of 1. Cell 7 unscrolled is column 3, row 1: x = 1
// + 96 + 10 = 107, y = 1 + 32 + 10 = 43. Only two rows show, so the cell must lie on row
// scrollRow() or the one after; otherwise the click misses the grid.
void clickCell(ToolGradationDlg* d, int k)
{
    clickGrid(d, 1 + (k % 4) * 32 + 10, 1 + (k / 4 - d->scrollRow()) * 32 + 10);
}
// Sends what the scroll bar itself would send, with its window as the sender. pos has a meaning
// only for the thumb codes and travels in 16 bits.
void scroll(CDialog* d, UINT code, int pos = 0)
{
    ::SendMessageA(d->m_hWnd, WM_VSCROLL, MAKEWPARAM(code, pos), LPARAM(item(d, ToolGradationDlg::IdPresetScroll)));
}
void command(CDialog* d, int id) { ::SendMessageA(d->m_hWnd, WM_COMMAND, WPARAM(id), 0); }
// The grid image's pixel (x, y) as 0xRRGGBB.
uint32_t gridPixel(const ToolGradationDlg* d, int x, int y)
{
    // Unlike the preview's buffer this one runs from the top row down, and it holds the whole
    // grid, whether scrolled into view or not.
    const uint8_t* p = d->gridPixels() + size_t(y) * size_t(d->gridStride()) + size_t(x) * 3;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}
int registeredCount()
{
    int n = 0;
    for (const GradationSetting& c : ToolGradationDlg::presetCells())
        n += c.registered ? 1 : 0;
    return n;
}

TEST_F(GradationCommand, PresetGridShowsTheDefaultCellsAndLoadsOneByClick)
{
    ASSERT_NE(newDocument(60, 40), nullptr);
    run([](CDialog* c) {
        auto* d = dynamic_cast<ToolGradationDlg*>(c);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(visible(d, ToolGradationDlg::IdPresetGrid));
        EXPECT_FALSE(enabled(d, ToolGradationDlg::IdFile));
        click(d, ToolGradationDlg::IdNext);
        EXPECT_TRUE(visible(d, ToolGradationDlg::IdPresetGrid));
        EXPECT_TRUE(visible(d, ToolGradationDlg::IdPresetScroll));
        EXPECT_TRUE(enabled(d, ToolGradationDlg::IdFile));
        const RECT r = gridRect(d);
        // Four cells of 32 across make 128; two rows of 32 and 2 more pixels make 66.
        EXPECT_EQ(r.right - r.left, 128);
        EXPECT_EQ(r.bottom - r.top, 66);
        ASSERT_EQ(ToolGradationDlg::presetCells().size(), size_t(GradationPresets::kCellCount));
        EXPECT_EQ(registeredCount(), 5);
        ASSERT_NE(d->gridPixels(), nullptr);
        // Cell k at column k mod 4, row k / 4: the thumbnails of the
        // defaults, then white.
        EXPECT_EQ(gridPixel(d, 0, 0), 0xFF0000u);
        // Pixel (37, 37) lies in column 1, row 1, which is cell 5, an empty one.
        EXPECT_EQ(gridPixel(d, 32 + 5, 32 + 5), 0xFFFFFFu);
        const std::vector<GradationSetting> defaults = GradationPresets::defaults();
        std::vector<uint8_t> thumb(32 * 32 * 3);
        for (int k : {0, 1, 2, 3, 4, 5, 39}) {
            GradationPresets::thumbnail(defaults[size_t(k)], thumb.data(), 32 * 3);
            for (int y = 0; y < 32; ++y)
                ASSERT_EQ(std::memcmp(d->gridPixels() + size_t((k / 4) * 32 + y) * size_t(d->gridStride()) +
                                          size_t(k % 4) * 32 * 3,
                                      thumb.data() + size_t(y) * 32 * 3, 32 * 3),
                          0)
                    << "cell " << k << " row " << y;
        }
        // A click loads the two-colour spiral of cell 2.
        clickCell(d, 2);
        EXPECT_EQ(d->selectedCell(), 2);
        EXPECT_EQ(ToolGradationDlg::current().kind, GradationSetting::TwoColour);
        EXPECT_EQ(ToolGradationDlg::current().param1, 444);
        EXPECT_EQ(gradation_command_test::text(d, ToolGradationDlg::IdFirstEdit), "444");
        EXPECT_EQ(d->workingStops().size(), 2u);
        // An empty cell is selected and loads nothing.
        clickCell(d, 5);
        EXPECT_EQ(d->selectedCell(), 5);
        EXPECT_EQ(ToolGradationDlg::current().kind, GradationSetting::TwoColour);
        // Back on the first page the grid hides.
        click(d, ToolGradationDlg::IdBack);
        EXPECT_FALSE(visible(d, ToolGradationDlg::IdPresetGrid));
        EXPECT_FALSE(enabled(d, ToolGradationDlg::IdFile));
        click(d, IDCANCEL);
    });
}

TEST_F(GradationCommand, PresetMenuRegistersDeletesAndRestoresCells)
{
    ASSERT_NE(newDocument(60, 40), nullptr);
    run([](CDialog* c) {
        auto* d = dynamic_cast<ToolGradationDlg*>(c);
        click(d, ToolGradationDlg::IdMultiColour);
        click(d, ToolGradationDlg::IdNext);
        // Cell 7 is empty, so selecting it leaves the multi-colour setting in place for the
        // registering below.
        clickCell(d, 7);
        ASSERT_EQ(d->selectedCell(), 7);
        command(d, ToolGradationDlg::IdRegisterCell);
        const GradationSetting& cell = ToolGradationDlg::presetCells()[7];
        EXPECT_EQ(cell.registered, 1);
        EXPECT_EQ(cell.kind, GradationSetting::MultiColour);
        EXPECT_TRUE(cell.sameAs(ToolGradationDlg::current()));
        EXPECT_NE(gridPixel(d, 3 * 32 + 16, 32 + 16), 0xFFFFFFu);
        click(d, IDCANCEL);
    });
    // The cells outlive the dialog; the selection starts at 0 again.
    run([](CDialog* c) {
        auto* d = dynamic_cast<ToolGradationDlg*>(c);
        click(d, ToolGradationDlg::IdNext);
        EXPECT_EQ(d->selectedCell(), 0);
        EXPECT_EQ(registeredCount(), 6);
        EXPECT_NE(gridPixel(d, 3 * 32 + 16, 32 + 16), 0xFFFFFFu);
        clickCell(d, 7);
        command(d, ToolGradationDlg::IdDeleteCell);
        EXPECT_EQ(ToolGradationDlg::presetCells()[7].registered, 0);
        EXPECT_EQ(gridPixel(d, 3 * 32 + 16, 32 + 16), 0xFFFFFFu);
        // A deleted default comes back with the rest.
        clickCell(d, 0);
        command(d, ToolGradationDlg::IdDeleteCell);
        // Six, less cell 7 and cell 0. Restoring then gives the 5 defaults again.
        EXPECT_EQ(registeredCount(), 4);
        EXPECT_EQ(gridPixel(d, 0, 0), 0xFFFFFFu);
        command(d, ToolGradationDlg::IdResetCells);
        EXPECT_EQ(registeredCount(), 5);
        EXPECT_EQ(gridPixel(d, 0, 0), 0xFF0000u);
        click(d, IDCANCEL);
    });
}

TEST_F(GradationCommand, PresetGridScrollsAndTheStripPastTheLastCellSelectsNothing)
{
    ASSERT_NE(newDocument(60, 40), nullptr);
    run([](CDialog* c) {
        auto* d = dynamic_cast<ToolGradationDlg*>(c);
        click(d, ToolGradationDlg::IdNext);
        // row is the row expected afterwards. The steps build on each other, so changing one
        // shifts what the later ones start from.
        struct Step {
            UINT code;
            int pos;
            int row;
        };
        const Step steps[] = {
            {SB_LINEDOWN, 0, 1}, {SB_PAGEDOWN, 0, 3}, {SB_THUMBTRACK, 6, 6}, {SB_PAGEDOWN, 0, 8},
            {SB_LINEDOWN, 0, 8}, {SB_LINEUP, 0, 7},   {SB_PAGEUP, 0, 5},     {SB_TOP, 0, 0},
            {SB_LINEUP, 0, 0},   {SB_BOTTOM, 0, 8},   {SB_ENDSCROLL, 0, 8},
        };
        // A page is the two rows that show: 1 + 2 = 3 going down, 7 - 2 = 5 going up. Ten rows
        // less the two showing put the last position at 8, so 6 + 2 reaches it and one line more
        // stays there.
        for (const Step& s : steps) {
            scroll(d, s.code, s.pos);
            EXPECT_EQ(d->scrollRow(), s.row) << "code " << s.code;
            // The bar's own position has to follow the dialog's row. SB_CTL, because the handle is
            // that of a scroll bar control.
            EXPECT_EQ(::GetScrollPos(item(d, ToolGradationDlg::IdPresetScroll), SB_CTL), s.row);
        }
        const GradationSetting before = ToolGradationDlg::current();
        // Rows 8 and 9 show; the strip below them would be cells 40 to 43.
        clickGrid(d, 10, 65);
        // (65 - 1) / 32 = 2 would be row 8 + 2 = 10 and cell 40, beyond the last cell 39, so
        // selection and setting stay.
        EXPECT_EQ(d->selectedCell(), 0);
        EXPECT_TRUE(ToolGradationDlg::current().sameAs(before));
        clickGrid(d, 10, 40);
        // (40 - 1) / 32 = 1, so row 8 + 1 = 9 and cell 9 * 4 = 36.
        EXPECT_EQ(d->selectedCell(), 36);
        click(d, IDCANCEL);
    });
}

TEST_F(GradationCommand, PresetFilesThroughTheParameterSetDialog)
{
    ASSERT_NE(newDocument(60, 40), nullptr);
    run([](CDialog* c) {
        auto* d = dynamic_cast<ToolGradationDlg*>(c);
        click(d, ToolGradationDlg::IdNext);
        // Scrolled down first, so that the row tells a load from the other outcomes: it stays at 8
        // after the save and the refused file and goes to 0 after a load.
        scroll(d, SB_BOTTOM);
        // Saving offers one set per registered cell.
        size_t offered = 0;
        fw::test::OnNextDialog([&](CDialog* f) {
            auto* io = dynamic_cast<CParamFileIODlg*>(f);
            ASSERT_NE(io, nullptr);
            EXPECT_EQ(io->m_ext, ".FGR");
            EXPECT_EQ(io->m_file.description, GradationPresets::kDescription);
            offered = io->m_file.sets.size();
            f->EndDialog(CParamFileIODlg::kSaved);
        });
        click(d, ToolGradationDlg::IdFile);
        EXPECT_EQ(offered, 5u);
        EXPECT_EQ(d->scrollRow(), 8) << "a save changes nothing";
        // A file of three cells, then one of another tool.
        auto answer = [](const char* description) {
            fw::test::OnNextDialog([=](CDialog* f) {
                auto* io = dynamic_cast<CParamFileIODlg*>(f);
                std::vector<GradationSetting> three = GradationPresets::defaults();
                // Two of the five defaults are taken out, which leaves three sets to save.
                three[0].registered = 0;
                three[1].registered = 0;
                io->m_file = CParamFile();
                GradationPresets::save(three, io->m_file);
                io->m_file.description = description;
                f->EndDialog(CParamFileIODlg::kLoaded);
            });
        };
        answer("ﾂｰﾙ ﾌﾗｸﾀﾙ ver 1.0");
        click(d, ToolGradationDlg::IdFile);
        EXPECT_EQ(registeredCount(), 5);
        EXPECT_EQ(d->scrollRow(), 8);
        EXPECT_EQ(fw::test::Boxes().size(), 1u);
        EXPECT_TRUE(preset_file_checks::toldUnreadable());
        EXPECT_TRUE(preset_file_checks::focusOnDefaultButton(d, ToolGradationDlg::IdFile));
        answer(GradationPresets::kDescription);
        click(d, ToolGradationDlg::IdFile);
        ASSERT_EQ(ToolGradationDlg::presetCells().size(), size_t(GradationPresets::kCellCount));
        EXPECT_EQ(registeredCount(), 3);
        // The sets fill the grid from cell 0 on: the first one loaded is the two-colour spiral
        // that was cell 2.
        EXPECT_EQ(ToolGradationDlg::presetCells()[0].kind, GradationSetting::TwoColour);
        EXPECT_EQ(d->scrollRow(), 0);
        // Pixel (101, 5) is in cell 3, which is empty now that the three loaded sets take cells 0
        // to 2.
        EXPECT_EQ(gridPixel(d, 3 * 32 + 5, 5), 0xFFFFFFu);
        click(d, IDCANCEL);
    });
}

} // namespace gradation_grid_test
