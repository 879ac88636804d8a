// Running a filter inside the coverage: an invert filter confined to the
// selection, one undo record, and a reduced run that always gives the
// target back.
#include "ToolFixtures.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/Filter.h"

namespace QV::tooltest {
namespace {

// Inverts the destination through the coverage list.
class InvertFilter : public Pinsel::Filter {
public:
    void apply(Pinsel* engine, const Array<FBitmap*>& coverage, const Rect* tileRect) override
    {
        ++runs;
        // Noted before the possible throw, so that a failing run also shows which target the
        // engine had.
        seenTarget = engine->target;
        if (throwInside)
            throwError(ErrStopped);
        // The inversion is done on a copy and merged back through the coverage. Inverting the
        // target in place would change pixels outside the selection too.
        std::unique_ptr<FBitmap> inverted(target->cloneAs(target->width, target->height,
                                                          target->creationFlag, false));
        inverted->copyContent(target);
        inverted->invert(false);
        target->mergeFrom(-2, inverted.get(), coverage, false, true, false, tileRect);
    }
    // Returning true lets the run go ahead. The matching end call is expected even when the filter
    // throws in between.
    bool beginApply(void*, Pinsel*) override
    {
        ++begun;
        return true;
    }
    void endApply(void*, Pinsel*) override { ++ended; }

    int runs = 0, begun = 0, ended = 0;
    bool throwInside = false;
    FBitmap* seenTarget = nullptr;
};

// Only the size matters here, so no pixels are copied. The division drops the remainder: 10 by a
// factor of 4 gives 2.
FBitmap* smallCopy(FBitmap* node, int factor)
{
    return FBitmapRGB::create(node->width / factor, node->height / factor, false, false, 8);
}

class ComposeFilterTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A layer with an empty mask is skipped before the filter runs, so the mask is filled to
        // make the runs happen.
        layer->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
    }
    void TearDown() override
    {
        // The reducer is set for the whole process. Left in place, it would make later tests run
        // reduced.
        Pinsel::setReducer(nullptr);
        EngineTest::TearDown();
    }
};

TEST_F(ComposeFilterTest, InvertsOnlyTheSelectedPixelsAsOneRecord)
{
    layer->fill(ChannelValues(Color16{0x1000, 0x2000, 0x3000, 0xFFFF}), false);
    layer->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
    // Both corners are included, so (15, 15) lies inside the selection and (50, 50) outside.
    selectRect(10, 10, 29, 29);
    auto* filter = new InvertFilter();
    Pinsel::ComposeFilter compose(filter);
    const uint16_t before = layer->channel(0)->valueAt(Point(50, 50));
    engine->applyCompose(nullptr, &compose, nullptr);
    EXPECT_EQ(filter->runs, 1);
    EXPECT_EQ(filter->begun, 1);
    EXPECT_EQ(filter->ended, 1);
    EXPECT_EQ(layer->channel(0)->valueAt(Point(50, 50)), before);
    EXPECT_NE(layer->channel(0)->valueAt(Point(15, 15)), before);
    ASSERT_EQ(engine->pushed.size(), 1u);
    engine->pushed[0]->apply(true);
    EXPECT_EQ(layer->channel(0)->valueAt(Point(15, 15)), before);
}

TEST_F(ComposeFilterTest, AReducedRunGivesTheTargetBackEvenWhenTheFilterFails)
{
    Pinsel::setReducer(smallCopy);
    for (bool fail : {false, true}) {
        auto* filter = new InvertFilter();
        // A scale above 1 leads to a reduced run only if a reducer is set; the next test has the
        // same scale without one.
        filter->scale = 4;
        filter->throwInside = fail;
        Pinsel::ComposeFilter compose(filter);
        // The filter's error must not leave this call, as nothing here catches it.
        engine->applyCompose(nullptr, &compose, nullptr);
        EXPECT_EQ(filter->runs, 1);
        // The address is only compared, never followed, because the reduced bitmap may be gone by
        // now.
        EXPECT_NE(filter->seenTarget, layer);
        EXPECT_EQ(engine->target, layer) << fail;
        EXPECT_EQ(filter->ended, 1);
    }
}

TEST_F(ComposeFilterTest, WithoutAReducerTheFilterRunsAtFullSize)
{
    auto* filter = new InvertFilter();
    filter->scale = 4;
    Pinsel::ComposeFilter compose(filter);
    engine->applyCompose(nullptr, &compose, nullptr);
    EXPECT_EQ(filter->seenTarget, layer);
}

TEST_F(ComposeFilterTest, AFullyTransparentLayerIsLeftAlone)
{
    layer->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0), false);
    auto* filter = new InvertFilter();
    Pinsel::ComposeFilter compose(filter);
    engine->applyCompose(nullptr, &compose, nullptr);
    EXPECT_EQ(filter->runs, 0);
    // The compose is complete, so the run was skipped for the empty mask and not for a missing
    // part.
    EXPECT_TRUE(compose.isComplete(engine.get()));
    Pinsel::ComposeFilter none(nullptr);
    // No filter at all must be harmless; returning normally is the whole check.
    engine->applyCompose(nullptr, &none, nullptr);
}

} // namespace
} // namespace QV::tooltest
