#include "framework/Globals.h"

namespace {
HINSTANCE g_resource = nullptr;
} // namespace

HINSTANCE AfxGetInstanceHandle() { return GetModuleHandleA(nullptr); }
HINSTANCE AfxGetResourceHandle() { return g_resource ? g_resource : GetModuleHandleA(nullptr); }
void AfxSetResourceHandle(HINSTANCE module) { g_resource = module; }
