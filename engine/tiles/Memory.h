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

} // namespace QV
