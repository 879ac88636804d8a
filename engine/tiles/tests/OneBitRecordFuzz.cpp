// One-bit tile and quarter records straight from a file: every record is
// either read or refused with an engine error, never read past its bytes.
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/PixBlk1.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    std::vector<uint8_t> copy(data, data + size);   // exact bounds for ASan
    const int32_t n = static_cast<int32_t>(size);
    try {
        QV::MemArc tiles(copy.data(), n);
        while (tiles.position < n) {
            QV::PixBlk1 b;
            b.read(tiles);
            if (b.value != 0 && b.value != 0xFFFF)
                __builtin_trap();
        }
    } catch (const QV::Err&) {
    }
    try {
        QV::MemArc quarters(copy.data(), n);
        while (quarters.position < n) {
            uint16_t v = 0;
            uint8_t* bits = QV::PixBlk1::readQuarter(quarters, v);
            QV::memFree(bits);
        }
    } catch (const QV::Err&) {
    }
    return 0;
}
