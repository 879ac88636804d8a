// The text dialog over the application's window-state store: its settings
// block is kept under its template id after an OK and comes back at the
// next opening; Cancel keeps the last OK's.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/tests/EmptyStateStore.h"
#include "ui/controls/dialogs/TenthsExchange.h"
#include "framework/TestSeams.h"
#include "ui/palettes/text/StringPropDlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace text_tool_test {

class TextToolState : public shell_test::EmptyStateStore {
protected:
    INT_PTR run(StringPropDlg& dlg, const char* text, UINT button)
    {
        // The hook has to be set before DoModal, which returns only when the dialog has ended.
        // CheckDlgButton sends no BN_CLICKED, so the click is sent by hand for the dialog to
        // notice the new state. The closing button is posted, not sent, so it waits in the queue
        // until the fields are filled.
        fw::test::OnNextDialog([&](CDialog* d) {
            ::SetDlgItemTextA(d->GetSafeHwnd(), StringPropDlg::kText, text);
            ::CheckDlgButton(d->GetSafeHwnd(), StringPropDlg::kItalic, BST_CHECKED);
            ::SendMessageA(d->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(StringPropDlg::kItalic, BN_CLICKED), 0);
            ::PostMessageA(d->GetSafeHwnd(), WM_COMMAND, button, 0);
        });
        return dlg.DoModal();
    }
};

TEST_F(TextToolState, BlockKeptUnder150AfterOk)
{
    {
        StringPropDlg dlg;
        dlg.UseSavedState(true, true);
        dlg.settings.resolution = 300;
        EXPECT_EQ(run(dlg, "保存される", IDOK), IDOK);
    }
    // The stored block has a fixed layout of 1108 bytes: the resolution at 0, the italic flag at
    // 64 and the zero-terminated text at 76. Moving a field in it breaks these offsets, and with
    // them blocks stored earlier.
    std::vector<uint8_t> blob;
    ASSERT_TRUE(app->GetStateBlob(150, blob));
    ASSERT_EQ(blob.size(), 1108u);
    EXPECT_EQ(blob[0], 72);   // the resolution is always stored as 72
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob.data() + 76)), "保存される");
    EXPECT_EQ(blob[64], 1);   // italic
    {
        StringPropDlg dlg;
        dlg.UseSavedState(true, true);
        EXPECT_EQ(dlg.settings.text, "保存される");
        EXPECT_EQ(dlg.settings.italic, 1);
        // The cancelled dialog holds a different text when it closes, so the third dialog would
        // show that text if Cancel stored anything.
        EXPECT_EQ(run(dlg, "捨てられる", IDCANCEL), IDCANCEL);
    }
    StringPropDlg dlg;
    dlg.UseSavedState(true, true);
    EXPECT_EQ(dlg.settings.text, "保存される");
}

struct TenthsCase {
    const char* text;
    bool ok;
    int value;
};

class TenthsParsing : public ::testing::TestWithParam<TenthsCase> {};

TEST_P(TenthsParsing, Text)
{
    const TenthsCase& c = GetParam();
    // Starts at -1, a value no case expects, so the rows with ok false also prove that the parser
    // writes 0 when it refuses a text.
    int v = -1;
    EXPECT_EQ(parseTenthsText(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
}

// One digit may follow the point, so "12.5" gives 125 and "1.25" fails. A trailing space passes
// after "12" or "12." but not after "12.5". The largest accepted product here is 214748364 * 10 =
// 2147483640, just under the int limit of 2147483647.
INSTANTIATE_TEST_SUITE_P(Cases, TenthsParsing,
                         ::testing::Values(TenthsCase{"12.5", true, 125}, TenthsCase{" 7", true, 70},
                                           TenthsCase{"3.", true, 30}, TenthsCase{"12 ", true, 120},
                                           TenthsCase{"12. ", true, 120}, TenthsCase{"", true, 0},
                                           TenthsCase{"1.25", false, 0}, TenthsCase{"1a", false, 0},
                                           TenthsCase{"12.5 ", false, 0}, TenthsCase{"-3", false, 0},
                                           // Nine digits times ten leave the int's range.
                                           TenthsCase{"999999999", false, 0},
                                           TenthsCase{"214748364", true, 2147483640},
                                           // Only the first nine characters count.
                                           TenthsCase{"123456789x", true, 1234567890}));

TEST(TenthsFormat, Texts)
{
    EXPECT_EQ(formatTenths(125), "12.5");
    EXPECT_EQ(formatTenths(70), "7.0");
    EXPECT_EQ(formatTenths(0), "0.0");
    EXPECT_EQ(formatTrimmed(0.8 * 10), "8.0");
    EXPECT_EQ(formatTrimmed(2000.0), "2000.0");
}

} // namespace text_tool_test
