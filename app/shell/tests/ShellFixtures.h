#pragma once
// Helpers of the shell tests: a clean registry key and a temporary folder.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/shell/testing/ProgramStart.h"

namespace shell_test {

using program_start::clearProgramKey;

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

// The header of a top-down RGB section of the given bits a pixel.
inline BITMAPINFO topDownInfo(int w, int h, int bitCount)
{
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = WORD(bitCount);
    return bi;
}

// The client area of a window as 0x00RRGGBB rows.
inline std::vector<uint32_t> clientPixels(HWND w, int& width, int& height)
{
    RECT r;
    ::GetClientRect(w, &r);
    width = r.right;
    height = r.bottom;
    BITMAPINFO bi = topDownInfo(width, height, 32);
    void* bits = nullptr;
    HDC screen = ::GetDC(w);
    HBITMAP dib = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC mem = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(mem, dib);
    ::BitBlt(mem, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    ::GdiFlush();
    std::vector<uint32_t> out(static_cast<const uint32_t*>(bits),
                              static_cast<const uint32_t*>(bits) + size_t(width) * size_t(height));
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::DeleteObject(dib);
    ::ReleaseDC(w, screen);
    for (uint32_t& p : out)
        p &= 0xFFFFFF;
    return out;
}

// Puts a 24-bit image on the clipboard as another program would: a
// bottom-up DIB whose blue, green and red bytes at each image point (top row
// first) come from `pixel`. False when the clipboard did not take it.
inline bool putDib24(int w, int h, const std::function<void(int x, int y, uint8_t* bgr)>& pixel)
{
    const int stride = (w * 3 + 3) & ~3;
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + size_t(stride) * h);
    if (!mem)
        return false;
    auto* info = static_cast<BITMAPINFOHEADER*>(::GlobalLock(mem));
    *info = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    auto* px = reinterpret_cast<uint8_t*>(info + 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixel(x, y, px + (h - 1 - y) * stride + x * 3);
    ::GlobalUnlock(mem);
    if (!::OpenClipboard(nullptr)) {
        ::GlobalFree(mem);
        return false;
    }
    ::EmptyClipboard();
    const bool taken = ::SetClipboardData(CF_DIB, mem) != nullptr;
    ::CloseClipboard();
    if (!taken)
        ::GlobalFree(mem);
    return taken;
}

} // namespace shell_test
