// The JPEG reader on arbitrary bytes: a full read with the grey option off
// and on.
#include "imagelib/formats/Formats.h"
#include "imagelib/formats/jpeg/JpgIO.h"
#include "imagelib/fuzz/CodecFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& h = *static_cast<JPG_FILE::JpgIO*>(tarv::jpegFormat());
    tvfuzz::runLoad(h, "jpg", data, size);
    if (size > 0) {
        h.loadInfo().grey = 1;
        codecfuzz::drive(h, data + 1, size - 1);
        h.loadInfo().grey = 0;
    }
    return 0;
}
