// The drawing-filter pens change only what the brush covers: a stroke ends
// as one run of the pen's filter merged through the stroke's coverage (and
// the selection), however the stroke crossed the tiles; for the mono pen
// that is each sample moved toward its luminance by the brush's coverage (a
// cone stamp on each position of the pointer) times the selection (a float's: its own transparency); nothing farther
// from the stroke than the brush reaches, nor outside the selection, nor a
// float's outline, changes; and its undo gives every sample back. On a
// layer moved off the document's corner as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/tools/Cmd.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/shapes/FormPen.h"
#include "ui/palettes/CmdPanelTools.h"

namespace drawing_filter_coverage_test {

using P = CmdPanelTools;
using QV::FBitmap;
using QV::Pinsel;
using QV::Point;

// Three by three tiles; the strokes cross the tile borders at 64 and 128.
constexpr int kW = 200, kH = 160;
constexpr float kRadius = 5.0f;
// The pen's spacing, and the distance between two pointer positions: a
// stamp falls on each position.
constexpr int kStep = 5;
// The float, partly transparent, in layer coordinates.
constexpr int kFloatLeft = 40, kFloatTop = 30, kFloatW = 140, kFloatH = 110;
// The moved layer's place in the document: its tile borders fall elsewhere
// than the document's, and part of it lies outside.
constexpr int kMovedLeft = -24, kMovedTop = 17;

enum class Target { Layer, TransparentLayer, Float, MovedLayer };
enum class Selection { None, Rectangle, Ellipse };

struct Pen {
    const char* name;
    int tool;
};
const Pen kPens[] = {
    {"Mono", P::ToolMono},       {"WaterDrop", P::ToolWaterDrop}, {"Illumination", P::ToolIllumination},
    {"Sharpen", P::ToolSharpen}, {"Mosaic", P::ToolMosaic},
};

// A drag toward its corners in document pixels: each pointer position is
// kStep from the last (straight, or by 3 and 4), the step that comes
// nearest the corner, until the corner is less than a step away.
std::vector<Point> dragToward(const std::vector<Point>& corners)
{
    static const Point kSteps[] = {{5, 0}, {-5, 0}, {0, 5},  {0, -5}, {3, 4},  {3, -4},
                                   {-3, 4}, {-3, -4}, {4, 3}, {4, -3}, {-4, 3}, {-4, -3}};
    auto far = [](Point a, Point b) { return std::hypot(double(b.x - a.x), double(b.y - a.y)); };
    std::vector<Point> out{corners[0]};
    for (size_t i = 1; i < corners.size(); ++i)
        while (far(out.back(), corners[i]) >= kStep) {
            Point best = out.back();
            for (const Point& d : kSteps) {
                const Point next(out.back().x + d.x, out.back().y + d.y);
                if (far(next, corners[i]) < far(best, corners[i]))
                    best = next;
            }
            out.push_back(best);
        }
    return out;
}

struct Stroke {
    const char* name;
    std::vector<Point> points;   // the pointer's positions, document pixels
};
const std::vector<Stroke>& strokes()
{
    static const std::vector<Stroke> all = {
        {"Short", dragToward({{90, 80}, {110, 90}})},
        {"AcrossTileBorders", dragToward({{30, 40}, {100, 100}, {170, 58}})},
    };
    return all;
}

// The distance from a document pixel to the line through the stroke's
// positions.
double distanceToStroke(const Stroke& s, int x, int y)
{
    double best = std::hypot(double(x - s.points[0].x), double(y - s.points[0].y));
    for (size_t i = 1; i < s.points.size(); ++i) {
        const Point a = s.points[i - 1], b = s.points[i];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        best = std::min(best, std::hypot(x - (a.x + t * dx), y - (a.y + t * dy)));
    }
    return best;
}

// The brush's coverage of a document pixel: a cone stamp (full on the
// pixel under the pointer, falling straight to nothing at the radius) at
// every position of the stroke, each stamp covering what the earlier ones
// left: 1 - the product of (1 - stamp).
double brushCoverage(const Stroke& s, int x, int y)
{
    double left = 1.0;
    for (const Point& p : s.points) {
        const double d = std::hypot(double(x - p.x), double(y - p.y));
        if (d < kRadius)
            left *= d / kRadius;
    }
    return 1.0 - left;
}

// The selection's value at a document pixel (0 = not selected).
uint16_t selectionAt(Selection s, int x, int y)
{
    switch (s) {
    case Selection::None: return 0xFFFF;
    case Selection::Rectangle: return x >= 50 && x <= 150 && y >= 50 && y <= 100 ? 0xFFFF : 0;
    case Selection::Ellipse: {
        // Feathered: full inside, falling to nothing over a tenth beyond.
        const double e = std::hypot((x - 100.0) / 55.0, (y - 75.0) / 35.0);
        const double v = std::clamp((1.1 - e) / 0.1, 0.0, 1.0);
        return static_cast<uint16_t>(std::lround(v * 255.0) * 257);
    }
    }
    return 0;
}

// Keeps the undo records a stroke leaves.
class Engine : public Pinsel {
public:
    explicit Engine(FBitmap* t) : Pinsel(t, nullptr) {}
    void pushUndo(void*, Pinsel*, FBitmap::UndoAry* list) override { pushed.emplace_back(list); }
    void undoPushed()
    {
        for (auto it = pushed.rbegin(); it != pushed.rend(); ++it)
            (*it)->apply(true);
    }
    std::vector<std::unique_ptr<FBitmap::UndoAry>> pushed;
};

// Samples of every channel and the transparency, plane after plane.
std::vector<std::vector<uint16_t>> planesOf(FBitmap* n)
{
    std::vector<std::vector<uint16_t>> out;
    auto plane = [&](FBitmap* c) {
        std::vector<uint16_t> p;
        for (int y = 0; y < n->height; ++y)
            for (int x = 0; x < n->width; ++x)
                p.push_back(c->valueAt(Point(x, y)));
        out.push_back(std::move(p));
    };
    for (int c = 0; c < 3; ++c)
        plane(n->channel(c));
    if (n->mask)
        plane(n->mask);
    return out;
}

// A document with a textured layer (edges in every channel, so that every
// filter changes it), the target of the case and its selection.
struct Doc {
    std::unique_ptr<QV::FBitmapRoot> root;
    FBitmap* layer = nullptr;
    FBitmap* painted = nullptr;   // the layer, or the float
    std::unique_ptr<Engine> engine;

    Doc(Target target, Selection selection)
    {
        root.reset(QV::newDocumentTree(kW, kH, target == Target::TransparentLayer, 8));
        layer = (*(*root)[0])[0];
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    const int v = ((x * 37 + y * 91 + c * 53) % 251) * 257 + (((x / 5 + y / 3) & 1) ? 0x1000 : 0);
                    layer->channel(c)->setValueAt(Point(x, y), uint16_t(v & 0xFFFF), false);
                }
        if (layer->mask)
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    layer->mask->setValueAt(Point(x, y), uint16_t((x * 5000 + y * 3000) & 0xFFFF), false);
        painted = layer;
        if (target == Target::MovedLayer)
            layer->setOffset(Point(kMovedLeft, kMovedTop));
        if (target == Target::Float) {
            FBitmap* f = QV::FBitmapRGB::create(kFloatW, kFloatH, true, false, 8);
            for (int y = 0; y < kFloatH; ++y)
                for (int x = 0; x < kFloatW; ++x) {
                    const uint16_t v = uint16_t(((x * 613 + y * 211) & 0xFFFF) ^ (((x / 4 + y / 3) & 1) ? 0x1800 : 0));
                    f->setValuesAt(Point(x, y), QV::ChannelValues(QV::Color16{uint16_t(~v), v, uint16_t(x * 400), 0xFFFF}),
                                   false);
                    f->mask->setValueAt(Point(x, y), uint16_t(0x2000 + ((x * 3000 + y * 1100) % 0xE000)), false);
                }
            f->setOffset(Point(kFloatLeft, kFloatTop));
            layer->addChild(f, true);
            root->activeNodes.add(f);
            f->rootListed = 1;
            painted = f;
        }
        if (selection != Selection::None) {
            auto* s = new QV::FBitmap8Bit(kW, kH, 1);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    s->setValueAt(Point(x, y), selectionAt(selection, x, y), false);
            root->appendChannelSlot();
            root->setChannelSlot(0, s);
        }
        engine = std::make_unique<Engine>(layer);
        // As the program's view: the layer group is shown.
        engine->display = (*root)[0];
    }

    void stroke(Pinsel::Cmd* tool, const Stroke& s)
    {
        Pinsel::FormPen::resetDitherForTest();
        engine->setTool(tool);
        // Document points, as the view reads the pointer.
        std::vector<QV::TmpPoint<float>> points;
        for (const Point& p : s.points)
            points.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y));
        engine->mouseDown(nullptr, points[0], 0xFFFF, false, -1);
        for (size_t i = 1; i < points.size(); ++i)
            engine->mouseMove(nullptr, points[i], 0xFFFF, false, -1);
        engine->mouseUp(nullptr, points.back(), 0xFFFF, false, -1);
        engine->setTool(nullptr);
    }
};

// Keeps a copy of the coverage the pen hands its compose last: the whole
// stroke's.
class CoverageRecorder : public Pinsel::ComposeFilter {
public:
    void apply(void*, Pinsel*, FBitmap* mask, const QV::Rect*) override
    {
        if (!mask)
            return;
        coverage.reset(mask->cloneAs(mask->width, mask->height, mask->creationFlag, false));
        coverage->copyContent(mask);
        coverage->setOffset(mask->offset);
    }
    std::unique_ptr<FBitmap> coverage;
};

struct Case {
    size_t pen;
    Target target;
    Selection selection;
    size_t stroke;
};

const char* targetName(Target t)
{
    switch (t) {
    case Target::Layer: return "Layer";
    case Target::TransparentLayer: return "TransparentLayer";
    case Target::Float: return "Float";
    case Target::MovedLayer: return "MovedLayer";
    }
    return "?";
}

const char* selectionName(Selection s)
{
    switch (s) {
    case Selection::None: return "NoSelection";
    case Selection::Rectangle: return "Rectangle";
    case Selection::Ellipse: return "FeatheredEllipse";
    }
    return "?";
}

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    const Case& c = info.param;
    return std::string(kPens[c.pen].name) + "_" + targetName(c.target) + "_" + selectionName(c.selection) + "_" +
           strokes()[c.stroke].name;
}

// The mono pen's result as the test works it out: every colour sample moved
// toward the luminance (76 R + 151 G + 29 B) / 256 by the brush's coverage
// of its document pixel times the selection, or on a float times its own
// transparency. The nodes keep 8 bits: a sample may differ by one of their
// levels and the merge's own rounding. Answers the first misses.
std::string monoMergeMisses(const std::vector<std::vector<uint16_t>>& before,
                            const std::vector<std::vector<uint16_t>>& after, const Case& c, const Point& at, int w,
                            int h)
{
    constexpr double kTolerance = 257 + 2;
    const Stroke& s = strokes()[c.stroke];
    std::string out;
    int misses = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            const double brush = brushCoverage(s, x + at.x, y + at.y);
            const double limit = c.target == Target::Float ? before.back()[i] / 65535.0
                                                           : selectionAt(c.selection, x + at.x, y + at.y) / 65535.0;
            const double weight = brush * limit;
            const double luminance =
                static_cast<double>((76u * before[0][i] + 151u * before[1][i] + 29u * before[2][i]) >> 8);
            for (size_t p = 0; p < 3; ++p) {
                const double expected = before[p][i] + (luminance - before[p][i]) * weight;
                if (std::abs(after[p][i] - expected) <= kTolerance)
                    continue;
                if (misses++ < 3)
                    out += "plane " + std::to_string(p) + " at " + std::to_string(x + at.x) + "," +
                           std::to_string(y + at.y) + ": " + std::to_string(after[p][i]) + " for " +
                           std::to_string(std::lround(expected)) + "; ";
            }
        }
    if (misses > 0)
        out += std::to_string(misses) + " samples in all";
    return out;
}

class DrawingFilterCoverage : public ::testing::TestWithParam<Case> {};

TEST_P(DrawingFilterCoverage, ChangesOnlyWhatTheBrushCoversAsOneRunThroughItsCoverage)
{
    const Case c = GetParam();
    const Stroke& s = strokes()[c.stroke];

    P panel;
    panel.SelectTool(kPens[c.pen].tool, false);
    auto* cmd = dynamic_cast<Pinsel::CmdStd*>(panel.CurrentCommand());
    ASSERT_NE(cmd, nullptr);
    auto* compose = dynamic_cast<Pinsel::ComposeFilter*>(cmd->compose);
    ASSERT_NE(compose, nullptr);
    ASSERT_NE(compose->filter, nullptr);
    panel.brushPen.setBrushSize(kRadius);
    panel.penGesture.block.spacing = static_cast<float>(kStep);

    // The stroke with the pen.
    Doc pen(c.target, c.selection);
    const auto before = planesOf(pen.painted);
    const auto layerBefore = planesOf(pen.layer);
    pen.stroke(cmd, s);
    const auto after = planesOf(pen.painted);

    // The same stroke's coverage, and one run of the pen's own compose
    // through it on a fresh document, as a menu filter runs.
    Doc recorded(c.target, c.selection);
    CoverageRecorder recorder;
    Pinsel::CmdStd recording(&recorder, &panel.penGesture, &panel.brushPen);
    recorded.stroke(&recording, s);
    ASSERT_NE(recorder.coverage, nullptr);
    Doc once(c.target, c.selection);
    once.engine->applyCompose(nullptr, compose, recorder.coverage.get());
    const auto expected = planesOf(once.painted);

    ASSERT_NE(after, before) << "the stroke changed nothing";
    if (c.target == Target::Float) {
        EXPECT_TRUE(planesOf(pen.layer) == layerBefore) << "the layer under the float changed";
        EXPECT_TRUE(after.back() == before.back()) << "the float's outline changed";
    }
    // The painted node's place in the document (a float's layer lies at 0).
    const Point at = pen.painted->offset;
    const int w = pen.painted->width, h = pen.painted->height;
    int farChanged = 0, unselectedChanged = 0, differing = 0;
    std::string firstFar, firstUnselected, firstDiffering;
    for (size_t p = 0; p < after.size(); ++p)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
                const int lx = x + at.x, ly = y + at.y;
                const std::string where = "plane " + std::to_string(p) + " at " + std::to_string(lx) + "," +
                                          std::to_string(ly);
                if (after[p][i] != expected[p][i] && differing++ == 0)
                    firstDiffering = where;
                if (after[p][i] == before[p][i])
                    continue;
                // No stamp reaches as far as its radius.
                if (distanceToStroke(s, lx, ly) >= kRadius && farChanged++ == 0)
                    firstFar = where;
                // A float keeps to its own outline, not to the selection.
                if (c.target != Target::Float && selectionAt(c.selection, lx, ly) == 0 && unselectedChanged++ == 0)
                    firstUnselected = where;
            }
    EXPECT_EQ(farChanged, 0) << "changed farther than the brush reaches, first " << firstFar;
    EXPECT_EQ(unselectedChanged, 0) << "changed outside the selection, first " << firstUnselected;
    EXPECT_EQ(differing, 0) << "differs from the filter merged through the coverage, first " << firstDiffering;
    if (kPens[c.pen].tool == P::ToolMono) {
        EXPECT_EQ(monoMergeMisses(before, after, c, at, w, h), "");
    }

    // One undo record gives every sample back, the float's outline too.
    EXPECT_EQ(pen.engine->pushed.size(), 1u);
    pen.engine->undoPushed();
    EXPECT_TRUE(planesOf(pen.painted) == before) << "the undo left samples changed";
    EXPECT_TRUE(planesOf(pen.layer) == layerBefore) << "the undo left the layer changed";
}

std::vector<Case> everyCase()
{
    std::vector<Case> out;
    for (size_t p = 0; p < std::size(kPens); ++p)
        for (Target t : {Target::Layer, Target::TransparentLayer, Target::Float, Target::MovedLayer})
            for (Selection sel : {Selection::None, Selection::Rectangle, Selection::Ellipse})
                for (size_t s = 0; s < strokes().size(); ++s)
                    out.push_back({p, t, sel, s});
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryPenTargetAndSelection, DrawingFilterCoverage, ::testing::ValuesIn(everyCase()),
                         caseName);

} // namespace drawing_filter_coverage_test
