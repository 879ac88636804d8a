// Photo CD reader: the input's head fills the pack's first 2,064 bytes, a
// byte picks a stored size and the rest lands at that size's image data.
#include "imagelib/formats/Formats.h"
#include "imagelib/formats/pcd/PcdIO.h"
#include "imagelib/fuzz/FormatFuzz.h"
#include "imagelib/fuzz/FuzzLoad.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t choice = data[0];
    static const int kWidths[3] = {192, 384, 768};
    const int width = kWidths[(choice >> 5) % 3];
    ++data;
    --size;
    const size_t head = size < 2064 ? size : 2064;
    const size_t offset = size_t(PCD_FILE::PcdIO::imageOffset(width));
    std::vector<uint8_t> pack(offset, 0);
    std::memcpy(pack.data(), data, head);
    pack.insert(pack.end(), data + head, data + size);
    std::vector<uint8_t> withChoice;
    withChoice.push_back(choice);
    withChoice.insert(withChoice.end(), pack.begin(), pack.end());
    tvfuzz::runLoad(*tarv::pcdFormat(), "pcd", withChoice.data(), withChoice.size());
    MemFS& fs = tvfuzz::files();
    fs.put("f.pcd", pack);
    tvfuzz::walk(*tarv::pcdFormat(), "f.pcd", 1, choice & 1);
    return 0;
}
