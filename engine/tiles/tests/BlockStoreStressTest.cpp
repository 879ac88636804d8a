// Two threads share, take and release blocks of both depths at once.
// Built under ThreadSanitizer by `make tsan`.
#include "engine/tiles/BlockStore.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlk8.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using QV::PixBlk16;
using QV::PixBlk8;

// Handles passed between the threads; the slot lock guards the handles,
// never the store.
struct Exchange {
    std::mutex lock;
    std::vector<PixBlk16> tiles16;
    std::vector<PixBlk8> tiles8;
};

// Runs 20000 rounds on vectors of its own and meets the other thread only through the exchange. A
// mismatch is counted in the atomic and asserted after the threads are joined.
void worker(Exchange& ex, int seed, std::atomic<int>& errors)
{
    uint32_t r = static_cast<uint32_t>(seed);
    // The unsigned product wraps modulo 2^32, and the shift and mask leave 15 bits, so draws lie
    // in 0 to 32767 and each seed repeats its own sequence of draws.
    auto next = [&r] {
        r = r * 1103515245u + 12345u;
        return (r >> 16) & 0x7FFF;
    };
    std::vector<PixBlk16> mine16;
    std::vector<PixBlk8> mine8;
    for (int round = 0; round < 20000; ++round) {
        uint16_t v = static_cast<uint16_t>(next());
        switch (next() % 6) {
        case 0: {
            PixBlk16 t(v);
            // v is at most 32767, so v + 1 cannot wrap to 0.
            t.writableDataExpanded()[next() % 4096] = static_cast<uint16_t>(v + 1);
            mine16.push_back(t);
            break;
        }
        case 1: {
            PixBlk8 t(v);
            t.writableDataExpanded()[next() % 4096] = static_cast<uint8_t>(v);
            mine8.push_back(t);
            break;
        }
        case 2: {
            // Share with the other thread.
            std::lock_guard<std::mutex> g(ex.lock);
            // The copy leaves this thread's handle in place, so one block is now reachable from
            // both threads.
            if (!mine16.empty())
                ex.tiles16.push_back(mine16.back());
            if (!mine8.empty())
                ex.tiles8.push_back(mine8.back());
            break;
        }
        case 3: {
            // Take a shared handle and write through copy-on-write.
            PixBlk16 t;
            PixBlk8 b;
            {
                std::lock_guard<std::mutex> g(ex.lock);
                if (!ex.tiles16.empty()) {
                    t = ex.tiles16.back();
                    ex.tiles16.pop_back();
                }
                if (!ex.tiles8.empty()) {
                    b = ex.tiles8.back();
                    ex.tiles8.pop_back();
                }
            }
            // The lock is already released here, so the writes below can run while the other
            // thread uses the same block. With an empty exchange the handle is still default-made
            // and this step is skipped.
            if (t.hasBlock()) {
                uint16_t before = t.data()[0];
                PixBlk16 mine(t);
                // Flipping all the bits guarantees a different value, for example 0x1234 becomes
                // 0xEDCB. If the write reached the shared block instead of a copy, t would show
                // it.
                mine.writableData()[0] = static_cast<uint16_t>(before ^ 0xFFFF);
                if (t.data()[0] != before)
                    errors.fetch_add(1);
            }
            if (b.hasBlock()) {
                b.writableData()[1] = 7;
                mine8.push_back(b);
            }
            break;
        }
        case 4:
            if (!mine16.empty())
                mine16.erase(mine16.begin());
            if (!mine8.empty())
                mine8.erase(mine8.begin());
            break;
        default:
            if (!mine16.empty()) {
                // This handle may have been shared in case 2, so compact() also runs on blocks
                // that others hold.
                mine16.back().changed = 1;
                mine16.back().compact();
            }
            break;
        }
        if (mine16.size() > 100)
            mine16.clear();
        if (mine8.size() > 100)
            mine8.clear();
    }
}

TEST(BlockStoreStress, TwoThreadsShareTakeAndRelease)
{
    Exchange ex;
    std::atomic<int> errors{0};
    std::thread a(worker, std::ref(ex), 1, std::ref(errors));
    std::thread b(worker, std::ref(ex), 2, std::ref(errors));
    a.join();
    b.join();
    EXPECT_EQ(errors.load(), 0);
    // Handles left in the exchange still hold blocks, so they must go before the rings are
    // drained; the workers' own vectors ended with their threads.
    ex.tiles16.clear();
    ex.tiles8.clear();
    QV::drainBlockRings();
    // With every handle gone and the rings drained, no chunk is left.
    for (QV::BlockStore* s : {&QV::store16(), &QV::store8()}) {
        for (int i = 0; i < s->pool().tableSize(); ++i)
            EXPECT_EQ(s->pool().chunkAt(i), nullptr);
    }
}

} // namespace
