/*
 * Tells the list's own icons from other caches on a node by looking each cache up in icons_, so a
 * node's cache list may be shared.
 */
#include "ui/books/box/NodeIcons.h"

#include <algorithm>

#include "engine/host/CacheIcon.h"

QV::FBitmap::CacheIcon* NodeIcons::get(QV::FBitmap* node, int side)
{
    if (!node)
        return nullptr;
    for (int i = 0; i < node->caches.count(); ++i) {
        auto it = std::find(icons_.begin(), icons_.end(), node->caches[i]);
        if (it != icons_.end())
            return *it;
    }
    auto* icon = new QV::FBitmap::CacheIcon(node, side, side);
    node->addCache(icon, false);
    icons_.push_back(icon);
    return icon;
}

void NodeIcons::release(QV::FBitmap* node)
{
    if (!node)
        return;
    // Runs backwards because removeCache takes entries out of the list being walked.
    for (int i = node->caches.count() - 1; i >= 0; --i) {
        auto it = std::find(icons_.begin(), icons_.end(), node->caches[i]);
        if (it == icons_.end())
            continue;
        // Copied out first, since the erase invalidates the iterator.
        QV::FBitmap::CacheIcon* icon = *it;
        icons_.erase(it);
        node->removeCache(icon, true, false);
    }
}
