// A mosaic pattern file: every pattern it holds (up to a few dozen) is
// read as a flat and as a shaded pattern and drawn by the mosaic on a
// small image through the test kit's band driver.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "filters/engines/blocks/FilterMozaics.h"
#include "filters/engines/blocks/MozPatternFile.h"
#include "filters/engines/testing/BandDriver.h"
#include "filters/engines/testing/PlainImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (size_t(1) << 16))
        return 0;
    const int64_t count = QV::MozPatternFile::patternCount(data, size);
    for (int64_t i = 0; i < count && i < 32; ++i)
        for (bool shade : {false, true}) {
            auto pattern = std::make_shared<QV::MozPattern>();
            if (QV::MozPatternFile::parse(data, size, int(i), shade, *pattern) != QV::MozPatternFile::Status::Ok)
                continue;
            QV::testkit::PlainImage img(23, 19, 3);
            img.fillRandom(uint32_t(i), true);
            img.select(1, 2, 20, 17);
            const int kind = shade ? QV::FilterMozaics::Gradations : QV::FilterMozaics::Polygons;
            // Pattern 7 takes the extra row above; the smallest size enlarges
            // small patterns and reduces large ones.
            QV::FilterMozaicWithData engine(kind, i == 6 ? 7 : 1, 16, 0, 0, pattern);
            QV::testkit::BandRun run;
            QV::testkit::runBands(engine, img, run);
        }
    return 0;
}
