// The TIFF reader on arbitrary bytes: probe with the thumbnail lookup, a
// full read, and the preview at the thumbnail's size.
#include <cstring>

#include "imagelib/core/DIBmp.h"
#include "imagelib/formats/Formats.h"
#include "imagelib/formats/tiff/TifIO.h"
#include "imagelib/fuzz/CodecFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& h = *static_cast<TIF_FILE::TifIO*>(tarv::tiffFormat());
    tvfuzz::runLoad(h, "tif", data, size);
    if (size < 1)
        return 0;
    codecfuzz::drive(h, data + 1, size - 1);
    tvfuzz::MemWorld world;
    world.fs.put("t.tif", std::vector<uint8_t>(data + 1, data + size));
    ImgFileInfo_t info;
    std::strcpy(info.file.name, "t.tif");
    if (h.readHeader("t.tif", info, 0)) {
        const ThumbInfo_t& t = h.record().thumb;
        DIBmp dib;
        if (t.width > 0 && t.height > 0 && dib.create(t.width, t.height, 32)) {
            try {
                h.loadDIB("t.tif", 0, dib, 0);
            } catch (const iXERR&) {
            }
        }
    }
    return 0;
}
