// Modal windows opened from the panels and from other dialogs hold the
// whole program: the main window and its panels take no input while one is
// open, and come back as they were when it ends.
#include "app/shell/CSaveQVFOptionDlg.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/tests/StartedProgram.h"
#include "engine/tiles/Env.h"
#include "engine/tiles/QVGlobal.h"
#include "framework/Frame.h"
#include "framework/TestSeams.h"
#include "framework/testing/FrontDialog.h"
#include "framework/testing/TypedKeys.h"
#include "imagelib/win/QVFileDialog.h"
#include "resources/TarvResource.h"
#include "ui/books/batch/CMacroBatchDialog.h"
#include "ui/common/testing/PendingMessages.h"
#include "ui/palettes/TarvCmdPanel.h"
#include "ui/palettes/brushes/CBrushListView.h"
#include "ui/books/recorder/TvkEleMacro.h"
#include "ui/color/box/CColorSampleView.h"

#include <gtest/gtest.h>

#include <commdlg.h>
#include <dlgs.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace modal_dialogs_test {

using fw_testing::frontDialog;

// Whether the main window or any panel it owns takes input.
std::string liveProgramWindows()
{
    std::string live;
    HWND main = AfxGetMainWnd()->GetSafeHwnd();
    if (::IsWindowEnabled(main))
        live += "main window ";
    bool panel = false;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM lp) -> BOOL {
            if (fw::IsPanelFrame(h) && ::IsWindowVisible(h) && ::IsWindowEnabled(h))
                *reinterpret_cast<bool*>(lp) = true;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&panel));
    return panel ? live + "panel " : live;
}

// What a user does inside the first dialog to open a second, if anything.
using Inner = std::function<void(HWND outer)>;

struct Watch {
    Inner inner;
    HWND outer = nullptr;
    HWND nested = nullptr;
    bool innerDone = false;   // the second dialog was seen and closed
    bool finished = false;
    std::vector<std::string> seen;   // what took input, at each moment
    DWORD since = 0;
};
Watch* g_watch = nullptr;

void note(const char* moment, const std::string& live) { g_watch->seen.push_back(std::string(moment) + ": " + live); }

// Looks at the program while the dialogs are open; closes the front one
// once it has been seen, and every dialog after 20 s.
void CALLBACK watchDialogs(HWND, UINT, UINT_PTR, DWORD)
{
    Watch& w = *g_watch;
    HWND front = frontDialog();
    if (!front || w.finished)
        return;
    if (::GetTickCount() - w.since > 20000) {
        ::PostMessageA(front, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    if (!w.outer) {
        w.outer = front;
        note("open", liveProgramWindows());
        if (!w.inner) {
            w.finished = true;
            ::PostMessageA(front, WM_COMMAND, IDCANCEL, 0);
        } else {
            w.inner(front);
        }
        return;
    }
    if (front != w.outer && !w.nested) {
        w.nested = front;
        note("nested open", liveProgramWindows());
        ::PostMessageA(front, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    if (front == w.outer && w.nested && !w.innerDone) {
        w.innerDone = true;
        std::string live = liveProgramWindows();
        if (::GetActiveWindow() != w.outer)
            live += "(outer dialog not active) ";
        note("nested closed", live);
        w.finished = true;
        ::PostMessageA(front, WM_COMMAND, IDCANCEL, 0);
    }
}

// An engine box asked for on a worker thread, shown once the host thread's
// messages run.
void postedFromAWorker(void (*ask)(QV::QVGlobal::Env&))
{
    QV::QVGlobal::Env* env = QV::QVGlobal::env();
    ASSERT_NE(env, nullptr);
    std::thread([&] { ask(*env); }).join();
    ui_testing::pump();
}

class ModalDialogs : public shell_test::StartedProgram {
protected:
    void SetUp() override
    {
        StartedProgram::SetUp();
        boxSeam_ = fw::detail::g_messageBoxHook;
        fw::detail::g_messageBoxHook = nullptr;
        chooser_ = CMacroBatchDialog::chooser();
        CMacroBatchDialog::chooser() = &CMacroBatchDialog::RunFolderChooser;
    }
    void TearDown() override
    {
        fw::detail::g_messageBoxHook = boxSeam_;
        CMacroBatchDialog::chooser() = chooser_;
        StartedProgram::TearDown();
    }
    // Runs open, which shows a modal window, with the watch on it.
    std::vector<std::string> watch(const std::function<void()>& open, Inner inner = {})
    {
        Watch w;
        w.inner = std::move(inner);
        w.since = ::GetTickCount();
        g_watch = &w;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, watchDialogs);
        open();
        ::KillTimer(nullptr, timer);
        g_watch = nullptr;
        w.seen.push_back("closed: " + liveProgramWindows());
        return w.seen;
    }

private:
    int (*boxSeam_)(const char*, UINT) = nullptr;
    CMacroBatchDialog::FolderChooser chooser_;
};

TEST_F(ModalDialogs, HoldTheMainWindowAndThePanelsAndGiveThemBack)
{
    CTarvCmdPanel& panel = main->cmdPanel;
    const HWND mainWnd = main->GetSafeHwnd();
    const auto clickIn = [](UINT id) {
        return [id](HWND dialog) { ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(::GetDlgItem(dialog, int(id)))); };
    };
    struct Case {
        const char* name;
        std::function<void()> open;
        Inner inner;
    };
    const Case cases[] = {
        {"brush save from the brush page",
         [&] {
             TvkPenBrush& page = panel.penBox.BrushPage();
             NMHDR nm{::GetDlgItem(page.GetSafeHwnd(), TvkPenBrush::IdList), TvkPenBrush::IdList,
                      UINT(CBrushListView::CodeSave)};
             ::SendMessageA(page.GetSafeHwnd(), WM_NOTIFY, nm.idFrom, LPARAM(&nm));
         },
         {}},
        {"texture folder chooser", [&] { panel.colorBox.texture.ChooseFolder(); }, {}},
        {"pen image folder chooser", [&] { panel.penBox.ImagePage().OnChangeFolder(); }, {}},
        {"message box of a panel", [&] { panel.toolBox.MessageBox("test", "test", MB_OK); }, {}},
        {"message box with the focus in a panel",
         [&] {
             panel.toolBox.SetFocus();
             AfxMessageBox("test", MB_OK);
         },
         {}},
        {"open dialog of the main window", [&] { ::SendMessageA(mainWnd, WM_COMMAND, fw::ID_FILE_OPEN, 0); }, {}},
        {"batch dialog", [&] { ::SendMessageA(mainWnd, WM_COMMAND, 34924, 0); }, {}},
        {"batch dialog, then its folder chooser", [&] { ::SendMessageA(mainWnd, WM_COMMAND, 34924, 0); },
         clickIn(CMacroBatchDialog::kSourceButton)},
        {"batch dialog, then a message box over it", [&] { ::SendMessageA(mainWnd, WM_COMMAND, 34924, 0); },
         [](HWND) {
             ::SetTimer(nullptr, 0, 0, [](HWND, UINT, UINT_PTR id, DWORD) {
                 ::KillTimer(nullptr, id);
                 AfxMessageBox("test", MB_OK);
             });
         }},
        // The engine's own boxes, on the host thread and posted from a worker
        // (a worker's question answers no without a box).
        {"engine message", [] { QV::QVGlobal::env()->message("test"); }, {}},
        {"engine question", [] { QV::QVGlobal::env()->confirm("test"); }, {}},
        {"engine error", [] { QV::QVGlobal::env()->error("test"); }, {}},
        {"engine message from a worker",
         [] { postedFromAWorker([](QV::QVGlobal::Env& e) { e.message("test"); }); }, {}},
        {"engine error from a worker", [] { postedFromAWorker([](QV::QVGlobal::Env& e) { e.error("test"); }); },
         {}},
        {"batch dialog, then an engine error over it", [&] { ::SendMessageA(mainWnd, WM_COMMAND, 34924, 0); },
         [](HWND) {
             ::SetTimer(nullptr, 0, 0, [](HWND, UINT, UINT_PTR id, DWORD) {
                 ::KillTimer(nullptr, id);
                 QV::QVGlobal::env()->error("test");
             });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = liveProgramWindows();
        ASSERT_EQ(before, "main window panel ");
        const std::vector<std::string> seen = watch(c.open, c.inner);
        std::vector<std::string> want = {"open: "};
        if (c.inner) {
            want.push_back("nested open: ");
            want.push_back("nested closed: ");
        }
        want.push_back("closed: " + before);
        EXPECT_EQ(seen, want);
    }
}

// Once the front dialog is active, Esc and then another key, as a user
// types them; the dialog is cancelled after 20 s whatever happens.
struct EscThenKey {
    bool sent = false;
    int ticks = 0;
    DWORD since = 0;
};
EscThenKey* g_esc = nullptr;
constexpr WORD kNextKey = VK_F13;

void CALLBACK typeEscThenKey(HWND, UINT, UINT_PTR, DWORD)
{
    EscThenKey& e = *g_esc;
    HWND front = frontDialog();
    if (!front)
        return;
    if (::GetTickCount() - e.since > 20000) {
        ::PostMessageA(front, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    if (e.sent || ::GetActiveWindow() != front || ++e.ticks < 4)
        return;
    INPUT in[4] = {};
    for (INPUT& i : in)
        i.type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = VK_ESCAPE;
    in[2].ki.wVk = in[3].ki.wVk = kNextKey;
    in[1].ki.dwFlags = in[3].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(4, in, sizeof(INPUT));
    e.sent = true;
}

// A file dialog ended by Esc leaves the key typed next to the main window:
// its loop gets the key, for the window with the focus inside the main
// window, where the shortcuts are translated (the messages taken after the
// dialog took it too).
TEST_F(ModalDialogs, AFileDialogEndedByEscLeavesTheNextKeyToTheMainWindow)
{
    const HWND mainWnd = main->GetSafeHwnd();
    struct Case {
        const char* name;
        bool document;
        UINT command;
    };
    const Case cases[] = {
        {"open", false, fw::ID_FILE_OPEN},
        {"open with a document", true, fw::ID_FILE_OPEN},
        {"save a copy", true, ID_FILE_SAVE_COPY},
        {"save as", true, fw::ID_FILE_SAVE_AS},
    };
    ::SetForegroundWindow(mainWnd);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.document) {
            ASSERT_EQ(app->NewDocument(false, false, nullptr, 0), 1);
        }
        shell_test::pump(100);
        EscThenKey e;
        e.since = ::GetTickCount();
        g_esc = &e;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, typeEscThenKey);
        command(c.command);
        ::KillTimer(nullptr, timer);
        g_esc = nullptr;
        EXPECT_TRUE(e.sent);
        HWND keyTarget = nullptr;
        const DWORD end = ::GetTickCount() + 5000;
        MSG msg;
        while (!keyTarget && int(::GetTickCount() - end) < 0) {
            if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
                continue;
            }
            if (msg.message == WM_KEYDOWN && msg.wParam == kNextKey) {
                keyTarget = msg.hwnd;
                continue;
            }
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ASSERT_NE(keyTarget, nullptr) << "the key typed after the dialog never reached the loop";
        EXPECT_EQ(::GetAncestor(keyTarget, GA_ROOT), mainWnd);
        EXPECT_EQ(::GetAncestor(::GetFocus(), GA_ROOT), mainWnd);
        EXPECT_EQ(::GetActiveWindow(), mainWnd);
        shell_test::pump(50);
        if (c.document) {
            fw::test::ScriptAnswers({IDNO});
            command(fw::ID_FILE_CLOSE);
        }
        ASSERT_EQ(app->GetOpenDocumentCount(), 0);
    }
}

// Types a folder into the front folder chooser's name field and presses
// Return; once the chooser shows that folder, Return again.
struct Typing {
    std::string folder;
    bool typed = false;
    bool reached = false;
    DWORD since = 0;
};
Typing* g_typing = nullptr;

void CALLBACK typeFolder(HWND, UINT, UINT_PTR, DWORD)
{
    Typing& t = *g_typing;
    HWND front = frontDialog();
    if (!front)
        return;
    if (::GetTickCount() - t.since > 20000) {
        ::PostMessageA(front, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    if (!t.typed) {
        t.typed = true;
        ::SendMessageA(front, CDM_SETCONTROLTEXT, cmb13, LPARAM(t.folder.c_str()));
        ::PostMessageA(front, WM_COMMAND, IDOK, 0);
        return;
    }
    char shown[MAX_PATH] = {};
    ::SendMessageA(front, CDM_GETFOLDERPATH, sizeof shown, LPARAM(shown));
    if (!t.reached && ::lstrcmpiA(shown, t.folder.c_str()) == 0) {
        t.reached = true;
        ::PostMessageA(front, WM_COMMAND, IDOK, 0);
    }
}

// A folder typed into any of the program's folder choosers and taken with
// Return is the folder chosen (the texture page's took its parent).
TEST_F(ModalDialogs, EveryFolderChooserTakesATypedFolder)
{
    char temp[MAX_PATH] = {};
    ASSERT_GT(::GetTempPathA(sizeof temp, temp), 0u);
    const std::string folder = std::string(temp) + "tarv_typed";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    CTarvCmdPanel& panel = main->cmdPanel;
    const std::string textureFolder = panel.colorBox.texture.GetFolder();
    const std::string imageFolder = panel.penBox.ImagePage().GetFolder();
    // Each starts in another folder than the one typed.
    panel.colorBox.texture.SetFolder(temp);
    panel.penBox.ImagePage().SetFolder(temp);
    struct Case {
        const char* name;
        std::function<std::string()> choose;   // the folder chosen
    };
    const Case cases[] = {
        {"texture page",
         [&] {
             panel.colorBox.texture.ChooseFolder();
             return panel.colorBox.texture.GetFolder();
         }},
        {"pen image page",
         [&] {
             panel.penBox.ImagePage().OnChangeFolder();
             return panel.penBox.ImagePage().GetFolder();
         }},
        {"batch",
         [] {
             std::string path;
             int entry = 1;
             if (!CMacroBatchDialog::RunFolderChooser("test", "C:\\", "*.*|*.*||", path, entry))
                 return std::string();
             return path.substr(0, path.rfind('\\') + 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Typing t;
        t.folder = folder;
        t.since = ::GetTickCount();
        g_typing = &t;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, typeFolder);
        const std::string chosen = c.choose();
        ::KillTimer(nullptr, timer);
        g_typing = nullptr;
        EXPECT_EQ(::lstrcmpiA(chosen.c_str(), (folder + "\\").c_str()), 0) << chosen;
    }
    panel.colorBox.texture.SetFolder(textureFolder);
    panel.penBox.ImagePage().SetFolder(imageFolder);
}

// Types a name into the front file dialog once it takes input, then
// Return; a folder chooser still up that went to the typed folder gets
// Return again. A box over the dialog is cancelled and noted, and so is a
// dialog still up after 10 s.
struct NameTyping {
    std::string name;
    DWORD since = 0;
    HWND dialog = nullptr;
    int waited = 0;
    bool focused = false;   // the keys were in the name box when it opened
    std::string typed;      // the name box's text before Return
    int returns = 0;
    std::vector<std::string> boxes;
};
NameTyping* g_naming = nullptr;
bool g_programPage = false;   // the library's dialog opened at the program's own option page

std::string windowText(HWND w)
{
    char text[MAX_PATH] = {};
    ::GetWindowTextA(w, text, sizeof text);
    return text;
}

void CALLBACK typeNameAndReturn(HWND, UINT, UINT_PTR, DWORD)
{
    NameTyping& t = *g_naming;
    HWND front = frontDialog();
    if (!front)
        return;
    if (::GetTickCount() - t.since > 10000) {
        ::PostMessageA(front, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    if (!t.dialog) {
        if (::GetActiveWindow() != front || ++t.waited < 4)
            return;
        t.dialog = front;
        t.waited = 0;
        t.focused = fw_testing::hasFocusIn(fw_testing::fileNameBox(front));
        fw_testing::typeText(t.name);
        return;
    }
    if (front != t.dialog) {
        t.boxes.push_back(windowText(front));
        ::PostMessageA(front, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    if (t.returns == 0) {
        t.typed = windowText(fw_testing::fileNameBox(front));
        if (t.typed != t.name && ++t.waited < 40)
            return;
        ++t.returns;
        fw_testing::pressKey(VK_RETURN);
        return;
    }
    char shown[MAX_PATH] = {};
    ::SendMessageA(front, CDM_GETFOLDERPATH, sizeof shown, LPARAM(shown));
    if (t.returns == 1 && ::lstrcmpiA(shown, t.name.c_str()) == 0) {
        ++t.returns;
        fw_testing::pressKey(VK_RETURN);
    }
}

// Every file dialog of the program opens with the keys in its name box: a
// name typed and Return take that file, at the library's pages and the
// program's own (an option page that took the keys kept only digits, and
// Return took the name shown before).
TEST_F(ModalDialogs, EveryFileDialogTakesATypedNameAndReturn)
{
    const std::string dir = shell_test::freshFolder("tarv_typed_names");
    const std::string folder = dir + "chosen";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    CTarvCmdPanel& panel = main->cmdPanel;
    const std::string textureFolder = panel.colorBox.texture.GetFolder();
    const std::string imageFolder = panel.penBox.ImagePage().GetFolder();
    // The choosers start in another folder than the one typed.
    panel.colorBox.texture.SetFolder(dir);
    panel.penBox.ImagePage().SetFolder(dir);
    ASSERT_EQ(app->NewDocument(false, false, nullptr, 0), 1);
    CTarvDoc* doc = getActiveDoc();
    ASSERT_NE(doc, nullptr);
    TvkPenBrush& brushes = panel.penBox.BrushPage();
    TvkColorSample& swatches = panel.colorBox.swatches;
    ASSERT_NE(swatches.cells[0].GetSafeHwnd(), nullptr);
    TvkEleMacro& recorder = panel.bookBox.macroPage;
    const auto brushCode = [&](UINT code) {
        NMHDR nm{::GetDlgItem(brushes.GetSafeHwnd(), TvkPenBrush::IdList), TvkPenBrush::IdList, code};
        ::SendMessageA(brushes.GetSafeHwnd(), WM_NOTIFY, nm.idFrom, LPARAM(&nm));
    };
    const auto exists = [](const std::string& path) {
        return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    };
    const size_t stamps = brushes.lists.stamps.size();
    const int samples = swatches.grid.count();
    std::string chosen;
    struct Case {
        const char* name;
        std::string typed;
        std::function<void()> open;
        std::function<bool(const std::string& typed)> took;
        bool programPage = false;   // the library's dialog at the program's own page
    };
    const Case cases[] = {
        {"save as", dir + "sa96.qvf", [&] { command(fw::ID_FILE_SAVE_AS); },
         [&](const std::string& f) { return exists(f) && doc->GetPathName().str() == f; }},
        // It opens at the format the last one took, with the program's page.
        {"save a copy", dir + "sc96.qvf", [&] { command(ID_FILE_SAVE_COPY); }, exists, true},
        {"save layer", dir + "ls96.qvf", [&] { command(ID_FILE_SAVE_LAYER); }, exists},
        {"load layers", dir + "ls96.qvf", [&] { command(ID_FILE_LOAD_LAYERS); },
         [&](const std::string&) { return doc->image.currentGroup->count() == 2; }},
        {"open", dir + "sc96.qvf", [&] { command(fw::ID_FILE_OPEN); },
         [&](const std::string& f) { return getActiveDoc() != doc && getActiveDoc()->GetPathName().str() == f; }},
        {"brush save", dir + "br96.TVP", [&] { brushCode(CBrushListView::CodeSave); }, exists},
        // One taken out first: the file read in its place gives it back.
        {"brush load", dir + "br96.TVP",
         [&] {
             brushes.lists.stamps.pop_back();
             brushCode(CBrushListView::CodeReplace);
         },
         [&](const std::string&) { return brushes.lists.stamps.size() == stamps; }},
        {"sample save", dir + "sw96.TVC", [&] { swatches.cells[0].NotifyParent(CColorSampleView::CodeSave); }, exists},
        {"sample load", dir + "sw96.TVC",
         [&] {
             swatches.cells[0].NotifyParent(CColorSampleView::CodeDelete);
             swatches.cells[0].NotifyParent(CColorSampleView::CodeReplace);
         },
         [&](const std::string&) { return swatches.grid.count() == samples; }},
        {"recorder save", dir + "rc96.TVM", [&] { chosen = recorder.ChooseFile(false); },
         [&](const std::string& f) { return chosen == f; }},
        {"recorder load", dir + "rc96.TVM", [&] { chosen = recorder.ChooseFile(true); },
         [&](const std::string& f) { return chosen == f; }},
        {"texture folder chooser", folder, [&] { panel.colorBox.texture.ChooseFolder(); },
         [&](const std::string& f) { return ::lstrcmpiA(panel.colorBox.texture.GetFolder().c_str(), (f + "\\").c_str()) == 0; }},
        {"pen image folder chooser", folder, [&] { panel.penBox.ImagePage().OnChangeFolder(); },
         [&](const std::string& f) { return ::lstrcmpiA(panel.penBox.ImagePage().GetFolder().c_str(), (f + "\\").c_str()) == 0; }},
        {"batch folder chooser", folder,
         [&] {
             int entry = 1;
             chosen.clear();
             CMacroBatchDialog::RunFolderChooser("test", "C:\\", "*.*|*.*||", chosen, entry);
         },
         [&](const std::string& f) { return ::lstrcmpiA(chosen.substr(0, chosen.rfind('\\')).c_str(), f.c_str()) == 0; }},
    };
    const QVFileDialog::TestHook before = QVFileDialog::setTestHook(
        [](QVFileDialog& d, HWND) { g_programPage = dynamic_cast<CSaveQVFOptionDlg*>(d.page(2)) != nullptr; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_programPage = false;
        NameTyping t;
        t.name = c.typed;
        t.since = ::GetTickCount();
        g_naming = &t;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, typeNameAndReturn);
        c.open();
        ::KillTimer(nullptr, timer);
        g_naming = nullptr;
        shell_test::pump(50);
        EXPECT_NE(t.dialog, nullptr);
        EXPECT_TRUE(t.focused);
        EXPECT_EQ(t.typed, c.typed);
        EXPECT_EQ(t.boxes, std::vector<std::string>{});
        EXPECT_TRUE(c.took(c.typed));
        if (c.programPage) {
            EXPECT_TRUE(g_programPage);
        }
    }
    QVFileDialog::setTestHook(before);
    panel.colorBox.texture.SetFolder(textureFolder);
    panel.penBox.ImagePage().SetFolder(imageFolder);
}

} // namespace modal_dialogs_test
