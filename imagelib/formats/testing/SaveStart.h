#pragma once
// A save driven by hand through a handler: the start that the format tests,
// the save fuzzers and the benchmarks share.
#include <algorithm>
#include <cstring>
#include <string>

#include "imagelib/core/IMGIO.h"
#include "imagelib/core/Pixio.h"

namespace tvtest {

inline ImgFileInfo_t infoFor(const std::string& name)
{
    ImgFileInfo_t info;
    std::memset(info.file.name, 0, sizeof info.file.name);
    std::memcpy(info.file.name, name.c_str(), std::min(name.size(), sizeof info.file.name - 1));
    return info;
}

// Opens info's file for a save, prepares the handler's pixel side and
// agrees the format: proposed (its size that of the picture) comes back as
// the handler chose it.
inline iPIXIO* startSave(iIMGIO& h, ImgFileInfo_t& info, PixInfo_t& proposed)
{
    PixCaps_t caps;
    h.open(info, caps, nullptr, 1, nullptr);
    iPIXIO* p = h.pixio();
    p->prepare();
    ImgInfo_t img(proposed.width, proposed.height);
    p->setFormat(0, img, proposed, proposed, 0);
    return p;
}

} // namespace tvtest
