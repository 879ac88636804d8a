// The same bytes and the same undo with any worker count.
#include "FrameworkFixtures.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "filters/framework/FilterOutFocus3.h"
#include "filters/framework/FilterSharp.h"
#include "filters/framework/point/FilterMozaic3.h"
#include "filters/framework/point/FilterToneCurve.h"

namespace QV::filtertest {
namespace {

class EveryCore : public FrameworkTest {
protected:
    void TearDown() override
    {
        setWorkerCount(0);
        FrameworkTest::TearDown();
    }
    // The layer after the filter and the undo's size, for a worker count.
    std::pair<Snapshot, int> runWith(int workers, Pinsel::Filter* (*make)())
    {
        setWorkerCount(workers);
        makeDocument(260, 190);
        fillRandom(layer, 31);
        auto* c = new FBitmap16Bit(root->width, root->height, 1);
        for (int y = 0; y < root->height; ++y)
            for (int x = 0; x < root->width; ++x)
                c->setValueAt(Point(x, y), x > 20 && y > 10 ? static_cast<uint16_t>((x * 977 + y * 131) & 0xFFFF) : 0, false);
        root->appendChannelSlot();
        root->setChannelSlot(0, c);
        const Snapshot before = snapshot(layer);
        run(make());
        EXPECT_EQ(engine->pushed.size(), 1u);
        const Snapshot after = snapshot(layer);
        const int size = engine->pushed.empty() ? 0 : engine->pushed[0]->memorySize();
        if (!engine->pushed.empty())
            engine->pushed[0]->apply(true);
        EXPECT_EQ(snapshot(layer), before) << workers;
        return {after, size};
    }
};

Pinsel::Filter* makeCurve()
{
    auto* f = new Pinsel::FilterToneCurve();
    int32_t pts[256];
    for (int i = 0; i < 256; ++i)
        pts[i] = 65535 - i * 200;
    f->setCurve(pts, -1);
    return f;
}
Pinsel::Filter* makeMosaic() { return new Pinsel::FilterMozaic3(5, 7); }
Pinsel::Filter* makeBlur() { return new Pinsel::FilterOutFocus3(4.5f, 0, 2, 0); }
Pinsel::Filter* makeSharp() { return new Pinsel::FilterSharp(3); }

TEST_F(EveryCore, BlocksFramesAndConvolutionsGiveTheSameBytesAndUndo)
{
    for (auto make : {makeCurve, makeMosaic, makeBlur, makeSharp}) {
        const auto one = runWith(1, make);
        for (int workers : {2, 3, 8}) {
            const auto many = runWith(workers, make);
            EXPECT_TRUE(many.first == one.first) << workers;
            EXPECT_EQ(many.second, one.second) << workers;
        }
    }
}

} // namespace
} // namespace QV::filtertest
