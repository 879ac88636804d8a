/*
 * Runs the real open dialog with a hook whose body inspects its pages and then cancels it, so that
 * openDlg returns and its result and the recorded message boxes can be checked.
 */
#include <windows.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include "imagelib/core/ImageLIB.h"
#include "imagelib/win/tests/WinTestKit.h"

namespace {

using wintest::DialogHook;
using wintest::pump;

TEST(OpenDialog, AllFilesShowsTheDefaultPagesAndCancelReturnsZero)
{
    wintest::RecordingHost host;
    // Set by the body alone, so a hook that did not run fails the test.
    bool ran = false;
    DialogHook hook([&](QVFileDialog& d, HWND sys) {
        ran = true;
        pump(sys);
        EXPECT_EQ(d.currentFormat(), d.list().count() - 1);
        for (int slot = 0; slot < 3; ++slot) {
            EXPECT_NE(d.page(slot), nullptr) << slot;
            EXPECT_TRUE(IsWindow(d.pageWindow(slot))) << slot;
        }
        EXPECT_EQ(d.page(3), nullptr);
        wintest::click(sys, IDCANCEL);
    });
    ImageLIB lib;
    ImageLIB::FileDlg rq;
    ImageLIB::FileBuf files;
    ImageLIB::FileIO none;
    EXPECT_EQ(lib.openDlg(nullptr, rq, files, none, 1), 0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(host.boxes.empty());
}

} // namespace

