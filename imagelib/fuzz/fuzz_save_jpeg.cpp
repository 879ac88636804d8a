// JPEG saves of fuzzed pictures and option rows, read back.
#include "imagelib/formats/Formats.h"
#include "imagelib/formats/jpeg/JpgIO.h"
#include "imagelib/fuzz/CodecFuzzSave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& h = *static_cast<JPG_FILE::JpgIO*>(tarv::jpegFormat());
    codecfuzz::runSave(h, "jpg", data, size, [&h](uint8_t o) {
        h.saveInfo().quality = o % 4;
        h.saveInfo().progressive = (o >> 2) & 1;
        h.loadInfo().grey = (o >> 3) & 1;
        return false;
    });
    return 0;
}
