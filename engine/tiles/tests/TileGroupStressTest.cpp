// Groups registered, touched and destroyed on two threads while a third runs
// the idle compressor: the table's lock and atomics under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/TileGroup.h"
#include "engine/tiles/TileGroupTable.h"

namespace {

TEST(TileGroupStress, RegisterTouchAndIdleOnThreeThreads)
{
    std::atomic<bool> stop{false};
    auto owner = [&] {
        for (int round = 0; round < 200; ++round) {
            std::vector<QV::TileGroup16*> groups;
            for (int i = 0; i < 20; ++i)
                groups.push_back(new QV::TileGroup16);
            for (int k = 0; k < 10; ++k) {
                for (auto* g : groups) {
                    g->touch();
                    QV::PixBlk16 out;
                    g->getTile(k % 4, k / 4 % 4, out);
                }
            }
            for (auto* g : groups)
                delete g;
        }
    };
    std::thread idle([&] {
        while (!stop.load())
            QV::idleCompress(false);
    });
    std::thread a(owner), b(owner);
    a.join();
    b.join();
    stop.store(true);
    idle.join();
    EXPECT_GE(QV::tileGroups16().size(), 2);
}

} // namespace
