#pragma once
// An archive's layout mode for a while: set on construction, the old one
// back on destruction.
#include <cstdint>

#include "engine/tiles/ARCBase.h"

namespace books {

class ModeScope {
public:
    ModeScope(QV::ARCBase& ar, int32_t mode) : ar_(ar), old_(ar.mode) { ar.mode = mode; }
    ~ModeScope() { ar_.mode = old_; }
    ModeScope(const ModeScope&) = delete;
    ModeScope& operator=(const ModeScope&) = delete;

private:
    QV::ARCBase& ar_;
    int32_t old_;
};

} // namespace books
