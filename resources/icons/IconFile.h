#pragma once
// Icon files for the pictures the program draws itself: one 32-bit image
// with its AND mask, as the resource compiler takes them, and the command
// line the small generators share.
#include <cstdint>
#include <string>
#include <vector>

namespace tvicons {

// A one-image icon of width x height pixels given as ARGB rows from the
// top; alpha 0 marks a pixel transparent in the mask.
std::vector<uint8_t> icoFile(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb);

struct NamedFile {
    std::string name;
    std::vector<uint8_t> bytes;
};

// A generator's main: writes each file into the folder that is the one
// argument (`tool` names the program in its usage line).
int writeFilesMain(int argc, char** argv, const char* tool, const std::vector<NamedFile>& files);

} // namespace tvicons
