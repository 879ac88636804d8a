#pragma once
// Helpers of the shell tests: a clean registry key and a temporary folder.
#include <windows.h>

#include <string>

namespace shell_test {

inline void clearProgramKey()
{
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Brimlow");
}

// A fresh folder under the temporary path, with its final backslash.
inline std::string freshFolder(const char* name)
{
    char tmp[MAX_PATH];
    ::GetTempPathA(sizeof tmp, tmp);
    std::string dir = std::string(tmp) + name;
    std::string pattern = dir + "\\*";
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA(pattern.c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            std::string f = dir + "\\" + fd.cFileName;
            ::DeleteFileA(f.c_str());
        } while (::FindNextFileA(h, &fd));
        ::FindClose(h);
    }
    ::CreateDirectoryA(dir.c_str(), nullptr);
    return dir + "\\";
}

inline void touch(const std::string& path)
{
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h != INVALID_HANDLE_VALUE)
        ::CloseHandle(h);
}

} // namespace shell_test
