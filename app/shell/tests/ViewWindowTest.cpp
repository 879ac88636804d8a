// A document window in the started program: where a new window goes and
// how large it is, its first zoom, the fit commands' zoom steps and the
// frame drawn around the image.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/tests/StartedProgram.h"
#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/ChannelValues.h"
#include "framework/Bars.h"
#include "resources/TarvResource.h"
#include "ui/books/macro/MacroStep.h"
#include "ui/books/macro/testing/MacroRecordingProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace view_window_test {

using shell_test::pump;

class ViewWindow : public shell_test::StartedProgram {
protected:
    void SetUp() override
    {
        StartedProgram::SetUp();
        if (HasFatalFailure())
            return;
        ::ShowWindow(main->GetSafeHwnd(), SW_SHOWNORMAL);
        // A main window of a known client size.
        RECT r{0, 0, kAreaW, kAreaH};
        ::AdjustWindowRectEx(&r, DWORD(main->GetStyle()), TRUE, DWORD(main->GetExStyle()));
        main->SetWindowPos(nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
        CRect client;
        main->GetClientRect(&client);
        // A menu bar that wraps changes the client: the sizes below count
        // on the client asked for.
        ASSERT_EQ(client.Width(), kAreaW);
        ASSERT_EQ(client.Height(), kAreaH);
        ShowBooks(false);
    }
    void TearDown() override
    {
        if (main)
            main->recordingActive = 0;
        StartedProgram::TearDown();
    }
    void ShowBooks(bool on)
    {
        CControlBar* books = main->GetControlBar(ID_VIEW_BOOKBAR);
        ASSERT_NE(books, nullptr);
        main->ShowControlBar(books, on, false);
        main->RecalcLayout();
        pump(10);
    }
    // A new white document of the size; its view.
    CTarvView* Open(int w, int h)
    {
        CTarvView* v = program_start::newDocumentView(app, w, h);
        if (v)
            shell_test::paintWhite(v);
        return v;
    }
    void CloseAll()
    {
        for (CTarvDoc* doc = getActiveDoc(); doc; doc = getActiveDoc()) {
            doc->SetModifiedFlag(false);
            doc->OnCloseDocument();
        }
    }
    // The frame's rectangle in its parent (the documents' area).
    static CRect FrameRect(CTarvView* v)
    {
        CRect r;
        CFrameWnd* f = v->GetParentFrame();
        f->GetWindowRect(&r);
        ::MapWindowPoints(nullptr, ::GetParent(f->GetSafeHwnd()), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // The frame's window size for a view client of this size.
    static CSize WindowFor(CTarvView* v, int w, int h)
    {
        RECT r{0, 0, w, h};
        ::AdjustWindowRectEx(&r, DWORD(v->GetStyle() & ~(WS_HSCROLL | WS_VSCROLL)), FALSE, DWORD(v->GetExStyle()));
        CFrameWnd* f = v->GetParentFrame();
        ::AdjustWindowRectEx(&r, DWORD(f->GetStyle()), FALSE, DWORD(f->GetExStyle()));
        return CSize(r.right - r.left, r.bottom - r.top);
    }
    // Sizes the frame so that the view's client is w × h without bars.
    // A 40 x 30 document at 1:1 in a client of 200 x 160.
    CTarvView* OpenFramed()
    {
        CTarvView* v = Open(40, 30);
        if (v) {
            v->SetZoom(1.0);
            SetClient(v, 200, 160);
        }
        return v;
    }
    static void SetClient(CTarvView* v, int w, int h)
    {
        const CSize s = WindowFor(v, w, h);
        v->GetParentFrame()->SetWindowPos(nullptr, 0, 0, s.cx, s.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        pump(10);
    }
    static CSize ClientOf(CTarvView* v)
    {
        CRect r;
        v->GetClientRect(&r);
        return CSize(r.Width(), r.Height());
    }

    static constexpr int kAreaW = 1000, kAreaH = 700;
};

TEST_F(ViewWindow, ANewWindowShowsTheZoomedImageCentredInTheRoomForDocuments)
{
    struct Case {
        const char* name;
        int w, h;
        int reduction;          // the first zoom is 1:reduction
        int viewW, viewH;       // the zoomed image
    };
    const Case cases[] = {
        {"small", 200, 150, 1, 200, 150},
        {"wide", 2500, 100, 3, 834, 34},          // q = 2.5
        {"tall", 600, 1500, 3, 200, 500},         // q = 2.14
        {"large", 3000, 2000, 4, 750, 500},       // q = 3 exactly: one more
        {"just over the width", 1001, 100, 2, 501, 50},
        {"the room's height", 400, 700, 1, 400, 700},
    };
    for (const Case& c : cases) {
        CTarvView* v = Open(c.w, c.h);
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_DOUBLE_EQ(v->Zoom(), 1.0 / c.reduction) << c.name;
        const CSize want = WindowFor(v, c.viewW + 4, c.viewH + 4);
        const CRect at = FrameRect(v);
        // An axis that does not fit takes the room from 0.
        const int w = std::min<int>(want.cx, kAreaW), h = std::min<int>(want.cy, kAreaH);
        EXPECT_EQ(at.Width(), w) << c.name;
        EXPECT_EQ(at.Height(), h) << c.name;
        EXPECT_EQ(at.left, (kAreaW - w) / 2) << c.name;
        EXPECT_EQ(at.top, (kAreaH - h) / 2) << c.name;
        if (want.cx <= kAreaW && want.cy <= kAreaH) {
            // The whole image with its margin, no scroll bar.
            EXPECT_EQ(ClientOf(v), CSize(c.viewW + 4, c.viewH + 4)) << c.name;
        }
        CloseAll();
    }
}

TEST_F(ViewWindow, TheDockedBookBarTakesItsWidthFromTheRoom)
{
    ShowBooks(true);
    CControlBar* books = main->GetControlBar(ID_VIEW_BOOKBAR);
    ASSERT_TRUE(books->IsWindowVisible());
    ASSERT_FALSE(books->IsFloating());
    CRect bar;
    books->GetWindowRect(&bar);
    ASSERT_GT(bar.Width(), 0);
    const int room = kAreaW - bar.Width();
    // Wider than the room left, narrower than the main window's client.
    CTarvView* v = Open(room + 10, 50);
    ASSERT_NE(v, nullptr);
    EXPECT_DOUBLE_EQ(v->Zoom(), 0.5);
    const CSize want = WindowFor(v, (room + 10 + 1) / 2 + 4, 25 + 4);
    EXPECT_EQ(FrameRect(v).left, (room - want.cx) / 2);
    EXPECT_EQ(FrameRect(v).Width(), want.cx);
}

TEST_F(ViewWindow, FitWidthAndHeightStepTheZoomAndRecordEachStep)
{
    struct Case {
        const char* name;
        int w, h;
        UINT command;
        int clientW, clientH;
        double startZoom, zoom;
        int ins, outs;   // zoom steps recorded before the fit's own
    };
    const Case cases[] = {
        {"100 wide in 450", 100, 80, ID_VIEW_FITWIDTH, 450, 400, 1.0, 3.0, 2, 0},
        {"100 wide in 150", 100, 80, ID_VIEW_FITWIDTH, 150, 400, 1.0, 1.0, 0, 0},
        {"100 wide in 450 from 1:4", 100, 80, ID_VIEW_FITWIDTH, 450, 400, 0.25, 3.0, 5, 0},
        // 400 of 450 holds: not twice, no step.
        {"100 wide in 450 from 4:1", 100, 80, ID_VIEW_FITWIDTH, 450, 400, 4.0, 4.0, 0, 0},
        {"1000 wide in 450", 1000, 80, ID_VIEW_FITWIDTH, 450, 400, 1.0, 1.0 / 3, 0, 2},
        {"100 high in 450", 80, 100, ID_VIEW_FITHEIGHT, 400, 450, 1.0, 3.0, 2, 0},
        {"1000 high in 300", 80, 1000, ID_VIEW_FITHEIGHT, 400, 300, 1.0, 0.25, 0, 3},
        {"1 wide in 450", 1, 1, ID_VIEW_FITWIDTH, 450, 400, 1.0, 16.0, 15, 0},
    };
    for (const Case& c : cases) {
        CTarvView* v = Open(c.w, c.h);
        ASSERT_NE(v, nullptr) << c.name;
        v->SetZoom(1.0);
        SetClient(v, c.clientW, c.clientH);
        v->SetZoom(c.startZoom);
        pump(10);
        MacroRecordingProbe probe(MacroRecordingProbe::Flag::Program);
        main->recordingActive = 1;
        ::SendMessageA(main->GetSafeHwnd(), WM_COMMAND, WPARAM(c.command), 0);
        main->recordingActive = 0;
        EXPECT_DOUBLE_EQ(v->Zoom(), c.zoom) << c.name;
        std::vector<int> steps(size_t(c.ins), CMacroBase::StepFromCommand(ID_VIEW_ZOOMIN));
        steps.insert(steps.end(), size_t(c.outs), CMacroBase::StepFromCommand(ID_VIEW_ZOOMOUT));
        steps.push_back(CMacroBase::StepFromCommand(int(c.command)));
        EXPECT_EQ(probe.stepIds(), steps) << c.name;
        CloseAll();
    }
}

// A bitmap of the client's size (200 x 160) selected into a memory DC, for
// what the view draws into it.
struct ClientBitmap {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    ClientBitmap()
    {
        HDC screen = ::GetDC(nullptr);
        dc = ::CreateCompatibleDC(screen);
        bitmap = ::CreateCompatibleBitmap(screen, 200, 160);
        ::ReleaseDC(nullptr, screen);
        old = ::SelectObject(dc, bitmap);
    }
    ~ClientBitmap()
    {
        ::SelectObject(dc, old);
        ::DeleteObject(bitmap);
        ::DeleteDC(dc);
    }
    ClientBitmap(const ClientBitmap&) = delete;
    ClientBitmap& operator=(const ClientBitmap&) = delete;
};

TEST_F(ViewWindow, TheImageIsFramedByABlackLineOnTheBackground)
{
    CTarvView* v = OpenFramed();
    ASSERT_NE(v, nullptr);
    // The image is centred: (80, 65) to (120, 95) in the client.
    const QV::Point origin = v->ImageToClient(QV::Point(0, 0));
    ASSERT_EQ(origin.x, (200 - 40) / 2);
    ASSERT_EQ(origin.y, (160 - 30) / 2);
    // What the paint message leaves before the timer draws the tiles, in
    // a bitmap of the client's size.
    ClientBitmap client;
    const HDC hdc = client.dc;
    v->OnEraseBkgnd(CDC::FromHandle(hdc));
    v->DrawImageFrame(CDC::FromHandle(hdc));
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255), grey = RGB(192, 192, 192);
    struct Spot {
        int x, y;
        COLORREF colour;
    };
    const Spot spots[] = {
        {origin.x - 1, origin.y - 1, black},        // the frame's corners, one pixel out
        {origin.x + 40, origin.y + 30, black},
        {origin.x + 20, origin.y - 1, black},
        {origin.x - 1, origin.y + 15, black},
        {origin.x + 40, origin.y + 15, black},
        {origin.x + 20, origin.y + 30, black},
        {origin.x, origin.y, white},                 // inside, until the tiles come
        {origin.x + 39, origin.y + 29, white},
        {origin.x - 2, origin.y + 15, grey},         // the background outside
        {origin.x + 41, origin.y + 15, grey},
        {5, 5, grey},
    };
    for (const Spot& s : spots)
        EXPECT_EQ(::GetPixel(hdc, s.x, s.y) & 0xFFFFFF, s.colour) << s.x << ',' << s.y;
}

// A paint asked for without an erase (a zoom that made the picture smaller)
// leaves no old pixels outside the frame.
TEST_F(ViewWindow, APaintWithoutAnEraseLeavesNoOldPixelsAroundTheImage)
{
    CTarvView* v = OpenFramed();
    ASSERT_NE(v, nullptr);
    const QV::Point origin = v->ImageToClient(QV::Point(0, 0));
    ClientBitmap client;
    const HDC hdc = client.dc;
    // The larger picture of the zoom before, all red.
    const RECT all{0, 0, 200, 160};
    HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
    ::FillRect(hdc, &all, red);
    ::DeleteObject(red);
    v->DrawImageFrame(CDC::FromHandle(hdc));
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255), grey = RGB(192, 192, 192);
    const struct {
        int x, y;
        COLORREF colour;
    } spots[] = {
        {0, 0, grey}, {199, 159, grey}, {origin.x - 2, origin.y + 15, grey}, {origin.x + 41, origin.y + 15, grey},
        {origin.x + 20, origin.y - 2, grey}, {origin.x + 20, origin.y + 31, grey},
        {origin.x - 1, origin.y - 1, black}, {origin.x + 40, origin.y + 30, black},
        {origin.x, origin.y, white}, {origin.x + 39, origin.y + 29, white},
    };
    for (const auto& s : spots)
        EXPECT_EQ(::GetPixel(hdc, s.x, s.y) & 0xFFFFFF, s.colour) << s.x << ',' << s.y;
}

} // namespace view_window_test
