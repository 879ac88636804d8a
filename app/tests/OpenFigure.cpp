// The open figure: a large JPEG opened in the started program up to its
// first complete repaint, beside Tarvlib's load of the same file (through
// the program's pixel sink, as every load goes), alternating in one run;
// medians and their ratio.
//   tarvelin_open_figure FILE.jpg [rounds]
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/tests/FigureTime.h"
#include "document/imageio/ImageFileOps.h"
#include "engine/bitmap/FBitmapRoot.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

CTarvApp g_figureApp;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: tarvelin_open_figure FILE.jpg [rounds]\n");
        return 2;
    }
    const char* path = argv[1];
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    g_figureApp.m_hInstance = ::GetModuleHandleA(nullptr);
    CTarvApp* app = getTarvApp();
    // The file is the figure's, not the command line's.
    __argc = 1;
    if (!app || !app->InitInstance()) {
        std::fprintf(stderr, "the program did not start\n");
        return 1;
    }
    getMainFrame()->ShowWindow(SW_SHOWMAXIMIZED);
    std::vector<double> program, library;
    int width = 0, height = 0, tiles = 0;
    for (int r = 0; r < rounds; ++r) {
        {
            QV::FBitmapRoot* root = nullptr;
            const double t0 = figureNowMs();
            loadImageFile(root, path, false);
            library.push_back(figureNowMs() - t0);
            width = root ? root->width : 0;
            height = root ? root->height : 0;
            delete root;
        }
        const double t0 = figureNowMs();
        auto* doc = dynamic_cast<CTarvDoc*>(app->OpenDocumentFile(path));
        CTarvView* view = getActiveView();
        if (!doc || !view) {
            std::fprintf(stderr, "the program did not open %s\n", path);
            return 1;
        }
        // Every visible tile painted once.
        tiles = 0;
        while (tiles < 100000 && view->RedrawStep(100000, true))
            ++tiles;
        program.push_back(figureNowMs() - t0);
        doc->SetModifiedFlag(false);
        doc->OnCloseDocument();
    }
    const double p = median(program), l = median(library);
    std::printf("%s: %d x %d, %d rounds, %d paint steps\n", path, width, height, rounds, tiles);
    std::printf("program open to first complete repaint: median %.1f ms\n", p);
    std::printf("Tarvlib load:                          median %.1f ms\n", l);
    std::printf("ratio %.2f\n", l > 0 ? p / l : 0.0);
    if (CWnd* main = app->m_pMainWnd)
        main->DestroyWindow();
    app->m_pMainWnd = nullptr;
    app->ExitInstance();
    return 0;
}
