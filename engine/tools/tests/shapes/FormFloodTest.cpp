// The flood shapes: one seed, floods along a path, the colour range and
// the lasso clip, on real layers.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/tests/NoisePlanes.h"
#include "engine/geometry/GStroke.h"
#include "engine/geometry/flood/FloodFill.h"
#include "engine/tools/shapes/FormFlood.h"
#include "../ToolFixtures.h"

namespace QV::tooltest {
namespace flood_shape_test {

using Flood = Pinsel::FormFlood;

// Logs every seed the shape floods from.
class RecordingFlood : public Flood {
public:
    using Flood::Flood;
    // Logs the seed, cut to whole pixels, then runs the real fill, so the shape behaves as usual.
    // The order of the log is the order in which fills started.
    FBitmap16Bit* floodAt(Pinsel* e, const TmpPoint<float>& p, const Rect* clip, const ChannelValues* ref,
                          const uint16_t* alpha) override
    {
        seeds.push_back(Point(static_cast<int>(p.x), static_cast<int>(p.y)));
        return Flood::floodAt(e, p, clip, ref, alpha);
    }
    std::vector<Point> seeds;
};

// Runs on a 16-bit layer without a mask unless a test makes its own document.
class FloodTest : public EngineTest {
protected:
    void SetUp() override { makeDocument(16, false); }

    // Vertical stripes of `width` columns, alternating two far colours.
    void stripes(int width)
    {
        for (int y = 0; y < layer->height; ++y)
            for (int x = 0; x < layer->width; ++x) {
                // Columns 0 to width - 1 are dark, the next width columns light, and so on. The
                // two differ by 0xE000 = 57344 in each colour, far beyond the tolerances used with
                // them, so a fill stays inside its stripe.
                const uint16_t v = (x / width) % 2 ? 0xF000 : 0x1000;
                layer->setValuesAt(Point(x, y), ChannelValues(Color16{v, v, v, 0xFFFF}), false);
            }
    }

    // Feeds the points to the shape one by one. addPoint() also puts overlay strokes in list,
    // which belong to the caller and are deleted here. The closed flag is set last, on the
    // finished path.
    void path(Flood& f, const std::vector<TmpPoint<float>>& pts, bool closed = false)
    {
        Array<GStroke*> list;
        uint8_t clear = 0;
        int i = 0;
        for (const auto& p : pts)
            f.addPoint(p, i++, list, clear);
        for (int k = 0; k < list.count(); ++k)
            delete list[k];
        f.points.extra = closed ? 1 : 0;
    }
};

TEST_F(FloodTest, OneSeedMatchesTheBareFill)
{
    stripes(30);
    for (int aa : {0, 2, 4}) {
        // The arguments are tolerance, antialias, lasso clip, colour range and softness, in that
        // order.
        Flood f(8192, aa, 0, 0, 2048);
        std::unique_ptr<FBitmap> m(f.makeMaskAt(nullptr, engine.get(), pt(40.5f, 20.7f)));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->width, layer->width);
        EXPECT_EQ(m->height, layer->height);
        EXPECT_EQ(m->offset.x, 0);
        FBitmap16Bit ref(layer->width, layer->height, 1);
        Rect all;
        // The corners are inclusive, hence the - 1. The fractional seed (40.5, 20.7) has to act
        // like pixel (40, 20) of the bare fill.
        all.set(0, 0, layer->width - 1, layer->height - 1, false);
        ASSERT_TRUE(floodFill(ref, *layer, Point(40, 20), 8192, aa, &all, nullptr, nullptr, nullptr));
        EXPECT_EQ(testing::pixelsOf(m.get()), testing::pixelsOf(&ref)) << aa;
    }
}

TEST_F(FloodTest, SeedsAtAndOutsideTheEdges)
{
    Flood f(8192, 2, 0, 0, 2048);
    const float w = static_cast<float>(layer->width), h = static_cast<float>(layer->height);
    struct Case {
        TmpPoint<float> p;
        bool mask;
    };
    // The right and bottom edges are exclusive, so x = w is outside while w - 0.5 hits the last
    // column. A cast alone would turn -0.5 into column 0, and 1e30 fits no int, so the range has
    // to be tested on the float.
    for (const Case& c : {Case{pt(w, 5), false}, Case{pt(5, h), false}, Case{pt(-0.5f, 5), false},
                          Case{pt(w - 0.5f, 5), true}, Case{pt(5, h - 0.5f), true}, Case{pt(1e30f, 5), false}}) {
        std::unique_ptr<FBitmap> m(f.makeMaskAt(nullptr, engine.get(), c.p));
        EXPECT_EQ(m != nullptr, c.mask) << c.p.x << "," << c.p.y;
        if (m) {
            EXPECT_EQ(m->valueAt(Point(static_cast<int>(c.p.x), static_cast<int>(c.p.y))), 0xFFFF);
        }
    }
}

TEST_F(FloodTest, PathFloodStartsAFillOnlyOutsideWhatIsCovered)
{
    stripes(10);
    RecordingFlood f(8192, 0, 0, 0, 2048);
    const std::vector<TmpPoint<float>> pts = {pt(3, 40), pt(47.5f, 40), pt(47.5f, 60), pt(21, 60)};
    path(f, pts);
    FBitmap* raw = nullptr;
    // The mask comes back through the raw pointer and belongs to the caller, so a unique_ptr takes
    // it over at once.
    f.makeMask(nullptr, engine.get(), raw);
    std::unique_ptr<FBitmap> m(raw);
    ASSERT_NE(m, nullptr);
    // The stepping rule as plain code: a new fill wherever the stripe of the
    // step has not been flooded yet.
    std::vector<Point> expected = {Point(3, 40)};
    // One flag per stripe is enough, because a fill covers its stripe over the full height. The
    // extra entry makes room for a narrower last stripe.
    std::vector<bool> covered(static_cast<size_t>(layer->width / 10 + 1), false);
    covered[0] = true;
    for (size_t i = 1; i < pts.size(); ++i) {
        const float dx = pts[i].x - pts[i - 1].x, dy = pts[i].y - pts[i - 1].y;
        // One step more than the whole length keeps steps under a pixel. From x = 3 to 47.5 that
        // is 45 steps of 0.989; step 7 is at 9.92, still in stripe 0, and step 8 at 10.91 starts a
        // fill at (10, 40). The later segments cross only stripes already covered, so five seeds
        // remain.
        const int n = static_cast<int>(std::sqrt(dx * dx + dy * dy)) + 1;
        for (int k = 0; k < n; ++k) {
            const float x = pts[i - 1].x + dx * static_cast<float>(k) / static_cast<float>(n);
            const float y = pts[i - 1].y + dy * static_cast<float>(k) / static_cast<float>(n);
            const size_t s = static_cast<size_t>(static_cast<int>(x) / 10);
            if (!covered[s]) {
                covered[s] = true;
                expected.push_back(Point(static_cast<int>(x), static_cast<int>(y)));
            }
        }
    }
    ASSERT_EQ(f.seeds.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(f.seeds[i].x, expected[i].x) << i;
        EXPECT_EQ(f.seeds[i].y, expected[i].y) << i;
    }
    // Stripes 0 to 4 are covered in full, stripe 5 not.
    EXPECT_EQ(m->valueAt(Point(45, 0)), 0xFFFF);
    // The path goes no further right than 47.5 and stripe 5 starts at 50, so no fill reaches it.
    EXPECT_EQ(m->valueAt(Point(55, 0)), 0);
}

TEST_F(FloodTest, LassoClipIsTheFloodTimesTheFilledPath)
{
    stripes(10);
    Flood f(8192, 0, 1, 0, 2048);
    path(f, {pt(5, 10), pt(44, 10), pt(44, 50), pt(5, 50)}, true);
    FBitmap* raw = nullptr;
    f.makeMask(nullptr, engine.get(), raw);
    std::unique_ptr<FBitmap> m(raw);
    ASSERT_NE(m, nullptr);
    // The mask has the size of the path's bounds with both ends included: x from 5 to 44 gives 40
    // columns, y from 10 to 50 gives 41 rows. Its samples are therefore read at layer position
    // minus offset.
    EXPECT_EQ(m->offset.x, 5);
    EXPECT_EQ(m->offset.y, 10);
    EXPECT_EQ(m->width, 40);
    EXPECT_EQ(m->height, 41);
    // The first point's colour is the reference: only the dark stripes
    // 0, 2 and 4 are flooded, inside the path.
    EXPECT_GT(m->valueAt(Point(8 - 5, 30 - 10)), 0xF000);
    EXPECT_EQ(m->valueAt(Point(15 - 5, 30 - 10)), 0);
    EXPECT_GT(m->valueAt(Point(25 - 5, 30 - 10)), 0xF000);
}

TEST_F(FloodTest, LassoClipWithNothingFloodedInsideGivesNoMask)
{
    makeDocument(16, true);
    // Makes the whole layer opaque, so no pixel can match a reference with alpha 0.
    layer->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
    // The first point lies outside the layer: the reference is the channel
    // defaults with alpha 0, which no opaque pixel matches.
    Flood f(8192, 2, 1, 0, 2048);
    path(f, {pt(-20, -20), pt(60, 10), pt(10, 60)}, true);
    FBitmap* raw = nullptr;
    f.makeMask(nullptr, engine.get(), raw);
    EXPECT_EQ(raw, nullptr);
    // Does nothing for the expected null; it frees the mask if the check above fails, since
    // EXPECT_EQ lets the test go on.
    delete raw;
}

// The coverage formula of the colour range, per pixel.
uint16_t rangeCoverage(int diff, int tol, int soft)
{
    if (diff <= tol)
        return 0xFFFF;
    // This test has to come before the division: with a softness of 0 it catches every difference
    // above the tolerance, so soft is not 0 below.
    if (diff >= tol + soft)
        return 0;
    // Falls in a straight line from the tolerance on. For a difference of 9000, (8192 - 9000) *
    // 65535 / 2048 is cut to -25855, which leaves 39680.
    return static_cast<uint16_t>((tol - diff) * 65535 / soft + 65535);
}

TEST_F(FloodTest, ColourRangeFollowsTheFormulaOverRandomPixels)
{
    makeDocument(16, true, 64, 48);
    std::mt19937 rng(33);
    const int tol = 8192, soft = 2048;
    const uint16_t base = 20000;
    for (int y = 0; y < layer->height; ++y)
        for (int x = 0; x < layer->width; ++x) {
            // Values run from 14000 to 25999, so two pixels can differ by up to 11999. That
            // reaches past 8192 + 2048 = 10240 and lets full, partial and zero coverage occur. The
            // fixed seed makes each run the same.
            auto near = [&] { return static_cast<uint16_t>(base + static_cast<int>(rng() % 12000) - 6000); };
            layer->setValuesAt(Point(x, y), ChannelValues(Color16{near(), near(), near(), 0xFFFF}), false);
            layer->mask->setValueAt(Point(x, y), static_cast<uint16_t>(rng() % 30000 + 20000), false);
        }
    struct Case {
        Point first;
        uint16_t refAlpha;
    };
    // Above 2048 the colours count, below it the alpha alone.
    for (uint16_t refAlpha : {uint16_t(40000), uint16_t(1000)}) {
        // The reference is the pixel under the path's first point, (0.5, 0.5), so its alpha
        // decides which rule applies.
        layer->mask->setValueAt(Point(0, 0), refAlpha, false);
        ChannelValues ref;
        layer->valuesAt(Point(0, 0), ref);
        Flood f(tol, 2, 0, 1, soft);
        path(f, {pt(0.5f, 0.5f), pt(30, 30)});
        FBitmap* raw = nullptr;
        f.makeMask(nullptr, engine.get(), raw);
        std::unique_ptr<FBitmap> m(raw);
        ASSERT_NE(m, nullptr);
        int checked = 0;
        for (int y = 0; y < layer->height; ++y)
            for (int x = 0; x < layer->width; ++x) {
                int diff = 0;
                if (refAlpha >= 2048) {
                    ChannelValues px;
                    layer->valuesAt(Point(x, y), px);
                    // The distance is the largest difference among the three colours, not their
                    // sum, and alpha stays out of it.
                    for (int c = 0; c < 3; ++c)
                        diff = std::max(diff, std::abs(static_cast<int>(*px.at(c)) - static_cast<int>(*ref.at(c))));
                } else {
                    // With a reference alpha of 1000 the other pixels, at 20000 or more, differ by
                    // at least 19000. So only pixel (0, 0) itself is expected to be covered.
                    diff = std::abs(static_cast<int>(layer->mask->valueAt(Point(x, y))) - refAlpha);
                }
                const uint16_t want = rangeCoverage(diff, tol, soft);
                const uint16_t got = m->valueAt(Point(x, y));
                if (want != got)
                    ADD_FAILURE() << x << "," << y << " diff " << diff << " want " << want << " got " << got;
                ++checked;
            }
        EXPECT_EQ(checked, 64 * 48);
    }
    EXPECT_EQ(rangeCoverage(9000, tol, soft), 39680);
    EXPECT_EQ(rangeCoverage(8193, tol, soft), 65504);
    EXPECT_EQ(rangeCoverage(10240, tol, soft), 0);
}

TEST_F(FloodTest, ACancelledProgressRaisesStoppedAndLeavesNoMask)
{
    stripes(4);
    for (uint8_t whole : {uint8_t(0), uint8_t(1)}) {
        // With no delay and a refusal to go on, the first progress query cancels the work. Both
        // the path flood and the colour range are run this way.
        engine->progressDelay = 0;
        engine->keepGoing = false;
        Flood f(100, 0, 0, whole, 2048);
        std::vector<TmpPoint<float>> pts;
        // The points are at x = 1, 5, 9 and so on, one in each stripe of four, so the path keeps
        // needing new fills.
        for (int i = 0; i < 40; ++i)
            pts.push_back(pt(static_cast<float>(i * 4 + 1), 20));
        path(f, pts);
        FBitmap* raw = nullptr;
        try {
            f.makeMask(nullptr, engine.get(), raw);
            ADD_FAILURE() << "no cancel";
        } catch (const Err& e) {
            EXPECT_EQ(e.code(), ErrStopped);
        }
        EXPECT_EQ(raw, nullptr);
        // The exception can leave progress levels open; closing them lets the next pass start from
        // depth 0.
        while (engine->progressDepth > 0)
            engine->close();
    }
}

TEST_F(FloodTest, HostileSettingsAreHeld)
{
    Flood f(-5, 99, 0, 0, 1 << 30);
    EXPECT_EQ(f.limitedTolerance(), 0);
    EXPECT_EQ(f.limitedAntialias(), 4);
    EXPECT_EQ(f.limitedSoftness(), 65535);
    // The limit applies when the value is read, not just in the constructor, so a field written
    // directly is held too.
    f.tolerance = 1 << 30;
    EXPECT_EQ(f.limitedTolerance(), 65535);
    std::unique_ptr<FBitmap> m(f.makeMaskAt(nullptr, engine.get(), pt(3, 3)));
    ASSERT_NE(m, nullptr);
    // At a tolerance of 65535 no two 16-bit samples are too far apart, so the fill from (3, 3)
    // reaches this distant pixel.
    EXPECT_EQ(m->valueAt(Point(150, 100)), 0xFFFF);
}

} // namespace flood_shape_test
} // namespace QV::tooltest
