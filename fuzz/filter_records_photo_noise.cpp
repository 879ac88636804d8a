// The photo, edge and noise records of the filter-record fuzzer: a block
// goes through the codec and the mapping, and an accepted one renders a
// small document with a selection through the framework.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Env.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/Pinsel.h"
#include "filters/dialogs/model/NoiseEngineFactory.h"
#include "filters/dialogs/model/PhotoEngineFactory.h"
#include "filters/dialogs/model/RecordBlock.h"

namespace {

// Turns a selector byte and a block of bytes into at most one filter run. photoNoiseRecord picks
// the record type and the factory, tryRecord reads the block and asks for the engine, and
// renderDocument lets that engine work on a layer. The block serves twice, as the record and,
// through its last byte, as the seed of the pixels, so the picture depends on the input alone. The
// host drops messages and errors and its clock stays at 0.
class RecordFuzzHost : public QV::QVGlobal::Env {
public:
    void error(const char*) override {}
    void message(const char*) override {}
    int clock() override { return 0; }
};

void renderDocument(QV::Pinsel::Filter* engine, const uint8_t* seedBytes, size_t n)
{
    // A null engine ends the run before the host is installed or a document is built.
    if (!engine)
        return;
    // Static, so that the address given to install stays valid after this call returns.
    static RecordFuzzHost host;
    QV::QVGlobal::install(&host);
    {
        // Declared first and so destroyed last, after the Pinsel that was given its layer.
        std::unique_ptr<QV::FBitmapRoot> root(QV::newDocumentTree(21, 13, true, 16));
        QV::FBitmap* data = (*root)[0];
        QV::FBitmap* layer = (*data)[0];
        // One byte is the whole seed, so there are at most 256 different pictures; an empty block
        // takes seed 0 instead of reading before its start.
        std::mt19937 rng(n ? seedBytes[n - 1] : 0u);
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < 13; ++y)
                for (int x = 0; x < 21; ++x)
                    layer->channel(c)->setValueAt(QV::Point(x, y), static_cast<uint16_t>(rng()), false);
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 21; ++x)
                layer->mask->setValueAt(QV::Point(x, y), rng() % 3 == 0 ? 0 : 0xFFFF, false);
        auto* sel = new QV::FBitmap8Bit(21, 13, 1);
        // Sets x 3 to 16 and y 2 to 10, clear of every border; row 2 gets about half coverage, so
        // the selection has a partial edge as well as hard ones.
        for (int y = 2; y < 11; ++y)
            for (int x = 3; x < 17; ++x)
                sel->setValueAt(QV::Point(x, y), y == 2 ? 0x8000 : 0xFFFF, false);
        while (root->channelCount() < 1)
            root->appendChannelSlot();
        root->setChannelSlot(0, sel);
        QV::Pinsel pinsel(layer, nullptr);
        pinsel.display = data;
        QV::Pinsel::ComposeFilter compose(engine);
        pinsel.applyCompose(nullptr, &compose, nullptr);
    }
}

template <class Record, class Factory>
void tryRecord(const uint8_t* block, size_t n, Factory engineFor)
{
    // The record lives until the render has returned, so the pointer given to engineFor holds for
    // the whole run.
    Record r{};
    if (QV::RecordBlock::fromBlock(block, static_cast<int>(n), r))
        renderDocument(engineFor(&r), block, n);
}

} // namespace

// Selectors 0x80 to 0x8C; false for any other.
bool photoNoiseRecord(uint8_t selector, const uint8_t* block, size_t n)
{
    auto photo = [](const auto* r) { return QV::PhotoEngineFactory::engineFor(r); };
    auto noise = [](const auto* r) { return QV::NoiseEngineFactory::engineFor(r); };
    // True means only that the selector is known: a block that fromBlock refuses still returns
    // true.
    switch (selector) {
    case 0x80: tryRecord<QV::FilterSoftParam>(block, n, photo); return true;
    case 0x81: tryRecord<QV::FilterBlurParam>(block, n, photo); return true;
    case 0x82: tryRecord<QV::FilterMirrageParam>(block, n, photo); return true;
    case 0x83: tryRecord<QV::FilterMotionBlurParam>(block, n, photo); return true;
    case 0x84: tryRecord<QV::FilterDashParam>(block, n, photo); return true;
    case 0x85: tryRecord<QV::FilterLensFlareParam>(block, n, photo); return true;
    case 0x86: tryRecord<QV::FilterCrossLightParam>(block, n, photo); return true;
    case 0x87: tryRecord<QV::FilterSolarizationParam>(block, n, photo); return true;
    case 0x88: tryRecord<QV::FilterOutlineSamplingParam>(block, n, noise); return true;
    case 0x89: tryRecord<QV::FilterOutlineEmphasisParam>(block, n, noise); return true;
    case 0x8A: tryRecord<QV::FilterScratchnoiseParam>(block, n, noise); return true;
    case 0x8B: tryRecord<QV::FilterNoiseParam>(block, n, noise); return true;
    // The median engine takes no record, so of the block only the last byte matters, as the seed.
    case 0x8C: renderDocument(QV::NoiseEngineFactory::medianEngine(), block, n); return true;
    default: return false;
    }
}
