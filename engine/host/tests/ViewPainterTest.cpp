#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <map>
#include <set>
#include <memory>
#include <vector>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/bitmap/tests/compose/RandomTrees.h"
#include "engine/geometry/GStroke.h"
#include "engine/geometry/tests/PathFixtures.h"
#include "engine/geometry/tests/RecordingDC.h"
#include "engine/host/CacheView.h"
#include "engine/host/ViewPainter.h"
#include "engine/tiles/FRect.h"
#include "engine/tiles/Rect.h"
#include "engine/host/tests/PastedFloatScene.h"
#include "engine/bitmap/Compose.h"

namespace QV {
namespace {

class StateDC : public test::RecordingDC {
public:
    int saveDC() override { return ++depth; }
    void restoreDC(int n) override
    {
        EXPECT_EQ(depth, n);
        --depth;
        ++restores;
    }
    void intersectClip(const Rect& r) override { clips.push_back(r); }
    void setDrawMode(int mode) override { modes.push_back(mode); }
    int depth = 0;
    int restores = 0;
    std::vector<Rect> clips;
    std::vector<int> modes;
};

struct RecordingBlitter : ViewStripBlitter {
    std::vector<ViewStrip> strips;
    std::map<std::pair<int, int>, int> drawnTiles;
    bool fail = false;
    std::function<void()> during;
    bool blitStrip(const ViewStrip& s, const Point&, FBitmap::CacheViewBase*) override
    {
        if (during)
            during();
        strips.push_back(s);
        for (int i = 0; i < s.tiles; ++i)
            ++drawnTiles[{s.tile.x + i, s.tile.y}];
        return !fail;
    }
};

struct ViewFixture {
    std::unique_ptr<FBitmap> node;
    std::unique_ptr<FBitmap::CacheView> view;
    uint32_t time = 0;
    uint32_t step = 0;   // added at every reading
    ViewPainter painter{[this] {
        const uint32_t t = time;
        time += step;
        return t;
    }};
    StateDC dc;
    RecordingBlitter blitter;

    ViewFixture(int w, int h, double zoom = 1.0)
    {
        node.reset(FBitmapRGB::create(w, h, false, false, 8));
        view = std::make_unique<FBitmap::CacheView>(node.get());
        if (zoom != 1.0)
            view->setZoom(zoom);
    }
    int pass(int budget) { return painter.drawView(dc, Point(0, 0), *view, budget, blitter); }
    int dirtyCount()
    {
        FBitmap::Cache* g = view->displayScreenGrid();
        int n = 0;
        for (int y = 0; y < g->rows(); ++y)
            for (int x = 0; x < g->columns(); ++x)
                n += g->testTile(Point(x, y)) ? 1 : 0;
        return n;
    }
};

TEST(ViewPainter, AGenerousBudgetDrawsEveryDirtyTileOnceInCutStrips)
{
    struct Case {
        const char* name;
        int w, h;
        double zoom;
        std::vector<int> stripTiles;   // per strip, in order
        std::vector<int> widths;
        std::vector<int> heights;
    } cases[] = {
        {"700 wide", 700, 130, 1.0, {11, 11, 11}, {700, 700, 700}, {64, 64, 2}},
        {"100 tiles wide", 6400, 64, 1.0, {32, 32, 32, 4}, {2048, 2048, 2048, 256}, {64, 64, 64, 64}},
        {"one pixel", 1, 1, 1.0, {1}, {1}, {1}},
        {"zoom 2", 100, 40, 2.0, {4, 4}, {200, 200}, {64, 16}},
        {"zoom 1/16", 2000, 1000, 1.0 / 16, {2}, {125}, {63}},
    };
    for (const Case& c : cases) {
        ViewFixture f(c.w, c.h, c.zoom);
        const int total = f.dirtyCount();
        EXPECT_EQ(total, f.pass(1 << 30)) << c.name;
        ASSERT_EQ(c.stripTiles.size(), f.blitter.strips.size()) << c.name;
        for (size_t i = 0; i < c.stripTiles.size(); ++i) {
            const ViewStrip& s = f.blitter.strips[i];
            EXPECT_EQ(c.stripTiles[i], s.tiles) << c.name << " " << i;
            EXPECT_EQ(c.widths[i], s.width) << c.name << " " << i;
            EXPECT_EQ(c.heights[i], s.height) << c.name << " " << i;
            EXPECT_LE(s.tiles, ViewPainter::kMaxStripTiles);
            EXPECT_EQ(s.height, s.header.height);
            EXPECT_EQ(static_cast<uint32_t>(s.height * s.stride), s.header.imageSize);
            EXPECT_EQ(24, s.header.bitCount);
        }
        for (const auto& [tile, times] : f.blitter.drawnTiles)
            EXPECT_EQ(1, times) << c.name << " tile " << tile.first << "," << tile.second;
        EXPECT_EQ(total, static_cast<int>(f.blitter.drawnTiles.size())) << c.name;
        EXPECT_EQ(0, f.dirtyCount()) << c.name;
        // Nothing left: a pass draws nothing and goes back to the top left.
        f.view->displayScan = Point(1, 0);
        EXPECT_EQ(0, f.pass(1 << 30));
        EXPECT_EQ(Point(f.view->displayVisible.left, f.view->displayVisible.top), f.view->displayScan);
    }
}

// A layered document of w x h with the rectangle [left, right) x [top,
// bottom) selected, shown in a view hooked to its root.
// Or with the pixels where selected(x, y) holds selected.
struct SelectedDocument {
    using Selects = std::function<bool(int, int)>;
    std::unique_ptr<FBitmapRoot> root;
    FBitmap::CacheView view;
    SelectedDocument(int w, int h, int left, int top, int right, int bottom)
        : SelectedDocument(w, h, [=](int x, int y) { return x >= left && x < right && y >= top && y < bottom; })
    {
    }
    SelectedDocument(int w, int h, const Selects& selected) : root(selectedTree(w, h, selected)), view(root.get())
    {
        root->addCache(&view, false);
    }
    ~SelectedDocument() { root->removeCache(&view, false, false); }
    static FBitmapRoot* selectedTree(int w, int h, const Selects& selected)
    {
        FBitmapRoot* root = newLayeredDocumentTree(w, h);
        root->buildOutlinePattern();
        root->appendChannelSlot();
        FBitmap* selection = FBitmap::createNBit(w, h, 1, 8, nullptr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (selected(x, y))
                    selection->setValueAt(Point(x, y), 0xFFFF, false);
        root->setChannelSlot(0, selection);
        return root;
    }
};

// A selection's outline that steps changes its own pixels only: the pass
// after the step sends the screen the outline's box in each strip, not
// the tiles it crosses; a content change draws them whole again.
TEST(ViewPainter, AnOutlineStepDrawsTheOutlineOnly)
{
    constexpr int kW = 400, kH = 300;
    SelectedDocument doc(kW, kH, 100, 100, 300, 250);
    FBitmapRoot* root = doc.root.get();
    FBitmap::CacheView& view = doc.view;
    ViewPainter painter;
    StateDC dc;
    RecordingBlitter blitter;
    painter.drawView(dc, Point(0, 0), view, 1 << 30, blitter);
    EXPECT_TRUE(view.showsMovingOutline());
    // The outline lies within a pixel of the selection's edge.
    auto area = [](const std::vector<ViewStrip>& strips) {
        int64_t a = 0;
        for (const ViewStrip& s : strips)
            a += int64_t(s.width) * s.height;
        return a;
    };
    for (int step = 0; step < 3; ++step) {
        blitter.strips.clear();
        blitter.drawnTiles.clear();
        root->tickOutline();
        EXPECT_GT(painter.drawView(dc, Point(0, 0), view, 1 << 30, blitter), 0) << step;
        ASSERT_FALSE(blitter.strips.empty()) << step;
        for (const ViewStrip& s : blitter.strips) {
            EXPECT_GE(s.pixelOrigin.x, 99) << step;
            EXPECT_GE(s.pixelOrigin.y, 99) << step;
            EXPECT_LE(s.pixelOrigin.x + s.width, 301) << step;
            EXPECT_LE(s.pixelOrigin.y + s.height, 251) << step;
            EXPECT_EQ(s.height, s.header.height);
        }
        // The tiles it crosses (ten) are far more than its own pixels.
        EXPECT_LT(area(blitter.strips), 10 * 64 * 64 / 2) << step;
    }
    // A content mark on the same tiles: whole tiles again.
    blitter.strips.clear();
    view.markTileRect(Rect(Point(1, 1)), true);
    root->tickOutline();
    painter.drawView(dc, Point(0, 0), view, 1 << 30, blitter);
    bool whole = false;
    for (const ViewStrip& s : blitter.strips)
        whole = whole || (s.pixelOrigin == Point(64, 64) && s.width >= 64 && s.height == 64);
    EXPECT_TRUE(whole);
}

// The whole picture selected: the outline runs along every strip of the
// top and bottom rows and down the end tiles of the others. A step sends
// the screen thin parts (the corner tiles whole at most), not the strips
// of the top and bottom rows at their full height; every part lies within
// its strip and matches the pixels composed there.
TEST(ViewPainter, AnOutlineStepAlongTheStripsSendsThinParts)
{
    constexpr int kW = 640, kH = 320;
    SelectedDocument doc(kW, kH, 0, 0, kW, kH);
    FBitmapRoot* root = doc.root.get();
    FBitmap::CacheView& view = doc.view;
    ViewPainter painter;
    StateDC dc;
    RecordingBlitter first;
    painter.drawView(dc, Point(0, 0), view, 1 << 30, first);
    FBitmap::CacheView reference(root);
    for (int step = 0; step < 3; ++step) {
        root->tickOutline();
        struct Keep : RecordingBlitter {
            std::vector<std::pair<ViewStrip, std::vector<uint8_t>>> parts;
            bool blitStrip(const ViewStrip& s, const Point& o, FBitmap::CacheViewBase* v) override
            {
                std::vector<uint8_t> rows;
                for (int y = 0; y < s.height; ++y)
                    rows.insert(rows.end(), s.rows + size_t(y) * s.stride, s.rows + size_t(y) * s.stride + 3 * s.width);
                parts.emplace_back(s, rows);
                return RecordingBlitter::blitStrip(s, o, v);
            }
        } keep;
        EXPECT_GT(painter.drawView(dc, Point(0, 0), view, 1 << 30, keep), 0) << step;
        int64_t area = 0;
        for (const auto& [s, rows] : keep.parts) {
            area += int64_t(s.width) * s.height;
            EXPECT_EQ(s.pixelOrigin.y / 64, s.tile.y) << step;
            EXPECT_GE(s.pixelOrigin.x, 64 * s.tile.x) << step;
            EXPECT_LE(s.pixelOrigin.x + s.width, 64 * (s.tile.x + s.tiles)) << step;
            EXPECT_LE(s.pixelOrigin.y % 64 + s.height, 64) << step;
            // The sent pixels are those of the tiles composed now (rows
            // bottom-up).
            for (int t = 0; t < s.tiles; ++t) {
                PixBlk8 r, g, b;
                reference.composeTile(Point(s.tile.x + t, s.tile.y), r, g, b);
                for (int y = 0; y < s.height; ++y)
                    for (int x = std::max(0, 64 * (s.tile.x + t) - s.pixelOrigin.x);
                         x < std::min(s.width, 64 * (s.tile.x + t + 1) - s.pixelOrigin.x); ++x) {
                        const int tx = s.pixelOrigin.x + x - 64 * (s.tile.x + t);
                        const int ty = s.pixelOrigin.y % 64 + s.height - 1 - y;
                        const uint8_t* px = &rows[size_t(y) * 3 * s.width + 3 * x];
                        auto at = [&](const PixBlk8& p) { return p.data() ? p.data()[ty * 64 + tx] : p.fill >> 8; };
                        ASSERT_EQ(at(b), px[0]) << step << " " << x << "," << y;
                        ASSERT_EQ(at(g), px[1]) << step << " " << x << "," << y;
                        ASSERT_EQ(at(r), px[2]) << step << " " << x << "," << y;
                    }
            }
        }
        // The four corner tiles whole and the ring's pixels, not the top
        // and bottom rows of tiles (2 x 640 x 64).
        EXPECT_LE(area, 4 * 64 * 64 + 2 * (kW + kH)) << step;
    }
}

// A band between two lines rising one pixel in sixteen: each line leaves a
// box four rows high in each tile it crosses, each on rows of its own. Two
// such boxes side by side add 128 x 4 pixels as one rectangle, less than a
// call costs: a step sends at most one call for two of the tiles that
// changed (and one more per row of tiles for a line's ends), not one for
// each, and every pixel that changed is in what was sent.
TEST(ViewPainter, ASlantedOutlineStepJoinsTheBoxesOfAStrip)
{
    constexpr int kW = 1024, kH = 640;
    SelectedDocument doc(kW, kH, [](int x, int y) { return std::abs(16 * (y - 320) - (x - 512)) <= 16 * 100; });
    FBitmapRoot* root = doc.root.get();
    ViewPainter painter;
    StateDC dc;
    RecordingBlitter first;
    painter.drawView(dc, Point(0, 0), doc.view, 1 << 30, first);
    // Every pixel of the view as a reference view composes it now.
    auto screen = [&] {
        FBitmap::CacheView reference(root);
        std::vector<uint32_t> pixels(size_t(kW) * kH);
        for (int ty = 0; ty < kH / 64; ++ty)
            for (int tx = 0; tx < kW / 64; ++tx) {
                PixBlk8 r, g, b;
                reference.composeTile(Point(tx, ty), r, g, b);
                for (int i = 0; i < 64 * 64; ++i) {
                    auto at = [i](const PixBlk8& p) -> uint32_t { return p.data() ? p.data()[i] : p.fill >> 8; };
                    pixels[size_t(64 * ty + i / 64) * kW + 64 * tx + i % 64] = at(r) << 16 | at(g) << 8 | at(b);
                }
            }
        return pixels;
    };
    for (int step = 0; step < 3; ++step) {
        const std::vector<uint32_t> before = screen();
        root->tickOutline();
        const std::vector<uint32_t> after = screen();
        RecordingBlitter blitter;
        EXPECT_GT(painter.drawView(dc, Point(0, 0), doc.view, 1 << 30, blitter), 0) << step;
        auto sent = [&](int x, int y) {
            for (const ViewStrip& s : blitter.strips)
                if (x >= s.pixelOrigin.x && x < s.pixelOrigin.x + s.width && y >= s.pixelOrigin.y &&
                    y < s.pixelOrigin.y + s.height)
                    return true;
            return false;
        };
        std::set<std::pair<int, int>> tiles;
        std::set<int> rows;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (before[size_t(y) * kW + x] != after[size_t(y) * kW + x]) {
                    tiles.insert({x / 64, y / 64});
                    rows.insert(y / 64);
                    ASSERT_TRUE(sent(x, y)) << step << " " << x << "," << y;
                }
        ASSERT_GT(tiles.size(), 20u) << step;
        EXPECT_LE(blitter.strips.size(), tiles.size() / 2 + 2 * rows.size()) << step;
    }
}

// The screen of a view: every part the painter sends laid at its place,
// 0x00RRGGBB, top row first; what was never sent stays kNeverSent.
struct ScreenBlitter : ViewStripBlitter {
    static constexpr uint32_t kNeverSent = 0xFF000000u;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    int outside = 0;   // sent pixels beyond the screen
    void reset(int w, int h)
    {
        width = w;
        height = h;
        pixels.assign(size_t(w) * h, kNeverSent);
    }
    bool blitStrip(const ViewStrip& s, const Point& origin, FBitmap::CacheViewBase*) override
    {
        for (int y = 0; y < s.height; ++y) {
            const uint8_t* row = s.rows + size_t(s.height - 1 - y) * s.stride;
            for (int x = 0; x < s.width; ++x) {
                const int sx = origin.x + s.pixelOrigin.x + x, sy = origin.y + s.pixelOrigin.y + y;
                if (sx < 0 || sy < 0 || sx >= width || sy >= height) {
                    ++outside;
                    continue;
                }
                pixels[size_t(sy) * width + sx] = uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 |
                                                  row[3 * x];
            }
        }
        return true;
    }
};

// A view that takes the outline's showing from another without telling
// the document (which would mark the other view's tiles).
struct ReferenceView : FBitmap::CacheView {
    using FBitmap::CacheView::CacheView;
    void showOutlineAs(const FBitmap::CacheView& shown) { showSelectionBorder_ = shown.showSelectionBorder() ? 1 : 0; }
};

// Every pixel of a view of the node at the zoom (with the grid and the
// outline's showing of `shown` when given), as a view made now composes
// it: 0x00RRGGBB, top row first.
std::vector<uint32_t> composedView(FBitmap* node, double zoom, int& width, int& height,
                                   const FBitmap::CacheView* shown = nullptr)
{
    ReferenceView reference(node);
    if (zoom != 1.0)
        reference.setZoom(zoom);
    if (shown) {
        reference.showOutlineAs(*shown);
        reference.showGrid = shown->showGrid;
        reference.gridStepX = shown->gridStepX;
        reference.gridStepY = shown->gridStepY;
    }
    width = reference.resampler().targetWidth();
    height = reference.resampler().targetHeight();
    std::vector<uint32_t> pixels(size_t(width) * height);
    for (int ty = 0; 64 * ty < height; ++ty)
        for (int tx = 0; 64 * tx < width; ++tx) {
            PixBlk8 r, g, b;
            reference.composeTile(Point(tx, ty), r, g, b);
            for (int y = 64 * ty; y < std::min(height, 64 * ty + 64); ++y)
                for (int x = 64 * tx; x < std::min(width, 64 * tx + 64); ++x) {
                    const int i = (y - 64 * ty) * 64 + x - 64 * tx;
                    auto at = [i](const PixBlk8& p) -> uint32_t { return p.data() ? p.data()[i] : p.fill >> 8; };
                    pixels[size_t(y) * width + x] = at(r) << 16 | at(g) << 8 | at(b);
                }
        }
    return pixels;
}

// The screen's pixels that differ from the view composed now, within the
// display rectangle `within` (all of it when unset), with the first few
// named.
struct ScreenCheck {
    int wrong = 0;
    std::string first;
};
ScreenCheck checkScreen(const ScreenBlitter& screen, FBitmap* node, double zoom, const Rect& within = Rect(),
                        const FBitmap::CacheView* shown = nullptr)
{
    int w = 0, h = 0;
    const std::vector<uint32_t> want = composedView(node, zoom, w, h, shown);
    ScreenCheck c;
    std::ostringstream where;
    if (w != screen.width || h != screen.height) {
        c.wrong = -1;
        c.first = "screen " + std::to_string(screen.width) + "x" + std::to_string(screen.height) + ", view " +
                  std::to_string(w) + "x" + std::to_string(h);
        return c;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (within.isSet() && (x < within.left || x > within.right || y < within.top || y > within.bottom))
                continue;
            const uint32_t got = screen.pixels[size_t(y) * w + x], expect = want[size_t(y) * w + x];
            if (got != expect && c.wrong++ < 3)
                where << " (" << x << "," << y << ") " << std::hex << got << " for " << expect << std::dec;
        }
    c.first = where.str();
    c.wrong += screen.outside;
    return c;
}

// A picture whose colours change along both axes everywhere (no two
// pixels of a row or a column alike), so that a pixel from anywhere else
// shows.
void paintRamps(FBitmap* layer)
{
    for (int y = 0; y < layer->height; ++y)
        for (int x = 0; x < layer->width; ++x)
            layer->setValuesAt(Point(x, y),
                               ChannelValues(Color16{static_cast<uint16_t>(x * 131 + y * 7),
                                                     static_cast<uint16_t>(y * 173 + x * 3),
                                                     static_cast<uint16_t>((x + y) * 97), 0xFFFF}),
                               false);
    if (layer->mask)
        for (int y = 0; y < layer->height; ++y)
            for (int x = 0; x < layer->width; ++x)
                layer->mask->setValueAt(Point(x, y), 0xFFFF, false);
}

using Shape = std::function<bool(int, int)>;

struct OutlineShape {
    const char* name;
    Shape selects;
};

// The outlines a user draws: straight edges, curves, a slant that crosses
// many tiles on few rows each, a lasso's wavy edge. In a 400 x 260 picture.
const std::vector<OutlineShape>& outlineShapes()
{
    static const std::vector<OutlineShape> shapes = {
        {"rectangle", [](int x, int y) { return x >= 70 && x < 330 && y >= 40 && y < 215; }},
        {"ellipse",
         [](int x, int y) {
             const double u = (x - 200) / 150.0, v = (y - 130) / 95.0;
             return u * u + v * v <= 1.0;
         }},
        {"slanted band", [](int x, int y) { return std::abs(16 * (y - 130) - (x - 200)) <= 16 * 50; }},
        {"lasso",
         [](int x, int y) {
             const double a = std::atan2(y - 128.0, x - 205.0), r = std::hypot(x - 205.0, y - 128.0);
             return r <= 90 + 22 * std::sin(5 * a) + 13 * std::cos(3 * a + 1);
         }},
    };
    return shapes;
}

// An outline stepping over the picture, at every zoom, with nothing over
// it, with a path shown over it, and with a tool's label waiting by the
// pointer: after the first pass and after every step the screen fed with
// what the painter sent is the view as composed now, pixel for pixel.
TEST(ViewPainter, TheScreenShowsTheComposedViewAfterEveryOutlineStep)
{
    constexpr int kW = 400, kH = 260;
    enum class Over { Nothing, Path, Label };
    for (const OutlineShape& shape : outlineShapes())
        for (const double zoom : {1.0, 0.5, 2.0})
            for (const Over over : {Over::Nothing, Over::Path, Over::Label}) {
                const std::string name = std::string(shape.name) + " at zoom " + std::to_string(zoom) +
                                         (over == Over::Path ? " under a path" : over == Over::Label ? " by a label" : "");
                SelectedDocument doc(kW, kH, shape.selects);
                FBitmapRoot* root = doc.root.get();
                paintRamps((*(*root)[0])[0]);
                if (zoom != 1.0)
                    doc.view.setZoom(zoom);
                if (over == Over::Path) {
                    auto* path = new FStroke::Basis;
                    FStroke::test::addContour(*path, 12, false, 60, 150);
                    FStroke::test::addContour(*path, 6, true, 150, 60);
                    root->paths.add(path);
                    doc.view.addPathOverlay(path);
                    doc.view.setPathHighlight(true);
                } else if (over == Over::Label) {
                    Array<OverlayItem*> items;
                    auto* label = new GStrokeString("ｸﾞﾗﾃﾞｰｼｮﾝ", TmpPoint<float>(16, 16));
                    label->setAnchor(TmpPoint<float>(180, 120), -1);
                    items.add(label);
                    root->addOverlays(items, 0, false);
                }
                ViewPainter painter;
                StateDC dc;
                ScreenBlitter screen;
                screen.reset(doc.view.resampler().targetWidth(), doc.view.resampler().targetHeight());
                for (int step = 0; step < 4; ++step) {
                    if (step > 0)
                        root->tickOutline();
                    while (painter.drawView(dc, Point(0, 0), doc.view, 1 << 30, screen) > 0) {
                    }
                    const ScreenCheck c = checkScreen(screen, root, zoom);
                    EXPECT_EQ(0, c.wrong) << name << ", step " << step << ":" << c.first;
                }
                EXPECT_TRUE(doc.view.showsMovingOutline()) << name;
            }
}

// A float of 90 x 70 with a hole, made on the layer at round 0 and moved
// right and down each round after.
void moveFloat(FBitmapRoot& root, FBitmap* layer, int round)
{
    if (round == 0) {
        FBitmap* f = FBitmapRGB::create(90, 70, true, false, 8);
        paintRamps(f);
        for (int y = 20; y < 50; ++y)
            for (int x = 30; x < 60; ++x)
                f->mask->setValueAt(Point(x, y), 0, false);
        f->setOffset(Point(40, 30));
        f->rootListed = 1;
        layer->addChild(f, true);
        Rect all;
        all.set(0, 0, f->width - 1, f->height - 1, false);
        f->invalidateRect(all, true);
        return;
    }
    FBitmap* f = root.activeNodes[root.activeNodes.count() - 1];
    Rect all;
    all.set(0, 0, f->width - 1, f->height - 1, false);
    f->invalidateRect(all, true);
    f->setOffset(Point(40 + 37 * round, 30 + 23 * round));
    f->invalidateRect(all, true);
    root.broadcastReset();
}

// Every kind of strip the painter sends, while an ellipse's outline steps:
// a pen's repaint, a filter's repaint over several passes, a scroll, a
// zoom, a float moved, the grid shown, a brush's outline by the pointer.
// After each pass the screen shows the view as composed now.
TEST(ViewPainter, EveryKindOfStripLeavesTheComposedViewOnTheScreen)
{
    constexpr int kW = 400, kH = 260;
    struct Row {
        const char* name;
        // Changes the document or the view between passes (round 0 to 3).
        std::function<void(FBitmapRoot&, FBitmap::CacheView&, FBitmap* layer, int round)> change;
        int budget = 1 << 30;
    };
    const std::vector<Row> rows = {
        {"a pen's repaint",
         [](FBitmapRoot&, FBitmap::CacheView&, FBitmap* layer, int round) {
             Rect dab;
             dab.set(60 + 70 * round, 90 + 20 * round, 60 + 70 * round + 23, 90 + 20 * round + 23, false);
             for (int y = dab.top; y <= dab.bottom; ++y)
                 for (int x = dab.left; x <= dab.right; ++x)
                     layer->setValuesAt(Point(x, y), ChannelValues(Color16{0x1234, 0xFEDC, 0x7777, 0xFFFF}), false);
             layer->invalidateRect(dab, true);
         }},
        {"a filter's repaint in passes",
         [](FBitmapRoot&, FBitmap::CacheView&, FBitmap* layer, int round) {
             if (round != 1)
                 return;
             for (int y = 0; y < layer->height; ++y)
                 for (int x = 0; x < layer->width; ++x)
                     layer->setValuesAt(Point(x, y),
                                        ChannelValues(Color16{static_cast<uint16_t>(x * 160), 0x4000,
                                                              static_cast<uint16_t>(y * 250), 0xFFFF}),
                                        false);
             Rect all;
             all.set(0, 0, layer->width - 1, layer->height - 1, false);
             layer->invalidateRect(all, true);
         },
         25},
        {"a scroll",
         [](FBitmapRoot&, FBitmap::CacheView& view, FBitmap*, int round) {
             // The window shows three columns of tiles, one further right
             // each round; the newly shown pixels are marked, as a paint
             // of the uncovered part does.
             Rect tiles;
             tiles.set(round, 0, round + 2, 4, false);
             view.setVisibleTiles(tiles);
             Rect shown;
             shown.set(64 * (round + 2), 0, 64 * (round + 3) - 1, 64 * 5 - 1, false);
             view.markScreenPixelRect(shown, true);
         }},
        {"a zoom",
         [](FBitmapRoot&, FBitmap::CacheView& view, FBitmap*, int round) {
             if (round == 2)
                 view.setZoom(2.0);
         }},
        {"a float moved",
         [](FBitmapRoot& root, FBitmap::CacheView&, FBitmap* layer, int round) {
             moveFloat(root, layer, round);
         }},
        {"a float on a layer moved right and down",
         [](FBitmapRoot& root, FBitmap::CacheView& view, FBitmap* layer, int round) {
             if (round == 0) {
                 layer->setOffset(Point(23, 11));
                 view.markAll(true);
             }
             moveFloat(root, layer, round);
         }},
        {"the grid",
         [](FBitmapRoot&, FBitmap::CacheView& view, FBitmap*, int round) {
             if (round != 1)
                 return;
             view.showGrid = 1;
             view.gridStepX = view.gridStepY = 12;
             view.refreshAll();
         }},
        {"a brush's outline",
         [](FBitmapRoot&, FBitmap::CacheView& view, FBitmap*, int round) {
             GStrokeOval ring(FRect(100 + 30 * round, 80, 140 + 30 * round, 120), 0);
             view.addFeedbackShape(&ring);
         }},
    };
    const Shape ellipse = outlineShapes()[1].selects;
    for (const Row& row : rows) {
        SelectedDocument doc(kW, kH, ellipse);
        FBitmapRoot* root = doc.root.get();
        FBitmap* layer = (*(*root)[0])[0];
        paintRamps(layer);
        uint32_t time = 0;
        ViewPainter painter([&time] { return time += 10; });
        StateDC dc;
        ScreenBlitter screen;
        for (int round = 0; round < 4; ++round) {
            row.change(*root, doc.view, layer, round);
            const double zoom = doc.view.zoomFactor();
            const int w = doc.view.resampler().targetWidth(), h = doc.view.resampler().targetHeight();
            if (screen.width != w || screen.height != h)
                screen.reset(w, h);
            // Passes until nothing is left, the outline stepping between
            // them as the frame's tick makes it.
            for (int pass = 0; pass < 200; ++pass) {
                if (painter.drawView(dc, Point(0, 0), doc.view, row.budget, screen) == 0)
                    break;
                if (pass % 2 == 1)
                    root->tickOutline();
            }
            while (painter.drawView(dc, Point(0, 0), doc.view, 1 << 30, screen) > 0) {
            }
            const Rect& range = doc.view.displayVisible;
            Rect shown;
            shown.set(64 * range.left, 64 * range.top, 64 * range.right + 63, 64 * range.bottom + 63, false);
            const ScreenCheck c = checkScreen(screen, root, zoom, shown, &doc.view);
            EXPECT_EQ(0, c.wrong) << row.name << ", round " << round << ":" << c.first;
            root->tickOutline();
        }
        EXPECT_TRUE(doc.view.showsMovingOutline()) << row.name;
    }
}

// A rectangle of the picture pasted onto a new layer as a float, the
// outline hidden, then the brush dragged across the float's left edge, the
// pen's area painted at once and the frame ticking (PastedFloatScene), or
// another kind of strip over the same float: a filter's repaint over
// several passes, a scroll, a zoom, the float moved, the grid, a brush's
// outline by the pointer. The screen shows the view as composed, by a view
// made now and by one that bypasses the compose cache (which a view made
// now would share).
TEST(ViewPainter, StripsOverAPastedFloatLeaveTheComposedViewOnTheScreen)
{
    using Pass = test::PastedFloatScene::Pass;
    struct Row {
        const char* name;
        std::function<void(test::PastedFloatScene&, const Pass&)> change;
    };
    const std::vector<Row> rows = {
        {"the brush's drag", [](test::PastedFloatScene& scene, const Pass& pass) { scene.drag(pass); }},
        {"a filter's repaint in passes",
         [](test::PastedFloatScene& scene, const Pass& pass) {
             FBitmap* layer = scene.layer();
             for (int y = 0; y < layer->height; ++y)
                 for (int x = 0; x < layer->width; ++x)
                     layer->setValuesAt(Point(x, y),
                                        ChannelValues(Color16{static_cast<uint16_t>(x * 80), 0x4000,
                                                              static_cast<uint16_t>(y * 210), 0xFFFF}),
                                        false);
             layer->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0x8000), false);
             layer->invalidateAll(true);
             for (int n = 0; n < 200 && pass(scene.view(), 25) > 0; ++n)
                 if (n % 2 == 1)
                     scene.root().tickOutline();
         }},
        {"a scroll",
         [](test::PastedFloatScene& scene, const Pass& pass) {
             // Four columns of tiles shown, one further right each time;
             // the newly shown pixels marked, as a paint of the uncovered
             // part does.
             for (int left = 4; left <= 8; ++left) {
                 Rect tiles;
                 tiles.set(left, 0, left + 3, 4, false);
                 scene.view().setVisibleTiles(tiles);
                 Rect shown;
                 shown.set(64 * (left + 3), 0, 64 * (left + 4) - 1, 64 * 5 - 1, false);
                 scene.view().markScreenPixelRect(shown, true);
                 pass(scene.view(), 50);
                 scene.root().tickOutline();
             }
             Rect all;
             all.set(0, 0, 12, 4, false);
             scene.view().setVisibleTiles(all);
         }},
        {"a zoom", [](test::PastedFloatScene& scene, const Pass&) { scene.view().setZoom(scene.view().zoomFactor() * 2); }},
        {"the float moved",
         [](test::PastedFloatScene& scene, const Pass& pass) {
             FBitmap* f = scene.floatNode();
             Rect all;
             all.set(0, 0, f->width - 1, f->height - 1, false);
             for (int step = 1; step <= 3; ++step) {
                 f->invalidateRect(all, true);
                 f->setOffset(Point(500 - 17 * step, 100 + 29 * step));
                 f->invalidateRect(all, true);
                 scene.root().broadcastReset();
                 pass(scene.view(), 50);
             }
         }},
        {"the grid",
         [](test::PastedFloatScene& scene, const Pass&) {
             scene.view().showGrid = 1;
             scene.view().gridStepX = scene.view().gridStepY = 12;
             scene.view().refreshAll();
         }},
        {"a brush's outline",
         [](test::PastedFloatScene& scene, const Pass& pass) {
             for (int x = 470; x <= 630; x += 20) {
                 GStrokeOval ring(FRect(x - 8, 132, x + 8, 148), 0);
                 scene.view().addFeedbackShape(&ring);
                 pass(scene.view(), 50);
             }
         }},
    };
    for (const Row& row : rows)
        for (const double zoom : {1.0, 0.5, 2.0}) {
            test::PastedFloatScene scene(zoom);
            uint32_t time = 0;
            ViewPainter painter([&time] { return time += 10; });
            StateDC dc;
            ScreenBlitter screen;
            const Pass pass = [&](FBitmap::CacheView& view, int budget) {
                const int w = view.resampler().targetWidth(), h = view.resampler().targetHeight();
                if (screen.width != w || screen.height != h)
                    screen.reset(w, h);
                return painter.drawView(dc, Point(0, 0), view, budget, screen);
            };
            auto check = [&](const std::string& when) {
                const Rect& range = scene.view().displayVisible;
                Rect shown;
                shown.set(64 * range.left, 64 * range.top, 64 * range.right + 63, 64 * range.bottom + 63, false);
                for (const bool bypass : {false, true}) {
                    ComposeBypassScope scope(bypass);
                    const ScreenCheck c =
                        checkScreen(screen, scene.data(), scene.view().zoomFactor(), shown, &scene.view());
                    EXPECT_EQ(0, c.wrong) << row.name << " at zoom " << zoom << ", " << when
                                          << (bypass ? ", cache bypassed" : "") << ":" << c.first;
                }
            };
            scene.pasteAndHide(pass);
            check("pasted");
            row.change(scene, pass);
            for (int n = 0; n < 1000 && pass(scene.view(), 1 << 30) > 0; ++n) {
            }
            check("after");
        }
}

TEST(ViewPainter, CleanTilesSplitStrips)
{
    ViewFixture f(640, 64);
    f.pass(1 << 30);
    f.blitter.strips.clear();
    FBitmap::Cache* g = f.view->displayScreenGrid();
    for (int x : {1, 2, 4, 9})
        g->markTile(Point(x, 0), true);
    EXPECT_EQ(4, f.pass(1 << 30));
    ASSERT_EQ(3u, f.blitter.strips.size());
    EXPECT_EQ(Point(1, 0), f.blitter.strips[0].tile);
    EXPECT_EQ(2, f.blitter.strips[0].tiles);
    EXPECT_EQ(Point(4, 0), f.blitter.strips[1].tile);
    EXPECT_EQ(1, f.blitter.strips[1].tiles);
    EXPECT_EQ(Point(9, 0), f.blitter.strips[2].tile);
}

TEST(ViewPainter, BudgetZeroComposesNothingButRefreshesOverlays)
{
    ViewFixture f(300, 200);
    const int dirty = f.dirtyCount();
    GStrokeLine line(TmpPoint<float>(1, 1), TmpPoint<float>(5, 5));
    f.view->addFeedbackShape(&line);
    EXPECT_EQ(0, f.pass(0));
    EXPECT_TRUE(f.blitter.strips.empty());
    EXPECT_EQ(dirty, f.dirtyCount());
    ASSERT_EQ(1u, f.dc.shapeCalls.size());
    EXPECT_EQ(std::vector<int32_t>{GStroke::TypeLine}, f.dc.shapeCalls[0].types);
    EXPECT_EQ(0, f.view->feedbackShapes()->count());
    EXPECT_EQ(1, f.dc.restores);
    EXPECT_EQ(0, f.dc.depth);
    ASSERT_EQ(1u, f.dc.modes.size());
    EXPECT_NE(DCBase::DrawColour, f.dc.modes[0]);
    // The clip is the image at the zoom, within the widened visible range.
    ASSERT_EQ(1u, f.dc.clips.size());
    EXPECT_EQ(0, f.dc.clips[0].left);
    EXPECT_EQ(300, f.dc.clips[0].right);
    EXPECT_EQ(200, f.dc.clips[0].bottom);
}

TEST(ViewPainter, TheScanPositionCarriesAcrossPassesAndWraps)
{
    // Each clock reading advances 10 ms; a budget of 25 ends a pass after
    // the tile whose reading passes it.
    ViewFixture f(64 * 5, 64 * 3);
    f.step = 10;
    const int total = f.dirtyCount();
    int drawn = 0, passes = 0;
    while (f.dirtyCount() > 0 && passes < 100) {
        const int n = f.pass(25);
        EXPECT_GE(n, 1);
        EXPECT_LE(n, 3);
        drawn += n;
        ++passes;
    }
    EXPECT_EQ(total, drawn);
    EXPECT_GT(passes, 3);
    for (const auto& [tile, times] : f.blitter.drawnTiles)
        EXPECT_EQ(1, times) << tile.first << "," << tile.second;
    // A tile behind the scan position is found after the wrap.
    const Point scan = f.view->displayScan;
    f.view->displayScreenGrid()->markTile(Point(0, 0), true);
    f.view->displayScan = Point(3, 2);
    f.step = 0;
    EXPECT_EQ(1, f.pass(1 << 30));
    EXPECT_EQ(Point(0, 0), f.blitter.strips.back().tile);
    (void)scan;
}

TEST(ViewPainter, AFailedBlitLeavesItsTilesDirty)
{
    ViewFixture f(200, 64);
    f.blitter.fail = true;
    EXPECT_EQ(4, f.pass(1 << 30));
    EXPECT_EQ(4, f.dirtyCount());
    f.blitter.fail = false;
    EXPECT_EQ(4, f.pass(1 << 30));
    EXPECT_EQ(0, f.dirtyCount());
}

TEST(ViewPainter, ANestedPassIsSkipped)
{
    ViewFixture f(64, 64);
    int nested = -1;
    f.blitter.during = [&] { nested = f.pass(1 << 30); };
    EXPECT_EQ(1, f.pass(1 << 30));
    EXPECT_EQ(0, nested);
}

// Composing ahead on the engine's workers (through the compose cache) gives
// the same screen as one tile at a time, at every zoom, also after a layer
// changed between passes.
TEST(ViewPainter, ComposingAheadOnTheWorkersDrawsTheSameStrips)
{
    struct CopyingBlitter : ViewStripBlitter {
        std::vector<uint8_t> bytes;
        bool blitStrip(const ViewStrip& s, const Point&, FBitmap::CacheViewBase*) override
        {
            const int rowBytes = 3 * s.width;
            for (int y = 0; y < s.height; ++y)
                bytes.insert(bytes.end(), s.rows + static_cast<ptrdiff_t>(y) * s.stride,
                             s.rows + static_cast<ptrdiff_t>(y) * s.stride + rowBytes);
            return true;
        }
    };
    auto screens = [](int workers, uint32_t seed, double zoom) {
        setWorkerCount(workers);
        testtrees::TreeMaker make(seed);
        std::unique_ptr<FBitmap> root(make.group(0));
        FBitmap::CacheView view(root.get());
        if (zoom != 1.0)
            view.setZoom(zoom);
        ViewPainter painter([] { return 0u; });
        StateDC dc;
        CopyingBlitter blitter;
        std::vector<uint8_t> out;
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                FBitmap* layer = (*root)[0];
                layer->setOpacity(static_cast<uint16_t>(layer->opacity ^ 0x3C3C));
                view.markAll(true);
            }
            painter.drawView(dc, Point(0, 0), view, 1 << 30, blitter);
            out.insert(out.end(), blitter.bytes.begin(), blitter.bytes.end());
            blitter.bytes.clear();
        }
        return out;
    };
    for (const double zoom : {1.0, 2.0, 0.75, 1.0 / 3}) {
        for (uint32_t seed = 70; seed < 73; ++seed) {
            const std::vector<uint8_t> alone = screens(1, seed, zoom);
            ASSERT_FALSE(alone.empty());
            EXPECT_TRUE(screens(4, seed, zoom) == alone) << "zoom " << zoom << " seed " << seed;
        }
    }
    setWorkerCount(0);
}

} // namespace
} // namespace QV
