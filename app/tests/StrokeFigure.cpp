// The brush stroke figure: time per pointer event of a scripted stroke on a
// 4000 x 3000 48-bit document at 1:1 in the started program, engine work
// and immediate paint together, beside the same stroke given to the engine
// alone (no view, no paint) in the same run.
// With "rulers", the window shows its rulers and the pointer is put on
// each event's point first, so their markers follow the stroke.
//   tarvelin_stroke_figure [events] [rulers]
#include "app/shell/TarvApp.h"
#include "app/shell/TarvChildFrame.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/tests/MessagePump.h"
#include "app/tests/FigureTime.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "resources/TarvResource.h"

#include <cstring>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

CTarvApp g_figureApp;

using shell_test::pump;

struct Stats {
    double median, worst;
};

Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back()};
}

// A zig-zag in client points inside the window, an event every 3 pixels.
std::vector<POINT> script(int events, int w, int h)
{
    std::vector<POINT> pts;
    int x = 20, y = 20, dx = 3, dy = 1;
    for (int i = 0; i < events; ++i) {
        if (x + dx < 20 || x + dx > w - 20)
            dx = -dx;
        if (y + dy < 20 || y + dy > h - 20)
            dy = -dy;
        x += dx;
        y += (i / 60) % 2 ? dy * 6 : dy;
        y = std::clamp(y, 20, h - 20);
        pts.push_back({x, y});
    }
    return pts;
}

} // namespace

int main(int argc, char** argv)
{
    const int events = argc > 1 ? std::max(10, std::atoi(argv[1])) : 2000;
    const bool rulers = argc > 2 && std::strcmp(argv[2], "rulers") == 0;
    // The program would take the figure's arguments for files to open.
    __argc = 1;
    g_figureApp.m_hInstance = ::GetModuleHandleA(nullptr);
    CTarvApp* app = getTarvApp();
    if (!app || !app->InitInstance()) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    CTarvMainFrame* main = getMainFrame();
    main->ShowWindow(SW_SHOWMAXIMIZED);
    const int32_t block[8] = {4000, 3000, 0, 0, 72, 1, 0, 0};
    app->NewDocument(false, true, block, 32);
    CTarvView* view = getActiveView();
    if (!view || view->GetDocument()->image.depth != 2) {
        std::fprintf(stderr, "no 48-bit document\n");
        return 1;
    }
    if (CFrameWnd* child = view->GetParentFrame())
        child->ShowWindow(SW_SHOWMAXIMIZED);
    DocImage& image = view->GetDocument()->image;
    (*image.layerGroup())[0]->fill(QV::ChannelValues(QV::Color16{0xC000, 0xE000, 0xFFFF, 0xFFFF}), false);
    if (rulers)
        main->SendMessage(WM_COMMAND, ID_VIEW_RULERS, 0);
    view->SetZoom(1.0);
    view->ScrollToPosition(0, 0);
    // Everything shown once, the activation guard run out.
    for (int i = 0; i < 100; ++i)
        view->RedrawStep(1000, true);
    pump(200);

    CRect client;
    view->GetClientRect(&client);
    const std::vector<POINT> pts = script(events, client.Width(), client.Height());
    HWND hwnd = view->GetSafeHwnd();
    std::vector<double> withView;
    withView.reserve(pts.size());
    CTarvChildFrame* frame = view->ChildFrame();
    HWND top = frame ? frame->GaugeH().Ruler().RulerWindow()->GetSafeHwnd() : nullptr;
    int rulerRepaints = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        const UINT msg = i == 0 ? WM_LBUTTONDOWN : WM_MOUSEMOVE;
        if (rulers) {
            POINT screen = pts[i];
            ::ClientToScreen(hwnd, &screen);
            ::SetCursorPos(screen.x, screen.y);
        }
        const double t0 = figureNowMs();
        ::SendMessageA(hwnd, msg, MK_LBUTTON, MAKELPARAM(pts[i].x, pts[i].y));
        withView.push_back(figureNowMs() - t0);
        // A ruler left with more to paint than the marker's old strip was
        // invalidated as a whole.
        RECT pending;
        if (top && ::GetUpdateRect(top, &pending, FALSE) && pending.right - pending.left > 2)
            ++rulerRepaints;
    }
    ::SendMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(pts.back().x, pts.back().y));
    const int records = image.undo.undoableCount();
    view->DoUndo();

    // The peer: the same image points straight into the engine.
    TvkPinsel& engine = main->engine;
    std::vector<double> engineOnly;
    engineOnly.reserve(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        const QV::TmpPoint<float> at = view->ClientToImageF(CPoint(pts[i].x, pts[i].y));
        const double t0 = figureNowMs();
        if (i == 0)
            engine.mouseDown(&image, at, 0xFFFF, false, -1);
        else
            engine.mouseMove(&image, at, 0xFFFF, false, -1);
        engineOnly.push_back(figureNowMs() - t0);
    }
    engine.mouseUp(&image, view->ClientToImageF(CPoint(pts.back().x, pts.back().y)), 0xFFFF, false, -1);

    const Stats v = stats(withView), e = stats(engineOnly);
    std::printf("events %d, undo records %d, client %dx%d, rulers %s\n", events, records, client.Width(),
                client.Height(), rulers ? (frame && frame->RulersShown() ? "shown" : "not shown") : "hidden");
    if (rulers)
        std::printf("events that left the top ruler to repaint whole: %d\n", rulerRepaints);
    std::printf("view (engine + immediate paint): median %.3f ms, worst %.3f ms\n", v.median, v.worst);
    std::printf("engine alone:                    median %.3f ms, worst %.3f ms\n", e.median, e.worst);
    std::printf("ratio view / engine: median %.2f, worst %.2f\n", v.median / e.median, v.worst / e.worst);
    for (CDocument* d : {static_cast<CDocument*>(view->GetDocument())})
        d->SetModifiedFlag(false);
    main->DestroyWindow();
    app->m_pMainWnd = nullptr;
    app->settingsLoaded = false;
    app->ExitInstance();
    return 0;
}
