// Colour-sample files from raw bytes: read through the file reader, a
// preview of every entry at a swatch cell's size, then written and read
// again, which must give the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/MemArc.h"
#include "ui/color/model/SampleFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    std::vector<uint8_t> bytes(data, data + size);
    QV::MemArc in(bytes.data(), static_cast<int32_t>(bytes.size()));
    tvcolor::SampleList first;
    tvcolor::readColorSamples(in, first);
    for (const auto& entry : first)
        delete entry->makePreview({1, 1, 19, 17});

    // Every entry the reader kept is whole, so it writes and reads back.
    QV::BuffArc out;
    if (!tvcolor::writeColorSamples(out, first))
        std::abort();
    const std::vector<uint8_t> written(out.data, out.data + out.size);
    std::vector<uint8_t> again = written;
    QV::MemArc back(again.data(), static_cast<int32_t>(again.size()));
    tvcolor::SampleList second;
    if (!tvcolor::readColorSamples(back, second) || second.size() != first.size())
        std::abort();
    QV::BuffArc out2;
    if (!tvcolor::writeColorSamples(out2, second) || out2.size != out.size ||
        std::memcmp(out2.data, out.data, static_cast<size_t>(out.size)) != 0)
        std::abort();
    return 0;
}
