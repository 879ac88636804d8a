#pragma once
// The tool panel's saved state checked against its limits: every saved
// field is within them, so limiting changes nothing; anything else aborts
// the run. `saved` receives the panel's state.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ui/palettes/CmdPanelTools.h"

namespace fuzzing {

inline void abortUnlessWithinLimits(CmdPanelTools& panel, uint8_t (&saved)[ToolPanelState::kSize])
{
    panel.SaveToolState(saved);
    CmdPanelTools check;
    check.options = panel.options;
    toolrec::limitOptions(check.options);
    uint8_t limited[ToolPanelState::kSize];
    check.SaveToolState(limited);
    if (std::memcmp(limited + 4, saved + 4, ToolPanelState::kWindowFlag - 4) != 0)
        std::abort();
}

} // namespace fuzzing
