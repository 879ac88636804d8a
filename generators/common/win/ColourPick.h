#pragma once
// The colour dialog the generator editors open, behind a seam the tests
// replace.
#include <functional>

#include "engine/tiles/Color16.h"

class CWnd;

namespace generators {

// Runs the colour choice dialog from `colour`; true when it answered, with
// the colour chosen (a cancelled dialog gives the starting colour back).
bool pickColour(CWnd* parent, QV::Color16& colour);

// Replaces the dialog; null restores it.
void setColourPickForTest(std::function<bool(CWnd*, QV::Color16&)> pick);

} // namespace generators
