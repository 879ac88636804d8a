#pragma once
// A fake host, a recording engine and recording tools, Aids, gestures and
// shapes over real document trees.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/tests/FailingAllocator.h"
#include "engine/geometry/path/Cmd.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Env.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/Memory.h"
#include "engine/tools/Aid.h"
#include "engine/tools/Cmd.h"
#include "engine/tools/Compose.h"
#include "engine/tools/Drafter.h"
#include "engine/tools/FormBase.h"
#include "engine/tools/Pinsel.h"
#include "engine/tools/UI.h"

namespace QV::tooltest {

using Log = std::vector<std::string>;

// Answers Caps Lock, the clock and records messages.
class FakeHost : public QVGlobal::Env {
public:
    void error(const char* text) override { messages.emplace_back(text ? text : ""); }
    void message(const char* text) override { messages.emplace_back(text ? text : ""); }
    int clock() override { return now; }
    bool capsLock() override { return caps; }

    bool caps = false;
    int now = 0;
    std::vector<std::string> messages;
};

// The engine with recording host hooks and a scripted clock.
class TestEngine : public Pinsel {
public:
    // Room for the lists a test pushes, so that recording never fails.
    TestEngine(FBitmap* t, Log* l) : Pinsel(t, nullptr), log(l) { pushed.reserve(64); }
    ~TestEngine() override = default;

    void pushUndo(void*, Pinsel*, FBitmap::UndoAry* list) override
    {
        pushed.emplace_back(list);
        if (log)
            log->push_back("pushUndo");
    }
    int clock() override { return now; }
    // Runs op with allocation n failing; the engine error it raises is
    // recovered from, as a caller outside an engine entry does. Whether the
    // failure happened.
    template <class Op>
    bool runFailingAt(long n, Op&& op)
    {
        return testing::FailingAllocator::runFailingAt(n, std::forward<Op>(op),
                                                       [this](const Err&) { recoverFromError(); });
    }
    // A press at a, one move to b and the release there, at full pressure.
    void pressMoveRelease(const TmpPoint<float>& a, const TmpPoint<float>& b, int hotSpot = -1)
    {
        mouseDown(nullptr, a, 0xFFFF, false, hotSpot);
        mouseMove(nullptr, b, 0xFFFF, false, hotSpot);
        mouseUp(nullptr, b, 0xFFFF, false, hotSpot);
    }
    // Takes back every pushed list, newest first.
    void undoPushed()
    {
        for (auto it = pushed.rbegin(); it != pushed.rend(); ++it)
            (*it)->apply(true);
    }
    void showProgress(int total, int position, const char*) override
    {
        shown.push_back({total, position});
    }
    void hideProgress() override { ++hidden; }
    bool advanceProgress(int delta) override
    {
        advanced.push_back(delta);
        return keepGoing;
    }
    void progressAborted() override { ++aborted; }
    void beginWaitIndication() override { ++waitShownCount; }
    void endWaitIndication() override { ++waitEndedCount; }
    bool pollContinue() override { return keepGoing; }
    int zoomRequest(int kind, const TmpPoint<float>& a, const TmpPoint<float>& b) override
    {
        zooms.push_back({kind, a, b});
        return kind;
    }
    void textEntryAt(void*, const TmpPoint<float>& p, void*, void*) override { textAt.push_back(p); }

    struct Zoom {
        int kind;
        TmpPoint<float> from, to;
    };
    Log* log;
    int now = 0;
    bool keepGoing = true;
    std::vector<std::unique_ptr<FBitmap::UndoAry>> pushed;
    std::vector<std::pair<int, int>> shown;
    int hidden = 0;
    std::vector<int> advanced;
    int aborted = 0;
    int waitShownCount = 0;
    int waitEndedCount = 0;
    std::vector<Zoom> zooms;
    std::vector<TmpPoint<float>> textAt;
};

// An Aid that logs and can be told to finish, start others or throw.
class TestAid : public Pinsel::Aid {
public:
    TestAid(std::string n, Log* l, int* alive = nullptr) : tag(std::move(n)), log(l), aliveCount(alive)
    {
        if (aliveCount)
            ++*aliveCount;
    }
    ~TestAid() override
    {
        if (aliveCount)
            --*aliveCount;
        if (log)
            log->push_back(tag + ".deleted");
    }
    void begin(Pinsel* e) override
    {
        log->push_back(tag + ".begin");
        if (onBegin)
            onBegin(e);
        if (finishInBegin)
            finished = 1;
    }
    void end(Pinsel*) override { log->push_back(tag + ".end"); }
    bool acceptsEngine(Pinsel*) override { return accepts; }
    void mouseDown(void*, Pinsel*, const TmpPoint<float>&, uint16_t, bool, int) override
    {
        log->push_back(tag + ".down");
    }
    void mouseMove(void*, Pinsel* e, const TmpPoint<float>&, uint16_t, bool, int) override
    {
        log->push_back(tag + ".move");
        if (onMove)
            onMove(e);
        // Still safe to touch: ended Aids live until the entry returns.
        log->push_back(tag + ".afterMove");
    }
    void mouseUp(void*, Pinsel*, const TmpPoint<float>&, uint16_t, bool, int) override { log->push_back(tag + ".up"); }
    void rightDown(void*, Pinsel*, const TmpPoint<float>&, uint16_t, bool, int) override
    {
        log->push_back(tag + ".rdown");
    }
    void keyDown(void*, Pinsel*, int key, int) override { log->push_back(tag + ".key" + std::to_string(key)); }
    void keyUp(void*, Pinsel*, int, int) override { log->push_back(tag + ".keyup"); }
    void idle(void*, Pinsel*) override { log->push_back(tag + ".idle"); }
    void timer(void*, Pinsel*) override { log->push_back(tag + ".timer"); }

    std::string tag;
    Log* log;
    int* aliveCount;
    bool finishInBegin = false;
    bool accepts = true;
    std::function<void(Pinsel*)> onBegin;
    std::function<void(Pinsel*)> onMove;
};

// A shape that makes a 16-bit coverage mask of a rectangle.
class TestShape : public Pinsel::FormBase {
public:
    // A mask of w x h at (x, y) in the target's coordinates, with coverage
    // v inside a centred disc and a ring of half coverage.
    static FBitmap* discMask(int x, int y, int w, int h, uint16_t v)
    {
        std::unique_ptr<FBitmap16Bit> m(new FBitmap16Bit(w, h, 1));
        const float cx = (w - 1) / 2.0f, cy = (h - 1) / 2.0f, r = std::min(w, h) / 2.0f;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const float dx = i - cx, dy = j - cy, d2 = dx * dx + dy * dy;
                if (d2 < (r - 2) * (r - 2))
                    m->setValueAt(Point(i, j), v, false);
                else if (d2 < r * r)
                    m->setValueAt(Point(i, j), static_cast<uint16_t>(v / 2), false);
            }
        m->setOffset(Point(x, y));
        return m.release();
    }
};

// A gesture that paints one disc per press and per move through the
// engine's stroke compose, and ends the stroke on release.
class TestGesture : public Pinsel::UI {
public:
    explicit TestGesture(Log* l = nullptr) : log(l) {}
    void mouseDown(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t, bool, int) override
    {
        if (log)
            log->push_back("gesture.down");
        if (throwOnDown)
            throwError(throwOnDown);
        if (!e->strokeCompose || !e->strokeCompose->beginApply(c, e))
            return;
        busy = 1;
        stamp(c, e, p);
    }
    void mouseMove(void* c, Pinsel* e, const TmpPoint<float>& p, uint16_t pr, bool er, int h) override
    {
        if (log)
            log->push_back("gesture.move");
        if (!busy) {
            UI::mouseMove(c, e, p, pr, er, h);
            return;
        }
        if (throwOnMove)
            throwError(throwOnMove);
        // An error ended the stroke's record: the stroke is over.
        if (!e->pending) {
            busy = 0;
            return;
        }
        stamp(c, e, p);
    }
    void mouseUp(void* c, Pinsel* e, const TmpPoint<float>&, uint16_t, bool, int) override
    {
        if (log)
            log->push_back("gesture.up");
        if (!busy)
            return;
        busy = 0;
        if (e->pending)
            e->strokeCompose->endApply(c, e);
    }
    void rightDown(void*, Pinsel*, const TmpPoint<float>&, uint16_t, bool, int) override
    {
        if (log)
            log->push_back("gesture.rdown");
    }
    void keyDown(void*, Pinsel*, int key, int) override
    {
        if (log)
            log->push_back("gesture.key" + std::to_string(key));
    }
    void idle(void* c, Pinsel* e) override
    {
        if (log)
            log->push_back("gesture.idle");
        UI::idle(c, e);
    }
    void timer(void*, Pinsel*) override
    {
        if (log)
            log->push_back("gesture.timer");
    }
    void stamp(void* c, Pinsel* e, const TmpPoint<float>& p)
    {
        std::unique_ptr<FBitmap> m(TestShape::discMask(static_cast<int>(p.x) - size / 2,
                                                       static_cast<int>(p.y) - size / 2, size, size, 0xFFFF));
        e->strokeCompose->apply(c, e, m.get(), nullptr);
    }

    Log* log;
    int size = 21;
    int32_t throwOnDown = 0;
    int32_t throwOnMove = 0;
};

// A compose that only logs.
class LogCompose : public Pinsel::Compose {
public:
    explicit LogCompose(Log* l) : log(l) {}
    void apply(void*, Pinsel*, FBitmap*, const Rect*) override { log->push_back("compose.apply"); }
    bool allowsFloatDrag(Pinsel*) override { return drag; }
    Log* log;
    bool drag = false;
};

// A command that logs every event it gets.
class LogCmd : public Pinsel::Cmd {
public:
    explicit LogCmd(Log* l, Pinsel::Compose* c = nullptr) : Cmd(c), log(l) {}
    void mouseDown(void*, Pinsel*, const TmpPoint<float>& p, uint16_t, bool, int) override
    {
        log->push_back("tool.down");
        lastPoint = p;
        if (throwOnDown)
            throwError(throwOnDown);
    }
    void mouseUp(void*, Pinsel*, const TmpPoint<float>&, uint16_t, bool, int) override { log->push_back("tool.up"); }
    void doubleClick(void*, Pinsel*, const TmpPoint<float>&, uint16_t, bool, int) override
    {
        log->push_back("tool.double");
    }
    void rightDown(void*, Pinsel*, const TmpPoint<float>&, uint16_t, bool, int h) override
    {
        log->push_back("tool.rdown" + std::to_string(h));
    }
    void rightUp(void*, Pinsel*, const TmpPoint<float>&, uint16_t, bool, int) override { log->push_back("tool.rup"); }
    void mouseMove(void*, Pinsel*, const TmpPoint<float>& p, uint16_t, bool, int) override
    {
        log->push_back("tool.move");
        lastPoint = p;
    }
    void keyDown(void*, Pinsel*, int key, int) override { log->push_back("tool.key" + std::to_string(key)); }
    void keyUp(void*, Pinsel*, int, int) override { log->push_back("tool.keyup"); }
    void idle(void*, Pinsel*) override { log->push_back("tool.idle"); }
    void timer(void*, Pinsel*) override { log->push_back("tool.timer"); }
    bool isBusy() const override { return busy; }
    bool allowsFloatDrag(Pinsel*) override { return drag; }
    bool paintsPixels() const override { return paints; }

    Log* log;
    TmpPoint<float> lastPoint;
    bool busy = false;
    bool drag = false;
    bool paints = false;
    int32_t throwOnDown = 0;
};

// A path command that logs what the drafter forwards.
class LogPathCmd : public FStroke::Cmd {
public:
    explicit LogPathCmd(Log* l) : log(l) {}
    void onLeftDown(void*, FStroke::Drafter&, const TmpPoint<float>&) override { log->push_back("drafter.down"); }
    void onLeftUp(void*, FStroke::Drafter&, const TmpPoint<float>&) override { log->push_back("drafter.up"); }
    void onDoubleClick(void*, FStroke::Drafter&, const TmpPoint<float>&) override
    {
        log->push_back("drafter.double");
    }
    void onMove(void*, FStroke::Drafter&, const TmpPoint<float>&) override { log->push_back("drafter.move"); }
    void onRightDown(void*, FStroke::Drafter&, const TmpPoint<float>&) override { log->push_back("drafter.rdown"); }
    void onRightUp(void*, FStroke::Drafter&, const TmpPoint<float>&) override { log->push_back("drafter.rup"); }
    void onTimer(void*, FStroke::Drafter&) override { log->push_back("drafter.timer"); }
    void onIdle(void*, FStroke::Drafter&) override { log->push_back("drafter.idle"); }
    void onKeyDown(void*, FStroke::Drafter&, int key, int) override
    {
        log->push_back("drafter.key" + std::to_string(key));
    }
    void onKeyUp(void*, FStroke::Drafter&, int) override { log->push_back("drafter.keyup"); }
    Log* log;
};

// A document with one RGB layer, an engine on it and a fake host.
class EngineTest : public ::testing::Test {
public:
    static constexpr int kW = 200, kH = 150;

protected:
    void SetUp() override { makeDocument(8, true); }
    void TearDown() override
    {
        engine.reset();
        root.reset();
        resetAllocatorForTest();
    }

    void makeDocument(int depth, bool withMask, int w = kW, int h = kH)
    {
        engine.reset();
        root.reset(newDocumentTree(w, h, withMask, depth));
        ASSERT_NE(root, nullptr);
        data = (*root)[0];
        layer = (*data)[0];
        QVGlobal::install(&host);
        engine = std::make_unique<TestEngine>(layer, &log);
        engine->display = data;
    }

    // A selection of the rectangle in channel slot 0.
    void selectRect(int l, int t, int r, int b)
    {
        auto* c = new FBitmap8Bit(root->width, root->height, 1);
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x)
                c->setValueAt(Point(x, y), 0xFFFF, false);
        while (root->channelCount() < 1)
            root->appendChannelSlot();
        root->setChannelSlot(0, c);
    }

    // A float of w x h at (x, y) under the layer, opaque.
    FBitmap* addFloat(int x, int y, int w, int h)
    {
        FBitmap* f = FBitmapRGB::create(w, h, true, false, 8);
        f->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
        f->fill(ChannelValues(Color16{0x1000, 0x2000, 0x3000, 0xFFFF}), false);
        f->setOffset(Point(x, y));
        layer->addChild(f, true);
        root->activeNodes.add(f);
        f->rootListed = 1;
        return f;
    }

    FakeHost host;
    Log log;
    std::unique_ptr<FBitmapRoot> root;
    FBitmap* data = nullptr;
    FBitmap* layer = nullptr;
    std::unique_ptr<TestEngine> engine;
};

inline TmpPoint<float> pt(float x, float y) { return TmpPoint<float>(x, y); }

using Pixels = std::vector<std::vector<uint16_t>>;

// Every plane of a node (itself or its channels) and its transparency mask.
inline Pixels pixelsOf(FBitmap* n)
{
    std::vector<FBitmap*> planes;
    if (n->channelCount() == 0)
        planes.push_back(n);
    for (int i = 0; i < n->channelCount(); ++i)
        planes.push_back(n->channel(i));
    if (n->mask)
        planes.push_back(n->mask);
    Pixels all;
    for (FBitmap* p : planes) {
        const size_t w = static_cast<size_t>(p->width);
        std::vector<uint16_t> v(w * static_cast<size_t>(p->height));
        // A plane's rows read as runs give the samples one by one would,
        // at a fraction of the cost; other nodes only have single samples.
        for (int y = 0; y < p->height; ++y) {
            if (p->isPlane()) {
                p->readRun(Point(0, y), p->width, v.data() + y * w);
                continue;
            }
            for (int x = 0; x < p->width; ++x)
                v[y * w + static_cast<size_t>(x)] = p->valueAt(Point(x, y));
        }
        all.push_back(std::move(v));
    }
    return all;
}

} // namespace QV::tooltest
