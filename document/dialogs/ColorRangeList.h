#pragma once
// The colour-range dialogs' list: twelve rows, two of them separators that
// the selection never rests on.
#include <cstdint>

namespace colorrange {

constexpr int kRowCount = 12;

struct Row {
    const char* text; // null for a separator
    int iconId;       // bitmap resource, 0 for a separator
};
const Row& row(int index);
bool isSeparator(int index);

// The row a selection change settles on: a separator moves on in the
// direction of travel (down when the new row is below the last accepted
// one), and running off either end, or a row outside the list, keeps the
// last accepted row.
int settleSelection(int newIndex, int lastAccepted);

} // namespace colorrange
