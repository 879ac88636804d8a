#pragma once
// Drives a format handler slot by slot over an in-memory file (header,
// open, every image and row through the widest runs, close), beside the
// dispatcher's own flow that FuzzLoad.h runs. Errors of the library are the
// expected outcome of bad input; anything else crashes the harness.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imagelib/core/FSIO.h"
#include "imagelib/core/IMGIO.h"
#include "imagelib/core/Pixio.h"
#include "imagelib/fuzz/FuzzLoad.h"

namespace codecfuzz {

inline constexpr int64_t kMaxPixels = int64_t(8000) * 8000;

// Reads every row of every image; answers the number of rows read, or -1
// when the handler refused the file.
inline int64_t drive(iIMGIO& h, const uint8_t* data, size_t size, uint32_t capFlags = 0)
{
    tvfuzz::MemWorld world;
    const char* name = "fuzz.in";
    world.fs.put(name, std::vector<uint8_t>(data, data + size));
    ImgFileInfo_t info;
    std::strcpy(info.file.name, name);
    info.file.size = static_cast<int64_t>(size);
    if (!h.readHeader(name, info, 0))
        return -1;
    iPIXIO* px = h.pixio();
    if (!px)
        return -1;
    int64_t rows = 0;
    try {
        PixCaps_t r, s;
        s.maxWidth = s.maxHeight = 65536;
        s.maxSampleBits = 16;
        s.flags |= capFlags;
        px->caps(r);
        PixCaps_t c = s & r;
        int n = h.open(info, c, nullptr, 0, nullptr);
        px->prepare();
        for (int i = 0; i < n; ++i) {
            ImgInfo_t img(info.pix.width, info.pix.height);
            px->getImage(i, img);
            int subs = img.subImages < c.maxSubImages ? img.subImages : c.maxSubImages;
            for (int j = 0; j < subs; ++j) {
                PixInfo_t p;
                px->getFormat(i, j, p);
                if (p.width < 1 || p.height < 1 || p.width > 65536 || p.height > 65536)
                    break;
                px->begin(i);
                std::vector<RGB32_t> row(static_cast<size_t>(p.width));
                std::vector<RGB64_t> row64(static_cast<size_t>(p.width));
                // No more pixels than the program's sink takes (8000 x
                // 8000): a few bytes may declare a picture of billions,
                // which a reader fills in once its data end, at its pace.
                const int64_t last = std::min<int64_t>(p.height, kMaxPixels / p.width);
                for (int y = 0; y < last; ++y) {
                    int flags = 0;
                    if (px->getPix(0, y, p.width, row64.data(), flags) < 0)
                        px->getPix(0, y, p.width, row.data(), flags);
                    ++rows;
                }
                px->end(i);
            }
        }
        px->release();
    } catch (const iXERR&) {
        rows = -1;
    }
    h.close();
    return rows;
}

} // namespace codecfuzz
