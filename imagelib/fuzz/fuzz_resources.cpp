// The image-resource scanner over arbitrary bytes.
#include <cstdint>
#include <vector>

#include "imagelib/core/BufRd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tarv::setMaxBlock(64 << 20);
    MemFS fs;
    fs.put("r", std::vector<uint8_t>(data, data + size));
    MemIO io(fs);
    io.open("r", "rb");
    BufRd rd(&io);
    rd.attach(&io);
    // The first byte picks a start, the rest is the block.
    int64_t start = size ? data[0] % 8 : 0;
    ThumbInfo_t t;
    try {
        if (t.scanResources(rd, start, int64_t(size) - start)) {
            if (!(t.width >= 1 && t.width <= 1024 && t.height >= 1 && t.height <= 1024))
                __builtin_trap();
            if (t.dataPos + t.storedSize > int64_t(size))
                __builtin_trap();
        }
    } catch (const iXERR&) {
    }
    return 0;
}
