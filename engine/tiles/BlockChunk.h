#pragma once
// 32 blocks of one depth carved from one allocation.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace QV {

class BlockPool;

struct BlockChunk {
    static constexpr int kSlots = 32;

    int capacity = kSlots;
    BlockPool* pool = nullptr;
    int used = 0;
    uint32_t mask = 0;                     // slot i in use: bit 0x80000000 >> i
    uint8_t* pixels = nullptr;
    std::atomic<int>* refCounts = nullptr; // one count per slot
    int tableIndex = -1;                   // entry in the pool's table
    void (*freePixels)(void*, size_t) = nullptr;   // of the allocator that gave the pixels
    BlockChunk* next = nullptr;            // in a list of chunks out of the table

    static uint32_t bit(int slot) { return 0x80000000u >> slot; }
    void freeSlot(int slot) noexcept;
};

} // namespace QV
