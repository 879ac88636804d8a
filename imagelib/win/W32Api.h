#pragma once
// The library's thin Win32 layer: guarded calls that answer 0 for a 0
// handle, pointer or size and never throw, and small routines for the
// screen, fonts, dialog units, message draining and shortcuts.
#include <windows.h>

#include "imagelib/core/Export.h"
#include "imagelib/core/Records.h"

namespace tarv {
// The library's module: Tarvlib.dll, or a test program that links the
// library's resource scripts itself.
extern HMODULE gModule;
} // namespace tarv

TARVLIB_API HGLOBAL W32GlobalAlloc(UINT flags, SIZE_T size);
TARVLIB_API HGLOBAL W32GlobalFree(HGLOBAL h);
TARVLIB_API void* W32GlobalLock(HGLOBAL h);
TARVLIB_API BOOL W32GlobalUnlock(HGLOBAL h);
TARVLIB_API HDC W32GetDC(HWND wnd);
TARVLIB_API int W32ReleaseDC(HWND wnd, HDC dc);
TARVLIB_API int W32GetObject(HGDIOBJ obj, int size, void* buffer);
TARVLIB_API BOOL W32DeleteDC(HDC dc);
TARVLIB_API BOOL W32DeleteObject(HGDIOBJ obj);
TARVLIB_API BOOL W32CloseHandle(HANDLE h);
TARVLIB_API HDC W32CreateCompatibleDC(HDC dc);
TARVLIB_API HANDLE W32CreateFileMapping(HANDLE file, DWORD protect, DWORD sizeHigh, DWORD sizeLow);
TARVLIB_API HBITMAP W32CreateDIBSection(HDC dc, const BITMAPINFO* info, void** bits, HANDLE section, DWORD offset);
TARVLIB_API HRSRC W32FindResource(HMODULE module, const char* name, const char* type);
TARVLIB_API HGLOBAL W32LoadResource(HMODULE module, HRSRC res);
TARVLIB_API HGLOBAL W32FindLoadResource(HMODULE module, const char* name, const char* type);
TARVLIB_API void* W32LockResource(HGLOBAL h);
// A dialog template of the module by name. Where the system's search
// misses a name (a search that expects another order of names than the
// linker's), the module's resource directory is walked.
TARVLIB_API const DLGTEMPLATE* W32FindDialogTemplate(HMODULE module, const char* name);

// Dispatches at most n - 1 waiting messages with wnd disabled meanwhile;
// keyboard and mouse input stays queued.
TARVLIB_API int W32DrainMessages(HWND wnd, int n);
// The screen's resolution into x and y; answers the larger.
TARVLIB_API int W32ScreenDpi(int* x = nullptr, int* y = nullptr);
// A Shift-JIS font of points on dc (null: the screen).
TARVLIB_API HFONT W32CreateFont(const char* face, int points, HDC dc = nullptr);
// The target of a shortcut (260 bytes), "" when any step fails; the
// calling thread must have initialised COM.
TARVLIB_API const char* W32ResolveLink(HWND wnd, char* target, const char* link);
// A size in dialog units of dlg in pixels.
TARVLIB_API SIZE W32DialogUnits(HWND dlg, int x, int y);
