#pragma once
// What every Wine test program's main does before its tests: a Japanese
// system, the common controls, an application object unless a suite
// defines its own, and (where asked) the seams.
#include "framework/App.h"
#include "framework/TestSeams.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace fw::test {

inline int RunTestProgram(int argc, char** argv, bool seams)
{
    if (::GetACP() != 932) {
        std::fprintf(stderr, "the tests need code page 932, not %u\n", ::GetACP());
        return 1;
    }
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&icc);
    std::unique_ptr<CWinApp> app;
    if (!AfxGetApp())
        app = std::make_unique<CWinApp>();
    if (seams)
        InstallSeams();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace fw::test
