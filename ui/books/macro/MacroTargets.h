#pragma once
// Replay targets by kind: the object that replays a kind's steps registers
// itself here (the application, main window, document and view from the
// shell; the boxes and book pages from their own code). A step hands its
// replay arguments to the target of its kind unchanged.
#include <cstdint>

class CMacroBase;

struct MacroReplayArgs {
    int stepId;
    bool showDialog;
    bool updateParams;     // copy the dialog's choice back into the step's block
    const uint8_t* block;  // null when the step has none
    uint32_t length;
    CMacroBase* step;      // for targets that write the block back (SetParam)
};

// Results shared by every target.
enum MacroReplayResult : int {
    kMacroReplayFailed = 0,     // failed or stopped by the user
    kMacroReplayDone = 1,       // done, or accepted without action
    kMacroReplayNotHere = 2,    // target missing or not its step
};

class MacroReplayTarget {
public:
    virtual ~MacroReplayTarget() = default;
    // Fetches its object (kMacroReplayNotHere when it is missing) and replays.
    virtual int ReplayMacroStep(const MacroReplayArgs& args) = 0;
};

constexpr int kMacroKindCount = 21;   // kinds 0 to 20

// Registers the kind's target (null withdraws it); answers the previous one.
MacroReplayTarget* registerMacroTarget(int kind, MacroReplayTarget* target);
MacroReplayTarget* macroTarget(int kind);
// Kinds 10 to 15 are accepted without action; a kind with no target
// answers kMacroReplayNotHere.
int macroReplayByKind(int kind, const MacroReplayArgs& args);
