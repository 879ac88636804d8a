#pragma once
// One level of the engine's pending undo group, closed on every exit (the
// outermost close commits what was gathered, also after an error). The
// close may run while an error unwinds: a failure of its own (the host
// running out of memory while it takes the list) must not escape.
#include "engine/tools/Pinsel.h"

namespace QV {

class PinselUndoLevel {
public:
    PinselUndoLevel(Pinsel* e, void* context) : e_(e) { e_->beginUndoGroup(context); }
    PinselUndoLevel(const PinselUndoLevel&) = delete;
    PinselUndoLevel& operator=(const PinselUndoLevel&) = delete;
    ~PinselUndoLevel()
    {
        try {
            e_->closeUndoLevel();
        } catch (...) {
        }
    }

private:
    Pinsel* e_;
};

} // namespace QV
