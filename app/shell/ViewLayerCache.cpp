/*
 * Pairs the node's addCache on construction with removeCache on destruction, skipped when node()
 * gives null.
 */
#include "app/shell/ViewLayerCache.h"

ViewLayerCache::ViewLayerCache(QV::FBitmap* node) : CacheView(node)
{
    node->addCache(this, false);
}

ViewLayerCache::~ViewLayerCache()
{
    if (QV::FBitmap* n = node())
        n->removeCache(this, false, false);
}
