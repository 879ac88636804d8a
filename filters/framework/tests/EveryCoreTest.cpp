// The same bytes and the same undo with any worker count.
#include <atomic>
#include <stdexcept>

#include "FrameworkFixtures.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "filters/framework/FilterMatrix2.h"
#include "filters/framework/FilterOutFocus3.h"
#include "filters/framework/FilterSharp.h"
#include "filters/framework/FilterWhole.h"
#include "filters/framework/ParallelRows.h"
#include "filters/framework/point/FilterMozaic3.h"
#include "filters/framework/point/FilterToneCurve.h"

namespace QV::filtertest {
namespace {

// Runs a table of filters over the same random layer with one worker and then with several, and
// requires equal pixels and an equal undo size. The fixture's runWith sets the worker count,
// rebuilds the document, runs a filter fresh from its factory function, records the result and
// then applies the undo to see that the layer comes back. The factories between the fixture and
// the tests cover blocks, convolutions, turned frames, rows that depend on each other and
// whole-image transforms. A last test drives ParallelRows directly, without a document.
class EveryCore : public FrameworkTest {
protected:
    void TearDown() override
    {
        // The worker count outlives a test, so it goes back to 0, every processor, before the base
        // class cleans up.
        setWorkerCount(0);
        FrameworkTest::TearDown();
    }
    // The layer after the filter and the undo's size, for a worker count.
    std::pair<Snapshot, int> runWith(int workers, Pinsel::Filter* (*make)(), int width = 260, int height = 190)
    {
        setWorkerCount(workers);
        makeDocument(width, height);
        // The fixed seed gives each run the same starting pixels; without it, results for
        // different worker counts could not be compared.
        fillRandom(layer, 31);
        auto* c = new FBitmap16Bit(root->width, root->height, 1);
        // A soft selection: nothing at columns 0 to 20 and rows 0 to 10, and beyond them values
        // that wrap at 16 bits. At (21, 11) the value is 20517 + 1441 = 21958; at (67, 11) it is
        // 66900, which wraps to 1364. Neighbouring pixels so blend by different amounts.
        for (int y = 0; y < root->height; ++y)
            for (int x = 0; x < root->width; ++x)
                c->setValueAt(Point(x, y), x > 20 && y > 10 ? static_cast<uint16_t>((x * 977 + y * 131) & 0xFFFF) : 0, false);
        root->appendChannelSlot();
        root->setChannelSlot(0, c);
        const Snapshot before = snapshot(layer);
        snapshotBefore_ = before;
        run(make());
        EXPECT_EQ(engine->pushed.size(), 1u);
        // The result and the undo's size are taken before the undo is applied, because applying it
        // puts the old pixels back into the layer.
        const Snapshot after = snapshot(layer);
        const int size = engine->pushed.empty() ? 0 : engine->pushed[0]->memorySize();
        if (!engine->pushed.empty())
            engine->pushed[0]->apply(true);
        EXPECT_EQ(snapshot(layer), before) << workers;
        return {after, size};
    }
    // The layer as it was before the latest runWith, kept so that a test can tell whether the
    // filter changed anything.
    Snapshot snapshotBefore_;
};

Pinsel::Filter* makeCurve()
{
    auto* f = new Pinsel::FilterToneCurve();
    int32_t pts[256];
    // A falling curve, from 65535 at index 0 down to 65535 - 255 * 200 = 14535 at index 255.
    for (int i = 0; i < 256; ++i)
        pts[i] = 65535 - i * 200;
    f->setCurve(pts, -1);
    return f;
}
Pinsel::Filter* makeMosaic() { return new Pinsel::FilterMozaic3(5, 7); }
Pinsel::Filter* makeBlur() { return new Pinsel::FilterOutFocus3(4.5f, 0, 2, 0); }
Pinsel::Filter* makeBlurOnGrid() { return new Pinsel::FilterOutFocus3(6.0f, 0, 2, 2); }
Pinsel::Filter* makeSharp() { return new Pinsel::FilterSharp(3); }
// An uneven kernel with negative weights, divided by its sum, mask plane too.
Pinsel::Filter* makeMatrix()
{
    auto* f = new Pinsel::FilterMatrix();
    // The weights add up to 11 + 56 + 11 = 78.
    const int16_t k[15] = {1, -2, 3, 4, 5, 6, 7, 30, 7, 6, 5, 4, 3, -2, 1};
    f->setMatrix(1, 1, 2, 2, 1, k, 1, 0);
    return f;
}
Pinsel::Filter* makeUnsharpColumns()
{
    auto* f = new Pinsel::FilterMatrix2(3, 0);
    const int16_t k[25] = {1, 2, 3, 2, 1, 2, 4, 6, 4, 2, 3, 6, 9, 6, 3, 2, 4, 6, 4, 2, 1, 2, 3, 2, 1};
    f->setMatrix(2, 2, 2, 2, 2, k, 1, 0);
    f->unsharp = 1;
    return f;
}

// Blur where the edges are, by the Sobel gradient, thresholded.
Pinsel::Filter* makeEdgeBlur()
{
    auto* f = new Pinsel::FilterOutFocus3(3.0f, 0, 2, 0);
    f->edgeMode = 3;
    f->edgeThreshold = 12000;
    return f;
}
Pinsel::Filter* makeTurnedMatrix()
{
    // The downcast holds only as long as makeMatrix creates a FilterMatrix; change the two
    // together.
    auto* f = static_cast<Pinsel::FilterMatrix*>(makeMatrix());
    f->orientation = 1;
    return f;
}
Pinsel::Filter* makeMirroredSharp()
{
    auto* f = new Pinsel::FilterSharp(5);
    f->orientation = 3;
    f->edgeMode = 1;
    f->edgeInvert = 1;
    return f;
}

// Each output row reads the row it wrote above: its calls run in order,
// the fill and the write-back around them on every worker.
class RunningMean : public Pinsel::FilterBuff {
public:
    RunningMean() : FilterBuff(2, 0) {}
    void margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind) override
    {
        // The one row of top margin is what lets the first row of a call read the row above it.
        top = 1;
        bottom = left = right = 0;
        lines = 5;
        kind = 2;
    }
    bool processBuffer(Pinsel*, const Rect& rect, int stride, int count, const Point& position, uint16_t*,
                       int channels, uint16_t* const* source, uint16_t*, uint16_t* const* destination, uint16_t*,
                       const uint8_t*) override
    {
        // A call handles up to five rows and stops early at the bottom of the rectangle.
        for (int k = 0; k < 5 && position.y + k <= rect.bottom; ++k)
            for (int c = 0; c < channels; ++c)
                for (int x = 0; x < count; ++x) {
                    const long at = static_cast<long>(k) * stride + x;
                    // For k = 0 this reads the last row of the call before, so calls out of order
                    // would give other bytes. The sum is made in int and cannot overflow: 100 with
                    // 51 above it gives 75.
                    destination[c][at] = static_cast<uint16_t>((source[c][at] + destination[c][at - stride]) / 2);
                }
        return true;
    }
};
Pinsel::Filter* makeRunningMean() { return new RunningMean(); }

// Rows that read only the source, five a call, reaching two rows up and
// three down: calls cross block rows and bands.
class WindowSum : public Pinsel::FilterBuff {
public:
    WindowSum() : FilterBuff(0, 0) {}
    void margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind) override
    {
        top = 2;
        bottom = 3;
        left = right = 1;
        lines = 5;
        kind = 1;
    }
    // True because processBuffer reads only source planes and writes only its own rows. A version
    // that read the destination, as RunningMean does, could not promise this.
    bool rowsIndependent() const override { return true; }
    bool processBuffer(Pinsel*, const Rect& rect, int stride, int count, const Point& position, uint16_t*,
                       int channels, uint16_t* const* source, uint16_t* sourceMask, uint16_t* const* destination,
                       uint16_t* destinationMask, const uint8_t*) override
    {
        for (int k = 0; k < 5 && position.y + k <= rect.bottom; ++k) {
            for (int c = 0; c < channels; ++c)
                for (int x = 0; x < count; ++x) {
                    const long at = static_cast<long>(k) * stride + x;
                    uint32_t sum = 0;
                    // Six samples in a zigzag: the even offsets -2, 0 and 2 take the column to the
                    // right, the odd ones -1, 1 and 3 the column to the left. This uses the full
                    // margins, two rows up, three down and one column each side. The sum is at
                    // most 6 * 65535, so it fits in 32 bits and the mean fits in 16.
                    for (int j = -2; j <= 3; ++j)
                        sum += source[c][at + static_cast<long>(j) * stride + (j & 1 ? -1 : 1)];
                    destination[c][at] = static_cast<uint16_t>(sum / 6);
                }
            for (int x = 0; x < count; ++x) {
                const long at = static_cast<long>(k) * stride + x;
                // The mask also comes from two rows up, so a wrong row at a band's edge would show
                // in the mask as well as in the channels.
                destinationMask[at] = static_cast<uint16_t>(sourceMask[at - 2 * stride] | 0x00F0);
            }
        }
        return true;
    }
};
Pinsel::Filter* makeWindowSum() { return new WindowSum(); }

// A whole-image transform: each row reversed.
class ReversedRows : public Pinsel::FilterWhole {
public:
    void processWhole(Pinsel*, const Rect&, const Rect& v) override
    {
        for (int y = v.top; y <= v.bottom; ++y)
            for (int x = v.left; x <= v.right; ++x) {
                // The planes start at the valid rectangle's corner, so coordinates are taken
                // relative to v. With columns 0 to 259, output column 0 reads source column 259.
                const int row = baseOffset + (y - v.top) * stride;
                for (int c = 0; c < channelCount; ++c)
                    destinationPlanes[c][row + x - v.left] = sourcePlanes[c][row + v.right - x];
            }
    }
};
Pinsel::Filter* makeReversedRows() { return new ReversedRows(); }

TEST_F(EveryCore, BlocksFramesAndConvolutionsGiveTheSameBytesAndUndo)
{
    const std::pair<const char*, Pinsel::Filter* (*)()> cases[] = {
        {"curve", makeCurve},   {"mosaic", makeMosaic}, {"blur", makeBlur},
        {"blur on a grid", makeBlurOnGrid}, {"sharp", makeSharp}, {"matrix", makeMatrix},
        {"unsharp, columns skipped", makeUnsharpColumns}, {"blur on edges", makeEdgeBlur},
        {"matrix turned", makeTurnedMatrix}, {"sharp mirrored, inverted compass", makeMirroredSharp},
        {"running mean, half turn", makeRunningMean}, {"whole image", makeReversedRows},
    };
    for (const auto& [name, make] : cases) {
        const auto one = runWith(1, make);
        // A filter that did nothing would pass all the comparisons below, so the single-worker run
        // must differ from its input.
        EXPECT_FALSE(one.first == snapshotBefore_) << name;
        // 0: every processor.
        for (int workers : {2, 3, 8, 0}) {
            const auto many = runWith(workers, make);
            EXPECT_TRUE(many.first == one.first) << name << ", " << workers;
            EXPECT_EQ(many.second, one.second) << name << ", " << workers;
        }
    }
}

// Tall enough that rows run on several workers go in bands of several block
// rows, the last one short: the same bytes as block row by block row.
TEST_F(EveryCore, BandsOfSeveralBlockRowsGiveTheSameBytesAndUndo)
{
    const std::pair<const char*, Pinsel::Filter* (*)()> cases[] = {
        {"sharp", makeSharp}, {"matrix", makeMatrix}, {"blur", makeBlur},
        {"matrix turned", makeTurnedMatrix}, {"window sum", makeWindowSum},
    };
    for (const auto& [name, make] : cases) {
        // 1250 rows make 20 block rows of 64, the last holding only 1250 - 1216 = 34 rows.
        const auto one = runWith(1, make, 150, 1250);
        EXPECT_FALSE(one.first == snapshotBefore_) << name;
        for (int workers : {2, 6}) {
            const auto many = runWith(workers, make, 150, 1250);
            EXPECT_TRUE(many.first == one.first) << name << ", " << workers;
            EXPECT_EQ(many.second, one.second) << name << ", " << workers;
        }
    }
}

// The row runs do not wait for workers that come late: every index still
// goes to exactly one chunk, run after run, between runs on every worker,
// and a chunk's exception reaches the caller.
TEST(ParallelRowsRuns, EveryIndexOnceOnAnyWorkerCountBesideRunsOnEveryWorker)
{
    for (int workers : {1, 2, 6, 9}) {
        setWorkerCount(workers);
        for (int round = 0; round < 200; ++round) {
            // 97 is prime, so any 97 rounds in a row pass through every count from 1 to 97: 1, 38,
            // 75, 15 and so on.
            const int count = 1 + (round * 37) % 97;
            std::vector<std::atomic<int>> hits(static_cast<size_t>(count));
            ParallelRows::run(count, 1 + round % 3, [&](int first, int last) {
                // Both ends of a chunk are inclusive.
                for (int i = first; i <= last; ++i)
                    hits[static_cast<size_t>(i)].fetch_add(1);
            });
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(hits[static_cast<size_t>(i)].load(), 1) << workers << " " << round << " " << i;
            // Every tenth round puts a run on the whole pool between two row runs, where a worker
            // still busy with an earlier run would have to cope with both.
            if (round % 10 == 0) {
                std::shared_ptr<ComposeWorkers> pool = ComposeWorkers::instance();
                std::atomic<int> ran{0};
                pool->runOnAll([&](int) { ran.fetch_add(1); });
                ASSERT_EQ(ran.load(), pool->threads()) << workers << " " << round;
            }
        }
        // Index 40 lies in exactly one chunk however the 64 are split, so one chunk throws.
        EXPECT_THROW(ParallelRows::run(64, 1, [](int first, int last) {
                         if (first <= 40 && 40 <= last)
                             throw std::runtime_error("chunk");
                     }),
                     std::runtime_error);
        // After the exception the next run must still cover all 50 indexes, counted here by chunk
        // lengths.
        std::atomic<int> after{0};
        ParallelRows::run(50, 1, [&](int first, int last) { after.fetch_add(last - first + 1); });
        EXPECT_EQ(after.load(), 50) << workers;
    }
    // This test has no fixture to reset the count, so it does so itself.
    setWorkerCount(0);
    ComposeWorkers::shutdown();
}

} // namespace
} // namespace QV::filtertest
