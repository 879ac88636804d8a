#pragma once
// The Aids the engine starts by itself (drag and nudge moves of the floats
// and of the selection, the gradation drag), installed at start-up.
#include "engine/tools/Pinsel.h"

namespace QV {

Pinsel::Aid* makeMoveAid(Pinsel::MoveAidKind kind, void* context, const TmpPoint<float>& at, float dx, float dy);
// Installs every factory on the engine's seams.
void installEngineAidFactories();

} // namespace QV
