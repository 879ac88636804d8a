/*
 * Builds the Aids that the engine asks for through its factory hooks, and installs those hooks.
 */
#include "engine/tools/aids/AidFactories.h"

#include "engine/tools/aids/AidGrad.h"
#include "engine/tools/aids/AidMove.h"
#include "engine/tools/aids/AidSelection.h"

namespace QV {

Pinsel::Aid* makeMoveAid(Pinsel::MoveAidKind kind, void* context, const TmpPoint<float>& at, float dx, float dy)
{
    // The drags use only the starting point, the two direct moves only the distance.
    switch (kind) {
    case Pinsel::SelectionMoveDrag: return new Pinsel::AidSelectionMoveDrag(context, at);
    case Pinsel::MoveDrag: return new Pinsel::AidMoveDrag(context, at);
    case Pinsel::Move: return new Pinsel::AidMove(context, dx, dy);
    // The selection moves by whole pixels: 2.7 becomes 2 and -2.7 becomes -2.
    case Pinsel::SelectionMove: return new Pinsel::AidSelectionMove(context, static_cast<int>(dx), static_cast<int>(dy));
    }
    return nullptr;
}

void installEngineAidFactories()
{
    Pinsel::setMoveAidFactory(makeMoveAid);
    Pinsel::setGradAidFactory(makeGradAid);
}

} // namespace QV
