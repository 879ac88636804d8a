#pragma once
// One mask work buffer per channel over one rectangle: four inline, the
// rest in an array. Every buffer owns its samples.
#include <cassert>
#include <cstdint>

#include "engine/bitmap/MaskBuffer.h"
#include "engine/tiles/Array.h"

namespace QV {

class MaskBufferList {
public:
    static constexpr int kInline = 4;

    int inlineCount = 0;
    MaskBuffer inlineEntries[kInline] = {{64, 64, 0}, {64, 64, 0}, {64, 64, 0}, {64, 64, 0}};
    Array<MaskBuffer> overflow;
    // The size of the buffers the list makes itself.
    int32_t width = 64;
    int32_t height = 64;

    MaskBufferList() = default;
    MaskBufferList(int w, int h) : width(w), height(h) {}
    // A deep copy: the two lists share no samples.
    MaskBufferList(const MaskBufferList& other);
    MaskBufferList& operator=(const MaskBufferList&) = delete;
    ~MaskBufferList() = default;

    int length() const { return inlineCount + overflow.count(); }
    MaskBuffer& at(int i)
    {
        assert(i >= 0 && i < length());
        return i < inlineCount ? inlineEntries[i] : overflow[i - inlineCount];
    }
    const MaskBuffer& at(int i) const
    {
        assert(i >= 0 && i < length());
        return i < inlineCount ? inlineEntries[i] : overflow[i - inlineCount];
    }

    // Length 0; every buffer's samples are freed.
    void empty();
    // Appends a copy of the buffer; returns the list's entry.
    MaskBuffer& add(const MaskBuffer& buffer);
    // Appends a uniform buffer of that size and value.
    MaskBuffer& addUniform(int w, int h, uint16_t value);
};

} // namespace QV
