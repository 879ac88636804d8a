#pragma once
// The channel values of one pixel or one flat colour: four inline, the rest
// on the heap.
#include <cstdint>

#include "engine/tiles/Color16.h"

namespace QV {

class ChannelValues {
public:
    static constexpr int kInline = 4;

    ChannelValues() noexcept = default;
    explicit ChannelValues(int n);                 // heap room for n - 4 values
    explicit ChannelValues(const Color16& colour); // red, green, blue
    // A list of exactly one value; the tag keeps it apart from the
    // capacity constructor.
    struct OneValue {};
    ChannelValues(OneValue, uint16_t value) noexcept : inlineCount(1), inlineValues{value, 0, 0, 0} {}
    ChannelValues(const ChannelValues& other);
    ChannelValues& operator=(const ChannelValues& other);
    ~ChannelValues();

    void add(uint16_t value);
    void append(int n, uint16_t value);   // n copies
    uint16_t* at(int i) { return i < inlineCount ? &inlineValues[i] : &heap[i - inlineCount]; }
    const uint16_t* at(int i) const
    {
        return i < inlineCount ? &inlineValues[i] : &heap[i - inlineCount];
    }
    int count() const { return inlineCount + heapCount; }
    // No values; the heap storage is kept.
    void clear()
    {
        inlineCount = 0;
        heapCount = 0;
    }

    int inlineCount = 0;
    uint16_t inlineValues[kInline] = {0, 0, 0, 0};
    uint16_t* heap = nullptr;
    int heapCount = 0;
    int heapCapacity = 0;
    int growBy = 16;
};

// The filters' name for the same list.
using PixelValues = ChannelValues;

} // namespace QV
