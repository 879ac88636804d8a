// Dialogs and document windows shown and closed leave no tool tip window
// behind (the tips of windows inside a top-level window that stays).
#include "app/shell/tests/StartedProgram.h"
#include "resources/TarvResource.h"

#include <gtest/gtest.h>

namespace dialog_tips_test {

// The tip windows of this thread, shown or not.
int threadTips()
{
    int n = 0;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND w, LPARAM lp) -> BOOL {
            char cls[32] = "";
            if (::GetClassNameA(w, cls, sizeof cls) && lstrcmpiA(cls, TOOLTIPS_CLASSA) == 0)
                ++*reinterpret_cast<int*>(lp);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&n));
    return n;
}

class DialogTips : public shell_test::StartedProgram {
protected:
    // The dialog of the command, ended by button `end`; whether it showed.
    bool runDialog(UINT command, int end)
    {
        bool shown = false;
        fw::test::OnNextDialog([&shown, end](CDialog* d) {
            shown = true;
            ::PostMessageA(d->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(end, BN_CLICKED), 0);
        });
        ::SendMessageA(main->GetSafeHwnd(), WM_COMMAND, command, 0);
        shell_test::pump(20);
        return shown;
    }
};

TEST_F(DialogTips, NoneIsLeftByDialogsAndDocumentWindows)
{
    const int atStart = threadTips();
    struct Step {
        UINT command;
        int end;
    };
    // A new document by the dialog's OK, then dialogs over it; a new
    // document's dialog cancelled had left two tips each time.
    const Step steps[] = {
        {fw::ID_FILE_NEW, IDOK},        {fw::ID_FILE_NEW, IDCANCEL}, {ID_APP_SETTINGS, IDCANCEL},
        {ID_DOC_IMAGE_SIZE, IDCANCEL}, {fw::ID_FILE_NEW, IDCANCEL},
    };
    for (const Step& s : steps)
        EXPECT_TRUE(runDialog(s.command, s.end)) << s.command;
    EXPECT_EQ(app->GetOpenDocumentCount(), 1);
    program_start::closeEverything(app);
    shell_test::pump(20);
    EXPECT_EQ(threadTips(), atStart);
}

} // namespace dialog_tips_test
