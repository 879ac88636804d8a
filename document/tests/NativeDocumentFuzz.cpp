// The document reader from any bytes, whole and in preview.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "document/DocumentFile.h"
#include "engine/geometry/path/PathArchive.h"
#include "engine/tiles/MemArc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Inputs above 4 MiB (4194304 bytes) are skipped to bound the time of one run.
    if (size > (1u << 22))
        return 0;
    QV::FStroke::installDocumentPaths();
    for (bool preview : {false, true}) {
        std::vector<uint8_t> copy(data, data + size);
        QV::MemArc in(copy.data(), static_cast<int32_t>(copy.size()));
        QV::FBitmap* out = nullptr;
        DocumentRecord record;
        int variant = 0;
        // After a successful read the bitmap is deleted here; a refused input is an ordinary
        // outcome, not a failure.
        if (readNativeDocument(in, out, record, variant, preview, nullptr))
            delete out;
    }
    return 0;
}
