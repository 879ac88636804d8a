/*
 * Tracks the last use of each registered group and packs the tiles of those left alone longer than
 * maxAge. Groups enter through add, are stamped by touch without a lock, and leave through remove.
 * idleCompress runs one bounded idlePass per table, and scanPos carries the position from one pass
 * to the next. The mutex guards owners and the scan, while atomics let touch run beside them.
 */
#include "engine/tiles/TileGroupTable.h"

#include <new>

#include "engine/tiles/BlockStore.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/QVGlobal.h"
#include "engine/tiles/TileGroup.h"

namespace QV {

namespace {

std::atomic<bool> gWorkerActive{false};

} // namespace

TileGroupTable::TileGroupTable() : pages_(new std::atomic<Entry*>[kMaxPages])
{
    for (int i = 0; i < kMaxPages; ++i)
        pages_[i].store(nullptr, std::memory_order_relaxed);
}

TileGroupTable::~TileGroupTable()
{
    for (int i = 0; i < kMaxPages; ++i)
        delete[] pages_[i].load(std::memory_order_relaxed);
}

int32_t TileGroupTable::now()
{
    const uint32_t before = uses_.fetch_add(1, std::memory_order_relaxed);
    // Uses 0, 256, 512 and so on read the clock; those between get the cached time, so a stamp may
    // lag behind.
    if ((before & 0xFF) == 0)
        cachedTime_.store(QVGlobal::clock(), std::memory_order_relaxed);
    return cachedTime_.load(std::memory_order_relaxed);
}

TileGroupTable::Entry& TileGroupTable::entry(int32_t index) const
{
    // Index 2500 is slot 452 of page 2. The acquire pairs with the release in add, so the page's
    // entries are seen constructed.
    return pages_[index >> kPageBits].load(std::memory_order_acquire)[index & (kPageSize - 1)];
}

void TileGroupTable::touch(int32_t index)
{
    if (index < 0 || index >= size())
        return;
    Entry& e = entry(index);
    // A group read again within one tick of the cached clock is stamped
    // already: reads alone keep the entry's line shared between threads
    // that compose from the same group.
    if (e.state.load(std::memory_order_relaxed) == 1 &&
        e.lastUse.load(std::memory_order_relaxed) == cachedTime_.load(std::memory_order_relaxed))
        return;
    e.lastUse.store(now(), std::memory_order_relaxed);
    e.state.store(1, std::memory_order_relaxed);
}

int32_t TileGroupTable::add(TileGroup* group)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const int32_t n = size();
    if (hasFree) {
        // No free entry lies below lowestFree. With 3 and 7 free, add returns 3 and moves the mark
        // to 4, and the next search starts there and finds 7.
        for (int32_t i = lowestFree < 0 ? 0 : lowestFree; i < n; ++i) {
            Entry& e = entry(i);
            if (!e.owner) {
                e.owner = group;
                e.lastUse.store(now(), std::memory_order_relaxed);
                e.state.store(1, std::memory_order_relaxed);
                lowestFree = i + 1;
                return i;
            }
        }
        hasFree = 0;
    }
    if (n >= kMaxPages * kPageSize)
        throwError(ErrNoMemory);
    const int page = n >> kPageBits;
    if (!pages_[page].load(std::memory_order_relaxed)) {
        Entry* p = new (std::nothrow) Entry[kPageSize];
        if (!p)
            throwError(ErrNoMemory);
        pages_[page].store(p, std::memory_order_release);
    }
    Entry& e = entry(n);
    e.owner = group;
    e.lastUse.store(baseTime, std::memory_order_relaxed);
    // State 0 makes the first touch stamp the entry even when baseTime equals the cached time.
    e.state.store(0, std::memory_order_relaxed);
    // The count is published last, so a thread that sees the index below size() also finds its
    // page.
    count_.store(n + 1, std::memory_order_release);
    return n;
}

void TileGroupTable::remove(int32_t index)
{
    // The mutex is held for a whole scan, so a group being destroyed waits here until the pass has
    // let go of it.
    std::lock_guard<std::mutex> lock(mutex_);
    if (index < 0 || index >= size())
        return;
    entry(index).owner = nullptr;
    hasFree = 1;
    if (index < lowestFree)
        lowestFree = index;
}

bool TileGroupTable::idlePass(bool restart, BlockStore* store)
{
    if (++passCalls_ % 64 == 0 && store)
        store->drain();

    std::lock_guard<std::mutex> lock(mutex_);
    if (restart) {
        done = 0;
        circleStarted = 0;
    }
    const int32_t n = size();
    if (n < 2)
        return false;
    int32_t start = scanPos;
    if (start < 0 || start >= n)
        start = 0;
    // With 250 entries and start 200, end becomes 50 and the pass covers 200 to 249, then 0 to 49.
    // With 60 entries and start 10 it is cut to 10, a full circle, which is why the loop tests at
    // its bottom.
    int32_t end = start + scanCount;
    if (end >= n) {
        end -= n;
        // A pass never visits an entry twice.
        if (end >= start)
            end = start;
    }
    const int32_t t = now();
    bool young = false;
    bool found = false;
    int32_t foundAt = start;
    int32_t i = start;
    do {
        Entry& e = entry(i);
        if (e.owner && !e.owner->isUniform()) {
            // Unsigned distance: the tick count wraps after 49.7 days.
            const uint32_t age = static_cast<uint32_t>(t) - static_cast<uint32_t>(e.lastUse.load(std::memory_order_relaxed));
            if (age > static_cast<uint32_t>(maxAge)) {
                bool packed = false;
                for (int k = 0; k < 16; ++k)
                    packed = e.owner->packTile(k) || packed;
                if (packed) {
                    found = true;
                    foundAt = i;
                    // One packed group ends the pass, which bounds the work of a step. The next
                    // pass starts at this group again, finds nothing left to pack in it and moves
                    // on.
                    break;
                }
            } else {
                young = true;
            }
        }
        // The first pass that packs nothing marks its start; a later pass reaching that mark sets
        // done, unless it has met a group still too young. Packing a group or a restart begins a
        // new circle.
        if (!young && circleStarted && i == circleStart)
            done = 1;
        if (++i == n)
            i = 0;
    } while (i != end);

    if (found) {
        circleStarted = 0;
        done = 0;
        scanPos = foundAt;
    } else {
        if (!circleStarted) {
            circleStarted = 1;
            done = 0;
            circleStart = start;
        }
        scanPos = end;
    }
    return !done;
}

bool idleCompress(bool restart)
{
    // A group does not know its document: while a worker may hold one,
    // nothing is packed.
    if (gWorkerActive.load(std::memory_order_acquire))
        return true;
    // Both passes run before the results are joined; calling them inside the || would skip the
    // 16-bit table while the 8-bit one has work.
    const bool more8 = tileGroups8().idlePass(restart, &store8());
    const bool more16 = tileGroups16().idlePass(restart, &store16());
    return more8 || more16;
}

void setFilterWorkerActive(bool active) { gWorkerActive.store(active, std::memory_order_release); }

} // namespace QV
