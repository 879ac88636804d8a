// The JPEG marker parser, then the thumbnail preview at the size it found.
#include <cstring>

#include "imagelib/core/DIBmp.h"
#include "imagelib/formats/Formats.h"
#include "imagelib/formats/jpeg/JpgIO.h"
#include "imagelib/fuzz/FuzzLoad.h"

// Probes the input as an in-memory file and, when the header yields a thumbnail size, previews the
// file into a 32-bit bitmap of exactly that size.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Has to outlive the handler calls below, as its destructor puts the previous stream factory
    // and host back.
    tvfuzz::MemWorld world;
    world.fs.put("t.jpg", std::vector<uint8_t>(data, data + size));
    iIMGIO& h = *tarv::jpegFormat();
    ImgFileInfo_t info;
    std::strcpy(info.file.name, "t.jpg");
    if (!h.readHeader("t.jpg", info, 0))
        return 0;
    const ThumbInfo_t& t = static_cast<JPG_FILE::JpgIO&>(h).record().thumb;
    if (t.width > 0 && t.height > 0) {
        DIBmp dib;
        if (dib.create(t.width, t.height, 32)) {
            try {
                h.loadDIB("t.jpg", 0, dib, 0);
            } catch (const iXERR&) {
            }
        }
    }
    return 0;
}
