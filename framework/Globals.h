#pragma once
// Process-wide handles of the framework.
#include <windows.h>

#include <string>

HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);

namespace fw {
// The program file's folder with its final separator (a trail byte that
// looks like one is not); empty when the name cannot be read.
std::string ProgramFolder();
} // namespace fw
