/*
 * These tests fix the behaviour of the text helpers: lists of strings closed by an empty one,
 * searches that ignore case, numbers with commas, paths in a fixed buffer and the result list of a
 * file dialog. Many cases sit on an edge, such as a missing terminator, an index out of range or a
 * path one character too long. Several use double-byte characters whose second byte looks like a
 * backslash.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "imagelib/core/ImageLIB.h"
#include "imagelib/core/Text.h"

TEST(Lists, Functions)
{
    const char list[] = "bmp\0dib\0RLE\0";
    // The length counts the null of each string but not the closing one: three strings of 3 + 1
    // bytes make 12. The literal's own hidden null closes the list.
    EXPECT_EQ(_tcszzlen(list), 12);
    EXPECT_EQ(_tcszznum(list), 3);
    EXPECT_STREQ(_tcszzpos(list, 1), "dib");
    // An index out of range answers with the closing empty string, not with a null pointer, so the
    // result can still be read.
    EXPECT_EQ(_tcszzpos(list, 3), list + 12);
    EXPECT_EQ(_tcszzpos(list, -1), list + 12);
    EXPECT_EQ(_tcszzlen(""), 0);
    EXPECT_EQ(_tcszznum(""), 0);

    const char exts[] = "jpg\0jpeg\0";
    EXPECT_STREQ(_tcszzstr(exts, "JPG"), "jpg");
    // A match needs the whole entry, so the beginning of "jpg" is not found.
    EXPECT_EQ(_tcszzstr(exts, "jp"), nullptr);
    EXPECT_EQ(_tcszzstr(exts, ""), nullptr);
    EXPECT_EQ(_tcszzstr("", "jpg"), nullptr);

    char buf[32];
    _tcszzcpy(buf, "a\0bc\0");
    EXPECT_EQ(std::memcmp(buf, "a\0bc\0", 6), 0);
    char* at = _tcszzcat(buf, "d\0");
    // The return value is the place where the new string begins, which is where the closing null
    // of the old list stood.
    EXPECT_EQ(at, buf + 5);
    EXPECT_EQ(_tcszznum(buf), 3);
}

TEST(Lists, CaseFoldsAsciiOnly)
{
    // "ａ" (full width) must not fold onto "Ａ"; the trail byte 0x5C of "表"
    // must not match a backslash.
    const std::string wide = "ａ.bmp";
    EXPECT_EQ(_tcsistr(wide.c_str(), "Ａ"), nullptr);
    const std::string hyou = "表x";
    EXPECT_EQ(_tcsistr(hyou.c_str(), "\\"), nullptr);
    EXPECT_EQ(_tcsistr("abcDEF", "cde"), static_cast<const char*>("abcDEF") + 2);
    const char* s = "abc";
    // An empty search text matches at the start, so the very same pointer comes back.
    EXPECT_EQ(_tcsistr(s, ""), s);
    EXPECT_EQ(_tcsistr("", "a"), nullptr);
}

TEST(Comma, Groups)
{
    struct {
        int v;
        const char* text;
    } cases[] = {{999, "999"}, {1000, "1,000"}, {-1234, "-1,234"}, {-123, "-123"}, {-123456, "-123,456"},
                 {0, "0"}, {1234567, "1,234,567"}, {-2147483647 - 1, "-2,147,483,648"}};
    for (auto& c : cases) {
        // The longest result, "-2,147,483,648", has 14 characters and fills these 15 bytes
        // together with its null.
        char buf[15];
        EXPECT_STREQ(_tcscomma(c.v, buf), c.text);
    }
}

TEST(PathBuf, ExtensionRule)
{
    // Four letters after the dot still count as an extension, while six do not. A dot that begins
    // the name or stands in a folder name does not count either.
    struct {
        const char* path;
        const char* ext;
    } cases[] = {
        {"a.jpeg", "jpeg"}, {"a.backup", ""},  {".bmp", ""},         {"dir.x\\name", ""},
        {"C:\\a\\b.BMP", "BMP"}, {"x/y.png", "png"}, {"a.", ""}, {"", ""},
    };
    for (auto& c : cases)
        EXPECT_STREQ(PathBuf(c.path).ext(), c.ext) << c.path;
    // A trail byte 0x5C (表) ends no component; 0x2E is never a trail byte
    // but the dot after a double-byte name counts.
    std::string p = "C:\\図表.bmp";
    EXPECT_STREQ(PathBuf(p.c_str()).ext(), "bmp");
    std::string q = "C:\\x.bmp\\図表";
    EXPECT_STREQ(PathBuf(q.c_str()).ext(), "");
}

TEST(PathBuf, JoinAndSetExt)
{
    EXPECT_STREQ(PathBuf("C:\\dir", "a.bmp").c_str(), "C:\\dir\\a.bmp");
    // The separator is added only where it is missing, and an empty folder adds none.
    EXPECT_STREQ(PathBuf("C:\\dir\\", "a.bmp").c_str(), "C:\\dir\\a.bmp");
    EXPECT_STREQ(PathBuf("", "a.bmp").c_str(), "a.bmp");
    std::string folder = "C:\\図表";   // ends in the trail byte 0x5C
    EXPECT_EQ(std::string(PathBuf(folder.c_str(), "a").c_str()), folder + "\\a");

    PathBuf p("pic");
    p.setExt("bmp");
    EXPECT_STREQ(p.c_str(), "pic.bmp");
    p.setExt("png");
    EXPECT_STREQ(p.c_str(), "pic.png");
    // An empty extension leaves the path as it is and does not strip the old one.
    p.setExt("");
    EXPECT_STREQ(p.c_str(), "pic.png");

    // A path may have 259 characters, which makes 260 bytes with the null. One more fails and
    // leaves the buffer empty instead of cut short.
    std::string longName(259, 'a');
    EXPECT_TRUE(PathBuf(longName.c_str()).ok());
    longName += 'a';
    PathBuf tooLong(longName.c_str());
    EXPECT_FALSE(tooLong.ok());
    EXPECT_STREQ(tooLong.c_str(), "");
    // The parts fit singly, but 200 + 1 + 60 = 261 characters do not.
    EXPECT_FALSE(PathBuf(std::string(200, 'd').c_str(), std::string(60, 'n').c_str()).ok());
    PathBuf full(std::string(257, 'a').c_str());
    // Adding ".bmp" would make 261 characters, so setExt answers null.
    EXPECT_EQ(full.setExt("bmp"), nullptr);
}

TEST(FileBuf, SingleAndMultiple)
{
    ImageLIB::FileBuf one(64);
    std::memcpy(one.list(), "C:\\p\\a.bmp\0\0", 13);
    // A count of 0 means that the buffer holds one full path and no folder. The index is then
    // ignored, so 5 gives the same path as 0.
    EXPECT_EQ(one.num(), 0);
    EXPECT_STREQ(one[0], "C:\\p\\a.bmp");
    EXPECT_STREQ(one[5], "C:\\p\\a.bmp");

    ImageLIB::FileBuf many(64);
    std::memcpy(many.list(), "C:\\p\0a.bmp\0sub\\b.bmp\0\0", 23);
    EXPECT_EQ(many.num(), 2);
    EXPECT_EQ(many(), 2);
    // The first string is the folder and is joined to plain names. A name that already contains a
    // backslash comes back unchanged.
    EXPECT_STREQ(many[0], "C:\\p\\a.bmp");
    EXPECT_STREQ(many[1], "sub\\b.bmp");
    EXPECT_STREQ(many[2], "");
    EXPECT_STREQ(many[-1], "");

    ImageLIB::FileBuf slash(64);
    std::memcpy(slash.list(), "C:\\p\\\0a.bmp\0b.bmp\0\0", 19);
    EXPECT_STREQ(slash[0], "C:\\p\\a.bmp");
}

TEST(FileBuf, UnterminatedListStopsAtItsEnd)
{
    ImageLIB::FileBuf b(8);
    // The whole buffer is filled without a null, so reading has to stop at its size. An unfinished
    // string does not count, which leaves nothing to return.
    std::memset(b.list(), 'x', 8);
    EXPECT_EQ(b.num(), 0);
    EXPECT_STREQ(b[0], "");
    ImageLIB::FileBuf c(10);
    std::memcpy(c.list(), "ab\0cd\0efgh", 10);   // third string runs off the end
    // The unfinished "efgh" is dropped, which leaves "ab" and "cd": one folder and one name.
    EXPECT_EQ(c.num(), 1);
    // A folder and one name count as one string: the first is returned.
    EXPECT_STREQ(c[0], "ab");
    EXPECT_STREQ(c[1], "ab");
}
