/*
 * Keeps a list of 16-bit values, filling the inline array before any go to the heap. Lookup by
 * index relies on that order. Copies get a heap array of their own, which the destructor frees.
 */
#include "engine/tiles/ChannelValues.h"

#include <cstring>

#include "engine/tiles/Memory.h"

namespace QV {

ChannelValues::ChannelValues(int n)
{
    // Only room is made and the list stays empty: n = 6 gives heap space for 2 values.
    if (n > kInline) {
        heap = static_cast<uint16_t*>(memAlloc(static_cast<size_t>(n - kInline) * 2));
        heapCapacity = n - kInline;
    }
}

ChannelValues::ChannelValues(const Color16& colour)
{
    add(colour.red());
    add(colour.green());
    add(colour.blue());
}

ChannelValues::ChannelValues(const ChannelValues& other)
    : inlineCount(other.inlineCount), growBy(other.growBy)
{
    std::memcpy(inlineValues, other.inlineValues, sizeof inlineValues);
    if (other.heapCount > 0) {
        heap = static_cast<uint16_t*>(memAlloc(static_cast<size_t>(other.heapCount) * 2));
        std::memcpy(heap, other.heap, static_cast<size_t>(other.heapCount) * 2);
        // Capacity is the exact count, so spare room in the source is not carried over.
        heapCount = heapCapacity = other.heapCount;
    }
}

ChannelValues& ChannelValues::operator=(const ChannelValues& other)
{
    if (this == &other)
        return *this;
    if (other.heapCount > heapCapacity) {
        // Allocated before the old array goes, so that an exception from memAlloc would leave this
        // list unchanged.
        uint16_t* fresh = static_cast<uint16_t*>(memAlloc(static_cast<size_t>(other.heapCount) * 2));
        memFree(heap);
        heap = fresh;
        heapCapacity = other.heapCount;
    }
    if (other.heapCount > 0)
        std::memcpy(heap, other.heap, static_cast<size_t>(other.heapCount) * 2);
    heapCount = other.heapCount;
    inlineCount = other.inlineCount;
    std::memcpy(inlineValues, other.inlineValues, sizeof inlineValues);
    growBy = other.growBy;
    return *this;
}

ChannelValues::~ChannelValues() { memFree(heap); }

void ChannelValues::add(uint16_t value)
{
    if (inlineCount < kInline) {
        inlineValues[inlineCount++] = value;
        return;
    }
    if (heapCount >= heapCapacity) {
        // With the default growBy of 16, the first heap value makes room for 17, so the next 16
        // need no reallocation.
        int n = heapCount + growBy + 1;
        heap = static_cast<uint16_t*>(memRealloc(heap, static_cast<size_t>(n) * 2));
        heapCapacity = n;
    }
    heap[heapCount++] = value;
}

void ChannelValues::append(int n, uint16_t value)
{
    for (int i = 0; i < n; ++i)
        add(value);
}

} // namespace QV
