/*
 * Checks an owning string whose length counts the closing zero, and its stored form. A null string
 * has length 0 and no storage, while an empty one has length 1.
 */
#include "engine/tiles/String.h"

#include "engine/tiles/MemArc.h"

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

namespace {

TEST(StringTest, ConstructionAndAssign)
{
    QV::String null(nullptr);
    EXPECT_EQ(null.text(), nullptr);
    EXPECT_EQ(null.length(), 0);

    QV::String empty("");
    ASSERT_NE(empty.text(), nullptr);
    EXPECT_EQ(empty.length(), 1);
    EXPECT_EQ(empty.capacity(), 1);

    QV::String s("abc");
    EXPECT_STREQ(s.text(), "abc");
    EXPECT_EQ(s.length(), 4);
    s.assign("\x83\x8C\x83\x43\x83\x84");   // CP932 bytes copied as they are
    EXPECT_EQ(s.length(), 7);
    // The source lies inside the buffer being replaced, so its bytes must be copied before the old
    // storage goes.
    s.assign(s.text() + 2);   // from its own text
    EXPECT_STREQ(s.text(), "\x83\x43\x83\x84");
    s.assign(nullptr);
    EXPECT_EQ(s.text(), nullptr);
    EXPECT_EQ(s.capacity(), 0);
}

TEST(StringTest, CopiesOwnTheirText)
{
    QV::String a("name");
    QV::String b(a);
    EXPECT_NE(a.text(), b.text());
    EXPECT_STREQ(b.text(), "name");
    QV::String c("x");
    c = a;
    EXPECT_STREQ(c.text(), "name");
    // Self-assignment must not free the text it is about to copy.
    c = c;
    EXPECT_STREQ(c.text(), "name");
    QV::String d;
    c = d;
    EXPECT_EQ(c.text(), nullptr);
}


TEST(StringTest, WriteGivesLengthThenTextWithZero)
{
    uint8_t buf[16] = {};
    QV::MemArc ar(buf, sizeof buf);
    QV::String("ab").write(ar);
    QV::String().write(ar);
    // "ab" takes a little-endian length of 3 plus three bytes; the null string takes only a zero
    // length, giving 7 + 4 = 11.
    const uint8_t expected[] = {3, 0, 0, 0, 'a', 'b', 0, 0, 0, 0, 0};
    EXPECT_EQ(ar.position, 11);
    EXPECT_EQ(std::memcmp(buf, expected, sizeof expected), 0);
}

} // namespace
