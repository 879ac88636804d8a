// Softening a selection mask with the defocus filter: the same pixels as
// the filter run directly over the grown content, nothing for an empty
// mask, a cancel answered false, the engine's state given back, and the
// feather Aid going through it once it is installed.
#include "FrameworkFixtures.h"
#include "engine/tools/aids/AidSelection.h"
#include "filters/framework/FilterOutFocus3.h"

namespace QV::filtertest {
namespace {

class OutFocusMaskTest : public FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        makeDocument(200, 150);
    }
    void TearDown() override
    {
        Pinsel::setFocusMask(nullptr);
        FrameworkTest::TearDown();
    }

    static std::unique_ptr<FBitmap> squareMask(int l, int t, int r, int b)
    {
        std::unique_ptr<FBitmap> m(FBitmap::createNBit(200, 150, 1, 16, nullptr));
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x)
                m->setValueAt(Point(x, y), 0xFFFF, false);
        return m;
    }
    static std::unique_ptr<FBitmap> copyOf(FBitmap* m)
    {
        std::unique_ptr<FBitmap> c(m->cloneAs(m->width, m->height, m->creationFlag, false));
        c->copyContent(m);
        return c;
    }

    // The defocus filter run straight over the tiles of the content grown
    // by the radius, without going through the mask operation.
    void reference(FBitmap* m, int radius, int l, int t, int r, int b)
    {
        Pinsel::FilterOutFocus3 f(static_cast<float>(radius), radius / 10, 1);
        Pinsel plain(m, nullptr);
        const Array<FBitmap*> none;
        Rect tiles;
        tiles.set((l - radius) / 64, (t - radius) / 64, (r + radius) / 64, (b + radius) / 64, false);
        ASSERT_TRUE(f.beginApply(nullptr, &plain));
        f.progressOn = 0;
        f.runOn(&plain, none, &tiles);
        f.endApply(nullptr, &plain);
        ASSERT_EQ(f.lastError, 0);
    }
};

TEST_F(OutFocusMaskTest, EqualsTheDefocusFilterOverTheGrownContentAndGivesASoftEdge)
{
    for (int radius : {1, 2, 6, 12, 25}) {
        auto mask = squareMask(80, 60, 119, 89);
        auto expected = copyOf(mask.get());
        reference(expected.get(), radius, 80, 60, 119, 89);
        Pinsel::ComposeFilter other;
        engine->strokeCompose = &other;
        EXPECT_TRUE(Pinsel::outFocusMask(engine.get(), nullptr, mask.get(), radius)) << radius;
        EXPECT_EQ(snapshot(mask.get()), snapshot(expected.get())) << radius;
        EXPECT_EQ(engine->target, layer);
        EXPECT_EQ(engine->strokeCompose, &other);
        engine->strokeCompose = nullptr;
        if (radius < 2)
            continue;   // the one-pixel kernel is its centre alone
        // Soft on both sides of the old edge, untouched beyond the reach.
        const uint16_t inside = mask->valueAt(Point(80, 75));
        const uint16_t outside = mask->valueAt(Point(79, 75));
        EXPECT_GT(inside, 0) << radius;
        EXPECT_LT(inside, 0xFFFF) << radius;
        EXPECT_GT(outside, 0) << radius;
        EXPECT_LT(outside, inside) << radius;
        EXPECT_EQ(mask->valueAt(Point(80 - radius - 1, 75)), 0) << radius;
        if (radius < 14) {   // the square's middle lies that far inside
            EXPECT_EQ(mask->valueAt(Point(100, 75)), 0xFFFF) << radius;
        }
    }
}

TEST_F(OutFocusMaskTest, AnEmptyMaskOrNoRadiusProcessesNothing)
{
    std::unique_ptr<FBitmap> empty(FBitmap::createNBit(200, 150, 1, 16, nullptr));
    EXPECT_TRUE(Pinsel::outFocusMask(engine.get(), nullptr, empty.get(), 5));
    EXPECT_EQ(engine->shown, 0);
    auto mask = squareMask(10, 10, 20, 20);
    const Snapshot before = snapshot(mask.get());
    EXPECT_TRUE(Pinsel::outFocusMask(engine.get(), nullptr, mask.get(), 0));
    EXPECT_EQ(snapshot(mask.get()), before);
    EXPECT_EQ(engine->shown, 0);
    EXPECT_FALSE(Pinsel::outFocusMask(engine.get(), nullptr, nullptr, 5));
    EXPECT_EQ(engine->target, layer);
}

TEST_F(OutFocusMaskTest, ACancelAnswersFalseAndGivesTheEngineBack)
{
    auto mask = squareMask(80, 60, 119, 89);
    engine->stopAt = 1;
    EXPECT_FALSE(Pinsel::outFocusMask(engine.get(), nullptr, mask.get(), 6));
    EXPECT_GE(engine->steps, 1);
    EXPECT_EQ(engine->target, layer);
    EXPECT_EQ(engine->strokeCompose, nullptr);
}

TEST_F(OutFocusMaskTest, FeatherGoesThroughItOnceInstalledAndACancelKeepsTheSelection)
{
    selectRect(80, 60, 119, 89);
    auto expected = copyOf(root->channel(0));
    reference(expected.get(), 6, 80, 60, 119, 89);
    const Snapshot before = snapshot(root->channel(0));

    Pinsel::setFocusMask(Pinsel::outFocusMask);
    engine->stopAt = 1;
    engine->startAid(new Pinsel::AidSelectionOutFocus(nullptr, 0, 6));
    EXPECT_EQ(snapshot(root->channel(0)), before);
    EXPECT_TRUE(engine->pushed.empty());

    engine->stopAt = -1;
    engine->startAid(new Pinsel::AidSelectionOutFocus(nullptr, 0, 6));
    ASSERT_EQ(engine->pushed.size(), 1u);
    EXPECT_EQ(snapshot(root->channel(0)), snapshot(expected.get()));
    EXPECT_EQ(engine->target, layer);
    engine->pushed[0]->apply(true);
    EXPECT_EQ(snapshot(root->channel(0)), before);
}

} // namespace
} // namespace QV::filtertest
