/*
 * Keeps one process-wide callback in a function-local static, so install works even during another
 * file's static initialisation.
 */
#include "filters/dialogs/ColourChoiceHook.h"

#include <utility>

namespace FilterColourChoice {

namespace {
Chooser& installed()
{
    static Chooser chooser;
    return chooser;
}
} // namespace

void install(Chooser chooser) { installed() = std::move(chooser); }

bool choose(CWnd* parent, QV::Color16& colour)
{
    return installed() && installed()(parent, colour);
}

} // namespace FilterColourChoice
