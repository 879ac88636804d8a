// TIFF saves of fuzzed pictures and option rows, read back; full colour
// compares every pixel.
#include "imagelib/formats/Formats.h"
#include "imagelib/formats/tiff/TifIO.h"
#include "imagelib/fuzz/CodecFuzzSave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& h = *static_cast<TIF_FILE::TifIO*>(tarv::tiffFormat());
    codecfuzz::runSave(h, "tif", data, size, [&h](uint8_t o) {
        h.saveInfo().palette.colourChoice = o % 9;
        h.saveInfo().compression = (o >> 4) % 3;
        h.saveInfo().byteOrder = (o >> 6) & 1;
        h.saveInfo().palette.ditherChoice = (o >> 7) & 1;
        return o % 9 == 0;
    });
    return 0;
}
