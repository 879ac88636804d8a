/*
 * Checks the path helpers that find where a file name starts, list files by extension and turn a
 * short path into its long form. Several cases use a double-byte character whose second byte
 * equals a backslash, which a byte-by-byte search would take for a separator. Files are created
 * for real in fresh folders, and the last suite repeats the long-form checks under both settings
 * of Explorer's option to hide extensions.
 */
#include "document/win/FileNames.h"
#include "app/shell/tests/ShellFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace filenames_test {

// Two bytes in Shift-JIS, 0x95 0x5C, the second being the code of a backslash.
const char kTable[] = "表";

TEST(FileNames, NameOffsetSkipsTrailBytesThatLookLikeSeparators)
{
    struct Case {
        std::string path;
        size_t offset;
    };
    // In the second path the character fills bytes 3 and 4, so taking byte 4 for a separator would
    // give 5 instead of 3; in the third the real separator is byte 5, giving 6.
    const Case cases[] = {
        {"C:\\dir\\a.qvf", 7},
        {std::string("C:\\") + kTable + ".qvf", 3},
        {std::string("C:\\") + kTable + "\\b", 6},
        {"C:a", 2},
        {"plain", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nameOffset(c.path.c_str()), c.offset) << c.path;
}

TEST(FileNames, FindsFilesWithOrWithoutTheFinalBackslash)
{
    std::string dir = shell_test::freshFolder("tarv_find");
    shell_test::touch(dir + "one.qvf");
    shell_test::touch(dir + kTable + ".qvf");
    shell_test::touch(dir + "three.png");
    std::vector<std::string> a, b;
    EXPECT_EQ(findFilesByExtension(dir.c_str(), "qvf", a), 2);
    // freshFolder's path ends in a backslash; cutting it off must give the same two results as
    // before.
    std::string bare = dir.substr(0, dir.size() - 1);
    EXPECT_EQ(findFilesByExtension(bare.c_str(), "qvf", b), 2);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    // A search without matches returns 0 and leaves what the vector already held.
    std::vector<std::string> none{"kept"};
    EXPECT_EQ(findFilesByExtension(dir.c_str(), "tif", none), 0);
    EXPECT_EQ(none.size(), 1u);
}

TEST(FileNames, LongDisplayPathOfExistingAndMissingParts)
{
    std::string dir = shell_test::freshFolder("tarv_long");
    std::string file = dir + kTable + "name.qvf";
    shell_test::touch(file);
    char out[260];
    ASSERT_TRUE(getLongDisplayPath(out, file.c_str()));
    EXPECT_EQ(_stricmp(out, file.c_str()), 0) << out;
    // A part that does not exist stays as given.
    std::string missing = dir + "missing\\x.qvf";
    ASSERT_TRUE(getLongDisplayPath(out, missing.c_str()));
    EXPECT_EQ(_stricmp(out, missing.c_str()), 0) << out;
    // The short form of the folder comes back long.
    char shortForm[260];
    // A volume without short names returns the long path itself, and then there is nothing to
    // convert, so the check is skipped.
    if (::GetShortPathNameA(file.c_str(), shortForm, sizeof shortForm) && std::strcmp(shortForm, file.c_str()) != 0) {
        ASSERT_TRUE(getLongDisplayPath(out, shortForm));
        EXPECT_EQ(_stricmp(out, file.c_str()), 0) << shortForm << " -> " << out;
    }
}

TEST(FileNames, LongDisplayPathThatWouldNotFitLeavesTheBufferAlone)
{
    // The path has 25 characters and needs 26 bytes, far more than 8; the call must refuse and the
    // buffer must still read as before.
    char out[8] = "keep";
    EXPECT_FALSE(getLongDisplayPath(out, "Z:\\a\\much\\longer\\path.qvf", sizeof out));
    EXPECT_STREQ(out, "keep");
    EXPECT_FALSE(getLongDisplayPath(nullptr, "Z:\\a"));
    EXPECT_FALSE(getLongDisplayPath(out, nullptr));
}


// The shell hides known extensions by default; the long form still names
// the file, whatever the shell's setting.
class HiddenExtensions : public ::testing::TestWithParam<DWORD> {
protected:
    static constexpr const char* kKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced";
    void SetUp() override
    {
        HKEY key;
        ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        DWORD size = sizeof saved;
        // Whether the value existed is kept apart from its content, so TearDown can delete a value
        // that the test added instead of leaving a 0 behind.
        hadValue = ::RegQueryValueExA(key, "HideFileExt", nullptr, nullptr, reinterpret_cast<BYTE*>(&saved), &size) ==
                   ERROR_SUCCESS;
        DWORD hide = GetParam();
        ::RegSetValueExA(key, "HideFileExt", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&hide), sizeof hide);
        ::RegCloseKey(key);
    }
    void TearDown() override
    {
        HKEY key;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
            return;
        if (hadValue)
            ::RegSetValueExA(key, "HideFileExt", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&saved), sizeof saved);
        else
            ::RegDeleteValueA(key, "HideFileExt");
        ::RegCloseKey(key);
    }
    DWORD saved = 0;
    bool hadValue = false;
};

TEST_P(HiddenExtensions, LongFormKeepsEveryPartsRealName)
{
    std::string dir = shell_test::freshFolder("tarv_real_names");
    std::string sub = dir + "Long Folder Name";
    ::CreateDirectoryA(sub.c_str(), nullptr);
    const std::string names[] = {"picture.png", std::string(kTable) + " ソフト name.bmp", "no extension",
                                 "two.dots.jpeg"};
    for (const std::string& name : names) {
        std::string file = sub + "\\" + name;
        shell_test::touch(file);
        char out[260];
        ASSERT_TRUE(getLongDisplayPath(out, file.c_str())) << name;
        EXPECT_STREQ(out, file.c_str());
        char shortForm[260];
        if (::GetShortPathNameA(file.c_str(), shortForm, sizeof shortForm) &&
            std::strcmp(shortForm, file.c_str()) != 0) {
            ASSERT_TRUE(getLongDisplayPath(out, shortForm)) << shortForm;
            EXPECT_EQ(_stricmp(out, file.c_str()), 0) << shortForm << " -> " << out;
            // The comparison above ignores case; this one takes the last name.size() bytes, 11 for
            // picture.png, and requires the exact spelling.
            EXPECT_STREQ(out + std::strlen(out) - name.size(), name.c_str());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ShownAndHidden, HiddenExtensions, ::testing::Values(DWORD(0), DWORD(1)));

} // namespace filenames_test
