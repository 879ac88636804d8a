// The outline a tool draws at the pointer goes from the screen when the
// pointer leaves the view, with a drag that ends outside it and without
// one: what the view shows afterwards is what a full repaint shows.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/tests/StartedProgram.h"
#include "engine/bitmap/FBitmap.h"
#include "engine/host/CacheView.h"
#include "engine/tools/shapes/FormPen.h"
#include "framework/TestSeams.h"
#include "imagelib/win/tests/WinTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pointer_outline_test {

using shell_test::pump;

enum class Leave { Moving, Dragging, AfterADragJustPastTheEdge, OntoAPanelOverTheView };

class PointerOutline : public shell_test::StartedProgram {
protected:
    void SetUp() override
    {
        StartedProgram::SetUp();
        if (HasFatalFailure())
            return;
        view = program_start::newDocumentView(app, 600, 450);
        ASSERT_NE(view, nullptr);
        shell_test::paintWhite(view);
        shell_test::settleAtFullSize(view);
    }

    // The message loop as the program runs it: the idle passes after the
    // last message, again after each message that restarts them; for at
    // least ms, then until the view has drawn what it had to and the
    // frame's repaint has stopped (at most 3 s more).
    void RunLoop(int ms)
    {
        const DWORD start = ::GetTickCount();
        QV::FBitmap::CacheView* cache = view->ViewCache();
        RunProgramLoop(ms + 3000, [&](bool idleOver) {
            return idleOver && int(::GetTickCount() - start) >= ms && !main->RepaintArmed() &&
                   !cache->hasDrawingToDo();
        });
    }

    // The view's client area as it is on the screen.
    std::vector<uint32_t> Shown()
    {
        RECT r;
        return wintest::windowPixels(view->GetSafeHwnd(), r, true);
    }

    // The view drawn afresh from the picture, once it has caught up.
    std::vector<uint32_t> Repainted()
    {
        view->Invalidate(false);
        view->UpdateWindow();
        main->StartTicking();
        QV::FBitmap::CacheView* cache = view->ViewCache();
        EXPECT_TRUE(fw::test::Pump([cache] { return !cache->hasDrawingToDo(); }, 10000));
        pump(30);
        return Shown();
    }

    static int Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
    {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
        return n;
    }

    // A screen point of a client point; false where the pointer cannot be put.
    bool PutPointer(CPoint at)
    {
        POINT p{at.x, at.y};
        ::ClientToScreen(view->GetSafeHwnd(), &p);
        ::SetCursorPos(p.x, p.y);
        POINT now;
        ::GetCursorPos(&now);
        return now.x == p.x && now.y == p.y;
    }

    void Send(UINT msg, WPARAM wp, CPoint at) { view->SendMessage(msg, wp, MAKELPARAM(at.x, at.y)); }

    CTarvView* view = nullptr;
    HWND panel = nullptr;
};

// Each tool whose pointer is drawn (brush sizes, the erasers, the clone
// stamp, the drawing-filter and smudging pens) and two shape tools, at
// 1:1 and some at 2:1 and 1:2, the pointer leaving the view as it moves,
// as it drags a stroke out, and after a stroke that ended just past the
// view's edge: the outline showed while the pointer rested in the view,
// and afterwards the view shows what a full repaint shows.
TEST_F(PointerOutline, LeavingTheViewTakesTheOutlineFromTheScreen)
{
    struct Tool {
        const char* name;
        int id;
        float radius;   // 0: the tool's own
        bool outline;
        std::vector<double> zooms;
    };
    const Tool tools[] = {
        {"brush 8", CmdPanelTools::ToolBrush, 8.0f, true, {1.0, 2.0, 0.5}},
        {"brush 30", CmdPanelTools::ToolBrush, 30.0f, true, {1.0}},
        {"brush 2", CmdPanelTools::ToolBrush, 2.0f, true, {1.0}},
        {"airbrush", CmdPanelTools::ToolAirbrush, 0, true, {1.0}},
        {"eraser", CmdPanelTools::ToolEraser, 0, true, {1.0, 2.0}},
        {"smudge", CmdPanelTools::ToolSmudge, 0, true, {1.0}},
        {"water drop", CmdPanelTools::ToolWaterDrop, 0, true, {1.0}},
        {"mono pen", CmdPanelTools::ToolMono, 0, true, {1.0}},
        {"clone stamp", CmdPanelTools::ToolStamp, 0, true, {1.0, 0.5}},
        {"line", CmdPanelTools::ToolLine, 0, false, {1.0}},
        {"rectangle", CmdPanelTools::ToolRect, 0, false, {1.0, 2.0}},
    };
    {
        CRect client;
        view->GetClientRect(&client);
        if (!PutPointer(CPoint(client.right + 40, client.bottom / 2)))
            GTEST_SKIP() << "the pointer cannot be placed on this display";
    }
    for (const Tool& t : tools)
        for (double zoom : t.zooms)
            for (Leave how :
                 {Leave::Moving, Leave::Dragging, Leave::AfterADragJustPastTheEdge, Leave::OntoAPanelOverTheView}) {
                static const char* const hows[] = {", moving", ", dragging", ", after a drag just past the edge",
                                                   ", onto a panel over the view"};
                SCOPED_TRACE(std::string(t.name) + ", zoom " + std::to_string(zoom) + hows[int(how)]);
                ASSERT_TRUE(main->cmdPanel.SelectTool(t.id, true));
                if (t.radius > 0) {
                    auto* pen = dynamic_cast<QV::Pinsel::FormPen*>(main->engine.strokeForm);
                    ASSERT_NE(pen, nullptr);
                    pen->setBrushSize(t.radius);
                }
                view->SetZoom(zoom);
                view->ScrollToPosition(0, 0);
                // Over the picture by the view's right edge, well past that
                // edge, and just past it.
                CRect client;
                view->GetClientRect(&client);
                const QV::Point end = view->ImageToClient(QV::Point(600, 450));
                const CPoint inside(std::min<int>(client.right, end.x) - 12, std::min<int>(client.bottom, end.y) / 2);
                const CPoint outside(client.right + 40, inside.y + 10);
                const CPoint pastEdge(client.right + 3, inside.y);
                const std::vector<uint32_t> before = Repainted();
                // The pointer comes to rest in the view.
                ASSERT_TRUE(PutPointer(inside));
                Send(WM_MOUSEMOVE, 0, inside);
                RunLoop(150);
                if (t.outline) {
                    EXPECT_GT(Differing(Shown(), before), 0) << "no outline at the pointer";
                }
                auto drag = [&](CPoint to) {
                    Send(WM_LBUTTONDOWN, MK_LBUTTON, inside);
                    ::SetCapture(view->GetSafeHwnd());
                    for (int i = 1; i <= 6; ++i)
                        Send(WM_MOUSEMOVE, MK_LBUTTON,
                             CPoint(inside.x + (to.x - inside.x) * i / 6, inside.y + (to.y - inside.y) * i / 6));
                    ASSERT_TRUE(PutPointer(to));
                    Send(WM_LBUTTONUP, 0, to);
                    if (::GetCapture() == view->GetSafeHwnd())
                        ::ReleaseCapture();
                };
                if (how == Leave::Dragging) {
                    drag(outside);
                } else {
                    if (how == Leave::AfterADragJustPastTheEdge) {
                        // The move the system sends after the release finds
                        // the pointer just past the view's edge, where part of
                        // the outline still shows.
                        drag(pastEdge);
                        Send(WM_MOUSEMOVE, 0, pastEdge);
                        RunLoop(150);
                    }
                    if (how == Leave::OntoAPanelOverTheView) {
                        // A tool window over the view's right part, as the
                        // command panel lies: the pointer on it is within the
                        // view's rectangle but no longer over the view.
                        POINT corner{inside.x + 4, 0};
                        ::ClientToScreen(view->GetSafeHwnd(), &corner);
                        panel = ::CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, "STATIC", "",
                                                  WS_POPUP | WS_VISIBLE | SS_NOTIFY, corner.x, corner.y, 200,
                                                  client.bottom, main->GetSafeHwnd(), nullptr, nullptr, nullptr);
                        ASSERT_NE(panel, nullptr);
                        const CPoint onPanel(inside.x + 8, inside.y);
                        ASSERT_TRUE(client.PtInRect(onPanel));
                        ASSERT_TRUE(PutPointer(onPanel));
                        POINT at{onPanel.x, onPanel.y};
                        ::ClientToScreen(view->GetSafeHwnd(), &at);
                        ASSERT_EQ(::WindowFromPoint(at), panel);
                    } else {
                        ASSERT_TRUE(PutPointer(outside));
                    }
                }
                RunLoop(300);
                QV::Array<QV::OverlayItem*>* row = main->engine.display ? main->engine.display->overlayRow(0) : nullptr;
                EXPECT_EQ(row ? row->count() : 0, 0);
                // With the stand-in panel up, the engine's outline is what is
                // checked; otherwise the view shows what a full repaint shows.
                if (panel) {
                    ::DestroyWindow(panel);
                    panel = nullptr;
                    continue;
                }
                const std::vector<uint32_t> shown = Shown();
                EXPECT_EQ(Differing(shown, Repainted()), 0);
            }
}

} // namespace pointer_outline_test
