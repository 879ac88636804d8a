// A single click in the open dialog: the file's header, then its bytes
// through the load pipeline into the preview sink of a 120 x 96 box. The
// first byte picks the format by its extension.
#include <cstdint>
#include <vector>

#include "imagelib/core/DIBmp.h"
#include "imagelib/core/ImageFile.h"
#include "imagelib/fuzz/FuzzLoad.h"
#include "imagelib/wincore/PreviewJob.h"

namespace {
const char* const kExts[] = {"bmp", "gif", "jpg", "pcd", "pcx", "png", "psd", "tga", "tif"};

// The sink with no window: every run it takes stays inside its bitmap.
struct Sink : QVPreBmp {
    using QVPreBmp::QVPreBmp;
    void pause() override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    tvfuzz::MemWorld world;
    const char* ext = kExts[data[0] % (sizeof kExts / sizeof kExts[0])];
    std::string name = std::string("C:\\preview.") + ext;
    world.fs.put(name, std::vector<uint8_t>(data + 1, data + size));
    int one = 1;
    ImageFile list(0, ImageLIB::FileIO{}, &one, 0);
    ImgFileInfo_t info;
    if (!list.readInfo(name.c_str(), info))
        return 0;
    int e = list.findFormat(ext);
    DIBmp bmp(120, 96, 32);
    Sink sink(bmp, Rect{0, 0, 120, 96});
    iIMGIO::DLGINFO options;
    tarv::runPreviewJob(list, list.entry(e), info, &options, sink, Rect{0, 0, 120, 96});
    return 0;
}
