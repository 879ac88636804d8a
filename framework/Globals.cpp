/*
 * Answers where the program and its resources are; the resource module falls back to the program's
 * own until one is set.
 */
#include "framework/Globals.h"

#include "framework/String.h"

namespace {
HINSTANCE g_resource = nullptr;
} // namespace

HINSTANCE AfxGetInstanceHandle() { return GetModuleHandleA(nullptr); }
HINSTANCE AfxGetResourceHandle() { return g_resource ? g_resource : GetModuleHandleA(nullptr); }
void AfxSetResourceHandle(HINSTANCE module) { g_resource = module; }

std::string fw::ProgramFolder()
{
    char path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A result that fills the buffer means a cut name, which would give a wrong folder.
    if (n == 0 || n >= MAX_PATH)
        return {};
    size_t cut = 0;
    for (size_t i = 0; i < n; ++i) {
        if (IsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < n) {
            ++i;
            continue;
        }
        // A drive without a separator counts too: "C:a.exe" gives "C:".
        if (path[i] == '\\' || path[i] == '/' || (i == 1 && path[i] == ':'))
            cut = i + 1;
    }
    return std::string(path, cut);
}
