// Document facts from any bytes: never crashes, never leaks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/document/DocumentInfo.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The limit of 16 MiB also keeps the size within int32_t for the cast below.
    if (size > (1u << 24))
        return 0;
    std::vector<uint8_t> copy(data, data + size);
    QV::MemArc in(copy.data(), static_cast<int32_t>(copy.size()));
    QV::DocumentInfo info;
    uint8_t record[348];
    // On input the length states how many bytes record can take.
    int32_t length = 348;
    try {
        // An Err is an accepted refusal; another exception type would escape and end the run.
        QV::FBitmap::readDocumentInfo(in, info, record, &length, 0x10000);
    } catch (const QV::Err&) {
    }
    return 0;
}
