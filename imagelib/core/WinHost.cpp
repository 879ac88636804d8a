// The Windows side of the library's platform seam.
#include <windows.h>
#include <share.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

#include "imagelib/core/host.h"

namespace tarv {

// While this is null, modulePath gives the path of the running executable.
HMODULE gModule = nullptr;   // set at process attach of the DLL

namespace {
class WinHost : public Host {
public:
    void messageBox(const char* text, const char* caption, int icon) override
    {
        UINT style = MB_SETFOREGROUND | (icon == kIconStop ? MB_ICONHAND : MB_ICONEXCLAMATION);
        MessageBoxA(GetActiveWindow(), text, caption, style);
    }

    int screenDpi() override
    {
        HDC dc = GetDC(nullptr);
        int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96;
        if (dc)
            ReleaseDC(nullptr, dc);
        return dpi > 0 ? dpi : 96;
    }

    // Others may read the file while it is open here, but not write it.
    FILE* openFile(const char* path, const char* mode) override { return _fsopen(path, mode, _SH_DENYWR); }

    bool replaceFile(const char* source, const char* target) override
    {
        // A read-only file is never replaced: Windows refuses the move, a
        // rename on another system would not.
        const DWORD attributes = GetFileAttributesA(target);
        // A missing target yields no attributes and passes this test, so the move simply creates
        // it.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
            errno = EACCES;
            return false;
        }
        if (MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
            return true;
        // Read at once, before another call can change it. The reason reaches the caller as errno:
        // refused access, a full disk, or EIO for the rest.
        DWORD e = GetLastError();
        errno = (e == ERROR_ACCESS_DENIED || e == ERROR_WRITE_PROTECT || e == ERROR_SHARING_VIOLATION) ? EACCES
              : (e == ERROR_DISK_FULL || e == ERROR_HANDLE_DISK_FULL)                                   ? ENOSPC
                                                                                                         : EIO;
        return false;
    }

    int64_t freeSpace(const char* path) override
    {
        // The folder of the file: the query takes a folder, not a file.
        std::string folder = path ? path : "";
        size_t cut = 0;
        for (size_t i = 0; i < folder.size(); ++i) {
            if (IsDBCSLeadByte(static_cast<BYTE>(folder[i])) && i + 1 < folder.size()) {
                ++i;
                continue;
            }
            // Cuts after the last separator: "C:\a\b.bmp" leaves "C:\a\", while a bare name leaves
            // nothing and the query takes the current disk. Trail bytes, which can equal a
            // backslash, were skipped above.
            if (folder[i] == '\\' || folder[i] == '/' || folder[i] == ':')
                cut = i + 1;
        }
        folder.resize(cut);
        ULARGE_INTEGER available{};
        if (!GetDiskFreeSpaceExA(folder.empty() ? nullptr : folder.c_str(), &available, nullptr, nullptr))
            return -1;
        // Capped so that a huge value cannot turn negative and look like the failure result -1.
        return available.QuadPart > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(available.QuadPart);
    }

    void pumpMessages(int max) override
    {
        HWND active = GetActiveWindow();
        // EnableWindow returns nonzero when the window was already disabled, hence the negation.
        // The active window takes no mouse or keyboard input while messages are dispatched, and is
        // enabled again only if it was before.
        BOOL wasEnabled = active ? !EnableWindow(active, FALSE) : FALSE;
        MSG msg;
        for (int i = 0; i < max && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (active && wasEnabled)
            EnableWindow(active, TRUE);
    }

    const char* modulePath() override
    {
        DWORD n = GetModuleFileNameA(gModule, path_, sizeof path_);
        // A filled buffer means a cut path, so the result is empty instead. The returned text is
        // overwritten by the next call.
        if (n == 0 || n >= sizeof path_)
            path_[0] = 0;
        return path_;
    }

private:
    char path_[261] = {};
};
} // namespace

Host* platformHost()
{
    static WinHost h;
    return &h;
}

} // namespace tarv
