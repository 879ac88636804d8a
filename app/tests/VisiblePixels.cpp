/*
 * Saves native documents and turns saved ones into comparable pixels. Saving serialises the image
 * into a memory buffer before the target file is opened. Exporting reads a document back into its
 * tree, lays that on white, then goes through the flat picture row by row, interleaving three
 * colour planes into one PPM line.
 */
#include "app/tests/VisiblePixels.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "document/DocImage.h"
#include "document/DocumentFile.h"
#include "document/FileReadArc.h"
#include "document/print/OnWhite.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/tiles/BuffArc.h"

bool saveDocumentFile(DocImage& image, const char* path)
{
    QV::BuffArc out;
    writeDocumentVariant(out, image, 1, nullptr);
    std::FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(out.data, 1, size_t(out.size), f) == size_t(out.size);
    // The close comes first in the test so that the file is closed even after a short write; a
    // failed final flush also makes the answer false.
    return std::fclose(f) == 0 && ok;
}

QV::FBitmap* readDocumentTree(const char* file)
{
    FileReadArc in(file);
    QV::FBitmap* tree = nullptr;
    DocumentRecord record;
    int variant = 0;
    if (!in.isOpen() || !readNativeDocument(in, tree, record, variant, false, nullptr) || !tree) {
        std::fprintf(stderr, "cannot read %s\n", file);
        return nullptr;
    }
    return tree;
}

int writeVisiblePixels(const char* file, const char* out, int bits)
{
    QV::FBitmap* tree = readDocumentTree(file);
    if (!tree)
        return 1;
    // The tree now belongs to this function, so every return below releases it.
    std::unique_ptr<QV::FBitmap> owned(tree);
    const int w = tree->width, h = tree->height;
    std::unique_ptr<QV::FBitmap> flat(layOnWhite(tree, w, h));
    std::vector<uint16_t> planes(static_cast<size_t>(w) * 3);
    // Three rows share one buffer: at a width of 100 they start at samples 0, 100 and 200.
    // Resizing the buffer would leave these pointers dangling.
    uint16_t* rows[3] = {planes.data(), planes.data() + w, planes.data() + 2 * w};
    // Any value but 16 gives 8-bit output, which keeps just the high byte: 0xC0FF becomes 0xC0.
    const bool wide = bits == 16;
    const size_t sample = wide ? 2 : 1;
    std::vector<uint8_t> line(static_cast<size_t>(w) * 3 * sample);
    std::unique_ptr<FILE, int (*)(FILE*)> ppm(std::fopen(out, "wb"), std::fclose);
    if (!ppm) {
        std::fprintf(stderr, "cannot write %s\n", out);
        return 1;
    }
    std::fprintf(ppm.get(), "P6\n%d %d\n%d\n", w, h, wide ? 65535 : 255);
    for (int y = 0; y < h; ++y) {
        static_cast<QV::FBitmapMLT*>(flat.get())->readRuns(QV::Point(0, y), w, rows, 3);
        uint8_t* p = line.data();
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                const uint16_t v = rows[c][x];
                // The format's wide samples are big-endian.
                if (wide) {
                    *p++ = static_cast<uint8_t>(v >> 8);
                    *p++ = static_cast<uint8_t>(v & 0xFF);
                } else {
                    *p++ = static_cast<uint8_t>(v >> 8);
                }
            }
        if (std::fwrite(line.data(), 1, line.size(), ppm.get()) != line.size()) {
            std::fprintf(stderr, "cannot write %s\n", out);
            return 1;
        }
    }
    return 0;
}
