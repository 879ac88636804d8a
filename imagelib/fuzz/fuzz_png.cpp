// The PNG reader on arbitrary bytes: probe, then a full read through the
// 64-bit and 32-bit runs, with and without small buffers. The reads go
// once over the bytes as given and once with every chunk's check value
// made right, so that mutations get past the library's check into the
// chunks themselves.
#include <zlib.h>

#include <vector>

#include "imagelib/core/Pixio.h"
#include "imagelib/formats/Formats.h"
#include "imagelib/fuzz/CodecFuzz.h"

namespace {

uint32_t bigEndian32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The file with the check value of every whole chunk after the signature
// recomputed.
std::vector<uint8_t> withChunkChecks(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> f(data, data + size);
    size_t at = 8;
    while (at + 12 <= f.size()) {
        const uint32_t length = bigEndian32(&f[at]);
        if (length > f.size() - at - 12)
            break;
        const uLong check = crc32(0, &f[at + 4], uInt(length + 4));
        uint8_t* c = &f[at + 8 + length];
        c[0] = uint8_t(check >> 24);
        c[1] = uint8_t(check >> 16);
        c[2] = uint8_t(check >> 8);
        c[3] = uint8_t(check);
        at += 12 + size_t(length);
    }
    return f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    iIMGIO& h = *tarv::pngFormat();
    tvfuzz::runLoad(h, "png", data, size);
    if (size > 0) {
        codecfuzz::drive(h, data + 1, size - 1);
        const std::vector<uint8_t> checked = withChunkChecks(data + 1, size - 1);
        codecfuzz::drive(h, checked.data(), checked.size());
        codecfuzz::drive(h, checked.data(), checked.size(), PixCaps_t::kSmallBuffers);
    }
    return 0;
}
