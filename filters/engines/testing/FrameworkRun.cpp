/*
 * Copies a plain image into a new 16-bit document tree, applies an engine to its first layer
 * through the framework's compose path and copies the layer's channels and mask back over the
 * image. Both entry points install a host that swallows errors and messages, then share the same
 * tree building and reading back. The stoppable one also counts progress steps and, after a
 * failure, applies the collected undo lists before it reads the pixels.
 */
#include "filters/engines/testing/FrameworkRun.h"

#include <memory>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Env.h"
#include "engine/tiles/Err.h"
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
    // Takes ownership of each list and keeps the order of the pushes, so that a failed run can
    // apply them back.
    void pushUndo(void*, Pinsel*, FBitmap::UndoAry* list) override { pushed.emplace_back(list); }
    int clock() override { return 0; }
    void showProgress(int, int, const char*) override {}
    // With stopAt at 0 nothing is counted and the render goes on. With 3, the first two calls
    // answer true, the third and later ones false.
    bool advanceProgress(int) override { return stopAt <= 0 || ++steps < stopAt; }
    std::vector<std::unique_ptr<FBitmap::UndoAry>> pushed;
    int stopAt = 0;
    int steps = 0;
};

FBitmapRoot* treeFrom(const PlainImage& img)
{
    FBitmapRoot* root = newDocumentTree(img.width, img.height, true, 16);
    FBitmap* layer = (*(*root)[0])[0];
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
        // Slot 0 has to exist before it is set. An image with empty coverage skips this and gets
        // no selection channel.
        while (root->channelCount() < 1)
            root->appendChannelSlot();
        root->setChannelSlot(0, cov);
    }
    return root;
}

void readBack(FBitmap* layer, PlainImage& img)
{
    for (int c = 0; c < img.channels && c < layer->channelCount(); ++c)
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                img.at(c, x, y) = layer->channel(c)->valueAt(Point(x, y));
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            img.opacity[size_t(y) * img.width + x] = layer->mask->valueAt(Point(x, y));
}

} // namespace

void runThroughFramework(Pinsel::Filter* engine, PlainImage& img)
{
    // Static, because the installed pointer is not taken back when the function returns.
    static QuietHost host;
    QVGlobal::install(&host);
    {
        std::unique_ptr<FBitmapRoot> root(treeFrom(img));
        FBitmap* data = (*root)[0];
        FBitmap* layer = (*data)[0];
        auto pinsel = std::make_unique<KitEngine>(layer);
        pinsel->display = data;
        auto compose = std::make_unique<Pinsel::ComposeFilter>(engine);
        pinsel->applyCompose(nullptr, compose.get(), nullptr);
        readBack(layer, img);
        // The pinsel holds pointers into the tree, so the tree goes last.
        compose.reset();
        pinsel.reset();
        root.reset();
    }
    ComposeWorkers::shutdown();
}

int runThroughFrameworkStopped(Pinsel::Filter* engine, PlainImage& img, int stopAt)
{
    static QuietHost host;
    QVGlobal::install(&host);
    int code = 0;
    {
        std::unique_ptr<FBitmapRoot> root(treeFrom(img));
        FBitmap* data = (*root)[0];
        FBitmap* layer = (*data)[0];
        auto pinsel = std::make_unique<KitEngine>(layer);
        pinsel->display = data;
        pinsel->stopAt = stopAt;
        auto compose = std::make_unique<Pinsel::ComposeFilter>(engine);
        try {
            pinsel->applyCompose(nullptr, compose.get(), nullptr);
            // A failure can be thrown as an Err or left in lastError. The engine is read here,
            // before the compose object it was handed to is destroyed.
            code = engine->lastError;
        } catch (const Err& e) {
            code = e.code();
        }
        // Newest list first, so that each is applied to the state that followed its own push. A
        // finished render skips this and keeps its result.
        if (code != 0)
            for (auto it = pinsel->pushed.rbegin(); it != pinsel->pushed.rend(); ++it)
                (*it)->apply(false);
        readBack(layer, img);
        compose.reset();
        pinsel.reset();
        root.reset();
    }
    ComposeWorkers::shutdown();
    return code;
}

} // namespace QV::testkit
