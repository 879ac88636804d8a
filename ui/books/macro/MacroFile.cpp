/*
 * Turns a list of recorders into a byte stream and back. Reading wraps the source in a MacroInArc,
 * so header, count and records all draw on one byte budget, while writing goes straight to the
 * given stream. The byte-buffer functions put a memory stream around the stream versions.
 */
#include "ui/books/macro/MacroFile.h"

#include <cstring>
#include <exception>
#include <limits>

#include "engine/bitmap/document/FileHeader.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/MemArc.h"
#include "ui/books/macro/MacroInArc.h"
#include "ui/books/macro/MacroRecorder.h"

bool readMacroFile(QV::ARCBase& source, int64_t size, MacroList& out)
{
    out.clear();
    try {
        MacroInArc ar(source, size);
        QV::readFileHeader(ar, QV::FileKind::Macro);
        const int32_t count = ar.readInt32();
        // Bounds the count by the bytes left before the loop allocates anything; a negative count
        // raises and ends in the catch.
        ar.checkCount(count, CMacro::kMinRecord);
        for (int32_t i = 0; i < count; ++i) {
            std::unique_ptr<CMacro> m(new CMacro);
            m->Read(ar);
            // Added only once Read has returned, so a recorder that throws midway is freed and
            // never reaches the list.
            out.push_back(std::move(m));
        }
        return true;
    } catch (...) {
        // Stream errors, refused headers and allocation failures alike end
        // the read; the recorders completed so far stay.
        return false;
    }
}

bool readMacroBytes(const uint8_t* data, size_t size, MacroList& out)
{
    // Refused before the cast below could truncate the size to 32 bits.
    if (size > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        out.clear();
        return false;
    }
    QV::MemArc ar(const_cast<uint8_t*>(data), static_cast<int32_t>(size));
    return readMacroFile(ar, static_cast<int64_t>(size), out);
}

bool writeMacroFile(QV::ARCBase& ar, const MacroList& list)
{
    try {
        QV::writeFileHeader(ar, QV::FileKind::Macro, kMacroFileVersion);
        QV::writeI32(ar, static_cast<int32_t>(list.size()));
        for (const auto& m : list)
            if (!m->Write(ar))
                return false;
        return true;
    } catch (...) {
        return false;
    }
}

bool writeMacroBytes(const MacroList& list, std::vector<uint8_t>& out)
{
    try {
        QV::BuffArc ar;
        if (!writeMacroFile(ar, list))
            return false;
        // Reached only after a complete write, so a failed one adds no partial file.
        out.insert(out.end(), ar.data, ar.data + ar.size);
        return true;
    } catch (...) {
        return false;
    }
}
