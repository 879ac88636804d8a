// The packed-DIB header check and every row read of what it accepts.
#include <cstdint>
#include <cstring>
#include <vector>

#include "imagelib/wincore/PackedDib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A private copy: the checked form must stay inside exactly these bytes.
    std::vector<uint8_t> block(data, data + size);
    PackedDib dib;
    if (!dib.wrap(block.data(), block.size()))
        return 0;
    std::vector<RGB32_t> row32(size_t(dib.width()));
    std::vector<RGB64_t> row64(size_t(dib.width()));
    for (int y = 0; y < dib.height(); ++y) {
        dib.getPix(0, y, dib.width(), row32.data());
        dib.getPix(0, y, dib.width(), row64.data());
        dib.putPix(0, y, dib.width(), row32.data());
    }
    return 0;
}
