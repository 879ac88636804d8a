// Writes the visible pixels of a native document, laid on white, as a
// binary PPM, so that the program run can compare a saved document with
// the image it came from.
//   qvf_pixels FILE OUT.ppm
#include <cstdio>

#include "app/tests/VisiblePixels.h"
#include "engine/geometry/path/PathArchive.h"
#include "engine/tiles/Err.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: qvf_pixels FILE OUT.ppm\n");
        return 2;
    }
    QV::FStroke::installDocumentPaths();
    try {
        return writeVisiblePixels(argv[1], argv[2], 8);
    } catch (const QV::Err& e) {
        std::fprintf(stderr, "qvf_pixels: engine error %d\n", e.code());
        return 1;
    }
}
