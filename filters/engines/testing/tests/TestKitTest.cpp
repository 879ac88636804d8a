// The kit against the engine contract, and the kit against the framework
// for the artistic engines.
#include <gtest/gtest.h>

#include <vector>

#include "filters/engines/artistic/FilterDiffusion.h"
#include "filters/engines/artistic/FilterEmboss.h"
#include "filters/engines/testing/BandDriver.h"
#include "filters/engines/testing/FrameworkRun.h"
#include "filters/engines/testing/PlainImage.h"

namespace QV::testkit {
namespace {

// Records what the driver hands it; writes each row's first sample.
class Recorder : public Pinsel::FilterBuff {
public:
    Recorder() : FilterBuff(0, 0) {}
    void margins(int& t, int& b, int& l, int& r, int& lines, int& kind) override
    {
        ++marginCalls;
        // A band height of 3 is what makes the driver step through the rows by three; the test's
        // expected rows follow from it.
        t = 2, b = 1, l = 1, r = 3, lines = 3, kind = 2;
    }
    int passCount() override { return 2; }
    bool processBuffer(Pinsel*, const Rect&, int, int count, const Point& at, uint16_t*, int, uint16_t* const*,
                       uint16_t*, uint16_t* const* dst, uint16_t*, const uint8_t*) override
    {
        rows.push_back(at.y);
        counts.push_back(count);
        dst[0][0] = 7;
        return true;
    }
    int marginCalls = 0;
    std::vector<int> rows, counts;
};

TEST(BandDriver, FollowsTheContract)
{
    PlainImage img(20, 11, 1);
    Recorder rec;
    BandRun run;
    run.left = 4, run.top = 2, run.right = 9, run.bottom = 8;
    ASSERT_TRUE(runBands(rec, img, run));
    EXPECT_EQ(rec.marginCalls, 1);
    // Rows 2 to 8 are seven, so the bands start at 2, 5 and 8, the last with a single row, and the
    // second pass starts again from the top. Each of the six calls covers columns 4 to 9, hence
    // the count of 6.
    EXPECT_EQ(rec.rows, (std::vector<int>{2, 5, 8, 2, 5, 8}));
    EXPECT_EQ(rec.counts, std::vector<int>(6, 6));
    // The first sample of a band lands on the rectangle's left column, 4. Its neighbours show that
    // nothing else was written or shifted.
    EXPECT_EQ(img.at(0, 4, 2), 7);
    EXPECT_EQ(img.at(0, 5, 2), 0);
    EXPECT_EQ(img.at(0, 3, 2), 0);
    EXPECT_FALSE(run.guardWritten);
}

// Reads one column beyond its declared left margin.
class Overreader : public Pinsel::FilterBuff {
public:
    Overreader() : FilterBuff(0, 0) {}
    void margins(int& t, int& b, int& l, int& r, int& lines, int& kind) override
    {
        t = b = l = r = 1;
        lines = 1;
        kind = 2;
    }
    bool processBuffer(Pinsel*, const Rect&, int, int count, const Point&, uint16_t*, int, uint16_t* const* src,
                       uint16_t*, uint16_t* const* dst, uint16_t*, const uint8_t*) override
    {
        // At x = 0 this reads column -2, while the declared margin ends at column -1, so the
        // sample comes from the guard columns.
        for (int x = 0; x < count; ++x)
            dst[0][x] = src[0][x - 2];
        return true;
    }
};

TEST(BandDriver, TwoPoisonsCatchAReadOutsideTheMargins)
{
    PlainImage a(9, 5, 1), b(9, 5, 1);
    Overreader e1, e2;
    BandRun r1, r2;
    // Both images are all zero, so only the poison can make the results differ. An engine that
    // stays within its margins would give equal planes here.
    r1.poison = 0;
    r2.poison = 0xFFFF;
    runBands(e1, a, r1);
    runBands(e2, b, r2);
    EXPECT_NE(a.planes, b.planes);
}

struct Layer {
    int w, h;
    bool select;
    bool transparent;
    uint32_t seed;
};

// Besides the two ordinary sizes: a single pixel, a very low layer and a very narrow one, with
// selection and transparency switched on in turn.
const Layer kLayers[] = {
    {70, 65, false, false, 1}, {70, 65, true, true, 2}, {1, 1, false, false, 3},
    {129, 3, true, false, 4},  {3, 80, false, true, 5},
};

template <class Make>
void kitEqualsFramework(Make make)
{
    for (const Layer& l : kLayers) {
        PlainImage base(l.w, l.h, 3);
        base.fillRandom(l.seed, l.transparent);
        // Leaves margins on the left and top and the last column unselected: 70 by 65 gives
        // columns 14 to 68 and rows 16 to 64.
        if (l.select)
            base.select(l.w / 5, l.h / 4, l.w - 2, l.h - 1);
        PlainImage viaKit = base, viaKit2 = base, viaFramework = base;
        // One fresh engine for each run, so that no state passes from one to the next. The
        // framework run takes its own, and frees the caller from deleting it.
        std::unique_ptr<Pinsel::FilterBuff> e1(make()), e2(make());
        BandRun r1, r2;
        r2.poison = 0xFFFF;
        ASSERT_TRUE(runBands(*e1, viaKit, r1));
        ASSERT_TRUE(runBands(*e2, viaKit2, r2));
        EXPECT_FALSE(r1.guardWritten || r2.guardWritten);
        // Equal results under both poisons come first: they show that the kit's result does not
        // depend on guard samples, which makes the comparison with the framework meaningful.
        EXPECT_TRUE(viaKit == viaKit2) << l.w << "x" << l.h;
        runThroughFramework(make(), viaFramework);
        EXPECT_TRUE(viaKit == viaFramework) << l.w << "x" << l.h << " seed " << l.seed;
    }
}

TEST(KitAgainstFramework, Emboss)
{
    for (int d : {0, 3, 6})
        kitEqualsFramework([d] { return new FilterEmbossWithData(d); });
}

TEST(KitAgainstFramework, Diffusion)
{
    for (int r : {1, 4, 20})
        kitEqualsFramework([r] { return new FilterDiffusionWithData(r); });
}

} // namespace
} // namespace QV::testkit
