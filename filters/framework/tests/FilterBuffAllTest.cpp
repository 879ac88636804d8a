// The whole-image frame's idle flush: the blocks the update cache marks
// reach the target while the engine runs, and the end of the pass makes
// the same bytes as a run without flushes.
#include <set>
#include <utility>

#include "FrameworkFixtures.h"
#include "filters/framework/FilterCommonFunction.h"

namespace QV::filtertest {
namespace {

using Block = std::pair<int, int>;

// Paints blocks through the accessors in two steps with a progress step
// between them, which flushes when the clock has moved past the interval.
class TwoStepPainter : public FilterCommonFunction {
public:
    explicit TwoStepPainter(bool flushBetween) : flushBetween_(flushBetween) {}

    void processWhole(Pinsel* engine, const Rect&, const Rect& v) override
    {
        paint(v, 0, 0, 0x1111, 0x8000, true);
        paint(v, 2, 1, 0x2222, 0, true);
        paint(v, 1, 0, 0x3333, 0, false);   // written, not marked
        if (flushBetween_)
            static_cast<StepEngine*>(engine)->now += idleInterval + 1;
        stepProgress(engine, 0);
        atFlush = snapshot(runTarget());
        paint(v, 0, 0, 0x4444, 0x3000, true);   // a flushed block again
        paint(v, 1, 1, 0x5555, 0, true);
    }

    Snapshot atFlush;

private:
    void paint(const Rect& v, int bx, int by, uint16_t base, uint16_t maskValue, bool notify)
    {
        for (int y = by * 64; y < by * 64 + 64; ++y)
            for (int x = bx * 64; x < bx * 64 + 64; ++x) {
                const Point p(x, y);
                if (!inside(p) || !v.isSet())
                    continue;
                PixelValues values;
                for (int c = 0; c < channelCount; ++c)
                    values.add(static_cast<uint16_t>(base ^ (x * 7 + y * 13 + c * 5)));
                if (notify) {
                    putPixel(p, values);
                    if (maskValue)
                        putPlaneValue(p, maskValue);
                } else {
                    for (int c = 0; c < channelCount; ++c)
                        destinationPlanes[c][pixelIndex(p)] = *values.at(c);
                }
            }
    }

    bool flushBetween_;
};

class IdleFlush : public FrameworkTest {
protected:
    void makeCase()
    {
        makeDocument(200, 130);
        fillRandom(layer, 12);
        // A soft selection: a block merged twice would be blended twice.
        selectRect(5, 5, 190, 120, 0x9000);
    }
    std::set<Block> changedBlocks(const Snapshot& a, const Snapshot& b) const
    {
        std::set<Block> out;
        const size_t plane = static_cast<size_t>(layer->width) * layer->height;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) {
                const size_t at = i % plane;
                out.insert({static_cast<int>(at % layer->width) / 64, static_cast<int>(at / layer->width) / 64});
            }
        return out;
    }
};

TEST_F(IdleFlush, WritesBackExactlyTheMarkedBlocksAndTheEndGivesTheBytesOfARunWithoutFlushes)
{
    makeCase();
    const Snapshot before = snapshot(layer);
    auto* quiet = new TwoStepPainter(false);
    run(quiet);
    EXPECT_EQ(quiet->atFlush, before);   // no flush: nothing written yet
    const Snapshot once = snapshot(layer);
    EXPECT_EQ(changedBlocks(before, once), (std::set<Block>{{0, 0}, {1, 0}, {2, 1}, {1, 1}}));

    makeCase();
    auto* flushing = new TwoStepPainter(true);
    run(flushing);
    EXPECT_EQ(changedBlocks(before, flushing->atFlush), (std::set<Block>{{0, 0}, {2, 1}}));
    EXPECT_EQ(snapshot(layer), once);
    ASSERT_EQ(engine->pushed.size(), 1u);
    engine->pushed[0]->apply(true);
    EXPECT_EQ(snapshot(layer), before);
}

TEST_F(IdleFlush, AFlushOutsideARunDoesNothing)
{
    makeCase();
    auto* f = new TwoStepPainter(true);
    run(f);
    const Snapshot after = snapshot(layer);
    ASSERT_NE(f->updateCache, nullptr);
    f->updateCache->markAll(true);
    f->onIdle(engine.get());
    EXPECT_EQ(snapshot(layer), after);
}

} // namespace
} // namespace QV::filtertest
