// Windows tests of the library's face: the test program carries the
// library's templates and stands in for its module.
#include <windows.h>
#include <commctrl.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include "imagelib/win/W32Api.h"

int main(int argc, char** argv)
{
    tarv::gModule = GetModuleHandleA(nullptr);
    InitCommonControls();
    CoInitialize(nullptr);
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    CoUninitialize();
    return rc;
}
