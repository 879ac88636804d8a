/*
 * Checks how TarvSettings moves between its fields, the "Status" profile section and the engine's
 * display state. The reading tests fill the section or leave it missing, call read with fallback
 * folders and compare the fields; the round trip goes through write first. The last two tests skip
 * the store and push fields into static members of CacheViewBase, which outlive the fixture. SetUp
 * clears the program key before choosing the registry key, so no test sees values stored by
 * another.
 */
#include "app/shell/TarvApp.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvHost.h"
#include "app/shell/TarvSettings.h"
#include "app/shell/tests/ShellFixtures.h"
#include "engine/host/CacheViewBase.h"

#include <gtest/gtest.h>

namespace settings_test {

class StatusSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        shell_test::clearProgramKey();
        app = getTarvApp();
        ASSERT_NE(app, nullptr);
        app->SetRegistryKey("Brimlow");
    }
    void TearDown() override { shell_test::clearProgramKey(); }
    CTarvApp* app = nullptr;
};

TEST_F(StatusSettings, MissingSectionGivesTheDefaultsAndTheProgramFolder)
{
    TarvSettings s;
    s.read(*app, "C:\\prog\\");
    EXPECT_EQ(s.unit, 0);
    EXPECT_EQ(s.undoBytes, int64_t(16) << 20);
    EXPECT_EQ(s.dispCache, 1250);
    EXPECT_EQ(s.drawCache, 1000);
    EXPECT_EQ(s.pressTime, 300);
    EXPECT_FLOAT_EQ(s.monitorCorrect, 0.0f);
    EXPECT_EQ(s.stretchCorrect, 1);
    EXPECT_EQ(s.displayCorrect, 0);
    EXPECT_EQ(s.displayDither, 1);
    EXPECT_EQ(s.valueFormat, 0);
    EXPECT_EQ(s.loadDir, "C:\\prog\\");
    EXPECT_EQ(s.saveDir, "C:\\prog\\");
}

// The third argument is a fallback for loadDir alone; saveDir still falls back to the program
// folder.
TEST_F(StatusSettings, WithoutAStoredFolderOpeningStartsInTheUsersPictures)
{
    TarvSettings s;
    s.read(*app, "C:\\prog\\", "C:\\users\\me\\Pictures\\");
    EXPECT_EQ(s.loadDir, "C:\\users\\me\\Pictures\\");
    EXPECT_EQ(s.saveDir, "C:\\prog\\");
    // The folder last opened from wins.
    app->WriteProfileString("Status", "loadDir", "D:\\photos\\");
    s.read(*app, "C:\\prog\\", "C:\\users\\me\\Pictures\\");
    EXPECT_EQ(s.loadDir, "D:\\photos\\");
    // The program finds a folder of the user's that exists.
    const std::string found = getUserPictureFolder();
    // Must be fatal, since back() on an empty string is undefined.
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.back(), '\\');
    const DWORD attributes = ::GetFileAttributesA(found.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, so without this check a failed lookup would pass
    // the directory test below.
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST_F(StatusSettings, WrittenValuesReadBackAlike)
{
    TarvSettings s;
    s.unit = 1;
    s.undoBytes = int64_t(40) << 20;
    s.dispCache = 800;
    s.drawCache = 64;
    // A negative value has to survive GetProfileInt, which returns an unsigned number.
    s.pressTime = -1;
    s.monitorCorrect = 0.33f;
    s.stretchCorrect = 0;
    s.displayCorrect = 1;
    s.displayDither = 0;
    s.valueFormat = 2;
    // In code page 932 the second byte of 表 is 0x5C, the same as a backslash, so this path exposes
    // handling that goes byte by byte.
    s.loadDir = "C:\\表示\\";
    s.saveDir = "D:\\out\\";
    s.write(*app);
    EXPECT_EQ(app->GetProfileInt("Status", "monitorCorrect", 0), 33u);
    TarvSettings r;
    // The fallback differs from both written folders, so a folder lost from the store would show
    // up as X:\.
    r.read(*app, "X:\\");
    EXPECT_EQ(r.unit, 1);
    EXPECT_EQ(r.undoBytes, int64_t(40) << 20);
    EXPECT_EQ(r.dispCache, 800);
    EXPECT_EQ(r.drawCache, 64);
    EXPECT_EQ(r.pressTime, -1);
    EXPECT_NEAR(r.monitorCorrect, 0.33f, 1e-6);
    EXPECT_EQ(r.stretchCorrect, 0);
    EXPECT_EQ(r.displayCorrect, 1);
    EXPECT_EQ(r.displayDither, 0);
    EXPECT_EQ(r.valueFormat, 2);
    EXPECT_EQ(r.loadDir, "C:\\表示\\");
    EXPECT_EQ(r.saveDir, "D:\\out\\");
}

TEST_F(StatusSettings, CorrectionIsStoredInHundredthsBothWays)
{
    EXPECT_EQ(TarvSettings::correctionHundredths(0.33f), 33);
    EXPECT_EQ(TarvSettings::correctionHundredths(-0.33f), -33);
    EXPECT_EQ(TarvSettings::correctionHundredths(0.5f), 50);
    EXPECT_EQ(TarvSettings::correctionHundredths(0.0f), 0);
}

// Out-of-range values are not all treated alike. The cache sizes go to the nearest limit (-5
// becomes 0), valueFormat 5 drops to 0, and the two switches turn 7 and 9 into 1. undoCache counts
// units of 2^20 bytes, so its limit of 65536 gives 2^36 bytes and needs the 64-bit field.
TEST_F(StatusSettings, StoredValuesAreKeptInUsableRanges)
{
    struct Case {
        const char* key;
        int stored;
    };
    const Case cases[] = {{"undoCache", 100000}, {"dispCache", 2000000}, {"drawCache", -5},
                          {"valueFormat", 5},    {"unit", 7},            {"displayDither", 9}};
    for (const Case& c : cases)
        app->WriteProfileInt("Status", c.key, c.stored);
    TarvSettings s;
    s.read(*app, "C:\\");
    EXPECT_EQ(s.undoBytes, int64_t(65536) << 20);
    EXPECT_EQ(s.dispCache, 1048576);
    EXPECT_EQ(s.drawCache, 0);
    EXPECT_EQ(s.valueFormat, 0);
    EXPECT_EQ(s.unit, 1);
    EXPECT_EQ(s.displayDither, 1);
}

TEST_F(StatusSettings, WrongTypeReadsAsTheDefault)
{
    app->WriteProfileString("Status", "dispCache", "lots");
    TarvSettings s;
    s.read(*app, "C:\\");
    EXPECT_EQ(s.dispCache, 1250);
}

TEST_F(StatusSettings, ScreenDepthChoosesDitherOrFineConversion)
{
    using View = QV::FBitmap::CacheViewBase;
    struct Case {
        int bits, dither;
        bool wantDither, wantFine;
    };
    // The order matters because the flags are static: the second case must switch off the dither
    // set by the first, and the last must switch off the fine conversion set by the third.
    const Case cases[] = {{16, 1, true, false}, {16, 0, false, false}, {24, 1, false, true}, {32, 0, false, false}};
    for (const Case& c : cases) {
        TarvSettings s;
        s.displayDither = c.dither;
        s.applyDisplayConversion(c.bits);
        EXPECT_EQ(View::dither(), c.wantDither) << c.bits << " bits, " << c.dither;
        EXPECT_EQ(View::fineConvert(), c.wantFine) << c.bits << " bits, " << c.dither;
    }
}

TEST_F(StatusSettings, ApplyHandsTheCachesAndCorrectionToTheEngine)
{
    TarvSettings s;
    s.dispCache = 1250;
    s.monitorCorrect = 0.2f;
    s.apply(24);
    // A quarter of dispCache, rounded down: 1250 / 4 = 312.5, giving 312.
    EXPECT_EQ(QV::FBitmap::CacheViewBase::tileCacheSize(), 312);
    EXPECT_FLOAT_EQ(QV::FBitmap::CacheViewBase::displayGamma(), 0.2f);
    // Applies default settings so that the correction of 0.2 does not stay in the engine for later
    // tests.
    TarvSettings defaults;
    defaults.apply(24);
}

} // namespace settings_test
