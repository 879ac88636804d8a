#pragma once
// The colour choice dialog as the filter dialogs open it. The colour panels
// sit above the filter dialogs, so the application installs the dialog here;
// without one nothing is chosen.
#include <functional>

#include "engine/tiles/Color16.h"

class CWnd;

namespace FilterColourChoice {

// Runs the dialog from `colour`; true with the chosen colour on OK.
using Chooser = std::function<bool(CWnd* parent, QV::Color16& colour)>;

void install(Chooser chooser);
bool choose(CWnd* parent, QV::Color16& colour);

} // namespace FilterColourChoice
