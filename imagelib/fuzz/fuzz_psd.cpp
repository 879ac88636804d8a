// Photoshop reader on arbitrary bytes: every image and sub-image, as a
// layered sink and as a one-image sink, and the thumbnail preview.
#include "imagelib/formats/Formats.h"
#include "imagelib/fuzz/FormatFuzz.h"
#include "imagelib/fuzz/FuzzLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemFS& fs = tvfuzz::files();
    fs.put("f.psd", std::vector<uint8_t>(data, data + size));
    iIMGIO& h = *tarv::psdFormat();
    const bool clip = size > 0 && (data[size - 1] & 1);
    tvfuzz::walk(h, "f.psd", 32767, clip);
    tvfuzz::walk(h, "f.psd", 1, !clip);
    ImgFileInfo_t info;
    if (h.readHeader("f.psd", info, 0) && info.fmtValue1 > 0) {
        DIBmp dib;
        if (dib.create(info.fmtValue1, info.fmtValue2, 24, 1)) {
            try {
                h.loadDIB("f.psd", 0, dib, 0);
            } catch (const iXERR&) {
            }
        }
    }
    tvfuzz::runLoad(h, "psd", data, size, 32767);
    tvfuzz::runLoad(h, "psd", data, size, 1);
    return 0;
}
