// The About box.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/dialogs/CTarvAboutDlg.h"
#include "framework/TestSeams.h"

#include <gtest/gtest.h>

namespace small_windows_test {

// Inside the next modal dialog: its window rectangle, then a left click in
// its client area.
void clickInside(RECT& rect)
{
    // Call this before the dialog opens. The rectangle is captured by reference and must live
    // until the dialog has run. The click is posted, not sent, so it is handled from the message
    // queue after this callback returns.
    fw::test::OnNextDialog([&rect](CDialog* d) {
        ::GetWindowRect(d->GetSafeHwnd(), &rect);
        ::PostMessageA(d->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40));
    });
}

TEST(AboutBox, HasItsSizeAndAClickClosesIt)
{
    fw::test::Reset();
    RECT r{};
    clickInside(r);
    CTarvAboutDlg dlg;
    EXPECT_EQ(dlg.DoModal(), 0);
    EXPECT_EQ(r.right - r.left, CTarvAboutDlg::kWidth);
    EXPECT_EQ(r.bottom - r.top, CTarvAboutDlg::kHeight);
}

TEST(AboutBox, TheApplicationShowsItAndItsStepReplaysIt)
{
    fw::test::Reset();
    CTarvApp* app = getTarvApp();
    ASSERT_NE(app, nullptr);
    RECT r{};
    clickInside(r);
    EXPECT_EQ(app->ShowAboutBox(), 1);
    EXPECT_EQ(r.right - r.left, CTarvAboutDlg::kWidth);
    // Emptied so that the height check below cannot pass on the first showing's rectangle; the
    // callback is then set again for the second dialog.
    r = RECT{};
    clickInside(r);
    EXPECT_EQ(app->ReplayMacroStep(1001, true, false, nullptr, 0), 1);
    EXPECT_EQ(r.bottom - r.top, CTarvAboutDlg::kHeight);
}

} // namespace small_windows_test
