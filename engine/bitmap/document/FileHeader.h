#pragma once
// The 32-byte header every file of the program's own making starts with:
// maker, kind word, four zero bytes, a big-endian version, zero padding.
#include <cstdint>

namespace QV {

class ARCBase;

enum class FileKind { Document, WindowState, Macro };

constexpr int kFileHeaderSize = 32;

// The kind's template with the given version.
void makeFileHeader(uint8_t out[kFileHeaderSize], FileKind kind, uint16_t version);
// The version of a header of that kind; -1 when the first 16 bytes differ.
int fileHeaderVersion(const uint8_t in[kFileHeaderSize], FileKind kind);
// The highest version the kind's reader takes.
uint16_t fileHeaderLimit(FileKind kind);

// Writes the header; reads one and raises 100005 unless it is of the kind
// and its version within the kind's limit; answers the version.
void writeFileHeader(ARCBase& ar, FileKind kind, uint16_t version);
uint16_t readFileHeader(ARCBase& ar, FileKind kind);

} // namespace QV
