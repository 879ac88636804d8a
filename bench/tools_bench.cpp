// The shared paint compose through a soft round 512x512 coverage onto a
// 4096x4096 16-bit RGB layer, with and without a selection channel, beside
// a bare merge of the same source through the same coverage list (both
// under tile undo) and memcpy of the touched tiles' bytes. Also the cost of
// one pointer-move dispatch: no tool, a tool, and a selection with ten
// floats to hit-test.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/MemcpyPeer.h"
#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/bitmap/UndoAry.h"
#include "engine/bitmap/undo/Undo.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tools/Cmd.h"
#include "engine/tools/ComposeBitmap.h"
#include "engine/tools/Pinsel.h"

namespace {

// Times painting a colour through a soft mask onto a large layer, and separately the handling of
// one pointer move. Document holds the layer tree, the mask and the paint source; BM_ComposePaint
// sends them through the engine's applyComposeBitmap, while BM_BareMerge calls mergeFrom on the
// layer itself. The argument of both adds a selection channel. BM_MouseMoveDispatch builds its own
// smaller tree and adds a tool, then a selection and floats, as its argument rises.
constexpr int kSide = 4096;
constexpr int kMask = 512;
// The offset (1007, 1213) is off the 64-pixel grid on purpose of the tile count: 512 pixels from
// there reach columns 15 to 23 and rows 18 to 26, the 9 x 9 tiles that BM_MemcpyTouchedTiles
// counts.
const QV::Point kMaskAt(1000 + 7, 1200 + 13);

// A soft round coverage: full inside, falling to 0 at the rim.
std::unique_ptr<QV::FBitmap> softMask()
{
    std::unique_ptr<QV::FBitmap> m(new QV::FBitmap16Bit(kMask, kMask, 1));
    for (int ty = 0; ty < kMask; ty += 64)
        for (int tx = 0; tx < kMask; tx += 64) {
            QV::PixBlk16 b(0);
            uint16_t* s = b.writableDataExpanded();
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    // Doubled coordinates put the centre between the two middle pixels without
                    // fractions: position 255 gives -1 and 256 gives 1.
                    const int dx = 2 * (tx + x) - kMask + 1, dy = 2 * (ty + y) - kMask + 1;
                    // d is four times the squared distance and r the squared diameter, 262144.
                    // Coverage is full below d = 65536, a radius of 128, and reaches 0 at radius
                    // 256. At d = 131072 it is 131072 * 65535 / 196608 = 43690. The product
                    // exceeds 32 bits, hence int64_t.
                    const int64_t d = int64_t(dx) * dx + int64_t(dy) * dy, r = int64_t(kMask) * kMask;
                    s[y * 64 + x] = d < r / 4 ? 0xFFFF : d < r ? uint16_t((r - d) * 0xFFFF / (r * 3 / 4)) : 0;
                }
            m->storeBlock(b, QV::Point(tx, ty), false);
        }
    m->setOffset(kMaskAt);
    return m;
}

struct Document {
    std::unique_ptr<QV::FBitmapRoot> root;
    QV::FBitmap* layer = nullptr;
    std::unique_ptr<QV::FBitmap> mask = softMask();
    QV::FBitmapSimpleColor paint{QV::Color16{0x8000, 0x4000, 0x2000, 0xFFFF}};

    explicit Document(bool selection)
    {
        root.reset(QV::newDocumentTree(kSide, kSide, true, 16));
        // A borrowed pointer into the tree that root owns.
        layer = (*(*root)[0])[0];
        layer->fill(QV::ChannelValues(QV::Color16{0x1234, 0x5678, 0x9ABC, 0xFFFF}), false);
        layer->mask->fill(QV::ChannelValues(QV::ChannelValues::OneValue{}, 0xFFFF), false);
        if (selection) {
            // The selection is full everywhere, so it adds the work of another channel without
            // narrowing the painted area.
            auto* s = new QV::FBitmap8Bit(kSide, kSide, 1);
            s->fill(QV::ChannelValues(QV::ChannelValues::OneValue{}, 0xFFFF), false);
            root->appendChannelSlot();
            root->setChannelSlot(0, s);
        }
    }
};

// Drops each finished list at once, as the bare merge drops its unit.
class DroppingEngine : public QV::Pinsel {
public:
    using Pinsel::Pinsel;
    // The engine hands over the list, so it must be deleted here or the lists would pile up over
    // the iterations.
    void pushUndo(void*, QV::Pinsel*, QV::FBitmap::UndoAry* list) override { delete list; }
};

void BM_ComposePaint(benchmark::State& state)
{
    Document doc(state.range(0) != 0);
    DroppingEngine engine(doc.layer, nullptr);
    engine.display = (*doc.root)[0];
    QV::Pinsel::ComposeBitmap compose;
    compose.source = &doc.paint;
    engine.paintCompose = &compose;
    for (auto _ : state) {
        engine.applyComposeBitmap(nullptr, doc.mask.get());
        benchmark::ClobberMemory();
    }
    // compose is declared after engine and so destroyed first; the engine must not be left
    // pointing at it.
    engine.paintCompose = QV::Pinsel::sharedPaintCompose();
}
BENCHMARK(BM_ComposePaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BareMerge(benchmark::State& state)
{
    Document doc(state.range(0) != 0);
    QV::Array<QV::FBitmap*> list;
    // The document's channels go in first, then the brush mask.
    for (int i = 0; i < doc.root->channelCount(); ++i)
        list.add(doc.root->channel(i));
    list.add(doc.mask.get());
    for (auto _ : state) {
        // A unit saves a tile only before its first change, so reusing one would spare later
        // iterations the saving.
        std::unique_ptr<QV::FBitmap::Undo> undo(new QV::FBitmap::Undo(doc.layer, true));
        doc.layer->undoRecorder = undo.get();
        doc.layer->mergeFrom(1, &doc.paint, list, true, true, false, nullptr);
        // The layer must let go of the recorder before the unit is destroyed at the end of the
        // iteration.
        doc.layer->undoRecorder = nullptr;
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BareMerge)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 81 tiles of 4096 pixels with four 16-bit values each make 2,654,208 bytes.
void BM_MemcpyTouchedTiles(benchmark::State& state) { bench::memcpyEachIteration(state, int64_t(9 * 9) * 64 * 64 * 2 * 4); }
BENCHMARK(BM_MemcpyTouchedTiles)->Unit(benchmark::kMillisecond);

class IdleTool : public QV::Pinsel::Cmd {
public:
    bool allowsFloatDrag(QV::Pinsel*) override { return true; }
};

// 0: no tool; 1: a tool; 2: a tool, a selection and ten floats.
void BM_MouseMoveDispatch(benchmark::State& state)
{
    std::unique_ptr<QV::FBitmapRoot> root(QV::newDocumentTree(1024, 768, true, 8));
    QV::FBitmap* layer = (*(*root)[0])[0];
    QV::Pinsel engine(layer, nullptr);
    engine.display = (*root)[0];
    IdleTool tool;
    if (state.range(0) >= 1)
        engine.setTool(&tool);
    if (state.range(0) >= 2) {
        auto* s = new QV::FBitmap8Bit(1024, 768, 1);
        // One pixel at (900, 700) is selected, away from the pointer's path along y = 400.
        s->fill(QV::ChannelValues(QV::ChannelValues::OneValue{}, 0), false);
        s->setValueAt(QV::Point(900, 700), 0xFFFF, false);
        root->appendChannelSlot();
        root->setChannelSlot(0, s);
        for (int k = 0; k < 10; ++k) {
            QV::FBitmap* f = QV::FBitmapRGB::create(50, 50, true, false, 8);
            f->mask->fill(QV::ChannelValues(QV::ChannelValues::OneValue{}, 0xFFFF), false);
            // The floats cover x from 0 to 589 and y from 10 to 59, so the pointer passes below
            // them and no hit can end a search early.
            f->setOffset(QV::Point(60 * k, 10));
            layer->addChild(f, false);
            root->activeNodes.add(f);
            f->rootListed = 1;
        }
    }
    float x = 300.0f;
    for (auto _ : state) {
        engine.mouseMove(nullptr, QV::TmpPoint<float>(x, 400.0f), 0xFFFF, false, -1);
        // x runs from 300 to 701 in steps of one and then starts again, so successive moves differ
        // in position.
        x = x > 700.0f ? 300.0f : x + 1.0f;
    }
    // tool is destroyed before engine, so it is detached first.
    engine.setTool(nullptr);
}
BENCHMARK(BM_MouseMoveDispatch)->Arg(0)->Arg(1)->Arg(2);

} // namespace
