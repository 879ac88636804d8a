/*
 * Checks the helpers that split, join and store folder paths. Paths are CP932 byte strings, in
 * which the second byte of a character can equal a backslash, so several cases make sure such a
 * byte is not taken for a separator.
 */
#include "ui/color/model/FolderText.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tvcolor {
namespace {

// "表" is 0x95 0x5C in CP932: its trail byte is a backslash.
const std::string kHyo = "\x95\x5C";

TEST(FolderText, LabelIsTheLastComponent)
{
    struct Case {
        std::string folder, label;
    };
    // kHyo is joined on with + because inside one literal a following "a" or "b" would be read as
    // another digit of the hex escape.
    const Case cases[] = {
        {"C:\\Tarvelin\\Texture\\", "Texture"},
        {"C:\\Tarvelin\\Texture", "Texture"},
        {"C:\\", "C:"},
        {"Texture", "Texture"},
        {"", ""},
        {"C:\\" + kHyo + "\\", kHyo},
        {"C:\\a\\" + kHyo, kHyo},
        {"C:\\a" + kHyo + "b\\", "a" + kHyo + "b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(folderLabel(c.folder), c.label) << c.folder;
}

TEST(FolderText, DirectoryOfAPath)
{
    EXPECT_EQ(directoryOf("C:\\x\\y\\a.TVC"), "C:\\x\\y\\");
    // A search for the last backslash byte would stop inside the character and cut it in half.
    EXPECT_EQ(directoryOf("C:\\" + kHyo + "a.TVC"), "C:\\");
    EXPECT_EQ(directoryOf("C:a.TVC"), "C:");
    EXPECT_EQ(directoryOf("a.TVC"), "");
}

TEST(FolderText, JoinRefusesPathsThatDoNotFit)
{
    std::string out = "keep";
    EXPECT_TRUE(joinFolderFile("C:\\t\\", "a.bmp", out));
    EXPECT_EQ(out, "C:\\t\\a.bmp");
    // 200 + 59 = 259 characters still fit, and one more does not. On refusal the output keeps its
    // old text.
    EXPECT_TRUE(joinFolderFile(std::string(200, 'a'), std::string(59, 'b'), out));
    out = "keep";
    EXPECT_FALSE(joinFolderFile(std::string(200, 'a'), std::string(60, 'b'), out));
    EXPECT_EQ(out, "keep");
}

TEST(FolderText, Records)
{
    uint8_t record[260];
    ASSERT_TRUE(folderToRecord("C:\\t\\", record));
    std::string back;
    ASSERT_TRUE(folderFromRecord(record, 260, back));
    EXPECT_EQ(back, "C:\\t\\");
    // A record is exactly 260 bytes; one byte fewer or more is refused.
    EXPECT_FALSE(folderFromRecord(record, 259, back));
    EXPECT_FALSE(folderFromRecord(record, 261, back));
    EXPECT_FALSE(folderFromRecord(nullptr, 260, back));
    uint8_t full[260];
    std::memset(full, 'a', sizeof full);
    EXPECT_FALSE(folderFromRecord(full, 260, back)) << "no terminating zero";
    std::memset(full, 0, sizeof full);
    EXPECT_FALSE(folderFromRecord(full, 260, back)) << "empty";
    // None of the refused records above has touched the output, so it still holds the folder read
    // first.
    EXPECT_EQ(back, "C:\\t\\");
    EXPECT_FALSE(folderToRecord(std::string(260, 'a'), record));
    // 259 characters are the most that fit, since the last of the 260 bytes is needed for the
    // terminating zero.
    EXPECT_TRUE(folderToRecord(std::string(259, 'a'), record));
    EXPECT_EQ(record[259], 0);
}

} // namespace
} // namespace tvcolor
