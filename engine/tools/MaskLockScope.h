#pragma once
#include "engine/bitmap/FBitmap.h"

namespace QV {

// A transparency mask made read-only for the time of one apply, so that a
// float's outline cannot change.
class MaskLockScope {
public:
    explicit MaskLockScope(FBitmap* mask) : mask_(mask), editable_(mask ? mask->editable : 0)
    {
        if (mask_)
            mask_->editable = 0;
    }
    MaskLockScope(const MaskLockScope&) = delete;
    MaskLockScope& operator=(const MaskLockScope&) = delete;
    ~MaskLockScope()
    {
        if (mask_)
            mask_->editable = editable_;
    }

private:
    FBitmap* mask_;
    uint8_t editable_;
};

} // namespace QV
