// Looks into the running program from the same Wine desktop:
//   titles FILE  writes the titles of the main window's document windows
//   close        asks the main window to close
//   command ID   posts a menu command to the main window
//   maximize FILE  maximises the active document window and, once it is,
//                writes "maximized" to FILE
//   state FILE   writes what a user would see: "answered", or "hung" when
//                the main window handles no message within 5 s; then
//                "foreground" when a message box has the keyboard focus,
//                "menu" when a menu is open, each message box as "box: TEXT"
//                (its text without line breaks) followed by "buttons: ID
//                ID..." (its buttons' ids) and each document as "doc: TITLE";
//                the active, focus and capture windows of the program's
//                thread, "menumode" while it is in a menu's loop (also the
//                bar's, no menu shown) and "movesize" while the system
//                moves or sizes one of its windows
//   answer [ID]  presses button ID (by default OK or the default button)
//                of each such box by its handle, for a box that did not
//                get the focus
//   item TITLE ID text TEXT  sets the text of control ID of the dialog
//                titled TITLE by message ("\\n" a line break)
//   item TITLE ID click      clicks that control
//   item TITLE ID get FILE   writes its text and check state to FILE
//   item TITLE 0 rect FILE   writes the dialog's screen rectangle to FILE
//   panel ID FILE  writes the screen rectangle of the shown control ID of
//                the command panel to FILE, its text on a second line and
//                "check N" (its button check state) on a third
//   dropped FILE INDEX  writes the screen rectangle of item INDEX of the
//                program's open drop-down list to FILE (1 when no list is
//                open or the item is scrolled out of it)
//   panelblank ID FILE  writes to FILE the screen point ("x y") of the
//                window that holds the shown control ID of the command panel
//                nearest that control where the window shows no control
//   panelpost ID CMD  posts command CMD to the window that holds the shown
//                control ID of the command panel (a book page's menu item)
//   window FILE ID [ID...]   writes the screen rectangle of the program's
//                first shown window with control ID (each further ID a
//                shown window below the one before) to FILE
//   docwindow [view] FILE  writes the screen rectangle of the active
//                document window (with "view", of its view's client area)
//   child FILE ID  writes the screen rectangle of the shown window with
//                control ID inside the active document window to FILE
//   tab FILE ID INDEX        writes the screen rectangle of tab INDEX of
//                that shown tab strip to FILE
//   clipread FILE [after]  writes the clipboard's device-independent bitmap
//                (24 or 32 bits) to FILE as a binary PPM, answering 1 when
//                the clipboard holds no such bitmap; with "after" it first
//                waits (up to 2 minutes) until the running program has
//                ended, so that its Wine session stays up meanwhile
//   memory FILE  writes the program process's private bytes and working
//                set to FILE as "private N" and "workingset N" lines
//   tips FILE    writes "tips N" (the program's tool tip windows, shown or
//                not) to FILE, then "shown TEXT" for each one shown
//   settle FILE [MS [TITLE]]  writes "settled" to FILE once the program has
//                handled everything that reached it before the request (its
//                outermost loop found its queue empty twice over, after two
//                marks posted one after the other; framework/Wnd.h's
//                WM_QUEUEMARK). While a modal window disables the main
//                window: "dialog" once the framework's dialog in front has
//                done the same with its own loop, "modal" at once when the
//                window in front answers no marks (a box, a system dialog,
//                or one on its way). "menu" as soon as a menu of the
//                program is open or its bar is in a menu's loop (which
//                holds the marks until it ends), "movesize" while the
//                system moves or sizes a window (the same); "busy" when
//                none of these within MS milliseconds
//                (30000), answering 1. With TITLE, for the program's modal
//                dialog of that title ("gone" when there is none,
//                "unmarked" for a system dialog)
//   run FILE PROGRAM [ARGS...]
//                starts PROGRAM on this desktop, waits for it and writes its
//                exit code to FILE (the desktop's explorer answers its own)
// Answers 1 when there is no main window titled "Tarvelin" (or, with a
// maximised document window, "Tarvelin - [title]").
// With --desktop=NAME first, the helper joins the Wine desktop NAME before
// anything else (answering 3 when it cannot): started by Wine directly, it
// answers with its own status. With TV_HELPER_RAN=FILE in the environment
// it first makes FILE.
//   serve        answers one request a line from its input until the input
//                ends or says "exit": the arguments above separated by tabs, "-" before
//                them for a request whose messages go unsaid; "ready"
//                first, then each request's status on a line of its own
//                (a start of Wine costs more than most questions).
#include "framework/Wnd.h"

#include <windows.h>
#include <commctrl.h>
#include <fcntl.h>
#include <io.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A window of the process that is shown.
bool shownInProcess(HWND wnd, DWORD process)
{
    DWORD owner = 0;
    ::GetWindowThreadProcessId(wnd, &owner);
    return owner == process && ::IsWindowVisible(wnd);
}

bool classIs(HWND wnd, const char* name)
{
    char cls[64] = {};
    ::GetClassNameA(wnd, cls, sizeof cls);
    return std::strcmp(cls, name) == 0;
}

BOOL CALLBACK matchMain(HWND wnd, LPARAM param)
{
    char title[512] = {};
    ::GetWindowTextA(wnd, title, sizeof title);
    static const char prefix[] = "Tarvelin - [";
    if (std::strcmp(title, "Tarvelin") != 0 && std::strncmp(title, prefix, sizeof prefix - 1) != 0)
        return TRUE;
    // A message box may carry the program's name too.
    if (classIs(wnd, "#32770"))
        return TRUE;
    *reinterpret_cast<HWND*>(param) = wnd;
    return FALSE;
}

HWND findMain()
{
    HWND found = nullptr;
    ::EnumWindows(matchMain, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Written aside and renamed, so the script never reads half a file.
bool writeWhole(const std::string& name, const std::string& text)
{
    const std::string part = name + ".part";
    std::FILE* out = std::fopen(part.c_str(), "w");
    if (!out)
        return false;
    const bool written = std::fputs(text.c_str(), out) >= 0;
    if (std::fclose(out) != 0 || !written)
        return false;
    return ::MoveFileExA(part.c_str(), name.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

std::string quoted(const char* arg)
{
    std::string text(1, '"');
    text.append(arg);
    text.push_back('"');
    return text;
}

int runAndRecord(int argc, char** argv)
{
    std::string line = quoted(argv[3]);
    for (int i = 4; i < argc; ++i) {
        line.push_back(' ');
        line.append(quoted(argv[i]));
    }
    STARTUPINFOA start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessA(argv[3], line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process))
        return 2;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    const bool known = ::GetExitCodeProcess(process.hProcess, &code) != 0;
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    if (!known)
        return 2;
    std::string text = std::to_string(code);
    text.push_back('\n');
    return writeWhole(argv[2], text) ? 0 : 2;
}

struct Listing {
    HWND client;
    std::string text;
};

BOOL CALLBACK printChild(HWND wnd, LPARAM param)
{
    auto* listing = reinterpret_cast<Listing*>(param);
    if (::GetParent(wnd) != listing->client)
        return TRUE;
    char title[512] = {};
    ::GetWindowTextA(wnd, title, sizeof title);
    listing->text += title;
    listing->text += '\n';
    return TRUE;
}

struct Boxes {
    DWORD process;
    std::vector<HWND> found;
    bool menu = false;
};

BOOL CALLBACK matchBox(HWND wnd, LPARAM param)
{
    auto* boxes = reinterpret_cast<Boxes*>(param);
    // A message box is the one dialog with the static text id 0xFFFF.
    if (!shownInProcess(wnd, boxes->process))
        return TRUE;
    if (classIs(wnd, "#32770") && ::GetDlgItem(wnd, 0xFFFF))
        boxes->found.push_back(wnd);
    if (classIs(wnd, "#32768"))
        boxes->menu = true;
    return TRUE;
}

Boxes messageBoxes(HWND main)
{
    Boxes boxes{0, {}, false};
    ::GetWindowThreadProcessId(main, &boxes.process);
    ::EnumWindows(matchBox, reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

// The ids of a box's shown buttons in their order (IDYES 6, IDNO 7,
// IDCANCEL 2, IDOK 1...), each after a space: what the box asks.
std::string boxButtons(HWND box)
{
    std::string ids;
    for (HWND c = ::GetWindow(box, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        if (::IsWindowVisible(c) && classIs(c, "Button")) {
            ids += ' ';
            ids += std::to_string(::GetDlgCtrlID(c));
        }
    return ids;
}

std::string boxLines(HWND main)
{
    Boxes boxes = messageBoxes(main);
    std::string text;
    HWND focus = ::GetForegroundWindow();
    for (HWND box : boxes.found)
        if (box == focus)
            text += "foreground\n";
    if (boxes.menu)
        text += "menu\n";
    for (HWND box : boxes.found) {
        char line[2048] = {};
        ::GetDlgItemTextA(box, 0xFFFF, line, sizeof line);
        // The program fits a box's text to the box with line breaks that
        // depend on the font and on how long a path is: the text is read
        // without them, as the program gave it, so that a check finds a
        // phrase wherever the box broke it.
        std::string one;
        for (const char* p = line; *p; ++p)
            if (*p != '\r' && *p != '\n')
                one += *p;
        text += "box: " + one + "\n";
        text += "buttons:";
        text += boxButtons(box);
        text += '\n';
    }
    return text;
}

// One window as "class id title" for the lines below.
std::string describe(HWND wnd)
{
    if (!wnd)
        return "none";
    char cls[64] = {};
    char title[256] = {};
    ::GetClassNameA(wnd, cls, sizeof cls);
    ::GetWindowTextA(wnd, title, sizeof title);
    return std::string(cls) + " " + std::to_string(::GetDlgCtrlID(wnd)) + " \"" + title + "\"";
}

// The GUI state of the thread that owns `wnd`.
bool threadInfo(HWND wnd, GUITHREADINFO& info)
{
    info = GUITHREADINFO{};
    info.cbSize = sizeof info;
    return ::GetGUIThreadInfo(::GetWindowThreadProcessId(wnd, nullptr), &info) != 0;
}

// Which window of the program's thread takes keys: a key sent to one X
// window goes to whichever of these Wine has active.
std::string keyLines(HWND main)
{
    GUITHREADINFO info;
    if (!threadInfo(main, info))
        return "";
    std::string loops;
    // A menu's loop (also the bar's, with no menu shown) and a window's
    // move or size by the system run while these are set.
    if (info.hwndMenuOwner)
        loops += "menumode\n";
    if (info.hwndMoveSize)
        loops += "movesize\n";
    return "foreground: " + describe(::GetForegroundWindow()) + "\nactive: " + describe(info.hwndActive) +
           "\nfocus: " + describe(info.hwndFocus) + "\ncapture: " + describe(info.hwndCapture) + "\n" + loops;
}

int answerBoxes(HWND main, long button)
{
    Boxes boxes = messageBoxes(main);
    for (HWND box : boxes.found) {
        LRESULT def = ::SendMessageA(box, DM_GETDEFID, 0, 0);
        WORD id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : WORD(IDOK);
        if (button > 0)
            id = WORD(button);
        ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }
    return boxes.found.empty() ? 1 : 0;
}

// A control of a dialog the program shows: no input method runs under the
// test display, so texts are set by message.
int dialogItem(int argc, char** argv)
{
    HWND dlg = ::FindWindowA("#32770", argv[2]);
    if (dlg && std::strcmp(argv[4], "rect") == 0 && argc > 5) {
        RECT r{};
        ::GetWindowRect(dlg, &r);
        return writeWhole(argv[5], std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
                                       " " + std::to_string(r.bottom) + "\n")
                   ? 0
                   : 2;
    }
    const long id = std::strtol(argv[3], nullptr, 10);
    HWND item = dlg && id > 0 && id <= 0xFFFF ? ::GetDlgItem(dlg, int(id)) : nullptr;
    if (!item)
        return 1;
    if (std::strcmp(argv[4], "click") == 0)
        return ::PostMessageA(item, BM_CLICK, 0, 0) ? 0 : 1;
    if (std::strcmp(argv[4], "text") == 0 && argc > 5) {
        std::string text;
        for (const char* p = argv[5]; *p; ++p) {
            if (::IsDBCSLeadByte(BYTE(*p)) && p[1]) {
                text += p[0];
                text += *++p;
            } else if (p[0] == '\\' && p[1] == 'n') {
                text += "\r\n";
                ++p;
            } else {
                text += *p;
            }
        }
        DWORD_PTR answer = 0;
        return ::SendMessageTimeoutA(item, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                                     5000, &answer)
                   ? 0
                   : 1;
    }
    if (std::strcmp(argv[4], "get") == 0 && argc > 5) {
        // Another process's control answers its text only when asked by message.
        char text[2048] = {};
        DWORD_PTR answer = 0;
        ::SendMessageTimeoutA(item, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                              &answer);
        const LRESULT check = ::SendMessageA(item, BM_GETCHECK, 0, 0);
        return writeWhole(argv[5], std::string(text) + "\ncheck " + std::to_string(int(check)) + "\n") ? 0 : 2;
    }
    return 2;
}

struct ById {
    DWORD process;
    int id;
    HWND found;
};

BOOL CALLBACK matchId(HWND wnd, LPARAM param)
{
    auto* by = reinterpret_cast<ById*>(param);
    if (::GetDlgCtrlID(wnd) == by->id && ::IsWindowVisible(wnd)) {
        by->found = wnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK matchIdInTop(HWND wnd, LPARAM param)
{
    auto* by = reinterpret_cast<ById*>(param);
    if (!shownInProcess(wnd, by->process))
        return TRUE;
    ::EnumChildWindows(wnd, matchId, param);
    return by->found ? FALSE : TRUE;
}

// The program's shown window reached by the control ids in ids[0..count):
// the first anywhere in the program, each next one below the one before.
HWND windowByIds(HWND main, char** ids, int count)
{
    HWND at = nullptr;
    for (int i = 0; i < count; ++i) {
        const long id = std::strtol(ids[i], nullptr, 10);
        if (id <= 0 || id > 0xFFFF)
            return nullptr;
        ById by{0, int(id), nullptr};
        ::GetWindowThreadProcessId(main, &by.process);
        if (at)
            ::EnumChildWindows(at, matchId, reinterpret_cast<LPARAM>(&by));
        else
            ::EnumWindows(matchIdInTop, reinterpret_cast<LPARAM>(&by));
        if (!by.found)
            return nullptr;
        at = by.found;
    }
    return at;
}

bool writeRect(const char* file, const RECT& r)
{
    return writeWhole(file, std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
                                " " + std::to_string(r.bottom) + "\n");
}

// A tab's rectangle lives in the program's memory: the strip writes it
// into a buffer made there.
int tabRect(HWND main, const char* file, char* idText, const char* indexText)
{
    HWND strip = windowByIds(main, &idText, 1);
    const long index = std::strtol(indexText, nullptr, 10);
    if (!strip || index < 0 || index >= ::SendMessageA(strip, TCM_GETITEMCOUNT, 0, 0))
        return 1;
    DWORD process = 0;
    ::GetWindowThreadProcessId(strip, &process);
    HANDLE handle = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, process);
    if (!handle)
        return 1;
    void* remote = ::VirtualAllocEx(handle, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
    RECT r{};
    SIZE_T read = 0;
    const bool got = remote && ::SendMessageA(strip, TCM_GETITEMRECT, WPARAM(index), reinterpret_cast<LPARAM>(remote)) &&
                     ::ReadProcessMemory(handle, remote, &r, sizeof r, &read) && read == sizeof r;
    if (remote)
        ::VirtualFreeEx(handle, remote, 0, MEM_RELEASE);
    ::CloseHandle(handle);
    if (!got)
        return 1;
    ::MapWindowPoints(strip, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return writeRect(file, r) ? 0 : 2;
}

// The command panel's control with the id a script gives, or null.
HWND panelChild(const char* id)
{
    HWND panel = ::FindWindowA(nullptr, "CmdPanel");
    const long n = std::strtol(id, nullptr, 10);
    if (!panel || n <= 0 || n > 0xFFFF)
        return nullptr;
    ById p{0, int(n), nullptr};
    ::EnumChildWindows(panel, matchId, reinterpret_cast<LPARAM>(&p));
    return p.found;
}

int panelControl(const char* id, const char* file)
{
    HWND found = panelChild(id);
    if (!found)
        return 1;
    RECT r{};
    ::GetWindowRect(found, &r);
    char text[256] = {};
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutA(found, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                          &answer);
    DWORD_PTR check = 0;
    ::SendMessageTimeoutA(found, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &check);
    return writeWhole(file, std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
                                std::to_string(r.bottom) + "\n" + text + "\ncheck " + std::to_string(int(check)) +
                                "\n")
               ? 0
               : 2;
}

struct Dropped {
    DWORD process;
    HWND found;
};

BOOL CALLBACK matchDropped(HWND wnd, LPARAM param)
{
    auto* d = reinterpret_cast<Dropped*>(param);
    if (shownInProcess(wnd, d->process) && classIs(wnd, "ComboLBox")) {
        d->found = wnd;
        return FALSE;
    }
    return TRUE;
}

// An item of the open drop-down list, so that a script can click it as a
// user would: the list's items are rows of one height from its top item.
int droppedItem(HWND main, const char* file, const char* indexText)
{
    Dropped d{0, nullptr};
    ::GetWindowThreadProcessId(main, &d.process);
    ::EnumWindows(matchDropped, reinterpret_cast<LPARAM>(&d));
    const long index = std::strtol(indexText, nullptr, 10);
    if (!d.found || index < 0)
        return 1;
    DWORD_PTR count = 0, top = 0, height = 0;
    if (!::SendMessageTimeoutA(d.found, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 5000, &count) ||
        !::SendMessageTimeoutA(d.found, LB_GETTOPINDEX, 0, 0, SMTO_ABORTIFHUNG, 5000, &top) ||
        !::SendMessageTimeoutA(d.found, LB_GETITEMHEIGHT, 0, 0, SMTO_ABORTIFHUNG, 5000, &height))
        return 1;
    RECT c{};
    ::GetClientRect(d.found, &c);
    const long row = index - long(top);
    if (index >= long(count) || row < 0 || long(height) <= 0 || (row + 1) * long(height) > c.bottom)
        return 1;
    RECT r{0, LONG(row * long(height)), c.right, LONG((row + 1) * long(height))};
    ::MapWindowPoints(d.found, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return writeRect(file, r) ? 0 : 2;
}

// A spot of a panel page without a control, for the pointer to rest on.
int panelBlank(const char* id, const char* file)
{
    HWND button = panelChild(id);
    HWND page = button ? ::GetParent(button) : nullptr;
    if (!page)
        return 1;
    RECT c{}, control{};
    ::GetClientRect(page, &c);
    ::GetWindowRect(button, &control);
    const long cx = (control.left + control.right) / 2, cy = (control.top + control.bottom) / 2;
    long best = -1;
    POINT found{};
    for (LONG y = c.top + 2; y < c.bottom - 2; y += 2) {
        for (LONG x = c.left + 2; x < c.right - 2; x += 2) {
            POINT at{x, y};
            if (::ChildWindowFromPointEx(page, at, CWP_SKIPINVISIBLE) != page)
                continue;
            ::ClientToScreen(page, &at);
            if (::WindowFromPoint(at) != page)
                continue;
            const long d = (at.x - cx) * (at.x - cx) + (at.y - cy) * (at.y - cy);
            if (best < 0 || d < best) {
                best = d;
                found = at;
            }
        }
    }
    if (best < 0)
        return 1;
    return writeWhole(file, std::to_string(found.x) + " " + std::to_string(found.y) + "\n") ? 0 : 2;
}

// A command of a book page's menu, posted to the page that shows the
// control (the page's menu button).
int panelPost(const char* id, const char* command)
{
    const long cmd = std::strtol(command, nullptr, 10);
    if (cmd <= 0 || cmd > 0xFFFF)
        return 1;
    HWND control = panelChild(id);
    HWND page = control ? ::GetParent(control) : nullptr;
    if (!page)
        return 1;
    return ::PostMessageA(page, WM_COMMAND, WPARAM(cmd), 0) ? 0 : 1;
}

// Waits until the process of the main window has ended (true), or there
// was none to wait for.
bool waitForProgramEnd(DWORD timeoutMs)
{
    HWND main = findMain();
    if (!main)
        return true;
    DWORD pid = 0;
    ::GetWindowThreadProcessId(main, &pid);
    HANDLE process = pid ? ::OpenProcess(SYNCHRONIZE, FALSE, pid) : nullptr;
    if (!process)
        return false;
    const bool ended = ::WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

// The clipboard's CF_DIB as a PPM; asking for it makes its owner render a
// promised one.
int readClipboardBitmap(const char* path)
{
    if (!::OpenClipboard(nullptr))
        return 1;
    std::string ppm;
    if (HANDLE h = ::GetClipboardData(CF_DIB)) {
        const size_t size = ::GlobalSize(h);
        if (const auto* info = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(h))) {
            const int bytes = info->biBitCount / 8;
            const long w = info->biWidth, hgt = info->biHeight < 0 ? -long(info->biHeight) : long(info->biHeight);
            const bool plain = info->biCompression == BI_RGB || (bytes == 4 && info->biCompression == BI_BITFIELDS);
            const size_t head = info->biSize + (info->biCompression == BI_BITFIELDS ? 12 : 0);
            const size_t stride = (size_t(w) * size_t(bytes) + 3) & ~size_t(3);
            if (size >= sizeof *info && info->biSize >= sizeof *info && plain && (bytes == 3 || bytes == 4) &&
                w > 0 && w <= 16384 && hgt > 0 && hgt <= 16384 && head + stride * size_t(hgt) <= size) {
                const auto* px = reinterpret_cast<const unsigned char*>(info) + head;
                ppm = "P6\n" + std::to_string(w) + " " + std::to_string(hgt) + "\n255\n";
                for (long y = 0; y < hgt; ++y) {
                    const unsigned char* row = px + stride * size_t(info->biHeight > 0 ? hgt - 1 - y : y);
                    for (long x = 0; x < w; ++x) {
                        const unsigned char* p = row + x * bytes;
                        ppm += char(p[2]);
                        ppm += char(p[1]);
                        ppm += char(p[0]);
                    }
                }
            }
            ::GlobalUnlock(h);
        }
    }
    ::CloseClipboard();
    if (ppm.empty())
        return 1;
    // Binary, and complete before the script sees the name.
    const std::string part = std::string(path) + ".part";
    std::FILE* out = std::fopen(part.c_str(), "wb");
    if (!out)
        return 2;
    const bool written = std::fwrite(ppm.data(), 1, ppm.size(), out) == ppm.size();
    if (std::fclose(out) != 0 || !written)
        return 2;
    return ::MoveFileExA(part.c_str(), path, MOVEFILE_REPLACE_EXISTING) ? 0 : 2;
}

// The memory of the main window's process, as the system counts it. The
// private bytes are the commit charge (PagefileUsage): Wine fills that for
// another process, and leaves PrivateUsage zero.
int processMemory(HWND main, const char* file)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(main, &pid);
    HANDLE process = pid ? ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid) : nullptr;
    if (!process)
        return 1;
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    const bool got = ::GetProcessMemoryInfo(process, &counters, sizeof counters) != 0;
    ::CloseHandle(process);
    if (!got)
        return 1;
    return writeWhole(file, "private " + std::to_string(counters.PagefileUsage) + "\nworkingset " +
                                std::to_string(counters.WorkingSetSize) + "\n")
               ? 0
               : 2;
}

struct Tips {
    DWORD process;
    int count;
    std::string shown;
};

BOOL CALLBACK countTip(HWND wnd, LPARAM param)
{
    auto* t = reinterpret_cast<Tips*>(param);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(wnd, &owner);
    if (owner != t->process || !classIs(wnd, TOOLTIPS_CLASSA))
        return TRUE;
    ++t->count;
    if (::IsWindowVisible(wnd)) {
        char text[256] = {};
        DWORD_PTR answer = 0;
        ::SendMessageTimeoutA(wnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                              &answer);
        t->shown += std::string("shown ") + text + "\n";
    }
    return TRUE;
}

// The program's tool tip windows, which the system keeps at the top level.
int programTips(HWND main, const char* file)
{
    Tips t{0, 0, {}};
    ::GetWindowThreadProcessId(main, &t.process);
    ::EnumWindows(countTip, reinterpret_cast<LPARAM>(&t));
    return writeWhole(file, "tips " + std::to_string(t.count) + "\n" + t.shown) ? 0 : 2;
}

// The framework's mark: posted to the main window, answered in its property
// once the program's outermost loop has found its queue empty.
constexpr UINT kQueueMark = fw::WM_QUEUEMARK;
constexpr const char* kQueueMarkProp = fw::kQueueMarkProp;

// Whether the thread of `wnd` is in a menu's loop (also the bar's with no
// menu shown) or the system's move or size of a window: both hold marks.
const char* heldLoop(HWND wnd)
{
    GUITHREADINFO info;
    if (!threadInfo(wnd, info))
        return nullptr;
    if (info.hwndMenuOwner)
        return "menu";
    if (info.hwndMoveSize)
        return "movesize";
    return nullptr;
}

// The active window of the thread of `wnd`, when it answers marks (a
// modal dialog of the framework's, enabled: the one in front).
HWND markedFront(HWND wnd)
{
    GUITHREADINFO info;
    if (!threadInfo(wnd, info))
        return nullptr;
    HWND front = info.hwndActive;
    return front && front != wnd && ::IsWindowEnabled(front) && ::GetPropA(front, kQueueMarkProp) ? front : nullptr;
}

// Marks posted to `target` until two in a row are answered (see "settle").
// A target that a modal window disables is followed to that window when it
// answers marks too (then "dialog" once it has settled), else "modal".
const char* settle(HWND main, HWND target, long limitMs)
{
    if (!target)
        return "gone";
    // Numbers unlike those of an earlier start of the helper.
    static WPARAM next = WPARAM(::GetTickCount()) << 4;
    const DWORD start = ::GetTickCount();
    unsigned looks = 0;
    // The second mark is posted after the first was answered: what the
    // handling of the messages before the first posted goes ahead of it.
    for (int round = 0; round < 2; ++round) {
        WPARAM number = ++next;
        if (number < 16 || ::GetPropA(target, kQueueMarkProp) == reinterpret_cast<HANDLE>(number))
            number = next += 16;
        if (!::PostMessageA(target, kQueueMark, number, 0))
            return "gone";
        while (::GetPropA(target, kQueueMarkProp) != reinterpret_cast<HANDLE>(number)) {
            if (!::IsWindow(target))
                return "gone";
            if (!::IsWindowEnabled(target)) {
                HWND front = markedFront(target);
                if (!front)
                    return "modal";
                target = front;
                round = -1;
                break;
            }
            // A menu's loop holds the mark until the menu closes (a look
            // at every window: each fifth time), as does a move or size.
            if (const char* held = heldLoop(main))
                return held;
            if (++looks % 5 == 0 && messageBoxes(main).menu)
                return "menu";
            if (long(::GetTickCount() - start) > limitMs)
                return "busy";
            // Asked thousands of times a run: a short look first, then
            // fewer on a program that takes its time.
            ::Sleep(looks < 20 ? 2 : 10);
        }
    }
    return target == main ? "settled" : "dialog";
}

// Puts `mem` on the clipboard as its only format; the clipboard owns it
// from then on, else it is freed. Answers as a request does.
int putOnClipboard(UINT format, HGLOBAL mem)
{
    if (!::OpenClipboard(nullptr)) {
        ::GlobalFree(mem);
        return 1;
    }
    ::EmptyClipboard();
    const bool put = ::SetClipboardData(format, mem) != nullptr;
    ::CloseClipboard();
    if (!put)
        ::GlobalFree(mem);
    return put ? 0 : 1;
}

int answer(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    if (std::strcmp(argv[1], "run") == 0)
        return argc > 3 ? runAndRecord(argc, argv) : 2;
    if (std::strcmp(argv[1], "clipread") == 0 && argc > 2) {
        if (argc > 3 && std::strcmp(argv[3], "after") == 0 && !waitForProgramEnd(120000))
            return 1;
        return readClipboardBitmap(argv[2]);
    }
    HWND main = findMain();
    if (!main) {
        std::fprintf(stderr, "smoke helper: %s: no main window on this desktop\n", argv[1]);
        return 1;
    }
    if (std::strcmp(argv[1], "state") == 0 && argc > 2) {
        DWORD_PTR answer = 0;
        const bool answered = ::SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer) != 0;
        std::string text = answered ? "answered\n" : "hung\n";
        // A filter's final render greys the whole menu bar until it ends;
        // the menu itself cannot be read from another process, the
        // program's window property can.
        if (::GetPropA(main, "TarvelinMenuGrayed"))
            text += "menubar: grayed\n";
        text += boxLines(main);
        text += keyLines(main);
        if (HWND client = ::FindWindowExA(main, nullptr, "MDIClient", nullptr)) {
            Listing listing{client, {}};
            ::EnumChildWindows(client, printChild, reinterpret_cast<LPARAM>(&listing));
            size_t at = 0;
            while (at < listing.text.size()) {
                size_t end = listing.text.find('\n', at);
                text += "doc: " + listing.text.substr(at, end - at) + "\n";
                at = end + 1;
            }
        }
        return writeWhole(argv[2], text) ? 0 : 2;
    }
    if (std::strcmp(argv[1], "settle") == 0 && argc > 2) {
        const long limit = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 30000;
        const HWND target = argc > 4 ? ::FindWindowA("#32770", argv[4]) : main;
        // A dialog that answers no marks (the system's own) says so by
        // having no mark property from its start.
        const std::string said = target && target != main && !::GetPropA(target, kQueueMarkProp)
                                     ? "unmarked"
                                     : settle(main, target, limit > 0 ? limit : 30000);
        if (!writeWhole(argv[2], said + "\n"))
            return 2;
        return said == "busy" || said == "gone" ? 1 : 0;
    }
    if (std::strcmp(argv[1], "memory") == 0 && argc > 2)
        return processMemory(main, argv[2]);
    if (std::strcmp(argv[1], "tips") == 0 && argc > 2)
        return programTips(main, argv[2]);
    if (std::strcmp(argv[1], "answer") == 0) {
        const long button = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 0;
        if (button < 0 || button > 0xFFFF)
            return 2;
        return answerBoxes(main, button);
    }
    // An image as another program puts it on the clipboard: W x H at 24
    // bits, pixel (x, y) with blue x * 5, green y * 7 and red 128.
    if (std::strcmp(argv[1], "clipboard") == 0 && argc > 3) {
        const long w = std::strtol(argv[2], nullptr, 10), h = std::strtol(argv[3], nullptr, 10);
        if (w < 1 || h < 1 || w > 4096 || h > 4096)
            return 2;
        const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
        HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + stride * size_t(h));
        if (!mem)
            return 1;
        auto* info = static_cast<BITMAPINFOHEADER*>(::GlobalLock(mem));
        *info = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), LONG(w), LONG(h), 1, 24, BI_RGB, 0, 0, 0, 0, 0};
        auto* px = reinterpret_cast<unsigned char*>(info + 1);
        for (long y = 0; y < h; ++y) {
            unsigned char* row = px + size_t(h - 1 - y) * stride;
            for (long x = 0; x < w; ++x) {
                row[x * 3] = static_cast<unsigned char>(x * 5);
                row[x * 3 + 1] = static_cast<unsigned char>(y * 7);
                row[x * 3 + 2] = 128;
            }
        }
        ::GlobalUnlock(mem);
        return putOnClipboard(CF_DIB, mem);
    }
    // Text as another program puts it on the clipboard. Set here, inside
    // Wine, it is there before the next key: text put on the X selection
    // reaches Wine's clipboard only once Wine has taken it over.
    if (std::strcmp(argv[1], "cliptext") == 0 && argc > 2) {
        const int n = ::MultiByteToWideChar(CP_ACP, 0, argv[2], -1, nullptr, 0);
        if (n <= 0)
            return 2;
        HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, size_t(n) * sizeof(wchar_t));
        if (!mem)
            return 1;
        ::MultiByteToWideChar(CP_ACP, 0, argv[2], -1, static_cast<wchar_t*>(::GlobalLock(mem)), n);
        ::GlobalUnlock(mem);
        return putOnClipboard(CF_UNICODETEXT, mem);
    }
    // The main window's rectangle and whether it has a caption.
    if (std::strcmp(argv[1], "frame") == 0 && argc > 2) {
        RECT r{};
        ::GetWindowRect(main, &r);
        const bool caption = (::GetWindowLongPtrA(main, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
        char text[128];
        std::snprintf(text, sizeof text, "%ld %ld %ld %ld caption %d\n", long(r.left), long(r.top), long(r.right),
                      long(r.bottom), caption ? 1 : 0);
        return writeWhole(argv[2], text) ? 0 : 2;
    }
    if (std::strcmp(argv[1], "close") == 0) {
        ::PostMessageA(main, WM_CLOSE, 0, 0);
        return 0;
    }
    // A tool number as the tool box's buttons send it; the file says it
    // was handed over.
    // A menu command posted, for commands that open a modal dialog (a sent
    // one would wait for the dialog to end).
    if (std::strcmp(argv[1], "command") == 0 && argc > 2) {
        const long id = std::strtol(argv[2], nullptr, 10);
        if (id <= 0 || id > 0xFFFF)
            return 2;
        if (::PostMessageA(main, WM_COMMAND, WPARAM(id), 0))
            return 0;
        std::fprintf(stderr, "smoke helper: command %ld not posted (error %lu)\n", id, ::GetLastError());
        return 1;
    }
    if (std::strcmp(argv[1], "tool") == 0 && argc > 3) {
        const long id = std::strtol(argv[2], nullptr, 10);
        if (id <= 0 || id > 0xFFFF)
            return 2;
        DWORD_PTR answer = 0;
        if (!::SendMessageTimeoutA(main, WM_COMMAND, WPARAM(id), 0, SMTO_ABORTIFHUNG, 5000, &answer))
            return 1;
        return writeWhole(argv[3], "tool\n") ? 0 : 2;
    }
    if (std::strcmp(argv[1], "panel") == 0 && argc > 3)
        return panelControl(argv[2], argv[3]);
    if (std::strcmp(argv[1], "panelblank") == 0 && argc > 3)
        return panelBlank(argv[2], argv[3]);
    if (std::strcmp(argv[1], "panelpost") == 0 && argc > 3)
        return panelPost(argv[2], argv[3]);
    if (std::strcmp(argv[1], "item") == 0 && argc > 4)
        return dialogItem(argc, argv);
    if (std::strcmp(argv[1], "window") == 0 && argc > 3) {
        HWND wnd = windowByIds(main, argv + 3, argc - 3);
        RECT r{};
        if (!wnd || !::GetWindowRect(wnd, &r))
            return 1;
        return writeRect(argv[2], r) ? 0 : 2;
    }
    if (std::strcmp(argv[1], "tab") == 0 && argc > 4)
        return tabRect(main, argv[2], argv[3], argv[4]);
    if (std::strcmp(argv[1], "dropped") == 0 && argc > 3)
        return droppedItem(main, argv[2], argv[3]);
    HWND client = ::FindWindowExA(main, nullptr, "MDIClient", nullptr);
    if (!client)
        return 1;
    if (std::strcmp(argv[1], "maximize") == 0 && argc > 2) {
        HWND active = reinterpret_cast<HWND>(::SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
        if (!active)
            return 1;
        ::SendMessageA(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(active), 0);
        BOOL maximized = FALSE;
        ::SendMessageA(client, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized));
        if (!maximized)
            return 1;
        return writeWhole(argv[2], "maximized\n") ? 0 : 2;
    }
    // The active document window's rectangle on the screen; with "view",
    // its view's client area (the picture and what lies around it).
    if (std::strcmp(argv[1], "docwindow") == 0 && argc > 2) {
        HWND active = reinterpret_cast<HWND>(::SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
        if (!active)
            return 1;
        RECT r{};
        if (argc > 3 && std::strcmp(argv[2], "view") == 0) {
            HWND view = ::GetWindow(active, GW_CHILD);
            if (!view || !::GetClientRect(view, &r))
                return 1;
            ::MapWindowPoints(view, nullptr, reinterpret_cast<POINT*>(&r), 2);
            return writeRect(argv[3], r) ? 0 : 2;
        }
        if (!::GetWindowRect(active, &r))
            return 1;
        return writeRect(argv[2], r) ? 0 : 2;
    }
    // The active document window moved to x y of the documents' area, its
    // size and order kept.
    if (std::strcmp(argv[1], "place") == 0 && argc > 3) {
        HWND active = reinterpret_cast<HWND>(::SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
        const long x = std::strtol(argv[2], nullptr, 10), y = std::strtol(argv[3], nullptr, 10);
        if (!active || x < -0x7FFF || x > 0x7FFF || y < -0x7FFF || y > 0x7FFF)
            return 1;
        return ::SetWindowPos(active, nullptr, int(x), int(y), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) ? 0 : 1;
    }
    // The rectangle of the shown window with the id inside the active
    // document window (its rulers, its view).
    if (std::strcmp(argv[1], "child") == 0 && argc > 3) {
        HWND active = reinterpret_cast<HWND>(::SendMessageA(client, WM_MDIGETACTIVE, 0, 0));
        const long id = std::strtol(argv[3], nullptr, 10);
        if (!active || id <= 0 || id > 0xFFFF)
            return 1;
        ById by{0, int(id), nullptr};
        ::EnumChildWindows(active, matchId, reinterpret_cast<LPARAM>(&by));
        RECT r{};
        if (!by.found || !::GetWindowRect(by.found, &r))
            return 1;
        return writeRect(argv[2], r) ? 0 : 2;
    }
    if (std::strcmp(argv[1], "titles") == 0 && argc > 2) {
        Listing listing{client, {}};
        ::EnumChildWindows(client, printChild, reinterpret_cast<LPARAM>(&listing));
        return writeWhole(argv[2], listing.text) ? 0 : 2;
    }
    return 2;
}

// The requests of "serve", each answered as a start of its own would be.
int serve()
{
    std::printf("ready\n");
    std::fflush(stdout);
    std::vector<char> line(65536);
    while (std::fgets(line.data(), int(line.size()), stdin)) {
        std::string request(line.data());
        while (!request.empty() && (request.back() == '\n' || request.back() == '\r'))
            request.pop_back();
        if (request == "exit")
            break;
        bool quiet = false;
        if (request.compare(0, 2, "-\t") == 0) {
            quiet = true;
            request.erase(0, 2);
        }
        std::vector<std::string> fields{"helper"};
        for (size_t at = 0;;) {
            const size_t tab = request.find('\t', at);
            fields.push_back(request.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
            if (tab == std::string::npos)
                break;
            at = tab + 1;
        }
        std::vector<char*> args;
        for (std::string& field : fields)
            args.push_back(field.data());
        args.push_back(nullptr);
        // What a start of its own would say on stderr goes unsaid when asked.
        const int saved = quiet ? _dup(2) : -1;
        if (saved >= 0) {
            std::fflush(stderr);
            const int none = _open("NUL", _O_WRONLY);
            if (none >= 0) {
                _dup2(none, 2);
                _close(none);
            }
        }
        const int status = answer(int(fields.size()), args.data());
        if (saved >= 0) {
            std::fflush(stderr);
            _dup2(saved, 2);
            _close(saved);
        }
        std::printf("%d\n", status);
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // The caller learns from this file that Wine started the helper at all.
    if (const char* ran = std::getenv("TV_HELPER_RAN")) {
        if (std::FILE* f = std::fopen(ran, "w"))
            std::fclose(f);
    }
    // Joined before any window is touched: a thread with windows cannot
    // change its desktop.
    static const char desk[] = "--desktop=";
    if (argc > 1 && std::strncmp(argv[1], desk, sizeof desk - 1) == 0) {
        HDESK joined = ::OpenDesktopA(argv[1] + sizeof desk - 1, 0, FALSE, GENERIC_ALL);
        if (!joined || !::SetThreadDesktop(joined)) {
            std::fprintf(stderr, "smoke helper: desktop %s not joined (error %lu)\n", argv[1] + sizeof desk - 1,
                         ::GetLastError());
            return 3;
        }
        argv[1] = argv[0];
        --argc;
        ++argv;
    }
    if (argc == 2 && std::strcmp(argv[1], "serve") == 0)
        return serve();
    return answer(argc, argv);
}
