#pragma once
// The sample planes that geometry operations move: a multi-channel node's
// channels (hidden ones too: a channel is content, shown or not) or the
// plane node itself.
#include "engine/bitmap/FBitmap.h"

namespace QV {

inline int geometryPlaneCount(const FBitmap* node)
{
    const int n = node->channelCount();
    return n > 0 ? n : 1;
}

inline FBitmap* geometryPlane(FBitmap* node, int i)
{
    return node->channelCount() > 0 ? node->channel(i) : node;
}

} // namespace QV
