// CString over CP932: searches must not match trail bytes.
#include "framework/String.h"

#include <gtest/gtest.h>

namespace {
// "表" is 0x95 0x5C: its trail byte is a backslash.
const char kHyou[] = "表";
} // namespace

TEST(CString, LiteralIsDoubleByte)
{
    ASSERT_EQ(CString(kHyou).GetLength(), 2);
    EXPECT_EQ((unsigned char)kHyou[1], 0x5C);
}

TEST(CString, FindSkipsTrailBytes)
{
    CString path = CString("C:") + kHyou + "\\a" + kHyou;
    // Bytes: C : 95 5C 5C a 95 5C
    EXPECT_EQ(path.Find('\\'), 4);
    EXPECT_EQ(path.ReverseFind('\\'), 4);
    EXPECT_EQ(path.Find("\\a"), 4);
    EXPECT_EQ(path.Find('\\', 5), -1);
    EXPECT_EQ(path.FindOneOf("\\/"), 4);
    EXPECT_EQ(CString(kHyou).Find('\\'), -1);
    EXPECT_EQ(CString(kHyou).ReverseFind('\\'), -1);
}

TEST(CString, CaseFoldingLeavesTrailBytes)
{
    // "ア" is 0x83 0x41 and "ャ" is 0x83 0x61: only the trail byte differs by case.
    CString a("ア"), small("ャ");
    EXPECT_NE(a.CompareNoCase(small), 0);
    EXPECT_EQ(CString("abcア").CompareNoCase("ABCア"), 0);
    CString up("aャb");
    up.MakeUpper();
    EXPECT_EQ(up, CString("AャB"));
    CString low("AアB");
    low.MakeLower();
    EXPECT_EQ(low, CString("aアb"));
}

TEST(CString, CutsAndEdits)
{
    CString s("hello world");
    EXPECT_EQ(s.Left(5), CString("hello"));
    EXPECT_EQ(s.Right(5), CString("world"));
    EXPECT_EQ(s.Mid(6), CString("world"));
    EXPECT_EQ(s.Mid(20), CString(""));
    EXPECT_EQ(s.Left(-3), CString(""));
    EXPECT_EQ(s.Mid(-1, 3), CString("hel"));
    CString t("  x y  ");
    t.Trim();
    EXPECT_EQ(t, CString("x y"));
    CString r("a-b-c");
    EXPECT_EQ(r.Replace("-", "+"), 2);
    EXPECT_EQ(r, CString("a+b+c"));
    r.Delete(1, 100);
    EXPECT_EQ(r, CString("a"));
    r.Insert(5, "z");
    EXPECT_EQ(r, CString("az"));
}

TEST(CString, FormatAndBuffers)
{
    CString s;
    s.Format("%d-%s", 42, "x");
    EXPECT_EQ(s, CString("42-x"));
    char* p = s.GetBuffer(100);
    strcpy(p, "abc");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 3);
    EXPECT_EQ(AfxFormatString2("%1 から %2 まで", "1", "9"), CString("1 から 9 まで"));
}

TEST(CString, DbcsSafeCut)
{
    CString s = CString("a") + kHyou + "b";
    EXPECT_EQ(fw::DbcsSafeCut(s, 2), 1u);
    EXPECT_EQ(fw::DbcsSafeCut(s, 3), 3u);
}

TEST(CString, LoadStringMissing)
{
    CString s("x");
    EXPECT_FALSE(s.LoadString(60000));
    EXPECT_TRUE(s.IsEmpty());
}

TEST(AbbreviatePath, KeepsRootAndTrailingPartsOnSeparators)
{
    struct Case {
        const char* path;
        const char* shown;
    };
    const Case cases[] = {
        {"C:\\short\\name.txt", "C:\\short\\name.txt"},
        {"C:\\Program Files\\Very Long Folder Name\\Another\\file.qvf", "C:\\...\\Another\\file.qvf"},
        // The file name is never cut, even when it alone is too long.
        {"C:\\folders\\a file name that is longer than forty bytes.qvf",
         "C:\\...\\a file name that is longer than forty bytes.qvf"},
        // 0x5C trail bytes (表, ソ) are no separators.
        {"D:\\長いフォルダの名前です\\もう一つのフォルダ\\表ソ\\絵.qvf", "D:\\...\\もう一つのフォルダ\\表ソ\\絵.qvf"},
        {"D:\\表示\\ソフト\\画像ファイル\\とても長いフォルダ名\\絵表.qvf", "D:\\...\\とても長いフォルダ名\\絵表.qvf"},
        {"\\\\server\\share\\folder one\\folder two\\folder three\\f.qvf", "\\\\server\\share\\...\\folder three\\f.qvf"},
        // Without a drive or share there is no root to keep.
        {"relative\\folder\\that\\is\\long\\enough\\to\\abbreviate.qvf",
         "relative\\folder\\that\\is\\long\\enough\\to\\abbreviate.qvf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fw::AbbreviatePath(c.path), c.shown) << c.path;
}
