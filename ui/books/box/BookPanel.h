#pragma once
// The document model's view of the book: the active document goes to the
// box, the tree events of a group to the layer list, layer and mask changes
// to the channel list. Without a box it only remembers the document.
#include <functional>

#include "document/AppHooks.h"

class TvkEleBox;

class BookPanel : public BookPanelHook {
public:
    // Where the box is found; it may not exist yet or any more.
    explicit BookPanel(std::function<TvkEleBox*()> findBox) : findBox_(std::move(findBox)) {}

    DocImage* shownDocument() override;
    void setDocument(DocImage* image) override;
    void layerInserted(QV::FBitmap* group, int index) override;
    void layerAppended(QV::FBitmap* group) override;
    void layerRemoved(QV::FBitmap* group, int index) override;
    void refreshMaskChannel(QV::FBitmap* layer) override;
    void layerChanged(QV::FBitmap* layer) override;
    bool selectLayer(DocImage* image, int index) override;
    // The layer page's own command, recorded as its step.
    bool offersNewTransparentLayer() override;
    bool newTransparentLayer(DocImage* image) override;

private:
    TvkEleBox* box() const { return findBox_ ? findBox_() : nullptr; }
    std::function<TvkEleBox*()> findBox_;
    DocImage* shown_ = nullptr;
};
