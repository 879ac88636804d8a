/*
 * Keeps one borrowed replay target per kind and forwards a step's arguments to it. Registering
 * returns the previous target so that it can be restored.
 */
#include "ui/books/macro/MacroTargets.h"

#include <utility>

namespace {

// Filled on the user-interface thread only.
MacroReplayTarget* gTargets[kMacroKindCount] = {};

bool acceptedWithoutAction(int kind) { return kind >= 10 && kind <= 15; }

} // namespace

MacroReplayTarget* registerMacroTarget(int kind, MacroReplayTarget* target)
{
    if (kind < 0 || kind >= kMacroKindCount)
        return nullptr;
    return std::exchange(gTargets[kind], target);
}

MacroReplayTarget* macroTarget(int kind)
{
    return kind >= 0 && kind < kMacroKindCount ? gTargets[kind] : nullptr;
}

int macroReplayByKind(int kind, const MacroReplayArgs& args)
{
    // Checked before the lookup, so a target registered for kind 12, say, is not called from here.
    if (acceptedWithoutAction(kind))
        return kMacroReplayDone;
    MacroReplayTarget* t = macroTarget(kind);
    return t ? t->ReplayMacroStep(args) : kMacroReplayNotHere;
}
