/*
 * Checks the arithmetic behind the layer list without opening a window: pixels to rows, rows to
 * child indexes, drop positions, selection after tree changes, opacity, blend modes, the group
 * list and the scroll bar. A group keeps its children bottom first while the list shows them top
 * first, so many expected numbers are mirrored. Most functions take plain numbers and get theirs
 * from tables of cases, with a trace that names the failing case. The functions that walk a tree
 * get small trees of RowsNode, built inside the test. No state passes from one test to another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bitmap/FBitmap.h"
#include "ui/books/layers/LayerRows.h"

namespace tv::books::layers {
namespace {

// A node of any type code, with children when it is a group.
class RowsNode : public QV::FBitmap {
public:
    RowsNode(int type, const char* name) : FBitmap(1, 1, 0), type_(type) { setName(name); }
    // A parent takes its children down with it, so tests keep the root on the stack and add nodes
    // made with new. A stack node such as stray below must not be added to a tree.
    ~RowsNode() override { destroyChildren(); }
    int type() const override { return type_; }
    bool isGroup() const override { return type_ == TypeGroup; }
    // Keeps the type code but ignores the requested size and depth: the constructor makes each
    // node 1 by 1, as these tests look at no pixels.
    QV::FBitmap* createEmpty(int, int, uint8_t) override { return new RowsNode(type_, ""); }
    // Returns the child as a RowsNode, so that a test can keep the pointer for its checks and add
    // further nodes below it.
    RowsNode* add(RowsNode* child)
    {
        addChild(child, false);
        return child;
    }

private:
    int type_;
};

// --- rows and child indexes ---

struct RowCase {
    // first is the number of rows scrolled off the top; index counts children from the bottom, so
    // 0 is the lowest layer.
    int count, first, row, index;
};

TEST(LayerRows, RowAndChildIndexMapBothWays)
{
    const RowCase cases[] = {
        {1, 0, 0, 0},     // one child
        {5, 0, 0, 4},     // the top child first
        {5, 0, 4, 0},
        {5, 2, 0, 2},     // scrolled two rows
        {5, 2, 2, 0},
        {5, 2, 3, -1},    // below the last child
        {0, 0, 0, -1},    // empty group
        {5, 0, -1, 5},    // above the first row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << "/" << c.first << "/" << c.row);
        // The cases follow index = count - 1 - first - row. With 5 children scrolled by 2, row 0
        // gives 5 - 1 - 2 - 0 = 2. The result is not limited to real children: it may be -1 or
        // count, so a caller has to check the range before using it.
        EXPECT_EQ(ChildIndexForRow(c.row, c.count, c.first), c.index);
        // The same formula solved for the row, which is why the out-of-range cases must come back
        // unchanged too.
        EXPECT_EQ(RowForChildIndex(c.index, c.count, c.first), c.row);
    }
}

// Rows are 37 pixels high and the division rounds towards minus infinity. Plain C++ division would
// turn -1 / 37 into 0, and a point just above the list would count as the first row.
TEST(LayerRows, RowAtYRoundsDown)
{
    EXPECT_EQ(RowAtY(0), 0);
    EXPECT_EQ(RowAtY(36), 0);
    EXPECT_EQ(RowAtY(37), 1);
    EXPECT_EQ(RowAtY(-1), -1);
    EXPECT_EQ(RowAtY(-37), -1);
    EXPECT_EQ(RowAtY(-38), -2);
}

// ChildAt accepts what the row formula can yield, -1 and count included, and answers null for
// them. A null group counts as one without children.
TEST(LayerRows, ChildAtChecksGroupAndIndex)
{
    RowsNode group(QV::FBitmap::TypeGroup, "g");
    RowsNode* a = group.add(new RowsNode(QV::FBitmap::TypeRGB, "a"));
    RowsNode* b = group.add(new RowsNode(QV::FBitmap::TypeRGB, "b"));
    EXPECT_EQ(ChildAt(nullptr, 0), nullptr);
    EXPECT_EQ(ChildAt(&group, -1), nullptr);
    EXPECT_EQ(ChildAt(&group, 0), a);
    EXPECT_EQ(ChildAt(&group, 1), b);
    EXPECT_EQ(ChildAt(&group, 2), nullptr);
    EXPECT_EQ(ChildCount(nullptr), 0);
    EXPECT_EQ(IndexOfChild(&group, b), 1);
    // A group is not its own child; the search covers direct children and reports a miss as -1.
    EXPECT_EQ(IndexOfChild(&group, &group), -1);
    EXPECT_EQ(IndexOfChild(nullptr, b), -1);
}

// --- hit parts ---

TEST(LayerRows, HitPartsAtTheirBorders)
{
    struct Case {
        int x, y;
        RowPart part;
    };
    // Coordinates are relative to one row. Columns 0 to 21 hold the two cells, the eye at y 0 to
    // 18 and the mask at y 19 to 36; from x 22 on it is the body.
    const Case cases[] = {
        {0, 0, RowPart::EyeCell},    {21, 18, RowPart::EyeCell},   // the shared pixel row goes to the eye
        {21, 19, RowPart::MaskCell}, {0, 36, RowPart::MaskCell},   {22, 0, RowPart::Body},
        {22, 36, RowPart::Body},     {300, 10, RowPart::Body},     {0, 37, RowPart::None},
        {0, -1, RowPart::None},      {-1, 5, RowPart::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(HitRowPart(c.x, c.y), c.part);
    }
}

// The accepted pixels are x 23 to 54 and y 2 to 34, so the right edge 55 and the bottom edge 35
// are already outside.
TEST(LayerRows, PictureRectangleIsHalfOpen)
{
    EXPECT_TRUE(InPictureRect(23, 2));
    EXPECT_TRUE(InPictureRect(54, 34));
    EXPECT_FALSE(InPictureRect(22, 10));
    EXPECT_FALSE(InPictureRect(55, 10));
    EXPECT_FALSE(InPictureRect(30, 1));
    EXPECT_FALSE(InPictureRect(30, 35));
}

// --- row drags ---

TEST(LayerRows, InsertIndexOfARowDrag)
{
    // Five children, not scrolled: row 0 shows child 4.
    struct Case {
        int y, source, index;
    };
    // Borders between rows are found by rounding y to the nearest one: index = count - first - (y
    // + 18) / 37, limited to 0 to count. For y 56 that is 74 / 37 = 2, so 5 - 0 - 2 = 3. An index
    // equal to source or source + 1 would leave the order as it is and becomes -1.
    const Case cases[] = {
        {0, 0, 5},      // top half of the top row: above the top child, an append
        {18, 0, 5},
        {19, 0, 4},     // past the middle: between child 4 and child 3
        {56, 0, 3},
        {180, 2, 0},    // below the bottom child
        {400, 2, 0},    // far below: limited to 0
        {-200, 2, 5},   // far above: limited to count
        {19, 4, -1},    // at the source + 1
        {56, 3, -1},    // at the source
        {0, 4, -1},     // the top child onto the top: source + 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << " from " << c.source);
        EXPECT_EQ(InsertIndex(c.y, 5, 0, c.source), c.index);
    }
    // Scrolled by one row the same point lies one child lower.
    EXPECT_EQ(InsertIndex(19, 5, 1, 0), 3);
}

TEST(LayerRows, GroupDropKeepsNinePixelsFromRowBorders)
{
    struct Case {
        int y, source, index;
    };
    // A drop goes into a row only when y - 9 and y + 9 both lie in that row; nearer to a border it
    // belongs between rows. Row 1 spans 37 to 73, so it takes y 46 to 64. The index only names the
    // child under the pointer; these cases do not look at its type.
    const Case cases[] = {
        {9, 0, -1},    // y must be more than 9
        {10, 0, 4},    // row 0 holds child 4
        {27, 0, 4},    // 27 + 9 = 36 still row 0
        {28, 0, -1},   // 28 + 9 = 37 reaches row 1
        {45, 0, -1},   // 45 - 9 = 36 still row 0
        {46, 0, 3},    // 37 and 55 both row 1
        {50, 3, -1},   // the source's row
        {200, 0, -1},  // below the last child
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << " from " << c.source);
        EXPECT_EQ(GroupDropIndex(c.y, 5, 0, c.source), c.index);
    }
}

// The argument is the number of children the group already has. Index 0 is the bottom place; an
// empty group gives -1 instead, as there is no child to insert before.
TEST(LayerRows, DropOnAGroupGoesToItsBottom)
{
    EXPECT_EQ(IndexInDropGroup(3), 0);
    EXPECT_EQ(IndexInDropGroup(0), -1);
}

TEST(LayerRows, SelectionAfterReorder)
{
    struct Case {
        int source, b, count, selection;
    };
    // b is the insert index counted before the source is taken out. Moving child 0 to b = 3 first
    // closes the gap at 0, so the layer ends at 2; a source at or above b shifts nothing below it.
    const Case cases[] = {
        {0, 3, 5, 2},   // source below the target: its removal shifts the target down
        {1, 1, 5, 1},   // source at the target
        {4, 2, 5, 2},   // source above: b
        {1, 5, 5, 4},   // append
    };
    for (const auto& c : cases)
        EXPECT_EQ(SelectionAfterReorder(c.source, c.b, c.count), c.selection) << c.source << "->" << c.b;
}

TEST(LayerRows, VisibilityDragRangeClampsToChildren)
{
    struct Case {
        int start, under, first, last;
    };
    // The range runs from the child under the pointer to the start but leaves the start out: 3 to
    // 1 gives 1 to 2, and 3 to 5 gives 4 to 5. Pointer positions beyond the six children are cut
    // to 0 or 5.
    const Case cases[] = {
        {3, 1, 1, 2}, {3, -4, 0, 2}, {3, 5, 4, 5}, {3, 40, 4, 5}, {0, -1, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "->" << c.under);
        IndexRange r = VisibilityDragRange(c.start, c.under, 6);
        // An expected first above last stands for an empty range. Only empty() is compared then,
        // because the ends of an empty range carry no meaning here.
        if (c.first > c.last) {
            EXPECT_TRUE(r.empty());
        } else {
            EXPECT_EQ(r.first, c.first);
            EXPECT_EQ(r.last, c.last);
        }
    }
    // With the pointer still on the start child there is no other child to switch.
    EXPECT_TRUE(VisibilityDragRange(3, 3, 6).empty());
    EXPECT_TRUE(VisibilityDragRange(7, 2, 6).empty());   // stale start
}

// --- tree events ---

TEST(LayerRows, SelectionAfterRemovalFollowsTheTable)
{
    struct Case {
        const char* what;
        int k, selection, count;
        RemovalAction action;
        int newSelection, retarget;
    };
    // k is the removed child; count and selection are the values before the removal. Removing a
    // child below the selection lowers it by one, removing one above leaves it, and removing the
    // selected child resets it to 0. In "bottom, selected" retarget is 1 because it uses the old
    // numbering: old child 1 becomes child 0.
    const Case cases[] = {
        {"only child", 0, 0, 1, RemovalAction::GoToParent, 0, -1},
        {"bottom, selected", 0, 0, 3, RemovalAction::SetAndRetarget, 0, 1},
        {"bottom, selection above", 0, 2, 3, RemovalAction::Set, 1, -1},
        {"above, selection higher", 1, 2, 3, RemovalAction::Set, 1, -1},
        {"the selected one", 2, 2, 3, RemovalAction::SetAndRetarget, 0, 0},
        {"selection lower", 2, 1, 3, RemovalAction::Unchanged, 1, -1},
        {"index past the children", 3, 1, 3, RemovalAction::Unchanged, 1, -1},
        {"negative index", -1, 1, 3, RemovalAction::Unchanged, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RemovalResult r = SelectionAfterRemoval(c.k, c.selection, c.count);
        EXPECT_EQ(r.action, c.action);
        EXPECT_EQ(r.selection, c.newSelection);
        EXPECT_EQ(r.retarget, c.retarget);
    }
}

// An insert at or below the selected index pushes that child up by one, so the selection follows
// it. A selection of -1 means none and must stay -1, even for an insert at 0.
TEST(LayerRows, SelectionAfterInsert)
{
    EXPECT_EQ(SelectionAfterInsert(0, 0), 1);
    EXPECT_EQ(SelectionAfterInsert(2, 2), 3);
    EXPECT_EQ(SelectionAfterInsert(3, 2), 2);
    EXPECT_EQ(SelectionAfterInsert(0, -1), -1);
}

TEST(LayerRows, FindChildContainingClimbsToTheDirectChild)
{
    RowsNode root(QV::FBitmap::TypeRoot, "root");
    RowsNode* a = root.add(new RowsNode(QV::FBitmap::TypeRGB, "a"));
    RowsNode* g = root.add(new RowsNode(QV::FBitmap::TypeGroup, "g"));
    RowsNode* inner = g->add(new RowsNode(QV::FBitmap::TypeGroup, "inner"));
    RowsNode* deep = inner->add(new RowsNode(QV::FBitmap::TypeRGB, "deep"));
    RowsNode stray(QV::FBitmap::TypeRGB, "stray");
    EXPECT_EQ(FindChildContaining(&root, a), a);
    // deep lies three levels down, yet the answer is g, the ancestor that is a direct child of the
    // group asked about. Asked from g, the same node gives inner.
    EXPECT_EQ(FindChildContaining(&root, deep), g);
    EXPECT_EQ(FindChildContaining(g, deep), inner);
    EXPECT_EQ(FindChildContaining(&root, &root), nullptr);
    EXPECT_EQ(FindChildContaining(&root, &stray), nullptr);
    EXPECT_EQ(FindChildContaining(nullptr, a), nullptr);
    EXPECT_EQ(FindChildContaining(&root, nullptr), nullptr);
}

// --- opacity ---

TEST(LayerRows, OpacityTextsAndValues)
{
    struct Case {
        uint16_t opacity;
        int percent;
        const char* row;
        uint8_t grey;
    };
    // The percentage is rounded to the nearest: 327 is 0.499 percent and gives 0, 328 is 0.5005
    // and gives 1. The grey fits the high byte of the opacity, so 1000 = 3 * 256 + 232 gives 3.
    // The row text is padded to four characters.
    const Case cases[] = {
        {0, 0, "  0%", 0}, {65535, 100, "100%", 255}, {32768, 50, " 50%", 128}, {1000, 2, "  2%", 3}, {327, 0, "  0%", 1},
        {328, 1, "  1%", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opacity);
        EXPECT_EQ(OpacityPercent(c.opacity), c.percent);
        EXPECT_EQ(OpacityRowText(c.opacity), c.row);
        EXPECT_EQ(OpacitySwatchGrey(c.opacity), c.grey);
    }
}

TEST(LayerRows, OpacityEditorTextToNodeOpacity)
{
    struct Case {
        const char* text;
        int percent;
        uint16_t opacity;
    };
    // Parsing skips leading blanks, stops at the first character that is no digit, and limits the
    // number to 0 to 100, even when it is too long for an int. The percentage then scales to 65535
    // with rounding: 2 percent is 1310.7, stored as 1311.
    const Case cases[] = {
        {"50", 50, 32768}, {"100", 100, 65535}, {"150", 100, 65535}, {"0", 0, 0},
        {"-5", 0, 0},      {"", 0, 0},          {"abc", 0, 0},       {"2", 2, 1311},
        {"1", 1, 655},     {"  75x", 75, 49151}, {"99999999999999999999", 100, 65535},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int p = ParseOpacityPercent(c.text);
        EXPECT_EQ(p, c.percent);
        EXPECT_EQ(OpacityFromPercent(p), c.opacity);
    }
    // Every whole percentage survives the round trip through the node.
    for (int p = 0; p <= 100; ++p)
        EXPECT_EQ(OpacityPercent(OpacityFromPercent(p)), p) << p;
}

// --- blend modes ---

TEST(LayerRows, BlendModeTable)
{
    const BlendModeEntry* t = BlendModes();
    // Commands and pictures run in step with the table, but mode numbers follow no order and have
    // gaps such as 1030, so a mode has to be looked up and cannot be computed from its position.
    const int modes[kBlendModeCount] = {1, 2, 3, 7, 8, 4, 9, 1032, 1031, 1029, 6, 5, 1025, 1026, 1027, 1028};
    for (int i = 0; i < kBlendModeCount; ++i) {
        EXPECT_EQ(t[i].command, 34833 + i);
        EXPECT_EQ(t[i].mode, modes[i]);
        EXPECT_EQ(t[i].picture, i);
        // Compares addresses: a lookup must return the table's own entry, not a copy.
        EXPECT_EQ(BlendModeForCommand(34833 + i), &t[i]);
        EXPECT_EQ(BlendModeForMode(modes[i]), &t[i]);
        EXPECT_STRNE(t[i].name, "");
    }
    EXPECT_STREQ(BlendModeName(1), "通常");
    EXPECT_STREQ(BlendModeName(1028), "輝度");
    EXPECT_EQ(BlendModePicture(9), 6);
    EXPECT_EQ(BlendModeForCommand(34832), nullptr);
    // One past the last command, 34833 + 15 = 34848.
    EXPECT_EQ(BlendModeForCommand(34849), nullptr);
    EXPECT_STREQ(BlendModeName(0), "");
    EXPECT_STREQ(BlendModeName(1030), "");
    // An unknown mode falls back to picture 0, the same picture as mode 1, while its name is
    // empty.
    EXPECT_EQ(BlendModePicture(-7), 0);
}

// --- group list ---

TEST(LayerRows, GroupListItemsWalkTheTreeTopFirst)
{
    RowsNode data(QV::FBitmap::TypeGroup, "Data");
    RowsNode* back = data.add(new RowsNode(QV::FBitmap::TypeRGB, "背景"));
    RowsNode* g = data.add(new RowsNode(QV::FBitmap::TypeGroup, "ｸﾞﾙｰﾌﾟ"));
    RowsNode* in1 = g->add(new RowsNode(QV::FBitmap::TypeRGB, "in1"));
    RowsNode* sub = g->add(new RowsNode(QV::FBitmap::TypeGroup, "sub"));
    RowsNode* deep = sub->add(new RowsNode(QV::FBitmap::Type8Bit, "deep"));
    // More than 5000 bytes, with a distinct last character, so that any fixed buffer or cut on the
    // way to the item text shows up.
    std::string longName(5000, 'n');
    longName += "表";
    RowsNode* adj = data.add(new RowsNode(QV::FBitmap::TypeFilterPixBlk, longName.c_str()));
    data.add(new RowsNode(QV::FBitmap::TypeGroup, ""));   // empty group, empty name

    GroupList list = BuildGroupList(&data, in1);
    std::vector<std::string> texts;
    for (const auto& item : list.items)
        texts.push_back(item.text);
    // Each text is the depth padded to three characters, one digit for the kind, then the name.
    // The digit is 0 for a group, 1 for RGB and 2 for the 8-bit and filter nodes. A group comes
    // directly before its own children, and the root is not listed.
    const std::vector<std::string> expected = {
        "  00", "  02" + longName, "  00ｸﾞﾙｰﾌﾟ", "  10sub", "  22deep", "  11in1", "  01背景",
    };
    EXPECT_EQ(texts, expected);
    // found is the position of the wanted node in this list, not a child index: in1 is the sixth
    // item.
    EXPECT_EQ(list.found, 5);
    EXPECT_EQ(list.items[1].node, adj);
    EXPECT_EQ(list.items[2].node, g);
    EXPECT_EQ(list.items[4].node, deep);
    EXPECT_EQ(list.items[6].node, back);

    EXPECT_EQ(BuildGroupList(&data, sub).found, 3);
    EXPECT_EQ(BuildGroupList(&data, nullptr).found, -1);
    // The root has no item of its own, so looking for it finds nothing.
    EXPECT_EQ(BuildGroupList(&data, &data).found, -1);
    EXPECT_TRUE(BuildGroupList(nullptr, in1).items.empty());
}

TEST(LayerRows, GroupListDepthPrefixCountsLevels)
{
    RowsNode data(QV::FBitmap::TypeGroup, "Data");
    QV::FBitmap* at = &data;
    // Twelve nested groups give depths 0 to 11. The last one needs two digits, and the padding
    // shrinks to one blank so that the kind digit stays in the fourth place.
    for (int i = 0; i < 12; ++i)
        at = static_cast<RowsNode*>(at)->add(new RowsNode(QV::FBitmap::TypeGroup, "f"));
    GroupList list = BuildGroupList(&data, at);
    ASSERT_EQ(list.items.size(), 12u);
    EXPECT_EQ(list.items.back().text, " 110f");
    EXPECT_EQ(list.found, 11);
}

// --- scroll bar ---

TEST(LayerRows, ScrollBarRule)
{
    struct Case {
        int count, first, height;
        bool enabled;
        int maximum;
    };
    // The bar is on when there are children and either count exceeds height / 39 or the list is
    // already scrolled; otherwise a scrolled list could not be brought back. For height 10 the
    // quotient is 0, so even one child enables it. The maximum is count - 1.
    const Case cases[] = {
        {0, 0, 100, false, 0},   {2, 0, 78, false, 0},   // two rows fit in 78 / 39
        {3, 0, 78, true, 2},     {3, 1, 400, true, 2},   // scrolled keeps it on
        {1, 0, 10, true, 0},     {0, 3, 10, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << "/" << c.first << "/" << c.height);
        ScrollState s = LayerScrollState(c.count, c.first, c.height);
        EXPECT_EQ(s.enabled, c.enabled);
        EXPECT_EQ(s.maximum, c.maximum);
        if (s.enabled) {
            EXPECT_EQ(s.position, c.first);
        }
    }
}

}   // namespace
}   // namespace tv::books::layers
