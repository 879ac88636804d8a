// A filter's parameter block: the first byte selects the filter, the rest
// is the block. Accepted blocks become engines, which render a small image
// through the test kit's band driver and a small document with a
// selection through the framework. Each family keeps its own range of
// selectors so that seeds keep their meaning as the table grows.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Env.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/Pinsel.h"
#include "filters/dialogs/model/ArtisticEngineFactory.h"
#include "filters/dialogs/model/ArtisticRecords.h"
#include "filters/dialogs/model/BlockEngineFactory.h"
#include "filters/dialogs/model/ReliefRecords.h"
#include "filters/dialogs/model/StrokeReliefEngineFactory.h"
#include "filters/dialogs/model/WindShadowRecords.h"
#include "filters/dialogs/model/BlurEngineFactory.h"
#include "filters/dialogs/model/ColorBalanceRecord.h"
#include "filters/dialogs/model/CurveSketch.h"
#include "filters/dialogs/model/CustomKernelRecord.h"
#include "filters/dialogs/model/DeformEngineFactory.h"
#include "filters/dialogs/model/DirectionRecords.h"
#include "filters/dialogs/model/FlarePicker.h"
#include "filters/dialogs/model/LightRecords.h"
#include "filters/dialogs/model/LightingBlock.h"
#include "filters/dialogs/model/LightingEngineFactory.h"
#include "filters/dialogs/model/PercentScale.h"
#include "filters/dialogs/model/RadiusScale.h"
#include "filters/dialogs/model/ZoomRecord.h"
#include "filters/dialogs/model/ZoomSchematic.h"
#include "filters/dialogs/model/NoiseEngineFactory.h"
#include "filters/dialogs/model/OtherEngineFactory.h"
#include "filters/dialogs/model/PatternEngineFactory.h"
#include "filters/engines/common/FilterClock.h"
#include "filters/dialogs/model/PhotoEngineFactory.h"
#include "filters/dialogs/model/RecordBlock.h"
#include "filters/dialogs/model/SolidsGlassEngineFactory.h"
#include "filters/dialogs/model/StereoviewBlock.h"
#include "filters/dialogs/model/ToneEngineFactory.h"
#include "filters/engines/testing/BandDriver.h"
#include "filters/engines/testing/PlainImage.h"
#include "filters/framework/FilterBuff.h"
#include "filters/framework/FilterWhole.h"
#include "ui/color/adjust/HueBlocks.h"
#include "ui/color/adjust/SpecifiedColorParams.h"

namespace {

class RecordFuzzHost : public QV::QVGlobal::Env {
public:
    void error(const char*) override {}
    void message(const char*) override {}
    int clock() override { return 0; }
};

// Band engines through the kit's driver, on random pixels with a selection.
// Whole-image engines read the framework's planes through its accessors:
// only the framework runs them.
void renderBands(QV::Pinsel::Filter* engine, const uint8_t* seedBytes, size_t n)
{
    std::unique_ptr<QV::Pinsel::Filter> owned(engine);
    auto* band = dynamic_cast<QV::Pinsel::FilterBuff*>(engine);
    if (!band || dynamic_cast<QV::Pinsel::FilterWhole*>(engine))
        return;
    QV::testkit::PlainImage img(13, 9, 3);
    img.fillRandom(n ? seedBytes[0] : 0u, true);
    img.select(2, 1, 11, 8);
    QV::testkit::BandRun run;
    QV::testkit::runBands(*band, img, run);
}

// Any engine through the framework: a 21 x 13 layer with transparent holes
// and a selection with a soft top row.
void renderDocument(QV::Pinsel::Filter* engine, const uint8_t* seedBytes, size_t n)
{
    if (!engine)
        return;
    static RecordFuzzHost host;
    QV::QVGlobal::install(&host);
    std::unique_ptr<QV::FBitmapRoot> root(QV::newDocumentTree(21, 13, true, 16));
    QV::FBitmap* data = (*root)[0];
    QV::FBitmap* layer = (*data)[0];
    std::mt19937 rng(n ? seedBytes[n - 1] : 0u);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < 13; ++y)
            for (int x = 0; x < 21; ++x)
                layer->channel(c)->setValueAt(QV::Point(x, y), static_cast<uint16_t>(rng()), false);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 21; ++x)
            layer->mask->setValueAt(QV::Point(x, y), rng() % 3 == 0 ? 0 : 0xFFFF, false);
    auto* sel = new QV::FBitmap8Bit(21, 13, 1);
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

// An accepted record's engine, rendered both ways.
template <class Record, class Factory>
void render(const Record& r, Factory factory, const uint8_t* block, size_t n)
{
    renderBands(factory(&r), block, n);
    renderDocument(factory(&r), block, n);
}

// Records with their own codec overloads, and records with field lists.
template <class Record, class Factory>
void decodeAndRender(const uint8_t* block, size_t n, Factory factory)
{
    Record r{};
    if (QV::decodeRecord(block, static_cast<int>(n), r))
        render(r, factory, block, n);
}
template <class Record, class Factory>
void listedAndRender(const uint8_t* block, size_t n, Factory factory)
{
    Record r{};
    if (QV::RecordBlock::fromBlock(block, static_cast<int>(n), r))
        render(r, factory, block, n);
}
template <class Record>
void decodeOnly(const uint8_t* block, size_t n)
{
    Record r{};
    QV::decodeRecord(block, static_cast<int>(n), r);
}

template <QV::BlurEngineFactory::Blur Kind, bool OlderForm>
void blur(const uint8_t* block, size_t n)
{
    QV::FilterShadingParam r{};
    if (QV::decodeShading(block, static_cast<int>(n), QV::BlurEngineFactory::tagOf(Kind), OlderForm, r))
        render(r, [](const QV::FilterShadingParam* p) { return QV::BlurEngineFactory::engineFor(Kind, p); }, block,
               n);
}

// The dialog side: a block as a dialog takes it (its checks and its list
// indexes), then sanitize, which must land in range and stay put when run
// again; the sanitized record's engine renders.
template <class Record>
void expectSettled(const Record& s)
{
    const Record again = QV::sanitize(s);
    if (std::memcmp(&again, &s, sizeof s) != 0)
        std::abort();
}
template <class Record, class Decode, class Factory>
void sanitizedAndRender(const uint8_t* block, size_t n, Decode decode, Factory factory)
{
    Record r{};
    if (!decode(block, static_cast<int>(n), r))
        return;
    if constexpr (requires { QV::withinLists(r); })
        if (!QV::withinLists(r))
            return;
    const Record s = QV::sanitize(r);
    expectSettled(s);
    render(s, factory, block, n);
}
auto listed = [](const uint8_t* b, int n, auto& r) { return QV::RecordBlock::fromBlock(b, n, r); };

// The dialogs draw and track the record they hold, before any sanitize.
void flarePicture(const uint8_t* b, size_t n)
{
    QV::FilterLensFlareParam r{};
    if (!QV::RecordBlock::fromBlock(b, static_cast<int>(n), r) || !QV::withinLists(r))
        return;
    namespace F = QV::FlarePicker;
    const F::Picture pic{3, 5, 160, 160};
    const F::Pt at = F::toPixel(pic, r.lightX, r.lightY);
    F::toPixel(pic, r.targetX, r.targetY);
    F::handleRadius(pic, r.size);
    F::pick(pic, r, at);
    auto inside = [](float x, float y) { return x >= 0.0f && x <= 100.0f && y >= 0.0f && y <= 100.0f; };
    QV::FilterLensFlareParam moved = r;
    F::track(pic, moved, F::kFirstPoint, {at.x + 7, at.y - 9});
    F::track(pic, moved, F::kSecondPoint, {at.x - 7, at.y + 9});
    F::track(pic, moved, F::kRim, {at.x + 7, at.y + 9});
    if (!inside(moved.lightX, moved.lightY) || !inside(moved.targetX, moved.targetY) || !std::isfinite(moved.size))
        std::abort();
}
void zoomSchematic(const uint8_t* b, size_t n)
{
    QV::FilterDashParam r{};
    if (!QV::RecordBlock::fromBlock(b, static_cast<int>(n), r) || !QV::withinLists(r))
        return;
    QV::ZoomSchematic::streaks({50, 50}, 100, r);
}
auto coded = [](const uint8_t* b, int n, auto& r) { return QV::decodeRecord(b, n, r); };

template <QV::BlurEngineFactory::Blur Kind, bool OlderForm>
void sanitizedBlur(const uint8_t* block, size_t n)
{
    QV::FilterShadingParam r{};
    if (!QV::decodeShading(block, static_cast<int>(n), QV::BlurEngineFactory::tagOf(Kind), OlderForm, r))
        return;
    const QV::FilterShadingParam s = QV::sanitize(r);
    expectSettled(s);
    const auto scale = Kind == QV::BlurEngineFactory::Blur::Gauss ? QV::RadiusScale::Scale::Wide
                                                                  : QV::RadiusScale::Scale::Narrow;
    const int p = QV::RadiusScale::sliderPosition(s.radius, scale);
    if (p < 0 || p > QV::RadiusScale::lastPosition(scale))
        std::abort();
    QV::RadiusScale::oneDecimal(r.radius);
    render(s, [](const QV::FilterShadingParam* q) { return QV::BlurEngineFactory::engineFor(Kind, q); }, block, n);
}

// Brightness-contrast and colour balance: no engine of their own here; the
// conversions and the triples on the accepted record.
void contrastRecord(const uint8_t* block, size_t n)
{
    QV::FilterContrastParam r{};
    if (!QV::decodeRecord(block, static_cast<int>(n), r))
        return;
    const QV::FilterContrastParam s = QV::sanitize(r);
    expectSettled(s);
    for (int32_t v : {r.contrast, r.brightness}) {
        const int32_t percent = QV::PercentScale::toPercent(v);
        const int32_t steps = QV::PercentScale::toSteps(percent);
        if (steps < -256 || steps > 256)
            std::abort();
    }
}
void colourBalanceRecord(const uint8_t* block, size_t n)
{
    QV::FilterColorBalanceParam r{};
    if (!QV::decodeRecord(block, static_cast<int>(n), r) || !QV::withinLists(r))
        return;
    expectSettled(QV::sanitize(r));
    QV::ColorBalanceTriples t;
    int32_t nine[9];
    for (int i = 0; i < 9; ++i)
        nine[i] = static_cast<int32_t>(n > size_t(i) ? block[i] : 0) - 128;
    t.setAll(nine, r);
    t.store(r, 1, r.cyanRed);
    t.clearRange(r.range);
}

// A curved-surface block as the command takes it (its tag picks the
// sub-type): it must come back byte for byte, draw its sketch on an odd
// area and render through the framework.
void curveRecord(const uint8_t* block, size_t n)
{
    QV::CurveRecordSet set;
    if (!set.decode(block, static_cast<int>(n)))
        return;
    const int32_t tag = QV::RecordBlock::getI32(block);
    uint8_t back[48] = {};
    if (!set.encode(tag, back) || QV::curveRecordSize(tag) != static_cast<int>(n) || std::memcmp(back, block, n) != 0)
        std::abort();
    const QV::CurveSketch::Drawing d = QV::CurveSketch::sketch(set, tag, 37, 29);
    if (d.lines.empty())
        std::abort();
    renderDocument(QV::DeformEngineFactory::engineFor(set, tag), block, n);
}

auto lighting = [](const auto* r) { return QV::LightingEngineFactory::engineFor(r); };

// The tagless lighting block, written back byte for byte once read; the
// cap bounds the lights every pixel costs.
void lightingBlock(const uint8_t* block, size_t n)
{
    QV::FilterLightingParam p = QV::FilterLightingParam::defaults();
    if (!QV::LightingBlock::read(block, static_cast<int>(n), p))
        return;
    if (p.lights.empty() || p.lights.size() > QV::FilterLightingParam::kMaxLights + 1)
        std::abort();
    std::vector<uint8_t> back(static_cast<size_t>(QV::LightingBlock::sizeOf(p)));
    if (!QV::LightingBlock::write(p, back.data(), static_cast<int>(back.size())))
        std::abort();
    // A block without lights gets its placeholder; one with them reads back
    // as it was, but for the padding.
    if (back.size() == n)
        for (size_t i = 0; i < n; ++i)
            if (i % 72 != 46 && i % 72 != 47 && back[i] != block[i])
                std::abort();
    render(p, lighting, block, n);
}

// The stereogram's tagless block, written back byte for byte up to the
// name's end; the pattern texture gets a small picture from the block.
void stereoviewBlock(const uint8_t* block, size_t n)
{
    QV::FilterStereoviewParam p;
    if (!QV::StereoviewBlock::read(block, static_cast<int>(n), p))
        return;
    if (p.name && p.name->size() > size_t(QV::FilterStereoviewParam::kNameMax))
        std::abort();
    std::vector<uint8_t> back(static_cast<size_t>(QV::StereoviewBlock::sizeOf(p)));
    if (!QV::StereoviewBlock::write(p, back.data(), static_cast<int>(back.size())) || back.size() > n + 1 ||
        std::memcmp(back.data(), block, back.size() < n ? back.size() : n) != 0)
        std::abort();
    auto pattern = std::make_shared<QV::StereoPattern>();
    pattern->width = 1 + block[n - 1] % 7;
    pattern->height = 1 + block[n - 2] % 5;
    pattern->pixels.resize(static_cast<size_t>(pattern->width * pattern->height));
    for (size_t i = 0; i < pattern->pixels.size(); ++i)
        pattern->pixels[i].r = static_cast<uint16_t>(block[i % n] * 257);
    auto engine = [&](const QV::FilterStereoviewParam* r) { return QV::SolidsGlassEngineFactory::engineFor(r, pattern); };
    render(p, engine, block, n);
}

// Reads a block into p; an accepted one must write back to the same bytes.
template <class Params>
bool acceptedBlock(const uint8_t* block, size_t n, Params& p)
{
    if (!QV::decodeBlock(block, static_cast<int>(n), p))
        return false;
    uint8_t back[Params::kSize];
    QV::encodeBlock(p, back);
    if (std::memcmp(back, block, sizeof back) != 0)
        std::abort();
    return true;
}

// The hue blocks: accepted ones write back to the same bytes and render;
// the strips' colours of any accepted block and any width.
void hueShift(const uint8_t* block, size_t n, QV::FilterHLS::Mode mode)
{
    QV::HueShiftParams p;
    if (!acceptedBlock(block, n, p))
        return;
    const int32_t width = n ? block[n - 1] * 3 : 0;
    const int columns = QV::hueAllResultColumns(width);
    for (int i = 0; i < columns; ++i) {
        const QV::StripColumn c = QV::stripColumn(width, i, columns);
        if (c.left > c.right || c.left < 0 || c.right > width)
            std::abort();
        if (QV::hueAllResultColour(p, i, columns) >> 24)
            std::abort();
    }
    for (int i = 0; i < QV::kHueOneResultColumns; ++i)
        if (QV::hueOneResultColour(p, i) >> 24)
            std::abort();
    render(p, [mode](const QV::HueShiftParams* r) { return QV::hueShiftEngine(*r, mode); }, block, n);
}

void hueReplace(const uint8_t* block, size_t n)
{
    QV::HueReplaceParams p;
    if (!acceptedBlock(block, n, p))
        return;
    render(p, [](const QV::HueReplaceParams* r) { return QV::hueReplaceEngine(*r); }, block, n);
}

// The specified colour's block in either form, its radius on the slider
// and back, and the blur it builds.
void specifiedColour(const uint8_t* block, size_t n)
{
    QV::SpecifiedColorParams p;
    if (!QV::decodeBlock(block, static_cast<int>(n), p))
        return;
    uint8_t back[QV::SpecifiedColorParams::kSize];
    QV::encodeBlock(p, back);
    if (n == QV::SpecifiedColorParams::kSize && std::memcmp(back, block, sizeof back) != 0)
        std::abort();
    const int position = QV::positionForRadius(p.radius);
    if (position < 0 || position > QV::SpecifiedColorParams::kMaxPosition)
        std::abort();
    const float r = QV::radiusForPosition(position);
    if (!(r >= QV::SpecifiedColorParams::kMinRadius && r <= QV::SpecifiedColorParams::kMaxRadius))
        std::abort();
    render(p, [](const QV::SpecifiedColorParams* s) { return QV::specifiedColorEngine(*s); }, block, n);
}

struct Entry {
    uint8_t selector;
    void (*run)(const uint8_t* block, size_t n);
};

auto artistic = [](const auto* r) { return QV::ArtisticEngineFactory::engineFor(r); };
auto strokeRelief = [](const auto* r) { return QV::StrokeReliefEngineFactory::engineFor(r); };
auto tone = [](const auto* r) { return QV::ToneEngineFactory::engineFor(r); };
auto other = [](const auto* r) { return QV::OtherEngineFactory::engineFor(r); };
auto photo = [](const auto* r) { return QV::PhotoEngineFactory::engineFor(r); };
auto noise = [](const auto* r) { return QV::NoiseEngineFactory::engineFor(r); };
auto blocks = [](const auto* r) { return QV::BlockEngineFactory::engineFor(r); };
// The maze and the notch seed from the clock: a fixed one replays alike.
auto patterns = [](const auto* r) {
    QV::FilterClock::setForTest(20260101);
    return QV::PatternEngineFactory::engineFor(r);
};
auto deform = [](const auto* r) { return QV::DeformEngineFactory::engineFor(r); };
// Stained glass seeds from the clock: a fixed one replays alike.
auto solidsGlass = [](const auto* r) {
    QV::FilterClock::setForTest(20260101);
    return QV::SolidsGlassEngineFactory::engineFor(r);
};
auto sharpEdge = [](const QV::FilterSharpEdgeParam* r) { return QV::BlurEngineFactory::engineFor(r); };

using QV::BlurEngineFactory::Blur;

const Entry kEntries[] = {
    // Artistic: 0 to 10.
    {0, [](const uint8_t* b, size_t n) { decodeAndRender<QV::FilterEmbossParam>(b, n, artistic); }},
    {1, [](const uint8_t* b, size_t n) { decodeAndRender<QV::FilterDiffusionParam>(b, n, artistic); }},
    {2, [](const uint8_t* b, size_t n) { decodeAndRender<QV::FilterOilpictureParam>(b, n, strokeRelief); }},
    {3, [](const uint8_t* b, size_t n) { decodeAndRender<QV::FilterScratchParam>(b, n, strokeRelief); }},
    {4, [](const uint8_t* b, size_t n) { decodeAndRender<QV::FilterByLineParam>(b, n, strokeRelief); }},
    {5, [](const uint8_t* b, size_t n) { decodeAndRender<QV::FilterBumpyParam>(b, n, strokeRelief); }},
    {6, [](const uint8_t* b, size_t n) { decodeAndRender<QV::FilterWoodcutParam>(b, n, strokeRelief); }},
    // Wind, light and shadow, wrinkles, thorn: 7 to 10.
    {7, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterWindParam>(b, n, strokeRelief); }},
    {8, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterLightAndShadowParam>(b, n, strokeRelief); }},
    {9, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterWrinklesParam>(b, n, strokeRelief); }},
    {10, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterThornParam>(b, n, strokeRelief); }},
    // The hue changes and the specified-colour blur: 0x18 to 0x1B.
    {0x18, [](const uint8_t* b, size_t n) { hueShift(b, n, QV::FilterHLS::Relative); }},
    {0x19, [](const uint8_t* b, size_t n) { hueShift(b, n, QV::FilterHLS::Absolute); }},
    {0x1A, hueReplace},
    {0x1B, specifiedColour},
    // Lighting, kaleidoscope and line gradation: 0x20 to 0x2F.
    {0x20, lightingBlock},
    {0x21, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterKaleidoscopeParam>(b, n, lighting); }},
    {0x22, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterLineGradationParam>(b, n, lighting); }},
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
    // Photo, edge and noise: 0x80 to 0x8C.
    {0x80, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterSoftParam>(b, n, photo); }},
    {0x81, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterBlurParam>(b, n, photo); }},
    {0x82, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterMirrageParam>(b, n, photo); }},
    {0x83, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterMotionBlurParam>(b, n, photo); }},
    {0x84, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterDashParam>(b, n, photo); }},
    {0x85, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterLensFlareParam>(b, n, photo); }},
    {0x86, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterCrossLightParam>(b, n, photo); }},
    {0x87, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterSolarizationParam>(b, n, photo); }},
    {0x88, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterOutlineSamplingParam>(b, n, noise); }},
    {0x89, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterOutlineEmphasisParam>(b, n, noise); }},
    {0x8A, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterScratchnoiseParam>(b, n, noise); }},
    {0x8B, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterNoiseParam>(b, n, noise); }},
    // Noise removal has no record: the block only seeds the image.
    {0x8C, [](const uint8_t* b, size_t n) {
         renderBands(QV::NoiseEngineFactory::medianEngine(), b, n);
         renderDocument(QV::NoiseEngineFactory::medianEngine(), b, n);
     }},
    // The dialog side of the same records: 0xC0 to 0xDB.
    {0xC0, [](const uint8_t* b, size_t n) { sanitizedAndRender<QV::FilterNichiParam>(b, n, coded, tone); }},
    {0xC1, [](const uint8_t* b, size_t n) { sanitizedAndRender<QV::FilterPostalizationParam>(b, n, coded, tone); }},
    {0xC2, contrastRecord},
    {0xC3, [](const uint8_t* b, size_t n) { sanitizedAndRender<QV::FilterSolarizationParam>(b, n, listed, photo); }},
    {0xC4,
     [](const uint8_t* b, size_t n) { sanitizedAndRender<QV::FilterOutlineSamplingParam>(b, n, listed, noise); }},
    {0xC5,
     [](const uint8_t* b, size_t n) { sanitizedAndRender<QV::FilterOutlineEmphasisParam>(b, n, listed, noise); }},
    {0xC6, [](const uint8_t* b, size_t n) { sanitizedAndRender<QV::FilterNoiseParam>(b, n, listed, noise); }},
    {0xC7, [](const uint8_t* b, size_t n) { sanitizedAndRender<QV::FilterScratchnoiseParam>(b, n, listed, noise); }},
    {0xC8, [](const uint8_t* b, size_t n) { sanitizedAndRender<QV::FilterMinOfLightParam>(b, n, coded, other); }},
    {0xC9, [](const uint8_t* b, size_t n) { sanitizedAndRender<QV::FilterMaxOfLightParam>(b, n, coded, other); }},
    {0xCA, [](const uint8_t* b, size_t n) { sanitizedAndRender<QV::FilterInterlaceParam>(b, n, coded, other); }},
    {0xCB, [](const uint8_t* b, size_t n) { sanitizedAndRender<QV::FilterScrollParam>(b, n, coded, other); }},
    {0xCC, [](const uint8_t* b, size_t n) { sanitizedAndRender<QV::FilterBlurParam>(b, n, listed, photo); }},
    {0xCD, [](const uint8_t* b, size_t n) { sanitizedAndRender<QV::FilterMirrageParam>(b, n, listed, photo); }},
    {0xCE, [](const uint8_t* b, size_t n) { sanitizedAndRender<QV::FilterMotionBlurParam>(b, n, listed, photo); }},
    {0xCF,
     [](const uint8_t* b, size_t n) {
         flarePicture(b, n);
         sanitizedAndRender<QV::FilterLensFlareParam>(b, n, listed, photo);
     }},
    {0xD0, [](const uint8_t* b, size_t n) { sanitizedAndRender<QV::FilterCrossLightParam>(b, n, listed, photo); }},
    {0xD1, [](const uint8_t* b, size_t n) { sanitizedAndRender<QV::FilterCustumParam>(b, n, coded, other); }},
    {0xD2, sanitizedBlur<Blur::Gauss, true>},
    {0xD3, sanitizedBlur<Blur::Edge, true>},
    {0xD4, sanitizedBlur<Blur::NoEdge, false>},
    {0xD5, sanitizedBlur<Blur::Unsharp, true>},
    {0xD6, [](const uint8_t* b, size_t n) { sanitizedAndRender<QV::FilterSharpEdgeParam>(b, n, listed, sharpEdge); }},
    {0xD7, [](const uint8_t* b, size_t n) { sanitizedAndRender<QV::FilterSoftParam>(b, n, listed, photo); }},
    {0xD8, colourBalanceRecord},
    {0xD9,
     [](const uint8_t* b, size_t n) {
         zoomSchematic(b, n);
         sanitizedAndRender<QV::FilterDashParam>(b, n, listed, photo);
     }},
    // Mosaic and block filters: 0xE0 to 0xE5 (the mosaic with its plain-square
    // fallback; the pattern files have their own fuzzer).
    {0xE0, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterMozaicParam>(b, n, blocks); }},
    {0xE1, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterTileParam>(b, n, blocks); }},
    {0xE2, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterTwistParam>(b, n, blocks); }},
    {0xE3, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterPatchworkParam>(b, n, blocks); }},
    {0xE4, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterBeadParam>(b, n, blocks); }},
    {0xE5, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterCircleParam>(b, n, blocks); }},
    // Maze, notch, pileup and spread: 0xE6 to 0xE9.
    {0xE6, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterMazeParam>(b, n, patterns); }},
    {0xE7, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterNotchParam>(b, n, patterns); }},
    {0xE8, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterPileupParam>(b, n, patterns); }},
    {0xE9, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterSpreadParam>(b, n, patterns); }},
    // 3D geometry and stained glass: 0x30 and 0x31.
    {0x30, [](const uint8_t* b, size_t n) { listedAndRender<QV::Filter3DGeometryParam>(b, n, solidsGlass); }},
    {0x31, [](const uint8_t* b, size_t n) { listedAndRender<QV::FilterStainedGlassParam>(b, n, solidsGlass); }},
    // The stereogram's tagless block: 0x32.
    {0x32, stereoviewBlock},
    // Deformations: 0xF0 to 0xF2 (every curved-surface sub-type under one).
    {0xF0, curveRecord},
    {0xF1, [](const uint8_t* b, size_t n) { decodeAndRender<QV::FilterShakeParam>(b, n, deform); }},
    {0xF2, [](const uint8_t* b, size_t n) { decodeAndRender<QV::FilterGlassParam>(b, n, deform); }},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 4096)
        return 0;
    for (const Entry& e : kEntries)
        if (e.selector == data[0]) {
            e.run(data + 1, size - 1);
            break;
        }
    return 0;
}
