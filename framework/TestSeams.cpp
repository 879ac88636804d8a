/*
 * Replaces message boxes, help calls and modal dialog starts with recorders and scripted answers,
 * and offers tests a message pump, counts of live objects and window pictures. InstallSeams points
 * the framework's hooks at the functions here, which read and fill the lists below; the file step
 * hook goes in separately, through RecordFileSteps. Reset empties the lists between tests but
 * leaves the installed hooks and the timer record alone. The lists have no lock, so tests and
 * hooks are expected on one thread.
 */
#include "framework/TestSeams.h"

#include "framework/App.h"
#include "framework/Dialog.h"

#include <commctrl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <set>
#include <string>
#include <vector>

namespace fw::detail {
int (*g_messageBoxHook)(const char*, UINT) = nullptr;
void (*g_nextDialogHook)(CDialog*) = nullptr;
int g_liveDocuments = 0;
bool (*g_fileStepHook)(const char*) = nullptr;
void (*g_timerHook)(HWND, UINT_PTR, TimerChange) = nullptr;
} // namespace fw::detail

namespace fw::test {
namespace {
std::vector<Box> g_boxes;
std::deque<int> g_answers;
std::vector<HelpCall> g_help;
std::function<void(CDialog*)> g_nextDialog;
std::vector<std::string> g_fileSteps;
std::vector<std::string> g_failingSteps;
// The window timers set through CWnd and not killed yet: what the tests
// ask when they check that finished work left nothing ticking.
thread_local std::set<std::pair<HWND, UINT_PTR>> t_timers;

void TimerSeam(HWND wnd, UINT_PTR id, detail::TimerChange change)
{
    switch (change) {
    case detail::TimerChange::Set:
        // Setting a running timer again adds no second entry, as this is a set.
        t_timers.emplace(wnd, id);
        break;
    case detail::TimerChange::Killed:
        t_timers.erase({wnd, id});
        break;
    case detail::TimerChange::WindowGone:
        // The set is ordered by window and then id, so one window's timers lie together, starting
        // at id 0 or above.
        for (auto t = t_timers.lower_bound({wnd, 0}); t != t_timers.end() && t->first == wnd;)
            t = t_timers.erase(t);
        break;
    }
}

// Notes the step before deciding on it, so a step that is made to fail shows up in FileSteps()
// too.
bool FileStepSeam(const char* step)
{
    g_fileSteps.push_back(step);
    for (const std::string& f : g_failingSteps)
        if (f == step)
            return false;
    return true;
}

// Rows follow the MB_ type values 0 to 5, columns the default button. MB_YESNOCANCEL with
// MB_DEFBUTTON2 reads row 3, column 1: IDNO. Shorter rows repeat a button so that every column
// holds a valid answer; a type beyond the table answers IDOK.
int DefaultButton(UINT type)
{
    int index = (type & MB_DEFMASK) == MB_DEFBUTTON2 ? 1 : (type & MB_DEFMASK) == MB_DEFBUTTON3 ? 2 : 0;
    static const int buttons[][3] = {
        {IDOK, IDOK, IDOK},                 // MB_OK
        {IDOK, IDCANCEL, IDCANCEL},         // MB_OKCANCEL
        {IDABORT, IDRETRY, IDIGNORE},       // MB_ABORTRETRYIGNORE
        {IDYES, IDNO, IDCANCEL},            // MB_YESNOCANCEL
        {IDYES, IDNO, IDNO},                // MB_YESNO
        {IDRETRY, IDCANCEL, IDCANCEL},      // MB_RETRYCANCEL
    };
    UINT kind = type & MB_TYPEMASK;
    return kind < 6 ? buttons[kind][index] : IDOK;
}

int MessageBoxSeam(const char* text, UINT type)
{
    Box box;
    box.text = text ? text : "";
    box.type = type;
    if (!g_answers.empty()) {
        box.answer = g_answers.front();
        g_answers.pop_front();
    } else {
        box.answer = DefaultButton(type);
    }
    g_boxes.push_back(box);
    return box.answer;
}

void NextDialogSeam(CDialog* dlg)
{
    if (!g_nextDialog)
        return;
    // One-shot: a dialog opened by fn gets the next hook, not this one.
    auto fn = std::move(g_nextDialog);
    // A moved-from std::function need not be empty, so it is cleared by hand; this comes before
    // the call because fn may set the next hook.
    g_nextDialog = nullptr;
    fn(dlg);
}

void HelpSeam(HWND, DWORD_PTR data, UINT command) { g_help.push_back({data, command}); }
} // namespace

void InstallSeams()
{
    detail::g_messageBoxHook = MessageBoxSeam;
    detail::g_nextDialogHook = NextDialogSeam;
    CWinApp::s_winHelpHook = HelpSeam;
    detail::g_timerHook = TimerSeam;
}

// Replaces answers still waiting; it does not add to them.
void ScriptAnswers(std::vector<int> answers) { g_answers.assign(answers.begin(), answers.end()); }

// Refers to the live list: later boxes appear in it and Reset empties it.
const std::vector<Box>& Boxes() { return g_boxes; }

// Also takes the file step hook out, so saving is no longer recorded or made to fail until
// RecordFileSteps is called again.
void Reset()
{
    g_boxes.clear();
    g_answers.clear();
    g_help.clear();
    g_nextDialog = nullptr;
    g_fileSteps.clear();
    g_failingSteps.clear();
    detail::g_fileStepHook = nullptr;
}

void RecordFileSteps(std::vector<std::string> failing)
{
    g_fileSteps.clear();
    g_failingSteps = std::move(failing);
    detail::g_fileStepHook = FileStepSeam;
}

const std::vector<std::string>& FileSteps() { return g_fileSteps; }

void OnNextDialog(std::function<void(CDialog*)> fn) { g_nextDialog = std::move(fn); }

const std::vector<HelpCall>& HelpCalls() { return g_help; }

// Asks until before dispatching, so a condition that already holds leaves the queue untouched.
// With an empty until it dispatches for the whole time and answers true.
bool Pump(const std::function<bool()>& until, DWORD timeoutMs)
{
    DWORD start = ::GetTickCount();
    for (;;) {
        if (until && until())
            return true;
        // The unsigned difference stays right when the tick count wraps: from FFFFFFF0 to 10 (hex)
        // it gives 32 ms. until gets a last look at the deadline.
        if (::GetTickCount() - start >= timeoutMs)
            return until ? until() : true;
        MSG msg;
        bool any = false;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            any = true;
            if (msg.message == WM_QUIT) {
                // Leave it for the loop that owns the quit.
                ::PostQuitMessage(int(msg.wParam));
                return until ? until() : true;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
            // Asked after each message, so those behind the one that met the condition stay
            // queued.
            if (until && until())
                return true;
        }
        // Waits at most 10 ms at a time, because the condition may come true without any message
        // arriving.
        if (!any)
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

size_t LiveWindows() { return detail::LiveWindows(); }
int LiveDocuments() { return detail::g_liveDocuments; }
// Gives ids without their windows, so for null the same id can appear once per window.
std::vector<UINT_PTR> LiveTimers(HWND wnd)
{
    std::vector<UINT_PTR> ids;
    for (const auto& [w, id] : t_timers)
        if (!wnd || w == wnd)
            ids.push_back(id);
    return ids;
}
int LiveTipWindows()
{
    int n = 0;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND w, LPARAM lp) -> BOOL {
            char cls[32] = "";
            if (::GetClassNameA(w, cls, sizeof cls) && lstrcmpiA(cls, TOOLTIPS_CLASSA) == 0)
                ++*reinterpret_cast<int*>(lp);
            // TRUE keeps the enumeration going to the last window.
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&n));
    return n;
}
namespace {
// Lowest byte first: 0x1234 in 2 bytes becomes 34 12. bytes may be at most 4, the width of v.
void putLE(std::vector<uint8_t>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
} // namespace

bool SaveWindowShot(HWND wnd, const char* name)
{
    const char* dir = std::getenv("TV_SHOT_DIR");
    if (!dir || !*dir)
        return true;
    RECT r;
    if (!wnd || !::GetWindowRect(wnd, &r))
        return false;
    const int w = r.right - r.left, h = r.bottom - r.top;
    // The upper bound also keeps the size sums below within 32 bits: 8192 x 8192 x 3 is about 201
    // million.
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192)
        return false;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;   // bottom-up, as the file stores it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The window DC includes frame and caption, so its origin matches the corner of the window
    // rectangle.
    HDC screen = ::GetWindowDC(wnd);
    if (!screen)
        return false;
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP dib = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool copied = false;
    if (memory && dib && bits) {
        HGDIOBJ old = ::SelectObject(memory, dib);
        // GDI may batch the copy, hence the flush before bits is read directly. The old bitmap
        // goes back in because one still selected into a DC cannot be deleted.
        copied = ::BitBlt(memory, 0, 0, w, h, screen, 0, 0, SRCCOPY) != 0;
        ::GdiFlush();
        ::SelectObject(memory, old);
    }
    ::ReleaseDC(wnd, screen);
    // BMP rows are padded to 4 bytes: 5 pixels take 15 bytes and a stride of 16.
    const uint32_t stride = (uint32_t(w) * 3 + 3) & ~3u;
    const uint32_t pixelBytes = stride * uint32_t(h);
    std::vector<uint8_t> file;
    if (copied) {
        file.reserve(54 + pixelBytes);
        file.push_back('B');
        file.push_back('M');
        // Both headers go out field by field, 14 + 40 = 54 bytes, which is also where the pixels
        // start.
        putLE(file, 54 + pixelBytes, 4);
        putLE(file, 0, 4);
        putLE(file, 54, 4);
        putLE(file, 40, 4);
        putLE(file, uint32_t(w), 4);
        putLE(file, uint32_t(h), 4);
        putLE(file, 1, 2);
        putLE(file, 24, 2);
        putLE(file, 0, 4);
        putLE(file, pixelBytes, 4);
        putLE(file, 2835, 4);
        putLE(file, 2835, 4);
        putLE(file, 0, 4);
        putLE(file, 0, 4);
        const auto* p = static_cast<const uint8_t*>(bits);
        // The pixels belong to the DIB section, so they are copied before it is deleted.
        file.insert(file.end(), p, p + pixelBytes);
    }
    if (dib)
        ::DeleteObject(dib);
    if (memory)
        ::DeleteDC(memory);
    if (!copied)
        return false;
    const std::string path = std::string(dir) + "\\" + name + ".bmp";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // fclose comes first so that the file is closed after a short write too; its own failure
    // counts because buffered data may reach the disk only here.
    return std::fclose(f) == 0 && written;
}
} // namespace fw::test
