/*
 * Builds, checks and transfers the fixed header. Writing and checking share makeFileHeader, so a
 * change to the layout there reaches both.
 */
#include "engine/bitmap/document/FileHeader.h"

#include <cstring>

#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Err.h"

namespace QV {

namespace {

const char* fileKindWord(FileKind kind)
{
    switch (kind) {
    case FileKind::Document: return "qvf";
    case FileKind::WindowState: return "tvd";
    case FileKind::Macro: return "tvm";
    }
    return "";
}

} // namespace

void makeFileHeader(uint8_t out[kFileHeaderSize], FileKind kind, uint16_t version)
{
    std::memset(out, 0, kFileHeaderSize);
    std::memcpy(out, "Brimlow", 7);
    std::memcpy(out + 8, fileKindWord(kind), 3);
    // High byte first: version 0x0123 is stored as 01 23.
    out[16] = static_cast<uint8_t>(version >> 8);
    out[17] = static_cast<uint8_t>(version);
}

int fileHeaderVersion(const uint8_t in[kFileHeaderSize], FileKind kind)
{
    uint8_t want[kFileHeaderSize];
    makeFileHeader(want, kind, 0);
    // Sixteen bytes cover the maker and kind words with their zero padding but stop before the
    // version. The bytes after the version are not compared.
    if (std::memcmp(in, want, 16) != 0)
        return -1;
    return (in[16] << 8) | in[17];
}

uint16_t fileHeaderLimit(FileKind kind) { return kind == FileKind::Document ? 0x0200 : 0x0100; }

void writeFileHeader(ARCBase& ar, FileKind kind, uint16_t version)
{
    uint8_t h[kFileHeaderSize];
    makeFileHeader(h, kind, version);
    ar.write(h, kFileHeaderSize);
}

uint16_t readFileHeader(ARCBase& ar, FileKind kind)
{
    uint8_t h[kFileHeaderSize];
    ar.read(h, kFileHeaderSize);   // streams raise 100005 on a short read
    const int v = fileHeaderVersion(h, kind);
    // Covers both a foreign header, which gives -1, and a version above the kind's limit.
    if (v < 0 || v > fileHeaderLimit(kind))
        throwError(ErrStream);
    return static_cast<uint16_t>(v);
}

} // namespace QV
