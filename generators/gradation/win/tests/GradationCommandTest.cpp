// The gradation command in the started program: its enabling, the editor
// driven through its controls inside the modal run, and "完了" pasting one
// floating square over the document in one undo step.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "app/model/DocImage.h"
#include "app/model/TvkPinsel.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "framework/TestSeams.h"
#include "generators/gradation/win/ToolGradationDlg.h"
#include "ui/controls/SliderNotify.h"

namespace gradation_command_test {

// The run helper sends this id to the main frame as WM_COMMAND, so it has to equal the id under
// which the frame handles the gradation command; with another id no editor opens.
constexpr UINT kCommand = 34991;

// Stores the state instead of changing a menu item, so an update handler can be called directly.
// The flag starts false, so a handler that never calls Enable reads as disabled.
class RecordingCmdUI : public CCmdUI {
public:
    void Enable(bool on) override { enabled = on; }
    bool enabled = false;
};

HWND item(CDialog* d, int id) { return ::GetDlgItem(d->m_hWnd, id); }
// SendMessage returns only after the button has notified its parent, so a check on the next line
// already sees the click's effect.
void click(CDialog* d, int id) { ::SendMessageA(item(d, id), BM_CLICK, 0, 0); }
std::string text(CDialog* d, int id)
{
    // The zeroed buffer reads as an empty string if the control is missing. Captions longer than
    // 63 characters would be cut.
    char t[64] = {};
    ::GetDlgItemTextA(d->m_hWnd, id, t, int(sizeof t));
    return t;
}
// CB_SETCURSEL does not make a combo box report CBN_SELCHANGE, so the helper sends that
// notification itself. Without it the list would show the new entry while the editor kept the old
// sub-type. The index counts from 0.
void choose(CDialog* d, int index)
{
    ::SendMessageA(item(d, ToolGradationDlg::IdSubtype), CB_SETCURSEL, WPARAM(index), 0);
    ::SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(ToolGradationDlg::IdSubtype, CBN_SELCHANGE),
                   LPARAM(item(d, ToolGradationDlg::IdSubtype)));
}
// IsWindowVisible also requires every parent window to be visible, so this can be true only while
// the dialog itself is shown.
bool visible(CDialog* d, int id) { return ::IsWindowVisible(item(d, id)) != FALSE; }
bool enabled(CDialog* d, int id) { return ::IsWindowEnabled(item(d, id)) != FALSE; }
// A slider's notification as the control sends it.
void notify(CDialog* d, int sliderId, UINT code, int value)
{
    // A stack object is enough here, because SendMessage comes back only when the dialog has
    // finished with the notification.
    SliderNotify n{};
    n.hdr.hwndFrom = item(d, sliderId);
    n.hdr.idFrom = UINT_PTR(sliderId);
    n.hdr.code = code;
    n.thumbCount = 1;
    n.pos[0] = value;
    ::SendMessageA(d->m_hWnd, WM_NOTIFY, WPARAM(sliderId), LPARAM(&n));
}

// Starts the program for each test and shuts it down again. The editor's settings are static and
// outlive a dialog, so they and the registry branch are reset on both sides; otherwise one test's
// choices would show up in the next.
class GradationCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Brimlow");
        fw::test::Reset();
        ToolGradationDlg::resetForTest();
        app = getTarvApp();
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(app->InitInstance());
        main = getMainFrame();
        ASSERT_NE(main, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs after a fatal failure in SetUp, when the frame pointer may still be
        // null.
        if (main && main->GetSafeHwnd())
            main->DestroyWindow();
        // The frame is destroyed by now, so the app's pointer to it is cleared before ExitInstance
        // runs.
        app->m_pMainWnd = nullptr;
        app->settingsLoaded = false;
        app->ExitInstance();
        fw::test::Reset();
        ToolGradationDlg::resetForTest();
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Brimlow");
    }
    DocImage* newDocument(int w, int h)
    {
        // Eight 32-bit values, 32 bytes in all, with width and height first. Any result other than
        // 1 gives null, which the callers assert on.
        const int32_t block[8] = {w, h, 0, 0, 72, 0, 0, 0};
        if (app->NewDocument(false, true, block, sizeof block) != 1)
            return nullptr;
        CTarvView* view = getActiveView();
        return view ? view->GetDocImage() : nullptr;
    }
    bool commandEnabled()
    {
        // A fresh recorder for each question keeps an earlier answer from carrying over.
        RecordingCmdUI ui;
        main->OnUpdateToolGradation(&ui);
        return ui.enabled;
    }
    // Runs the command with the steps inside the editor.
    void run(std::function<void(CDialog*)> inside)
    {
        // The steps must be registered before the command is sent, because SendMessage does not
        // return until the modal dialog has closed. Each list of steps in these tests ends by
        // clicking cancel or the finishing button, which closes the dialog and lets the test go
        // on.
        fw::test::OnNextDialog(std::move(inside));
        ::SendMessageA(main->GetSafeHwnd(), WM_COMMAND, kCommand, 0);
    }

    CTarvApp* app = nullptr;
    CTarvMainFrame* main = nullptr;
};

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
    // Put back before the next targets are tried, so that their refusal comes from what they are
    // and not from this flag.
    layer->listed = 1;
    main->engine.target = image->layerGroup();
    EXPECT_FALSE(commandEnabled()) << "group";
    main->engine.target = layer->mask;
    // A layer without a mask makes the target null, and the check for no target below covers that
    // case.
    if (layer->mask) {
        EXPECT_FALSE(commandEnabled()) << "mask";
    }
    main->engine.target = nullptr;
    EXPECT_FALSE(commandEnabled()) << "no target";
}

// The document size, then the expected square: its side is the longer document side, and each
// offset is half of document side minus square side. For 600 x 400 the side is 600, x is (600 -
// 600) / 2 = 0 and y is (400 - 600) / 2 = -100.
struct DocCase {
    int width, height, side, x, y;
};

// WithParamInterface adds only the parameter, since the fixture already derives from
// ::testing::Test; TestWithParam would bring in a second copy of that base.
class GradationPaste : public GradationCommand, public ::testing::WithParamInterface<DocCase> {};

TEST_P(GradationPaste, FinishPastesOneFloatingSquareAndOneUndoTakesItBack)
{
    const DocCase c = GetParam();
    DocImage* image = newDocument(c.width, c.height);
    ASSERT_NE(image, nullptr);
    CTarvView* view = getActiveView();
    ASSERT_EQ(main->engine.target, image->activeLayerNode());
    // No floating node may exist beforehand, so the count of 1 after the run can come only from
    // the paste.
    ASSERT_EQ(image->root->activeNodes.count(), 0);
    bool ran = false;
    run([&](CDialog* d) {
        ran = true;
        auto* dlg = dynamic_cast<ToolGradationDlg*>(d);
        // A failing ASSERT inside the lambda leaves the lambda only, not the test.
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(text(d, ToolGradationDlg::IdNext), "次へ(&N)>");
        click(d, ToolGradationDlg::IdNext);
        EXPECT_EQ(text(d, ToolGradationDlg::IdNext), "完了");
        // Opening the editor and turning the page have cost one render together.
        EXPECT_EQ(dlg->previewRenders(), 1);
        click(d, ToolGradationDlg::IdNext);
    });
    // Checked first, because without a dialog none of the expectations in the lambda would have
    // been tested.
    ASSERT_TRUE(ran);
    ASSERT_EQ(image->root->activeNodes.count(), 1);
    QV::FBitmap* f = image->root->activeNodes[0];
    EXPECT_EQ(f->width, c.side);
    EXPECT_EQ(f->height, c.side);
    EXPECT_EQ(f->offset.x, c.x);
    EXPECT_EQ(f->offset.y, c.y);
    // The default four-colour RGB gradation: red at the top-left corner.
    EXPECT_EQ(f->channel(0)->valueAt(QV::Point(0, 0)) >> 8, 0xFF);
    // Channel values have 16 bits; comparing the high byte alone tolerates small differences in
    // the low one.
    EXPECT_EQ(f->channel(2)->valueAt(QV::Point(0, 0)) >> 8, 0);
    EXPECT_EQ(view->DoUndo(), 1);
    EXPECT_EQ(image->root->activeNodes.count(), 0);
}

// Wide documents move the square on y and the tall one on x, so both axes get a negative offset.
INSTANTIATE_TEST_SUITE_P(WideAndTall, GradationPaste,
                         ::testing::Values(DocCase{600, 400, 600, 0, -100}, DocCase{300, 500, 500, -100, 0},
                                           DocCase{640, 480, 640, 0, -80}));

TEST_F(GradationCommand, CancelFromEitherPagePastesNothing)
{
    DocImage* image = newDocument(60, 40);
    ASSERT_NE(image, nullptr);
    run([](CDialog* d) { click(d, IDCANCEL); });
    EXPECT_EQ(image->root->activeNodes.count(), 0);
    run([](CDialog* d) {
        click(d, ToolGradationDlg::IdNext);
        click(d, IDCANCEL);
    });
    EXPECT_EQ(image->root->activeNodes.count(), 0);
}

TEST_F(GradationCommand, WithoutDocumentNothingRuns)
{
    bool ran = false;
    // The steps would finish the editor if it opened, so a wrongly enabled command fails the check
    // below instead of waiting in the modal loop.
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
        // A reference to the live setting, so every later check reads the value as the controls
        // have just left it.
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
        // The spiral has one parameter.
        EXPECT_EQ(text(d, ToolGradationDlg::IdFirstEdit), "360");
        EXPECT_FALSE(visible(d, ToolGradationDlg::IdSecondEdit));
        EXPECT_EQ(s.type(), QV::ToolGradation::Spiral);

        // The reversing spiral: typing beyond the range clamps the value
        // and moves the slider while the edit keeps the text.
        choose(d, 1);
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
        // The typed 0 lies below the second parameter's range and is raised to 1.
        EXPECT_EQ(s.param2, 1);

        // A drag renders blocks of 4, its release single pixels; the same
        // value again renders nothing.
        int before = dlg->previewRenders();
        notify(d, ToolGradationDlg::IdFirstSlider, SliderDragStep, 3);
        EXPECT_EQ(s.param1, 3);
        EXPECT_EQ(s.blockSize, 4);
        EXPECT_EQ(dlg->previewRenders(), before + 1);
        // The value is still 3, but the block size goes from 4 back to 1, which changes the
        // setting and costs a second render. Typing 3 afterwards changes neither, so the count
        // stays at two more than before.
        notify(d, ToolGradationDlg::IdFirstSlider, SliderEnded, 3);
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
        choose(d, 3);
        EXPECT_EQ(s.type(), QV::ToolGradation::CornersHlsShort);
        click(d, ToolGradationDlg::IdBack);
        click(d, ToolGradationDlg::IdTwoColour);
        click(d, ToolGradationDlg::IdNext);
        EXPECT_EQ(s.type(), QV::ToolGradation::ReversingSpiral);
        EXPECT_EQ(s.param1, 3);
        EXPECT_EQ(s.param2, 1);

        // "初期設定" gives the sub-type's defaults back.
        click(d, ToolGradationDlg::IdDefaults);
        // Only the parameters go back, from the 3 set by the slider to 2; the reversing spiral
        // stays selected.
        EXPECT_EQ(s.param1, 2);
        EXPECT_EQ(s.param2, 1);
        EXPECT_EQ(text(d, ToolGradationDlg::IdFirstEdit), "2");
        click(d, ToolGradationDlg::IdBack);
        click(d, ToolGradationDlg::IdFourColour);
        click(d, ToolGradationDlg::IdNext);
        // Restoring the defaults of the two-colour kind has left the four-colour choice alone.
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
        EXPECT_EQ(p[2], 0xFF);
        EXPECT_EQ(p[1], 0);
        // The green byte of the last pixel in the first stored row: with a side of 200 it is at
        // 199 * 3 + 1 = 598. Red and yellow differ in green, so this byte tells the two ends
        // apart.
        EXPECT_EQ(p[size_t(side - 1) * 3 + 1], 0xFF);
        ::SetDlgItemTextA(d->m_hWnd, ToolGradationDlg::IdFirstEdit, "-400");
        // The value stops at the slider's lower end. The reference p shows the new picture without
        // being fetched again.
        EXPECT_EQ(ToolGradationDlg::current().param1, -179);
        // Nearly right to left now: yellow on the left; every sampled pixel
        // is the model's colour, bottom-up.
        EXPECT_GT(p[size_t(stride) * size_t(side / 2) + 1], 0xF0);
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{side - 1, 0}, std::pair{side / 2, side / 3},
                                   std::pair{0, side - 1}, std::pair{side - 1, side - 1}}) {
            const QV::GradationRgb c = dlg->preview.colorAt(x, y);
            // Row y of the model is stored as row side - 1 - y, so with a side of 200 and a stride
            // of 600 the pixel (0, 0) starts at 600 * 199 = 119400. The stride is used because
            // rows may be padded beyond side * 3 bytes.
            const size_t at = size_t(stride) * size_t(side - 1 - y) + size_t(x) * 3;
            EXPECT_EQ(p[at + 2], c.red >> 8) << x << "," << y;
            EXPECT_EQ(p[at + 1], c.green >> 8) << x << "," << y;
            EXPECT_EQ(p[at], c.blue >> 8) << x << "," << y;
        }
        click(d, IDCANCEL);
    });
}

} // namespace gradation_command_test
