// The main of the panels' Wine tests (the controls, the colour box, the
// palettes and the books): a Japanese system, the common control classes
// the panels sit on, and an application object.
#include "framework/App.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

int main(int argc, char** argv)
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
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
