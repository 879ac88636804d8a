#pragma once
#include "engine/tools/Pinsel.h"

namespace QV {

// Counts engine entries; Aids ended inside are deleted when the outermost
// returns.
class PinselEntryScope {
public:
    explicit PinselEntryScope(Pinsel& e) : engine_(e) { engine_.enterEntry(); }
    PinselEntryScope(const PinselEntryScope&) = delete;
    PinselEntryScope& operator=(const PinselEntryScope&) = delete;
    ~PinselEntryScope() { engine_.leaveEntry(); }

private:
    Pinsel& engine_;
};

} // namespace QV
