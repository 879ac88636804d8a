// The PNG reader on arbitrary bytes: probe, then a full read through the
// 64-bit and 32-bit runs, with and without small buffers.
#include "imagelib/core/Pixio.h"
#include "imagelib/formats/Formats.h"
#include "imagelib/fuzz/CodecFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    iIMGIO& h = *tarv::pngFormat();
    tvfuzz::runLoad(h, "png", data, size);
    if (size > 0) {
        codecfuzz::drive(h, data + 1, size - 1);
        codecfuzz::drive(h, data + 1, size - 1, PixCaps_t::kSmallBuffers);
    }
    return 0;
}
