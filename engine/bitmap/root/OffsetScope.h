#pragma once
#include "engine/bitmap/FBitmap.h"

namespace QV {

// A node moved for the time of one merge.
class OffsetScope {
public:
    OffsetScope(FBitmap* node, const Point& at) : node_(node), old_(node->offset) { node->setOffset(at); }
    OffsetScope(const OffsetScope&) = delete;
    OffsetScope& operator=(const OffsetScope&) = delete;
    ~OffsetScope() { node_->setOffset(old_); }

private:
    FBitmap* node_;
    Point old_;
};

} // namespace QV
