/*
 * Forwards memory, GDI and resource calls after testing the handle or pointer, so results can be
 * chained without checks between them: a failed find passes as null through load and lock. The
 * dialog template lookup tries that chain first and then reads the resource tree from the module's
 * mapped headers. The routines for messages, fonts, shortcuts and dialog units stand alone and
 * keep no state between calls.
 */
#include "imagelib/win/W32Api.h"

#include <objbase.h>
#include <shlobj.h>

#include <cstdint>
#include <cstring>

#include "imagelib/wincore/WindowPlace.h"

HGLOBAL W32GlobalAlloc(UINT flags, SIZE_T size) { return size ? GlobalAlloc(flags, size) : nullptr; }
// GlobalFree answers null on success, so a null handle reads as already freed.
HGLOBAL W32GlobalFree(HGLOBAL h) { return h ? GlobalFree(h) : nullptr; }
void* W32GlobalLock(HGLOBAL h) { return h ? GlobalLock(h) : nullptr; }
BOOL W32GlobalUnlock(HGLOBAL h) { return h ? GlobalUnlock(h) : FALSE; }
// A null wnd is passed on, since it asks for the DC of the whole screen.
HDC W32GetDC(HWND wnd) { return GetDC(wnd); }
int W32ReleaseDC(HWND wnd, HDC dc) { return dc ? ReleaseDC(wnd, dc) : 0; }

int W32GetObject(HGDIOBJ obj, int size, void* buffer)
{
    if (!obj || size < 1 || !buffer)
        return 0;
    // Cleared first because GetObject may fill less than size: a bitmap that is no DIB section
    // fills only the BITMAP part of a DIBSECTION, and dshSection then reads as null.
    std::memset(buffer, 0, size_t(size));
    return GetObjectA(obj, size, buffer);
}

BOOL W32DeleteDC(HDC dc) { return dc ? DeleteDC(dc) : FALSE; }
BOOL W32DeleteObject(HGDIOBJ obj) { return obj ? DeleteObject(obj) : FALSE; }
BOOL W32CloseHandle(HANDLE h) { return h ? CloseHandle(h) : FALSE; }
// A null dc is passed on, since it asks for a memory DC that matches the screen.
HDC W32CreateCompatibleDC(HDC dc) { return CreateCompatibleDC(dc); }

HANDLE W32CreateFileMapping(HANDLE file, DWORD protect, DWORD sizeHigh, DWORD sizeLow)
{
    return CreateFileMappingA(file, nullptr, protect, sizeHigh, sizeLow, nullptr);
}

HBITMAP W32CreateDIBSection(HDC dc, const BITMAPINFO* info, void** bits, HANDLE section, DWORD offset)
{
    return CreateDIBSection(dc, info, DIB_RGB_COLORS, bits, section, offset);
}

HRSRC W32FindResource(HMODULE module, const char* name, const char* type)
{
    return name ? FindResourceA(module, name, type) : nullptr;
}

HGLOBAL W32LoadResource(HMODULE module, HRSRC res) { return res ? LoadResource(module, res) : nullptr; }

HGLOBAL W32FindLoadResource(HMODULE module, const char* name, const char* type)
{
    return W32LoadResource(module, W32FindResource(module, name, type));
}

void* W32LockResource(HGLOBAL h) { return h ? LockResource(h) : nullptr; }

namespace {
const IMAGE_RESOURCE_DIRECTORY_ENTRY* entries(const IMAGE_RESOURCE_DIRECTORY* d)
{
    return reinterpret_cast<const IMAGE_RESOURCE_DIRECTORY_ENTRY*>(d + 1);
}

// The resource directory's entry of an id, or of a name without regard to
// case; null when missing.
const IMAGE_RESOURCE_DIRECTORY_ENTRY* findEntry(const uint8_t* base, const IMAGE_RESOURCE_DIRECTORY* d,
                                                const char* name, WORD id)
{
    const IMAGE_RESOURCE_DIRECTORY_ENTRY* e = entries(d);
    int named = d->NumberOfNamedEntries, total = named + d->NumberOfIdEntries;
    WCHAR wide[64];
    // The buffer holds 63 characters and the terminator; a longer name fails the conversion and
    // counts as missing.
    if (name && MultiByteToWideChar(CP_ACP, 0, name, -1, wide, 64) <= 0)
        return nullptr;
    // Every entry is tested in turn, so the order in which the linker sorted the names does not
    // matter.
    for (int i = 0; i < total; ++i) {
        if (!name && !e[i].NameIsString && e[i].Id == id)
            return &e[i];
        if (name && e[i].NameIsString) {
            const auto* s = reinterpret_cast<const IMAGE_RESOURCE_DIR_STRING_U*>(base + e[i].NameOffset);
            // Directory strings carry a length and no terminator, so the lengths must agree before
            // exactly that many characters are compared.
            if (s->Length == lstrlenW(wide) &&
                CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, s->NameString, s->Length, wide, s->Length) ==
                    CSTR_EQUAL)
                return &e[i];
        }
    }
    return nullptr;
}
} // namespace

const DLGTEMPLATE* W32FindDialogTemplate(HMODULE module, const char* name)
{
    if (!name)
        return nullptr;
    if (void* p = W32LockResource(W32FindLoadResource(module, name, RT_DIALOG)))
        return static_cast<const DLGTEMPLATE*>(p);
    // A null module means the program's own file, as it does for FindResource.
    const auto* image = reinterpret_cast<const uint8_t*>(module ? module : GetModuleHandleA(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_RESOURCE];
    if (!dir.VirtualAddress)
        return nullptr;
    // Directory and name offsets count from this base, the start of the resource data, while the
    // data entry at the end holds an offset from the image.
    const uint8_t* base = image + dir.VirtualAddress;
    // Steps one level down; a null entry or one that leads to data gives null, so a miss on any
    // level ends the walk.
    auto sub = [&](const IMAGE_RESOURCE_DIRECTORY_ENTRY* e) {
        return e && e->DataIsDirectory
                   ? reinterpret_cast<const IMAGE_RESOURCE_DIRECTORY*>(base + e->OffsetToDirectory)
                   : nullptr;
    };
    const auto* root = reinterpret_cast<const IMAGE_RESOURCE_DIRECTORY*>(base);
    const IMAGE_RESOURCE_DIRECTORY* types = sub(findEntry(base, root, nullptr, 5 /* dialogs */));
    // The tree has three levels: type, name, language.
    const IMAGE_RESOURCE_DIRECTORY* langs = types ? sub(findEntry(base, types, name, 0)) : nullptr;
    if (!langs || langs->NumberOfNamedEntries + langs->NumberOfIdEntries < 1)
        return nullptr;
    // The first language listed is taken, whatever the user's language is.
    const IMAGE_RESOURCE_DIRECTORY_ENTRY* lang = entries(langs);
    if (lang->DataIsDirectory)
        return nullptr;
    const auto* data = reinterpret_cast<const IMAGE_RESOURCE_DATA_ENTRY*>(base + lang->OffsetToData);
    return reinterpret_cast<const DLGTEMPLATE*>(image + data->OffsetToData);
}

namespace {
// Every kind of message but keyboard and mouse input.
constexpr UINT kNoInput = PM_QS_POSTMESSAGE | PM_QS_PAINT | PM_QS_SENDMESSAGE;
} // namespace

int W32DrainMessages(HWND wnd, int n)
{
    // True only if wnd was enabled on entry, so a window the caller had disabled stays disabled
    // afterwards.
    bool disabled = wnd && IsWindowEnabled(wnd);
    if (disabled)
        EnableWindow(wnd, FALSE);
    int handled = 0;
    MSG msg;
    // Keys and clicks stay queued: given after the dialog ended, they are
    // the caller's, whose loop translates the shortcuts.
    while (handled < n - 1 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | kNoInput)) {
        // The quit message has been removed from the queue by now, so it is posted again with its
        // exit code. It is not counted in the answer.
        if (msg.message == WM_QUIT) {
            // WM_QUIT belongs to the caller's loop.
            PostQuitMessage(int(msg.wParam));
            break;
        }
        DispatchMessageA(&msg);
        ++handled;
    }
    if (disabled)
        EnableWindow(wnd, TRUE);
    return handled;
}

int W32ScreenDpi(int* x, int* y)
{
    HDC dc = GetDC(nullptr);
    // Without a screen DC both directions count as 96 dots per inch.
    int dx = dc ? GetDeviceCaps(dc, LOGPIXELSX) : 96, dy = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc)
        ReleaseDC(nullptr, dc);
    if (x)
        *x = dx;
    if (y)
        *y = dy;
    return dx > dy ? dx : dy;
}

HFONT W32CreateFont(const char* face, int points, HDC dc)
{
    HDC screen = dc ? nullptr : GetDC(nullptr);
    HDC use = dc ? dc : screen;
    // Points are 1/72 inch: 9 points at 96 dpi give 96 * 9 * 10 / 720 = 12 pixels, and 9 * 96 / 72
    // = 12 without a DC.
    POINT pt{0, use ? GetDeviceCaps(use, LOGPIXELSY) * points * 10 / 720 : points * 96 / 72};
    // The height must be in the DC's logical units, which differ from pixels under a mapping mode
    // other than MM_TEXT.
    if (use)
        DPtoLP(use, &pt, 1);
    if (screen)
        ReleaseDC(nullptr, screen);
    LOGFONTA lf{};
    // A negative height asks for the character height rather than the cell height. The sign is
    // removed first because mapping modes with y upwards turn it round.
    lf.lfHeight = -(pt.y < 0 ? -pt.y : pt.y);
    lf.lfCharSet = SHIFTJIS_CHARSET;
    if (face)
        lstrcpynA(lf.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectA(&lf);
}

const char* W32ResolveLink(HWND wnd, char* target, const char* link)
{
    if (!target)
        return "";
    // Emptied before anything can fail, so each early return leaves "".
    target[0] = 0;
    if (!link)
        return target;
    IClassFactory* factory = nullptr;
    if (FAILED(CoGetClassObject(CLSID_ShellLink, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                reinterpret_cast<void**>(&factory))))
        return target;
    IShellLinkA* shell = nullptr;
    if (SUCCEEDED(factory->CreateInstance(nullptr, IID_IShellLinkA, reinterpret_cast<void**>(&shell)))) {
        IPersistFile* file = nullptr;
        if (SUCCEEDED(shell->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            WCHAR wide[MAX_PATH] = {};
            // The link is loaded before it is resolved. Resolve may show a dialog owned by wnd,
            // since SLR_NO_UI is not given.
            if (MultiByteToWideChar(CP_ACP, 0, link, -1, wide, MAX_PATH) > 0 &&
                SUCCEEDED(file->Load(wide, STGM_READ)) && SUCCEEDED(shell->Resolve(wnd, SLR_ANY_MATCH))) {
                char path[MAX_PATH] = {};
                WIN32_FIND_DATAA fd;
                // The path goes through a local buffer, so target changes only on success; all 260
                // bytes are then written.
                if (SUCCEEDED(shell->GetPath(path, MAX_PATH, &fd, SLGP_UNCPRIORITY)))
                    std::memcpy(target, path, MAX_PATH);
            }
            file->Release();
        }
        shell->Release();
    }
    factory->Release();
    return target;
}

SIZE W32DialogUnits(HWND dlg, int x, int y)
{
    // Four by eight dialog units are one base unit each way, so the mapped rectangle holds the
    // pixel size of the dialog's average character.
    RECT r{0, 0, 4, 8};
    MapDialogRect(dlg, &r);
    return SIZE{tarv::dluToPixelsX(x, r.right), tarv::dluToPixelsY(y, r.bottom)};
}
