// Every dialog template of the program, made at the program's font as the
// user gets it: each control's text fits the control, no two shown controls
// overlap but where one holds the other, a slider keeps room from what
// stands beside it, and no control leaves the dialog. The library's
// templates are checked the same way by its own window tests.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "imagelib/win/tests/DialogLayoutCheck.h"

namespace dialog_layout_test {

// Templates whose controls the code places in pixels of its own: the
// colour box's pages (swatches 134, picker 135, gradient 136, gradient
// picker 171), the colour choice dialog's picker and swatches (616, 617)
// and the pen box's texture page (142). Their template places are never
// shown.
const char* const kPlacedInCode[] = {"#134", "#135", "#136", "#142", "#171", "#616", "#617"};

// Controls meant to overlap, with the reason.
struct Allowed {
    const char* dialog;
    int low, high;   // the controls of the template between these ids
    const char* why;
    // The ids after which a new group starts, up to `high`; controls of two
    // groups may overlap.
    int groupEnds[8];
};
const Allowed kAllowed[] = {
    {"#231", 3011, 3077, "the curved-surface dialog shows one kind's group at a time in the same place",
     {3018, 3030, 3034, 3041, 3048, 3060, 3077}},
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

} // namespace dialog_layout_test
