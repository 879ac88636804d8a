// The filters' program run's native side: makes the fixture document and
// computes what a filter command with its menu record makes of it, with the
// portable engines and the framework.
//   filter_fixture make FILE WIDTH HEIGHT
//   filter_fixture make-boxed FILE WIDTH HEIGHT   (the layer in place, a hard
//                                                  selection of the middle half)
//   filter_fixture apply FIXTURE COMMAND-ID OUT
//   filter_fixture pixels FILE OUT.ppm   (16 bits a sample)
//   filter_fixture serve   (natively: the above, one a line from the input
//                           with the arguments separated by tabs; "ready"
//                           first, then each one's status on a line of its own)
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "document/DocImage.h"
#include "document/DocumentFile.h"
#include "app/tests/ServeRequests.h"
#include "app/tests/VisiblePixels.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/geometry/path/PathArchive.h"
#include "engine/geometry/tone/Histogram.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Env.h"
#include "engine/tiles/Err.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/Pinsel.h"
#include "filters/dialogs/model/ArtisticEngineFactory.h"
#include "filters/dialogs/model/BlockEngineFactory.h"
#include "filters/dialogs/model/BlurEngineFactory.h"
#include "filters/dialogs/model/DeformEngineFactory.h"
#include "filters/dialogs/model/PatternEngineFactory.h"
#include "filters/dialogs/model/MosaicRecord.h"
#include "filters/dialogs/model/NoiseEngineFactory.h"
#include "filters/dialogs/model/OtherEngineFactory.h"
#include "filters/dialogs/model/PhotoEngineFactory.h"
#include "filters/dialogs/model/SolidsGlassEngineFactory.h"
#include "filters/dialogs/model/StrokeReliefEngineFactory.h"
#include "filters/dialogs/model/ToneEngineFactory.h"
#include "filters/engines/blur/BlurEngines.h"
#include "filters/engines/common/FilterClock.h"
#include "filters/engines/tone/AutoCorrection.h"
#include "filters/framework/point/FilterMono.h"
#include "filters/framework/point/FilterNega.h"
#include "ui/color/adjust/AdjustEngines.h"
#include "ui/color/adjust/HueBlocks.h"
#include "ui/color/adjust/SpecifiedColorParams.h"
#include "ui/color/adjust/ToneCurveParam.h"

namespace {

class QuietHost : public QV::QVGlobal::Env {
public:
    void error(const char*) override {}
    void message(const char*) override {}
    int clock() override { return 0; }
};

bool save(DocImage& image, const char* path) { return saveDocumentFile(image, path); }

// Gradients, a flat area, hard edges and white spots on a 48-bit layer.
// Boxed, the layer stays in place and only the middle half is selected,
// whole: what a command changes outside it shows at once.
int make(const char* path, int w, int h, bool boxed)
{
    if (w < 16 || h < 16 || w > 8000 || h > 8000)
        return 2;
    DocImage image;
    if (!image.BindTree(QV::newDocumentTree(w, h, false, 16)))
        return 2;
    QV::FBitmap* layer = (*image.layerGroup())[0];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint16_t v[3];
            for (int c = 0; c < 3; ++c)
                v[c] = static_cast<uint16_t>((x * 65535 / w * (c + 1) + y * 65535 / h * (3 - c)) / 4);
            if (x > w / 2 && y < h / 3)
                v[0] = v[1] = v[2] = 0x5000;   // flat
            if (x > w / 4 && x < w / 3)
                v[1] = 0xE000;   // an edge on each side
            if ((x * 7 + y * 13) % 97 == 0)
                v[0] = v[1] = v[2] = 0xFFFF;   // bright spots
            layer->setValuesAt(QV::Point(x, y), QV::ChannelValues(QV::Color16{v[0], v[1], v[2], 0xFFFF}), false);
        }
    // The layer moved right and down inside its group, and a selection
    // that is full in the middle and soft towards its edges.
    if (!boxed)
        layer->setOffset(QV::Point(5, 3));
    QV::FBitmapRoot* root = image.root;
    auto* selection = new QV::FBitmap8Bit(w, h, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
            const bool inBox = x >= w / 4 && x < w - w / 4 && y >= h / 4 && y < h - h / 4;
            const int v = boxed ? (inBox ? 0xFFFF : 0) : std::min(edge * 0x1800, 0xFFFF);
            selection->setValueAt(QV::Point(x, y), static_cast<uint16_t>(v), false);
        }
    while (root->channelCount() < 1)
        root->appendChannelSlot();
    root->setChannelSlot(0, selection);
    return save(image, path) ? 0 : 2;
}

template <class Record>
QV::Pinsel::Filter* photo()
{
    const Record r{};
    return QV::PhotoEngineFactory::engineFor(&r);
}
template <class Record>
QV::Pinsel::Filter* noise()
{
    const Record r{};
    return QV::NoiseEngineFactory::engineFor(&r);
}
template <class Record>
QV::Pinsel::Filter* tone()
{
    const Record r = Record::defaults();
    return QV::ToneEngineFactory::engineFor(&r);
}
template <class Record>
QV::Pinsel::Filter* other()
{
    const Record r = Record::defaults();
    return QV::OtherEngineFactory::engineFor(&r);
}
template <class Record>
QV::Pinsel::Filter* artistic()
{
    const Record r = Record::defaults();
    return QV::ArtisticEngineFactory::engineFor(&r);
}
template <class Record>
QV::Pinsel::Filter* block()
{
    const Record r = Record::defaults();
    return QV::BlockEngineFactory::engineFor(&r);
}
template <class Record>
QV::Pinsel::Filter* solidsGlass()
{
    const Record r = Record::defaults();
    return QV::SolidsGlassEngineFactory::engineFor(&r);
}
template <class Record>
QV::Pinsel::Filter* deform(const Record& r)
{
    return QV::DeformEngineFactory::engineFor(&r);
}
// The cross light's dialog raises the default brightness 0 to 1 as it opens.
QV::Pinsel::Filter* crossLightOpened()
{
    QV::FilterCrossLightParam r{};
    r.brightness = 1;
    return QV::PhotoEngineFactory::engineFor(&r);
}
template <class Record>
QV::Pinsel::Filter* strokeRelief()
{
    const Record r = Record::defaults();
    return QV::StrokeReliefEngineFactory::engineFor(&r);
}
QV::Pinsel::Filter* blur(QV::BlurEngineFactory::Blur kind)
{
    const QV::FilterShadingParam r = QV::FilterShadingParam::defaults(QV::BlurEngineFactory::tagOf(kind));
    return QV::BlurEngineFactory::engineFor(kind, &r);
}
QV::Pinsel::Filter* sharpEdges()
{
    const QV::FilterSharpEdgeParam r = QV::FilterSharpEdgeParam::defaults();
    return QV::BlurEngineFactory::engineFor(&r);
}
// Automatic correction's curve comes from the histogram of the layer under
// the selection, as the program's main engine takes it.
QV::Pinsel::Filter* autoCorrection(QV::Pinsel& pinsel)
{
    std::vector<int32_t> bins(QV::kHistogramBins * 8, 0);
    int tables = 0, pixels = 0;
    pinsel.histogram(bins.data(), tables, pixels, false, false);
    return QV::AutoCorrection::fromHistogram(bins.data()).makeFilter();
}

// The engine a command renders with its menu record (the defaults; the
// dialogs' records as they first open).
QV::Pinsel::Filter* engineOf(int id, QV::Pinsel& pinsel)
{
    using QV::BlurEngineFactory::Blur;
    switch (id) {
    case 34145: return artistic<QV::FilterEmbossParam>();
    case 34146: return artistic<QV::FilterDiffusionParam>();
    case 34148: return strokeRelief<QV::FilterOilpictureParam>();
    case 34150: return strokeRelief<QV::FilterScratchParam>();
    case 34151: return strokeRelief<QV::FilterByLineParam>();
    case 34936: return strokeRelief<QV::FilterBumpyParam>();
    case 34950: return strokeRelief<QV::FilterWoodcutParam>();
    case 34147: return strokeRelief<QV::FilterWindParam>();
    case 34149: return strokeRelief<QV::FilterThornParam>();
    case 34152: return strokeRelief<QV::FilterWrinklesParam>();
    case 34154: return strokeRelief<QV::FilterLightAndShadowParam>();
    case 34067: return tone<QV::FilterNichiParam>();
    case 34068: return tone<QV::FilterPostalizationParam>();
    case 34999: return autoCorrection(pinsel);
    case 34065: return new QV::Pinsel::FilterNega();
    case 34087: return new QV::Pinsel::FilterMono();
    case 34081: return QV::toneCurveEngine(QV::ToneCurveParam());
    case 34082: return QV::colorBalanceEngine(QV::FilterColorBalanceParam::defaults());
    case 34083: return QV::contrastEngine(QV::FilterContrastParam::defaults());
    case 34085: return QV::hueShiftEngine({}, QV::FilterHLS::Absolute);
    case 34100: return QV::specifiedColorEngine({});
    case 34097: return blur(Blur::Gauss);
    case 34098: return blur(Blur::Edge);
    case 34099: return blur(Blur::NoEdge);
    case 34112: return QV::makeSharp();
    case 34113: return blur(Blur::Unsharp);
    case 34115: return sharpEdges();
    case 34243: return other<QV::FilterMaxOfLightParam>();
    case 34242: return other<QV::FilterMinOfLightParam>();
    case 34244: return other<QV::FilterInterlaceParam>();
    case 34245: return other<QV::FilterCustumParam>();
    case 34246: return other<QV::FilterScrollParam>();
    case 34129: return photo<QV::FilterSoftParam>();
    case 34130: return photo<QV::FilterBlurParam>();
    case 34131: return photo<QV::FilterMirrageParam>();
    case 34132: return photo<QV::FilterMotionBlurParam>();
    case 34133: return photo<QV::FilterDashParam>();
    case 34134: return photo<QV::FilterLensFlareParam>();
    case 34135: return crossLightOpened();
    case 34136: return photo<QV::FilterSolarizationParam>();
    case 34209: return noise<QV::FilterOutlineSamplingParam>();
    case 34210: return noise<QV::FilterOutlineEmphasisParam>();
    case 34225: return QV::NoiseEngineFactory::medianEngine();
    case 34226: return noise<QV::FilterNoiseParam>();
    case 34227: return noise<QV::FilterScratchnoiseParam>();
    case 34180: return block<QV::FilterMozaicParam>();
    case 34193: return block<QV::FilterTileParam>();
    case 34194: return block<QV::FilterTwistParam>();
    case 34195: return block<QV::FilterPatchworkParam>();
    case 34196: return block<QV::FilterBeadParam>();
    case 34197: return block<QV::FilterCircleParam>();
    case 34935: return solidsGlass<QV::Filter3DGeometryParam>();
    case 34948: return solidsGlass<QV::FilterStainedGlassParam>();
    // The deformations: the curved surface on its first sub-type.
    case 34161: return deform(QV::CurveSpherizeParam{});
    case 34946: return deform(QV::FilterShakeParam::defaults());
    case 34938: return deform(QV::FilterGlassParam::defaults());
    // The spread draws no random numbers and takes no panel colour.
    case 34947: {
        const QV::FilterSpreadParam r = QV::FilterSpreadParam::defaults();
        return QV::PatternEngineFactory::engineFor(&r);
    }
    default: return nullptr;
    }
}

template <class Make>
int applyWith(const char* fixture, const char* out, Make makeEngine)
{
    QV::FBitmap* tree = readDocumentTree(fixture);
    if (!tree)
        return 1;
    auto* root = dynamic_cast<QV::FBitmapRoot*>(tree);
    DocImage image;
    if (!root || !image.BindTree(root)) {
        std::fprintf(stderr, "filter_fixture: %s holds no document tree\n", fixture);
        return 1;
    }
    QV::FBitmap* group = image.layerGroup();
    QV::FBitmap* layer = (*group)[0];
    QV::Pinsel pinsel(layer, nullptr);
    pinsel.display = group;
    QV::Pinsel::Filter* engine = makeEngine(pinsel);
    if (!engine)
        return 2;
    QV::Pinsel::ComposeFilter compose(engine);
    pinsel.applyCompose(nullptr, &compose, nullptr);
    return save(image, out) ? 0 : 1;
}

int apply(const char* fixture, int id, const char* out)
{
    return applyWith(fixture, out, [id](QV::Pinsel& pinsel) { return engineOf(id, pinsel); });
}

// The mosaic of a type as its dialog first shows it, with the pattern files
// of the program folder (the separator ends the folder).
int applyMosaic(const char* fixture, int type, const std::string& folder, const char* out)
{
    const QV::FilterMozaicParam r = QV::MosaicRecord::defaultsFor(type);
    auto pattern = std::make_shared<QV::MozPattern>();
    QV::BlockEngineFactory::readPattern(folder, r, *pattern);
    return applyWith(fixture, out, [&](QV::Pinsel&) { return QV::BlockEngineFactory::engineFor(&r, pattern); });
}

int run(int argc, char** argv)
{
    try {
        if (argc == 5 && !std::strcmp(argv[1], "make"))
            return make(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), false);
        if (argc == 5 && !std::strcmp(argv[1], "make-boxed"))
            return make(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), true);
        if (argc == 5 && !std::strcmp(argv[1], "apply"))
            return apply(argv[2], std::atoi(argv[3]), argv[4]);
        // The clock for the engines that seed from it (the tile).
        if (argc == 6 && !std::strcmp(argv[1], "apply")) {
            QV::FilterClock::setForTest(uint32_t(std::strtoul(argv[5], nullptr, 10)));
            return apply(argv[2], std::atoi(argv[3]), argv[4]);
        }
        if (argc == 6 && !std::strcmp(argv[1], "mosaic"))
            return applyMosaic(argv[2], std::atoi(argv[3]), std::string(argv[4]) + "/", argv[5]);
        if (argc == 4 && !std::strcmp(argv[1], "pixels"))
            return writeVisiblePixels(argv[2], argv[3], 16);
    } catch (const QV::Err& e) {
        std::fprintf(stderr, "filter_fixture: engine error %d\n", e.code());
        return 1;
    }
    std::fprintf(stderr, "usage: make[-boxed] FILE W H | apply FIXTURE ID OUT [SECONDS] | mosaic FIXTURE TYPE FOLDER OUT | "
                         "pixels FILE OUT.ppm\n");
    return 2;
}

#ifndef _WIN32
// The run asks hundreds of questions, and a start of the sanitized tool
// costs half a second. A read of a document's pixels changes no state and
// is answered here; any other request runs in a child forked from the
// started tool, so it begins from the state a start of its own would have
// (the engines' clocks and generators).
int serve()
{
    const bool served = smoke_tools::serveRequests("filter_fixture", [](int argc, char** argv) {
        if (argc == 4 && !std::strcmp(argv[1], "pixels")) {
            std::printf("%d\n", run(argc, argv));
            std::fflush(stdout);
            return true;
        }
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            // The status lines are the server's own output.
            ::dup2(2, 1);
            std::exit(run(argc, argv));
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child)
            return false;
        std::printf("%d\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        std::fflush(stdout);
        return true;
    });
    return served ? 0 : 1;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    static QuietHost host;
    QV::QVGlobal::install(&host);
    QV::FStroke::installDocumentPaths();
#ifndef _WIN32
    if (argc == 2 && !std::strcmp(argv[1], "serve"))
        return serve();
#endif
    return run(argc, argv);
}
