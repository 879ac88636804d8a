#pragma once
// The tool box's tables and its arrangement record: which icon stands for
// which tool, the three group lists, and the 80-byte record of slot and
// group icons, list choices, checked button and swatch colours that the
// window-state store keeps between runs.
#include <cstddef>
#include <cstdint>

namespace toolbox {

constexpr int kStateId = 131;

// Control ids of the customisable buttons, in the record's order.
constexpr int kSlotCount = 6;
constexpr int kSlotIds[kSlotCount] = {1113, 1112, 1114, 1119, 1127, 1128};
constexpr int kSlotDefaultIcons[kSlotCount] = {423, 422, 425, 429, 437, 438};
constexpr int kGroupCount = 3;
constexpr int kGroupIds[kGroupCount] = {1093, 1094, 1095};
constexpr int kGroupDefaultIcons[kGroupCount] = {419, 436, 592};

// The group lists, indexed like the group buttons.
enum GroupList : int { ListSelection = 0, ListShape = 1, ListPen = 2 };
constexpr int kListIds[kGroupCount] = {1096, 1097, 1098};

struct ListItem {
    const char* text;
    int tool;
    int icon;
};

// The tool an icon stands for; 0 for an icon of no tool.
int toolFromIcon(int icon);
// The icon of a tool; 0 for a tool without one.
int iconFromTool(int tool);

int listItemCount(int list);                 // 0 for a list outside the three
const ListItem* listItem(int list, int item); // null outside the list
int listInitialItem(int list);
// The list and item that choose a tool; false for a tool of no list.
bool listOfTool(int tool, int& list, int& item);

// Checked-button codes: 0 to 5 the slots, 6 to 8 the groups.
constexpr int kCheckedCodes = kSlotCount + kGroupCount;
// The button of a code (any other code counts as 0); the code of a button
// (0 for a button that is none of the nine).
int checkedButton(int code);
int checkedCode(int buttonId);

struct ToolBoxState {
    static constexpr size_t kSize = 80;

    int32_t slotIcon[kSlotCount];
    int32_t groupIcon[kGroupCount];
    int32_t listItem[kGroupCount];   // by GroupList
    int32_t checked;
    int32_t fore[3];                 // red, green, blue, 16 bits each
    int32_t back[3];
    int32_t activeSwatch;            // 0 foreground, 1 background

    static ToolBoxState defaults();
    void encode(uint8_t out[kSize]) const;
    // Takes a record of exactly kSize bytes, repaired; false (out unchanged)
    // for any other size.
    static bool decode(const uint8_t* data, size_t length, ToolBoxState& out);
    // Icons of no tool, list items outside their lists, codes outside 0 to 8,
    // colours outside 16 bits and swatches other than 0 and 1 take values the
    // box can show.
    void repair();

    bool operator==(const ToolBoxState&) const = default;
};

} // namespace toolbox
