#pragma once
// An engine undo unit as one application step.
#include "document/TvkUndoBase.h"
#include "engine/bitmap/UndoBase.h"

class TvkUndoDraw : public TvkUndoBase {
public:
    // Takes the unit; its memory size becomes the record's size.
    explicit TvkUndoDraw(QV::FBitmap::UndoBase* unit);
    ~TvkUndoDraw() override;
    void Undo() override;
    bool CanMerge(TvkUndoBase* other) override;
    // Takes the other record's unit and counts its bytes.
    void Merge(TvkUndoBase* other) override;
    QV::FBitmap::UndoBase* unit() const { return unit_; }

private:
    QV::FBitmap::UndoBase* unit_;
};
