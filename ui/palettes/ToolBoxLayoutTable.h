#pragma once
// Where the tool box's controls sit, in client pixels, with the icon each
// button starts with.
#include <cstddef>

namespace toolbox {

enum class ControlKind { Shortcut, Fixed, Slot, Group, Path, BlackWhite, Swatch, Tone, List, Separator };

struct ControlPlace {
    int id;
    ControlKind kind;
    int x, y, width, height;
    int icon;   // 0 for none
};

const ControlPlace* controlPlaces(size_t& count);
const ControlPlace* controlPlace(int id);   // null for an id of no control

} // namespace toolbox
