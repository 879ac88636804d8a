// Targa reader on arbitrary bytes.
#include "imagelib/formats/Formats.h"
#include "imagelib/fuzz/FormatFuzz.h"
#include "imagelib/fuzz/FuzzLoad.h"

// Walks the whole input, its last byte's low bit picking the clipped request, then loads it with
// the first byte as sink choice.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemFS& fs = tvfuzz::files();
    fs.put("f.tga", std::vector<uint8_t>(data, data + size));
    tvfuzz::walk(*tarv::tgaFormat(), "f.tga", 1, size > 0 && (data[size - 1] & 1));
    tvfuzz::runLoad(*tarv::tgaFormat(), "tga", data, size);
    return 0;
}
