#pragma once
// Records of a layer's mask: added, removed, turned into its transparency.
#include "document/TvkUndoBase.h"

namespace QV {
class FBitmap;
}

class TvkUndoMaskAdd : public TvkUndoBase {
public:
    static constexpr int64_t kSize = 36;
    explicit TvkUndoMaskAdd(QV::FBitmap* layer);
    ~TvkUndoMaskAdd() override;
    void Undo() override;
    void Redo() override;

protected:
    // Takes the mask off the layer and holds it.
    void detachMask();
    // Gives the held mask back to the layer.
    void attachMask();
    QV::FBitmap* layer_;
    QV::FBitmap* held_ = nullptr;
};

class TvkUndoMaskDel : public TvkUndoMaskAdd {
public:
    // The layer still has the mask that the removal takes.
    explicit TvkUndoMaskDel(QV::FBitmap* layer, QV::FBitmap* removedMask);
    void Undo() override;
    void Redo() override;
};

class TvkUndoMaskToOpeque : public TvkUndoBase {
public:
    static constexpr int64_t kSize = 32;
    explicit TvkUndoMaskToOpeque(QV::FBitmap* layer);
    void Undo() override;

private:
    QV::FBitmap* layer_;
};
