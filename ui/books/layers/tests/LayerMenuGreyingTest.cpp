/*
 * Builds small trees of fake nodes by hand and asks the layer menu's tests what each tree allows.
 * A LayerMenuState names the group shown, the selected index, the clipboard node and the
 * document's top group. One helper compares ten answers with a row of expected booleans, and
 * single expectations cover the edge cases.
 */
#include <gtest/gtest.h>

#include "engine/bitmap/FBitmap.h"
#include "ui/books/layers/LayerMenuTests.h"

namespace tv::books::layers::menu_greying_test {

class MenuNode : public QV::FBitmap {
public:
    explicit MenuNode(int type) : FBitmap(1, 1, 0), type_(type) {}
    // Frees the nodes made by add(), so a tree whose root is on the stack cleans up after itself.
    ~MenuNode() override { destroyChildren(); }
    int type() const override { return type_; }
    bool isGroup() const override { return type_ == TypeGroup; }
    QV::FBitmap* createEmpty(int, int, uint8_t) override { return new MenuNode(type_); }
    MenuNode* add(int type, bool shown = true)
    {
        auto* child = new MenuNode(type);
        child->visible = shown ? 1 : 0;
        addChild(child, false);
        return child;
    }

private:
    int type_;
};

struct Expect {
    bool group, selection, several, paste, rgb, isGroup, visible, merge, flatten, upLevel;
};

void check(const LayerMenuState& s, const Expect& e)
{
    EXPECT_EQ(HasGroup(s), e.group);
    EXPECT_EQ(HasSelection(s), e.selection);
    EXPECT_EQ(HasSeveralChildren(s), e.several);
    EXPECT_EQ(CanPaste(s), e.paste);
    EXPECT_EQ(SelectionIsRGB(s), e.rgb);
    EXPECT_EQ(SelectionIsGroup(s), e.isGroup);
    EXPECT_EQ(HasVisibleChild(s), e.visible);
    EXPECT_EQ(CanMergeVisible(s), e.merge);
    EXPECT_EQ(CanFlatten(s), e.flatten);
    EXPECT_EQ(CanMoveUpLevel(s), e.upLevel);
}

TEST(LayerMenuGreying, NothingShownGreysEverything)
{
    check(LayerMenuState{}, {});
}

TEST(LayerMenuGreying, TopGroupWithTwoLayers)
{
    MenuNode data(QV::FBitmap::TypeGroup);
    MenuNode clip(QV::FBitmap::TypeRGB);
    data.add(QV::FBitmap::TypeRGB);
    data.add(QV::FBitmap::TypeRGB, false);
    LayerMenuState s{&data, 1, nullptr, &data};
    // The selected layer is the hidden one and still counts as a selection. Merging is refused
    // because one visible child is left, while flattening is allowed.
    check(s, {true, true, true, false, true, false, true, false, true, false});
    s.clipboard = &clip;
    EXPECT_TRUE(CanPaste(s));
    s.selected = 2;   // stale: past the children
    // Indices 0 and 1 exist, so 2 selects nothing. Paste turns false although the clipboard is
    // still set, because it needs a valid selection too.
    check(s, {true, false, true, false, false, false, true, false, true, false});
    s.selected = -1;
    EXPECT_FALSE(HasSelection(s));
}

TEST(LayerMenuGreying, InsideAGroupTheLayerCanMoveUp)
{
    MenuNode data(QV::FBitmap::TypeGroup);
    MenuNode* folder = data.add(QV::FBitmap::TypeGroup);
    folder->add(QV::FBitmap::TypeRGB);
    folder->add(QV::FBitmap::TypeFilterPixBlk);
    LayerMenuState s{folder, 0, nullptr, &data};
    // Two visible children are enough for merging, even though one is an adjustment layer.
    check(s, {true, true, true, false, true, false, true, true, true, true});
    MenuNode* single = data.add(QV::FBitmap::TypeGroup);
    single->add(QV::FBitmap::TypeRGB);
    EXPECT_FALSE(CanMoveUpLevel(LayerMenuState{single, 0, nullptr, &data}));   // the only child
    LayerMenuState top{&data, 0, nullptr, &data};
    EXPECT_TRUE(SelectionIsGroup(top));
    EXPECT_FALSE(CanMoveUpLevel(top));
}

TEST(LayerMenuGreying, FlattenNeedsMoreThanOnePlainLayer)
{
    MenuNode data(QV::FBitmap::TypeGroup);
    MenuNode* only = data.add(QV::FBitmap::TypeRGB);
    LayerMenuState s{&data, 0, nullptr, &data};
    EXPECT_FALSE(CanFlatten(s));
    auto* mask = new MenuNode(QV::FBitmap::Type8Bit);
    only->setMask(mask, false);
    EXPECT_TRUE(CanFlatten(s));
    // Detach before deleting: the node would otherwise keep a pointer to freed memory.
    only->setMask(nullptr, false);
    delete mask;
    auto* display = new MenuNode(QV::FBitmap::Type8Bit);
    only->setSecondary(display, false);
    EXPECT_TRUE(CanFlatten(s));
    only->setSecondary(nullptr, false);
    delete display;
    EXPECT_FALSE(CanFlatten(s));

    MenuNode group(QV::FBitmap::TypeGroup);
    group.add(QV::FBitmap::TypeGroup);
    // A single child is enough when it is a group, even an empty one.
    EXPECT_TRUE(CanFlatten(LayerMenuState{&group, 0, nullptr, &group}));
}

}   // namespace tv::books::layers::menu_greying_test
