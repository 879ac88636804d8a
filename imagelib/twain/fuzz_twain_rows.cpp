// Random image information, memory-transfer records and buffers through
// the image check, the strip filler and both row reads.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imagelib/core/XErr.h"
#include "imagelib/twain/TwainStrip.h"

// Runs one fuzz input through the path of a memory transfer. The input's head becomes the image
// description, setup record and depth. If those pass, its remainder is cut into transfer records
// with their bytes, each handed to the strip and read back as 32-bit and 64-bit rows until the
// input ends or a record is refused.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tarv::setMaxBlock(1 << 22);
    twain::TW_IMAGEINFO info;
    twain::TW_SETUPMEMXFER setup;
    const size_t head = sizeof info + sizeof setup + 1;
    if (size < head)
        return 0;
    std::memcpy(&info, data, sizeof info);
    std::memcpy(&setup, data + sizeof info, sizeof setup);
    const int depth = data[sizeof info + sizeof setup];
    data += head;
    size -= head;
    TwainImage image;
    if (image.assign(info, depth) != 0)
        return 0;
    image.setGreyRamp();
    TwainStrip strip;
    if (strip.setup(image, setup.Preferred % (1u << 20)) != 0)
        return 0;
    std::vector<RGB32_t> row32(size_t(image.width));
    std::vector<RGB64_t> row64(size_t(image.width));
    // Each buffer: a transfer record, then its bytes from the input.
    twain::TW_IMAGEMEMXFER mx;
    while (size >= sizeof mx) {
        std::memcpy(&mx, data, sizeof mx);
        data += sizeof mx;
        size -= sizeof mx;
        strip.clearBuffer();
        // Bounded by both the input and the strip's buffer; after a short tail the buffer keeps
        // what clearBuffer left.
        const size_t n = std::min<size_t>(size, strip.bufferSize());
        std::memcpy(strip.buffer(), data, n);
        data += n;
        size -= n;
        if (strip.take(mx, (mx.Compression & 1) != 0) != 0)
            break;
        for (int32_t y = strip.start(); y < strip.end(); ++y) {
            strip.read32(y, image.width, row32.data());
            strip.read64(y, image.width, row64.data());
        }
        // One row on either side: a strip of rows 4 to 9 is asked for 3 and 10.
        strip.read32(strip.start() - 1, image.width, row32.data());
        strip.read32(strip.end(), image.width, row32.data());
    }
    tarv::setMaxBlock(tarv::kMaxBlock);
    return 0;
}
