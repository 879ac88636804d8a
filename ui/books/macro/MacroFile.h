#pragma once
// The macro file: the 32-byte header of kind "tvm", a recorder count and the
// recorder records. One format for the recorder store, the initial set and
// the user's macro files.
#include <cstdint>
#include <memory>
#include <vector>

#include "ui/books/macro/MacroRecorder.h"

namespace QV {
class ARCBase;
}

using MacroList = std::vector<std::unique_ptr<CMacro>>;

constexpr uint16_t kMacroFileVersion = 0x0100;

// Reads a stream of `size` bytes into `out`, which is emptied first and then
// holds every recorder read completely. True only when the whole file was
// read; a refused header adds nothing, a damaged file keeps the recorders
// before the damage. Never throws.
bool readMacroFile(QV::ARCBase& ar, int64_t size, MacroList& out);
bool readMacroBytes(const uint8_t* data, size_t size, MacroList& out);

// Writes header, count and records; false when the stream failed.
bool writeMacroFile(QV::ARCBase& ar, const MacroList& list);
// The file's bytes appended to `out`.
bool writeMacroBytes(const MacroList& list, std::vector<uint8_t>& out);
