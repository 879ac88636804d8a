#include "app/shell/TarvHost.h"

#include <shlobj.h>

#include "document/win/FileNames.h"
#include "app/shell/TarvGlobals.h"
#include "framework/App.h"
#include "resources/TarvResource.h"
#include "framework/Globals.h"

namespace {
HFONT g_uiFont = nullptr;
}

void PCWGlobalEnv::memoryWarning(int level, int used, int total)
{
    // One reserve block back per warning; timers and painting wait meanwhile.
    releaseOneWorkBuffer();
    bool was = memoryWarningActive;
    memoryWarningActive = true;
    char text[kWarningSize];
    formatMemoryWarning(text, level, used, total);
    // Through the framework's box, which tests answer from a script.
    AfxMessageBox(text[0] ? text : "", MB_OK | MB_ICONSTOP);
    memoryWarningActive = was;
}

bool PCWGlobalEnv::freeMemory(int)
{
    return releaseOneWorkBuffer();
}

PCWGlobalEnv& programHost()
{
    static PCWGlobalEnv host;
    return host;
}

void installHostEnv()
{
    QV::QVGlobal::install(&programHost());
}

std::string getProgramFolder() { return fw::ProgramFolder(); }

std::string getUserPictureFolder()
{
    for (int folder : {CSIDL_MYPICTURES, CSIDL_PERSONAL}) {
        char path[MAX_PATH] = {};
        if (FAILED(::SHGetFolderPathA(nullptr, folder, nullptr, SHGFP_TYPE_CURRENT, path)) || !path[0])
            continue;
        const DWORD attributes = ::GetFileAttributesA(path);
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        // A trail byte may look like the separator: the name's start decides.
        const std::string s = path;
        return nameOffset(s.c_str()) == s.size() ? s : s + "\\";
    }
    return std::string();
}

void showMemoryMessage()
{
    CString text;
    if (!fw::LoadFrameworkString(IDS_MEMORY_LOW, text))
        text = "ﾒﾓﾘが不足しています。";
    ::MessageBoxA(nullptr, text, "Tarvelin", MB_OK | MB_ICONSTOP);
}

void enableMainMenu(bool enable)
{
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd())
        return;
    HMENU menu = ::GetMenu(main->GetSafeHwnd());
    int count = menu ? ::GetMenuItemCount(menu) : 0;
    for (int i = 0; i < count; ++i)
        ::EnableMenuItem(menu, UINT(i), MF_BYPOSITION | (enable ? MF_ENABLED : MF_GRAYED));
    ::DrawMenuBar(main->GetSafeHwnd());
    // Another process cannot read our menu: the state is also a window
    // property, which automation can.
    if (enable)
        ::RemovePropA(main->GetSafeHwnd(), kMenuGrayedProp);
    else
        ::SetPropA(main->GetSafeHwnd(), kMenuGrayedProp, reinterpret_cast<HANDLE>(1));
}

HFONT sharedUiFont()
{
    return g_uiFont;
}

void createSharedUiFont(int horizontalDpi)
{
    deleteSharedUiFont();
    LOGFONTA lf{};
    // 9 points at 96 dpi, in tenths of a point.
    int tenths = 8640 / (horizontalDpi > 0 ? horizontalDpi : 96);
    HDC dc = ::GetDC(nullptr);
    lf.lfHeight = -::MulDiv(tenths, ::GetDeviceCaps(dc, LOGPIXELSY), 720);
    ::ReleaseDC(nullptr, dc);
    lf.lfCharSet = SHIFTJIS_CHARSET;
    lstrcpyA(lf.lfFaceName, "ＭＳ Ｐゴシック");
    g_uiFont = ::CreateFontIndirectA(&lf);
}

void deleteSharedUiFont()
{
    if (g_uiFont)
        ::DeleteObject(g_uiFont);
    g_uiFont = nullptr;
}
