// Two documents worked on at once: a worker merges in one while another
// thread copies selections in the other. Run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/bitmap/Compose.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/merge/NodeWindows.h"
#include "engine/bitmap/tests/NoisePlanes.h"

namespace QV {
namespace {

using testing::noise;
using testing::plane;
using testing::pixelsOf;

// A document with one masked layer and a saved selection.
std::unique_ptr<FBitmapRoot> document(int seed)
{
    std::unique_ptr<FBitmapRoot> r(newDocumentRoot(300, 200));
    FBitmap* layer = plane(300, 200, 16, seed);
    layer->setMask(plane(300, 200, 8, seed + 1), false);
    r->addChild(layer, false);
    r->appendChannelSlot();
    FBitmap* s = FBitmap::createNBit(300, 200, 1, 8, nullptr);
    // The left edge shifts with the row, 22 at y = 30 for example, so the selection is no plain
    // rectangle. The OR with 0x100 keeps each sample written here nonzero.
    for (int y = 30; y < 170; ++y)
        for (int x = 20 + y % 7; x < 250; ++x)
            s->setValueAt(Point(x, y), noise(x, y, 5) | 0x100, false);
    r->setChannelSlot(0, s);
    return r;
}

// Each round merges into the result of the one before, so the outcome depends on all rounds in
// order. The source is moved as well, which is why two threads must not share one.
void mergeRounds(FBitmap* target, FBitmap* source, int rounds)
{
    ComposeBypassScope bypass;
    const Array<FBitmap*> none;
    for (int i = 0; i < rounds; ++i) {
        // Depends on the round alone, so an offset left by an earlier run has no effect. Round 5
        // gives (45, 25).
        source->setOffset(Point(i * 13 % 90 - 20, i * 7 % 60 - 10));
        target->mergeFrom(1 + i % 9, source, none, true, false, false, nullptr);
    }
}

void copyRounds(FBitmap* layer, int rounds, std::vector<std::unique_ptr<FBitmap>>& out)
{
    for (int i = 0; i < rounds; ++i)
        out.emplace_back(layer->copySelection(8));
}

TEST(MergeThreads, TwoDocumentsMergeAndCopyAtOnce)
{
    constexpr int kRounds = 6;
    auto first = document(1), second = document(2);
    FBitmap* target = (*first)[0];
    std::unique_ptr<FBitmap> source(plane(200, 150, 16, 9));
    source->setMask(plane(200, 150, 16, 10), false);

    // The same work on copies, one after the other, gives the expected result.
    auto firstAlone = document(1), secondAlone = document(2);
    std::vector<std::unique_ptr<FBitmap>> alone;
    mergeRounds((*firstAlone)[0], source.get(), kRounds);
    copyRounds((*secondAlone)[0], kRounds, alone);

    std::vector<std::unique_ptr<FBitmap>> copies;
    // Same seeds as source, hence the same pixels, but a node that only the worker touches.
    std::unique_ptr<FBitmap> workerSource(plane(200, 150, 16, 9));
    workerSource->setMask(plane(200, 150, 16, 10), false);
    // The lambda holds references to locals of this test, so the join must come before they go
    // away and before target is read below.
    std::thread worker([&] { mergeRounds(target, workerSource.get(), kRounds); });
    copyRounds((*second)[0], kRounds, copies);
    worker.join();

    EXPECT_EQ(pixelsOf(target), pixelsOf((*firstAlone)[0]));
    EXPECT_EQ(pixelsOf(target->mask), pixelsOf((*firstAlone)[0]->mask));
    // Stops here on a mismatch, as the loop indexes both lists by the same i.
    ASSERT_EQ(copies.size(), alone.size());
    for (size_t i = 0; i < copies.size(); ++i) {
        ASSERT_NE(copies[i], nullptr);
        EXPECT_EQ(pixelsOf(copies[i].get()), pixelsOf(alone[i].get()));
        EXPECT_EQ(pixelsOf(copies[i]->mask), pixelsOf(alone[i]->mask));
    }
}

} // namespace
} // namespace QV
