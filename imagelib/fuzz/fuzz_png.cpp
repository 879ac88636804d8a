// The PNG reader on arbitrary bytes: probe, then a full read through the
// 64-bit and 32-bit runs, with and without small buffers.
#include "imagelib/core/Pixio.h"
#include "imagelib/formats/Formats.h"
#include "imagelib/fuzz/CodecFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    codecfuzz::drive(*tarv::pngFormat(), data, size);
    codecfuzz::drive(*tarv::pngFormat(), data, size, PixCaps_t::kSmallBuffers);
    return 0;
}
