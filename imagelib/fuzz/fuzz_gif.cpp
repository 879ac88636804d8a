// The GIF reader on arbitrary bytes: header scan, then a full load.
#include "imagelib/core/Pixio.h"
#include "imagelib/formats/Formats.h"
#include "imagelib/fuzz/CodecFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    iIMGIO& h = *tarv::gifFormat();
    tvfuzz::runLoad(h, "gif", data, size);
    if (size > 0) {
        codecfuzz::drive(h, data + 1, size - 1);
        codecfuzz::drive(h, data + 1, size - 1, PixCaps_t::kSmallBuffers);
    }
    return 0;
}
