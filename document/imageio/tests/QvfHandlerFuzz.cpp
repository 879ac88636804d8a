// The native handler's facts and preview of any file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "document/imageio/QVFxIO.h"
#include "imagelib/core/DIBmp.h"
#include "imagelib/core/ImageLIB.h"

// The handler reads files by path, so each input is first written to one fixed file. Inputs above
// 1 << 22 bytes, 4 MiB, are skipped. An iXERR from loadDIB is an accepted answer to bad data,
// whereas readHeader is called outside the try.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 22))
        return 0;
    static const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                                    "/tv_qvf_handler_fuzz.qvf";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    QVFxIO handler;
    ImgFileInfo_t info;
    handler.readHeader(path.c_str(), info, 0);
    DIBmp target;
    if (target.create(64, 48, 32, 1)) {
        try {
            handler.loadDIB(path.c_str(), 0, target, 0);
        } catch (const iXERR&) {
        }
    }
    return 0;
}
