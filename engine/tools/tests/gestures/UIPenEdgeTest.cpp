// Pen strokes that cross and leave the selection's edge, the layer's edge
// and both, with every pen tool on every kind of target, dragged in small
// moves as a pointer gives them: nothing outside the selection or the
// target changes, a stroke that changes something is one undo step that
// gives the pixels back and one that changes nothing leaves none, and the
// smudge ends after every move as its walk over the whole
// segments does.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/tools/CmdCharPen.h"
#include "engine/tools/ComposeErase.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/Filter.h"
#include "engine/tools/gestures/UIPen.h"
#include "engine/tools/shapes/FormPen.h"
#include "PaintFixtures.h"

namespace QV::tooltest {
namespace pen_edge_test {

// A quarter of a 1200 x 900 photo and of its selection (50,50)-(450,350);
// the selection lies in the top left 2 x 2 tiles, so strokes below and
// right of it reach tiles that hold no selection at all. (Named apart from
// the fixture's own size, which would hide them.)
constexpr int kLayerW = 300, kLayerH = 225;
struct Box {
    int left, top, right, bottom;   // inclusive
    bool holds(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};
constexpr Box kSelected{12, 12, 112, 87};
// The float, partly transparent, over the middle of the layer.
constexpr Box kFloat{30, 20, 229, 169};
constexpr float kRadius = 8.0f;

enum class Tool { Brush, Airbrush, BackgroundEraser, Eraser, Smudge, DrawingFilter, Stamp, ImageHose };
enum class Target { Layer, TransparentLayer, Float, Mask, SelectedLayer, SelectedTransparentLayer, SelectedMask };

const char* toolName(Tool t)
{
    switch (t) {
    case Tool::Brush: return "Brush";
    case Tool::Airbrush: return "Airbrush";
    case Tool::BackgroundEraser: return "BackgroundEraser";
    case Tool::Eraser: return "Eraser";
    case Tool::Smudge: return "Smudge";
    case Tool::DrawingFilter: return "DrawingFilter";
    case Tool::Stamp: return "Stamp";
    case Tool::ImageHose: return "ImageHose";
    }
    return "?";
}

const char* targetName(Target t)
{
    switch (t) {
    case Target::Layer: return "Layer";
    case Target::TransparentLayer: return "TransparentLayer";
    case Target::Float: return "Float";
    case Target::Mask: return "Mask";
    case Target::SelectedLayer: return "SelectedLayer";
    case Target::SelectedTransparentLayer: return "SelectedTransparentLayer";
    case Target::SelectedMask: return "SelectedMask";
    }
    return "?";
}

bool selected(Target t)
{
    return t == Target::SelectedLayer || t == Target::SelectedTransparentLayer || t == Target::SelectedMask;
}
bool onMask(Target t) { return t == Target::Mask || t == Target::SelectedMask; }
bool withAlpha(Target t) { return t != Target::Layer && t != Target::SelectedLayer; }

// Where the points of a stroke lie: in the selection, on the layer
// outside it, off the layer.
struct Reach {
    bool selection, restOfLayer, offLayer;
    bool operator==(const Reach&) const = default;
};

struct Stroke {
    const char* name;
    std::vector<TmpPoint<float>> corners;
    Reach reach;   // what its name says
};

const std::vector<Stroke>& strokes()
{
    static const std::vector<Stroke> all = {
        // The user's stroke, carried on into tiles without selection.
        {"OutOverTheSelectionsEdge", {pt(87.5f, 70), pt(87.5f, 200)}, {true, true, false}},
        {"WhollyOutsideTheSelection", {pt(150, 150), pt(250, 180), pt(200, 205)}, {false, true, false}},
        {"OutOverTheLayersEdgeAndBack", {pt(250, 150), pt(330, 200), pt(270, 240), pt(240, 200)}, {false, true, true}},
        {"OutOfTheSelectionAndTheLayer", {pt(60, 50), pt(-40, 45), pt(-30, -25)}, {true, true, true}},
        {"FromOffTheLayerThroughTheSelection", {pt(-40, -30), pt(60, 50), pt(180, 140)}, {true, true, true}},
        {"WhollyOffTheLayer", {pt(-30, -20), pt(-30, 260), pt(340, 250)}, {false, false, true}},
    };
    return all;
}

// The corners joined by moves of at most 5 pixels.
std::vector<TmpPoint<float>> dragPoints(const std::vector<TmpPoint<float>>& corners)
{
    std::vector<TmpPoint<float>> out{corners[0]};
    for (size_t i = 1; i < corners.size(); ++i) {
        const TmpPoint<float> a = corners[i - 1], b = corners[i];
        const float len = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
        const int n = static_cast<int>(std::ceil(len / 5));
        for (int k = 1; k <= n; ++k)
            out.push_back(pt(a.x + (b.x - a.x) * static_cast<float>(k) / static_cast<float>(n),
                             a.y + (b.y - a.y) * static_cast<float>(k) / static_cast<float>(n)));
    }
    return out;
}

// Where the pointer's points of a stroke lie on a layer of the given size.
Reach reachOn(const std::vector<TmpPoint<float>>& points, int width, int height)
{
    Reach r{false, false, false};
    for (const TmpPoint<float>& p : points) {
        const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
        if (x < 0 || y < 0 || x >= width || y >= height)
            r.offLayer = true;
        else if (kSelected.holds(x, y))
            r.selection = true;
        else
            r.restOfLayer = true;
    }
    return r;
}

// Inverts the target through the coverage, as a drawing filter runs.
class InvertFilter : public Pinsel::Filter {
public:
    void apply(Pinsel* engine, const Array<FBitmap*>& coverage, const Rect* tileRect) override
    {
        FBitmap* t = engine->target;
        std::unique_ptr<FBitmap> inverted(t->cloneAs(t->width, t->height, t->creationFlag, false));
        inverted->copyContent(t);
        inverted->invert(false);
        t->mergeFrom(-2, inverted.get(), coverage, false, true, false, tileRect);
    }
};

struct Case {
    Tool tool;
    Target target;
    size_t stroke;
};

std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return std::string(toolName(info.param.tool)) + "_" + targetName(info.param.target) + "_" +
           strokes()[info.param.stroke].name;
}

class PenEdgeTest : public PaintDocTest, public ::testing::WithParamInterface<Case> {
protected:
    struct Run {
        Pixels before, after, restBefore, restAfter;
        std::vector<Pixels> steps;
        std::vector<TmpPoint<float>> places;
        std::vector<int> counts;
        size_t undoLists = 0;
        Pixels undone;
    };

    // The stroke of the case; with whole, the painted node is boundless
    // and, without a selection, a selection of its extent limits it, so
    // that the smudge walks its whole segments.
    Run stroke(bool whole)
    {
        const Case c = GetParam();
        freshPaintDoc(8, withAlpha(c.target), kLayerW, kLayerH);
        EXPECT_EQ(reachOn(dragPoints(strokes()[c.stroke].corners), layer->width, layer->height),
                  strokes()[c.stroke].reach)
            << "the stroke does not reach what its name says";
        Pinsel::FormPen::resetDitherForTest();
        host.now = 1000;
        Pinsel::CmdCharPen::random().seed(1);
        painted = layer;
        if (onMask(c.target)) {
            layer->resetSecondary(0, 16);
            FBitmap* m = layer->secondary;
            for (int y = 0; y < kLayerH; ++y)
                for (int x = 0; x < kLayerW; ++x)
                    m->setValueAt(Point(x, y), static_cast<uint16_t>((x * 1500 + y * 700) & 0xFFFF), false);
            engine->target = m;
            painted = m;
        }
        if (c.target == Target::Float) {
            FBitmap* f = FBitmapRGB::create(kFloat.right - kFloat.left + 1, kFloat.bottom - kFloat.top + 1, true,
                                            false, 8);
            for (int y = 0; y < f->height; ++y)
                for (int x = 0; x < f->width; ++x) {
                    const uint16_t v = static_cast<uint16_t>((x * 613 + y * 211) & 0xFFFF);
                    f->setValuesAt(Point(x, y), ChannelValues(Color16{static_cast<uint16_t>(~v), v, 0x9000, 0xFFFF}),
                                   false);
                    f->mask->setValueAt(Point(x, y), static_cast<uint16_t>((x * 3000 + y * 1100) & 0xFFFF), false);
                }
            f->setOffset(Point(kFloat.left, kFloat.top));
            layer->addChild(f, true);
            doc.root->activeNodes.add(f);
            f->rootListed = 1;
            painted = f;
        }
        if (selected(c.target) || (whole && c.target != Target::Float)) {
            const Box r = selected(c.target) ? kSelected : Box{0, 0, kLayerW - 1, kLayerH - 1};
            auto* s = new FBitmap8Bit(kLayerW, kLayerH, 1);
            for (int y = r.top; y <= r.bottom; ++y)
                for (int x = r.left; x <= r.right; ++x)
                    s->setValueAt(Point(x, y), 0xFFFF, false);
            doc.root->appendChannelSlot();
            doc.root->setChannelSlot(0, s);
        }
        if (whole)
            painted->boundless = 1;

        Pinsel::FormPen pen(kRadius, 25);
        Pinsel::UIPen gesture;
        FBitmapSimpleColor colour(Color16{0x1111, 0xEEEE, 0x7777, 0xFFFF});
        FBitmapSimpleColor white(Color16{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF});
        Pinsel::ComposeBitmap paint, background;
        paint.source = &colour;
        background.source = &white;
        Pinsel::ComposeErase erase;
        erase.sourceOverride = &white;
        Pinsel::ComposeFilter smudge, drawingFilter;
        drawingFilter.filter = new InvertFilter();
        Pinsel::CmdCharPen hose;
        PaintDoc pictures = makeColourSource(20, 14);
        hose.setSource(pictures.root.get());
        std::unique_ptr<Pinsel::Cmd> cmd;
        auto std3 = [&](Pinsel::Compose* compose) { cmd = std::make_unique<Pinsel::CmdStd>(compose, &gesture, &pen); };
        switch (c.tool) {
        case Tool::Brush: std3(&paint); break;
        case Tool::Airbrush:
            gesture.block.repeatAtRest = 1;
            pen.opacity = 0x8000;
            std3(&paint);
            break;
        case Tool::BackgroundEraser: std3(&background); break;
        case Tool::Eraser: std3(&erase); break;
        case Tool::Smudge:
            gesture.block.smudge = 1;
            gesture.block.spacing = 1.0f;
            gesture.smudgeSource = firstDab ? &colour : nullptr;
            std3(&smudge);
            break;
        case Tool::DrawingFilter: std3(&drawingFilter); break;
        case Tool::Stamp: gesture.block.clone = 1; std3(&paint); break;
        case Tool::ImageHose: break;
        }
        Pinsel::Cmd* tool = cmd ? cmd.get() : &hose;
        engine->setTool(tool);
        if (c.tool == Tool::Stamp) {
            engine->modifiers = Pinsel::CtrlHeld;
            engine->mouseUp(nullptr, pt(150, 100), 0xFFFF, false, -1);
            engine->modifiers = 0;
        }
        if (c.tool == Tool::ImageHose) {
            // The first press prepares the pictures.
            engine->mouseDown(nullptr, pt(150, 100), 0xFFFF, false, -1);
            engine->mouseUp(nullptr, pt(150, 100), 0xFFFF, false, -1);
        }

        Run run;
        run.before = pixelsOf(painted);
        if (painted != layer)
            run.restBefore = pixelsOf(layer);
        const std::vector<TmpPoint<float>> points = dragPoints(strokes()[c.stroke].corners);
        engine->mouseDown(nullptr, points[0], 0xFFFF, false, -1);
        for (size_t i = 1; i < points.size(); ++i) {
            host.now += 20;
            engine->now = host.now;
            engine->mouseMove(nullptr, points[i], 0xFFFF, false, -1);
            if (c.tool == Tool::Smudge) {
                run.steps.push_back(pixelsOf(painted));
                run.places.push_back(gesture.lastPoint);
                run.counts.push_back(gesture.stampCount);
            }
        }
        engine->mouseUp(nullptr, points.back(), 0xFFFF, false, -1);
        engine->setTool(nullptr);
        engine->strokeCompose = nullptr;
        engine->strokeForm = nullptr;
        run.after = pixelsOf(painted);
        if (painted != layer)
            run.restAfter = pixelsOf(layer);
        run.undoLists = engine->pushed.size();
        engine->undoPushed();
        run.undone = pixelsOf(painted);
        painted->boundless = 0;
        return run;
    }

    // Whether a stamp of the stroke reaches the part of the painted node
    // that may change (in the layer's coordinates).
    bool reachesChangeableArea() const
    {
        const Case c = GetParam();
        // A float target has no selection.
        const Box area = c.target == Target::Float ? kFloat
                         : selected(c.target)       ? kSelected
                                                    : Box{0, 0, kLayerW - 1, kLayerH - 1};
        for (const TmpPoint<float>& p : dragPoints(strokes()[c.stroke].corners))
            if (p.x + kRadius >= static_cast<float>(area.left) && p.x - kRadius <= static_cast<float>(area.right) &&
                p.y + kRadius >= static_cast<float>(area.top) && p.y - kRadius <= static_cast<float>(area.bottom))
                return true;
        return false;
    }

    FBitmap* painted = nullptr;
    // The smudge's first dab of colour.
    bool firstDab = true;
};

TEST_P(PenEdgeTest, StaysInsideTheSelectionAndTheTargetAndUndoes)
{
    const Case c = GetParam();
    const Run run = stroke(false);
    ASSERT_FALSE(HasFatalFailure());
    if (selected(c.target)) {
        for (size_t p = 0; p < run.after.size(); ++p)
            for (int y = 0; y < kLayerH; ++y)
                for (int x = 0; x < kLayerW; ++x) {
                    if (kSelected.holds(x, y))
                        continue;
                    const size_t i = static_cast<size_t>(y) * kLayerW + static_cast<size_t>(x);
                    ASSERT_EQ(run.after[p][i], run.before[p][i]) << "plane " << p << " at " << x << "," << y;
                }
    }
    EXPECT_EQ(run.restAfter, run.restBefore);
    // A float's transparency is its outline: the smudge moves its colour
    // only.
    if (c.tool == Tool::Smudge && c.target == Target::Float) {
        EXPECT_TRUE(run.after.back() == run.before.back()) << "the float's transparency changed";
    }
    if (reachesChangeableArea())
        EXPECT_NE(run.after, run.before);
    else
        EXPECT_EQ(run.after, run.before);
    // A stroke that changes nothing leaves no step that undoes nothing.
    EXPECT_EQ(run.undoLists, run.after != run.before ? 1u : 0u);
    EXPECT_EQ(run.undone, run.before);
}

using SmudgeEdgeTest = PenEdgeTest;

TEST_P(SmudgeEdgeTest, EndsAsItsWholeWalk)
{
    // Without the first dab: it goes through the selection's coverage, and
    // a selection of the whole extent rounds it.
    firstDab = false;
    const Run cut = stroke(false);
    ASSERT_FALSE(HasFatalFailure());
    const Run whole = stroke(true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(cut.steps.size(), whole.steps.size());
    for (size_t i = 0; i < cut.steps.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "after move " << i + 1);
        if (GetParam().target == Target::Float) {
            ASSERT_TRUE(cut.steps[i].back() == cut.before.back()) << "the float's transparency changed";
        }
        ASSERT_EQ(cut.places[i].x, whole.places[i].x);
        ASSERT_EQ(cut.places[i].y, whole.places[i].y);
        ASSERT_EQ(cut.counts[i], whole.counts[i]);
        ASSERT_EQ(cut.steps[i].size(), whole.steps[i].size());
        for (size_t p = 0; p < cut.steps[i].size(); ++p)
            ASSERT_TRUE(cut.steps[i][p] == whole.steps[i][p]) << "plane " << p;
    }
}

std::vector<Case> casesOf(const std::vector<Tool>& tools)
{
    std::vector<Case> out;
    for (Tool t : tools)
        for (Target g : {Target::Layer, Target::TransparentLayer, Target::Float, Target::Mask, Target::SelectedLayer,
                         Target::SelectedTransparentLayer, Target::SelectedMask})
            for (size_t s = 0; s < strokes().size(); ++s)
                out.push_back({t, g, s});
    return out;
}

INSTANTIATE_TEST_SUITE_P(EveryToolTargetAndStroke, PenEdgeTest,
                         ::testing::ValuesIn(casesOf({Tool::Brush, Tool::Airbrush, Tool::BackgroundEraser, Tool::Eraser,
                                                      Tool::Smudge, Tool::DrawingFilter, Tool::Stamp, Tool::ImageHose})),
                         caseName);
INSTANTIATE_TEST_SUITE_P(EveryTargetAndStroke, SmudgeEdgeTest, ::testing::ValuesIn(casesOf({Tool::Smudge})), caseName);

} // namespace pen_edge_test
} // namespace QV::tooltest
