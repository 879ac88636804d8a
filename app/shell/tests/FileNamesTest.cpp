#include "app/shell/FileNames.h"
#include "app/shell/tests/ShellFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace filenames_test {

const char kTable[] = "表";

TEST(FileNames, NameOffsetSkipsTrailBytesThatLookLikeSeparators)
{
    struct Case {
        std::string path;
        size_t offset;
    };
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
    std::string bare = dir.substr(0, dir.size() - 1);
    EXPECT_EQ(findFilesByExtension(bare.c_str(), "qvf", b), 2);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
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
    if (::GetShortPathNameA(file.c_str(), shortForm, sizeof shortForm) && std::strcmp(shortForm, file.c_str()) != 0) {
        ASSERT_TRUE(getLongDisplayPath(out, shortForm));
        EXPECT_EQ(_stricmp(out, file.c_str()), 0) << shortForm << " -> " << out;
    }
}

TEST(FileNames, LongDisplayPathThatWouldNotFitLeavesTheBufferAlone)
{
    char out[8] = "keep";
    EXPECT_FALSE(getLongDisplayPath(out, "Z:\\a\\much\\longer\\path.qvf", sizeof out));
    EXPECT_STREQ(out, "keep");
    EXPECT_FALSE(getLongDisplayPath(nullptr, "Z:\\a"));
    EXPECT_FALSE(getLongDisplayPath(out, nullptr));
}

} // namespace filenames_test
