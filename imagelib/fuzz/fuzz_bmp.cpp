// BMP reader and preview on arbitrary bytes.
#include "imagelib/fuzz/FormatFuzz.h"
#include "imagelib/fuzz/FuzzLoad.h"
#include "imagelib/formats/Formats.h"

// Walks the whole input as a file and previews it, then loads it again with the first byte taken
// as the sink's choice.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    iIMGIO& h = *tarv::bmpFormat();
    tvfuzz::preview(h, tvfuzz::putAndWalk(h, "bmp", data, size).c_str());
    tvfuzz::runLoad(*tarv::bmpFormat(), "bmp", data, size);
    return 0;
}
