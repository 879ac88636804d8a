/*
 * Holds the fixed geometry of the tool box as one constant table and hands it out either whole or
 * by control id. Both lookups return pointers into the same static array, so callers may keep them
 * and must not free them.
 */
#include "ui/palettes/ToolBoxLayoutTable.h"

#include <iterator>

namespace toolbox {

namespace {

using K = ControlKind;

// Neighbouring 22-pixel buttons stand on a 23-pixel step, which leaves one pixel between them: x 3
// ends before 25 and the next starts at 26. The two swatches overlap, the first covering x 214 to
// 245 and the second starting at 231. Slot and group icons repeat the defaults in ToolBoxState.h,
// so change both together.
constexpr ControlPlace kPlaces[] = {
    {1101, K::Shortcut, 3, 2, 22, 22, 442},   {1102, K::Shortcut, 26, 2, 22, 22, 444},
    {1103, K::Shortcut, 49, 2, 22, 22, 446},  {1105, K::Shortcut, 75, 2, 22, 22, 443},
    {1106, K::Shortcut, 98, 2, 22, 22, 445},  {1107, K::Shortcut, 121, 2, 22, 22, 447},
    {1100, K::Shortcut, 147, 2, 22, 22, 440}, {1104, K::Shortcut, 170, 2, 22, 22, 441},
    {1115, K::Fixed, 196, 2, 22, 22, 426},    {1122, K::Fixed, 219, 2, 22, 22, 432},
    {1129, K::Fixed, 242, 2, 22, 22, 439},    {1091, K::Separator, 3, 28, 259, 2, 0},
    {1113, K::Slot, 3, 34, 22, 22, 423},      {1112, K::Slot, 26, 34, 22, 22, 422},
    {1093, K::Group, 52, 34, 22, 22, 419},    {1096, K::List, 76, 36, 133, 20, 0},
    {1114, K::Slot, 3, 57, 22, 22, 425},      {1119, K::Slot, 26, 57, 22, 22, 429},
    {1094, K::Group, 52, 57, 22, 22, 436},    {1097, K::List, 76, 59, 133, 20, 0},
    {1127, K::Slot, 3, 80, 22, 22, 437},      {1128, K::Slot, 26, 80, 22, 22, 438},
    {1095, K::Group, 52, 80, 22, 22, 592},    {1098, K::List, 76, 82, 133, 20, 0},
    {1130, K::Swatch, 214, 35, 32, 38, 0},    {1131, K::Swatch, 231, 50, 32, 38, 0},
    {1108, K::BlackWhite, 249, 35, 13, 13, 452}, {1132, K::Tone, 214, 92, 49, 42, 0},
    {1092, K::Separator, 3, 106, 205, 2, 0},
    {1142, K::Path, 3, 113, 22, 22, 578},     {1143, K::Path, 26, 113, 22, 22, 579},
    {1144, K::Path, 49, 113, 22, 22, 580},    {1145, K::Path, 72, 113, 22, 22, 581},
    {1146, K::Path, 95, 113, 22, 22, 582},    {1147, K::Path, 118, 113, 22, 22, 583},
    {1148, K::Path, 141, 113, 22, 22, 584},   {1149, K::Path, 164, 113, 22, 22, 585},
    {1099, K::Path, 187, 113, 22, 22, 586},
};

} // namespace

const ControlPlace* controlPlaces(size_t& count)
{
    count = std::size(kPlaces);
    return kPlaces;
}

const ControlPlace* controlPlace(int id)
{
    for (const ControlPlace& p : kPlaces)
        if (p.id == id)
            return &p;
    return nullptr;
}

} // namespace toolbox
