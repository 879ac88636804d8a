// The shell's tests: a Japanese system, the program's application object
// (not started) and the framework's seams.
#include "app/shell/TarvApp.h"
#include "framework/TestSeams.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace {
CTarvApp g_shellTestApp;
}

int main(int argc, char** argv)
{
    if (::GetACP() != 932) {
        std::fprintf(stderr, "the tests need code page 932, not %u\n", ::GetACP());
        return 1;
    }
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&icc);
    g_shellTestApp.m_hInstance = ::GetModuleHandleA(nullptr);
    // The store stays in memory unless a test names a file.
    g_shellTestApp.stateStoreFileSet = true;
    g_shellTestApp.showSplash = false;
    fw::test::InstallSeams();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
