/*
 * Checks colour entries and the list that holds them. An entry owns its name strings, so copying
 * or assigning one must duplicate the text, and the list has to keep to that when it copies
 * entries. The list fills four inline places first and then an overflow array, with one index
 * running across both.
 */
#include "engine/tiles/ColorSpec.h"

#include <gtest/gtest.h>

#include "engine/tiles/ColorSpecList.h"

namespace {

// Shared by the tests of both constructors: the extra values start at zero and the marker at
// 0xFFFF, whichever way the entry was made.
void expectExtras(const QV::ColorSpec& e)
{
    for (uint16_t x : e.extra)
        EXPECT_EQ(x, 0);
    EXPECT_EQ(e.marker, 0xFFFF);
}

TEST(ColorSpecTest, Construction)
{
    QV::ColorSpec grey(0x1234);
    // A single grey value fills the first three components, and the fourth becomes 0xFFFF.
    EXPECT_EQ(grey.colour, QV::Color16(0x1234, 0x1234, 0x1234, 0xFFFF));
    EXPECT_EQ(grey.kind, 1);
    EXPECT_EQ(grey.grey, 0x1234);
    expectExtras(grey);
    EXPECT_EQ(grey.name.text(), nullptr);

    QV::ColorSpec rgb(QV::Color16(1, 2, 3, 4));
    EXPECT_EQ(rgb.colour, QV::Color16(1, 2, 3, 4));
    EXPECT_EQ(rgb.kind, 2);
    expectExtras(rgb);
}

TEST(ColorSpecTest, CopiesDuplicateNames)
{
    QV::ColorSpec a(QV::Color16(1, 2, 3, 4));
    a.name.assign("spot");
    a.name2.assign("two");
    a.extra[2] = 7;
    QV::ColorSpec b(a);
    EXPECT_STREQ(b.name.text(), "spot");
    EXPECT_NE(b.name.text(), a.name.text());
    EXPECT_EQ(b.extra[2], 7);
    QV::ColorSpec c(uint16_t(0));
    c = a;
    EXPECT_EQ(c.kind, 2);
    EXPECT_STREQ(c.name2.text(), "two");
    EXPECT_NE(c.name2.text(), a.name2.text());
    // Self-assignment must not release the name before it has been copied.
    c = c;
    EXPECT_STREQ(c.name.text(), "spot");
}

TEST(ColorSpecTest, Color16)
{
    QV::Color16 c(0x1111, 0x2222, 0x3333, 0x4444);
    EXPECT_EQ(c.red(), 0x1111);
    EXPECT_EQ(c.green(), 0x2222);
    EXPECT_EQ(c.blue(), 0x3333);
    QV::Color16 d;
    d = c;
    EXPECT_EQ(d, c);
    EXPECT_EQ(QV::Color16(uint16_t(9)), QV::Color16(9, 9, 9, 0xFFFF));
}

TEST(ColorSpecListTest, InlineThenArray)
{
    // The argument sets the current index, not a size, so the list starts empty.
    QV::ColorSpecList list(5);
    EXPECT_EQ(list.currentIndex, 5);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.inlineEntries[3].grey, 0xFFFF);
    EXPECT_EQ(list.overflow.growBy(), 16);
    for (uint16_t g = 0; g < 6; ++g) {
        QV::ColorSpec e(g);
        e.name.assign(std::to_string(g).c_str());
        list.add(e);
    }
    EXPECT_EQ(list.inlineCount, 4);
    EXPECT_EQ(list.overflow.count(), 2);
    EXPECT_EQ(list.count(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(list.at(i).grey, i);
        EXPECT_STREQ(list.at(i).name.text(), std::to_string(i).c_str());
    }
    // Index 4 is the first past the inline entries and maps to overflow[0]; at() returns a
    // reference to the stored entry, so the addresses can be compared.
    EXPECT_EQ(&list.at(4), &list.overflow[0]);

    list.clear();   // the array part only
    EXPECT_EQ(list.overflow.count(), 0);
    EXPECT_EQ(list.inlineCount, 4);
}

TEST(ColorSpecListTest, DefaultsAndAssignment)
{
    QV::ColorSpecList list(2);
    for (int i = 0; i < 6; ++i)
        list.add(QV::ColorSpec(uint16_t(i)));
    list.setDefaults();
    // The six entries, two of them in the overflow, are replaced by three rather than added to.
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.currentIndex, 0);
    EXPECT_EQ(list.at(0).colour, QV::Color16(0xFFFF, 0, 0, 0xFFFF));
    EXPECT_EQ(list.at(1).colour, QV::Color16(0, 0xFFFF, 0, 0xFFFF));
    EXPECT_EQ(list.at(2).colour, QV::Color16(0, 0, 0xFFFF, 0xFFFF));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list.at(i).kind, 2);

    QV::ColorSpecList other(7);
    // Five entries put the last one in the overflow, so the assignment below has to copy both
    // parts, including the name set there.
    for (int i = 0; i < 5; ++i)
        other.add(QV::ColorSpec(uint16_t(i + 100)));
    other.at(4).name.assign("fifth");
    list = other;
    EXPECT_EQ(list.count(), 5);
    EXPECT_EQ(list.currentIndex, 0);   // the caller copies the index
    EXPECT_EQ(list.at(4).grey, 104);
    EXPECT_STREQ(list.at(4).name.text(), "fifth");
    EXPECT_NE(list.at(4).name.text(), other.at(4).name.text());
}

} // namespace
