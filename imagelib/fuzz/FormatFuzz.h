#pragma once
// Shared driver of the format harnesses: the input becomes an in-memory
// file, and a handler is walked the way a load walks it (probe, caps, open,
// every image's format and rows, close). Refusals are the library's errors;
// anything else is a finding.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "imagelib/core/DIBmp.h"
#include "imagelib/core/FSIO.h"
#include "imagelib/core/IMGIO.h"
#include "imagelib/core/Pixio.h"
#include "imagelib/core/XErr.h"

namespace tvfuzz {

inline MemFS& files()
{
    static MemFS fs;
    static bool once = [] {
        tarv::setMaxBlock(int64_t(64) << 20);
        tarv::setStreamFactory([] { return std::unique_ptr<iFSIO>(new MemIO(fs)); });
        return true;
    }();
    (void)once;
    return fs;
}


// Reads every row of every image (capped) in the negotiated way.
inline void walk(iIMGIO& h, const char* name, int maxImages, bool clip)
{
    ImgFileInfo_t info;
    std::memset(info.file.name, 0, sizeof info.file.name);
    std::strncpy(info.file.name, name, sizeof info.file.name - 1);
    if (!h.readHeader(name, info, 0))
        return;
    iPIXIO* p = h.pixio();
    PixCaps_t caps;
    p->caps(caps);
    const int32_t capW = caps.maxWidth, capH = caps.maxHeight;
    caps.maxImages = maxImages;
    caps.flags |= 0x3FFF;
    if (!clip)
        caps.flags &= ~PixCaps_t::kClipCanvas;
    struct Closer {
        iIMGIO& h;
        ~Closer() { h.close(); }
    } closer{h};
    try {
        int images = h.open(info, caps, nullptr, 0, nullptr);
        p->prepare();
        if (images > 8)
            images = 8;
        for (int i = 0; i < images; ++i) {
            ImgInfo_t img;
            p->getImage(i, img);
            int subs = img.subImages > 4 ? 4 : img.subImages;
            for (int s = 0; s < subs; ++s) {
                PixInfo_t pix;
                p->getFormat(i, s, pix);
                if (pix.width < 1 || pix.height < 1 || pix.width > capW || pix.height > capH)
                    __builtin_trap();   // the readers promise checked sizes
                p->begin(i);
                std::vector<RGB32_t> row(static_cast<size_t>(pix.width) + 2);
                int64_t budget = 4 << 20;
                for (int y = 0; y < pix.height && budget > 0; ++y, budget -= pix.width) {
                    int flags = 0;
                    p->getPix(-1, y, pix.width + 2, row.data(), flags);
                }
                p->end(i);
            }
        }
        p->release();
    } catch (const iXERR& e) {
        p->abort(0, e);
        p->release();
    }
}

// The input as the file "f.<ext>", walked for one image; its last byte's
// low bit picks the clipped request. Answers the file's name.
inline std::string putAndWalk(iIMGIO& h, const char* ext, const uint8_t* data, size_t size)
{
    const std::string name = std::string("f.") + ext;
    files().put(name, std::vector<uint8_t>(data, data + size));
    walk(h, name.c_str(), 1, size > 0 && (data[size - 1] & 1));
    return name;
}

inline void preview(iIMGIO& h, const char* name)
{
    DIBmp dib;
    try {
        h.loadDIB(name, 0, dib, 0);
    } catch (const iXERR&) {
    }
}

} // namespace tvfuzz
