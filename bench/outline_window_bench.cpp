// A step of a selection's moving outline drawn into a window through the
// engine's device context as the view's tick draws it (the tick, the
// window's context, a paint pass, the context given back): beside the
// painter's own work (dib_bench's BM_OutlineStep), what the window
// system's calls add to each step.
#include <benchmark/benchmark.h>

#include <windows.h>

#include "bench/OutlineDocument.h"
#include "bench/QuietHost.h"
#include "engine/host/WDC.h"
#include "engine/host/WdcViewPainter.h"
#include "framework/Gdi.h"

namespace {

using namespace QV;
using namespace bench;

// A plain window of the view's size on the screen, the document's view of
// the shape at the zoom drawn into it whole.
struct OutlineWindow {
    QuietHost host;
    HWND window = nullptr;
    FBitmapRoot* root;
    FBitmap::CacheView view;
    WdcViewPainter painter;
    OutlineWindow(int64_t zoomArg, int64_t shape) : root(outlineDocument(int(shape))), view(root)
    {
        QVGlobal::install(&host);
        WNDCLASSA c{};
        c.lpfnWndProc = ::DefWindowProcA;
        c.hInstance = ::GetModuleHandleA(nullptr);
        c.lpszClassName = "OutlineWindowBench";
        ::RegisterClassA(&c);
        window = ::CreateWindowExA(0, c.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, kWindowW, kWindowH, nullptr,
                                   nullptr, c.hInstance, nullptr);
        outlineWindowView(*root, view, zoomArg);
        while (pass() > 0) {
        }
    }
    ~OutlineWindow()
    {
        root->removeCache(&view, false, false);
        ::DestroyWindow(window);
        QVGlobal::install(nullptr);
    }
    int pass()
    {
        HDC hdc = ::GetDC(window);
        int drawn = 0;
        {
            WDC dc(CDC::FromHandle(hdc));
            drawn = painter.drawView(dc, Point(0, 0), view, 1 << 30);
        }
        ::ReleaseDC(window, hdc);
        return drawn;
    }
    int step()
    {
        root->tickOutline();
        return pass();
    }
};

// One step of the moving outline of a selection (arg 2: the whole picture,
// an ellipse, a diagonal band) in the window at 1:1 and 1:2, and the tiles
// it composes.
void BM_OutlineStepInWindow(benchmark::State& state)
{
    OutlineWindow w(state.range(0), state.range(1));
    int64_t tiles = 0;
    for (auto _ : state)
        tiles += w.step();
    state.counters["tiles"] = double(tiles) / double(state.iterations());
}
BENCHMARK(BM_OutlineStepInWindow)
    ->ArgsProduct({{1, -2}, {bench::WholePicture, bench::Ellipse, bench::DiagonalBand}})
    ->ArgNames({"zoom", "shape"})
    ->Unit(benchmark::kMicrosecond);

} // namespace
