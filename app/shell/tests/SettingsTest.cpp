#include "app/shell/TarvApp.h"
#include "app/shell/TarvGlobals.h"
#include "app/shell/TarvHost.h"
#include "app/shell/TarvSettings.h"
#include "app/shell/tests/ShellFixtures.h"
#include "engine/host/CacheViewBase.h"

#include <gtest/gtest.h>

namespace settings_test {

// Every value of the record and both folders, as read back.
void expectRead(const TarvSettings& got, const SettingsValues& want, const char* loadDir, const char* saveDir)
{
    EXPECT_EQ(got.unit, want.unit);
    EXPECT_EQ(got.undoBytes, want.undoBytes);
    EXPECT_EQ(got.dispCache, want.dispCache);
    EXPECT_EQ(got.drawCache, want.drawCache);
    EXPECT_EQ(got.pressTime, want.pressTime);
    EXPECT_FLOAT_EQ(got.monitorCorrect, want.monitorCorrect);
    EXPECT_EQ(got.stretchCorrect, want.stretchCorrect);
    EXPECT_EQ(got.displayCorrect, want.displayCorrect);
    EXPECT_EQ(got.displayDither, want.displayDither);
    EXPECT_EQ(got.valueFormat, want.valueFormat);
    EXPECT_EQ(got.loadDir, loadDir);
    EXPECT_EQ(got.saveDir, saveDir);
}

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
    const SettingsValues defaults{.unit = 0, .undoBytes = int64_t(16) << 20, .dispCache = 1250, .drawCache = 1000,
                                  .pressTime = 300, .monitorCorrect = 0.0f, .stretchCorrect = 1, .displayCorrect = 0,
                                  .displayDither = 1, .valueFormat = 0};
    expectRead(s, defaults, "C:\\prog\\", "C:\\prog\\");
}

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
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found.back(), '\\');
    const DWORD attributes = ::GetFileAttributesA(found.c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_DIRECTORY, 0u);
}

TEST_F(StatusSettings, WrittenValuesReadBackAlike)
{
    const SettingsValues written{.unit = 1, .undoBytes = int64_t(40) << 20, .dispCache = 800, .drawCache = 64,
                                 .pressTime = -1, .monitorCorrect = 0.33f, .stretchCorrect = 0, .displayCorrect = 1,
                                 .displayDither = 0, .valueFormat = 2};
    TarvSettings s;
    static_cast<SettingsValues&>(s) = written;
    s.loadDir = "C:\\表示\\";
    s.saveDir = "D:\\out\\";
    s.write(*app);
    EXPECT_EQ(app->GetProfileInt("Status", "monitorCorrect", 0), 33u);
    TarvSettings r;
    r.read(*app, "X:\\");
    expectRead(r, written, "C:\\表示\\", "D:\\out\\");
}

TEST_F(StatusSettings, CorrectionIsStoredInHundredthsBothWays)
{
    EXPECT_EQ(TarvSettings::correctionHundredths(0.33f), 33);
    EXPECT_EQ(TarvSettings::correctionHundredths(-0.33f), -33);
    EXPECT_EQ(TarvSettings::correctionHundredths(0.5f), 50);
    EXPECT_EQ(TarvSettings::correctionHundredths(0.0f), 0);
}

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
    EXPECT_EQ(QV::FBitmap::CacheViewBase::tileCacheSize(), 312);
    EXPECT_FLOAT_EQ(QV::FBitmap::CacheViewBase::displayGamma(), 0.2f);
    TarvSettings defaults;
    defaults.apply(24);
}

} // namespace settings_test
