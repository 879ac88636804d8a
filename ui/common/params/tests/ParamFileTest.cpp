/*
 * Saves and loads whole CParamFile objects through IniProfileStore, on real files in a folder made
 * for each test. Saved files are compared byte for byte with literal text, and loads also run on
 * hand-written text, so an error made alike by the writer and the reader still shows. The failure
 * tests check two promises: a save that fails leaves the old file as it was, and a file whose
 * counts, type digits and keys disagree does not load.
 */
#include <gtest/gtest.h>

#include <random>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ui/common/params/IniProfileStore.h"
#include "ui/common/params/ParamFile.h"

namespace param_file_test {

namespace fs = std::filesystem;

// Gives each test its own folder, the path of a file in it that does not exist yet, and raw access
// to that file's bytes.
class ParamFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A random number, not a time; with the test's name it keeps runs at the same moment out
        // of each other's folders.
        const auto tick = std::random_device{}();
        dir = fs::temp_directory_path() / ("tv_params_" + std::to_string(tick) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        path = (dir / "set.FFR").string();
    }
    void TearDown() override
    {
        std::error_code ec;
        // A test may have taken the write permission away, which can stop the removal on some
        // systems. The error code keeps a file that was never made from throwing here.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    void writeText(const std::string& text)
    {
        // Binary mode keeps each CR LF as given, and truncation drops the text of the case before.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    std::string readText()
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Two sets with values that are easy to damage: blanks and quotes at the ends, a text that
    // looks like an error marker, a negative number with fifteen digits, and a description with
    // bytes above 0x7F.
    static CParamFile sample()
    {
        CParamFile f;
        f.description = "\xCC\xD7\xB8\xC0\xD9 ver 1.0";
        CParamSet* s = f.sets.AddNewSet();
        s->Add(new CLongParam(-5));
        s->Add(new CDoubleParam(0.1));
        s->Add(new CStringParam("  padded  "));
        s->Add(new CStringParam("\"quoted\""));
        s->Add(new CStringParam("PROFILE_ERROR_STRING"));
        CParamSet* t = f.sets.AddNewSet();
        t->Add(new CDoubleParam(-123.456789012345));
        return f;
    }

    IniProfileStore store;
    fs::path dir;
    std::string path;
};

TEST_F(ParamFolder, SaveWritesKeysInOrderAndLoadRestoresEveryValue)
{
    const CParamFile f = sample();
    ASSERT_EQ(f.Save(store, path), 1);
    // Check holds one digit for each value, its GetType number: 01222 stands for an integer, a
    // floating value and three texts. Its length therefore equals KeyNum.
    EXPECT_EQ(readText(),
              "[Header]\r\nDescription=\xCC\xD7\xB8\xC0\xD9 ver 1.0\r\nSecNum=2\r\n"
              "[Section0000]\r\nKeyNum=5\r\nCheck=01222\r\nKey0000=-5\r\nKey0001=0.1\r\n"
              "Key0002=\"  padded  \"\r\nKey0003=\"\"quoted\"\"\r\nKey0004=PROFILE_ERROR_STRING\r\n"
              "[Section0001]\r\nKeyNum=1\r\nCheck=1\r\nKey0000=-123.456789012345\r\n");

    CParamFile g;
    ASSERT_TRUE(g.Load(store, path));
    EXPECT_EQ(g.setCount, 2);
    EXPECT_FALSE(g.system);
    EXPECT_EQ(g.description, f.description);
    ASSERT_EQ(g.sets.size(), 2u);
    const CParamSet& s = *g.sets.at(0);
    ASSERT_EQ(s.size(), 5u);
    ASSERT_NE(s.longAt(0), nullptr);
    EXPECT_EQ(s.longAt(0)->value, -5);
    ASSERT_NE(s.doubleAt(1), nullptr);
    // Exact comparison is right here: "0.1" parses to the same nearest double that the literal
    // gives.
    EXPECT_EQ(s.doubleAt(1)->value, 0.1);
    EXPECT_EQ(s.textAt(2)->value, "  padded  ");
    EXPECT_EQ(s.textAt(3)->value, "\"quoted\"");
    EXPECT_EQ(s.textAt(4)->value, "PROFILE_ERROR_STRING");
    EXPECT_EQ(s.longAt(1), nullptr);   // wrong type: callers see null
    // An index past the five values also gives null instead of failing.
    EXPECT_EQ(s.textAt(9), nullptr);
    EXPECT_EQ(g.sets.at(1)->doubleAt(0)->value, -123.456789012345);
}

TEST_F(ParamFolder, SystemFilesLoadWithTheirFlag)
{
    CParamFile f = sample();
    f.system = true;
    ASSERT_EQ(f.Save(store, path), 1);
    CParamFile g;
    ASSERT_TRUE(g.Load(store, path));
    EXPECT_TRUE(g.system);
}

TEST_F(ParamFolder, FailedSavesKeepTheOldFile)
{
    ASSERT_EQ(sample().Save(store, path), 1);
    const std::string before = readText();

    CParamFile empty;
    EXPECT_EQ(empty.Save(store, path), 0);   // no set

    // The line feed makes the last value of the first set unstorable, so the failure comes from a
    // value and not from the file. The old bytes must survive even so.
    CParamFile newline = sample();
    newline.sets.at(0)->Add(new CStringParam("two\nlines"));
    EXPECT_EQ(newline.Save(store, path), 0);
    EXPECT_EQ(readText(), before);

    // Where replacing a file needs rights on its folder only, the system would allow the move, so
    // the save has to respect the target's own missing write permission.
    fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    CParamFile other = sample();
    other.description = "other";
    EXPECT_EQ(other.Save(store, path), 0);
    EXPECT_EQ(readText(), before);

    // A folder that bears the target's name must be refused, not replaced.
    const std::string folderPath = (dir / "folder.FFR").string();
    fs::create_directory(folderPath);
    EXPECT_EQ(sample().Save(store, folderPath), 0);
    // By now the folder holds just set.FFR and folder.FFR, so another extension would betray a
    // leftover of one of the failed saves.
    for (auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().extension().string(), ".FFR") << e.path();   // no temporary file left
}

// One file text and whether it must load; `what` names the case in the failure message.
struct HostileCase {
    const char* what;
    std::string text;
    bool loads;
};

TEST_F(ParamFolder, HostileFilesFailTheLoad)
{
    // The header stops before SecNum so that each case can give its own count or leave it out.
    const std::string head = "[Header]\r\nDescription=d\r\n";
    // A consistent set: two values, and the digits 0 and 1 for an integer and a floating value.
    const std::string set = "[Section0000]\r\nKeyNum=2\r\nCheck=01\r\nKey0000=1\r\nKey0001=2.5\r\n";
    const HostileCase cases[] = {
        {"valid", head + "SecNum=1\r\n" + set, true},
        {"set count 0", head + "SecNum=0\r\n" + set, false},
        {"set count absent", head + set, false},
        {"set count negative", head + "SecNum=-1\r\n" + set, false},
        {"set count huge", head + "SecNum=99999999\r\n" + set, false},
        {"set count beyond the sets", head + "SecNum=2\r\n" + set, false},
        {"value count 0", head + "SecNum=1\r\n[Section0000]\r\nKeyNum=0\r\nCheck=\r\n", false},
        {"value count huge", head + "SecNum=1\r\n[Section0000]\r\nKeyNum=5000000\r\nCheck=01\r\nKey0000=1\r\n",
         false},
        {"check shorter", head + "SecNum=1\r\n[Section0000]\r\nKeyNum=2\r\nCheck=0\r\nKey0000=1\r\nKey0001=2\r\n",
         false},
        {"check longer", head + "SecNum=1\r\n[Section0000]\r\nKeyNum=1\r\nCheck=01\r\nKey0000=1\r\n", false},
        {"check absent", head + "SecNum=1\r\n[Section0000]\r\nKeyNum=1\r\nKey0000=1\r\n", false},
        {"check not a digit", head + "SecNum=1\r\n[Section0000]\r\nKeyNum=1\r\nCheck=x\r\nKey0000=1\r\n", false},
        {"check 3", head + "SecNum=1\r\n[Section0000]\r\nKeyNum=1\r\nCheck=3\r\nKey0000=1\r\n", false},
        {"value absent", head + "SecNum=1\r\n[Section0000]\r\nKeyNum=2\r\nCheck=00\r\nKey0000=1\r\n", false},
        {"text equal to the default",
         head + "SecNum=1\r\n[Section0000]\r\nKeyNum=1\r\nCheck=2\r\nKey0000=PROFILE_ERROR_STRING\r\n", true},
        {"text with blanks and quotes",
         head + "SecNum=1\r\n[Section0000]\r\nKeyNum=1\r\nCheck=2\r\nKey0000=\" x \"\r\n", true},
    };
    // A new CParamFile each time keeps values of an earlier case from hiding a failed load.
    for (const HostileCase& c : cases) {
        writeText(c.text);
        CParamFile f;
        EXPECT_EQ(f.Load(store, path), c.loads) << c.what;
    }
    // Neither an absent file nor a folder given as the path may load.
    CParamFile missing;
    EXPECT_FALSE(missing.Load(store, (dir / "none.FFR").string()));
    EXPECT_FALSE(missing.Load(store, dir.string()));
}

TEST_F(ParamFolder, LongTextsAreCutAtACharacterBoundary)
{
    // 1022 letters and a two-byte character make 1024 bytes. A plain cut at 1023 would keep the
    // lead byte 0x82 alone, so the whole character has to go and 1022 bytes remain.
    std::string value(1022, 'a');
    value += "\x82\xA0";   // a double-byte character across the limit
    writeText("[Header]\r\nSecNum=1\r\n[Section0000]\r\nKeyNum=1\r\nCheck=2\r\nKey0000=" + value + "\r\n");
    CParamFile f;
    ASSERT_TRUE(f.Load(store, path));
    EXPECT_EQ(f.sets.at(0)->textAt(0)->value, std::string(1022, 'a'));
}

} // namespace param_file_test
