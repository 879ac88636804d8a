#pragma once
#include "engine/tools/Pinsel.h"

namespace QV {

// The shape and compose the engine reads while one stroke is applied; both
// are cleared again on every way out.
class PinselStrokeScope {
public:
    PinselStrokeScope(Pinsel& e, Pinsel::FormBase* form, Pinsel::Compose* compose) : engine_(e)
    {
        engine_.strokeForm = form;
        engine_.strokeCompose = compose;
    }
    PinselStrokeScope(const PinselStrokeScope&) = delete;
    PinselStrokeScope& operator=(const PinselStrokeScope&) = delete;
    ~PinselStrokeScope()
    {
        engine_.strokeForm = nullptr;
        engine_.strokeCompose = nullptr;
    }

private:
    Pinsel& engine_;
};

} // namespace QV
