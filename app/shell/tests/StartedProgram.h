#pragma once
// The started program for tests that need its main window: the application
// initialised on a clean registry key, and afterwards every document closed
// without a question and the application ended.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/tests/MessagePump.h"
#include "app/shell/tests/ShellFixtures.h"
#include "app/shell/testing/ProgramStart.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "framework/TestSeams.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace shell_test {

// A command's update state as the frame's idle update sets it.
struct Probe : CCmdUI {
    explicit Probe(UINT id) { m_nID = id; }
    void Enable(bool on) override
    {
        CCmdUI::Enable(on);
        enabled = on;
    }
    void SetCheck(int c) override
    {
        CCmdUI::SetCheck(c);
        checked = c;
    }
    bool enabled = true;
    int checked = -1;
};

// The view at full size, scrolled to the top left, once its activation
// has settled.
inline void settleAtFullSize(CTarvView* view)
{
    view->SetZoom(1.0);
    view->ScrollToPosition(0, 0);
    for (int i = 0; i < 200 && view->activationGuard; ++i)
        pump(5);
}

// The view's first layer painted opaque white.
inline void paintWhite(CTarvView* view)
{
    (*view->GetDocument()->image.layerGroup())[0]->fill(
        QV::ChannelValues(QV::Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}), false);
}

// Runs `drive` inside the next dialog when it is a Dlg; any other dialog
// is cancelled.
template <class Dlg, class Drive>
void OnNextDialogAs(Drive drive)
{
    fw::test::OnNextDialog([drive](CDialog* d) {
        auto* dlg = dynamic_cast<Dlg*>(d);
        if (!dlg) {
            d->EndDialog(IDCANCEL);
            return;
        }
        drive(dlg);
    });
}

class StartedProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        clearProgramKey();
        fw::test::Reset();
        ASSERT_NO_FATAL_FAILURE(program_start::startProgram(app, main));
    }
    void TearDown() override
    {
        program_start::closeEverything(app);
        if (!app)
            return;
        program_start::endProgram(app);
        clearProgramKey();
    }

    // A menu command sent to the main window.
    void command(UINT id) { ::SendMessageA(main->GetSafeHwnd(), WM_COMMAND, id, 0); }
    // The command's enabling as the frame's idle update sets it.
    bool Enabled(UINT id)
    {
        Probe p(id);
        p.DoUpdate(main, true);
        return p.enabled;
    }
    // The command's item text in the main menu; empty without one.
    std::string MenuText(UINT id)
    {
        char text[128] = "";
        ::GetMenuStringA(main->GetMenu()->GetSafeHmenu(), id, text, sizeof text, MF_BYCOMMAND);
        return text;
    }

    CTarvApp* app = nullptr;
    CTarvMainFrame* main = nullptr;
};

// The started program with File > New taking no stored parameters and the
// recorder stopped before the end; a fixture adds its own start in Started().
class StartedPlainProgram : public StartedProgram {
protected:
    void SetUp() override
    {
        StartedProgram::SetUp();
        if (!HasFatalFailure()) {
            app->newDocApplyParams = false;
            Started();
        }
    }
    void TearDown() override
    {
        if (main)
            main->recordingActive = 0;
        StartedProgram::TearDown();
    }
    virtual void Started() {}
};

// The started program with one new document (File > New without its
// dialog) and its view; a fixture adds its own start in Opened().
class StartedDocument : public StartedProgram {
protected:
    void SetUp() override
    {
        StartedProgram::SetUp();
        if (!HasFatalFailure())
            Open();
    }
    virtual void Opened() {}
    // A command greyed while the document is busy, and refused (2) when it
    // runs all the same.
    void ExpectGreyedWhileBusy(UINT id, const std::function<int()>& run)
    {
        CTarvDoc* doc = view->GetDocument();
        EXPECT_TRUE(Enabled(id));
        doc->busy = true;
        EXPECT_FALSE(Enabled(id));
        EXPECT_EQ(run(), 2);
        doc->busy = false;
    }
    void ViewAtFullSize() { settleAtFullSize(view); }

    CTarvView* view = nullptr;

private:
    void Open()
    {
        app->NewDocument(false, false, nullptr, 0);
        view = getActiveView();
        ASSERT_NE(view, nullptr);
        Opened();
    }
};

} // namespace shell_test
