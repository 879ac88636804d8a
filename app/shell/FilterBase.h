#pragma once
// A filter command running on a view: the view owns it from the start
// message to the finish message and takes its pending pixel undo then.
#include "engine/bitmap/UndoBase.h"

class CFilterBase {
public:
    CFilterBase() = default;
    CFilterBase(const CFilterBase&) = delete;
    CFilterBase& operator=(const CFilterBase&) = delete;
    virtual ~CFilterBase() { delete pendingUndo; }

    // The run's pixel undo; null when the filter changed nothing.
    QV::FBitmap::UndoBase* pendingUndo = nullptr;
};
