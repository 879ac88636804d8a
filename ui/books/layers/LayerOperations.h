#pragma once
// The layer book's document operations over a document, the application's
// tool engine and the page's clipboard: each is one undo step through the
// engine's tree Aids, answers kDone or kNotDone, and leaves the row to
// select (and the group to show) for the page to apply.
#include "ui/books/layers/LayerClipboard.h"
#include "ui/books/layers/LayerMenuTests.h"

class DocImage;
class TvkPinsel;

namespace QV {
class FBitmapRoot;
}

namespace tv::books::layers {

constexpr int kDone = 1;
constexpr int kNotDone = 2;

struct LayerTarget {
    DocImage* image = nullptr;
    TvkPinsel* engine = nullptr;
    QV::FBitmap* group = nullptr;   // the list's current group
    int selected = -1;              // the list's selected index
    LayerClipboard* clipboard = nullptr;
    // Set by an operation that answered kDone.
    bool refreshTitle = false;
    bool groupChanged = false;      // the list must show `group` anew

    LayerMenuState menuState() const;
};

int NewBackgroundLayer(LayerTarget& t);
int NewTransparentLayer(LayerTarget& t);
int NewGroupFolder(LayerTarget& t);
int CutLayer(LayerTarget& t);
int CopyLayer(LayerTarget& t);
int PasteLayer(LayerTarget& t);
int DeleteLayer(LayerTarget& t);
int DuplicateLayer(LayerTarget& t);
int ChangeLayerKind(LayerTarget& t);
int MergeVisibleLayers(LayerTarget& t);
int MergeGroup(LayerTarget& t);
int FlattenImage(LayerTarget& t);
int GroupVisibleLayers(LayerTarget& t);
int UngroupFolder(LayerTarget& t);
int MoveLayerUpLevel(LayerTarget& t);

// Inserts a made node after the selection (takes it in every case) and
// selects it; kNotDone when no group is shown or the tree refused it.
int InsertAfterSelection(LayerTarget& t, QV::FBitmap* node);

// The operations of the layer book's steps, by step number; null for any
// other number.
using LayerOperation = int (*)(LayerTarget&);
LayerOperation LayerOperationOfStep(int step);

// While an adjustment layer is the target the engine has no node: this
// points it at the document for the scope of an operation.
class EngineDocument {
public:
    explicit EngineDocument(LayerTarget& t);
    ~EngineDocument();
    EngineDocument(const EngineDocument&) = delete;
    EngineDocument& operator=(const EngineDocument&) = delete;

private:
    TvkPinsel* engine_;
    QV::FBitmapRoot* previous_ = nullptr;
};

// The document's depth as the channel depth of new layers.
int LayerDepthOf(const DocImage* image);

}   // namespace tv::books::layers
