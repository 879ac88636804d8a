// Node data of the bitmaps by depth straight from a file: every input is
// read or refused with an engine error, and what was read reads back
// within the bitmap's values. Input: depth selector, width - 1, height - 1,
// archive mode, then the node data.
#include "engine/bitmap/FBitmap1Bit.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

template <class B>
void readBack(const uint8_t* data, int32_t size, int w, int h, int mode)
{
    std::vector<uint8_t> copy(data, data + size);   // exact bounds for ASan
    B b(w, h, 0);
    try {
        QV::MemArc in(copy.data(), size);
        in.mode = mode;
        b.readData(in, nullptr);
    } catch (const QV::Err&) {
        return;
    }
    try {
        std::vector<uint16_t> row(static_cast<size_t>(b.groupsPerRow) * 256);
        for (int y = 0; y < b.groupRows * 256; y += 37)
            b.readRun(QV::Point(0, y), static_cast<int>(row.size()), row.data());
        QV::PixBlk16 block;
        b.getBlock(block, QV::Point(32, 32));
    } catch (const QV::Err&) {
        // A packed tile that does not decode is refused where it is used.
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4 || size > (1 << 20))
        return 0;
    const int w = data[1] + 1, h = data[2] + 1, mode = data[3] % 3;
    const auto n = static_cast<int32_t>(size - 4);
    switch (data[0] % 3) {
    case 0: readBack<QV::FBitmap1Bit>(data + 4, n, w, h, mode); break;
    case 1: readBack<QV::FBitmap8Bit>(data + 4, n, w, h, mode); break;
    default: readBack<QV::FBitmap16Bit>(data + 4, n, w, h, mode); break;
    }
    return 0;
}
