// The LZW decoder alone: code size, width, height and flags from the first
// bytes, the rest as data sub-blocks.
#include <memory>
#include <vector>

#include "imagelib/formats/gif/GifLzw.h"

namespace {
struct Src : GIF_FILE::LzwSource {
    const uint8_t* p;
    size_t n;
    int nextBlock(uint8_t* buf) override
    {
        if (n == 0)
            return 0;
        int len = *p++;
        --n;
        int k = 0;
        for (; k < len && n > 0; ++k, --n)
            buf[k] = *p++;
        return k;
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    int codeSize = data[0] % 10;
    int w = 1 + data[1] % 64;
    int h = 1 + data[2] % 64;
    bool interlaced = data[3] & 1;
    std::vector<uint8_t> px(size_t(w) * size_t(h));
    Src src;
    src.p = data + 4;
    src.n = size - 4;
    auto dec = std::make_unique<GIF_FILE::LzwDecoder>();
    dec->decode(codeSize, w, h, interlaced, px.data(), w, src, nullptr);
    return 0;
}
