#pragma once
// What the pen box's option page shows for each tool and what its changes
// write into the panel's settings: the six groups' kinds, their items,
// captions and ranges, the values shown, and the apply rules.
#include <cstdint>

#include "ui/palettes/ToolSettings.h"

class CmdPanelTools;

namespace penoption {

// Kinds of the six groups; -1 when the tool does not use a group.
struct ToolKinds {
    int operation = -1;
    int condition = -1;
    int value = -1;
    int opacity = -1;
    int composition = -1;
    int antiAlias = -1;
    bool compositionKept = false;   // the list stays as the previous tool left it
};
ToolKinds toolKinds(int tool);

// The values a group shows for a tool, read from the settings.
struct Shown {
    int operationItem = 0;
    int conditionItem = 0;
    int x = 0, y = 0;
    int value = 0;
    int opacity = 0;
    int compositionItem = 0;
    int antiAlias = 0;
};
Shown shownValues(int tool, const ToolOptions& o);

// Items of a list kind; 0 items for a kind without a list.
int operationItemCount(int kind);
const char* operationItem(int kind, int item);
int conditionItemCount(int kind);
const char* conditionItem(int kind, int item);
int compositionItemCount(int kind);
const char* compositionItem(int kind, int item);
const char* compositionLabel(int kind);

struct SliderKind {
    const char* caption;
    int low, high;
};
// Captions and ranges; a kind outside gives an empty caption and 0 to 0.
SliderKind valueSlider(int kind);
SliderKind opacitySlider(int kind);

// Which of the X and Y fields a constraint item enables (kinds 0 and 6).
bool xFieldEnabled(int constraintItem);
bool yFieldEnabled(int constraintItem);

// The blend mode of a composition item (1 outside the table) and back
// (0 for a mode outside it).
int blendModeOfItem(int item);
int blendModeIndex(int mode);

// Apply rules. Each writes through the panel's limits and answers what the
// page then shows or does.
struct Effect {
    int text = 0;           // the value text (value and opacity sliders)
    bool reselect = false;  // the panel re-selects the tool with notify 0
    bool hose = false;      // the image hose's settings changed
    int enableAntiAlias = -1;   // 1/0: the anti-alias group's enabling changes
};
Effect applyValue(CmdPanelTools& panel, int tool, int v);
Effect applyOpacity(CmdPanelTools& panel, int tool, int v);
Effect operationChanged(CmdPanelTools& panel, int tool, int item);
Effect conditionChanged(CmdPanelTools& panel, int tool, int item);
Effect compositionChanged(CmdPanelTools& panel, int tool, int item);
// The X or Y field left with a number; answers the number the field then
// shows (clamped for the image hose).
int xFieldChanged(CmdPanelTools& panel, int tool, int number, Effect& effect);
int yFieldChanged(CmdPanelTools& panel, int tool, int number, Effect& effect);
// The anti-alias field's number as the up-down control takes it.
int antiAliasFieldValue(int tool, int number);
// The up-down control moved to position + delta: answers what the field shows.
int antiAliasStep(CmdPanelTools& panel, int tool, int position, int delta, Effect& effect);

// The string id of a control's tool tip and its help context (0x10000 +
// id) while tool is shown; control 0 is the page itself (0x20000 + 139).
int tipId(int tool, int control);
int helpContext(int tool, int control);

// Runs what an effect asks of the panel: the hose command takes its new
// settings or the tool is chosen again.
void finish(CmdPanelTools& panel, int tool, const Effect& effect);

} // namespace penoption
