// Dialogs and document windows shown and closed leave no tool tip window
// behind (the tips of windows inside a top-level window that stays).
#include "app/shell/tests/StartedProgram.h"
#include "framework/TestSeams.h"
#include "resources/TarvResource.h"

#include <gtest/gtest.h>

namespace dialog_tips_test {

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
    const int atStart = fw::test::LiveTipWindows();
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
    EXPECT_EQ(fw::test::LiveTipWindows(), atStart);
}

} // namespace dialog_tips_test
