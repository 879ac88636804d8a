// Writes the visible pixels of a native document, laid on white, as a
// binary PPM, so that the program run can compare a saved document with
// the image it came from.
//   qvf_pixels FILE OUT.ppm
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/model/DocumentFile.h"
#include "app/model/FileReadArc.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/geometry/path/PathArchive.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Err.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: qvf_pixels FILE OUT.ppm\n");
        return 2;
    }
    QV::FStroke::installDocumentPaths();
    try {
        FileReadArc in(argv[1]);
        QV::FBitmap* tree = nullptr;
        DocumentRecord record;
        int variant = 0;
        if (!in.isOpen() || !readNativeDocument(in, tree, record, variant, false, nullptr) || !tree) {
            std::fprintf(stderr, "qvf_pixels: cannot read %s\n", argv[1]);
            return 1;
        }
        std::unique_ptr<QV::FBitmap> owned(tree);
        const int w = tree->width, h = tree->height;
        std::unique_ptr<QV::FBitmap> flat(QV::FBitmapRGB::create(w, h, false, false, 16));
        QV::ChannelValues white;
        for (int c = 0; c < 3; ++c)
            white.add(0xFFFF);
        flat->fill(white, false);
        const QV::Array<QV::FBitmap*> noMasks;
        flat->mergeFrom(1, tree, noMasks, true, false, false, nullptr);
        std::vector<uint16_t> planes(static_cast<size_t>(w) * 3);
        uint16_t* rows[3] = {planes.data(), planes.data() + w, planes.data() + 2 * w};
        std::vector<uint8_t> line(static_cast<size_t>(w) * 3);
        std::unique_ptr<FILE, int (*)(FILE*)> out(std::fopen(argv[2], "wb"), std::fclose);
        if (!out) {
            std::fprintf(stderr, "qvf_pixels: cannot write %s\n", argv[2]);
            return 1;
        }
        std::fprintf(out.get(), "P6\n%d %d\n255\n", w, h);
        for (int y = 0; y < h; ++y) {
            static_cast<QV::FBitmapMLT*>(flat.get())->readRuns(QV::Point(0, y), w, rows, 3);
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    line[static_cast<size_t>(x) * 3 + c] = static_cast<uint8_t>(rows[c][x] >> 8);
            std::fwrite(line.data(), 1, line.size(), out.get());
        }
    } catch (const QV::Err& e) {
        std::fprintf(stderr, "qvf_pixels: engine error %d\n", e.code());
        return 1;
    }
    return 0;
}
