// Decodes an arbitrary block as a packed DIB of exactly its size; whatever
// comes out is written back. Nothing may read beyond the block.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "engine/host/DibCodec.h"
#include "engine/tiles/PixBlkRGB.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An allocation of exactly the input's size, so an overread is seen.
    std::unique_ptr<uint8_t[]> block(new uint8_t[size ? size : 1]);
    if (size)
        std::memcpy(block.get(), data, size);
    int width = 0, height = 0, dpi = 0, bits = 0;
    QV::dibInfo(block.get(), size, &width, &height, &dpi, &bits);
    std::unique_ptr<QV::FBitmap> node(QV::dibToBitmap(block.get(), size));
    if (node && static_cast<int64_t>(node->width) * node->height <= 1 << 20) {
        QV::PixBlkRGB white;
        white.setFill(0xFFFF);
        std::vector<uint8_t> out;
        QV::bitmapToDIB(node.get(), white, [&](size_t n) {
            out.assign(n, 0);
            return out.data();
        });
    }
    return 0;
}
