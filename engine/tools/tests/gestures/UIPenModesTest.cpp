// The pen's smudge and clone modes: the smudge against a plain per-sample
// reference, selections, masks and undo; the clone's source choice, its
// offset, the reference observer and the cross-hair.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/geometry/GStroke.h"
#include "engine/tiles/Memory.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/gestures/UIPen.h"
#include "engine/tools/shapes/FormPen.h"
#include "PaintFixtures.h"

namespace QV::tooltest {
namespace pen_modes_test {

// Layer, selection and sample vectors share this size, so the sample at (x, y) has the index y *
// kW + x wherever a test looks into a plane.
constexpr int kW = 96, kH = 80;

// Moves v towards s by the 16-bit weight m. The division cuts towards zero, so small differences
// may not move at all: v = 10, s = 9, m = 0x8000 gives -32769 / 65536 = 0, and the value stays 10.
uint16_t mix(uint16_t v, uint16_t s, uint16_t m)
{
    // The added top bit turns 0xFFFF into 65536, so a full weight gives exactly s. The product
    // needs 64 bits, as 65535 * 65536 does not fit a 32-bit int.
    const int64_t w = static_cast<int64_t>(m) + (m >> 15);
    return static_cast<uint16_t>(v + ((static_cast<int64_t>(s) - v) * w) / 65536);
}

// The smudge of one stroke as plain loops over whole planes.
class SmudgeModel {
public:
    // Copies the layer's samples, so a model has to be built before the stroke it predicts.
    // Without a selection the plane is 0xFFFF throughout, which lets segment() treat both cases
    // alike.
    SmudgeModel(FBitmap* layer, FBitmap* selection, float radius) : w_(layer->width), h_(layer->height)
    {
        for (int c = 0; c < layer->channelCount(); ++c)
            planes.push_back(read(layer->channel(c)));
        sel.assign(static_cast<size_t>(w_) * h_, 0xFFFF);
        if (selection)
            sel = read(selection);
        // The stamp comes from the pen shape itself: coverage goes to G, its place relative to the
        // pen's point to off. The model therefore checks the walk and the blending, not the stamp.
        // The 25 has to agree with the pen that the engine strokes with.
        Pinsel::FormPen pen(radius, 25);
        FRect where;
        uint16_t used;
        pen.stampToBuffer(where, nullptr, nullptr, TmpPoint<float>(0, 0), G, off, used, 0xFFFF, 0);
    }

    // Walks from a to b in steps of s, each stamp pulling samples from where the one before it
    // lay. The first stamp falls at t = s, not at a. From (20, 20) to (50, 30) with s = 1 the
    // length is 31.62, so 31 stamps fall and last ends near (49.41, 29.80), short of b.
    void segment(TmpPoint<float> a, TmpPoint<float> b, uint16_t p0, uint16_t p1, float s)
    {
        // The samples from before the segment are kept for the selection blend after the walk.
        const auto orig = planes;
        const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
        // The caller passes the place of the last stamp as a, so the drag carries on across
        // segments. The cast cuts towards zero, putting both -0.5 and 0.5 on 0, and must be the
        // same as the one for px and py.
        int prevX = static_cast<int>(a.x + off.x), prevY = static_cast<int>(a.y + off.y);
        for (float t = s; t <= len; t += s) {
            const TmpPoint<float> P(a.x + dx * t / len, a.y + dy * t / len);
            // Pressure runs linearly along the segment. From 0x2000 to 0xC000 over a length of
            // 30.07, the stamp at t = 15 gets 8192 + 15 * 40960 / 30.07, cut to 28626.
            const uint32_t q = static_cast<uint32_t>(static_cast<float>(p0) + t * static_cast<float>(p1 - p0) / len);
            const int px = static_cast<int>(P.x + off.x), py = static_cast<int>(P.y + off.y);
            for (auto& plane : planes) {
                // Source and target areas overlap when the step is smaller than the stamp. Reading
                // from a copy keeps this stamp from picking up samples it has just written.
                const auto src = plane;
                for (int y = 0; y < G.height; ++y)
                    for (int x = 0; x < G.width; ++x) {
                        const int tx = px + x, ty = py + y, sx = prevX + x, sy = prevY + y;
                        if (!in(tx, ty))
                            continue;
                        uint32_t m = G.at(x, y);
                        // The pressure product is rounded while the selection product below is
                        // cut; the test compares exact samples, so neither may change. The largest
                        // sum, 65535 * 65535 + 0x7FFF = 4294868992, still fits 32 unsigned bits.
                        m = (m * (q > 0xFFFF ? 0xFFFF : q) + 0x7FFF) / 0xFFFF;
                        // The selection counts at the source pixel here, so unselected colour is
                        // not dragged in. A source off the layer gets weight 0, which leaves the
                        // target as it was instead of pulling in the 0 of sv.
                        m = m * (in(sx, sy) ? sel[idx(sx, sy)] : 0) / 0xFFFF;
                        const uint16_t sv = in(sx, sy) ? src[idx(sx, sy)] : 0;
                        plane[idx(tx, ty)] = mix(plane[idx(tx, ty)], sv, static_cast<uint16_t>(m));
                    }
            }
            prevX = px;
            prevY = py;
            last = P;
        }
        // The selection counts a second time, now at the target and over the whole segment. Where
        // it is 0 the old sample returns, where it is 0xFFFF the walked one stays exactly, and
        // 0x8000 lands about halfway.
        for (size_t p = 0; p < planes.size(); ++p)
            for (size_t i = 0; i < sel.size(); ++i)
                planes[p][i] = mix(orig[p][i], planes[p][i], sel[i]);
    }

    std::vector<std::vector<uint16_t>> planes;
    std::vector<uint16_t> sel;
    // A segment shorter than its step places no stamp and leaves this untouched, so the caller
    // sets it to the starting point first.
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
    // Starts over with a fresh document and engine, and can be called several times in one test.
    // Pointers taken from the former layer, data or capture are stale afterwards. The engine goes
    // first because it refers to the document being replaced.
    void paint(int depth, bool withMask)
    {
        engine.reset();
        doc = makePaintDoc(depth, withMask, kW, kH);
        QVGlobal::install(&host);
        layer = doc.layer;
        data = doc.data;
        root.reset();
        auto e = std::make_unique<CaptureEngine>(layer, &log);
        // The engine keeps the ownership; this borrowed pointer gives access to the capture
        // counter and lasts until the next paint().
        capture = e.get();
        engine = std::move(e);
        engine->display = data;
        engine->strokeCompose = &compose;
        engine->strokeForm = &pen;
        // With no smoothing the gesture works on the very points the test passes, and a spacing of
        // 1 is the step the model is given. Tests that need other settings have to set them after
        // paint().
        gesture.block.smoothing = 0;
        gesture.block.spacing = 1.0f;
        gesture.block.showOutline = 0;
    }
    // Selects the columns from left to right, the last one at half strength, so one band tests
    // full, partial and no selection. The bitmap is handed to slot 0 of the root; the returned
    // pointer is for reading and must not be deleted by the caller.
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
    // Sends a press at the first point, a move for each later one and a release that repeats the
    // last. Both lists need at least one entry and the same length.
    void stroke(const std::vector<TmpPoint<float>>& pts, const std::vector<uint16_t>& pressure)
    {
        gesture.mouseDown(nullptr, engine.get(), pts[0], pressure[0], false, -1);
        for (size_t i = 1; i < pts.size(); ++i)
            gesture.mouseMove(nullptr, engine.get(), pts[i], pressure[i], false, -1);
        gesture.mouseUp(nullptr, engine.get(), pts.back(), pressure.back(), false, -1);
    }
    // Gives one row-major vector per channel, in the order SmudgeModel::planes uses, so the two
    // compare directly. The mask is not part of it.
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
    // A missing row counts as empty, so tests need not tell a row that was never made from one
    // that was cleared.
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
    // The second stroke crosses the half-selected column 45 of the band. The third changes the
    // pressure inside both segments, up from 0x2000 to 0xC000 and down to 0x8000.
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
            // A point nearer than one step yields no stamp. Position and pressure are both kept,
            // so the next segment is measured from the last stamp and not from the skipped point.
            if (std::sqrt(dx * dx + dy * dy) < 1.0f)
                continue;
            model.last = last;
            model.segment(last, c.pts[i], lastPressure, c.pressure[i], 1.0f);
            // The next segment starts where the last stamp fell, not at the point given. Starting
            // from c.pts[i] would shift the later stamps by the remainder.
            last = model.last;
            lastPressure = c.pressure[i];
        }
        const auto after = colourPlanes();
        EXPECT_EQ(after, model.planes);
        EXPECT_NE(after, before);
        // The band ends at column 45, so from column 46 on the selection is 0 and the stroke must
        // leave the samples alone, even though its path runs on to x = 70.
        if (sel) {
            for (int y = 0; y < kH; ++y)
                for (int x = 46; x < kW; ++x)
                    ASSERT_EQ(after[0][static_cast<size_t>(y) * kW + x], before[0][static_cast<size_t>(y) * kW + x]);
        }
        // The whole stroke makes a single undo step, however many segments it has, and applying
        // that step brings back the samples from before the press.
        EXPECT_EQ(engine->pushed.size(), 1u);
        engine->pushed[0]->apply(true);
        EXPECT_EQ(colourPlanes(), before);
        EXPECT_FALSE(gesture.isBusy());
        EXPECT_EQ(capture->captured, 0);
    }
}

// Alpha is dragged like a colour plane, but a pixel with alpha 0 must not hand over its colour.
// Column 55 lies seven columns right of the border at 48 and under the stroke, so it receives
// transparency from the red half.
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
    // A smudge that ignored the source's alpha would bring red into channel 0 and take blue from
    // channel 2 here.
    EXPECT_EQ(layer->channel(0)->valueAt(Point(55, 40)), 0);
    EXPECT_EQ(layer->channel(2)->valueAt(Point(55, 40)), 0xFFFF);
    ASSERT_EQ(engine->pushed.size(), 1u);
    engine->pushed[0]->apply(true);
    EXPECT_EQ(pixelsOf(layer), before);
}

TEST_F(PenModesTest, SmudgeFirstDabWithAndWithoutAColour)
{
    // Press and release at one point leave no segment to drag along. So any change comes from the
    // first dab, which paints when smudgeSource is set and does nothing when it is null.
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
        // The gesture outlives dab, which ends with this pass of the loop, so the pointer is
        // cleared before it would dangle.
        gesture.smudgeSource = nullptr;
    }
}

// Smudge strokes partly or wholly off the layer, against the same strokes
// on the layer marked boundless with a selection of exactly its extent:
// there the walk covers every stamp of each segment, with the same limit
// on every pixel. The pixels, the alpha and the walk's place and count
// must match after every segment.
TEST_F(PenModesTest, SmudgeOffTheLayerEndsAsTheWholeWalk)
{
    struct Stroke {
        const char* name;
        float radius, spacing;
        std::vector<TmpPoint<float>> pts;
        std::vector<uint16_t> pressure;
    };
    const std::vector<Stroke> strokes = {
        {"in from the left", 5, 1, {pt(-30, 20.5f), pt(40, 33)}, {0xFFFF, 0xFFFF}},
        {"out over the top and back", 7.5f, 0.5f, {pt(10, 10), pt(30.25f, -25), pt(61, 12.75f)},
         {0xFFFF, 0x8000, 0xFFFF}},
        {"out over the right and bottom", 4, 1, {pt(170, 130), pt(231.5f, 167)}, {0xC000, 0x4000}},
        {"round the outside", 6, 1, {pt(-50, -50), pt(250, -30), pt(250, 190), pt(-20, 170)},
         {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
        {"a stamp larger than the layer", 150, 1, {pt(20, 20), pt(41, 60)}, {0xFFFF, 0xFFFF}},
        {"corner to corner from far off", 3, 0.5f, {pt(-200, -150), pt(400, 300)}, {0xFFFF, 0xFFFF}},
        // Past the right edge, where a float's mask still stores samples.
        {"from beyond the right edge leftwards", 5, 1, {pt(300, 40), pt(150, 45.5f)}, {0xFFFF, 0xFFFF}},
    };
    // The kinds are a layer without alpha, one with alpha at 16 bits, one with alpha at 8 bits,
    // and a layer made floating through savedTarget.
    enum Kind { Plain, Masked, Masked8, Float };
    for (Kind kind : {Plain, Masked, Masked8, Float})
        for (const Stroke& st : strokes) {
            SCOPED_TRACE(::testing::Message() << st.name << ", kind " << kind);
            struct Walk {
                std::vector<Pixels> pixels;
                std::vector<TmpPoint<float>> places;
                std::vector<int> counts;
            };
            // Draws the stroke on a fresh document and records pixels, last place and stamp count
            // after each move. With whole set, the layer is boundless and the result serves as the
            // reference for the plain run.
            auto walk = [&](bool whole) {
                paint(kind == Masked8 ? 8 : 16, kind != Plain);
                gesture.block.smudge = 1;
                // paint() has just put back spacing 1 and the fixture's pen, so the stroke's own
                // spacing and pen have to be set after it.
                gesture.block.spacing = st.spacing;
                Pinsel::FormPen stampPen(st.radius, 25);
                engine->strokeForm = &stampPen;
                if (kind == Float) {
                    engine->savedTarget = layer;
                    // Alpha stored past the edge too, as a whole-node fill leaves it.
                    Pixels inside = pixelsOf(layer);
                    // The fill covers what lies past the edge but also overwrites the layer's
                    // alpha. The loop then puts the inner samples back from the last plane of
                    // pixelsOf(), which is the alpha.
                    layer->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
                    for (int y = 0; y < kH; ++y)
                        for (int x = 0; x < kW; ++x)
                            layer->mask->setValueAt(Point(x, y), inside.back()[static_cast<size_t>(y) * kW + x], false);
                }
                if (whole) {
                    layer->boundless = 1;
                    if (kind != Float) {
                        auto* all = new FBitmap16Bit(kW, kH, 1);
                        for (int y = 0; y < kH; ++y)
                            for (int x = 0; x < kW; ++x)
                                all->setValueAt(Point(x, y), 0xFFFF, false);
                        doc.root->appendChannelSlot();
                        doc.root->setChannelSlot(0, all);
                    }
                }
                Walk out;
                gesture.mouseDown(nullptr, engine.get(), st.pts[0], st.pressure[0], false, -1);
                for (size_t i = 1; i < st.pts.size(); ++i) {
                    gesture.mouseMove(nullptr, engine.get(), st.pts[i], st.pressure[i], false, -1);
                    out.pixels.push_back(pixelsOf(layer));
                    out.places.push_back(gesture.lastPoint);
                    out.counts.push_back(gesture.stampCount);
                }
                gesture.mouseUp(nullptr, engine.get(), st.pts.back(), st.pressure.back(), false, -1);
                // The engine, gesture and pen belong to the fixture and live on. strokeForm in
                // particular must stop pointing at stampPen, which ends with this call.
                layer->boundless = 0;
                engine->savedTarget = nullptr;
                engine->strokeForm = &pen;
                return out;
            };
            // The starting pixels come from a document of their own, since both walks repaint the
            // fixture's. The temporary lives until the end of the statement, long enough for
            // pixelsOf() to read it.
            const Pixels before = pixelsOf(makePaintDoc(kind == Masked8 ? 8 : 16, kind != Plain, kW, kH).layer);
            const Walk cut = walk(false);
            const Walk whole = walk(true);
            ASSERT_EQ(cut.pixels.size(), whole.pixels.size());
            for (size_t i = 0; i < cut.pixels.size(); ++i) {
                SCOPED_TRACE(::testing::Message() << "after segment " << i + 1);
                // On a float the alpha is the outline: only the colour moves.
                if (kind == Float) {
                    EXPECT_TRUE(cut.pixels[i].back() == before.back()) << "the float's transparency changed";
                }
                // Place and count must match exactly, not just the pixels: later segments start
                // from them, so a difference off the layer would show only once the stroke comes
                // back.
                EXPECT_EQ(cut.places[i].x, whole.places[i].x);
                EXPECT_EQ(cut.places[i].y, whole.places[i].y);
                EXPECT_EQ(cut.counts[i], whole.counts[i]);
                ASSERT_EQ(cut.pixels[i].size(), whole.pixels[i].size());
                for (size_t p = 0; p < cut.pixels[i].size(); ++p)
                    ASSERT_TRUE(cut.pixels[i][p] == whole.pixels[i][p]) << "plane " << p;
            }
            // Every stroke but the one wholly outside moves some colour.
            if (std::string(st.name) != "round the outside")
                EXPECT_NE(cut.pixels.back(), before);
            else
                EXPECT_EQ(cut.pixels.back(), before);
        }
}

namespace {

// Holds the size of the largest block requested through recordLargest() since it was last set to
// 0.
std::atomic<size_t> largestBlock{0};
void* recordLargest(size_t size)
{
    size_t seen = largestBlock.load();
    // A failed exchange reloads seen, so the loop tries again only while this size is still the
    // larger one. A bigger value stored by another thread in between is kept.
    while (size > seen && !largestBlock.compare_exchange_weak(seen, size)) {
    }
    return std::malloc(size);
}

} // namespace

// A smudge along a segment far longer than the layer works on the layer
// only: its buffers stay the layer's size, while every stamp of the walk
// still counts and the walk ends where it would.
TEST_F(PenModesTest, SmudgeAlongAFarSegmentWorksOnlyOverTheLayer)
{
    paint(16, true);
    gesture.block.smudge = 1;
    const Pixels before = pixelsOf(layer);
    gesture.mouseDown(nullptr, engine.get(), pt(-100000, 40), 0xFFFF, false, -1);
    // Counting starts after the press and stops right after the move, so only blocks requested by
    // the long segment are measured.
    largestBlock = 0;
    const RawAllocator old = setRawAllocator({recordLargest, nullptr});
    gesture.mouseMove(nullptr, engine.get(), pt(100000, 41), 0xFFFF, false, -1);
    setRawAllocator(old);
    // The walk's buffers over the whole segment would take megabytes each;
    // over the layer they take kilobytes.
    EXPECT_LT(largestBlock.load(), size_t{1} << 18);
    // The press counts as one stamp. The segment is a hair longer than 200000, so spacing 1 adds
    // 200000 more, nearly all of them off the layer.
    EXPECT_EQ(gesture.stampCount, 1 + 200000);
    // Neighbouring floats near 100000 are 1/128 apart, about 0.008, so the tolerance allows for
    // one such step.
    EXPECT_NEAR(gesture.lastPoint.x, 100000, 0.01);
    EXPECT_NE(pixelsOf(layer), before);
    gesture.mouseUp(nullptr, engine.get(), pt(100000, 41), 0xFFFF, false, -1);
    ASSERT_EQ(engine->pushed.size(), 1u);
    engine->pushed[0]->apply(true);
    EXPECT_EQ(pixelsOf(layer), before);
}

TEST_F(PenModesTest, CloneSourceOffsetAndItsKeepingAcrossStrokes)
{
    gesture.block.clone = 1;
    auto src = [&](int x, int y) { return layer->channel(0)->valueAt(Point(x, y)); };
    // An untouched twin of the document supplies the expected samples. The source areas used below
    // stay clear of what the strokes paint, so the layer's own samples there are still the
    // original ones.
    PaintDoc fresh = makePaintDoc(16, false, kW, kH);
    auto orig = [&](int x, int y) { return fresh.layer->channel(0)->valueAt(Point(x, y)); };
    // Without a source a press does nothing.
    gesture.mouseDown(nullptr, engine.get(), pt(30, 30), 0xFFFF, false, -1);
    EXPECT_FALSE(gesture.isBusy());
    // Ctrl-release picks the source.
    engine->modifiers = Pinsel::CtrlHeld;
    // No press comes before this release: with Ctrl held, the release alone sets the reference and
    // its point.
    gesture.mouseUp(nullptr, engine.get(), pt(20, 25), 0xFFFF, false, -1);
    engine->modifiers = 0;
    EXPECT_EQ(gesture.reference.node, layer);
    EXPECT_EQ(gesture.referenceOffset.x, 20);
    stroke({pt(60, 50), pt(70, 50)}, {0xFFFF, 0xFFFF});
    // The first stroke after the choice fixes the origin at its press. From (20, 25) to (60, 50)
    // the offset is 40 across and 25 down, so (70, 50) takes its colour from (30, 25).
    EXPECT_EQ(gesture.origin.x, 60);
    // Full coverage at the stamp's centre: the pixel from 40 to the left.
    EXPECT_EQ(src(60, 50), orig(20, 25));
    EXPECT_EQ(src(70, 50), orig(30, 25));
    // A second stroke keeps the offset.
    stroke({pt(80, 30), pt(80, 31)}, {0xFFFF, 0xFFFF});
    // The origin was not set anew: 80 - 40 = 40 and 30 - 25 = 5. A fresh origin would have copied
    // from (20, 25) again.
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
    // Still two items after another move, so the lines of earlier moves do not pile up in the row.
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
    // The gesture belongs to the fixture and outlives the local document, so the reference is let
    // go first.
    gesture.reference.observe(nullptr);
}

TEST_F(PenModesTest, ADeletedReferenceIsForgotten)
{
    gesture.block.clone = 1;
    PaintDoc other = makePaintDoc(16, false, 40, 40);
    FBitmap* victim = other.layer;
    gesture.reference.observe(victim);
    EXPECT_EQ(gesture.reference.node, victim);
    // The node is only detached here, and the test deletes it itself below. The reference must
    // already be gone at this point, not just once the node is destroyed.
    other.data->removeChildAt(0, true);
    EXPECT_EQ(gesture.reference.node, nullptr);
    delete victim;
    const Pixels before = pixelsOf(layer);
    gesture.mouseDown(nullptr, engine.get(), pt(30, 30), 0xFFFF, false, -1);
    // With its reference gone the clone acts as if no source had been picked: the press starts
    // nothing.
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
