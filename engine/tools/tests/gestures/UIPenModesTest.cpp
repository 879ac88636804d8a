// The pen's smudge and clone modes: the smudge against a plain per-sample
// reference, selections, masks and undo; the clone's source choice, its
// offset, the reference observer and the cross-hair.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/geometry/GStroke.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/gestures/UIPen.h"
#include "engine/tools/shapes/FormPen.h"
#include "PaintFixtures.h"

namespace QV::tooltest {
namespace pen_modes_test {

constexpr int kW = 96, kH = 80;

uint16_t mix(uint16_t v, uint16_t s, uint16_t m)
{
    const int64_t w = static_cast<int64_t>(m) + (m >> 15);
    return static_cast<uint16_t>(v + ((static_cast<int64_t>(s) - v) * w) / 65536);
}

// The smudge of one stroke as plain loops over whole planes.
class SmudgeModel {
public:
    SmudgeModel(FBitmap* layer, FBitmap* selection, float radius) : w_(layer->width), h_(layer->height)
    {
        for (int c = 0; c < layer->channelCount(); ++c)
            planes.push_back(read(layer->channel(c)));
        sel.assign(static_cast<size_t>(w_) * h_, 0xFFFF);
        if (selection)
            sel = read(selection);
        Pinsel::FormPen pen(radius, 25);
        FRect where;
        uint16_t used;
        pen.stampToBuffer(where, nullptr, nullptr, TmpPoint<float>(0, 0), G, off, used, 0xFFFF, 0);
    }

    void segment(TmpPoint<float> a, TmpPoint<float> b, uint16_t p0, uint16_t p1, float s)
    {
        const auto orig = planes;
        const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
        int prevX = static_cast<int>(a.x + off.x), prevY = static_cast<int>(a.y + off.y);
        for (float t = s; t <= len; t += s) {
            const TmpPoint<float> P(a.x + dx * t / len, a.y + dy * t / len);
            const uint32_t q = static_cast<uint32_t>(static_cast<float>(p0) + t * static_cast<float>(p1 - p0) / len);
            const int px = static_cast<int>(P.x + off.x), py = static_cast<int>(P.y + off.y);
            for (auto& plane : planes) {
                const auto src = plane;
                for (int y = 0; y < G.height; ++y)
                    for (int x = 0; x < G.width; ++x) {
                        const int tx = px + x, ty = py + y, sx = prevX + x, sy = prevY + y;
                        if (!in(tx, ty))
                            continue;
                        uint32_t m = G.at(x, y);
                        m = (m * (q > 0xFFFF ? 0xFFFF : q) + 0x7FFF) / 0xFFFF;
                        m = m * (in(sx, sy) ? sel[idx(sx, sy)] : 0) / 0xFFFF;
                        const uint16_t sv = in(sx, sy) ? src[idx(sx, sy)] : 0;
                        plane[idx(tx, ty)] = mix(plane[idx(tx, ty)], sv, static_cast<uint16_t>(m));
                    }
            }
            prevX = px;
            prevY = py;
            last = P;
        }
        for (size_t p = 0; p < planes.size(); ++p)
            for (size_t i = 0; i < sel.size(); ++i)
                planes[p][i] = mix(orig[p][i], planes[p][i], sel[i]);
    }

    std::vector<std::vector<uint16_t>> planes;
    std::vector<uint16_t> sel;
    TmpPoint<float> last;

private:
    bool in(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    size_t idx(int x, int y) const { return static_cast<size_t>(y) * w_ + x; }
    std::vector<uint16_t> read(FBitmap* n) const
    {
        std::vector<uint16_t> v;
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                v.push_back(n->valueAt(Point(x, y)));
        return v;
    }
    int w_, h_;
    MaskBuffer G{0, 0, 0};
    Point off;
};

class PenModesTest : public EngineTest {
protected:
    void SetUp() override { paint(16, false); }
    void TearDown() override
    {
        engine.reset();
        resetAllocatorForTest();
    }
    void paint(int depth, bool withMask)
    {
        engine.reset();
        doc = makePaintDoc(depth, withMask, kW, kH);
        QVGlobal::install(&host);
        layer = doc.layer;
        data = doc.data;
        root.reset();
        auto e = std::make_unique<CaptureEngine>(layer, &log);
        capture = e.get();
        engine = std::move(e);
        engine->display = data;
        engine->strokeCompose = &compose;
        engine->strokeForm = &pen;
        gesture.block.smoothing = 0;
        gesture.block.spacing = 1.0f;
        gesture.block.showOutline = 0;
    }
    FBitmap* selectBand(int left, int right)
    {
        auto* c = new FBitmap16Bit(kW, kH, 1);
        for (int y = 0; y < kH; ++y)
            for (int x = left; x <= right; ++x)
                c->setValueAt(Point(x, y), x == right ? 0x8000 : 0xFFFF, false);
        doc.root->appendChannelSlot();
        doc.root->setChannelSlot(0, c);
        return c;
    }
    void stroke(const std::vector<TmpPoint<float>>& pts, const std::vector<uint16_t>& pressure)
    {
        gesture.mouseDown(nullptr, engine.get(), pts[0], pressure[0], false, -1);
        for (size_t i = 1; i < pts.size(); ++i)
            gesture.mouseMove(nullptr, engine.get(), pts[i], pressure[i], false, -1);
        gesture.mouseUp(nullptr, engine.get(), pts.back(), pressure.back(), false, -1);
    }
    std::vector<std::vector<uint16_t>> colourPlanes()
    {
        std::vector<std::vector<uint16_t>> all;
        for (int c = 0; c < layer->channelCount(); ++c) {
            std::vector<uint16_t> v;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    v.push_back(layer->channel(c)->valueAt(Point(x, y)));
            all.push_back(v);
        }
        return all;
    }
    int rowCount(int row)
    {
        Array<OverlayItem*>* r = data->overlayRow(row);
        return r ? r->count() : 0;
    }

    PaintDoc doc;
    Pinsel::ComposeFilter compose;
    Pinsel::FormPen pen{5.0f, 25};
    Pinsel::UIPen gesture;
    CaptureEngine* capture = nullptr;
};

TEST_F(PenModesTest, SmudgeFollowsThePerSampleRule)
{
    struct Case {
        bool selection;
        std::vector<TmpPoint<float>> pts;
        std::vector<uint16_t> pressure;
    };
    const std::vector<Case> cases = {
        {false, {pt(20, 20), pt(50, 30)}, {0xFFFF, 0xFFFF}},
        {true, {pt(20, 20), pt(60, 40), pt(70, 70)}, {0xFFFF, 0xFFFF, 0xFFFF}},
        {false, {pt(30, 50), pt(60, 52), pt(40, 20)}, {0x2000, 0xC000, 0x8000}},
        // Across x = 0 and y = 0 between points.
        {false, {pt(3, 3), pt(0, 0), pt(6, 1)}, {0xFFFF, 0xFFFF, 0xFFFF}},
    };
    for (const Case& c : cases) {
        paint(16, false);
        gesture.block.smudge = 1;
        FBitmap* sel = c.selection ? selectBand(10, 45) : nullptr;
        SmudgeModel model(layer, sel, pen.radius);
        const auto before = colourPlanes();
        stroke(c.pts, c.pressure);
        TmpPoint<float> last = c.pts[0];
        uint16_t lastPressure = c.pressure[0];
        for (size_t i = 1; i < c.pts.size(); ++i) {
            const float dx = c.pts[i].x - last.x, dy = c.pts[i].y - last.y;
            if (std::sqrt(dx * dx + dy * dy) < 1.0f)
                continue;
            model.last = last;
            model.segment(last, c.pts[i], lastPressure, c.pressure[i], 1.0f);
            last = model.last;
            lastPressure = c.pressure[i];
        }
        const auto after = colourPlanes();
        EXPECT_EQ(after, model.planes);
        EXPECT_NE(after, before);
        if (sel) {
            for (int y = 0; y < kH; ++y)
                for (int x = 46; x < kW; ++x)
                    ASSERT_EQ(after[0][static_cast<size_t>(y) * kW + x], before[0][static_cast<size_t>(y) * kW + x]);
        }
        EXPECT_EQ(engine->pushed.size(), 1u);
        engine->pushed[0]->apply(true);
        EXPECT_EQ(colourPlanes(), before);
        EXPECT_FALSE(gesture.isBusy());
        EXPECT_EQ(capture->captured, 0);
    }
}

TEST_F(PenModesTest, SmudgeDragsAlphaAndTransparentPixelsBringNoColour)
{
    paint(16, true);
    gesture.block.smudge = 1;
    // Left half transparent red, right half opaque blue.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool left = x < 48;
            layer->setValuesAt(Point(x, y), ChannelValues(Color16{left ? uint16_t(0xFFFF) : uint16_t(0), 0,
                                                                   left ? uint16_t(0) : uint16_t(0xFFFF), 0xFFFF}),
                               false);
            layer->mask->setValueAt(Point(x, y), left ? 0 : 0xFFFF, false);
        }
    const Pixels before = pixelsOf(layer);
    stroke({pt(30, 40), pt(60, 40)}, {0xFFFF, 0xFFFF});
    // Alpha went right with the stroke; the colour on the right stays blue.
    EXPECT_LT(layer->mask->valueAt(Point(55, 40)), 0xFFFF);
    EXPECT_EQ(layer->channel(0)->valueAt(Point(55, 40)), 0);
    EXPECT_EQ(layer->channel(2)->valueAt(Point(55, 40)), 0xFFFF);
    ASSERT_EQ(engine->pushed.size(), 1u);
    engine->pushed[0]->apply(true);
    EXPECT_EQ(pixelsOf(layer), before);
}

TEST_F(PenModesTest, SmudgeFirstDabWithAndWithoutAColour)
{
    for (bool colour : {false, true}) {
        paint(16, false);
        gesture.block.smudge = 1;
        FBitmapSimpleColor dab(Color16{0x1234, 0x5678, 0x9ABC, 0xFFFF});
        gesture.smudgeSource = colour ? &dab : nullptr;
        const Pixels before = pixelsOf(layer);
        gesture.mouseDown(nullptr, engine.get(), pt(40, 40), 0xFFFF, false, -1);
        gesture.mouseUp(nullptr, engine.get(), pt(40, 40), 0xFFFF, false, -1);
        if (colour)
            EXPECT_EQ(layer->channel(0)->valueAt(Point(40, 40)), 0x1234);
        else
            EXPECT_EQ(pixelsOf(layer), before);
        gesture.smudgeSource = nullptr;
    }
}

TEST_F(PenModesTest, CloneSourceOffsetAndItsKeepingAcrossStrokes)
{
    gesture.block.clone = 1;
    auto src = [&](int x, int y) { return layer->channel(0)->valueAt(Point(x, y)); };
    PaintDoc fresh = makePaintDoc(16, false, kW, kH);
    auto orig = [&](int x, int y) { return fresh.layer->channel(0)->valueAt(Point(x, y)); };
    // Without a source a press does nothing.
    gesture.mouseDown(nullptr, engine.get(), pt(30, 30), 0xFFFF, false, -1);
    EXPECT_FALSE(gesture.isBusy());
    // Ctrl-release picks the source.
    engine->modifiers = Pinsel::CtrlHeld;
    gesture.mouseUp(nullptr, engine.get(), pt(20, 25), 0xFFFF, false, -1);
    engine->modifiers = 0;
    EXPECT_EQ(gesture.reference.node, layer);
    EXPECT_EQ(gesture.referenceOffset.x, 20);
    stroke({pt(60, 50), pt(70, 50)}, {0xFFFF, 0xFFFF});
    EXPECT_EQ(gesture.origin.x, 60);
    // Full coverage at the stamp's centre: the pixel from 40 to the left.
    EXPECT_EQ(src(60, 50), orig(20, 25));
    EXPECT_EQ(src(70, 50), orig(30, 25));
    // A second stroke keeps the offset.
    stroke({pt(80, 30), pt(80, 31)}, {0xFFFF, 0xFFFF});
    EXPECT_EQ(src(80, 30), orig(40, 5));
    EXPECT_EQ(engine->pushed.size(), 2u);
}

TEST_F(PenModesTest, CrossHairRules)
{
    gesture.block.clone = 1;
    gesture.mouseMove(nullptr, engine.get(), pt(30, 30), 0xFFFF, false, -1);
    EXPECT_EQ(rowCount(0), 2);   // at the pointer without a source
    engine->modifiers = Pinsel::CtrlHeld;
    gesture.mouseUp(nullptr, engine.get(), pt(10, 10), 0xFFFF, false, -1);
    engine->modifiers = 0;
    gesture.mouseMove(nullptr, engine.get(), pt(31, 30), 0xFFFF, false, -1);
    ASSERT_EQ(rowCount(0), 2);
    auto* line = dynamic_cast<GStroke*>((*data->overlayRow(0))[0]);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->anchor.x, 10);   // no origin yet: the source point itself
    gesture.idle(nullptr, engine.get());
    EXPECT_EQ(rowCount(0), 0);
    // A reference in another document shows none.
    PaintDoc other = makePaintDoc(16, false, 20, 20);
    gesture.reference.observe(other.layer);
    gesture.mouseMove(nullptr, engine.get(), pt(32, 30), 0xFFFF, false, -1);
    EXPECT_EQ(rowCount(0), 0);
    gesture.reference.observe(nullptr);
}

TEST_F(PenModesTest, ADeletedReferenceIsForgotten)
{
    gesture.block.clone = 1;
    PaintDoc other = makePaintDoc(16, false, 40, 40);
    FBitmap* victim = other.layer;
    gesture.reference.observe(victim);
    EXPECT_EQ(gesture.reference.node, victim);
    other.data->removeChildAt(0, true);
    EXPECT_EQ(gesture.reference.node, nullptr);
    delete victim;
    const Pixels before = pixelsOf(layer);
    gesture.mouseDown(nullptr, engine.get(), pt(30, 30), 0xFFFF, false, -1);
    EXPECT_FALSE(gesture.isBusy());
    EXPECT_EQ(pixelsOf(layer), before);
    // A destroyed node tells the observer first.
    PaintDoc third = makePaintDoc(16, false, 40, 40);
    gesture.reference.observe(third.layer);
    third.root.reset();
    EXPECT_EQ(gesture.reference.node, nullptr);
}

} // namespace pen_modes_test
} // namespace QV::tooltest
