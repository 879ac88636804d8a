#pragma once
// Helpers of the Windows tests: a host that records message boxes, a
// folder of test files, and the dialog hook as a function object.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "imagelib/core/host.h"
#include "imagelib/core/tests/ForwardingHost.h"
#include "imagelib/win/QVFileDialog.h"

namespace wintest {

struct Box {
    std::string text, caption;
    int icon;
};

// Records message boxes; everything else goes to the host it replaced.
struct RecordingHost : tvtest::ForwardingHost {
    std::vector<Box> boxes;
    void messageBox(const char* text, const char* caption, int icon) override
    {
        boxes.push_back(Box{text, caption, icon});
    }
};

// Runs what the test gives while the dialog is up.
inline std::function<void(QVFileDialog&, HWND)>& hookBody()
{
    static std::function<void(QVFileDialog&, HWND)> f;
    return f;
}

struct DialogHook {
    explicit DialogHook(std::function<void(QVFileDialog&, HWND)> body)
    {
        hookBody() = std::move(body);
        prev = QVFileDialog::setTestHook([](QVFileDialog& d, HWND sys) {
            auto f = hookBody();
            hookBody() = nullptr;   // once per dialog
            if (f)
                f(d, sys);
            // A body that stopped early must not leave the dialog up.
            if (IsWindow(sys))
                PostMessageA(sys, WM_COMMAND, IDCANCEL, 0);
        });
    }
    ~DialogHook()
    {
        QVFileDialog::setTestHook(prev);
        hookBody() = nullptr;
    }
    QVFileDialog::TestHook prev;
};

// Dispatches everything waiting, as the dialog's own loop would.
inline void pump(HWND dlg)
{
    MSG m;
    for (int rounds = 0; rounds < 4; ++rounds) {
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (!dlg || !IsDialogMessageA(dlg, &m)) {
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        }
        Sleep(1);
    }
}

inline void click(HWND sys, int id)
{
    SendMessageA(GetDlgItem(sys, id), BM_CLICK, 0, 0);
}

// A folder of its own under the temporary folder, removed at the end.
struct TempDir {
    std::string path;
    explicit TempDir(const char* name)
    {
        char tmp[MAX_PATH];
        GetTempPathA(MAX_PATH, tmp);
        path = std::string(tmp) + name;
        CreateDirectoryA(path.c_str(), nullptr);
    }
    ~TempDir()
    {
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((path + "\\*").c_str(), &fd);
        if (h != INVALID_HANDLE_VALUE) {
            do {
                std::string n = fd.cFileName;
                if (n != "." && n != "..")
                    DeleteFileA((path + "\\" + n).c_str());
            } while (FindNextFileA(h, &fd));
            FindClose(h);
        }
        RemoveDirectoryA(path.c_str());
    }
    std::string file(const std::string& name) const { return path + "\\" + name; }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        FILE* f = std::fopen(file(name).c_str(), "wb");
        if (f) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
    }
};

} // namespace wintest

#include "imagelib/core/ImageLIB.h"
#include "imagelib/core/tests/TestParties.h"

namespace wintest {

// A picture computed on the fly: a colour ramp, with alpha when asked.
struct RampSource : iPIXIO {
    PixInfo_t info;
    uint32_t (*pixel)(int x, int y);
    RampSource(int w, int h, uint32_t (*fn)(int, int), bool alpha = false)
        : info(tvtest::trueColourInfo(w, h, alpha)), pixel(fn)
    {
    }
    int getFormat(int, int, PixInfo_t& p) override
    {
        p = info;
        return 1;
    }
    int getPix(int x, int y, int count, RGB32_t* buf, int& flags) override
    {
        for (int i = 0; i < count; ++i)
            buf[i] = RGB32_t::fromWord(pixel(x + i, y));
        flags = 0;
        return count;
    }
};

inline uint32_t ramp(int x, int y) { return 0xFF000000u | uint32_t(x & 255) | uint32_t(y & 255) << 8 | 0x400000u; }

// Saves a picture with the built-in formats; false on failure.
inline bool saveImage(const std::string& path, iPIXIO& source)
{
    try {
        ImageLIB lib;
        ImageLIB::FileIO none;
        return lib.save(path.c_str(), source, none, 1) == 1;
    } catch (...) {
        return false;
    }
}

} // namespace wintest

#include <commctrl.h>

namespace wintest {

// The system dialog's file list (the shell view's list view).
inline HWND fileList(HWND sys)
{
    HWND found = nullptr;
    EnumChildWindows(
        sys,
        [](HWND w, LPARAM lp) -> BOOL {
            char cls[64];
            GetClassNameA(w, cls, sizeof cls);
            if (lstrcmpiA(cls, "SysListView32") == 0) {
                *reinterpret_cast<HWND*>(lp) = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Selects the item of that text in the file list; false when not listed.
inline bool selectFile(HWND sys, const char* name)
{
    HWND list = fileList(sys);
    if (!list)
        return false;
    LVFINDINFOA fi{};
    fi.flags = LVFI_STRING;
    fi.psz = name;
    int i = int(SendMessageA(list, LVM_FINDITEMA, WPARAM(-1), reinterpret_cast<LPARAM>(&fi)));
    if (i < 0)
        return false;
    LVITEMA clear{};
    clear.stateMask = LVIS_SELECTED;
    SendMessageA(list, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&clear));
    LVITEMA it{};
    it.state = it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, WPARAM(i), reinterpret_cast<LPARAM>(&it));
    pump(sys);
    return true;
}

// Chooses entry i of the file type box, as the user would.
inline void selectType(HWND sys, int entry)
{
    HWND box = GetDlgItem(sys, 0x470 /* cmb1 */);
    SendMessageA(box, CB_SETCURSEL, WPARAM(entry), 0);
    SendMessageA(sys, WM_COMMAND, MAKEWPARAM(0x470, CBN_SELENDOK), reinterpret_cast<LPARAM>(box));
    pump(sys);
}

inline int entryOf(const ImageFile& list, const char* ext)
{
    for (int i = 0; i < list.count(); ++i)
        if (list.hasExt(i, ext))
            return i;
    return -1;
}

inline std::string windowText(HWND w)
{
    char t[512] = {};
    GetWindowTextA(w, t, sizeof t);
    return t;
}

// What the window shows, top row first, as 0x00RRGGBB; r gets its place
// on the screen. Its client area alone leaves out the caption, which other
// programs on the display make active or not.
inline std::vector<uint32_t> windowPixels(HWND wnd, RECT& r, bool clientOnly = false)
{
    if (clientOnly) {
        GetClientRect(wnd, &r);
        MapWindowPoints(wnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    } else {
        GetWindowRect(wnd, &r);
    }
    const int w = r.right - r.left, h = r.bottom - r.top;
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    HDC src = clientOnly ? GetDC(wnd) : GetWindowDC(wnd);
    HDC mem = CreateCompatibleDC(src);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, src, 0, 0, SRCCOPY);
    GdiFlush();
    if (bits)
        std::memcpy(pixels.data(), bits, pixels.size() * 4);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(wnd, src);
    return pixels;
}

// Saves what the window shows as a bitmap file, for review only.
inline void screenshot(HWND wnd, const std::string& name)
{
    if (!IsWindow(wnd))
        return;
    RECT r;
    const std::vector<uint32_t> pixels = windowPixels(wnd, r);
    // Beside the test program: the dialogs change the current folder.
    char exe[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    std::string folder(exe);
    folder = folder.substr(0, folder.find_last_of('\\') + 1) + "screenshots";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string path = folder + "\\" + name + ".bmp";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        BITMAPINFOHEADER ih{};
        ih.biSize = sizeof ih;
        ih.biWidth = r.right - r.left;
        ih.biHeight = -(r.bottom - r.top);
        ih.biPlanes = 1;
        ih.biBitCount = 32;
        const uint32_t image = uint32_t(pixels.size() * 4);
        BITMAPFILEHEADER fh{};
        fh.bfType = 0x4D42;
        fh.bfOffBits = sizeof fh + sizeof ih;
        fh.bfSize = fh.bfOffBits + image;
        std::fwrite(&fh, sizeof fh, 1, f);
        std::fwrite(&ih, sizeof ih, 1, f);
        std::fwrite(pixels.data(), 1, image, f);
        std::fclose(f);
    }
}

} // namespace wintest

#include <objbase.h>
#include <shlobj.h>

namespace wintest {

// Makes a shortcut through the shell link object; COM is initialised.
inline bool makeShortcut(const std::string& link, const std::string& target)
{
    IShellLinkA* sl = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&sl))))
        return false;
    bool ok = false;
    sl->SetPath(target.c_str());
    IPersistFile* pf = nullptr;
    if (SUCCEEDED(sl->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pf)))) {
        WCHAR wide[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, link.c_str(), -1, wide, MAX_PATH);
        ok = SUCCEEDED(pf->Save(wide, TRUE));
        pf->Release();
    }
    sl->Release();
    return ok;
}

} // namespace wintest
