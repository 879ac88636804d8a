#pragma once
// Seams for the framework's own tests and the program's: message boxes
// answered from a script, a hook into the next modal dialog, recorded help
// calls, a message pump with a deadline and counters of live objects.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class CDialog;

namespace fw::detail {
// Set by the test seams; null in the program.
extern int (*g_messageBoxHook)(const char* text, UINT type);
extern void (*g_nextDialogHook)(CDialog* dlg);
extern int g_liveDocuments;
// Asked before a file's flush ("flush") and the save's final rename
// ("rename"); false makes that step fail.
extern bool (*g_fileStepHook)(const char* step);
// Told of every window timer set or killed through CWnd, and of a window
// whose timers ended with it (id 0).
enum class TimerChange { Set, Killed, WindowGone };
extern void (*g_timerHook)(HWND wnd, UINT_PTR id, TimerChange change);
size_t LiveWindows();
} // namespace fw::detail

namespace fw::test {
struct Box {
    std::string text;   // CP932 bytes
    UINT type = 0;
    int answer = 0;
};

// Routes every AfxMessageBox, WinHelp and modal dialog through the seams.
void InstallSeams();
// Answers for the next boxes, in order; when they run out a box takes its
// default button, as Enter would.
void ScriptAnswers(std::vector<int> answers);
const std::vector<Box>& Boxes();
// Forgets the recorded boxes, help calls, answers and a pending dialog hook.
void Reset();

// Runs fn once inside the next modal dialog's loop, after OnInitDialog.
void OnNextDialog(std::function<void(CDialog*)> fn);

struct HelpCall {
    DWORD_PTR data = 0;
    UINT command = 0;
};
const std::vector<HelpCall>& HelpCalls();

// Dispatches messages until `until` holds or the timeout passes; answers
// whether it held.
bool Pump(const std::function<bool()>& until, DWORD timeoutMs);

// Records the file steps of saving ("flush", "rename") in order; the steps
// named in failing fail as the system would.
void RecordFileSteps(std::vector<std::string> failing = {});
const std::vector<std::string>& FileSteps();

// Permanent windows of this thread, and documents, alive now.
size_t LiveWindows();
int LiveDocuments();
// The timers of this thread's windows set through CWnd since InstallSeams
// and still running: of wnd, or of every window for null.
std::vector<UINT_PTR> LiveTimers(HWND wnd = nullptr);
// The tool tip windows of this thread, shown or not.
int LiveTipWindows();

// What a window shows on the screen (its whole window rectangle, children
// included) as a 24-bit BMP file NAME.bmp in the folder that the
// environment's TV_SHOT_DIR names, for a run that compares it with a
// baseline. Without TV_SHOT_DIR nothing is written and the answer is true;
// false when the picture could not be taken or written.
bool SaveWindowShot(HWND wnd, const char* name);
} // namespace fw::test
