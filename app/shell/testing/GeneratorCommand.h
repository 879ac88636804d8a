#pragma once
// The started program for a generator's command: the application
// initialised on a clean registry key by the first test and ended after the
// last one (a start costs seconds under Wine). After each test it is back
// as a start leaves it: no document, no capture, the framework's seams and
// the File > New flags cleared, the registry key removed. A fixture sets its
// generator's test seams in Prepare() and clears them in Clear(); Started()
// runs once the main window is there.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/testing/ProgramStart.h"
#include "document/DocImage.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "filters/dialogs/tests/DialogTestKit.h"
#include "framework/TestSeams.h"
#include "generators/common/Picture3D.h"

namespace generators_test {

// A dialog's controls as a test drives and reads them.
inline HWND item(CDialog* d, int id) { return ::GetDlgItem(d->m_hWnd, id); }
inline void click(CDialog* d, int id) { ::SendMessageA(item(d, id), BM_CLICK, 0, 0); }
inline std::string text(CDialog* d, int id)
{
    char t[128] = {};
    ::GetDlgItemTextA(d->m_hWnd, id, t, int(sizeof t));
    return t;
}
inline void setText(CDialog* d, int id, const char* t) { ::SetDlgItemTextA(d->m_hWnd, id, t); }
inline bool visible(CDialog* d, int id) { return ::IsWindowVisible(item(d, id)) != FALSE; }
inline bool enabled(CDialog* d, int id) { return ::IsWindowEnabled(item(d, id)) != FALSE; }
inline bool checked(CDialog* d, int id) { return dialog_test::DialogDriver::checked(d, id); }
// The dialog painted now, whole, and saved as the window shot `name`.
inline bool saveShot(CDialog* d, const char* name)
{
    ::RedrawWindow(d->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return fw::test::SaveWindowShot(d->m_hWnd, name);
}
// A combo box's item chosen as the user does: the selection, then the
// notification of the change.
inline void choose(CDialog* d, int id, int index) { dialog_test::DialogDriver::choose(d, id, index); }
// A slider's notification as the control sends it, its one thumb at `value`.
inline void notifySlider(CDialog* d, int sliderId, UINT code, int value)
{
    dialog_test::DialogDriver::notify(d, sliderId, code, value);
}

// What the tests' picture reader hands back: a wide picture, its first
// `clearColumns` columns transparent, or nothing for a name with "none" in it.
inline bool readTestPicture(const char* path, QV::Picture3D& p, int clearColumns)
{
    if (std::string(path).find("none") != std::string::npos)
        return false;
    p.width = 24;
    p.height = 12;
    p.pixels.assign(24 * 12 * 4, 0);
    for (int i = 0; i < 24 * 12; ++i) {
        p.pixels[i * 4] = uint8_t(i * 3), p.pixels[i * 4 + 1] = uint8_t(200 - i), p.pixels[i * 4 + 2] = 90;
        p.pixels[i * 4 + 3] = (i % 24) < clearColumns ? 0 : 255;
    }
    return true;
}

// A document's size, and the square "完了" pastes over it: its side and
// its top-left corner.
struct SquareCase {
    int width, height, side, x, y;
};
// A wizard left by a button during a preview pass: the page it shows
// then, and whether the document got a floating layer.
struct LeaveCase {
    int button;
    int page;
    bool pastes;
};
// A preview's pump that clicks `button` once, inside the pass at 1/2;
// `left` says whether it has.
template <class Dlg>
std::function<void()> leaveAtHalf(Dlg* d, int button, bool& left)
{
    return [d, button, &left] {
        if (!left && d->previewStep() == 2) {
            left = true;
            click(d, button);
        }
    };
}
// The size and place of the floating layer "完了" left over the document.
inline void expectPlaced(const QV::FBitmap* f, int width, int height, int x, int y)
{
    EXPECT_EQ(f->width, width);
    EXPECT_EQ(f->height, height);
    EXPECT_EQ(f->offset.x, x);
    EXPECT_EQ(f->offset.y, y);
}

// The one started program of the test program, ended when every test has run.
class StartedOnce : public ::testing::Environment {
public:
    static StartedOnce& instance();
    // Started by the first caller; a failed start is fatal to every caller.
    void start()
    {
        if (!app && !failed) {
            failed = true;
            program_start::clearProgramKey();
            ASSERT_NO_FATAL_FAILURE(program_start::startProgram(app, main));
            failed = false;
        }
        ASSERT_FALSE(failed) << "the program did not start";
        ASSERT_NE(app, nullptr);
    }
    // Back as the start left it.
    void backToStart()
    {
        program_start::closeEverything(app);
        if (!app)
            return;
        program_start::clearProgramKey();
        // What the next test starts from.
        EXPECT_EQ(getActiveView(), nullptr);
        ASSERT_EQ(main->engine.target, nullptr);
        EXPECT_EQ(main->engine.activeAid(), nullptr);
    }
    void TearDown() override
    {
        program_start::endProgram(app);
        app = nullptr;
        main = nullptr;
        program_start::clearProgramKey();
    }

    CTarvApp* app = nullptr;
    CTarvMainFrame* main = nullptr;

private:
    bool failed = false;
};

// Registered before the tests run, so that gtest ends the program after the
// last one; gtest owns it.
inline StartedOnce* const startedOnce =
    static_cast<StartedOnce*>(::testing::AddGlobalTestEnvironment(new StartedOnce));
inline StartedOnce& StartedOnce::instance() { return *startedOnce; }

class GeneratorCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        fw::test::Reset();
        Prepare();
        StartedOnce& once = StartedOnce::instance();
        ASSERT_NO_FATAL_FAILURE(once.start());
        app = once.app;
        main = once.main;
        Started();
    }
    void TearDown() override
    {
        StartedOnce::instance().backToStart();
        Clear();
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
    // Cancel on the wizard's first page, and on its second after `next`:
    // the document gets nothing.
    void expectCancelsPasteNothing(DocImage* image, UINT command, int next)
    {
        runCommand(command, [](CDialog* d) { click(d, IDCANCEL); });
        EXPECT_EQ(image->root->activeNodes.count(), 0);
        runCommand(command, [next](CDialog* d) {
            click(d, next);
            click(d, IDCANCEL);
        });
        EXPECT_EQ(image->root->activeNodes.count(), 0);
    }
    // On the new `image` of the case's size the command's dialog runs the
    // steps `inside`, which finish it: one floating square where the case
    // places it, which `check` looks at and one undo step takes away.
    template <class Dlg>
    void expectPastedSquare(DocImage* image, const SquareCase& c, UINT command, std::function<void(Dlg*)> inside,
                            const std::function<void(QV::FBitmap*)>& check)
    {
        CTarvView* view = getActiveView();
        ASSERT_EQ(image->root->activeNodes.count(), 0);
        bool ran = false;
        runInDialog<Dlg>(command, [&](Dlg* d) {
            ran = true;
            inside(d);
        });
        ASSERT_TRUE(ran);
        ASSERT_EQ(image->root->activeNodes.count(), 1);
        QV::FBitmap* f = image->root->activeNodes[0];
        expectPlaced(f, c.side, c.side, c.x, c.y);
        check(f);
        EXPECT_EQ(view->DoUndo(), 1);
        EXPECT_EQ(image->root->activeNodes.count(), 0);
    }

    CTarvApp* app = nullptr;
    CTarvMainFrame* main = nullptr;
};

} // namespace generators_test
