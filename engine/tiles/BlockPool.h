#pragma once
// The chunk table of one depth.
#include <cstddef>

namespace QV {

struct BlockChunk;
class BlockRing;

class BlockPool {
public:
    static constexpr int kInitial = 2048;
    // Emptied chunks kept for the next ones, so that tiles made and dropped
    // again and again (a preview) do not cost a page call each time.
    static constexpr int kKeptChunks = 4;

    explicit BlockPool(int blockBytes);
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    int blockBytes() const { return blockBytes_; }
    int tableSize() const { return count_; }
    // Chunks in the table.
    int chunkCount() const { return chunks_; }
    BlockChunk* chunkAt(int i) const { return table_[i]; }
    // Emptied chunks kept, with their pages, out of the table.
    int keptChunks() const { return kept_; }

    // Puts at least n free blocks into the ring. A new chunk is a kept one,
    // else made, when given one made ahead, that one (the pool owns it from
    // the call on).
    void allocate(BlockRing& ring, int n, bool wholeChunk, BlockChunk* made = nullptr);
    // Whether allocate (ring, n, ...) would have to make a chunk.
    bool needsNewChunk(int n) const;
    // A chunk with its pages, owned by the caller until given to allocate
    // or keep. It only reads the pool's block size, set once, so it needs
    // no lock.
    BlockChunk* makeChunk();
    // Takes an unused chunk among the kept ones.
    void keep(BlockChunk* chunk) noexcept;
    // Called by a chunk whose last slot went back: it is kept.
    void removeChunk(BlockChunk* chunk) noexcept;
    // Takes out the kept chunks beyond the first `keep`, as a list for
    // freeChunks, which may then run outside the lock.
    BlockChunk* surplus(int keep) noexcept;
    static void freeChunks(BlockChunk* list) noexcept;

private:
    BlockChunk* newChunk();
    static void freeChunk(BlockChunk* chunk) noexcept;
    size_t pixelBytes() const;
    int placeChunk(BlockChunk* chunk, int searchFrom);

    int blockBytes_;
    BlockChunk** table_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
    int growBy_ = kInitial;
    int chunks_ = 0;
    BlockChunk* keptList_ = nullptr;   // newest first
    int kept_ = 0;
};

} // namespace QV
