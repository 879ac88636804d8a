// Printing from the started program in the prefix without printers: the
// File menu's items, the default page, and the print routine's refusals.
#include "document/DocImage.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/print/PrinterDevice.h"
#include "app/shell/tests/StartedProgram.h"
#include "framework/App.h"
#include "framework/TestSeams.h"

#include <gtest/gtest.h>

#include <string>

namespace print_commands_test {

using shell_test::pump;

using shell_test::Probe;

// Fixture with one open document that runs only where no default printer is set up.
class PrintCommands : public shell_test::StartedProgram {
protected:
    void SetUp() override
    {
        StartedProgram::SetUp();
        if (HasFatalFailure())
            return;
        // The skip leaves SetUp at once and the test body is not run, so view may stay null.
        if (hasDefaultPrinter())
            GTEST_SKIP() << "runs in the prefix without printers";
        app->NewDocument(false, false, nullptr, 0);
        view = getActiveView();
        ASSERT_NE(view, nullptr);
        // Empties the list of message boxes, so that Boxes() shows what the test itself brought
        // up.
        fw::test::Reset();
    }
    CTarvView* view = nullptr;
};

TEST_F(PrintCommands, MenuItemsAreThereAndEnabledWithADocument)
{
    CMenu* menu = main->GetMenu();
    ASSERT_NE(menu, nullptr);
    char text[128] = "";
    // The call returns the length of the text and 0 for an item that is not there, so this also
    // proves that the item exists.
    ASSERT_GT(::GetMenuStringA(menu->GetSafeHmenu(), fw::ID_FILE_PRINT, text, sizeof text, MF_BYCOMMAND), 0);
    EXPECT_EQ(std::string(text), "印刷(&P)...");
    ASSERT_GT(::GetMenuStringA(menu->GetSafeHmenu(), fw::ID_FILE_PRINT_SETUP, text, sizeof text, MF_BYCOMMAND), 0);
    EXPECT_TRUE(Enabled(fw::ID_FILE_PRINT));
    EXPECT_TRUE(Enabled(fw::ID_FILE_PRINT_SETUP));
}

TEST_F(PrintCommands, WithoutAPrinterTheDefaultPageIsA4)
{
    // In hundredths of a millimetre: 210 by 297 mm.
    EXPECT_EQ(app->defaultPageProps.paperWidth, 21000);
    EXPECT_EQ(app->defaultPageProps.paperHeight, 29700);
}

TEST_F(PrintCommands, DirectPrintWithoutAPrinterFailsQuietlyAndTheViewStays)
{
    EXPECT_EQ(view->PrintDocument(false), 2);
    EXPECT_TRUE(fw::test::Boxes().empty());
    // Printing must not leave the main window disabled when it gives up.
    EXPECT_TRUE(::IsWindowEnabled(main->GetSafeHwnd()));
    EXPECT_EQ(getActiveView(), view);
}

TEST_F(PrintCommands, GreyedAndRefusedWhileTheDocumentIsBusy)
{
    CTarvDoc* doc = view->GetDocument();
    // Set by hand with no work running behind it, and cleared again below so that closing the
    // document does not meet it.
    doc->busy = true;
    EXPECT_FALSE(Enabled(fw::ID_FILE_PRINT));
    EXPECT_EQ(view->PrintDocument(false), 2);
    EXPECT_TRUE(fw::test::Boxes().empty());
    doc->busy = false;
    EXPECT_TRUE(Enabled(fw::ID_FILE_PRINT));
}

TEST_F(PrintCommands, AGridBeyondThePrintRangeIsRefused)
{
    PageProps& page = view->GetDocument()->image.page;
    // The whole page is kept and put back, so the program closes with the grid it started with.
    const PageProps kept = page;
    // 999 by 999 is 998001 sheets.
    page.sheetsAcross = 999;
    page.sheetsDown = 999;
    EXPECT_EQ(view->PrintDocument(false), 2);
    // Fatal, because the next line reads the first box.
    ASSERT_EQ(fw::test::Boxes().size(), 1u);
    EXPECT_EQ(fw::test::Boxes()[0].text, "印刷を開始できませんでした。");
    page = kept;
}

} // namespace print_commands_test
