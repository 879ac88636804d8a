#include "framework/TestSeams.h"

#include "framework/App.h"
#include "framework/Dialog.h"

#include <deque>

namespace fw::detail {
int (*g_messageBoxHook)(const char*, UINT) = nullptr;
void (*g_nextDialogHook)(CDialog*) = nullptr;
int g_liveDocuments = 0;
bool (*g_fileStepHook)(const char*) = nullptr;
} // namespace fw::detail

namespace fw::test {
namespace {
std::vector<Box> g_boxes;
std::deque<int> g_answers;
std::vector<HelpCall> g_help;
std::function<void(CDialog*)> g_nextDialog;
std::vector<std::string> g_fileSteps;
std::vector<std::string> g_failingSteps;

bool FileStepSeam(const char* step)
{
    g_fileSteps.push_back(step);
    for (const std::string& f : g_failingSteps)
        if (f == step)
            return false;
    return true;
}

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
}

void ScriptAnswers(std::vector<int> answers) { g_answers.assign(answers.begin(), answers.end()); }

const std::vector<Box>& Boxes() { return g_boxes; }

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

bool Pump(const std::function<bool()>& until, DWORD timeoutMs)
{
    DWORD start = ::GetTickCount();
    for (;;) {
        if (until && until())
            return true;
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
            if (until && until())
                return true;
        }
        if (!any)
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

size_t LiveWindows() { return detail::LiveWindows(); }
int LiveDocuments() { return detail::g_liveDocuments; }
} // namespace fw::test
