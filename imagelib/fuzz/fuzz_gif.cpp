// The GIF reader on arbitrary bytes: header scan, then a full load.
#include "imagelib/formats/Formats.h"
#include "imagelib/fuzz/CodecFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    codecfuzz::drive(*tarv::gifFormat(), data, size);
    return 0;
}
