// The rulers of a document window: shown per window, told the view's
// scroll position and zoom, painted as the tick layout says, following
// the pointer, and counted by the window fit; and the view's grid.
#include "document/DocImage.h"
#include "document/rulers/RulerTicks.h"
#include "app/shell/TarvApp.h"
#include "app/shell/TarvChildFrame.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/dialogs/CShowGlidDlg.h"
#include "app/shell/rulers/CmeterBase.h"
#include "app/shell/tests/StartedProgram.h"
#include "framework/TestSeams.h"
#include "resources/TarvResource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace rulers_test {

// Empties the queue and returns at once, without waiting for messages still to come. Pending
// paints are dispatched too, so a test that wants to see an update region must not call it first.
void pump()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// The ruler unit lives in the application's settings, not in a window, so the fixture puts it back
// to 0 both before and after each test; otherwise a test that leaves it at 1 could change what the
// next one measures.
class Rulers : public shell_test::StartedProgram {
protected:
    void SetUp() override
    {
        StartedProgram::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be asked for here before app is used.
        if (HasFatalFailure())
            return;
        app->settings.unit = 0;
    }
    void TearDown() override
    {
        // TearDown runs even when the start failed, and app may then be null. The unit is reset
        // before the base class takes its turn.
        if (app)
            app->settings.unit = 0;
        StartedProgram::TearDown();
    }

    // A new white document of the given size at 1:1 in a restored window.
    CTarvView* Open(int width, int height, int dpi = 72)
    {
        // Null is passed on to the caller, so each test asserts the view before it uses it.
        CTarvView* v = program_start::newDocumentView(app, width, height, dpi);
        if (!v)
            return nullptr;
        CFrameWnd* frame = v->GetParentFrame();
        // Restoring comes before the move because a maximised MDI child fills its parent, and the
        // tests rely on a frame of 600 by 450 to decide which images scroll and which are centred.
        frame->ShowWindow(SW_RESTORE);
        frame->MoveWindow(0, 0, 600, 450);
        // Zoom before scroll: the scroll position counts screen pixels at the current zoom, so the
        // same numbers mean another image point after a zoom change.
        v->SetZoom(1.0);
        v->ScrollToPosition(0, 0);
        pump();
        return v;
    }
    static CTarvChildFrame* Frame(CTarvView* v) { return v->ChildFrame(); }
    // The cast is unchecked; it holds as long as the gauge's ruler is a CmeterBase.
    static CmeterBase& Top(CTarvView* v) { return static_cast<CmeterBase&>(Frame(v)->GaugeH().Ruler()); }
    static CmeterBase& Left(CTarvView* v) { return static_cast<CmeterBase&>(Frame(v)->GaugeV().Ruler()); }
    void Toggle(CTarvView* v)
    {
        // The command goes to the main frame, which acts on the active child, so the window meant
        // has to be activated first.
        main->MDIActivate(Frame(v));
        main->SendMessage(WM_COMMAND, ID_VIEW_RULERS, 0);
        pump();
    }
    static CSize Client(CWnd* w)
    {
        CRect r;
        w->GetClientRect(&r);
        return CSize(r.Width(), r.Height());
    }

};

TEST_F(Rulers, TheCommandShowsAndHidesBothBarsOfOneWindowOnly)
{
    CTarvView* a = Open(800, 600);
    ASSERT_NE(a, nullptr);
    CTarvView* b = Open(800, 600);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(Frame(a), nullptr);
    EXPECT_FALSE(Frame(a)->GaugeH().IsWindowVisible());
    EXPECT_FALSE(Frame(a)->GaugeV().IsWindowVisible());
    // Measured while the bars are hidden; both the shown size and the size after hiding again are
    // compared with it.
    const CSize before = Client(a);

    Toggle(a);
    EXPECT_TRUE(Frame(a)->RulersShown());
    EXPECT_TRUE(Frame(a)->GaugeH().IsWindowVisible());
    EXPECT_TRUE(Frame(a)->GaugeV().IsWindowVisible());
    EXPECT_FALSE(Frame(b)->RulersShown());
    EXPECT_FALSE(Frame(b)->GaugeH().IsWindowVisible());
    EXPECT_FALSE(Frame(b)->GaugeV().IsWindowVisible());
    // The bars take their thickness from the view.
    const CSize shown = Client(a);
    // Each bar is 20 pixels thick: the left one costs the view width, the top one height.
    EXPECT_EQ(shown.cx, before.cx - 20);
    EXPECT_EQ(shown.cy, before.cy - 20);
    CRect top, left, view;
    Frame(a)->GaugeH().GetWindowRect(&top);
    Frame(a)->GaugeV().GetWindowRect(&left);
    a->GetWindowRect(&view);
    // A window rectangle's bottom and right lie just outside it, so equality means that bar and
    // view touch with neither gap nor overlap.
    EXPECT_EQ(top.bottom, view.top);
    EXPECT_EQ(left.right, view.left);

    Toggle(a);
    EXPECT_FALSE(Frame(a)->RulersShown());
    EXPECT_FALSE(Frame(a)->GaugeH().IsWindowVisible());
    EXPECT_FALSE(Frame(a)->GaugeV().IsWindowVisible());
    EXPECT_EQ(Client(a), before);
}

// Image coordinate and phase at the ruler's start, checked against the
// view's own mapping rather than recomputed.
void expectAxisMatchesMapping(const ruler::Scale& s, CTarvView* v, bool horizontal, const std::string& what)
{
    // The scale has one field with two meanings: with r above 1 it holds the reduction, otherwise
    // the phase, which is the number of screen pixels of the first image pixel already scrolled
    // off.
    const int m = v->map.mag(), r = v->map.red();
    // Starting at -3 also covers points before the image. Multiplying by r keeps to coordinates
    // that fall on whole screen pixels when the picture is reduced.
    for (int c = -3; c < 40; ++c) {
        QV::Point at = v->ImageToClient(QV::Point(c * r, c * r));
        const int screen = horizontal ? at.x : at.y;
        // At zoom 1/4 scrolled to 100 the origin is 400. Coordinate 156 (c = 39) lies at screen 39
        // - 100 = -61, and 400 + 4 * -61 gives 156 again.
        if (r > 1) {
            // The ruler's pixel p stands for origin + r * p.
            EXPECT_EQ(s.origin + r * screen, c * r) << what;
        } else {
            // At zoom 3 scrolled to 100 the origin is 33 and the phase 1. Coordinate 34 lies at 3
            // * (34 - 33) - 1 = 2, the same as 34 * 3 - 100.
            EXPECT_EQ(m * (c - s.origin) - s.reductionOrPhase, screen) << what << " c " << c;
        }
    }
    EXPECT_EQ(s.magnification, m) << what;
    if (r > 1) {
        EXPECT_EQ(s.reductionOrPhase, r) << what;
    } else {
        // A phase of m or more would mean that the origin should have moved on by a whole pixel.
        // At 1:1 this leaves only 0.
        EXPECT_TRUE(s.reductionOrPhase >= 0 && s.reductionOrPhase < m) << what;
    }
}

TEST_F(Rulers, UpdateHandsEachRulerItsFiveValues)
{
    struct Case {
        int width, height;
        double zoom;
        int scrollX, scrollY;
        // Expected origins and reduction-or-phase of the top and left ruler;
        // a centred image is checked against the mapping only.
        bool centred;
        int originX, phaseX, originY, phaseY;
    };
    // Enlarged, scroll divided by zoom gives the origin and the remainder the phase: 50 at zoom 3
    // is 16 remainder 2, 40 at zoom 16 is 2 remainder 8. Reduced, the origin is scroll times the
    // reduction: 100 at 1/4 is 400. The centred rows are pictures smaller than the window at their
    // zoom, such as 4000 by 3000 at 1/16, which is only 250 pixels wide.
    const Case cases[] = {
        {4000, 3000, 1.0, 100, 50, false, 100, 0, 50, 0},
        {4000, 3000, 1.0 / 4, 100, 50, false, 400, 4, 200, 4},
        {4000, 3000, 1.0 / 16, 0, 0, true, 0, 0, 0, 0},
        {4000, 3000, 1.0 / 2, 30, 20, false, 60, 2, 40, 2},
        {4000, 3000, 3.0, 100, 50, false, 33, 1, 16, 2},
        {4000, 3000, 16.0, 40, 7, false, 2, 8, 0, 7},
        {100, 80, 1.0, 0, 0, true, 0, 0, 0, 0},
        {100, 80, 2.0, 0, 0, true, 0, 0, 0, 0},
        {100, 80, 3.0, 0, 0, true, 0, 0, 0, 0},
        {40, 30, 1.0 / 2, 0, 0, true, 0, 0, 0, 0},
    };
    // Origin and phase are expected to be the same for both units; only the unit field differs.
    for (int unit : {0, 1}) {
        for (const Case& c : cases) {
            CTarvView* v = Open(c.width, c.height, 300);
            ASSERT_NE(v, nullptr);
            // Set before the rulers are shown, since a change of the setting alone does not reach
            // rulers already on screen.
            app->settings.unit = unit;
            Toggle(v);
            // No call to UpdateRulers follows: changing the zoom and scrolling must tell the
            // rulers by themselves.
            v->SetZoom(c.zoom);
            v->ScrollToPosition(c.scrollX, c.scrollY);
            const std::string what = std::to_string(c.width) + " zoom " + std::to_string(c.zoom) + " unit " +
                                     std::to_string(unit);
            const ruler::Scale& h = Top(v).Scale();
            const ruler::Scale& l = Left(v).Scale();
            for (const ruler::Scale* s : {&h, &l}) {
                EXPECT_EQ(s->unit, unit) << what;
                EXPECT_EQ(s->resolution, 300) << what;
            }
            expectAxisMatchesMapping(h, v, true, what + " top");
            expectAxisMatchesMapping(l, v, false, what + " left");
            if (c.centred) {
                // Left of and above the image: the ruler starts before 0.
                EXPECT_LT(h.origin, 0) << what;
                EXPECT_LT(l.origin, 0) << what;
            } else {
                EXPECT_EQ(h.origin, c.originX) << what;
                EXPECT_EQ(h.reductionOrPhase, c.phaseX) << what;
                EXPECT_EQ(l.origin, c.originY) << what;
                EXPECT_EQ(l.reductionOrPhase, c.phaseY) << what;
            }
            ::SendMessageA(main->GetSafeHwnd(), WM_COMMAND, ID_FILE_CLOSE_ALL, 0);
            pump();
        }
    }
}

// The settings dialog's OK applies its values and then the display change:
// a new unit reaches the shown rulers at once, not at the view's next zoom,
// scroll or size.
TEST_F(Rulers, ANewUnitFromTheSettingsReachesTheShownRulersAtOnce)
{
    CTarvView* v = Open(400, 300, 300);
    ASSERT_NE(v, nullptr);
    Toggle(v);
    ASSERT_EQ(Top(v).Scale().unit, 0);
    // The rulers start at 0, so going to 1 and then back makes both passes a real change.
    for (int unit : {1, 0}) {
        app->settings.unit = unit;
        app->ApplyDisplayChange(true, app->settings.monitorCorrect);
        EXPECT_EQ(Top(v).Scale().unit, unit);
        EXPECT_EQ(Left(v).Scale().unit, unit);
    }
    ::SendMessageA(main->GetSafeHwnd(), WM_COMMAND, ID_FILE_CLOSE_ALL, 0);
    pump();
}

TEST_F(Rulers, HiddenRulersAreNotTold)
{
    CTarvView* v = Open(4000, 3000);
    ASSERT_NE(v, nullptr);
    // The bars are still hidden here, so the origins below must keep their initial 0 although the
    // view has moved.
    v->ScrollToPosition(120, 60);
    EXPECT_EQ(Top(v).Scale().origin, 0);
    EXPECT_EQ(Left(v).Scale().origin, 0);
    // Shown, they catch up at once.
    Toggle(v);
    // At 1:1 the origin is the scroll position itself.
    EXPECT_EQ(Top(v).Scale().origin, 120);
    EXPECT_EQ(Left(v).Scale().origin, 60);
}

TEST_F(Rulers, ADocumentWithoutResolutionIsMeasuredAt72)
{
    CTarvView* v = Open(400, 300);
    ASSERT_NE(v, nullptr);
    // Cleared before the rulers are shown, because showing them is what hands the resolution over.
    v->GetDocument()->image.page.dpi = 0;
    Toggle(v);
    EXPECT_EQ(Top(v).Scale().resolution, 72);
    EXPECT_EQ(Left(v).Scale().resolution, 72);
}

TEST_F(Rulers, ScrollingAndZoomingRepaintOnlyOnChange)
{
    CTarvView* v = Open(4000, 3000);
    ASSERT_NE(v, nullptr);
    Toggle(v);
    HWND top = Top(v).GetSafeHwnd(), left = Left(v).GetSafeHwnd();
    ::UpdateWindow(top);
    ::UpdateWindow(left);
    // GetUpdateRect reports whether a repaint is pending without carrying it out. The test depends
    // on starting with nothing pending, and on not pumping afterwards, since a dispatched paint
    // would clear the region being asked about.
    ASSERT_FALSE(::GetUpdateRect(top, nullptr, FALSE));
    v->UpdateRulers();
    EXPECT_FALSE(::GetUpdateRect(top, nullptr, FALSE)) << "same values";
    EXPECT_FALSE(::GetUpdateRect(left, nullptr, FALSE)) << "same values";
    // A horizontal scroll changes the top ruler only.
    v->SendMessage(WM_HSCROLL, SB_PAGERIGHT, 0);
    EXPECT_TRUE(::GetUpdateRect(top, nullptr, FALSE));
    EXPECT_FALSE(::GetUpdateRect(left, nullptr, FALSE));
    ::UpdateWindow(top);
    v->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_FALSE(::GetUpdateRect(top, nullptr, FALSE));
    EXPECT_TRUE(::GetUpdateRect(left, nullptr, FALSE));
    ::UpdateWindow(left);
    // Zooming changes the scale along both axes, so both rulers must need a repaint.
    v->DoZoomOut();
    EXPECT_TRUE(::GetUpdateRect(top, nullptr, FALSE));
    EXPECT_TRUE(::GetUpdateRect(left, nullptr, FALSE));
}

// Along the ruler (a) and across it from the edge towards the image (b).
struct RulerPixels {
    // Rows from top to bottom, one value per pixel with red in bits 16 to 23, green in 8 to 15 and
    // blue in 0 to 7.
    std::vector<uint32_t> px;
    int width, height;
    bool vertical;
    int length() const { return vertical ? height : width; }
    int thickness() const { return vertical ? width : height; }
    uint32_t background;
    uint32_t at(int a, int b) const
    {
        // Turns both rulers into one layout: b = 0 is the bottom row of the top ruler and the
        // right column of the left one. In a top ruler 20 high, b = 0 reads y = 19.
        const int x = vertical ? width - 1 - b : a, y = vertical ? a : height - 1 - b;
        return px[size_t(y) * size_t(width) + size_t(x)];
    }
    bool black(int a, int b) const { return at(a, b) == 0; }
    // Text may be smoothed: anything but the face counts.
    bool ink(int a, int b) const { return at(a, b) != background; }
};

// Computes the ticks from the ruler's own scale and compares them with the window column by
// column. Its ASSERTs only leave this function, so the caller has to ask for failures itself.
void expectPaintedLayout(CmeterBase& ruler, bool vertical, const std::string& what)
{
    // What the window shows after its own painting, nothing forced.
    pump();
    RulerPixels rp;
    rp.vertical = vertical;
    // A COLORREF keeps red in the lowest byte, the captured pixels keep blue there, so the bytes
    // are put in the other order before comparing.
    const COLORREF face = ::GetSysColor(COLOR_SCROLLBAR);
    rp.background = (uint32_t(GetRValue(face)) << 16) | (uint32_t(GetGValue(face)) << 8) | GetBValue(face);
    // This call also fills in width and height, so length and thickness can only be read after it.
    rp.px = shell_test::clientPixels(ruler.GetSafeHwnd(), rp.width, rp.height);
    const int len = rp.length(), thick = rp.thickness();
    ASSERT_GT(len, 100) << what;
    ASSERT_GT(thick, 8) << what;
    // A lead wider than any number: the visible ticks do not depend on it.
    const std::vector<ruler::Tick> ticks = ruler::layoutTicks(ruler.Scale(), len, thick, 200);
    // Index into ticks for each position, -1 where there is none. Ticks before the start are left
    // out here, though their numbers may still reach into view.
    std::vector<int> tickAt(size_t(len), -1);
    std::vector<bool> nearNumber(size_t(len), false);
    int numbers = 0;
    for (size_t i = 0; i < ticks.size(); ++i) {
        const ruler::Tick& t = ticks[i];
        if (t.pos >= 0)
            tickAt[size_t(t.pos)] = int(i);
        // A digit of the small font is narrower than 8 pixels.
        const int digits = int(std::to_string(t.number).size());
        // Marks the columns a number may cover, where blank pixels can't be demanded. A tick at 10
        // with a two-digit number marks 11 to 29; one at -5 with a single digit still marks 0 to
        // 6.
        if (t.kind == ruler::TickKind::Long)
            for (int a = std::max(t.pos + 1, 0); a < std::min(t.pos + 4 + 8 * digits, len); ++a)
                nearNumber[size_t(a)] = true;
    }
    for (int a = 0; a < len; ++a) {
        const int i = tickAt[size_t(a)];
        // The edge row next to the image is inked exactly at the ticks.
        EXPECT_EQ(rp.ink(a, 0), i >= 0) << what << " at " << a;
        if (i >= 0) {
            const ruler::Tick& t = ticks[size_t(i)];
            for (int b = 0; b < t.length; ++b)
                EXPECT_TRUE(rp.black(a, b)) << what << " tick at " << a << " row " << b;
            // The row just past the tick's end must be blank, which catches ticks drawn too long.
            // It can't be checked if the tick fills the thickness or a number may lie there.
            if (t.length < thick && !nearNumber[size_t(a)]) {
                EXPECT_FALSE(rp.ink(a, t.length)) << what << " tick at " << a << " is longer";
            }
            // Numbers cut off by the ruler's end are skipped, as the visible part might hold no
            // ink.
            if (t.kind == ruler::TickKind::Long && t.pos + 3 + 12 < len) {
                // Some ink of the number just after the tick, at the outer edge.
                bool ink = false;
                // Only the outer rows count, from 7 to 19 at a thickness of 20, and columns with a
                // tick of their own are left out, so that a tick's line is not taken for a digit.
                for (int x = t.pos + 3; x < t.pos + 3 + 12; ++x)
                    for (int b = thick / 3 + 1; b < thick; ++b)
                        ink |= tickAt[size_t(x)] < 0 && rp.ink(x, b);
                EXPECT_TRUE(ink) << what << " number " << t.number << " at " << a;
                ++numbers;
            }
        } else if (!nearNumber[size_t(a)]) {
            for (int b = 0; b < thick; ++b)
                EXPECT_FALSE(rp.ink(a, b)) << what << " ink at " << a << " row " << b;
        }
        // One wrong column usually means many, so the first one ends the comparison.
        if (::testing::Test::HasFailure())
            return;
    }
    // Without this a ruler whose layout gave no long ticks would pass with no number ever looked
    // at.
    EXPECT_GT(numbers, 0) << what;
}

// The grid switched on through its dialog: once the redraw has nothing
// left, every grid point the window shows is drawn, down to its bottom.
TEST_F(Rulers, TheGridCoversTheWholeWindowWhenSwitchedOn)
{
    for (double zoom : {1.0, 0.5, 2.0}) {
        CTarvView* v = Open(1200, 900);
        ASSERT_NE(v, nullptr);
        v->GetParentFrame()->MoveWindow(0, 0, 700, 560);
        v->SetZoom(zoom);
        v->ScrollToPosition(0, 0);
        pump();
        // Finishes the redraw in steps of its own, with a limit of 1000 so that a redraw that
        // never ends can't hang the test. Done before the grid is switched on, so what is drawn
        // later comes from the switch.
        auto drain = [v] {
            for (int i = 0; i < 1000 && v->RedrawStep(50, false); ++i)
                pump();
            pump();
        };
        drain();
        // Has to be set up before the command below, because the dialog is answered while that
        // command is still running.
        fw::test::OnNextDialog([](CDialog* d) {
            ::CheckDlgButton(d->GetSafeHwnd(), CShowGlidDlg::kVisible, BST_CHECKED);
            d->SendMessage(WM_COMMAND, IDOK);
        });
        v->SendMessage(WM_COMMAND, ID_VIEW_GRID, 0);
        ASSERT_TRUE(v->gridVisible) << zoom;
        // The main frame's repaint timer draws, as in the running program.
        fw::test::Pump(nullptr, 3000);
        int width = 0, height = 0;
        const std::vector<uint32_t> px = shell_test::clientPixels(v->GetSafeHwnd(), width, height);
        const QV::Point origin = v->ImageToClient(QV::Point(0, 0));
        const QV::Point end = v->ImageToClient(QV::Point(1200, 900));
        // Grid points lie 16 image pixels apart: 8 screen pixels at zoom 0.5, 32 at 2.
        const int step = int(16 * zoom);
        int points = 0, missing = 0, lowest = -1;
        // Limited to where window and image overlap. Counting from the image's origin keeps the
        // steps right when the picture is scrolled or centred.
        for (int y = std::max(origin.y, 0); y < std::min(end.y, height); ++y) {
            if ((y - origin.y) % step != 0)
                continue;
            for (int x = std::max(origin.x, 0); x < std::min(end.x, width); ++x) {
                if ((x - origin.x) % step != 0)
                    continue;
                ++points;
                // White paper: a grid point is its inverse.
                if (px[size_t(y) * size_t(width) + size_t(x)] != 0)
                    ++missing;
                else
                    lowest = y;
            }
        }
        // Makes sure that enough points were visible for "none missing" to mean something.
        EXPECT_GT(points, 100) << zoom;
        EXPECT_EQ(missing, 0) << "zoom " << zoom << ": " << missing << " of " << points
                              << " grid points undrawn, the lowest drawn at " << lowest << " of " << height;
        ::SendMessageA(main->GetSafeHwnd(), WM_COMMAND, ID_FILE_CLOSE_ALL, 0);
        pump();
        if (HasFailure())
            return;
    }
}

TEST_F(Rulers, PaintedPixelsCarryTheTickLayout)
{
    struct Case {
        int width, height, unit;
        double zoom;
        int scrollX, scrollY;
    };
    const Case cases[] = {
        {4000, 3000, 0, 1.0, 0, 0},     {4000, 3000, 0, 1.0, 137, 61},   {4000, 3000, 0, 1.0 / 4, 90, 45},
        {4000, 3000, 0, 3.0, 500, 260}, {4000, 3000, 1, 1.0, 40, 20},    {4000, 3000, 1, 1.0 / 2, 300, 10},
        {4000, 3000, 1, 4.0, 901, 333}, {120, 90, 0, 1.0 / 3, 0, 0},     {120, 90, 1, 1.0, 0, 0},
    };
    for (const Case& c : cases) {
        CTarvView* v = Open(c.width, c.height, 96);
        ASSERT_NE(v, nullptr);
        app->settings.unit = c.unit;
        Toggle(v);
        v->SetZoom(c.zoom);
        v->ScrollToPosition(c.scrollX, c.scrollY);
        pump();
        const std::string what = std::to_string(c.width) + " unit " + std::to_string(c.unit) + " zoom " +
                                 std::to_string(c.zoom) + " scroll " + std::to_string(c.scrollX);
        // The 120 by 90 pictures are the centred ones; their rulers also show ticks and numbers
        // before 0.
        if (c.width < 1000) {
            EXPECT_LT(Top(v).Scale().origin, 0) << what << ": a centred image starts right of the ruler";
        }
        // The markers are windows of their own over the scale.
        Frame(v)->GaugeH().Marker().ShowWindow(SW_HIDE);
        Frame(v)->GaugeV().Marker().ShowWindow(SW_HIDE);
        for (int i = 0; i < 5; ++i)
            v->RedrawStep(1000, true);
        expectPaintedLayout(Top(v), false, what + " top");
        expectPaintedLayout(Left(v), true, what + " left");
        ::SendMessageA(main->GetSafeHwnd(), WM_COMMAND, ID_FILE_CLOSE_ALL, 0);
        pump();
        // The painting checks return here after a failure, and further sizes would only repeat it.
        if (HasFailure())
            return;
    }
}

TEST_F(Rulers, MarkersFollowThePointerOnlyWhileShown)
{
    CTarvView* v = Open(4000, 3000);
    ASSERT_NE(v, nullptr);
    v->activationGuard = false;
    v->active = true;
    CWnd& markH = Frame(v)->GaugeH().Marker();
    CWnd& markV = Frame(v)->GaugeV().Marker();
    CRect before;
    markH.GetWindowRect(&before);
    POINT at{150, 90};
    // Markers are compared by their window rectangles, which are in screen coordinates, while the
    // mouse message carries client ones. The real cursor is put on the same point so that both
    // sources agree.
    v->ClientToScreen(&at);
    ::SetCursorPos(at.x, at.y);
    v->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(150, 90));
    CRect now;
    markH.GetWindowRect(&now);
    EXPECT_EQ(now, before) << "hidden rulers keep their markers";

    Toggle(v);
    // Two points that differ in x and in y, so a marker that stays where it was is noticed.
    for (POINT client : {POINT{150, 90}, POINT{40, 200}}) {
        POINT screen = client;
        v->ClientToScreen(&screen);
        ::SetCursorPos(screen.x, screen.y);
        v->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
        CRect h, l;
        markH.GetWindowRect(&h);
        markV.GetWindowRect(&l);
        // The top ruler's marker is a line one pixel wide at the pointer's x, the left ruler's one
        // pixel high at its y.
        EXPECT_EQ(h.left, screen.x);
        EXPECT_EQ(h.Width(), 1);
        EXPECT_EQ(l.top, screen.y);
        EXPECT_EQ(l.Height(), 1);
    }
}

TEST_F(Rulers, FitWindowMakesRoomForTheRulers)
{
    CTarvView* v = Open(200, 150);
    ASSERT_NE(v, nullptr);
    CFrameWnd* frame = v->GetParentFrame();
    ASSERT_EQ(v->DoFitWindow(), 1);
    EXPECT_EQ(Client(v), CSize(200, 150));
    CRect hidden;
    frame->GetWindowRect(&hidden);
    Toggle(v);
    // Showing the bars has just taken 20 pixels from the view each way; the second fit has to win
    // them back by enlarging the frame.
    ASSERT_EQ(v->DoFitWindow(), 1);
    EXPECT_EQ(Client(v), CSize(200, 150));
    CRect shown;
    frame->GetWindowRect(&shown);
    EXPECT_EQ(shown.Width(), hidden.Width() + 20);
    EXPECT_EQ(shown.Height(), hidden.Height() + 20);
}

} // namespace rulers_test

namespace rulers_test {

// The item's check mark as the main frame's menu handling leaves it.
bool rulersItemChecked(CTarvMainFrame* main)
{
    HMENU bar = ::GetMenu(main->GetSafeHwnd());
    for (int i = 0; bar && i < ::GetMenuItemCount(bar); ++i) {
        HMENU popup = ::GetSubMenu(bar, i);
        // GetMenuState returns -1 when the popup doesn't hold the command, which is how the right
        // popup is found without relying on its place in the bar.
        if (!popup || ::GetMenuState(popup, ID_VIEW_RULERS, MF_BYCOMMAND) == UINT(-1))
            continue;
        // Check marks are brought up to date when a popup is about to open, so that message is
        // sent by hand; the state read without it could be an old one.
        main->SendMessage(WM_INITMENUPOPUP, WPARAM(popup), MAKELPARAM(i, 0));
        return (::GetMenuState(popup, ID_VIEW_RULERS, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }
    // The failure is recorded as well as returning false, so a test expecting no check mark can't
    // pass because the item is absent.
    ADD_FAILURE() << "no ﾙｰﾗｰ item in the menu bar";
    return false;
}

TEST_F(Rulers, TheMenuItemIsCheckedWhileTheActiveWindowShowsThem)
{
    CTarvView* a = Open(300, 200);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(rulersItemChecked(main));
    Toggle(a);
    EXPECT_TRUE(rulersItemChecked(main));
    CTarvView* b = Open(300, 200);
    ASSERT_NE(b, nullptr);
    // Opening the second window makes it the active one, so the mark goes although the first
    // window still shows its rulers.
    EXPECT_FALSE(rulersItemChecked(main)) << "the new window has its own rulers, hidden";
    main->MDIActivate(Frame(a));
    pump();
    EXPECT_TRUE(rulersItemChecked(main));
}

TEST_F(Rulers, ResetZoomGoesToOneToOneAtTheOrigin)
{
    CTarvView* v = Open(4000, 3000);
    ASSERT_NE(v, nullptr);
    Toggle(v);
    v->SetZoom(3.0);
    v->ScrollToPosition(900, 700);
    // 900 at zoom 3 is image column 300, so the reset below has something to undo.
    ASSERT_GT(Top(v).Scale().origin, 0);
    v->ResetZoom();
    EXPECT_EQ(v->Zoom(), 1.0);
    EXPECT_EQ(v->map.scrollX, 0);
    EXPECT_EQ(v->map.scrollY, 0);
    // The rulers are shown, so the reset must hand them the new scale without any further call.
    EXPECT_EQ(Top(v).Scale().origin, 0);
    EXPECT_EQ(Top(v).Scale().magnification, 1);
    EXPECT_EQ(Left(v).Scale().origin, 0);
}

TEST_F(Rulers, SmoothZoomReachesEachViewsResampler)
{
    CTarvView* a = Open(300, 200);
    ASSERT_NE(a, nullptr);
    CTarvView* b = Open(300, 200);
    ASSERT_NE(b, nullptr);
    // On, off and on again, so that both changes are seen whatever the setting was at the start.
    for (bool smooth : {true, false, true}) {
        for (CTarvView* v : {a, b}) {
            v->SetSmoothZoom(smooth);
            // The resampler is reached through the layer cache, so the cache must exist before it
            // is asked.
            ASSERT_NE(v->layerCache, nullptr);
            EXPECT_EQ(v->layerCache->resampler().smooth(), smooth);
        }
    }
}

} // namespace rulers_test
