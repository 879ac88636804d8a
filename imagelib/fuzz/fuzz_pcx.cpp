// PCX reader on arbitrary bytes.
#include "imagelib/formats/Formats.h"
#include "imagelib/fuzz/FormatFuzz.h"
#include "imagelib/fuzz/FuzzLoad.h"

// Reads the input twice: whole as a walked file, then without its first byte, which picks the
// sink.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tvfuzz::putAndWalk(*tarv::pcxFormat(), "pcx", data, size);
    tvfuzz::runLoad(*tarv::pcxFormat(), "pcx", data, size);
    return 0;
}
