/*
 * Copies the panel's drawing colour at full alpha into a cross light record when a source is
 * installed.
 */
#include "filters/dialogs/commands/PhotoCommands.h"

#include "filters/dialogs/commands/FilterCommand.h"

void CrossLightCommandTraits::opening(Record& r)
{
    QV::Color16 draw{}, back{};
    if (!filterPanelColours(draw, back))
        return;
    r.colourR = draw.r;
    r.colourG = draw.g;
    r.colourB = draw.b;
    r.colourA = 0xFFFF;
}
