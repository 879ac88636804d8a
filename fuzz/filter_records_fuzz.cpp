// A filter's parameter block: the first byte selects the filter, the rest
// is the block. Accepted blocks become engines, which render a small image
// through the test kit.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "filters/dialogs/model/ArtisticEngineFactory.h"
#include "filters/dialogs/model/ArtisticRecords.h"
#include "filters/engines/testing/BandDriver.h"
#include "filters/engines/testing/PlainImage.h"
#include "filters/framework/FilterBuff.h"

namespace {

void render(QV::Pinsel::Filter* engine, const uint8_t* seedBytes, size_t n)
{
    std::unique_ptr<QV::Pinsel::Filter> owned(engine);
    auto* band = dynamic_cast<QV::Pinsel::FilterBuff*>(engine);
    if (!band)
        return;
    QV::testkit::PlainImage img(13, 9, 3);
    img.fillRandom(n ? seedBytes[0] : 0u, true);
    img.select(2, 1, 11, 8);
    QV::testkit::BandRun run;
    QV::testkit::runBands(*band, img, run);
}

template <class Record>
bool decode(const uint8_t* block, size_t size, Record& r)
{
    return QV::decodeRecord(block, static_cast<int>(size), r);
}

} // namespace

bool photoNoiseRecord(uint8_t selector, const uint8_t* block, size_t n);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    const uint8_t selector = data[0];
    const uint8_t* block = data + 1;
    const size_t n = size - 1;
    if (photoNoiseRecord(selector, block, n))
        return 0;
    switch (selector % 5) {
    case 0: {
        QV::FilterEmbossParam r;
        if (decode(block, n, r))
            render(QV::ArtisticEngineFactory::engineFor(&r), block, n);
        break;
    }
    case 1: {
        QV::FilterDiffusionParam r;
        if (decode(block, n, r))
            render(QV::ArtisticEngineFactory::engineFor(&r), block, n);
        break;
    }
    case 2: {
        QV::FilterOilpictureParam r;
        decode(block, n, r);
        break;
    }
    case 3: {
        QV::FilterScratchParam r;
        decode(block, n, r);
        break;
    }
    default: {
        QV::FilterByLineParam r;
        decode(block, n, r);
        break;
    }
    }
    return 0;
}
