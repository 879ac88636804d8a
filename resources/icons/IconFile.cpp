/*
 * Builds a one-image 32-bit icon in memory and writes sets of finished files to a folder. icoFile
 * works out all sizes first, because the directory entry and the image header state them ahead of
 * the data, and then appends every field in file order through put16 and put32. writeFilesMain
 * takes such byte vectors by name and reports the outcome as an exit code.
 */
#include "resources/icons/IconFile.h"

#include <cstdio>

namespace tvicons {
namespace {

// Low byte first, whatever the host's byte order: 0x1234 becomes 34 12.
void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

// argb must hold at least width * height entries; the loops index it unchecked.
std::vector<uint8_t> icoFile(uint32_t width, uint32_t height, const std::vector<uint32_t>& argb)
{
    // One bit per pixel, padded to whole 32-bit words: 16 pixels take 4 bytes, 48 take 8.
    const uint32_t maskRow = ((width + 31) / 32) * 4;
    const uint32_t pixels = width * height * 4;
    const uint32_t size = 40 + pixels + maskRow * height;
    std::vector<uint8_t> out;
    // The directory with its one entry.
    put16(out, 0);
    put16(out, 1);
    put16(out, 1);
    // The cast turns 256 into 0, which is how the icon format writes 256.
    out.push_back(uint8_t(width));
    out.push_back(uint8_t(height));
    out.push_back(0);
    out.push_back(0);
    put16(out, 1);
    put16(out, 32);
    put32(out, size);
    // Offset of the image: 6 bytes of directory header plus one 16-byte entry.
    put32(out, 22);
    // The image: its header (twice the height, for the mask), the colours
    // bottom-up as BGRA, then the mask (1: transparent).
    put32(out, 40);
    put32(out, width);
    put32(out, height * 2);
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    put32(out, pixels + maskRow * height);
    for (int i = 0; i < 4; ++i)
        put32(out, 0);
    for (uint32_t row = 0; row < height; ++row) {
        const uint32_t y = height - 1 - row;
        for (uint32_t x = 0; x < width; ++x)
            put32(out, argb[size_t(y) * width + x]);
    }
    for (uint32_t row = 0; row < height; ++row) {
        const uint32_t y = height - 1 - row;
        // Leftmost pixel in the highest bit: x = 10 sets 0x20 in byte 1. Padding bits stay 0.
        std::vector<uint8_t> bits(maskRow, 0);
        for (uint32_t x = 0; x < width; ++x)
            if ((argb[size_t(y) * width + x] >> 24) == 0)
                bits[x / 8] |= uint8_t(0x80 >> (x % 8));
        out.insert(out.end(), bits.begin(), bits.end());
    }
    return out;
}

int writeFilesMain(int argc, char** argv, const char* tool, const std::vector<NamedFile>& files)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", tool);
        return 2;
    }
    for (const NamedFile& file : files) {
        const std::string path = std::string(argv[1]) + "/" + file.name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f || std::fwrite(file.bytes.data(), 1, file.bytes.size(), f) != file.bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            if (f)
                std::fclose(f);
            return 1;
        }
        // Buffered bytes may reach the disk only on closing, so a full disk can first show here.
        if (std::fclose(f) != 0) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace tvicons
