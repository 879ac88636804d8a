/*
 * Maps tool-box icons to tools and back, describes the three group lists, and turns the box's
 * arrangement into its 80-byte record and back. The constant tables at the top drive all of it:
 * lookups scan them, defaults take the starting list items from them, and repair uses them to
 * judge whether stored values can be shown. Decoding ends in repair, so a state that was read from
 * a record holds only values the tables know.
 */
#include "ui/palettes/ToolBoxState.h"

#include <algorithm>
#include <iterator>

#include "ui/palettes/ToolSettingsRecords.h"

namespace toolbox {

namespace {

struct IconTool {
    int icon;
    int tool;
};

// Read in both directions, so an icon and a tool may each appear only once; with a duplicate the
// first entry would win. The distance between the numbers varies (419 to 1109 is 690, 424 to 1116
// is 692), so no offset can replace the table.
constexpr IconTool kIcons[] = {
    {419, 1109}, {420, 1110}, {421, 1111}, {422, 1112}, {607, 1956}, {423, 1113}, {425, 1114},
    {429, 1119}, {437, 1127}, {438, 1128}, {431, 1121}, {430, 1120}, {587, 1134}, {588, 1135},
    {589, 1136}, {590, 1137}, {591, 1138}, {592, 1139}, {436, 1126}, {575, 1140}, {576, 1141},
    {433, 1123}, {434, 1124}, {435, 1125}, {424, 1116}, {427, 1117}, {428, 1118},
};

constexpr ListItem kSelectionItems[] = {
    {"選択ﾂｰﾙ：ﾏｼﾞｯｸﾜﾝﾄﾞ", 1112, 422}, {"選択ﾂｰﾙ：四角形", 1109, 419},
    {"選択ﾂｰﾙ：楕円", 1110, 420},       {"選択ﾂｰﾙ：ﾎﾟﾘｺﾞﾝ", 1111, 421},
    {"選択ﾂｰﾙ：なげ縄", 1956, 607},
};

constexpr ListItem kShapeItems[] = {
    {"図形ﾂｰﾙ：ﾗｲﾝ", 1126, 436},       {"図形ﾂｰﾙ：１/4楕円弧", 1140, 575},
    {"図形ﾂｰﾙ：円弧", 1141, 576},       {"図形ﾂｰﾙ：四角形", 1123, 433},
    {"図形ﾂｰﾙ：楕円", 1124, 434},       {"図形ﾂｰﾙ：ﾎﾟﾘｺﾞﾝ", 1125, 435},
    {"図形ﾂｰﾙ：四角形ﾌｨﾙ", 1116, 424}, {"図形ﾂｰﾙ：楕円ﾌｨﾙ", 1117, 427},
    {"図形ﾂｰﾙ：ﾎﾟﾘｺﾞﾝﾌｨﾙ", 1118, 428},
};

constexpr ListItem kPenItems[] = {
    {"ﾍﾟﾝﾂｰﾙ：ﾌﾞﾗｼ", 1113, 423},     {"ﾍﾟﾝﾂｰﾙ：ｴｱﾌﾞﾗｼ", 1114, 425}, {"ﾍﾟﾝﾂｰﾙ：ﾍﾟｲﾝﾄ缶", 1119, 429},
    {"ﾍﾟﾝﾂｰﾙ：消しｺﾞﾑ", 1127, 437}, {"ﾍﾟﾝﾂｰﾙ：文字", 1128, 438},   {"ﾍﾟﾝﾂｰﾙ：ずらし指", 1121, 431},
    {"ﾍﾟﾝﾂｰﾙ：水滴", 1120, 430},     {"ﾍﾟﾝﾂｰﾙ：ｽﾀﾝﾌﾟ", 1134, 587},  {"ﾍﾟﾝﾂｰﾙ：照度", 1135, 588},
    {"ﾍﾟﾝﾂｰﾙ：ｼｬｰﾌﾟ", 1136, 589},   {"ﾍﾟﾝﾂｰﾙ：ﾓﾉｸﾛ", 1137, 590},   {"ﾍﾟﾝﾂｰﾙ：ﾓｻﾞｲｸ", 1138, 591},
    {"ﾍﾟﾝﾂｰﾙ：ｲﾒｰｼﾞﾎｰｽ", 1139, 592},
};

// The initial item has to agree with the default icon of the same group button: item 1 of the
// selection list has icon 419, item 0 of the shapes 436, item 12 of the pens 592, just as in
// kGroupDefaultIcons.
struct ListDef {
    const ListItem* items;
    int count;
    int initial;
};

constexpr ListDef kLists[kGroupCount] = {
    {kSelectionItems, int(std::size(kSelectionItems)), 1},
    {kShapeItems, int(std::size(kShapeItems)), 0},
    {kPenItems, int(std::size(kPenItems)), 12},
};

// Offsets of the list fields: selection, shape, pen.
constexpr size_t kListOffsets[kGroupCount] = {36, 44, 40};

} // namespace

int toolFromIcon(int icon)
{
    for (const IconTool& e : kIcons)
        if (e.icon == icon)
            return e.tool;
    return 0;
}

int iconFromTool(int tool)
{
    for (const IconTool& e : kIcons)
        if (e.tool == tool)
            return e.icon;
    return 0;
}

int listItemCount(int list)
{
    return list >= 0 && list < kGroupCount ? kLists[list].count : 0;
}

const ListItem* listItem(int list, int item)
{
    // A list outside the three has a count of 0, so this test also rejects a bad list before
    // kLists is indexed.
    if (item < 0 || item >= listItemCount(list))
        return nullptr;
    return &kLists[list].items[item];
}

int listInitialItem(int list)
{
    return list >= 0 && list < kGroupCount ? kLists[list].initial : 0;
}

// On false, list and item keep what the caller put in them.
bool listOfTool(int tool, int& list, int& item)
{
    for (int l = 0; l < kGroupCount; ++l)
        for (int i = 0; i < kLists[l].count; ++i)
            if (kLists[l].items[i].tool == tool) {
                list = l;
                item = i;
                return true;
            }
    return false;
}

// Codes run through the slots and then the groups: code 7 is past the six slots and gives
// kGroupIds[1], button 1094.
int checkedButton(int code)
{
    if (code < 0 || code >= kCheckedCodes)
        code = 0;
    return code < kSlotCount ? kSlotIds[code] : kGroupIds[code - kSlotCount];
}

// Inverts checkedButton by trying each code, so the two cannot drift apart. A result of 0 means
// either the first slot or an unknown button.
int checkedCode(int buttonId)
{
    for (int c = 0; c < kCheckedCodes; ++c)
        if (checkedButton(c) == buttonId)
            return c;
    return 0;
}

ToolBoxState ToolBoxState::defaults()
{
    ToolBoxState s{};
    std::copy(std::begin(kSlotDefaultIcons), std::end(kSlotDefaultIcons), s.slotIcon);
    std::copy(std::begin(kGroupDefaultIcons), std::end(kGroupDefaultIcons), s.groupIcon);
    for (int l = 0; l < kGroupCount; ++l)
        s.listItem[l] = kLists[l].initial;
    s.checked = 0;
    // Foreground black, background white, at 16 bits a channel.
    for (int c = 0; c < 3; ++c) {
        s.fore[c] = 0;
        s.back[c] = 0xFFFF;
    }
    s.activeSwatch = 0;
    return s;
}

void ToolBoxState::encode(uint8_t out[kSize]) const
{
    toolrec::Writer w(out);
    for (int i = 0; i < kSlotCount; ++i)
        w.i32(size_t(4 * i), slotIcon[i]);
    for (int i = 0; i < kGroupCount; ++i)
        w.i32(size_t(24 + 4 * i), groupIcon[i]);
    // The record keeps the lists as selection, pen, shape, unlike the GroupList order, so the
    // shape choice (index 1) goes to offset 44 and the pen choice (index 2) to 40.
    for (int l = 0; l < kGroupCount; ++l)
        w.i32(kListOffsets[l], listItem[l]);
    w.i32(48, checked);
    for (int c = 0; c < 3; ++c) {
        w.i32(size_t(52 + 4 * c), fore[c]);
        w.i32(size_t(64 + 4 * c), back[c]);
    }
    w.i32(76, activeSwatch);
}

bool ToolBoxState::decode(const uint8_t* data, size_t length, ToolBoxState& out)
{
    if (!data || length != kSize)
        return false;
    // Filled and repaired in a local, so the caller's state changes only once the whole record is
    // usable.
    ToolBoxState s{};
    toolrec::Reader r(data);
    for (int i = 0; i < kSlotCount; ++i)
        r.i32(size_t(4 * i), s.slotIcon[i]);
    for (int i = 0; i < kGroupCount; ++i)
        r.i32(size_t(24 + 4 * i), s.groupIcon[i]);
    for (int l = 0; l < kGroupCount; ++l)
        r.i32(kListOffsets[l], s.listItem[l]);
    r.i32(48, s.checked);
    for (int c = 0; c < 3; ++c) {
        r.i32(size_t(52 + 4 * c), s.fore[c]);
        r.i32(size_t(64 + 4 * c), s.back[c]);
    }
    r.i32(76, s.activeSwatch);
    s.repair();
    out = s;
    return true;
}

// Each field is repaired by itself, so one bad value does not cost the user the rest. An icon
// passes when it stands for a tool at all, whichever button holds it.
void ToolBoxState::repair()
{
    for (int i = 0; i < kSlotCount; ++i)
        if (toolFromIcon(slotIcon[i]) == 0)
            slotIcon[i] = kSlotDefaultIcons[i];
    for (int i = 0; i < kGroupCount; ++i)
        if (toolFromIcon(groupIcon[i]) == 0)
            groupIcon[i] = kGroupDefaultIcons[i];
    for (int l = 0; l < kGroupCount; ++l)
        if (listItem[l] < 0 || listItem[l] >= kLists[l].count)
            listItem[l] = kLists[l].initial;
    if (checked < 0 || checked >= kCheckedCodes)
        checked = 0;
    for (int c = 0; c < 3; ++c) {
        // An out-of-range colour moves to the nearest limit: 70000 becomes 65535 and -5 becomes 0.
        fore[c] = std::clamp<int32_t>(fore[c], 0, 0xFFFF);
        back[c] = std::clamp<int32_t>(back[c], 0, 0xFFFF);
    }
    // The box treats anything but 1 as the foreground.
    activeSwatch = activeSwatch == 1 ? 1 : 0;
}

} // namespace toolbox
