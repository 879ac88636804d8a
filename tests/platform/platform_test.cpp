// Checks the ground every other test stands on: text literals are CP932
// bytes, numbers behave the same in both builds, and under Wine the ANSI
// code page is 932.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

TEST(Platform, LiteralsAreCodePage932)
{
    // "エラー" in Shift-JIS.
    const char* text = "エラー";
    const unsigned char expected[] = {0x83, 0x47, 0x83, 0x89, 0x81, 0x5B, 0x00};
    ASSERT_EQ(std::strlen(text), 6u);
    EXPECT_EQ(std::memcmp(text, expected, sizeof expected), 0);
}

TEST(Platform, FixedWidthTypes)
{
    EXPECT_EQ(sizeof(void*), 8u);
    EXPECT_EQ(sizeof(int), 4u);
    EXPECT_EQ(sizeof(std::int32_t), 4u);
    // Arithmetic right shift of negatives is the floor shift.
    EXPECT_EQ(-1 >> 16, -1);
    EXPECT_EQ(-65537 >> 16, -2);
}

#ifdef _WIN32
TEST(Platform, AnsiCodePageIs932)
{
    EXPECT_EQ(GetACP(), 932u);
}
#endif
