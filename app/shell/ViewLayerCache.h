#pragma once
// A view's renderer of a node, registered with the node for as long as it
// lives, so that every change to the node's pixels marks it. The node must
// outlive it.
#include "engine/host/CacheView.h"

class ViewLayerCache : public QV::FBitmap::CacheView {
public:
    explicit ViewLayerCache(QV::FBitmap* node);
    ~ViewLayerCache() override;
};
