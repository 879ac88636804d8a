#pragma once
// The cache icons a book list made for the nodes it shows, found again
// through the node's own caches: made and registered on the node on first
// use, unregistered and deleted when the list lets the node go.
#include <cstddef>
#include <vector>

#include "engine/bitmap/FBitmap.h"

class NodeIcons {
public:
    // The node's icon, made side x side when the list has none on it yet;
    // null for no node.
    QV::FBitmap::CacheIcon* get(QV::FBitmap* node, int side);
    // The list's icons on the node (not below it) unregistered and deleted.
    void release(QV::FBitmap* node);
    // Forgets every icon: those still on nodes stay with them.
    void clear() { icons_.clear(); }
    size_t size() const { return icons_.size(); }
    bool empty() const { return icons_.empty(); }

private:
    std::vector<QV::FBitmap::CacheIcon*> icons_;
};
