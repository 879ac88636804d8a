// The settings dialog on its three pages and what OK and Cancel leave; the
// start-up picture, the folder chooser and the help mapping.
#include "document/AppGlobals.h"
#include "document/TvkUndoDocument.h"
#include "document/dialogs/HelpRequest.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "ui/controls/dialogs/CDirSelectDlg.h"
#include "app/shell/dialogs/CSetupDlg.h"
#include "app/shell/dialogs/CTarvSplashDlg.h"
#include "app/shell/tests/StartedProgram.h"
#include "engine/host/CacheViewBase.h"
#include "engine/tiles/TileCaches.h"
#include "framework/TestSeams.h"
#include "imagelib/win/tests/DialogLayoutCheck.h"
#include "resources/TarvResource.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/MacroTrack.h"
#include "ui/books/macro/testing/MacroRecordingProbe.h"
#include "ui/books/recorder/TvkEleMacro.h"
#include "ui/controls/SliderNotify.h"
#include "ui/palettes/TvkToolBox.h"

#include <gtest/gtest.h>

#include <commdlg.h>
#include <dlgs.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace settings_dialog_test {

using View = QV::FBitmap::CacheViewBase;

// IsWindowVisible also asks every parent, so a page counts as shown only while the settings dialog
// itself is on the screen.
bool shown(CWnd& w) { return w.GetSafeHwnd() && ::IsWindowVisible(w.GetSafeHwnd()); }

// Reads the text through the page that owns the control, so callers pass memPage, dspPage or
// othPage and not the dialog around them. Text beyond 63 bytes is cut.
std::string itemText(CWnd& w, int id)
{
    char text[64] = {};
    ::GetDlgItemTextA(w.GetSafeHwnd(), id, text, sizeof text);
    return text;
}

// Sends the notification a button would send its parent. The handler has finished when this
// returns, so a test can check its effect on the next line. The button's own check mark is not
// touched.
void click(CWnd& w, int id)
{
    ::SendMessageA(w.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(w.GetSafeHwnd(), id)));
}

// CheckDlgButton changes the mark but sends no BN_CLICKED, so the click has to follow for the page
// to notice. The mark is set first because the handler may read it.
void check(CWnd& w, int id, bool on)
{
    ::CheckDlgButton(w.GetSafeHwnd(), id, on ? BST_CHECKED : BST_UNCHECKED);
    click(w, id);
}

// SetCurSel moves the tab without sending TCN_SELCHANGE. The notification is therefore built by
// hand and sent to the dialog, which switches the page.
void selectTab(CSetupDlg& d, int index)
{
    d.tab.SetCurSel(index);
    NMHDR n{d.tab.GetSafeHwnd(), UINT_PTR(CSetupDlg::kTab), UINT(TCN_SELCHANGE)};
    ::SendMessageA(d.GetSafeHwnd(), WM_NOTIFY, WPARAM(CSetupDlg::kTab), LPARAM(&n));
}

// A slider moved to `pos`, as the slider tells its page.
void moveSlider(CWnd& page, int id, int pos)
{
    // The structure lives on the stack, which is enough because SendMessage returns after the page
    // has handled it. One thumb is reported, with its position in pos[0].
    SliderNotify n{};
    n.hdr = {::GetDlgItem(page.GetSafeHwnd(), id), UINT_PTR(id), UINT(SliderValueChanged)};
    n.thumbCount = 1;
    n.pos[0] = pos;
    ::SendMessageA(page.GetSafeHwnd(), WM_NOTIFY, WPARAM(id), LPARAM(&n));
}

// Posted, not sent: the code that calls this still runs inside the dialog, and the close waits in
// the queue until that code has returned to the dialog's loop.
void end(CDialog* d, int id) { ::PostMessageA(d->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// Fixture for the tests that open the dialog by its menu command. runSettings blocks until the
// dialog has ended, so a test puts its checks on the open dialog into the lambda and its checks on
// what remained after the call.
class Settings : public shell_test::StartedPlainProgram {
protected:
    // The settings as a start reads them, and a test that ends and starts again.
    Settings() { ownStart = true; }
    // The display gamma is a static of the view class and outlives the program under test. It goes
    // back to 0 after the program has ended, so a correction set by one test does not colour the
    // next.
    void TearDown() override
    {
        StartedPlainProgram::TearDown();
        View::setDisplayGamma(0.0f);
    }
    // Runs the settings command with `inside` run in the dialog.
    void runSettings(std::function<void(CSetupDlg&)> inside)
    {
        // The hook is set before the command because SendMessage does not return until the dialog
        // closes. For the same reason the lambdas may capture a test's locals by reference. Each
        // of them must queue an end(), or the dialog's loop would go on waiting. A failed ASSERT
        // in here leaves the hook, not the test.
        fw::test::OnNextDialog([inside](CDialog* d) {
            auto* setup = dynamic_cast<CSetupDlg*>(d);
            ASSERT_NE(setup, nullptr);
            inside(*setup);
        });
        ::SendMessageA(main->GetSafeHwnd(), WM_COMMAND, ID_APP_SETTINGS, 0);
    }
    CTarvDoc* newDocument()
    {
        // EXPECT and not ASSERT, since GoogleTest's ASSERT macros return without a value and
        // cannot stand in a function that returns a pointer. A failure is recorded and the caller
        // goes on with whatever document is active.
        EXPECT_EQ(app->NewDocument(false, false, nullptr, 0), 1);
        return getActiveDoc();
    }
};

TEST_F(Settings, OpensOnTheMemoryPageAndTheTabsSwitchPages)
{
    // Values chosen so that each one shows up in its own control: unit 1 as the millimetre button,
    // format 2 as the third entry of the list, and -0.33 as -33 in hundredths.
    app->settings.unit = 1;
    app->settings.valueFormat = 2;
    app->settings.monitorCorrect = -0.33f;
    bool ran = false;
    runSettings([&](CSetupDlg& d) {
        ran = true;
        char title[32] = {};
        ::GetWindowTextA(d.GetSafeHwnd(), title, sizeof title);
        EXPECT_STREQ(title, "環境設定");
        EXPECT_EQ(d.tab.GetItemCount(), 3);
        EXPECT_EQ(d.ShownPage(), CSetupDlg::MemoryPage);
        EXPECT_TRUE(shown(d.memPage));
        EXPECT_FALSE(shown(d.dspPage));
        EXPECT_FALSE(shown(d.othPage));
        // The sizes are shown in MB with two decimals: 16384 KB reads 16.00. The display figure of
        // 4.88 is the one from the start, not the 5120 KB (5.00) that the defaults button sets.
        EXPECT_EQ(itemText(d.memPage, CSetupMemDlg::kUndoText), "16.00");
        EXPECT_EQ(itemText(d.memPage, CSetupMemDlg::kDispText), "4.88");
        EXPECT_EQ(itemText(d.memPage, CSetupMemDlg::kDelayText), "300");
        // The physical memory as the page read it, never a fixed figure.
        const int undoMax = setup::sizeSliderMax(d.memPage.physicalKB, setup::undoLimitKB());
        EXPECT_GT(undoMax, 0);
        EXPECT_EQ(d.memPage.sliders[0].control.rangeMax, undoMax);
        char phys[32];
        // The division drops the remainder and one MB is added: 1048000 KB gives 1023 + 1, shown
        // as 1024. The width of 4 pads smaller figures with spaces, which belong to the expected
        // text.
        std::snprintf(phys, sizeof phys, "(%4lldMB)", static_cast<long long>(d.memPage.physicalKB / 1024 + 1));
        EXPECT_EQ(itemText(d.memPage, CSetupMemDlg::kPhysicalText), phys);

        selectTab(d, CSetupDlg::CorrectionPage);
        EXPECT_FALSE(shown(d.memPage));
        EXPECT_TRUE(shown(d.dspPage));
        EXPECT_EQ(itemText(d.dspPage, CSetupDspDlg::kPercentText), "-33");
        EXPECT_EQ(d.dspPage.IsDlgButtonChecked(CSetupDspDlg::kDither), UINT(BST_CHECKED));

        selectTab(d, CSetupDlg::OtherPage);
        EXPECT_TRUE(shown(d.othPage));
        EXPECT_FALSE(shown(d.dspPage));
        EXPECT_EQ(d.othPage.IsDlgButtonChecked(CSetupOthDlg::kMillimetre), UINT(BST_CHECKED));
        EXPECT_EQ(::SendDlgItemMessageA(d.othPage.GetSafeHwnd(), CSetupOthDlg::kValueFormat, CB_GETCURSEL, 0, 0), 2);
        // The keyboard reaches the shown page's controls: the first stop
        // of the dialog lies in it.
        HWND next = ::GetNextDlgTabItem(d.GetSafeHwnd(), nullptr, FALSE);
        // GetNextDlgTabItem looks inside a child window only if that has the WS_EX_CONTROLPARENT
        // style. A stop whose parent is the page, not the dialog, shows that the page takes part
        // in the tab order.
        EXPECT_EQ(::GetParent(next), d.othPage.GetSafeHwnd());
        end(&d, IDCANCEL);
    });
    EXPECT_TRUE(ran);
}

// A key pressed with Ctrl (and Shift) held, as the dialog's loop sees it.
bool keyWith(CSetupDlg& d, HWND target, WPARAM key, bool shift)
{
    // The thread's key table is saved whole and put back after the call, so the held keys do not
    // leak into later checks. In the copy 0x80 is the bit that means down, and Shift is cleared
    // explicitly when it is not wanted.
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    BYTE held[256];
    std::memcpy(held, keys, sizeof held);
    held[VK_CONTROL] = 0x80;
    held[VK_SHIFT] = shift ? 0x80 : 0;
    ::SetKeyboardState(held);
    // The message goes straight to PreTranslateMessage, where the dialog catches its page keys
    // before normal dispatch. The result tells whether it took the key.
    MSG msg{target, WM_KEYDOWN, key, 0, 0, {}};
    const bool taken = d.PreTranslateMessage(&msg);
    ::SetKeyboardState(keys);
    return taken;
}

TEST_F(Settings, CtrlTabSwitchesPagesAndTheKeyboardFollows)
{
    runSettings([&](CSetupDlg& d) {
        HWND slider = ::GetDlgItem(d.memPage.GetSafeHwnd(), CSetupMemDlg::kUndoSlider);
        // The path through the pages is 0, 1, 2 by Ctrl+Tab and Ctrl+PageDown, back to 1 by
        // Ctrl+Shift+Tab, then on to 2 and round to 0. The last step shows that moving past the
        // final page wraps to the first.
        EXPECT_TRUE(keyWith(d, slider, VK_TAB, false));
        EXPECT_EQ(d.ShownPage(), CSetupDlg::CorrectionPage);
        EXPECT_EQ(::GetParent(::GetFocus()), d.dspPage.GetSafeHwnd());
        // From here on the key is aimed at the window that has the focus, as a real key would be.
        // If the focus had stayed on the hidden page, the checks on its parent would fail.
        EXPECT_TRUE(keyWith(d, ::GetFocus(), VK_NEXT, false));
        EXPECT_EQ(d.ShownPage(), CSetupDlg::OtherPage);
        EXPECT_EQ(::GetParent(::GetFocus()), d.othPage.GetSafeHwnd());
        EXPECT_EQ(d.tab.GetCurSel(), CSetupDlg::OtherPage);
        EXPECT_TRUE(keyWith(d, ::GetFocus(), VK_TAB, true));
        EXPECT_EQ(d.ShownPage(), CSetupDlg::CorrectionPage);
        EXPECT_TRUE(keyWith(d, ::GetFocus(), VK_NEXT, false));
        EXPECT_TRUE(keyWith(d, ::GetFocus(), VK_NEXT, false));
        EXPECT_EQ(d.ShownPage(), CSetupDlg::MemoryPage);
        end(&d, IDCANCEL);
    });
}

TEST_F(Settings, DefaultsResetOnlyTheShownPage)
{
    app->settings.unit = 1;
    app->settings.monitorCorrect = 0.2f;
    // 64 MB in bytes, which the dialog holds as 65536 KB. It differs from the default of 16384 KB,
    // so a reset of the wrong page would be seen.
    app->settings.undoBytes = int64_t(64) << 20;
    runSettings([&](CSetupDlg& d) {
        selectTab(d, CSetupDlg::CorrectionPage);
        click(d, CSetupDlg::kDefaults);
        EXPECT_EQ(d.values.percent, 0);
        EXPECT_EQ(itemText(d.dspPage, CSetupDspDlg::kPercentText), "0");
        // Unit and undo size belong to the other two pages and must survive the reset of the
        // correction page.
        EXPECT_EQ(d.values.unit, 1);
        EXPECT_EQ(d.values.undoKB, 65536);
        selectTab(d, CSetupDlg::MemoryPage);
        click(d, CSetupDlg::kDefaults);
        EXPECT_EQ(d.values.undoKB, 16384);
        EXPECT_EQ(d.values.dispKB, 5120);
        EXPECT_EQ(itemText(d.memPage, CSetupMemDlg::kUndoText), "16.00");
        EXPECT_EQ(d.values.unit, 1);
        end(&d, IDOK);
    });
    // The setting counts in units of 4 KB: the default of 5120 KB becomes 5120 / 4 = 1280.
    EXPECT_EQ(app->settings.dispCache, 1280);
    EXPECT_EQ(app->settings.unit, 1);
    EXPECT_EQ(correctionHundredths(app->settings.monitorCorrect), 0);
}

TEST_F(Settings, OkAppliesAtOnceAndTheRegistryKeepsIt)
{
    CTarvDoc* doc = newDocument();
    ASSERT_NE(doc, nullptr);
    CTarvView* view = getActiveView();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->ViewCache(), nullptr);
    // Smoothing has to be off beforehand, or finding it on after OK would prove nothing. The same
    // goes for the idle timer, which is armed here and must be stopped by OK.
    EXPECT_FALSE(view->ViewCache()->resampler().smooth());
    main->ArmIdleCompression(true);
    ASSERT_TRUE(main->IdleTimerArmed());
    runSettings([&](CSetupDlg& d) {
        // Sizes past 2 GB where the machine has them.
        moveSlider(d.memPage, CSetupMemDlg::kDispSlider, 40);
        // One step of a size slider is 256 KB, so the undo position 128 is 32768 KB or 32.00 MB.
        // One step of the delay slider is 5, so position 6 reads 30.
        moveSlider(d.memPage, CSetupMemDlg::kDrawSlider, 64);
        moveSlider(d.memPage, CSetupMemDlg::kUndoSlider, 128);
        moveSlider(d.memPage, CSetupMemDlg::kDelaySlider, 6);
        EXPECT_EQ(itemText(d.memPage, CSetupMemDlg::kUndoText), "32.00");
        EXPECT_EQ(itemText(d.memPage, CSetupMemDlg::kDelayText), "30");
        selectTab(d, CSetupDlg::CorrectionPage);
        moveSlider(d.dspPage, CSetupDspDlg::kSlider, 12);
        check(d.dspPage, CSetupDspDlg::kSmooth, true);
        check(d.dspPage, CSetupDspDlg::kDither, true);
        selectTab(d, CSetupDlg::OtherPage);
        check(d.othPage, CSetupOthDlg::kMillimetre, true);
        ::SendDlgItemMessageA(d.othPage.GetSafeHwnd(), CSetupOthDlg::kValueFormat, CB_SETCURSEL, 1, 0);
        // CB_SETCURSEL sends no CBN_SELCHANGE, so the page was not told of the new format. That it
        // arrives in the settings shows that OK reads the list itself.
        end(&d, IDOK);
    });
    EXPECT_EQ(app->settings.undoBytes, int64_t(32) << 20);
    EXPECT_EQ(appGlobals().undoCacheMB, 32);
    // The same slider position ends up in different units. Display position 40 is 10240 KB, kept
    // as 10240 / 4 = 2560 in the settings and as 10240 / 16 = 640 in the tile cache. The drawing
    // cache divides by 8: 16384 / 8 = 2048.
    EXPECT_EQ(app->settings.dispCache, 40 * 256 / 4);
    EXPECT_EQ(app->settings.drawCache, 64 * 256 / 8);
    EXPECT_EQ(View::tileCacheSize(), 40 * 256 / 16);
    EXPECT_EQ(app->settings.pressTime, 30);
    EXPECT_NEAR(View::displayGamma(), 0.12f, 1e-6);
    // Xvfb runs at 24 bits: fine conversion, no dither.
    ASSERT_GE(screenBitsPerPixel(), 24);
    // The dither box was checked above, yet dithering stays off: the screen's depth decides
    // whether the wish takes effect.
    EXPECT_TRUE(View::fineConvert());
    EXPECT_FALSE(View::dither());
    EXPECT_TRUE(view->ViewCache()->resampler().smooth());
    EXPECT_FALSE(main->IdleTimerArmed());
    EXPECT_EQ(app->settings.unit, 1);
    EXPECT_EQ(app->settings.valueFormat, 1);

    // The program is ended by hand, in order: the document first, with its flag cleared so that
    // closing asks nothing, then the window, then ExitInstance, which leaves the settings in the
    // registry. Both pointers to the window are cleared because it is gone. The view from above
    // must not be used after this.
    doc->SetModifiedFlag(false);
    doc->OnCloseDocument();
    main->DestroyWindow();
    app->m_pMainWnd = nullptr;
    main = nullptr;
    app->ExitInstance();
    // The fallback of 0 differs from each expected value, so a missing entry fails too. The undo
    // size is kept in whole MB, the correction in hundredths, and the display cache in the 4 KB
    // units of the settings.
    EXPECT_EQ(app->GetProfileInt("Status", "unit", 0), 1u);
    EXPECT_EQ(app->GetProfileInt("Status", "undoCache", 0), 32u);
    EXPECT_EQ(app->GetProfileInt("Status", "dispCache", 0), 2560u);
    EXPECT_EQ(app->GetProfileInt("Status", "monitorCorrect", 0), 12u);
    EXPECT_EQ(app->GetProfileInt("Status", "displayCorrect", 0), 1u);
    EXPECT_EQ(app->GetProfileInt("Status", "pressTime", 0), 30u);
    EXPECT_EQ(app->GetProfileInt("Status", "valueFormat", 0), 1u);
    // Starts the program again so that the fixture's TearDown finds a running one to end, with
    // main pointing to the new window.
    ASSERT_TRUE(app->InitInstance());
    main = getMainFrame();
}

TEST_F(Settings, CancelAfterALivePreviewPutsTheEarlierCorrectionBack)
{
    app->settings.monitorCorrect = 0.1f;
    // The setting alone does not reach the views here, as no OK has applied it. Both are set to
    // 0.1, so that there is an earlier correction to go back to.
    View::setDisplayGamma(0.1f);
    runSettings([&](CSetupDlg& d) {
        selectTab(d, CSetupDlg::CorrectionPage);
        check(d.dspPage, CSetupDspDlg::kPreview, true);
        moveSlider(d.dspPage, CSetupDspDlg::kSlider, 30);
        // With the preview on, the slider acts on the views before OK: position 30 becomes 0.30 at
        // once. The setting itself must still hold 10 hundredths after Cancel.
        EXPECT_NEAR(View::displayGamma(), 0.30f, 1e-6);
        end(&d, IDCANCEL);
    });
    EXPECT_NEAR(View::displayGamma(), 0.10f, 1e-6);
    EXPECT_EQ(correctionHundredths(app->settings.monitorCorrect), 10);
}

TEST_F(Settings, ClearAnsweredYesEmptiesEveryRing)
{
    CTarvDoc* first = newDocument();
    CTarvDoc* second = newDocument();
    ASSERT_TRUE(first && second && first != second);
    // Both documents get an undo step, since one alone would not show whether clearing reaches
    // beyond the active document.
    first->image.undo.Push(new TvkUndoDpi(&first->image, 96));
    second->image.undo.Push(new TvkUndoDpi(&second->image, 96));
    const int64_t budget = appGlobals().undoCacheMB;
    runSettings([&](CSetupDlg& d) {
        fw::test::ScriptAnswers({IDNO});
        click(d.memPage, CSetupMemDlg::kClearUndo);
        EXPECT_FALSE(first->image.undo.empty());
        fw::test::ScriptAnswers({IDYES});
        click(d.memPage, CSetupMemDlg::kClearUndo);
        end(&d, IDCANCEL);
    });
    // Checked after Cancel: clearing takes effect when the question is answered, and Cancel does
    // not bring the steps back. The undo budget must come out of it unchanged.
    EXPECT_TRUE(first->image.undo.empty());
    EXPECT_TRUE(second->image.undo.empty());
    EXPECT_EQ(appGlobals().undoCacheMB, budget);
    ASSERT_GE(fw::test::Boxes().size(), 2u);
    EXPECT_EQ(fw::test::Boxes()[0].text, "アンドゥを削除します。よろしいですか？");
}

TEST_F(Settings, PaletteResetAnsweredYesEmptiesTheStore)
{
    const uint8_t blob[4] = {1, 2, 3, 4};
    // The blob stands for any saved palette state. It must outlast the answer No and be gone right
    // after Yes, while the dialog is still open, so the Cancel that follows cannot matter.
    app->SetStateBlob(4242, blob, sizeof blob);
    runSettings([&](CSetupDlg& d) {
        selectTab(d, CSetupDlg::OtherPage);
        fw::test::ScriptAnswers({IDNO});
        click(d.othPage, CSetupOthDlg::kResetBoxes);
        std::vector<uint8_t> out;
        EXPECT_TRUE(app->GetStateBlob(4242, out));
        fw::test::ScriptAnswers({IDYES});
        click(d.othPage, CSetupOthDlg::kResetBoxes);
        EXPECT_FALSE(app->GetStateBlob(4242, out));
        end(&d, IDCANCEL);
    });
}

TEST_F(Settings, PaletteResetTakesTheRecorderBookBackToItsFolder)
{
    TvkEleMacro& page = main->cmdPanel.bookBox.macroPage;
    ASSERT_NE(page.GetSafeHwnd(), nullptr);
    const std::string initial = CEleMacroView::programFolder() + "Env\\";
    // Moves the page away from its initial folder, so that coming back to it can only be the work
    // of the reset.
    page.SetFolder("C:\\elsewhere\\");
    runSettings([&](CSetupDlg& d) {
        selectTab(d, CSetupDlg::OtherPage);
        fw::test::ScriptAnswers({IDYES});
        click(d.othPage, CSetupOthDlg::kResetBoxes);
        end(&d, IDCANCEL);
    });
    char folder[TvkEleMacro::kFolderSize];
    page.GetFolder(folder, sizeof folder);
    EXPECT_EQ(std::string(folder), initial);
    // What the closing window keeps is the reset folder.
    main->SaveRecorderFolder();
    std::vector<uint8_t> kept;
    ASSERT_TRUE(app->GetStateBlob(TvkEleMacro::kTemplateId, kept));
    // The blob has the fixed size of the folder buffer. The string built from it ends at the first
    // null byte, so whatever follows the path is not compared.
    ASSERT_EQ(kept.size(), size_t(TvkEleMacro::kFolderSize));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(kept.data())), initial);
}

TEST_F(Settings, ADisplayChangeRepaintsTheToolBoxSwatches)
{
    TvkToolBox& box = main->cmdPanel.toolBox;
    ASSERT_NE(box.ForeSwatch().GetSafeHwnd(), nullptr);
    ASSERT_TRUE(box.ForeSwatch().IsWindowVisible());
    // Starts from no correction, so that the colours shown before and after the change differ.
    // SetColor takes 16 bits a channel.
    View::setDisplayGamma(0.0f);
    box.ForeSwatch().SetColor(0x4000, 0x8000, 0xC000);
    box.BackSwatch().SetColor(0x2000, 0x3000, 0x4000);
    // Reads the pixel really on the screen, near the top left corner but inside the frame.
    // Comparing it with ShownColour tells a repainted swatch from one that merely knows its new
    // colour. Inside this test the name hides the function shown() above.
    const auto shown = [](CColorDispFrame& swatch) {
        HDC dc = ::GetDC(swatch.m_hWnd);
        const COLORREF c = ::GetPixel(dc, 2, 2);
        ::ReleaseDC(swatch.m_hWnd, dc);
        return c;
    };
    const COLORREF before = shown(box.ForeSwatch());
    ASSERT_EQ(before, COLORREF(box.ForeSwatch().ShownColour()));
    app->ApplyDisplayChange(false, 0.4f);
    EXPECT_NE(COLORREF(box.ForeSwatch().ShownColour()), before);
    EXPECT_EQ(shown(box.ForeSwatch()), COLORREF(box.ForeSwatch().ShownColour()));
    // The background swatch lies partly under the other: its free corner.
    CRect r;
    box.BackSwatch().GetClientRect(&r);
    HDC dc = ::GetDC(box.BackSwatch().m_hWnd);
    // The client rectangle's right and bottom lie one past the last pixel, so 2 less is the last
    // pixel but one. In a swatch 20 wide that is x = 18.
    const COLORREF corner = ::GetPixel(dc, r.right - 2, r.bottom - 2);
    ::ReleaseDC(box.BackSwatch().m_hWnd, dc);
    EXPECT_EQ(corner, COLORREF(box.BackSwatch().ShownColour()));
}

TEST_F(Settings, HelpAsksForTheShownPage)
{
    runSettings([&](CSetupDlg& d) {
        selectTab(d, CSetupDlg::OtherPage);
        click(d, IDHELP);
        end(&d, IDCANCEL);
    });
    ASSERT_FALSE(fw::test::HelpCalls().empty());
    // 131248 is 0x20000 + 176. Contexts of that range go on unchanged as HELP_CONTEXT, as the
    // table in AppHelp below shows with 0x20000 + 555.
    EXPECT_EQ(fw::test::HelpCalls().back().data, DWORD_PTR(131248));
    EXPECT_EQ(fw::test::HelpCalls().back().command, UINT(HELP_CONTEXT));
}

TEST_F(Settings, WithoutHelpTheHelpButtonIsGreyed)
{
    const CWinApp::WinHelpHook hook = CWinApp::s_winHelpHook;
    ASSERT_NE(hook, nullptr);
    // Starts as the opposite of what is expected, and the first run leaves it false for the
    // second. A lambda that did not run would therefore fail the check in either case.
    bool enabled = true;
    CWinApp::s_winHelpHook = nullptr;
    runSettings([&](CSetupDlg& d) {
        enabled = ::IsWindowEnabled(::GetDlgItem(d.GetSafeHwnd(), IDHELP)) != FALSE;
        end(&d, IDCANCEL);
    });
    // The hook is a static shared by the whole test program, so it is put back as soon as the
    // dialog has closed, before the result is checked.
    CWinApp::s_winHelpHook = hook;
    EXPECT_FALSE(enabled);
    runSettings([&](CSetupDlg& d) {
        enabled = ::IsWindowEnabled(::GetDlgItem(d.GetSafeHwnd(), IDHELP)) != FALSE;
        end(&d, IDCANCEL);
    });
    EXPECT_TRUE(enabled);
}

TEST_F(Settings, ItsStepRunsTheDialog)
{
    fw::test::OnNextDialog([](CDialog* d) { end(d, IDCANCEL); });
    // The step's answer follows the dialog's: 0 after Cancel and 1 after OK.
    EXPECT_EQ(app->ReplayMacroStep(115, true, false, nullptr, 0), 0);
    fw::test::OnNextDialog([](CDialog* d) { end(d, IDOK); });
    EXPECT_EQ(app->ReplayMacroStep(115, true, false, nullptr, 0), 1);
}

TEST_F(Settings, OkIsRecordedAndTheStepReplaysThroughTheApplication)
{
    MacroRecordingProbe probe(MacroRecordingProbe::Flag::Program);
    main->recordingActive = 1;
    // The cancelled run comes first. The single 115 expected below therefore shows both that
    // Cancel records nothing and that OK records one step.
    fw::test::OnNextDialog([](CDialog* d) { end(d, IDCANCEL); });
    ::SendMessageA(main->GetSafeHwnd(), WM_COMMAND, ID_APP_SETTINGS, 0);
    fw::test::OnNextDialog([](CDialog* d) { end(d, IDOK); });
    ::SendMessageA(main->GetSafeHwnd(), WM_COMMAND, ID_APP_SETTINGS, 0);
    main->recordingActive = 0;
    ASSERT_EQ(probe.stepIds(), std::vector<int>{115});

    // The recorded step reaches the dialog again by its kind's target.
    std::unique_ptr<CMacroBase> step(probe.tracks[0]->step()->Clone());
    // Looks at the type of the dialog, because a replay that opened some other one and was
    // answered OK would also return 1.
    bool opened = false;
    fw::test::OnNextDialog([&](CDialog* d) {
        opened = dynamic_cast<CSetupDlg*>(d) != nullptr;
        end(d, IDOK);
    });
    EXPECT_EQ(step->Replay(true, false), 1);
    EXPECT_TRUE(opened);
}

TEST(AppHelp, ContextsAreMappedAsATable)
{
    struct Case {
        DWORD_PTR data;
        UINT command;
        DWORD_PTR wantData;
        UINT wantCommand;
    };
    // The high word picks the treatment: 0x10000 becomes a popup, 0x20000 stays as it is, and
    // 0x30000 falls back to the help finder with data 0. 131200 is 0x20000 + 128, an exception
    // inside its range that also goes to the finder.
    const Case cases[] = {
        {0x10000 + 1000, HELP_CONTEXT, 0x10000 + 1000, HELP_CONTEXTPOPUP},
        {0x20000 + 555, HELP_CONTEXT, 0x20000 + 555, HELP_CONTEXT},
        {131200, HELP_CONTEXT, 0, HELP_FINDER},
        {0x30000, HELP_CONTEXT, 0, HELP_FINDER},
    };
    CTarvApp* app = getTarvApp();
    ASSERT_NE(app, nullptr);
    for (const Case& c : cases) {
        // Forgets the calls of the case before, so that exactly one call belongs to this one.
        fw::test::Reset();
        app->WinHelp(c.data, c.command);
        ASSERT_EQ(fw::test::HelpCalls().size(), 1u);
        EXPECT_EQ(fw::test::HelpCalls()[0].data, c.wantData) << c.data;
        EXPECT_EQ(fw::test::HelpCalls()[0].command, c.wantCommand) << c.data;
    }
}

TEST(Splash, ClosesAfterItsTimer)
{
    // Enabled just long enough to show one splash. The switch is static, so leaving it on would
    // let a later start show one too.
    CTarvSplashDlg::EnableSplashScreen(true);
    CTarvSplashDlg::ShowSplashScreen(nullptr);
    CTarvSplashDlg::EnableSplashScreen(false);
    CTarvSplashDlg* splash = CTarvSplashDlg::Current();
    ASSERT_NE(splash, nullptr);
    RECT r{};
    ::GetWindowRect(splash->GetSafeHwnd(), &r);
    EXPECT_EQ(r.right - r.left, 420);
    EXPECT_EQ(r.bottom - r.top, 280);
    // Its own messages only: an earlier test may have left a quit behind.
    const HWND wnd = splash->GetSafeHwnd();
    const DWORD start = ::GetTickCount();
    // The window handle was taken before the loop because the object may be gone once the splash
    // closes. The unsigned difference of ticks stays right when the counter wraps. 20 seconds is
    // the limit if the timer does not come.
    while (CTarvSplashDlg::Current() && ::GetTickCount() - start < 20000) {
        MSG msg;
        if (::PeekMessageA(&msg, wnd, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
        else
            ::Sleep(10);
    }
    EXPECT_EQ(CTarvSplashDlg::Current(), nullptr);
    EXPECT_FALSE(::IsWindow(wnd));
}

TEST(Splash, APressClosesItAndIsNotPassedOn)
{
    CTarvApp* app = getTarvApp();
    ASSERT_NE(app, nullptr);
    CTarvSplashDlg::EnableSplashScreen(true);
    CTarvSplashDlg::ShowSplashScreen(nullptr);
    CTarvSplashDlg::EnableSplashScreen(false);
    ASSERT_NE(CTarvSplashDlg::Current(), nullptr);
    // A second splash is not made while one is shown.
    CTarvSplashDlg* first = CTarvSplashDlg::Current();
    // A mere mouse move must neither close the splash nor be swallowed; the press after it does
    // both.
    MSG move{nullptr, WM_MOUSEMOVE, 0, 0, 0, {}};
    EXPECT_FALSE(app->PreTranslateMessage(&move));
    EXPECT_EQ(CTarvSplashDlg::Current(), first);
    MSG press{nullptr, WM_LBUTTONDOWN, MK_LBUTTON, 0, 0, {}};
    EXPECT_TRUE(app->PreTranslateMessage(&press));
    EXPECT_EQ(CTarvSplashDlg::Current(), nullptr);
    // The next press goes where it was meant to.
    EXPECT_FALSE(CTarvSplashDlg::PreTranslateAppMessage(&press));
}

TEST(Splash, OnlyWhenEnabled)
{
    CTarvSplashDlg::EnableSplashScreen(false);
    CTarvSplashDlg::ShowSplashScreen(nullptr);
    EXPECT_EQ(CTarvSplashDlg::Current(), nullptr);
}

// Looks at the system dialog once it is complete; with a folder to type,
// types it into the name field and takes the folder the dialog then shows,
// else cancels. A dialog still open after 20 s is cancelled.
class DirProbe : public CDirSelectDlg {
public:
    // The name "x" is what the field starts with, and it comes back as the last part of the
    // result: a chosen C:\a gives C:\a\x.
    explicit DirProbe(std::string typed = "") : CDirSelectDlg(true, nullptr, "x", OFN_HIDEREADONLY, nullptr),
                                                typed_(std::move(typed)) {}
    void OnInitDone() override
    {
        // In an Explorer-style file dialog m_hWnd is a child window inside the system's dialog.
        // The OK button and the name field belong to its parent.
        HWND dialog = ::GetParent(m_hWnd);
        char text[16] = {};
        ::GetDlgItemTextA(dialog, IDOK, text, sizeof text);
        okText = text;
        ::EnumChildWindows(
            dialog,
            [](HWND child, LPARAM self) -> BOOL {
                // EnumChildWindows goes down through all levels, so an edit inside a combo box is
                // counted too. The callback can capture nothing, so the probe travels in the
                // LPARAM.
                char name[16];
                if (::GetClassNameA(child, name, sizeof name) && std::strcmp(name, "Edit") == 0) {
                    auto* probe = reinterpret_cast<DirProbe*>(self);
                    ++probe->edits;
                    if (::IsWindowEnabled(child))
                        ++probe->enabledEdits;
                }
                return TRUE;
            },
            LPARAM(this));
        ::SetTimer(dialog, 1, 20000, [](HWND h, UINT, UINT_PTR id, DWORD) {
            ::KillTimer(h, id);
            ::PostMessageA(h, WM_COMMAND, IDCANCEL, 0);
        });
        // With nothing typed, OK is queued before Cancel. If OK closes the dialog, the result is
        // already IDOK and Cancel comes too late. With a folder typed, the first OK moves the
        // dialog into that folder instead of closing it, and OnFolderChange sends the second.
        if (typed_.empty()) {
            ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            return;
        }
        ::SendMessageA(dialog, CDM_SETCONTROLTEXT, cmb13, LPARAM(typed_.c_str()));
        ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    }
    void OnFolderChange() override
    {
        CDirSelectDlg::OnFolderChange();
        HWND dialog = ::GetParent(m_hWnd);
        char folder[MAX_PATH] = {};
        ::SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof folder, LPARAM(folder));
        // The folder change is also reported for other folders, such as the one shown at the
        // start, so the folder is compared without regard to case. reached_ keeps a repeated
        // report from posting another OK.
        if (!typed_.empty() && !reached_ && lstrcmpiA(folder, typed_.c_str()) == 0) {
            reached_ = true;
            // After the field has its name back.
            ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        }
    }
    std::string okText;
    int edits = 0;
    int enabledEdits = 0;

private:
    std::string typed_;
    bool reached_ = false;
};

// The batch's folder chooser as the user sees it: every label of the
// system dialog whole at the font in use ("ファイルの場所" was cut).
class DirLabelsProbe : public CDirSelectDlg {
public:
    DirLabelsProbe() : CDirSelectDlg(true, nullptr, "　", OFN_HIDEREADONLY, "ﾌｫﾙﾀﾞ|*.*||") {}
    void OnInitDone() override
    {
        HWND dialog = ::GetParent(m_hWnd);
        // Not on the screen yet: the controls' style says which show.
        for (HWND w = ::GetWindow(dialog, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
            // Tests the control's own style bit, because IsWindowVisible would be false for every
            // control while the dialog is still hidden.
            if (!(::GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE))
                continue;
            char text[64] = {};
            ::GetWindowTextA(w, text, sizeof text);
            // Proves that the labels were really walked: without it an empty list of cut texts
            // could also mean that nothing was looked at.
            if (std::strstr(text, "ファイルの場所"))
                lookIn = true;
            texts += std::string(text) + "|";
            SIZE need;
            RECT room;
            if (wintest::textCut(w, need, room))
                cut += wintest::cutText(w, need, room) + "\n";
        }
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }
    bool lookIn = false;
    std::string cut, texts;
};

TEST(DirSelect, EveryLabelOfTheSystemDialogShowsWhole)
{
    DirLabelsProbe probe;
    EXPECT_EQ(probe.DoModal(), IDCANCEL);
    EXPECT_TRUE(probe.lookIn) << probe.texts;
    EXPECT_EQ(probe.cut, "");
}

// The folder chooser as the batch opens it, with the starting name of one
// full-width space: the name field shows none of it, what is typed at the
// field's end is all the name, and OK on the empty field takes the folder
// shown.
class DirNameProbe : public CDirSelectDlg {
public:
    explicit DirNameProbe(std::string typed)
        : CDirSelectDlg(true, nullptr, "　", OFN_HIDEREADONLY, "ﾌｫﾙﾀﾞ|*.*||"), typed_(std::move(typed))
    {
    }
    void OnInitDone() override
    {
        // A timer callback gets no pointer of its own, so the probe is reached through this
        // static. That allows one such dialog at a time.
        shown_ = this;
        // Runs once the dialog's own loop does, after what it posted itself.
        ::SetTimer(::GetParent(m_hWnd), 1, 0, [](HWND dialog, UINT, UINT_PTR id, DWORD) {
            ::KillTimer(dialog, id);
            char text[64] = {};
            ::SendMessageA(dialog, CDM_GETSPEC, sizeof text, LPARAM(text));
            shown_->atStart = text;
            // The edit the field types into, at some depth below it.
            HWND field = ::GetDlgItem(dialog, cmb13) ? ::GetDlgItem(dialog, cmb13) : ::GetDlgItem(dialog, edt1);
            HWND edit = field;
            // Follows the first child at each level, as from a ComboBoxEx32 through its ComboBox
            // to the Edit, and stops at the Edit. Without one, the deepest window reached is used.
            for (HWND inner = field; inner;) {
                char cls[16] = {};
                ::GetClassNameA(inner, cls, sizeof cls);
                edit = inner;
                if (lstrcmpiA(cls, "Edit") == 0)
                    break;
                inner = ::GetWindow(inner, GW_CHILD);
            }
            // Typed as a user types after a click at the field's end.
            ::SetFocus(edit);
            ::SendMessageA(edit, EM_SETSEL, 0x7FFF, 0x7FFF);
            // The cast keeps a byte above 0x7F from being sign-extended in the WPARAM. The
            // selection set before lies past any text here, which puts the caret at the end. A
            // leftover starting space would thus stand in front of "abc" and spoil the name.
            for (char c : shown_->typed_)
                ::SendMessageA(edit, WM_CHAR, WPARAM(static_cast<unsigned char>(c)), 1);
            ::PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
    }
    // Not empty, so that a timer that did not run fails the check for an empty field.
    std::string atStart = "unread";

private:
    std::string typed_;
    static inline DirNameProbe* shown_ = nullptr;
};

TEST(DirSelect, TheNameFieldStartsEmptyAndOkOnItTakesTheFolderShown)
{
    char temp[MAX_PATH] = {};
    ASSERT_GT(::GetTempPathA(sizeof temp, temp), 0u);
    // GetTempPath ends its result with a backslash, so the name is simply appended. A folder left
    // by an earlier run serves as well, which is why the result of CreateDirectory is not checked.
    std::string folder = std::string(temp) + "tarv_dirname";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    struct Case {
        const char* typed;
        // An empty field gives back the starting full-width space after the folder, while "abc"
        // typed gives the folder followed by \abc with no space in front.
        const char* name;   // after the folder's separator
    } cases[] = {{"", "　"}, {"abc", "abc"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        DirNameProbe probe(c.typed);
        // The structure keeps a bare pointer, so the string must live until DoModal has returned.
        probe.m_ofn.lpstrInitialDir = folder.c_str();
        ASSERT_EQ(probe.DoModal(), IDOK);
        EXPECT_EQ(probe.atStart, "");
        const std::string chosen = probe.m_szFileName;
        // Guards the substr calls below, which throw when they start past the end of the string.
        ASSERT_GT(chosen.size(), folder.size());
        EXPECT_EQ(lstrcmpiA(chosen.substr(0, folder.size()).c_str(), folder.c_str()), 0) << chosen;
        EXPECT_EQ(chosen.substr(folder.size()), std::string("\\") + c.name);
    }
}

TEST(DirSelect, ShowsOkAndItsNameFieldTakesTyping)
{
    // OK on the starting name takes the starting folder at once; the probe
    // cancels if it did not.
    DirProbe probe;
    const INT_PTR answer = probe.DoModal();
    EXPECT_EQ(probe.okText, "OK");
    EXPECT_GT(probe.edits, 0);
    EXPECT_GT(probe.enabledEdits, 0);
    // The probe queued Cancel right behind OK, so IDOK here means that the first OK was enough to
    // close the dialog.
    EXPECT_EQ(answer, IDOK);
}

TEST(DirSelect, ATypedFolderIsGoneToAndOkTakesIt)
{
    char temp[MAX_PATH] = {};
    ASSERT_GT(::GetTempPathA(sizeof temp, temp), 0u);
    std::string folder = std::string(temp) + "tarv_dirselect";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    DirProbe probe(folder);
    // IDOK needs the whole path: the typed folder entered, its change noticed and the second OK
    // taken. If the folder is not reached, the probe's timer cancels after 20 seconds and this
    // fails.
    ASSERT_EQ(probe.DoModal(), IDOK);
    const std::string chosen = probe.m_szFileName;
    ASSERT_GT(chosen.size(), folder.size());
    EXPECT_EQ(lstrcmpiA(chosen.substr(0, folder.size()).c_str(), folder.c_str()), 0) << chosen;
    // The typed path was used to move and is not part of the name: the field has its "x" back when
    // the second OK comes.
    EXPECT_EQ(chosen.substr(folder.size()), "\\x");
}

} // namespace settings_dialog_test
