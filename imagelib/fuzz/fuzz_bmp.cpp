// BMP reader and preview on arbitrary bytes.
#include "imagelib/fuzz/FormatFuzz.h"
#include "imagelib/fuzz/FuzzLoad.h"
#include "imagelib/formats/Formats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemFS& fs = tvfuzz::files();
    fs.put("f.bmp", std::vector<uint8_t>(data, data + size));
    iIMGIO& h = *tarv::bmpFormat();
    tvfuzz::walk(h, "f.bmp", 1, size > 0 && (data[size - 1] & 1));
    tvfuzz::preview(h, "f.bmp");
    tvfuzz::runLoad(*tarv::bmpFormat(), "bmp", data, size);
    return 0;
}
