// Writes the two mosaic pattern files into a folder:
// MakeMozPatterns <folder>
#include <cstdio>
#include <string>

#include "filters/engines/blocks/tools/MozPatternMaker.h"

namespace {

// Builds the polygon and gradation pattern sets in memory and writes each to its own file in the
// given folder, stopping at the first failure.
bool write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and a failed close counts too, since buffered
    // bytes may only reach the disk then.
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeMozPatterns <folder>\n");
        return 2;
    }
    using namespace QV::mozmaker;
    const std::string dir = argv[1];
    if (!write(dir + "/Polygon.moz", fileBytes(polygonPatterns(), false)) ||
        !write(dir + "/Grad.moz", fileBytes(gradationPatterns(), true))) {
        std::fprintf(stderr, "MakeMozPatterns: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
