// PNG saves of fuzzed pictures and option rows, read back; full colour
// compares every pixel.
#include "imagelib/formats/Formats.h"
#include "imagelib/formats/png/PngIO.h"
#include "imagelib/fuzz/CodecFuzzSave.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& h = *static_cast<PNG_FILE::PngIO*>(tarv::pngFormat());
    codecfuzz::runSave(h, "png", data, size, [&h](uint8_t o) {
        h.saveInfo().palette.colourChoice = o % 9;
        h.saveInfo().palette.ditherChoice = (o >> 4) & 1;
        h.saveInfo().filterChoice = (o >> 5) % 5;
        h.saveInfo().interlace = (o >> 7) & 1;
        return o % 9 == 0;
    });
    return 0;
}
