// The thumbnail decoder on arbitrary bytes: into bitmaps equal to, smaller
// and larger than the frame the probe reports, and the probe itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "imagelib/core/BufRd.h"
#include "imagelib/core/FSIO.h"
#include "imagelib/thumb/JpgThumb.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int32_t w = 0, h = 0, bits = 0;
    {
        MemFS fs;
        fs.put("f", std::vector<uint8_t>(data, data + size));
        MemIO io(fs);
        if (io.open("f", "rb")) {
            BufRd rd(&io);
            JpgThumb::frameSize(rd, 0, w, h, bits);
            io.close();
        }
    }
    if (w < 1 || h < 1 || w > JpgThumb::kMaxSide || h > JpgThumb::kMaxSide)
        w = h = 16;
    const int32_t sizes[3][2] = {{w, h}, {std::max(1, w / 2), std::max(1, h / 3)}, {w + 5, h + 3}};
    for (int i = 0; i < 3; ++i) {
        const int32_t tw = sizes[i][0], th = sizes[i][1];
        std::vector<uint8_t> px(static_cast<size_t>(tw) * th * 4);
        try {
            JpgThumb thumb;
            thumb.decode(px.data(), tw * 4, tw, th, data, static_cast<int64_t>(size), i & 1);
        } catch (const iXERR&) {
        }
    }
    return 0;
}
