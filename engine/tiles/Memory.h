#pragma once
// The engine allocator: host retry, then the emergency reserve, then
// OutOfMemory. Every allocating function returns non-null or throws.
#include <cstddef>

namespace QV {

void* memAlloc(size_t size);
void* memRealloc(void* p, size_t size);
void* memAllocNoReserve(size_t size);
void* memReallocNoReserve(void* p, size_t size);
void* workAlloc(size_t size);   // pixel chunks and big work buffers
void memFree(void* p) noexcept;

// The pixel chunks of the tile pools: pages that go back to the system as
// soon as they are freed (a heap keeps them for its next allocation, which
// would hold a closed document's memory in the program). Plain
// malloc and free unless the host installs the system's page calls.
struct PageAllocator {
    void* (*alloc)(size_t size);           // null on failure
    void (*free)(void* p, size_t size);
};
PageAllocator setPageAllocator(PageAllocator pages) noexcept;   // returns the previous one
PageAllocator pageAllocator() noexcept;
// Pages from the given allocator, retried as workAlloc does.
void* pageAlloc(const PageAllocator& pages, size_t size);

// Sizes of the three emergency reserve blocks, given up in this order.
inline constexpr size_t kReserveSizes[3] = {3000000, 2000000, 1000000};
inline constexpr int kReserveCount = 3;

// Obtains the reserve blocks still missing. When one cannot be had, the
// host is told (memory warning level 2) and the process exits with 1.
void allocReserve();
// Frees the reserve blocks still held (at exit).
void freeReserve() noexcept;

// Test seam: the raw allocation under the allocator (the runtime's malloc
// and realloc when null). Only tests replace it.
struct RawAllocator {
    void* (*alloc)(size_t size);
    void* (*realloc)(void* p, size_t size);
};
RawAllocator setRawAllocator(RawAllocator raw) noexcept;   // returns the previous one

// Test seam: frees the reserve blocks still held and starts counting again
// from 0 with no host, as at program start.
void resetAllocatorForTest() noexcept;

// Test seam: the state resetAllocatorForTest leaves, but with every reserve
// block already given up; the blocks still held are kept aside, so that a
// test injecting failures over and over does not allocate and free the
// reserve each time.
struct HeldReserve {
    void* blocks[kReserveCount] = {};
};
HeldReserve holdReserveForTest() noexcept;
// Test seam: as resetAllocatorForTest, with the held blocks back as the
// reserve.
void restoreReserveForTest(const HeldReserve& held) noexcept;

} // namespace QV
