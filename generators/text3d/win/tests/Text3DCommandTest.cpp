// The 3D text command in the started program: the wizard driven through
// its controls inside the modal run, "完了" pasting the letters as one
// floating selection where they were drawn, one undo taking them back;
// cancel, an empty text and no document paste nothing; the font check.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/model/DocImage.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "framework/TestSeams.h"
#include "generators/text3d/TextRender.h"
#include "generators/text3d/Tool3DStringData.h"
#include "generators/text3d/win/GdiGlyphSource.h"
#include "generators/text3d/win/Tool3DStringDlg.h"

namespace text3d_command_test {

constexpr UINT kCommand = 34920;

HWND item(CDialog* d, int id) { return ::GetDlgItem(d->m_hWnd, id); }
// SendMessage returns after the button's handler has run, so a test can check the outcome on the
// next line.
void click(CDialog* d, int id) { ::SendMessageA(item(d, id), BM_CLICK, 0, 0); }
// Reads at most 127 bytes; the zeroed buffer yields an empty string if the control has no text.
std::string text(CDialog* d, int id)
{
    char t[128] = {};
    ::GetDlgItemTextA(d->m_hWnd, id, t, int(sizeof t));
    return t;
}
// On an edit control this also makes Windows send EN_CHANGE to the dialog, so its change handler
// has run by the time this returns. A combo box sends no such notice for text set by program.
void type(CDialog* d, int id, const char* s) { ::SetDlgItemTextA(d->m_hWnd, id, s); }

// Starts the application anew for each test, with default 3D text settings and without the saved
// registry values, then takes it down again. The settings object is shared by the whole process,
// so it is reset on both sides of a test.
class Text3DCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Brimlow");
        // The registry, the test hooks and the settings are reset before InitInstance, so that
        // startup cannot meet leftovers of an earlier test.
        fw::test::Reset();
        QV::Tool3DStringData::current() = QV::Tool3DStringData();
        app = getTarvApp();
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(app->InitInstance());
        main = getMainFrame();
        ASSERT_NE(main, nullptr);
    }
    void TearDown() override
    {
        // SetUp may have stopped before the frame existed, so the window is destroyed only when
        // there is one.
        if (main && main->GetSafeHwnd())
            main->DestroyWindow();
        // The application object outlives the window, so its pointer to the destroyed frame is
        // dropped before ExitInstance.
        app->m_pMainWnd = nullptr;
        app->settingsLoaded = false;
        app->ExitInstance();
        fw::test::Reset();
        // The picture is released while the settings still refer to it; the assignment after it
        // replaces them.
        QV::Tool3DStringData::current().freePicture();
        QV::Tool3DStringData::current() = QV::Tool3DStringData();
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Brimlow");
    }
    // Creates a document through the application without going through a menu command. The result
    // is null if creation does not report 1 or no view is active, so callers assert on it first.
    DocImage* newDocument(int w, int h)
    {
        const int32_t block[8] = {w, h, 0, 0, 72, 0, 0, 0};
        if (app->NewDocument(false, true, block, sizeof block) != 1)
            return nullptr;
        CTarvView* view = getActiveView();
        return view ? view->GetDocImage() : nullptr;
    }
    // The hook must be set first, because SendMessage comes back only when the modal dialog has
    // closed. The callback therefore runs during this call, and lambdas may capture the test's
    // locals by reference.
    void run(std::function<void(CDialog*)> inside)
    {
        fw::test::OnNextDialog(std::move(inside));
        ::SendMessageA(main->GetSafeHwnd(), WM_COMMAND, kCommand, 0);
    }

    CTarvApp* app = nullptr;
    CTarvMainFrame* main = nullptr;
};

struct DocCase {
    int width, height;
};

class Text3DPaste : public Text3DCommand, public ::testing::WithParamInterface<DocCase> {};

TEST_P(Text3DPaste, FinishPastesTheLettersWhereTheyWereDrawn)
{
    const DocCase c = GetParam();
    DocImage* image = newDocument(c.width, c.height);
    ASSERT_NE(image, nullptr);
    CTarvView* view = getActiveView();
    ASSERT_EQ(image->root->activeNodes.count(), 0);
    // An ASSERT inside the lambda leaves only the lambda, not the test. This flag, checked
    // outside, shows that the dialog really opened.
    bool ran = false;
    run([&](CDialog* d) {
        ran = true;
        auto* dlg = dynamic_cast<Tool3DStringDlg*>(d);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(text(d, Tool3DStringDlg::IdNext), "次へ(&N) >");
        EXPECT_EQ(text(d, Tool3DStringDlg::IdText), "TarVelin2");
        // The preview runs within this click, which is why its passes can be counted immediately
        // afterwards.
        click(d, Tool3DStringDlg::IdNext);
        EXPECT_EQ(dlg->page(), 1);
        EXPECT_EQ(text(d, Tool3DStringDlg::IdNext), "完了");
        // Four passes drawn, the last at full resolution.
        EXPECT_EQ(dlg->passesDrawn(), 4);
        // The same button now finishes the wizard, so the final render and the paste are done when
        // run returns.
        click(d, Tool3DStringDlg::IdNext);
    });
    ASSERT_TRUE(ran);
    ASSERT_EQ(image->root->activeNodes.count(), 1);
    QV::FBitmap* f = image->root->activeNodes[0];

    // The same render made here.
    QV::Tool3DString model;
    GdiGlyphSource glyphs;
    model.glyphs = &glyphs;
    // Default settings equal those the dialog began with, since SetUp reset the shared ones and
    // the test changed none.
    QV::Tool3DStringData d;
    d.makeColourTexture();
    // The size follows the longer side: 320 for the 320 by 200 case, 260 for 150 by 260.
    d.setupModel(model, QV::Tool3DStringData::nominalSize(std::max(c.width, c.height), d.distance),
                 QV::Color16(0, 0, 0, 0xFFFF));
    const QV::TextRender::Result want = QV::TextRender::render(model, c.width, c.height, nullptr, nullptr);
    // The model was set up from these settings, so their picture is kept until the render has
    // returned.
    d.freePicture();
    ASSERT_TRUE(want.layer);
    // Size and position are compared, not pixels: they show that the paste was cropped and placed
    // like the direct render.
    EXPECT_EQ(f->width, want.layer->width);
    EXPECT_EQ(f->height, want.layer->height);
    EXPECT_EQ(f->offset.x, want.layer->offset.x);
    EXPECT_EQ(f->offset.y, want.layer->offset.y);
    EXPECT_EQ(view->DoUndo(), 1);
    EXPECT_EQ(image->root->activeNodes.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(WideAndTall, Text3DPaste, ::testing::Values(DocCase{320, 200}, DocCase{150, 260}));

TEST_F(Text3DCommand, CancelAndAnEmptyTextPasteNothing)
{
    DocImage* image = newDocument(120, 90);
    ASSERT_NE(image, nullptr);
    run([](CDialog* d) { click(d, IDCANCEL); });
    EXPECT_EQ(image->root->activeNodes.count(), 0);
    run([](CDialog* d) {
        click(d, Tool3DStringDlg::IdNext);
        click(d, IDCANCEL);
    });
    EXPECT_EQ(image->root->activeNodes.count(), 0);
    // Blank text does not hold the wizard on page 1: the first click moves on, the second
    // finishes, and the document still gains no selection.
    run([](CDialog* d) {
        type(d, Tool3DStringDlg::IdText, "   ");
        click(d, Tool3DStringDlg::IdNext);
        click(d, Tool3DStringDlg::IdNext);
    });
    EXPECT_EQ(image->root->activeNodes.count(), 0);
    // The spaces are stored untrimmed, and the setting outlives the dialog.
    EXPECT_EQ(QV::Tool3DStringData::current().text, "   ");
}

TEST_F(Text3DCommand, WithoutDocumentNothingRuns)
{
    bool ran = false;
    run([&](CDialog*) { ran = true; });
    EXPECT_FALSE(ran);
}

TEST_F(Text3DCommand, AFontNotInTheListStaysOnPageOne)
{
    DocImage* image = newDocument(80, 60);
    ASSERT_NE(image, nullptr);
    // The answer is queued before the wizard opens, because the message box appears inside the
    // click on the next button.
    fw::test::ScriptAnswers({IDOK});
    run([](CDialog* d) {
        auto* dlg = dynamic_cast<Tool3DStringDlg*>(d);
        ASSERT_NE(dlg, nullptr);
        // Setting a combo box's text does not raise CBN_EDITCHANGE, so the test sends the notice
        // itself; otherwise the dialog would not learn of the typed name.
        type(d, Tool3DStringDlg::IdFont, "NoSuchFace");
        ::SendMessageA(d->m_hWnd, WM_COMMAND, MAKEWPARAM(Tool3DStringDlg::IdFont, CBN_EDITCHANGE),
                       LPARAM(item(d, Tool3DStringDlg::IdFont)));
        click(d, Tool3DStringDlg::IdNext);
        EXPECT_EQ(dlg->page(), 0);
        click(d, IDCANCEL);
    });
    // Exactly one box: the refused step shows the message once, and cancelling afterwards adds
    // none.
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    EXPECT_EQ(fw::test::Boxes()[0].text, "ﾌｫﾝﾄ名が正しくありません。\nﾌｫﾝﾄ名を選び直してください。");
    EXPECT_EQ(image->root->activeNodes.count(), 0);
}

TEST_F(Text3DCommand, NumbersAreClampedForTheSettingButLeftAsTyped)
{
    DocImage* image = newDocument(80, 60);
    ASSERT_NE(image, nullptr);
    run([](CDialog* d) {
        click(d, Tool3DStringDlg::IdNext);
        // The setting stops at -45 while the box keeps -99, so a number can be half typed without
        // being rewritten under the user's hands.
        type(d, Tool3DStringDlg::IdHorizontal, "-99");
        EXPECT_EQ(QV::Tool3DStringData::current().horizontalAngle, -45);
        EXPECT_EQ(text(d, Tool3DStringDlg::IdHorizontal), "-99");
        // Text without a number still leaves a usable setting, 1.
        type(d, Tool3DStringDlg::IdDistance, "abc");
        EXPECT_EQ(QV::Tool3DStringData::current().distance, 1);
        click(d, IDCANCEL);
    });
}

} // namespace text3d_command_test
