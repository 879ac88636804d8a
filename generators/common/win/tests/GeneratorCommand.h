#pragma once
// The started program for a generator's command: the application
// initialised on a clean registry key and ended afterwards. A fixture sets
// its generator's test seams in Prepare() (before the start) and clears
// them in Clear() (after the end); Started() runs once the main window is
// there.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "app/shell/TarvApp.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/testing/ProgramStart.h"
#include "document/DocImage.h"
#include "framework/TestSeams.h"

namespace generators_test {

// A dialog's controls as a test drives and reads them.
inline HWND item(CDialog* d, int id) { return ::GetDlgItem(d->m_hWnd, id); }
inline void click(CDialog* d, int id) { ::SendMessageA(item(d, id), BM_CLICK, 0, 0); }
inline std::string text(CDialog* d, int id)
{
    char t[64] = {};
    ::GetDlgItemTextA(d->m_hWnd, id, t, int(sizeof t));
    return t;
}
inline void setText(CDialog* d, int id, const char* t) { ::SetDlgItemTextA(d->m_hWnd, id, t); }
inline bool visible(CDialog* d, int id) { return ::IsWindowVisible(item(d, id)) != FALSE; }
inline bool enabled(CDialog* d, int id) { return ::IsWindowEnabled(item(d, id)) != FALSE; }

class GeneratorCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        program_start::clearProgramKey();
        fw::test::Reset();
        Prepare();
        ASSERT_NO_FATAL_FAILURE(program_start::startProgram(app, main));
        Started();
    }
    void TearDown() override
    {
        program_start::endProgram(app);
        Clear();
        program_start::clearProgramKey();
    }
    virtual void Prepare() {}
    virtual void Started() {}
    virtual void Clear() {}

    // A new document (File > New without its dialog) of w x h pixels.
    DocImage* newDocument(int w, int h)
    {
        CTarvView* view = program_start::newDocumentView(app, w, h);
        return view ? view->GetDocImage() : nullptr;
    }
    // Sends the menu command with the steps inside the dialog it opens.
    void runCommand(UINT command, std::function<void(CDialog*)> inside)
    {
        fw::test::OnNextDialog(std::move(inside));
        ::SendMessageA(main->GetSafeHwnd(), WM_COMMAND, command, 0);
    }
    // The same, for steps that take the dialog as its own class.
    template <class Dlg>
    void runInDialog(UINT command, std::function<void(Dlg*)> inside)
    {
        runCommand(command, [inside = std::move(inside)](CDialog* c) {
            auto* d = dynamic_cast<Dlg*>(c);
            ASSERT_NE(d, nullptr);
            inside(d);
        });
    }

    CTarvApp* app = nullptr;
    CTarvMainFrame* main = nullptr;
};

} // namespace generators_test
