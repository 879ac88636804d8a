#pragma once
// Takes back what an operation recorded in the drafter's open group when an
// error passes, so that a failed edit changes nothing and leaves no step.
// Made after the group is opened, destroyed before it closes.
#include "engine/geometry/path/Drafter.h"

namespace QV::FStroke {

class UndoRollback {
public:
    explicit UndoRollback(Drafter& drafter);
    UndoRollback(const UndoRollback&) = delete;
    UndoRollback& operator=(const UndoRollback&) = delete;
    ~UndoRollback();

private:
    Drafter& drafter_;
    UndoAry* list_;
    int mark_;
    int unwinding_;
};

} // namespace QV::FStroke
