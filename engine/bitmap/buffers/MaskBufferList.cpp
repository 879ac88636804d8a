/*
 * Keeps the first four buffers in place and passes later ones to the overflow array, so short
 * lists leave that array unused.
 */
#include "engine/bitmap/buffers/MaskBufferList.h"

namespace QV {

MaskBufferList::MaskBufferList(const MaskBufferList& other)
    : inlineCount(other.inlineCount), overflow(other.overflow), width(other.width), height(other.height)
{
    for (int i = 0; i < inlineCount; ++i)
        inlineEntries[i] = other.inlineEntries[i];
}

void MaskBufferList::empty()
{
    for (MaskBuffer& b : inlineEntries)
        b = MaskBuffer(64, 64, 0);
    inlineCount = 0;
    overflow.clear();
}

MaskBuffer& MaskBufferList::add(const MaskBuffer& buffer)
{
    // The overflow test keeps entries in the order they were added, which at() relies on when it
    // subtracts inlineCount.
    if (inlineCount < kInline && overflow.count() == 0) {
        inlineEntries[inlineCount] = buffer;
        return inlineEntries[inlineCount++];
    }
    return overflow[overflow.add(buffer)];
}

MaskBuffer& MaskBufferList::addUniform(int w, int h, uint16_t value) { return add(MaskBuffer(w, h, value)); }

} // namespace QV
