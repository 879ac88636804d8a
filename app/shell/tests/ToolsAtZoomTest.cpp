// The selection and shape tools driven through a view with the messages a
// user's clicks and drags bring, quickly (sent one after the other) and
// slowly (posted, with the program's timers running between them), at 1:4,
// 1:2, 1:1, 2:1 and 4:1, scrolled, at the top left and, where the picture
// is smaller than the window, centred in it: the selected or painted pixels
// are those of the clicked points mapped through the view.
#include "app/shell/TarvApp.h"
#include "app/shell/TarvDoc.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvMainFrame.h"
#include "app/shell/TarvView.h"
#include "app/shell/tests/StartedProgram.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/path/Basis.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "engine/tools/shapes/FormFlood.h"
#include "engine/tools/shapes/FormPolygon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tools_at_zoom_test {

using shell_test::pump;

// At 1:2 the picture is 800 by 600 on screen and fits the 900 by 700 frame that Arrange sets for
// the centred place; at 1:1 it no longer does. At 1:4 it is 400 by 300, still too large for the
// 360 by 300 frame used when it has to scroll.
constexpr int kW = 1600, kH = 1200;
// Dark lines every kCell pixels give the magic wand cells to pick.
constexpr int kCell = 50;

enum class Pace { Quick, Slow };
enum class Place { TopLeft, Scrolled, Centred };

struct Setting {
    double zoom;
    Place place;
    Pace pace;
};

// One step of what Windows delivers, in client coordinates.
struct Msg {
    UINT id;
    WPARAM keys;
    CPoint at;
};

// Each test first calls Arrange, which sets the view and measures shift; Mapped and Deliver both
// add that shift, so calling them earlier would use the corner of the previous setting. Click,
// DoubleClick and Drag only append messages to a list. Deliver plays the list, and SameIn then
// compares the picture's pixels with an expectation built from the Mapped points.
class ToolsAtZoom : public shell_test::StartedProgram {
protected:
    void SetUp() override
    {
        StartedProgram::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the set-up would go on with a program that did not start.
        if (HasFatalFailure())
            return;
        view = program_start::newDocumentView(app, kW, kH);
        ASSERT_NE(view, nullptr);
        QV::FBitmap* layer = Layer();
        layer->fill(QV::ChannelValues(QV::Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}), false);
        // Lines run at 0, 50, 100 and so on in both directions, so a cell's inside is for example
        // 51 to 99. The ink's first three channels are 0, which Dark counts as dark, while the
        // fill's 0xFFFF is not.
        const QV::ChannelValues ink(QV::Color16{0, 0, 0, 0xFFFF});
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (x % kCell == 0 || y % kCell == 0)
                    layer->setValuesAt(QV::Point(x, y), ink, false);
        // Messages are pumped until the view drops its activation guard, for at most 200 rounds;
        // the wait ends without failing the test if the guard stays up.
        for (int i = 0; i < 200 && view->activationGuard; ++i)
            pump(5);
    }

    // The zoom and the place of the picture; points given to Deliver and
    // Mapped are then counted from the picture's corner when it is centred.
    void Arrange(const Setting& s)
    {
        // Small enough that the picture scrolls at every zoom, or larger
        // than the picture at 1:4 and 1:2.
        if (CFrameWnd* frame = view->GetParentFrame())
            s.place == Place::Centred ? frame->MoveWindow(0, 0, 900, 700) : frame->MoveWindow(0, 0, 360, 300);
        // The order matters: frame size, zoom and scroll position each move the picture's corner,
        // so shift is measured after all three. The scroll position is also set to 0 explicitly,
        // because one view goes through many settings and would keep the last one's.
        view->SetZoom(s.zoom);
        const bool scrolled = s.place == Place::Scrolled;
        view->ScrollToPosition(scrolled ? 37 : 0, scrolled ? 29 : 0);
        const QV::Point corner = view->ImageToClient(QV::Point(0, 0));
        // A scrolled picture has its corner left of or above the client area, and clamping turns
        // that into no shift: a corner at (-37,-29) gives (0,0), one at (45,20) gives (45,20).
        // Points therefore count from the window's corner unless the picture is centred.
        shift = CPoint(std::max(corner.x, 0), std::max(corner.y, 0));
    }

    DocImage& Image() { return view->GetDocument()->image; }
    QV::FBitmap* Layer() { return (*view->GetDocument()->image.layerGroup())[0]; }
    QV::Pinsel& Engine() { return main->engine; }

    QV::TmpPoint<float> Mapped(const CPoint& c) const
    {
        // ClientToImage answers in whole pixels, so the floats built here carry no fraction. The
        // expected shapes thus start from the same pixel grid as the view's own mapping.
        const QV::Point p = view->ClientToImage(QV::Point(c.x + shift.x, c.y + shift.y));
        return QV::TmpPoint<float>(float(p.x), float(p.y));
    }

    void Deliver(const std::vector<Msg>& msgs, Pace pace)
    {
        for (const Msg& m : msgs) {
            const LPARAM lp = MAKELPARAM(m.at.x + shift.x, m.at.y + shift.y);
            // SendMessage returns only after the view has handled the message, so nothing runs in
            // between. A posted message waits in the queue until pump takes it out, which is also
            // when timers get their turn.
            if (pace == Pace::Quick) {
                view->SendMessage(m.id, m.keys, lp);
            } else {
                // The pointer is where the message says, as with a hand on
                // the mouse: a move the system makes up lands there too.
                POINT at{m.at.x + shift.x, m.at.y + shift.y};
                ::ClientToScreen(view->GetSafeHwnd(), &at);
                ::SetCursorPos(at.x, at.y);
                ::PostMessageA(view->GetSafeHwnd(), m.id, m.keys, lp);
                pump(25);
            }
        }
        pump(pace == Pace::Quick ? 1 : 25);
    }

    // A click: the pointer arrives, the press, slowly a move on the spot
    // with the button held, the release.
    static void Click(std::vector<Msg>& out, CPoint c, Pace pace)
    {
        out.push_back({WM_MOUSEMOVE, 0, c});
        out.push_back({WM_LBUTTONDOWN, MK_LBUTTON, c});
        if (pace == Pace::Slow)
            out.push_back({WM_MOUSEMOVE, MK_LBUTTON, c});
        // The key state of a button message describes the moment after the event, so the release
        // carries no MK_LBUTTON.
        out.push_back({WM_LBUTTONUP, 0, c});
    }
    // A double click: a click, then the second press as a double click.
    static void DoubleClick(std::vector<Msg>& out, CPoint c, Pace pace)
    {
        Click(out, c, pace);
        // Windows sends WM_LBUTTONDBLCLK in place of the second WM_LBUTTONDOWN, never in addition
        // to it. Building it here by hand keeps the result independent of the system's
        // double-click time.
        out.push_back({WM_LBUTTONDBLCLK, MK_LBUTTON, c});
        out.push_back({WM_LBUTTONUP, 0, c});
    }
    // A press, moves through the points with the button held, a release.
    static void Drag(std::vector<Msg>& out, const std::vector<CPoint>& path)
    {
        // The path must hold at least one point, since front and back are read unchecked. The
        // release repeats the last point, so it adds no new place to the gesture.
        out.push_back({WM_MOUSEMOVE, 0, path.front()});
        out.push_back({WM_LBUTTONDOWN, MK_LBUTTON, path.front()});
        for (size_t i = 1; i < path.size(); ++i)
            out.push_back({WM_MOUSEMOVE, MK_LBUTTON, path[i]});
        out.push_back({WM_LBUTTONUP, 0, path.back()});
    }

    // The closed path's mask as the polygon or the lasso shape makes it.
    std::unique_ptr<QV::FBitmap> PathMask(bool lasso, const std::vector<QV::TmpPoint<float>>& pts)
    {
        // The lasso is rebuilt with the tolerance, antialias, whole-image and softness values of
        // the panel's own shape, so the expected mask follows the options in force. A new object
        // also starts without points, and the panel's shape stays untouched.
        const QV::Pinsel::FormFloodLassoClip& used = main->cmdPanel.lassoClipShape;
        std::unique_ptr<QV::Pinsel::FormPolygon> shape;
        if (lasso)
            shape.reset(new QV::Pinsel::FormFloodLassoClip(used.tolerance, used.antialias, 1, used.wholeImage,
                                                           used.softness));
        else
            shape.reset(new QV::Pinsel::FormPolygon());
        for (const auto& p : pts)
            shape->points.add(p);
        // makeMask hands the bitmap back through the raw pointer, and the unique_ptr takes it over
        // for the caller. The pointer starts as null, so callers check the result before using it.
        QV::FBitmap* raw = nullptr;
        shape->makeMask(&Image(), &Engine(), raw);
        return std::unique_ptr<QV::FBitmap>(raw);
    }

    bool Selected(int x, int y)
    {
        // The selection bitmap has its own origin, so picture coordinates are reduced by its
        // offset before reading. Without a bitmap nothing counts as selected. The limit 0x8000 is
        // half of the full range; Covered uses the same one, so soft edges are judged alike on
        // both sides of a comparison.
        QV::FBitmap* sel = Image().root->channel(0);
        return sel && sel->valueAt(QV::Point(x - sel->offset.x, y - sel->offset.y)) >= 0x8000;
    }
    static bool Covered(QV::FBitmap* mask, int x, int y)
    {
        return mask && mask->valueAt(QV::Point(x - mask->offset.x, y - mask->offset.y)) >= 0x8000;
    }
    bool Dark(int x, int y)
    {
        QV::ChannelValues v;
        Layer()->valuesAt(QV::Point(x, y), v);
        // The count is tested first because at(0) to at(2) are read right after it. With a limit
        // of 0x1000 out of 0xFFFF, a pixel at the half-covered edge of a line does not count as
        // dark.
        return v.count() >= 3 && *v.at(0) < 0x1000 && *v.at(1) < 0x1000 && *v.at(2) < 0x1000;
    }

    // The box around the points, grown by the margin, within the picture.
    static QV::Rect Around(const std::vector<QV::TmpPoint<float>>& pts, int margin)
    {
        // The limits start reversed so that the first point replaces them. Points (160,120) and
        // (920,200) with margin 8 give 152 to 928 by 112 to 208, both ends included, which is why
        // the far sides are capped at kW - 1 and kH - 1. An empty list leaves the box reversed,
        // and SameIn then fails because it finds no pixel set.
        int l = kW, t = kH, r = 0, b = 0;
        for (const auto& p : pts) {
            l = std::min(l, int(p.x));
            t = std::min(t, int(p.y));
            r = std::max(r, int(p.x));
            b = std::max(b, int(p.y));
        }
        QV::Rect box;
        box.set(std::max(l - margin, 0), std::max(t - margin, 0), std::min(r + margin, kW - 1),
                std::min(b + margin, kH - 1), false);
        return box;
    }

    // Pixels of the box where the two answers differ; the first named.
    static ::testing::AssertionResult SameIn(const QV::Rect& box, const std::function<bool(int, int)>& got,
                                             const std::function<bool(int, int)>& want)
    {
        // extra counts pixels that are set but not wanted, missing the opposite case, and shown
        // all that are set. fx stays negative until the first difference, so the message names the
        // topmost one, and the leftmost in its row.
        int extra = 0, missing = 0, fx = -1, fy = -1, shown = 0;
        for (int y = box.top; y <= box.bottom; ++y)
            for (int x = box.left; x <= box.right; ++x) {
                const bool g = got(x, y), w = want(x, y);
                if (g != w && fx < 0) {
                    fx = x;
                    fy = y;
                }
                extra += g && !w ? 1 : 0;
                missing += w && !g ? 1 : 0;
                shown += g ? 1 : 0;
            }
        // At least one pixel must be set as well; otherwise a gesture that did nothing would pass
        // against an expectation that is empty inside the box.
        if (!extra && !missing && shown > 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << extra << " pixels set that should not be, " << missing
                                             << " not set that should be, the first at (" << fx << "," << fy
                                             << "); " << shown << " set";
    }

    CTarvView* view = nullptr;
    CPoint shift;
};

std::vector<Setting> AllSettings()
{
    // Gives 24 settings: five zooms by two places by two paces make 20, and the centred place adds
    // 4, since it is kept only for the zooms below 1, where the picture can be smaller than the
    // window.
    std::vector<Setting> all;
    for (double z : {0.25, 0.5, 1.0, 2.0, 4.0})
        for (Place place : {Place::TopLeft, Place::Scrolled, Place::Centred})
            for (Pace pace : {Pace::Quick, Pace::Slow})
                if (place != Place::Centred || z < 1)
                    all.push_back({z, place, pace});
    return all;
}

std::string Name(const Setting& s)
{
    std::ostringstream o;
    // Adding 0.5 before the cut rounds the ratio to the nearest whole number, so 0.25 becomes
    // "1:4". A full name reads like "1:4 scrolled quick" and tells a failing combination apart in
    // the trace.
    if (s.zoom < 1)
        o << "1:" << int(1 / s.zoom + 0.5);
    else
        o << int(s.zoom) << ":1";
    o << (s.place == Place::Scrolled ? " scrolled" : s.place == Place::Centred ? " centred" : "")
      << (s.pace == Pace::Quick ? " quick" : " slow");
    return o.str();
}

// The clicked corners and the lasso's way, in client coordinates; each
// maps into the picture at every zoom and scroll position.
const std::vector<CPoint> kCorners = {{40, 30}, {230, 50}, {130, 190}};
const std::vector<CPoint> kLassoWay = {{60, 60},  {110, 35},  {170, 45},  {215, 90},  {200, 150},
                                       {150, 200}, {90, 185}, {45, 130}, {58, 62}};

TEST_F(ToolsAtZoom, SelectionsCoverTheClickedPlaces)
{
    CTarvCmdPanel& panel = main->cmdPanel;
    // The lasso appears as two kinds because one tool takes both a drag and single clicks, chosen
    // by an option. Inside this function Rect means the enumerator, so the rectangle type has to
    // be written QV::Rect.
    enum Kind { PolygonClicks, LassoDrag, LassoClicks, Rect, Oval, Wand };
    const struct {
        Kind kind;
        int tool;
        const char* name;
    } tools[] = {
        {PolygonClicks, CTarvCmdPanel::ToolSelectPolygon, "polygon"},
        {LassoDrag, CTarvCmdPanel::ToolLasso, "lasso by a drag"},
        {LassoClicks, CTarvCmdPanel::ToolLasso, "lasso by clicks"},
        {Rect, CTarvCmdPanel::ToolSelectRect, "rectangle"},
        {Oval, CTarvCmdPanel::ToolSelectOval, "ellipse"},
        {Wand, CTarvCmdPanel::ToolMagicWand, "magic wand"},
    };
    for (const Setting& s : AllSettings()) {
        for (const auto& t : tools) {
            SCOPED_TRACE(std::string(t.name) + " at " + Name(s));
            // A press inside a selection would drag it.
            if (QV::FBitmap* sel = Image().root->channel(0))
                sel->fill(QV::ChannelValues(QV::ChannelValues::OneValue{}, 0), false);
            // Input 0 makes the lasso take clicks; the other kinds use the default from a fresh
            // ToolOptions, so the click setting does not carry over into the next setting's drag.
            panel.options.lassoInput = t.kind == LassoClicks ? 0 : ToolOptions().lassoInput;
            panel.ApplyOptions();
            // Going through the brush makes the next call a real change of tool even when the
            // lasso follows itself, as it does between its drag and its click kind. Nothing of the
            // previous gesture should then remain.
            panel.SelectTool(CTarvCmdPanel::ToolBrush, true);
            panel.SelectTool(t.tool, true);
            Arrange(s);
            // These two checks prove that the setting took effect. Without them a picture that
            // failed to scroll or to centre would quietly repeat the top-left case.
            if (s.place == Place::Scrolled) {
                ASSERT_GT(view->map.scrollX, 0) << "the picture does not scroll";
            }
            if (s.place == Place::Centred) {
                ASSERT_GT(shift.x, 0) << "the picture is not centred";
            }
            std::vector<Msg> msgs;
            std::vector<QV::TmpPoint<float>> pts;
            std::unique_ptr<QV::FBitmap> want;
            QV::FBitmap* raw = nullptr;
            switch (t.kind) {
            case PolygonClicks:
            case LassoClicks: {
                // The double click on the last corner closes the path. It brings two presses at
                // one place, yet the expected path holds that corner once.
                for (size_t i = 0; i < kCorners.size(); ++i) {
                    if (i + 1 < kCorners.size())
                        Click(msgs, kCorners[i], s.pace);
                    else
                        DoubleClick(msgs, kCorners[i], s.pace);
                    pts.push_back(Mapped(kCorners[i]));
                }
                break;
            }
            case LassoDrag:
                Drag(msgs, kLassoWay);
                // The press point is no vertex.
                for (size_t i = 1; i < kLassoWay.size(); ++i)
                    pts.push_back(Mapped(kLassoWay[i]));
                break;
            case Rect:
            case Oval:
                // The point halfway is sent but left out of pts: a rectangle or ellipse depends on
                // the press and release points alone, whatever the pointer passed on its way.
                Drag(msgs, {kCorners[0], CPoint(120, 90), kCorners[1]});
                pts = {Mapped(kCorners[0]), Mapped(kCorners[1])};
                break;
            case Wand:
                Click(msgs, kCorners[2], s.pace);
                pts = {Mapped(kCorners[2])};
                break;
            }
            // What the shape makes of the mapped points.
            switch (t.kind) {
            case PolygonClicks:
            case LassoDrag:
            case LassoClicks:
                raw = PathMask(t.kind != PolygonClicks, pts).release();
                break;
            case Rect:
            case Oval: {
                // The cast gives both branches of the choice one common base type. The panel's own
                // shapes are used here, so their current settings apply to the expected mask too.
                QV::Pinsel::FormBaseDrag& shape = t.kind == Rect ? static_cast<QV::Pinsel::FormBaseDrag&>(panel.rectShape)
                                                                 : panel.ovalShape;
                QV::FRect bounds;
                shape.makeMask(bounds, &Image(), &Engine(), pts[0], pts[1], raw);
                break;
            }
            case Wand:
                raw = panel.floodShape.makeMaskAt(&Image(), &Engine(), pts[0]);
                break;
            }
            // The expected mask is complete before Deliver runs, so the selection made by the
            // gesture cannot influence it. From here want owns the bitmap, whichever branch
            // produced it.
            want.reset(raw);
            ASSERT_NE(want, nullptr);
            const int before = Image().undo.undoableCount();
            Deliver(msgs, s.pace);
            QV::Pinsel::Cmd* cmd = panel.CurrentCommand();
            // A null command or gesture passes this check; it fails only when a gesture exists and
            // still reports itself busy.
            EXPECT_FALSE(cmd && cmd->gesture() && cmd->gesture()->isBusy()) << "the gesture did not end";
            EXPECT_NE(::GetCapture(), view->GetSafeHwnd()) << "the pointer is still held";
            // The whole gesture is one undo step, including a path made of several clicks.
            EXPECT_EQ(Image().undo.undoableCount(), before + 1);
            // The wand fills the cell around the click, so its box is built from the cell and not
            // from the point. A mapped click at (520,760) lies in the cell from (500,750) to
            // (550,800); with margin 8 the box runs from 492 to 558 and 742 to 808, which takes in
            // the dark lines and a strip of the neighbours where a leak would show.
            const QV::Rect box = t.kind == Wand ? Around({QV::TmpPoint<float>(float(int(pts[0].x) / kCell * kCell),
                                                                              float(int(pts[0].y) / kCell * kCell)),
                                                          QV::TmpPoint<float>(float(int(pts[0].x) / kCell * kCell + kCell),
                                                                              float(int(pts[0].y) / kCell * kCell + kCell))},
                                                         8)
                                                : Around(pts, 8);
            QV::FBitmap* mask = want.get();
            EXPECT_TRUE(SameIn(
                box, [&](int x, int y) { return Selected(x, y); }, [&](int x, int y) { return Covered(mask, x, y); }));
            // Stops at the first failing combination, since the later ones work on the same
            // document and would start from its leftovers.
            if (HasFailure())
                return;
        }
    }
}

TEST_F(ToolsAtZoom, ShapesAndPathsLandOnTheClickedPlaces)
{
    CTarvCmdPanel& panel = main->cmdPanel;
    enum Kind { PolygonLine, QuarterArc, Arc, PathPen };
    const struct {
        Kind kind;
        int tool;
        const char* name;
    } tools[] = {
        {PolygonLine, CTarvCmdPanel::ToolPolygon, "polygon line"},
        {QuarterArc, CTarvCmdPanel::ToolQuarterArc, "quarter ellipse"},
        {Arc, CTarvCmdPanel::ToolArc, "arc"},
        {PathPen, CTarvCmdPanel::ToolPathPen, "path pen"},
    };
    for (const Setting& s : AllSettings()) {
        for (const auto& t : tools) {
            SCOPED_TRACE(std::string(t.name) + " at " + Name(s));
            panel.SelectTool(CTarvCmdPanel::ToolBrush, true);
            panel.SelectTool(t.tool, true);
            Arrange(s);
            std::vector<Msg> msgs;
            std::vector<QV::TmpPoint<float>> pts;
            for (const CPoint& c : kCorners)
                pts.push_back(Mapped(c));
            // The same gesture fed the mapped points directly: a press and
            // release each, the arc's middle point by a drag.
            std::function<void()> direct;
            QV::Pinsel& e = Engine();
            QV::FBitmap::CacheView* cache = view->ViewCache();
            // press and release hand picture coordinates straight to the cache view, without the
            // client mapping that Deliver goes through. They capture locals by reference, as
            // direct does, so they may be called only within this round of the loop.
            auto press = [&](const QV::TmpPoint<float>& p) {
                cache->mouseMove(&e, &Image(), p, 0xFFFF, false);
                cache->mouseDown(&e, &Image(), p, 0xFFFF, false);
            };
            auto release = [&](const QV::TmpPoint<float>& p) { cache->mouseUp(&e, &Image(), p, 0xFFFF, false); };
            // direct is filled in for the two arcs only. Calling it for the polygon line or the
            // path pen would throw, as an empty std::function does.
            switch (t.kind) {
            case PolygonLine:
            case PathPen:
                // The polygon line ends with a double click. The pen gets three plain clicks, so
                // its contour is still open after Deliver and is ended further down.
                Click(msgs, kCorners[0], s.pace);
                Click(msgs, kCorners[1], s.pace);
                if (t.kind == PolygonLine)
                    DoubleClick(msgs, kCorners[2], s.pace);
                else
                    Click(msgs, kCorners[2], s.pace);
                break;
            case QuarterArc:
                Drag(msgs, {kCorners[0], CPoint(100, 40), kCorners[1]});
                // Repeats the drag with its middle point included, so that both runs give the
                // gesture the same sequence of places.
                direct = [&] {
                    press(pts[0]);
                    cache->mouseMove(&e, &Image(), Mapped(CPoint(100, 40)), 0xFFFF, false);
                    cache->mouseMove(&e, &Image(), pts[1], 0xFFFF, false);
                    release(pts[1]);
                };
                break;
            case Arc:
                Click(msgs, kCorners[0], s.pace);
                Drag(msgs, {kCorners[1], CPoint(150, 120), kCorners[2]});
                direct = [&] {
                    press(pts[0]);
                    release(pts[0]);
                    press(pts[1]);
                    cache->mouseMove(&e, &Image(), Mapped(CPoint(150, 120)), 0xFFFF, false);
                    cache->mouseMove(&e, &Image(), pts[2], 0xFFFF, false);
                    release(pts[2]);
                };
                break;
            }
            const QV::Rect box = Around(pts, 12);
            // Records which pixels were dark before the gesture, row by row, because the grid
            // lines already are. Both ends of the box count, hence the + 1 in the row length: for
            // a box from 148 to 932 a row has 785 entries, and the pixel 2 down and 2 across is
            // entry 2 * 785 + 2 = 1572.
            std::vector<char> before;
            for (int y = box.top; y <= box.bottom; ++y)
                for (int x = box.left; x <= box.right; ++x)
                    before.push_back(Dark(x, y) ? 1 : 0);
            auto wasDark = [&](int x, int y) {
                return before[size_t(y - box.top) * size_t(box.right - box.left + 1) + size_t(x - box.left)] != 0;
            };
            const int undoBefore = Image().undo.undoableCount();
            Deliver(msgs, s.pace);
            if (t.kind == PathPen) {
                // The pen's contour ends with another tool.
                panel.SelectTool(CTarvCmdPanel::ToolBrush, true);
                // The pen is checked by its anchors, not by pixels. The cast gives null both for a
                // missing path and for one of another type. With a reach of 0.01 an anchor has to
                // sit practically on the mapped pixel.
                auto* paths = dynamic_cast<QV::FStroke::Basis*>(Image().root->activePath);
                ASSERT_NE(paths, nullptr);
                for (const auto& p : pts)
                    EXPECT_NE(paths->hitAnchor(p, 0.01f), nullptr) << "no anchor at " << p.x << "," << p.y;
                // The pen may leave more than one undo step, so steps are taken back until the
                // earlier count is reached. The second condition ends the loop if an undo does not
                // succeed.
                while (Image().undo.undoableCount() > undoBefore && view->DoUndo() == 1) {
                }
                continue;
            }
            EXPECT_NE(::GetCapture(), view->GetSafeHwnd()) << "the pointer is still held";
            EXPECT_EQ(Image().undo.undoableCount(), undoBefore + 1);
            // The result is copied now because the arcs' branch undoes the painting before it
            // compares.
            std::vector<char> got;
            for (int y = box.top; y <= box.bottom; ++y)
                for (int x = box.left; x <= box.right; ++x)
                    got.push_back(Dark(x, y) ? 1 : 0);
            auto gotDark = [&](int x, int y) {
                return got[size_t(y - box.top) * size_t(box.right - box.left + 1) + size_t(x - box.left)] != 0;
            };
            if (t.kind == PolygonLine) {
                // Dark where the line's shape covers nearly fully, the rest
                // as it was.
                const QV::Pinsel::FormPolygonLine& used = panel.polygonLineShape;
                // A new shape with the panel's widths and closing option gets the mapped points,
                // so the panel's own point list is left alone.
                QV::Pinsel::FormPolygonLine shape(used.widthA, used.widthB, used.closedLine);
                for (const auto& p : pts)
                    shape.points.add(p);
                QV::FBitmap* raw = nullptr;
                shape.makeMask(&Image(), &e, raw);
                std::unique_ptr<QV::FBitmap> mask(raw);
                ASSERT_NE(mask, nullptr);
                // The limit 0xF000 matches the one in Dark: black laid over 0xFFFF with that
                // coverage leaves 0xFFFF - 0xF000 = 0x0FFF, just below 0x1000. Pixels on grid
                // lines stay dark whatever the mask says, hence wasDark.
                EXPECT_TRUE(SameIn(box, gotDark, [&](int x, int y) {
                    return wasDark(x, y) || mask->valueAt(QV::Point(x - mask->offset.x, y - mask->offset.y)) >= 0xF000;
                }));
            } else {
                // The arcs: as the gesture paints from the mapped points.
                ASSERT_EQ(view->DoUndo(), 1);
                direct();
                EXPECT_EQ(Image().undo.undoableCount(), undoBefore + 1);
                EXPECT_TRUE(SameIn(box, gotDark, [&](int x, int y) { return Dark(x, y); }));
            }
            // Takes back the polygon line or the directly painted arc, so the next tool finds the
            // bare grid again.
            ASSERT_EQ(view->DoUndo(), 1);
            if (HasFailure())
                return;
        }
    }
}

// A path of clicks left unfinished, or an arc waiting for its bulge, ends
// with a change of tool: the pointer is let go, nothing is applied, and the
// next use of the tool starts anew.
TEST_F(ToolsAtZoom, AChangeOfToolEndsAnUnfinishedPathOfClicks)
{
    CTarvCmdPanel& panel = main->cmdPanel;
    Arrange({0.5, Place::TopLeft, Pace::Quick});
    for (int tool :
         {int(CTarvCmdPanel::ToolSelectPolygon), int(CTarvCmdPanel::ToolLasso), int(CTarvCmdPanel::ToolArc)}) {
        SCOPED_TRACE(tool);
        // With input 0 a press and drag leave the lasso's path open. With the default the release
        // would finish it, and there would be no unfinished gesture to interrupt.
        panel.options.lassoInput = 0;
        panel.ApplyOptions();
        panel.SelectTool(tool, true);
        std::vector<Msg> msgs;
        Drag(msgs, {CPoint(200, 200), CPoint(220, 210), CPoint(240, 230)});
        Deliver(msgs, Pace::Quick);
        ASSERT_TRUE(panel.CurrentCommand()->gesture()->isBusy());
        ASSERT_EQ(::GetCapture(), view->GetSafeHwnd());
        panel.SelectTool(CTarvCmdPanel::ToolSelectRect, true);
        EXPECT_NE(::GetCapture(), view->GetSafeHwnd());
        // Holds in every round only because the loop at the end of the previous one empties the
        // undo list.
        EXPECT_TRUE(Image().undo.empty());
        panel.SelectTool(tool, true);
        EXPECT_FALSE(panel.CurrentCommand()->gesture()->isBusy());
        // The arc makes no selection, so the triangle check below does not apply to it.
        if (tool == CTarvCmdPanel::ToolArc)
            continue;
        // Three clicks make a triangle of their own.
        msgs.clear();
        Click(msgs, kCorners[0], Pace::Quick);
        Click(msgs, kCorners[1], Pace::Quick);
        DoubleClick(msgs, kCorners[2], Pace::Quick);
        Deliver(msgs, Pace::Quick);
        std::vector<QV::TmpPoint<float>> pts;
        for (const CPoint& c : kCorners)
            pts.push_back(Mapped(c));
        std::unique_ptr<QV::FBitmap> want = PathMask(tool == CTarvCmdPanel::ToolLasso, pts);
        ASSERT_NE(want, nullptr);
        QV::FBitmap* mask = want.get();
        std::vector<QV::TmpPoint<float>> all = pts;
        // The box also takes in the place where the abandoned path began. At 1:2 the triangle
        // reaches down to about y = 380, while (200,200) maps to about (400,400); a vertex left
        // over from there would pull the selection outside the triangle and show as extra pixels.
        all.push_back(Mapped(CPoint(200, 200)));
        EXPECT_TRUE(SameIn(
            Around(all, 8), [&](int x, int y) { return Selected(x, y); }, [&](int x, int y) { return Covered(mask, x, y); }));
        // Empties the undo list for the next tool's check, and stops if an undo does not succeed
        // instead of looping forever.
        while (!Image().undo.empty() && view->DoUndo() == 1) {
        }
    }
    // The options belong to the panel and not to the tool, so the default input is put back and
    // applied once the loop is done.
    panel.options.lassoInput = ToolOptions().lassoInput;
    panel.ApplyOptions();
}

} // namespace tools_at_zoom_test
