// Every dialog template of the program, made at the program's font as the
// user gets it: each control's text fits the control, no two shown controls
// overlap but where one holds the other, a slider keeps room from what
// stands beside it, and no control leaves the dialog. The program's own
// file dialogs are held to the same once shown. The library's
// templates are checked the same way by its own window tests.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/Controls.h"
#include "imagelib/win/tests/DialogLayoutCheck.h"
#include "ui/controls/dialogs/CDirSelectDlg.h"

namespace dialog_layout_test {

// Templates whose controls the code places in pixels of its own: the
// colour box's pages (swatches 134, picker 135, gradient 136, gradient
// picker 171), the colour choice dialog's picker and swatches (616, 617)
// and the pen box's texture page (142). Their template places are never
// shown.
const char* const kPlacedInCode[] = {"#134", "#135", "#136", "#142", "#171", "#616", "#617"};

// Controls meant to overlap, with the reason: those of two groups of a
// template (the groups between `low` and `high`, each ending at one of
// `groupEnds`).
struct Allowed {
    const char* dialog;
    int low, high;
    int groupEnds[8];
    const char* why;
};
const Allowed kAllowed[] = {
    {"#231", 3011, 3077, {3018, 3030, 3034, 3041, 3048, 3060, 3077},
     "the curved-surface dialog shows the settings of one kind at a time, all in the same place"},
    {"#162", 1589, 1590, {1589, 1590}, "the tone curve's sliders are placed and sized by the dialog beside its curve"},
    {"#316", 3637, 3644, {3637, 3638, 3639, 3640, 3641, 3642, 3643, 3644},
     "the mapping shapes' picture buttons form a grid, adjacent in dialog units; rounding lays one pixel over"},
};

// Two controls meant to share a place, with the reason.
struct AllowedPair {
    const char* dialog;
    int a, b;
    const char* why;
};
const AllowedPair kAllowedPairs[] = {
    {"#162", 1575, 1579, "the tone curve's input value: its editable and read-only boxes share a place, one shows"},
    {"#162", 1578, 1580, "the tone curve's output value: its editable and read-only boxes share a place, one shows"},
};

int groupOf(const Allowed& e, int id)
{
    if (id < e.low || id > e.high)
        return -1;
    int g = 0;
    for (int end : e.groupEnds) {
        if (end == 0 || id <= end)
            return g;
        ++g;
    }
    return g;
}

bool allowed(const std::string& dialog, const wintest::Control& a, const wintest::Control& b)
{
    for (const AllowedPair& p : kAllowedPairs)
        if (dialog == p.dialog && ((a.id == p.a && b.id == p.b) || (a.id == p.b && b.id == p.a)))
            return true;
    for (const Allowed& e : kAllowed) {
        if (dialog != e.dialog)
            continue;
        const int ga = groupOf(e, a.id), gb = groupOf(e, b.id);
        if (ga >= 0 && gb >= 0 && ga != gb)
            return true;
    }
    return false;
}

bool placedInCode(const std::string& dialog)
{
    for (const char* name : kPlacedInCode)
        if (dialog == name)
            return true;
    return false;
}

TEST(DialogLayout, EveryTemplateShowsEveryTextWithinItsControlAndNoControlOverAnother)
{
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&icc));
    size_t count = 0;
    const std::string report =
        wintest::templatesReport(GetModuleHandleA(nullptr), "", placedInCode, allowed, count);
    // The program's resource script carries some hundred and fifty templates.
    EXPECT_GT(count, 100u);
    EXPECT_TRUE(report.empty()) << report;
}

// The program's own file dialogs are the system's open and save dialogs
// with the framework's hook (the brush, pen-sample and colour-sample files)
// and the folder chooser on the open dialog (the batch's and the texture's
// folders). Measured once shown, as the user sees them: the shown controls
// of the system dialog, not its hidden ones nor the hook's empty child.
template <class Dialog>
class FileDialogLayout : public Dialog {
public:
    using Dialog::Dialog;
    void OnInitDone() override
    {
        Dialog::OnInitDone();
        shown_ = this;
        // Runs once the dialog's own loop does, after it is on the screen.
        ::SetTimer(::GetParent(this->m_hWnd), 1, 0, [](HWND sys, UINT, UINT_PTR id, DWORD) {
            ::KillTimer(sys, id);
            HWND hook = shown_->m_hWnd;
            const auto none = [](const wintest::Control&, const wintest::Control&) { return false; };
            const auto measured = [hook](HWND w) {
                return w != hook && (::GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE) != 0;
            };
            for (const std::string& f : wintest::templateFaults(sys, none, measured))
                shown_->faults += f + "\n";
            shown_->measured = true;
            ::PostMessageA(sys, WM_COMMAND, IDCANCEL, 0);
        });
    }
    std::string faults;
    bool measured = false;

private:
    static inline FileDialogLayout* shown_ = nullptr;
};

TEST(DialogLayout, TheProgramsFileDialogsShowEveryLabelWholeAndOffTheControlsBesideIt)
{
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&icc));
    const char* filter = "ﾌﾞﾗｼ(*.TVP)|*.TVP||";
    {
        FileDialogLayout<CFileDialog> open(true, "TVP", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter);
        EXPECT_EQ(open.DoModal(), IDCANCEL);
        EXPECT_TRUE(open.measured);
        EXPECT_EQ(open.faults, "") << "open";
    }
    {
        FileDialogLayout<CFileDialog> save(false, "TVP", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter);
        EXPECT_EQ(save.DoModal(), IDCANCEL);
        EXPECT_TRUE(save.measured);
        EXPECT_EQ(save.faults, "") << "save";
    }
    {
        FileDialogLayout<CDirSelectDlg> folder(true, nullptr, "　", OFN_HIDEREADONLY, "すべてのファイル形式|*.*||");
        EXPECT_EQ(folder.DoModal(), IDCANCEL);
        EXPECT_TRUE(folder.measured);
        EXPECT_EQ(folder.faults, "") << "folder";
    }
}

} // namespace dialog_layout_test
