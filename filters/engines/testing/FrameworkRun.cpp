#include "filters/engines/testing/FrameworkRun.h"

#include <memory>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Env.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/QVGlobal.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/Pinsel.h"

namespace QV::testkit {

namespace {

class QuietHost : public QVGlobal::Env {
public:
    void error(const char*) override {}
    void message(const char*) override {}
    int clock() override { return 0; }
};

class KitEngine : public Pinsel {
public:
    explicit KitEngine(FBitmap* t) : Pinsel(t, nullptr) { progressDelay = 0; }
    void pushUndo(void*, Pinsel*, FBitmap::UndoAry* list) override { pushed.emplace_back(list); }
    int clock() override { return 0; }
    void showProgress(int, int, const char*) override {}
    bool advanceProgress(int) override { return true; }
    std::vector<std::unique_ptr<FBitmap::UndoAry>> pushed;
};

} // namespace

void runThroughFramework(Pinsel::Filter* engine, PlainImage& img)
{
    static QuietHost host;
    QVGlobal::install(&host);
    {
        std::unique_ptr<FBitmapRoot> root(newDocumentTree(img.width, img.height, true, 16));
        FBitmap* data = (*root)[0];
        FBitmap* layer = (*data)[0];
        for (int c = 0; c < img.channels && c < layer->channelCount(); ++c)
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x)
                    layer->channel(c)->setValueAt(Point(x, y), img.at(c, x, y), false);
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                layer->mask->setValueAt(Point(x, y), img.opacity[size_t(y) * img.width + x], false);
        if (!img.coverage.empty()) {
            auto* cov = new FBitmap8Bit(img.width, img.height, 1);
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x)
                    cov->setValueAt(Point(x, y), img.coverageAt(x, y), false);
            while (root->channelCount() < 1)
                root->appendChannelSlot();
            root->setChannelSlot(0, cov);
        }
        auto pinsel = std::make_unique<KitEngine>(layer);
        pinsel->display = data;
        auto compose = std::make_unique<Pinsel::ComposeFilter>(engine);
        pinsel->applyCompose(nullptr, compose.get(), nullptr);
        for (int c = 0; c < img.channels && c < layer->channelCount(); ++c)
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x)
                    img.at(c, x, y) = layer->channel(c)->valueAt(Point(x, y));
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                img.opacity[size_t(y) * img.width + x] = layer->mask->valueAt(Point(x, y));
        compose.reset();
        pinsel.reset();
        root.reset();
    }
    ComposeWorkers::shutdown();
}

} // namespace QV::testkit
