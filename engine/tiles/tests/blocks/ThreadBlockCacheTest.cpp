// Free blocks kept by a worker thread: reused by its next take without the
// ring, given back to the ring when the thread turns the cache off or ends.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "engine/tiles/BlockStore.h"

namespace {

int ringCount()
{
    std::lock_guard<std::mutex> lock(QV::store16().mutex());
    return QV::store16().ring().count();
}

// Holds a few blocks so that the ring has room below its keep limit.
class RingRoom {
public:
    RingRoom()
    {
        for (QV::BlockRef& r : held_)
            QV::store16().take(r);
    }
    ~RingRoom()
    {
        for (QV::BlockRef& r : held_)
            QV::store16().giveBack(r);
    }

private:
    QV::BlockRef held_[8];
};

TEST(ThreadBlockCache, ReleasedBlockServesTheThreadsNextTake)
{
    const RingRoom room;
    int afterTake = -1, afterRelease = -1;
    void* first = nullptr;
    void* second = nullptr;
    std::thread worker([&] {
        QV::setThreadBlockCache(true);
        QV::BlockRef a;
        QV::store16().take(a);
        first = a.pixels;
        afterTake = ringCount();
        QV::store16().giveBack(a);
        afterRelease = ringCount();
        QV::BlockRef b;
        QV::store16().take(b);
        second = b.pixels;
        EXPECT_EQ(b.refCount->load(), 1);
        QV::store16().giveBack(b);
    });
    worker.join();
    EXPECT_EQ(afterRelease, afterTake);   // kept by the thread, not ringed
    EXPECT_EQ(second, first);
    EXPECT_EQ(ringCount(), afterTake + 1);   // the ended thread gave it back
}

TEST(ThreadBlockCache, TurningItOffGivesTheBlocksBack)
{
    const RingRoom room;
    std::thread worker([] {
        QV::setThreadBlockCache(true);
        QV::BlockRef refs[3];
        for (QV::BlockRef& r : refs)
            QV::store16().take(r);
        const int before = ringCount();
        for (QV::BlockRef& r : refs)
            QV::store16().giveBack(r);
        EXPECT_EQ(ringCount(), before);
        QV::setThreadBlockCache(false);
        EXPECT_EQ(ringCount(), before + 3);
        // Off: a release rings at once.
        QV::BlockRef c;
        QV::store16().take(c);
        const int held = ringCount();
        QV::store16().giveBack(c);
        EXPECT_EQ(ringCount(), held + 1);
    });
    worker.join();
}

// A shared block is ringed (or kept) only by its last release.
TEST(ThreadBlockCache, SharedBlockWaitsForItsLastRelease)
{
    std::thread worker([] {
        QV::setThreadBlockCache(true);
        QV::BlockRef a;
        QV::store16().take(a);
        a.refCount->fetch_add(1);
        QV::BlockRef other = a;
        QV::store16().giveBack(a);
        EXPECT_EQ(other.refCount->load(), 1);
        QV::BlockRef b;
        QV::store16().take(b);
        EXPECT_NE(b.pixels, other.pixels);
        QV::store16().giveBack(b);
        QV::store16().giveBack(other);
        QV::setThreadBlockCache(false);
    });
    worker.join();
}

} // namespace
