#pragma once
// Released blocks wait here before their slots go back to the chunks.
#include "engine/tiles/BlockRef.h"

namespace QV {

class BlockRing {
public:
    static constexpr int kInitial = 2048;
    static constexpr int kKeep = 31;   // at most this many after a release

    BlockRing();
    ~BlockRing();
    BlockRing(const BlockRing&) = delete;
    BlockRing& operator=(const BlockRing&) = delete;

    int count() const { return count_; }
    int capacity() const { return capacity_; }
    bool isEmpty() const { return count_ == 0; }

    // Appends as the newest entry, growing when needed (may throw).
    void push(const BlockRef& ref);
    // Appends without growing; the caller knows there is room.
    void pushNoGrow(const BlockRef& ref) noexcept;
    void reserve(int n);
    bool popOldest(BlockRef& out) noexcept;
    bool popNewest(BlockRef& out) noexcept;
    // Releases every entry back to its chunk.
    void drain() noexcept;

private:
    void grow(int newCapacity);

    int oldest_ = 0;
    int next_ = 0;
    BlockRef* entries_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
    int growBy_ = kInitial;
};

} // namespace QV
