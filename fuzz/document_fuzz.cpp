// Reads arbitrary bytes as a native document. A tree that reads is written
// again in both forms, read back, and composed at a few tiles. Only the
// engine's stream error may escape the reader. Paths are read and copied
// as the program does.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "engine/geometry/path/PathArchive.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlkList.h"
#include "fuzz/FuzzDocument.h"
#include "fuzz/FuzzRead.h"

namespace {

std::unique_ptr<QV::FBitmap> read(const uint8_t* data, size_t size, bool preview)
{
    return fuzzing::readGuarded(data, size, [preview](QV::MemArc& in) {
        return std::unique_ptr<QV::FBitmap>(
            QV::FBitmap::readDocument(in, preview, nullptr, nullptr, nullptr, 0x10000, 1));
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzzing::takeDocumentInput(size))
        return 0;
    read(data, size, true);
    std::unique_ptr<QV::FBitmap> tree = read(data, size, false);
    if (!tree)
        return 0;
    for (int format : {0, 1}) {
        QV::BuffArc out;
        tree->writeDocument(out, nullptr, nullptr, -1, 0x10000, format);
        if (!read(out.data, static_cast<size_t>(out.size), false))
            std::abort();   // what was written must read back
    }
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            QV::PixBlkList list;
            QV::PixBlk16 cov;
            try {
                tree->composeTile(list, cov, QV::Point(64 * x, 64 * y));
            } catch (const QV::Err& e) {
                // A tile kept packed is decoded on first use.
                if (e.code() != QV::ErrStream)
                    std::abort();
            }
        }
    return 0;
}
