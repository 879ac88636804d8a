/*
 * Builds the documents the gesture tests paint on and the pixels they compare against.
 * makePaintDoc and makeColourSource set up bitmap trees, freshPaintDoc puts both behind a new
 * engine, and oneApplication repeats the painting in one go on a fresh copy of the same pattern. A
 * test has to pass oneApplication the depth, mask and size it painted with, or the pixels cannot
 * match. The engine works on raw pointers into the document, so it goes before the document is
 * replaced.
 */
#pragma once
// Painting documents, a colour source and one-application references for
// the gesture tests.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tools/ComposeBitmap.h"
#include "../ToolFixtures.h"

namespace QV::tooltest {

// Counts the pointer captures still held.
class CaptureEngine : public TestEngine {
public:
    using TestEngine::TestEngine;
    // A capture adds one and a release takes one off, so a finished gesture has to bring the count
    // back to 0.
    void captureMouse(void*, Pinsel*) override { ++captured; }
    void releaseMouse(void*, Pinsel*) override { --captured; }
    int captured = 0;
};

struct PaintDoc {
    // Owns the tree; data and layer are plain pointers into it and are of use only while root
    // lives.
    std::unique_ptr<FBitmapRoot> root;
    FBitmap* data = nullptr;
    FBitmap* layer = nullptr;
};

// A document whose layer holds a pattern, so that every change shows.
inline PaintDoc makePaintDoc(int depth, bool withMask, int w, int h)
{
    PaintDoc d;
    d.root.reset(newDocumentTree(w, h, withMask, depth));
    d.data = (*d.root)[0];
    d.layer = (*d.data)[0];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Neighbouring pixels differ: (1, 0) gives 331 and its complement 65204 in the second
            // channel, (0, 1) gives 977. The mask to 16 bits lets large coordinates wrap.
            const uint16_t v = static_cast<uint16_t>((x * 331 + y * 977) & 0xFFFF);
            d.layer->setValuesAt(Point(x, y), ChannelValues(Color16{v, static_cast<uint16_t>(~v), 0x4000, 0xFFFF}),
                                 false);
        }
    if (d.layer->mask)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                d.layer->mask->setValueAt(Point(x, y), static_cast<uint16_t>((x * 5000 + y * 3000) & 0xFFFF), false);
    return d;
}

// The paint colour as a layer of its own.
inline PaintDoc makeColourSource(int w, int h)
{
    PaintDoc d;
    d.root.reset(newDocumentTree(w, h, true, 16));
    d.data = (*d.root)[0];
    d.layer = (*d.data)[0];
    d.layer->fill(ChannelValues(Color16{0x1111, 0xEEEE, 0x7777, 0xFFFF}), false);
    d.layer->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
    return d;
}

// A painted document and a colour source, with an engine of kind E on the layer.
class PaintDocTest : public EngineTest {
protected:
    void TearDown() override
    {
        engine.reset();
        resetAllocatorForTest();
    }
    template <class E = CaptureEngine>
    E* freshPaintDoc(int depth, bool withMask, int w, int h, std::optional<Point> offset = std::nullopt)
    {
        // The old engine still points at the old layer, so it goes before doc is assigned.
        engine.reset();
        doc = makePaintDoc(depth, withMask, w, h);
        if (offset)
            doc.layer->setOffset(*offset);
        source = makeColourSource(w, h);
        QVGlobal::install(&host);
        layer = doc.layer;
        data = doc.data;
        auto e = std::make_unique<E>(layer, &log);
        E* made = e.get();
        engine = std::move(e);
        engine->display = data;
        return made;
    }
    int rowCount(int row)
    {
        // A row may not exist yet; it counts as empty, so tests need no null check.
        Array<OverlayItem*>* r = data->overlayRow(row);
        return r ? r->count() : 0;
    }

    PaintDoc doc, source;
};

// The compose applied once through the mask to a fresh copy of a document.
inline Pixels oneApplication(int depth, bool withMask, int w, int h, FBitmap* source, uint16_t strength,
                             FBitmap* mask, bool selection, const Rect& selected, const Point& offset = Point())
{
    PaintDoc d = makePaintDoc(depth, withMask, w, h);
    d.layer->setOffset(offset);
    if (selection) {
        auto* c = new FBitmap8Bit(w, h, 1);
        // The selected rectangle includes its right and bottom edges.
        for (int y = selected.top; y <= selected.bottom; ++y)
            for (int x = selected.left; x <= selected.right; ++x)
                c->setValueAt(Point(x, y), 0xFFFF, false);
        d.root->appendChannelSlot();
        d.root->setChannelSlot(0, c);
    }
    TestEngine e(d.layer, nullptr);
    e.display = d.data;
    Pinsel::ComposeBitmap compose;
    compose.source = source;
    compose.strength = strength;
    e.strokeCompose = &compose;
    EXPECT_TRUE(compose.beginApply(nullptr, &e));
    // Without a mask the compose is only begun and ended, with nothing applied in between.
    if (mask)
        compose.apply(nullptr, &e, mask, nullptr);
    compose.endApply(nullptr, &e);
    return pixelsOf(d.layer);
}

} // namespace QV::tooltest
