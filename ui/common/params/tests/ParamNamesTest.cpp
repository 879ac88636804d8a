/*
 * Checks how a typed name becomes a path, which names are refused, and how names are shown. Many
 * cases use double-byte characters whose second byte equals an ASCII letter or the backslash,
 * since code that looks at single bytes would misread them.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/common/params/ParamNames.h"

namespace param_names_test {

TEST(ParamNames, ExtensionAddedOnlyWhenMissing)
{
    const std::string env = "C:\\P\\Env\\";
    struct Case {
        const char* name;
        const char* path;
    };
    // The extension matches in any case and keeps its typed form; only the end of the name counts,
    // so "test.ffr.x" still gets one.
    const Case cases[] = {
        {"test", "C:\\P\\Env\\test.FFR"},
        {"test.ffr", "C:\\P\\Env\\test.ffr"},
        {"test.FfR", "C:\\P\\Env\\test.FfR"},
        {"test.ffr.x", "C:\\P\\Env\\test.ffr.x.FFR"},
        {"a.b", "C:\\P\\Env\\a.b.FFR"},
        // Trail byte 'R' of a double-byte character is no extension letter.
        {"\x83\x52.FF\x83R", "C:\\P\\Env\\\x83\x52.FF\x83R.FFR"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paramSavePath(env, c.name, ".FFR"), c.path) << c.name;
    // Unlike the save path, the load path appends the extension even to a name that has it.
    EXPECT_EQ(paramLoadPath(env, "test.ffr", ".FFR"), "C:\\P\\Env\\test.ffr.FFR");
}

TEST(ParamNames, NamesThatWouldLeaveTheFolderAreRefused)
{
    const std::string env = "C:\\P\\Env\\";
    struct Case {
        std::string name;
        bool ok;
    };
    // The length cases rest on a path of at most 259 characters: the folder takes 9 and the
    // extension 4, so 246 letters fit and 247 do not.
    const Case cases[] = {
        {"plain", true},
        {"with space", true},
        {"", false},
        {"..\\..\\x", false},
        {"a/b", false},
        {"C:x", false},
        {"tab\there", false},
        {"CON", false},
        {"con.ffr", false},
        {"Lpt9", false},
        {"COM1.txt", false},
        {"COM0", true},
        {"CONSOLE", true},
        {"NUL ", false},
        {"\x95\x5C", true},          // a double-byte name whose trail byte is 0x5C
        {"\x95\x5C\\", false},       // then a real separator
        {"ab\x95", false},           // a lead byte without its trail
        {std::string(250, 'a'), false},
        {std::string(259 - 9 - 4, 'a'), true},
        {std::string(259 - 9 - 3, 'a'), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paramNameAcceptable(env, c.name, ".FFR"), c.ok) << c.name;
}

TEST(ParamNames, UpperCaseAndTitles)
{
    EXPECT_EQ(paramUpperName("abc.ffr"), "ABC.FFR");
    EXPECT_EQ(paramUpperName("\x83\x61x"), "\x83\x61X");   // trail byte 'a' kept
    EXPECT_EQ(paramFileTitle("C:\\P\\Env\\name.FFR"), "name");
    EXPECT_EQ(paramFileTitle("C:\\P\\Env\\\x95\x5C.FFR"), "\x95\x5C");
    EXPECT_EQ(paramFileTitle("noext"), "noext");
}

} // namespace param_names_test
