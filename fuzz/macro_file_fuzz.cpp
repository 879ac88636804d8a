// Reads arbitrary bytes as a macro file, writes the recorders read, and reads
// that again: the second read must be whole and give the same bytes back.
// Counts and lengths from the input may only size what the input can hold.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ui/books/macro/MacroFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MacroList first;
    readMacroBytes(data, size, first);
    std::vector<uint8_t> written;
    if (!writeMacroBytes(first, written))
        std::abort();
    MacroList second;
    if (!readMacroBytes(written.data(), written.size(), second) || second.size() != first.size())
        std::abort();
    std::vector<uint8_t> again;
    if (!writeMacroBytes(second, again) || again != written)
        std::abort();
    return 0;
}
