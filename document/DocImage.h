#pragma once
// The editing state of one document's image: its layer tree, the group and
// layer the user works on, the target channel, depth, page and undo ring.
#include <cstdint>
#include <mutex>

#include "document/PageProps.h"
#include "document/UndoRing.h"
#include "engine/bitmap/FBitmap.h"

namespace QV {
class FBitmapRoot;
}
class DocImage;
class DocViewsHook;
class DocOwnerHook;
class DocViewHook;

// Turns structural events of the layer tree into layer-page and view
// updates.
class CWBStat : public QV::FBStat {
public:
    void detached() override {}
    void event(int code, QV::FBitmap* node, void* other, int a, int b, int c) override;
    QV::FBitmap* layerGroup = nullptr;
    DocImage* image = nullptr;   // the document it serves
};

class DocImage {
public:
    DocImage();
    ~DocImage();
    DocImage(const DocImage&) = delete;
    DocImage& operator=(const DocImage&) = delete;

    // 0 when a tree is already bound.
    int BindTree(QV::FBitmapRoot* newRoot);
    int SetCurrentGroup(QV::FBitmap* group);
    // 1 when the request was used unchanged, 0 when adjusted.
    int SelectTarget(int layer, int channel);
    void Activate();
    void RefreshViewMode();
    // Replaces the tree as one undoable step; on failure nothing changes
    // and the new root stays the caller's.
    int ReplaceTree(QV::FBitmapRoot* newRoot);
    // Replaces the tree without recording; answers the old root.
    QV::FBitmapRoot* SwapTree(QV::FBitmapRoot* newRoot);
    void AttachObserver();
    void DetachObserver();
    void SetDepth(int value) { depth = value == 2 ? 2 : 1; }
    // The document is modified; idle compression waits for the next pause.
    void MarkModified();

    QV::FBitmap* layerGroup() const { return observer.layerGroup; }
    QV::FBitmap* activeLayerNode() const;
    // The document whose tree holds the node, through its observer; null
    // for a node of no document.
    static DocImage* OfNode(QV::FBitmap* node);

    QV::FBitmapRoot* root = nullptr;
    PageProps page;
    int32_t reservedA = 2;
    QV::FBitmap* selectGroup = nullptr;
    int maskView = 0;
    void* document = nullptr;   // the owning document, opaque here
    DocOwnerHook* owner = nullptr;
    DocViewsHook* views = nullptr;
    int depth = 1;
    CWBStat observer;
    QV::FBitmap* currentGroup = nullptr;
    int32_t reservedB = 0;
    UndoRing undo;
    // Held by a filter worker while it writes this document's pixels; the
    // user-interface thread's readers try it and skip the document when held.
    std::mutex pixelLock;
    DocViewHook* activeView = nullptr;
    int activeLayer = 0;
    int activeChannel = 0;
    int selectIndex = -1;
    int layerListTop = 0;

private:
    // Before a new tree: the book lets go of a document it shows (shown),
    // the observer and the engine of the tree; answers the tree.
    QV::FBitmapRoot* LetGoOfTree(bool shown);
    // After a new tree: the book's document points the engine at its first
    // layer; another document only resets its own view mode.
    void RetargetAfterNewTree(bool shown);
    void bindGroups();
};
