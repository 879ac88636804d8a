/*
 * Copies the panel's drawing and background colours into a scroll record at full alpha, leaving
 * the record alone when no colour source is installed.
 */
#include "filters/dialogs/commands/OtherCommands.h"

#include "engine/tiles/Color16.h"
#include "filters/dialogs/commands/FilterCommand.h"

void ScrollCommandTraits::opening(Record& r)
{
    QV::Color16 draw{}, back{};
    if (!filterPanelColours(draw, back))
        return;
    const uint16_t drawing[4] = {draw.r, draw.g, draw.b, 0xFFFF};
    const uint16_t background[4] = {back.r, back.g, back.b, 0xFFFF};
    for (int i = 0; i < 4; ++i) {
        r.drawing[i] = drawing[i];
        r.backColour[i] = background[i];
    }
}
