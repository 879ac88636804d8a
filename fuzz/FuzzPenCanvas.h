#pragma once
// A small document for pen strokes: the engine on its one layer, showing
// the document, and a full-coverage colour bitmap to paint from.
#include <memory>

#include "engine/bitmap/DocumentTrees.h"
#include "engine/bitmap/FBitmapRoot.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tools/ComposeBitmap.h"
#include "engine/tools/Pinsel.h"

namespace fuzzing {

struct PenCanvas {
    explicit PenCanvas(int side)
        : doc(QV::newDocumentTree(side, side, true, 16)), colour(QV::newDocumentTree(side, side, true, 16)),
          data((*doc)[0]), layer((*data)[0]), source((*(*colour)[0])[0]), engine(paintedLayer(), nullptr)
    {
        engine.display = data;
        compose.source = source;
    }

    std::unique_ptr<QV::FBitmapRoot> doc;
    std::unique_ptr<QV::FBitmapRoot> colour;
    QV::FBitmap* data;
    QV::FBitmap* layer;
    QV::FBitmap* source;
    QV::Pinsel engine;
    QV::Pinsel::ComposeBitmap compose;

private:
    // The colour is filled before the engine takes the layer, as a stroke's
    // set-up does.
    QV::FBitmap* paintedLayer()
    {
        source->fill(QV::ChannelValues(QV::Color16{0x2000, 0x9000, 0xF000, 0xFFFF}), false);
        source->mask->fill(QV::ChannelValues(QV::ChannelValues::OneValue{}, 0xFFFF), false);
        return layer;
    }
};

} // namespace fuzzing
