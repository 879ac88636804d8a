#pragma once
// The chunk table of one depth.
#include <cstddef>

namespace QV {

struct BlockChunk;
class BlockRing;

class BlockPool {
public:
    static constexpr int kInitial = 2048;

    explicit BlockPool(int blockBytes);
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    int blockBytes() const { return blockBytes_; }
    int tableSize() const { return count_; }
    // Chunks held now (each with its pixel pages).
    int chunkCount() const { return chunks_; }
    BlockChunk* chunkAt(int i) const { return table_[i]; }

    // Puts at least n free blocks into the ring.
    void allocate(BlockRing& ring, int n, bool wholeChunk);
    // Called by a chunk whose last slot went back.
    void removeChunk(BlockChunk* chunk) noexcept;

private:
    BlockChunk* newChunk();
    void freeChunk(BlockChunk* chunk) noexcept;
    size_t pixelBytes() const;
    int placeChunk(BlockChunk* chunk, int searchFrom);

    int blockBytes_;
    BlockChunk** table_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
    int growBy_ = kInitial;
    int chunks_ = 0;
};

} // namespace QV
