#pragma once
// A reference to one block of a chunk; the first part of every tile handle.
#include <atomic>

namespace QV {

struct BlockChunk;

struct BlockRef {
    int index = -1;
    BlockChunk* chunk = nullptr;
    void* pixels = nullptr;
    std::atomic<int>* refCount = nullptr;

    BlockRef() = default;
    BlockRef(BlockChunk* c, int slot);

    bool empty() const { return chunk == nullptr; }
    // Returns the slot to its chunk and forgets it.
    void release() noexcept;
    // Forgets the block but keeps the index, as a handle does.
    void forget() noexcept
    {
        chunk = nullptr;
        pixels = nullptr;
        refCount = nullptr;
    }
};

} // namespace QV
