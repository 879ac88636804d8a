// GIF saves of fuzzed pictures and option rows, read back.
#include "imagelib/formats/Formats.h"
#include "imagelib/formats/gif/GifIO.h"
#include "imagelib/fuzz/CodecFuzzSave.h"

// Hands the input to the shared save driver, whose callback splits an option byte by bits: 0x1A
// gives colour row 2, dither 1 and interlace 1.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& h = *static_cast<GIF_FILE::GifIO*>(tarv::gifFormat());
    codecfuzz::runSave(h, "gif", data, size, [&h](uint8_t o) {
        h.saveInfo().palette.colourChoice = o % 8;
        h.saveInfo().palette.ditherChoice = (o >> 3) & 1;
        h.saveInfo().interlace = (o >> 4) & 1;
        return false;
    });
    return 0;
}
