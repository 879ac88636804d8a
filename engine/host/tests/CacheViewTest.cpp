/*
 * Checks the views that keep track of which tiles of a node need redrawing and that pass input on
 * to the tool engine. A view is itself a grid of dirty flags for the content and owns a second one
 * for the screen; content marks set both, overlay and screen marks set the second alone. CacheView
 * adds a zoom: spreadDirty() carries marks from the source tiles to two further grids in display
 * tiles, and composeTile() draws one display tile and clears its marks there. For input, a view
 * lends its grid settings and active path overlay to the engine for the length of one event. The
 * document tests take root, layer and engine from the shared fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/geometry/GStroke.h"
#include "engine/geometry/path/Basis.h"
#include "engine/geometry/path/View.h"
#include "engine/host/CacheView.h"
#include "engine/tools/tests/ToolFixtures.h"

namespace QV {
namespace {

// Counts the set flags one by one through testTile(), so it works for a view's own grid as well as
// for its screen grid.
int countSet(const FBitmap::Cache& g)
{
    int n = 0;
    for (int y = 0; y < g.rows(); ++y)
        for (int x = 0; x < g.columns(); ++x)
            n += g.testTile(Point(x, y)) ? 1 : 0;
    return n;
}

// A view on 4 x 3 tiles with both grids cleared, so that a count after one mark shows that mark
// alone. The node is declared before the view and therefore outlives it.
struct PlainView {
    std::unique_ptr<FBitmap> node{FBitmapRGB::create(64 * 4, 64 * 3, false, false, 8)};
    std::unique_ptr<FBitmap::CacheViewBase> view{std::make_unique<FBitmap::CacheViewBase>(node.get())};
    PlainView()
    {
        // A new view starts fully dirty. The qualified call runs Cache's own markAll and bypasses
        // any override, so the two grids are cleared by separate calls.
        view->Cache::markAll(false);
        view->screenGrid().markAll(false);
    }
};

TEST(CacheViewBase, ANewViewHasEveryTileDirtyInBothGrids)
{
    std::unique_ptr<FBitmap> node(FBitmapRGB::create(130, 70, false, false, 8));
    FBitmap::CacheViewBase view(node.get());
    // 130 x 70 pixels need three tile columns and two rows, partly filled ones included. The
    // visible rectangle holds inclusive tile indexes, hence 2 and 1 below.
    EXPECT_EQ(6, countSet(view));
    EXPECT_EQ(6, countSet(view.screenGrid()));
    EXPECT_EQ(2, view.visibleTiles().right);
    EXPECT_EQ(1, view.visibleTiles().bottom);
    EXPECT_EQ(20.0f, view.gridStepX);
    EXPECT_TRUE(view.showSelectionBorder());
    EXPECT_TRUE(view.pathHighlight());
}

TEST(CacheViewBase, ContentMarksBothGridsAndOverlaysOnlyTheScreen)
{
    // Rectangles include their right and bottom edges. Pixels 70 to 130 touch tile columns 1 and 2
    // in row 0, two tiles; the tile rectangle from (1, 1) to (2, 2) holds four.
    Rect pixels;
    pixels.set(70, 10, 130, 20, false);
    Rect tiles;
    tiles.set(1, 1, 2, 2, false);
    struct Case {
        const char* name;
        std::function<void(FBitmap::Cache&)> mark;
        int own, screen;
    } cases[] = {
        {"markPixelRect", [&](FBitmap::Cache& c) { c.markPixelRect(pixels, true); }, 2, 2},
        {"markPixel", [](FBitmap::Cache& c) { c.markPixel(Point(200, 130), true); }, 1, 1},
        {"markAll", [](FBitmap::Cache& c) { c.markAll(true); }, 12, 12},
        {"markTileRect", [&](FBitmap::Cache& c) { c.markTileRect(tiles, true); }, 4, 4},
        {"markTile", [](FBitmap::Cache& c) { c.markTile(Point(3, 2), true); }, 1, 1},
        {"markScreenPixelRect", [&](FBitmap::Cache& c) { c.markScreenPixelRect(pixels, true); }, 0, 2},
        {"markScreenAll", [](FBitmap::Cache& c) { c.markScreenAll(true); }, 0, 12},
        {"markScreenTile", [](FBitmap::Cache& c) { c.markScreenTile(Point(0, 0), true); }, 0, 1},
        {"markOverlayRect", [&](FBitmap::Cache& c) { c.markOverlayRect(pixels, true); }, 0, 2},
        {"markOverlayAll", [](FBitmap::Cache& c) { c.markOverlayAll(true); }, 0, 12},
    };
    for (const Case& c : cases) {
        // A fresh view for each case, since marks add up.
        PlainView v;
        c.mark(*v.view);
        EXPECT_EQ(c.own, countSet(*v.view)) << c.name;
        EXPECT_EQ(c.screen, countSet(v.view->screenGrid())) << c.name;
    }
}

TEST(CacheViewBase, PathHighlightChangeMarksOnlyTheScreen)
{
    PlainView v;
    // Setting the value it already has must not cause a redraw; only a real change marks the
    // screen grid, and the content grid stays untouched either way.
    v.view->setPathHighlight(true);   // unchanged
    EXPECT_EQ(0, countSet(v.view->screenGrid()));
    v.view->setPathHighlight(false);
    EXPECT_EQ(12, countSet(v.view->screenGrid()));
    EXPECT_EQ(0, countSet(*v.view));
    EXPECT_FALSE(v.view->pathHighlight());
}

// The queue holds copies, so the caller keeps its shapes: the marker stays with its unique_ptr and
// the line may live on the stack. A copy has to carry tag and anchor along, not just the geometry.
TEST(CacheViewBase, FeedbackQueueKeepsCopiesWithTheirAnchors)
{
    PlainView v;
    std::unique_ptr<GStrokeRect> marker(GStrokeRect::newMarker(TmpPoint<float>(10, 20), 1, 7));
    GStrokeLine line(TmpPoint<float>(0, 0), TmpPoint<float>(3, 3));
    v.view->addFeedbackShape(marker.get());
    Array<OverlayItem*> list;
    list.add(&line);
    v.view->addFeedbackShapes(&list);
    // This is the live list, not a snapshot: its count drops to 0 after the clear below.
    Array<OverlayItem*>* q = v.view->feedbackShapes();
    ASSERT_EQ(2, q->count());
    auto* copy = dynamic_cast<GStroke*>((*q)[0]);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(marker.get(), copy);
    EXPECT_EQ(7, copy->tag);
    EXPECT_TRUE(copy->anchored);
    EXPECT_EQ(10.0f, copy->anchor.x);
    EXPECT_EQ(GStroke::TypeLine, dynamic_cast<GStroke*>((*q)[1])->typeCode());
    v.view->clearFeedbackShapes();
    EXPECT_EQ(0, q->count());
}

struct DocumentView : tooltest::EngineTest {};

TEST_F(DocumentView, OverlaysFollowTheRootsPathsAndGoneOnesArePruned)
{
    auto* first = new FStroke::Basis;
    auto* second = new FStroke::Basis;
    root->paths.add(first);
    root->paths.add(second);
    // The constructor makes one overlay for each path set already in the root and registers it in
    // that set's views.
    FBitmap::CacheView view(layer);
    ASSERT_EQ(2, view.pathOverlays().count());
    EXPECT_EQ(first, view.pathOverlays()[0]->basis);
    EXPECT_EQ(1, first->views.count());
    EXPECT_TRUE(view.pathOverlays()[0]->stale);

    auto* third = new FStroke::Basis;
    root->paths.add(third);
    // A path set added after the view was built gets its overlay through this call.
    view.addPathOverlay(third);
    EXPECT_EQ(3, view.pathOverlays().count());
    FStroke::View* taken = view.pathOverlays()[2];
    view.removePathOverlay(third);
    EXPECT_EQ(2, view.pathOverlays().count());
    // removePathOverlay() takes the overlay off the list without deleting it, so the caller must.
    // Deleting it also signs it off from its basis, whose view count returns to 0.
    delete taken;
    EXPECT_EQ(0, third->views.count());

    // A path set that goes first leaves its overlay without a basis.
    root->paths.remove(1, 1);
    second->release();
    EXPECT_EQ(nullptr, view.pathOverlays()[1]->basis);
    // Overlays whose basis has become null stay listed until fitToBitmap() prunes them, so code
    // walking the list before that has to expect a null basis.
    view.fitToBitmap();
    ASSERT_EQ(1, view.pathOverlays().count());
    EXPECT_EQ(first, view.pathOverlays()[0]->basis);
}

// Records what the engine holds while an event runs.
class ProbeAid : public Pinsel::Aid {
public:
    // The initial values differ from what the tests expect, so a probe that was not called shows
    // up: hotSpot starts at -2, is -1 for a mouse event on no handle and -3 for a key.
    struct Seen {
        float gridX = 0, gridY = 0, drafterX = 0;
        uint8_t snap = 0, drafterSnap = 0;
        FStroke::View* active = nullptr;
        int hotSpot = -2;
        uint16_t pressure = 0;
        bool eraser = false;
    };
    // Owned by the test; it must outlive the events sent to the engine.
    Seen* seen;
    bool throwIt = false;
    explicit ProbeAid(Seen* s) : seen(s) {}
    // Copies the state first and throws last, so that the values seen during a failing event can
    // still be checked.
    void record(Pinsel* e, int hotSpot, uint16_t pressure, bool eraser)
    {
        seen->gridX = e->gridX;
        seen->gridY = e->gridY;
        seen->snap = e->gridSnap;
        seen->drafterX = e->drafter->gridX;
        seen->drafterSnap = e->drafter->gridSnap;
        seen->active = e->drafter->activeView;
        seen->hotSpot = hotSpot;
        seen->pressure = pressure;
        seen->eraser = eraser;
        if (throwIt)
            throw std::runtime_error("tool failed");
    }
    void mouseDown(void*, Pinsel* e, const TmpPoint<float>&, uint16_t pr, bool er, int h) override
    {
        record(e, h, pr, er);
    }
    void mouseMove(void*, Pinsel* e, const TmpPoint<float>&, uint16_t pr, bool er, int h) override
    {
        record(e, h, pr, er);
    }
    void keyDown(void*, Pinsel* e, int, int) override { record(e, -3, 0, false); }
};

// The probe must see the view's step, snap and active overlay in both engine and drafter, and the
// neutral values must be back as soon as the call returns.
TEST_F(DocumentView, InputLendsTheViewsSettingsForOneEventOnly)
{
    root->paths.add(new FStroke::Basis);
    FBitmap::CacheView view(layer);
    view.gridStepX = 20;
    view.gridStepY = 30;
    view.snapToGrid = 1;
    ProbeAid::Seen seen;
    auto* aid = new ProbeAid(&seen);
    engine->startAid(aid);
    view.mouseDown(engine.get(), nullptr, TmpPoint<float>(30, 9), 1234, true);
    EXPECT_EQ(20.0f, seen.gridX);
    EXPECT_EQ(30.0f, seen.gridY);
    EXPECT_EQ(1, seen.snap);
    EXPECT_EQ(20.0f, seen.drafterX);
    EXPECT_EQ(1, seen.drafterSnap);
    EXPECT_EQ(view.pathOverlays()[0], seen.active);
    EXPECT_EQ(-1, seen.hotSpot);
    EXPECT_EQ(1234, seen.pressure);
    EXPECT_TRUE(seen.eraser);
    // Neutral means a step of 1, no snapping and no active overlay. It is tested after the normal
    // return and after both throws, so the view has to restore the settings on the exception path
    // as well.
    auto neutral = [&] {
        EXPECT_EQ(1.0f, engine->gridX);
        EXPECT_EQ(1.0f, engine->gridY);
        EXPECT_EQ(0, engine->gridSnap);
        EXPECT_EQ(1.0f, engine->drafter->gridX);
        EXPECT_EQ(0, engine->drafter->gridSnap);
        EXPECT_EQ(nullptr, engine->drafter->activeView);
    };
    neutral();
    // Also when the tool engine throws.
    aid->throwIt = true;
    EXPECT_THROW(view.mouseMove(engine.get(), nullptr, TmpPoint<float>(1, 1), 0xFFFF, false), std::runtime_error);
    EXPECT_EQ(20.0f, seen.gridX);
    neutral();
    EXPECT_THROW(view.keyDown(engine.get(), nullptr, 9, 0), std::runtime_error);
    EXPECT_EQ(-3, seen.hotSpot);
    neutral();
}

TEST_F(DocumentView, AViewWithoutOverlaysLendsNone)
{
    FBitmap::CacheView view(layer);
    ProbeAid::Seen seen;
    // A non-null filler that is compared but not dereferenced; finding null afterwards proves that
    // the event reached the probe and lent no overlay.
    seen.active = reinterpret_cast<FStroke::View*>(&seen);
    engine->startAid(new ProbeAid(&seen));
    view.mouseDown(engine.get(), nullptr, TmpPoint<float>(3, 3), 0xFFFF, false);
    EXPECT_EQ(nullptr, seen.active);
}

// Handle shapes are measured in screen pixels from an anchor in image pixels. At zoom 4 the box of
// -4 to 4 reaches one image pixel: x = 101 lies 4 screen pixels away and hits, 101.5 lies 6 away
// and misses.
TEST_F(DocumentView, HandlesAreFoundInScreenPixelsAroundTheirAnchor)
{
    FBitmap::CacheView view(layer);
    view.setZoom(4.0);
    Array<OverlayItem*> group;
    auto* handle = new GStrokeRect(FRect(-4, -4, 4, 4), 0);
    handle->setAnchor(TmpPoint<float>(100, 100), 5);
    // Reaches 100 image pixels from the origin and so covers (99, 99), and it comes first in the
    // group. Tag -1 must make the search pass over it and still find handle 5.
    auto* untagged = new GStrokeRect(FRect(-400, -400, 400, 400), 0);
    untagged->setAnchor(TmpPoint<float>(0, 0), -1);
    auto* loose = new GStrokeRect(FRect(0, 0, 1000, 1000), 0);
    loose->tag = 9;   // not anchored
    // The end points run backwards and (52, 48) is the offset (8, -8), off the line itself. It
    // still hits, so a line is tested by its bounding box with the corners put in order.
    auto* line = new GStrokeLine(TmpPoint<float>(8, 8), TmpPoint<float>(-8, -8));
    line->setAnchor(TmpPoint<float>(50, 50), 6);
    group.add(untagged);
    group.add(loose);
    group.add(handle);
    group.add(line);
    layer->addOverlays(group, 0, false);
    struct Case {
        float x, y;
        int tag;
    } cases[] = {{101, 101, 5}, {99, 99, 5}, {101.5f, 100, -1}, {100, 98.9f, -1}, {52, 48, 6}, {500, 500, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.tag, view.handleAt(TmpPoint<float>(c.x, c.y))) << c.x << "," << c.y;
    layer->clearOverlayRows();
}

// ---------------------------------------------------------------- zoomed

TEST(CacheView, SpreadingMarksTheDisplayTilesASourceTileCovers)
{
    struct Case {
        const char* name;
        double zoom;
        bool smooth;
        Point tile;
        Rect want;
    } cases[] = {
        {"zoom 1", 1.0, false, Point(1, 1), {}},
        {"zoom 2 smooth", 2.0, true, Point(1, 1), {}},
        {"zoom 2 sharp", 2.0, false, Point(1, 1), {}},
        {"zoom 1/16", 1.0 / 16, false, Point(5, 3), {}},
    };
    // At zoom 2 source tile 1 covers pixels 64 to 127, shown at 128 to 255, which are display
    // tiles 2 and 3. Smoothing widens that by one tile on either side, 1 to 4. At 1/16 the 640
    // pixels shrink to 40, a single display tile.
    cases[0].want.set(1, 1, 1, 1, false);
    cases[1].want.set(1, 1, 4, 4, false);
    cases[2].want.set(2, 2, 3, 3, false);
    cases[3].want.set(0, 0, 0, 0, false);
    for (const Case& c : cases) {
        std::unique_ptr<FBitmap> node(FBitmapRGB::create(640, 640, false, false, 8));
        FBitmap::CacheView view(node.get());
        view.resampler().setSmooth(c.smooth);
        view.setZoom(c.zoom);
        // Works off the marks a new view starts with; after the display grids are cleared, what
        // appears there comes from the one tile marked below.
        view.spreadDirty(100000);
        view.contentGrid()->markAll(false);
        view.displayScreenGrid()->markAll(false);
        view.markTile(c.tile, true);
        view.spreadDirty(5000);
        // Spreading uses up the source marks in the view's content and screen grids, otherwise the
        // same tile would be carried over again.
        EXPECT_FALSE(view.testTile(c.tile)) << c.name;
        EXPECT_FALSE(view.testScreenTile(c.tile)) << c.name;
        FBitmap::Cache* g = view.displayScreenGrid();
        for (int y = 0; y < g->rows(); ++y)
            for (int x = 0; x < g->columns(); ++x) {
                const bool want = c.want.contains(Point(x, y));
                EXPECT_EQ(want, g->testTile(Point(x, y))) << c.name << " " << x << "," << y;
                EXPECT_EQ(want, view.contentGrid()->testTile(Point(x, y))) << c.name << " " << x << "," << y;
            }
    }
}

TEST(CacheView, UncoveredTilesShowTheCheckerboardAndCoveredOnesTheColour)
{
    std::unique_ptr<FBitmap> node(FBitmapRGB::create(128, 64, true, false, 8));
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 128; ++x)
            node->mask->setValueAt(Point(x, y), 0xFFFF, false);
    node->channel(0)->fill(ChannelValues(ChannelValues::OneValue{}, 0x4000), false);
    // Without the display tone the colour passes unchanged.
    const float gamma = FBitmap::CacheViewBase::displayGamma();
    FBitmap::CacheViewBase::setDisplayGamma(0.0f);
    FBitmap::CacheView view(node.get());
    PixBlk8 r, g, b;
    view.composeTile(Point(0, 0), r, g, b);
    const PixBlk8& board = view.checkerboard(0);
    ASSERT_TRUE(board.data());
    ASSERT_TRUE(r.data());
    EXPECT_EQ(0, std::memcmp(board.data(), r.data(), 4096));
    view.composeTile(Point(1, 0), r, g, b);
    // A tile may be uniform without any pixel data. Its fill is a 16-bit value, so the high byte
    // is compared.
    EXPECT_EQ(0x40, r.isUniform() ? r.fill >> 8 : r.data()[0]);
    // Composing a tile clears its flags in both display grids.
    EXPECT_FALSE(view.displayScreenGrid()->testTile(Point(1, 0)));
    EXPECT_FALSE(view.contentGrid()->testTile(Point(1, 0)));
    FBitmap::CacheViewBase::setDisplayGamma(gamma);
}

// The grid step is 20 image pixels by default. At zoom 0.25 the dots are 5 pixels apart, at 0, 5
// ... 60, which makes 13 x 13 in one tile; at 0.125 they would be 2.5 apart and are left out.
TEST(CacheView, GridDotsAppearFromFivePixelsApart)
{
    std::unique_ptr<FBitmap> node(FBitmapRGB::create(64 * 16, 64 * 16, true, false, 8));
    for (double zoom : {0.25, 0.125}) {
        FBitmap::CacheView view(node.get());
        view.setZoom(zoom);
        view.showGrid = 1;
        PixBlk8 r, g, b;
        view.composeTile(Point(0, 0), r, g, b);
        PixBlk8 plain[3] = {view.checkerboard(0), view.checkerboard(1), view.checkerboard(2)};
        int inverted = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const uint8_t was = plain[0].data()[y * 64 + x];
                const uint8_t now = r.data()[y * 64 + x];
                // Inverting changes any byte, since 255 - v cannot equal v for a whole number, so
                // no dot escapes the count.
                if (now != was) {
                    ++inverted;
                    EXPECT_EQ(255 - was, now);
                    EXPECT_EQ(0, x % 5);
                    EXPECT_EQ(0, y % 5);
                }
            }
        EXPECT_EQ(zoom == 0.25 ? 13 * 13 : 0, inverted) << zoom;
    }
}

} // namespace
} // namespace QV
