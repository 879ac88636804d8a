#pragma once
// The table of the tile groups of one depth: when each group was last used,
// and the idle pass that packs the tiles of groups left alone.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace QV {

class TileGroup;
class BlockStore;

class TileGroupTable {
public:
    struct Entry {
        TileGroup* owner = nullptr;        // null when free; guarded by the table's mutex
        std::atomic<int32_t> lastUse{0};   // engine clock, milliseconds
        std::atomic<int32_t> state{0};     // 1 once stamped or reused
    };

    TileGroupTable();
    ~TileGroupTable();
    TileGroupTable(const TileGroupTable&) = delete;
    TileGroupTable& operator=(const TileGroupTable&) = delete;

    int32_t baseTime = 0;
    int32_t maxAge = 30000;
    int32_t scanPos = 0;
    int32_t scanCount = 100;
    uint8_t hasFree = 0;
    uint8_t done = 0;
    uint8_t circleStarted = 0;
    int32_t circleStart = 0;
    int32_t lowestFree = 0;

    // The cached engine clock, refreshed on every 256th use.
    int32_t now();
    // Stamps an entry; lock-free, any thread. An entry stamped with the
    // current cached time is left alone.
    void touch(int32_t index);
    // Registers a group and returns its entry index.
    int32_t add(TileGroup* group);
    void remove(int32_t index);
    int32_t size() const { return count_.load(std::memory_order_acquire); }
    Entry& entry(int32_t index) const;

    // One pass of the idle compressor over this table; drains the store's
    // release ring on every 64th call. True when work may remain.
    bool idlePass(bool restart, BlockStore* store);

private:
    static constexpr int kPageBits = 10;
    static constexpr int kPageSize = 1 << kPageBits;
    static constexpr int kMaxPages = 4096;

    // Entries live in pages that never move, so touch needs no lock.
    std::unique_ptr<std::atomic<Entry*>[]> pages_;
    std::atomic<int32_t> count_{0};
    std::atomic<uint32_t> uses_{0};
    std::atomic<int32_t> cachedTime_{0};
    uint32_t passCalls_ = 0;
    std::mutex mutex_;
};

// The static tables of 1-bit, 8-bit and 16-bit groups.
TileGroupTable& tileGroups1();
TileGroupTable& tileGroups8();
TileGroupTable& tileGroups16();

// One step of idle work over the 8-bit and 16-bit tables; true when work
// may remain. Does nothing (and answers true) while a filter worker runs.
bool idleCompress(bool restart);

// Set by the filter framework around its worker thread's run.
void setFilterWorkerActive(bool active);

} // namespace QV
