// A filter's parameter block: the first byte selects the filter, the rest
// is the block. Accepted blocks become engines, which render a small image
// through the test kit. Each family keeps its own range of selectors so
// that seeds keep their meaning as the table grows.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "filters/dialogs/model/ArtisticEngineFactory.h"
#include "filters/dialogs/model/ArtisticRecords.h"
#include "filters/dialogs/model/BlurEngineFactory.h"
#include "filters/dialogs/model/OtherEngineFactory.h"
#include "filters/dialogs/model/ToneEngineFactory.h"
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

// Decodes a record and renders what its mapping builds.
template <class Record, class Factory>
void decodeAndRender(const uint8_t* block, size_t n, Factory factory)
{
    Record r{};
    if (decode(block, n, r))
        render(factory(&r), block, n);
}

template <QV::BlurEngineFactory::Blur Kind, bool OlderForm>
void blur(const uint8_t* block, size_t n)
{
    QV::FilterShadingParam r{};
    if (QV::decodeShading(block, static_cast<int>(n), QV::BlurEngineFactory::tagOf(Kind), OlderForm, r))
        render(QV::BlurEngineFactory::engineFor(Kind, &r), block, n);
}

struct Entry {
    uint8_t selector;
    void (*run)(const uint8_t* block, size_t n);
};

auto artistic = [](const auto* r) { return QV::ArtisticEngineFactory::engineFor(r); };
auto tone = [](const auto* r) { return QV::ToneEngineFactory::engineFor(r); };
auto other = [](const auto* r) { return QV::OtherEngineFactory::engineFor(r); };
auto sharpEdge = [](const QV::FilterSharpEdgeParam* r) { return QV::BlurEngineFactory::engineFor(r); };

using QV::BlurEngineFactory::Blur;

const Entry kEntries[] = {
    // Artistic: 0 to 4.
    {0, [](const uint8_t* b, size_t n) { decodeAndRender<QV::FilterEmbossParam>(b, n, artistic); }},
    {1, [](const uint8_t* b, size_t n) { decodeAndRender<QV::FilterDiffusionParam>(b, n, artistic); }},
    {2, [](const uint8_t* b, size_t n) { QV::FilterOilpictureParam r; decode(b, n, r); }},
    {3, [](const uint8_t* b, size_t n) { QV::FilterScratchParam r; decode(b, n, r); }},
    {4, [](const uint8_t* b, size_t n) { QV::FilterByLineParam r; decode(b, n, r); }},
    // Tone, blur and other: 0x40 to 0x4F.
    {0x40, [](const uint8_t* b, size_t n) { decodeAndRender<QV::FilterNichiParam>(b, n, tone); }},
    {0x41, [](const uint8_t* b, size_t n) { decodeAndRender<QV::FilterPostalizationParam>(b, n, tone); }},
    {0x42, blur<Blur::Gauss, true>},
    {0x43, blur<Blur::Edge, true>},
    {0x44, blur<Blur::NoEdge, false>},
    {0x45, blur<Blur::Unsharp, true>},
    {0x46, [](const uint8_t* b, size_t n) { decodeAndRender<QV::FilterSharpEdgeParam>(b, n, sharpEdge); }},
    {0x47, [](const uint8_t* b, size_t n) { decodeAndRender<QV::FilterMaxOfLightParam>(b, n, other); }},
    {0x48, [](const uint8_t* b, size_t n) { decodeAndRender<QV::FilterMinOfLightParam>(b, n, other); }},
    {0x49, [](const uint8_t* b, size_t n) { decodeAndRender<QV::FilterInterlaceParam>(b, n, other); }},
    {0x4A, [](const uint8_t* b, size_t n) { decodeAndRender<QV::FilterCustumParam>(b, n, other); }},
    {0x4B, [](const uint8_t* b, size_t n) { decodeAndRender<QV::FilterScrollParam>(b, n, other); }},
};

} // namespace

bool photoNoiseRecord(uint8_t selector, const uint8_t* block, size_t n);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    if (photoNoiseRecord(data[0], data + 1, size - 1))
        return 0;
    for (const Entry& e : kEntries)
        if (e.selector == data[0]) {
            e.run(data + 1, size - 1);
            break;
        }
    return 0;
}
