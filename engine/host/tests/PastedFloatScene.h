#pragma once
// A picture whose rectangle (500,100)-(599,179) is copied and pasted onto a
// new layer, where it floats at its own place, shown in a view of the
// layers' folder as the program shows it, with the outline hidden; then
// the brush dragged along y = 140 from x = 470 to 630. Painting goes
// through the caller's pass: after every move the pen's area at once (the
// visible tiles narrowed to it), every fifth move the frame's tick (the
// outline's step and a pass), as the program's view and frame do.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/host/CacheView.h"
#include "engine/tools/ComposeBitmap.h"
#include "engine/tools/gestures/UIPen.h"
#include "engine/tools/shapes/FormPen.h"
#include "engine/tools/tests/ToolFixtures.h"

namespace QV::test {

class PastedFloatScene {
public:
    static constexpr int kW = 800, kH = 300;
    // A pass of the painter over the view within the budget; answers the
    // tiles drawn.
    using Pass = std::function<int(FBitmap::CacheView&, int budget)>;

    // A view of the document composed now, its outline hidden as the
    // scene's (hidden without telling the document, which would mark the
    // scene's view).
    struct Reference : FBitmap::CacheView {
        explicit Reference(FBitmap* node) : FBitmap::CacheView(node) { showSelectionBorder_ = 0; }
    };

    explicit PastedFloatScene(double zoom)
        : root_(newLayeredDocumentTree(kW, kH)), data_((*root_)[0]), view_(data_), engine_(this)
    {
        data_->addCache(&view_, false);
        root_->buildOutlinePattern();
        root_->appendChannelSlot();
        FBitmap* selection = FBitmap::createNBit(kW, kH, 1, 8, nullptr);
        for (int y = 100; y < 180; ++y)
            for (int x = 500; x < 600; ++x)
                selection->setValueAt(Point(x, y), 0xFFFF, false);
        root_->setChannelSlot(0, selection);
        picture_ = (*data_)[0];
        // Colours that change along both axes everywhere: a pixel from
        // anywhere else shows.
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                picture_->setValuesAt(Point(x, y),
                                      ChannelValues(Color16{static_cast<uint16_t>(x * 131 + y * 7),
                                                            static_cast<uint16_t>(y * 173 + x * 3),
                                                            static_cast<uint16_t>((x + y) * 97), 0xFFFF}),
                                      false);
        picture_->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
        picture_->invalidateAll(true);
        if (zoom != 1.0)
            view_.setZoom(zoom);
        QVGlobal::install(&host_);
        engine_.target = picture_;
        engine_.display = data_;
    }
    ~PastedFloatScene()
    {
        engine_.setTool(nullptr);
        engine_.pushed.clear();
        data_->removeCache(&view_, false, false);
        QVGlobal::install(nullptr);
    }

    FBitmap* data() const { return data_; }
    FBitmapRoot& root() { return *root_; }
    // The pasted float and the layer it floats on (after pasteAndHide).
    FBitmap* floatNode() const { return root_->activeNodes.count() > 0 ? root_->activeNodes[0] : nullptr; }
    FBitmap* layer() const { return engine_.target; }
    FBitmap::CacheView& view() { return view_; }

    // Copy, a new empty layer above the picture as the target, paste; the
    // view drawn whole, the outline stepping once, then hidden (Ctrl+H).
    void pasteAndHide(const Pass& pass)
    {
        settle(pass);
        ASSERT_TRUE(engine_.copy(nullptr, nullptr));
        FBitmap* layer = FBitmapRGB::create(kW, kH, true, false, 8);
        layer->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0), false);
        data_->insertChild(1, layer, true);
        engine_.target = layer;
        engine_.paste(nullptr, nullptr, nullptr);
        ASSERT_EQ(1, root_->activeNodes.count());
        settle(pass);
        root_->tickOutline();
        settle(pass);
        view_.setShowSelectionBorder(false);
        view_.refreshAll();
        settle(pass);
    }

    // The brush's drag, moves of 5 pixels, then the view drawn whole.
    void drag(const Pass& pass)
    {
        pass_ = &pass;
        Pinsel::FormPen pen(8.0f, 25);
        Pinsel::UIPen gesture;
        FBitmapSimpleColor colour(Color16{0x1111, 0xEEEE, 0x7777, 0xFFFF});
        Pinsel::ComposeBitmap paint;
        paint.source = &colour;
        Pinsel::CmdStd brush(&paint, &gesture, &pen);
        engine_.setTool(&brush);
        engine_.mouseDown(nullptr, TmpPoint<float>(470, 140), 0xFFFF, false, -1);
        for (int x = 475, move = 1; x <= 630; x += 5, ++move) {
            host_.now += 20;
            engine_.now = host_.now;
            engine_.mouseMove(nullptr, TmpPoint<float>(static_cast<float>(x), 140), 0xFFFF, false, -1);
            if (move % 5 == 0) {
                root_->tickOutline();
                pass(view_, 50);
            }
        }
        engine_.mouseUp(nullptr, TmpPoint<float>(630, 140), 0xFFFF, false, -1);
        engine_.setTool(nullptr);
        engine_.strokeCompose = nullptr;
        engine_.strokeForm = nullptr;
        pass_ = nullptr;
        settle(pass);
    }

private:
    void settle(const Pass& pass)
    {
        for (int n = 0; n < 1000 && pass(view_, 1 << 30) > 0; ++n) {
        }
    }
    // The program's view paints the pen's area at once: the visible tiles
    // narrowed to it for one pass.
    void paintNow(const FRect& r)
    {
        if (!pass_)
            return;
        const Rect before = view_.visibleTiles();
        Rect tiles;
        tiles.set(std::max(std::max(static_cast<int>(r.left), 0) / 64, before.left),
                  std::max(std::max(static_cast<int>(r.top), 0) / 64, before.top),
                  std::min(std::max(static_cast<int>(r.right), 0) / 64, before.right),
                  std::min(std::max(static_cast<int>(r.bottom), 0) / 64, before.bottom), false);
        if (tiles.left > tiles.right || tiles.top > tiles.bottom)
            return;
        view_.setVisibleTiles(tiles);
        (*pass_)(view_, 200);
        view_.setVisibleTiles(before);
    }

    struct Engine : tooltest::TestEngine {
        explicit Engine(PastedFloatScene* s) : tooltest::TestEngine(nullptr, nullptr), scene(s) {}
        void repaintArea(void*, Pinsel*, Compose*, const FRect& r) override { scene->paintNow(r); }
        PastedFloatScene* scene;
    };

    tooltest::FakeHost host_;
    std::unique_ptr<FBitmapRoot> root_;
    FBitmap* data_;
    FBitmap* picture_ = nullptr;
    FBitmap::CacheView view_;
    Engine engine_;
    const Pass* pass_ = nullptr;
};

} // namespace QV::test
