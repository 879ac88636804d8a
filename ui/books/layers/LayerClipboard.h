#pragma once
// The layer page's own clipboard: one copied layer tree, kept across
// documents until it is replaced, emptied by ungrouping, or the page goes.
#include <memory>

#include "engine/bitmap/FBitmap.h"

namespace tv::books::layers {

class LayerClipboard {
public:
    const QV::FBitmap* node() const { return held_.get(); }
    QV::FBitmap* node() { return held_.get(); }
    bool empty() const { return !held_; }
    // Takes the copy; the previous one is deleted.
    void replace(QV::FBitmap* copy) { held_.reset(copy); }
    void clear() { held_.reset(); }

private:
    std::unique_ptr<QV::FBitmap> held_;
};

}   // namespace tv::books::layers
