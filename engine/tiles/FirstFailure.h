#pragma once
// A clean-up whose every step runs even when one fails: the first engine
// error is kept and thrown once all have run.
#include <cstdint>

#include "engine/tiles/Err.h"

namespace QV {

class FirstFailure {
public:
    template <class Step>
    void step(Step&& f)
    {
        try {
            f();
        } catch (const Err& e) {
            if (!code_)
                code_ = e.code();
        }
    }
    // Throws the first failure, if any.
    void rethrow() const
    {
        if (code_)
            throwError(code_);
    }

private:
    int32_t code_ = 0;
};

} // namespace QV
