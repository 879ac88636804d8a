/*
 * Applies and deletes, newest first, the undo units added since construction when an exception
 * leaves the scope.
 */
#include "engine/geometry/path/UndoRollback.h"

#include <exception>

#include "engine/geometry/path/PathUndo.h"

namespace QV::FStroke {

UndoRollback::UndoRollback(Drafter& drafter)
    : drafter_(drafter), list_(drafter.openUndo), mark_(drafter.openUndo ? drafter.openUndo->items.count() : 0),
      unwinding_(std::uncaught_exceptions())
{
}

UndoRollback::~UndoRollback()
{
    // The count is compared with the one at construction, so that an object made while another
    // exception is already unwinding does not mistake that one for its own.
    if (std::uncaught_exceptions() <= unwinding_ || !list_ || drafter_.openUndo != list_)
        return;
    // Last to first, each unit once: that is its undo.
    while (list_->items.count() > mark_) {
        const int last = list_->items.count() - 1;
        Undo* unit = list_->items[last];
        list_->items.remove(last, 1);
        // A destructor must not throw, so a failing unit is dropped and the older ones are still
        // undone.
        try {
            unit->apply(true);
        } catch (...) {
        }
        delete unit;
    }
}

} // namespace QV::FStroke
