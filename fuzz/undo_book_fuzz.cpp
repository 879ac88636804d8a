// Reads arbitrary bytes as an undo book snapshot. A snapshot that reads is
// written again and must read back; the header's texts always end within
// their fields whatever the input held.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "engine/geometry/path/PathArchive.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "fuzz/FuzzDocument.h"
#include "fuzz/FuzzRead.h"
#include "ui/books/undo/UndoBookEntry.h"

namespace {

std::unique_ptr<QV::FBitmap> read(UndoBookEntry& entry, const uint8_t* data, size_t size)
{
    return fuzzing::readGuarded(data, size,
                                [&entry](QV::MemArc& in) { return std::unique_ptr<QV::FBitmap>(entry.readFrom(in)); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!fuzzing::takeDocumentInput(size))
        return 0;
    UndoBookEntry entry;
    entry.setPath("own.TUB");
    std::unique_ptr<QV::FBitmap> tree = read(entry, data, size);
    if (std::strcmp(entry.path, "own.TUB") != 0)
        std::abort();   // the file's path field never becomes the entry's
    for (const char* f : {entry.documentPath, entry.title, entry.label})
        if (std::memchr(f, 0, UndoBookEntry::kTextBytes) == nullptr)
            std::abort();
    if (!tree)
        return 0;
    QV::BuffArc out;
    entry.writeTo(out, tree.get());
    UndoBookEntry again;
    std::unique_ptr<QV::FBitmap> back = read(again, out.data, static_cast<size_t>(out.size));
    if (!back || std::strcmp(again.label, entry.label) != 0 || std::strcmp(again.title, entry.title) != 0)
        std::abort();
    return 0;
}
