#pragma once
// Documents, an engine that stops at a chosen progress step, and pixel
// snapshots for the filter framework's tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Env.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "engine/tiles/Memory.h"
#include "engine/tools/Compose.h"
#include "engine/tools/ComposeFilter.h"
#include "engine/tools/Drafter.h"
#include "engine/tools/Filter.h"
#include "engine/tools/Pinsel.h"

namespace QV::filtertest {

class QuietHost : public QVGlobal::Env {
public:
    void error(const char*) override {}
    void message(const char*) override {}
    int clock() override { return now; }
    int now = 0;
};

// Records undo lists and progress; stops at the n-th progress step.
class StepEngine : public Pinsel {
public:
    explicit StepEngine(FBitmap* t) : Pinsel(t, nullptr) { progressDelay = 0; }
    ~StepEngine() override = default;

    void pushUndo(void*, Pinsel*, FBitmap::UndoAry* list) override { pushed.emplace_back(list); }
    int clock() override { return now; }
    void showProgress(int, int, const char* caption) override
    {
        ++shown;
        captions.emplace_back(caption ? caption : "");
    }
    bool advanceProgress(int) override
    {
        ++steps;
        return stopAt < 0 || steps < stopAt;
    }

    int now = 0;
    int shown = 0;
    int steps = 0;
    int stopAt = -1;
    std::vector<std::string> captions;
    std::vector<std::unique_ptr<FBitmap::UndoAry>> pushed;
};

using Snapshot = std::vector<uint16_t>;

// Every channel's samples then the mask's, row by row.
inline Snapshot snapshot(FBitmap* node)
{
    Snapshot s;
    const int w = node->width, h = node->height;
    // A plane's rows read as runs give the samples one by one would, at a
    // fraction of the cost.
    auto add = [&](FBitmap* plane) {
        const size_t at = s.size();
        s.resize(at + static_cast<size_t>(w) * static_cast<size_t>(h));
        uint16_t* out = s.data() + at;
        for (int y = 0; y < h; ++y, out += w) {
            if (plane->isPlane()) {
                plane->readRun(Point(0, y), w, out);
                continue;
            }
            for (int x = 0; x < w; ++x)
                out[x] = plane->valueAt(Point(x, y));
        }
    };
    const int n = node->channelCount();
    for (int c = 0; c < n; ++c)
        add(node->channel(c));
    if (node->mask)
        add(node->mask);
    return s;
}

inline void fillRandom(FBitmap* node, uint32_t seed, bool uniformBlocks = false)
{
    std::mt19937 rng(seed);
    const int n = node->channelCount();
    for (int c = 0; c < n; ++c) {
        FBitmap* ch = node->channel(c);
        for (int y = 0; y < node->height; ++y)
            for (int x = 0; x < node->width; ++x) {
                const uint16_t v = uniformBlocks ? static_cast<uint16_t>(((x / 64) * 7919 + (y / 64) * 104729 + c * 31) * 977)
                                                 : static_cast<uint16_t>(rng());
                ch->setValueAt(Point(x, y), v, false);
            }
    }
}

class FrameworkTest : public ::testing::Test {
protected:
    void SetUp() override { QVGlobal::install(&host); }
    void TearDown() override
    {
        compose.reset();
        engine.reset();
        root.reset();
        // The block loop's workers keep blocks of their own: they go back
        // before the allocator is reset.
        ComposeWorkers::shutdown();
        resetAllocatorForTest();
    }

    // A document of one 16-bit RGB layer with an opaque mask.
    void makeDocument(int w, int h, int depth = 16)
    {
        compose.reset();
        engine.reset();
        root.reset(newDocumentTree(w, h, true, depth));
        ASSERT_NE(root, nullptr);
        data = (*root)[0];
        layer = (*data)[0];
        layer->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
        engine = std::make_unique<StepEngine>(layer);
        engine->display = data;
    }

    // The document written, read back and written again gives the same bytes.
    void expectDocumentRoundTrip()
    {
        BuffArc out;
        root->write(out, nullptr);
        const std::vector<uint8_t> first(out.data, out.data + out.size);
        MemArc in(out.data, out.size);
        std::unique_ptr<FBitmap> back(FBitmap::createFromArchive(in, nullptr));
        ASSERT_NE(back, nullptr);
        BuffArc again;
        back->write(again, nullptr);
        EXPECT_EQ(std::vector<uint8_t>(again.data, again.data + again.size), first);
    }

    void selectRect(int l, int t, int r, int b, uint16_t value = 0xFFFF)
    {
        auto* c = new FBitmap8Bit(root->width, root->height, 1);
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x)
                c->setValueAt(Point(x, y), value, false);
        while (root->channelCount() < 1)
            root->appendChannelSlot();
        root->setChannelSlot(0, c);
    }

    // Runs a filter through a compose as one undo record; the compose owns
    // it and keeps it until the next run.
    void run(Pinsel::Filter* f)
    {
        compose = std::make_unique<Pinsel::ComposeFilter>(f);
        engine->applyCompose(nullptr, compose.get(), nullptr);
    }

    QuietHost host;
    std::unique_ptr<FBitmapRoot> root;
    FBitmap* data = nullptr;
    FBitmap* layer = nullptr;
    std::unique_ptr<StepEngine> engine;
    std::unique_ptr<Pinsel::ComposeFilter> compose;
};

} // namespace QV::filtertest
