/*
 * Checks the mapping settings record on its own, without drawing anything. The first tests cover
 * defaults, the nominal size, comparison, copying and the defaults button. The later ones save a
 * record to a parameter file, change or extend its sets in memory and load it again, to pin down
 * the order of the values, which set wins and how each value is limited. Shared helpers supply the
 * surface values and the trip through a real preset file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <random>
#include <string>

#include "generators/common/tests/PresetRoundTrip.h"
#include "generators/common/tests/Surface3DKit.h"
#include "generators/mapping3d/Tool3DMappingData.h"
#include "ui/common/params/IniProfileStore.h"
#include "ui/common/params/ParamFile.h"

namespace QV {
namespace {

namespace fs = std::filesystem;

// The sizes follow 80 percent of the side scaled by distance plus a fixed 20 percent, with
// fractions cut. Side 640 at distance 1 is 5.12 + 128, so 133, and side 1 at distance 1 is 0.208,
// so 0. Distance 100 must return the full side without losing a pixel to rounding.
TEST(MappingSettings, DefaultsAndNominalSize)
{
    const Tool3DMappingData d;
    EXPECT_EQ(d.shape, 0);
    generators_test::expectSurfaceDefaults(d);
    EXPECT_TRUE(d.picture.empty());
    struct Case {
        int side, distance, size;
    };
    for (const Case& c : {Case{640, 100, 640}, Case{640, 1, 133}, Case{380, 50, 228}, Case{640, 50, 384},
                          Case{1, 1, 0}, Case{30000, 100, 30000}}) {
        EXPECT_EQ(Tool3DMappingData::nominalSize(c.side, c.distance), c.size) << c.side << " " << c.distance;
    }
}

// One record differs only in the ignored fields and must still compare equal; then each compared
// field is changed alone.
TEST(MappingSettings, EqualityIgnoresTheDocumentSizeSwitchAndThePixels)
{
    Tool3DMappingData a, b;
    b.showDocumentSize = 1;
    b.picture.pixels.assign(4, 7);
    EXPECT_TRUE(a.equals(b));
    // Starts from a new default record on each call, so one change cannot hide behind another.
    auto differs = [&](auto change) {
        Tool3DMappingData c;
        change(c);
        return !a.equals(c);
    };
    EXPECT_TRUE(differs([](Tool3DMappingData& c) { c.shape = 1; }));
    EXPECT_TRUE(differs([](Tool3DMappingData& c) { c.distance = 51; }));
    EXPECT_TRUE(differs([](Tool3DMappingData& c) { c.horizontalAngle = 1; }));
    EXPECT_TRUE(differs([](Tool3DMappingData& c) { c.verticalAngle = -1; }));
    EXPECT_TRUE(differs([](Tool3DMappingData& c) { c.textureRepeat = 5; }));
    EXPECT_TRUE(differs([](Tool3DMappingData& c) { c.lightAngle = -44.5; }));
    EXPECT_TRUE(differs([](Tool3DMappingData& c) { c.tileTexture = 1; }));
    EXPECT_TRUE(differs([](Tool3DMappingData& c) { c.textureSource = 0; }));
    EXPECT_TRUE(differs([](Tool3DMappingData& c) { c.textureFile = "a.bmp"; }));
    EXPECT_TRUE(differs([](Tool3DMappingData& c) { c.colorRed = 1; }));
    EXPECT_TRUE(differs([](Tool3DMappingData& c) { c.colorGreen = 1; }));
    EXPECT_TRUE(differs([](Tool3DMappingData& c) { c.colorBlue = 1; }));
    EXPECT_TRUE(differs([](Tool3DMappingData& c) { c.picture.width = 10; }));
    EXPECT_TRUE(differs([](Tool3DMappingData& c) { c.picture.height = 10; }));

    // The last-previewed copy: everything but the pixels.
    Tool3DMappingData cur;
    cur.textureFile = "x.png";
    cur.picture.makeColour(1, 2, 3);
    Tool3DMappingData last;
    // Makes the target differ beforehand, so the comparison below fails if the copy leaves shape
    // out.
    last.shape = -1;
    cur.copySettingsTo(last);
    // Holds only if the picture's size was copied, though its pixels were not.
    EXPECT_TRUE(cur.equals(last));
    EXPECT_TRUE(last.picture.pixels.empty());
}

// Moves the settings off their defaults first, so that both a value wrongly kept and a value
// wrongly reset would show.
TEST(MappingSettings, RestoringDefaultsKeepsTheShapeAndThePicture)
{
    Tool3DMappingData d;
    d.shape = 1;
    generators_test::moveSurfaceAway(d);
    d.picture.makeColour(0x1000, 0x2000, 0x3000);
    d.restoreDefaults();
    EXPECT_EQ(d.shape, 1);
    generators_test::expectRestoredSurfaceKept(d);
    EXPECT_EQ(d.horizontalAngle, -15); // the cube's own angles
    EXPECT_EQ(d.verticalAngle, 20);
    EXPECT_EQ(d.picture.width, 10);
    // The plain colour picture is 10 pixels wide and takes 400 bytes at 4 bytes a pixel; a restore
    // that dropped the pixels would give 0.
    EXPECT_EQ(d.picture.pixels.size(), 400u);

    struct Case {
        int shape, h, v;
    };
    // Shapes 8 and -1 lie outside the table, so the starting angles 11 and 12 must survive.
    for (const Case& c : {Case{0, 0, 0}, Case{1, -15, 20}, Case{2, 0, 20}, Case{3, 5, 20}, Case{4, 30, 20},
                          Case{5, 30, 20}, Case{6, 30, 20}, Case{7, 30, 20}, Case{8, 11, 12}, Case{-1, 11, 12}}) {
        Tool3DMappingData s;
        s.shape = c.shape, s.horizontalAngle = 11, s.verticalAngle = 12;
        s.applyShapeDefaultAngles();
        EXPECT_EQ(s.horizontalAngle, c.h) << c.shape;
        EXPECT_EQ(s.verticalAngle, c.v) << c.shape;
    }
}

TEST(MappingPresetFiles, RoundTripThroughTheParameterSetFile)
{
    Tool3DMappingData d;
    d.shape = 4;
    generators_test::setPresetSurface(d);
    // The byte 0x5C after 0x95 has the same value as a backslash. It belongs to the character
    // before it, so writing and reading the file must carry it through unchanged.
    d.textureFile = "C:\\\x95\x5C\\sky.bmp";
    d.picture.makeColour(1, 2, 3);
    CParamFile out;
    d.save(out);
    ASSERT_EQ(out.sets.size(), 1u);
    ASSERT_EQ(out.sets.at(0)->size(), 12u);
    EXPECT_EQ(out.description, "ﾂｰﾙ ﾏｯﾋﾟﾝｸﾞ ver 1.0");
    const CParamFile in = generators_test::presetRoundTrip(out, "look.F3M");
    Tool3DMappingData e;
    // The target starts with a picture and the switch on, to show that loading drops the one and
    // clears the other.
    e.picture.makeColour(9, 9, 9);
    e.showDocumentSize = 1;
    ASSERT_EQ(e.load(in), Tool3DMappingData::Load::Applied);
    // Loading leaves e without a picture, and equals compares picture sizes, so d has to lose its
    // picture too.
    d.picture.clear();
    EXPECT_TRUE(e.equals(d));
    EXPECT_EQ(e.lightAngle, d.lightAngle);
    EXPECT_EQ(e.showDocumentSize, 0);
    EXPECT_TRUE(e.picture.empty());
}

TEST(MappingPresetFiles, TheSecondOfTwoSetsWinsAndOtherVersionsAreIgnored)
{
    Tool3DMappingData a, b;
    a.shape = 2, a.distance = 10;
    b.shape = 6, b.distance = 90;
    CParamFile file, second;
    a.save(file);
    b.save(second);
    // Appends the second record's set to the first file. Both sets fill the same fields, so the
    // later one must decide them.
    file.sets.sets.push_back(std::move(second.sets.sets[0]));
    CParamFile in = generators_test::presetRoundTrip(file, "two.F3M");
    Tool3DMappingData got;
    ASSERT_EQ(got.load(in), Tool3DMappingData::Load::Applied);
    EXPECT_EQ(got.shape, 6);
    EXPECT_EQ(got.distance, 90);

    in.description = "ﾂｰﾙ ﾌﾗｸﾀﾙ ver 1.0";
    Tool3DMappingData untouched;
    // A value other than the default 50, so that a refused load which still reset the record would
    // be noticed.
    untouched.distance = 3;
    EXPECT_EQ(untouched.load(in), Tool3DMappingData::Load::OtherVersion);
    EXPECT_EQ(untouched.distance, 3);
}

// Each case saves a default record, replaces one value and loads the result. Integers stop at the
// nearest bound, as 46 becomes 45, while a light angle that is not finite falls back to -45
// instead of a bound. The path of 303 characters is cut to 259, and a lead byte left without its
// second byte is removed.
TEST(MappingPresetValues, HostileValuesAreTakenClampedOrRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        size_t index;
        int32_t value;
        double real;
        std::string text;
        int32_t want;
        double wantReal;
        std::string wantText;
    };
    // index: which value of the set is replaced (5 the light, 8 the path);
    // want: the field after the load.
    const std::string longPath = "C:\\" + std::string(300, 'a');
    const std::string loneLead = std::string("C:\\a") + "\x95";
    for (const Case& c : {
             Case{"shape below", 0, -5, 0, "", 0, 0, ""},
             Case{"shape above", 0, 99, 0, "", 7, 0, ""},
             Case{"distance 0", 1, 0, 0, "", 1, 0, ""},
             Case{"distance huge", 1, INT32_MAX, 0, "", 100, 0, ""},
             Case{"distance negative", 1, INT32_MIN, 0, "", 1, 0, ""},
             Case{"horizontal", 2, 46, 0, "", 45, 0, ""},
             Case{"vertical", 3, -1000, 0, "", -45, 0, ""},
             Case{"repeat", 4, 21, 0, "", 20, 0, ""},
             Case{"repeat 0", 4, 0, 0, "", 1, 0, ""},
             Case{"light NaN", 5, 0, nan, "", 0, -45.0, ""},
             Case{"light infinite", 5, 0, inf, "", 0, -45.0, ""},
             Case{"light above", 5, 0, 1e9, "", 0, 90.0, ""},
             Case{"light below", 5, 0, -271.5, "", 0, -270.0, ""},
             Case{"light taken", 5, 0, -269.25, "", 0, -269.25, ""},
             Case{"tile 2", 6, 2, 0, "", 1, 0, ""},
             Case{"source -1", 7, -1, 0, "", 0, 0, ""},
             Case{"path too long", 8, 0, 0, longPath, 0, 0, longPath.substr(0, 259)},
             Case{"path with a lone lead byte", 8, 0, 0, loneLead, 0, 0, "C:\\a"},
             // Taken as written; the picture loader refuses to open them.
             Case{"UNC path", 8, 0, 0, "\\\\server\\share\\a.bmp", 0, 0, "\\\\server\\share\\a.bmp"},
             Case{"missing picture", 8, 0, 0, "C:\\nowhere\\none.bmp", 0, 0, "C:\\nowhere\\none.bmp"},
             Case{"red", 9, 70000, 0, "", 65535, 0, ""},
             Case{"green", 10, -1, 0, "", 0, 0, ""},
             Case{"blue", 11, 65535, 0, "", 65535, 0, ""},
         }) {
        Tool3DMappingData d;
        CParamFile file;
        d.save(file);
        CParamSet* set = file.sets.at(0);
        // The replacement has the kind its position expects; a wrong kind would be skipped and
        // never reach the clamping.
        if (c.index == 5)
            set->values[5].reset(new CDoubleParam(c.real));
        else if (c.index == 8)
            set->values[8].reset(new CStringParam(c.text));
        else
            set->values[c.index].reset(new CLongParam(c.value));
        Tool3DMappingData got;
        ASSERT_EQ(got.load(file), Tool3DMappingData::Load::Applied) << c.what;
        // Laid out in file order so that a case's index finds its field. The zeros hold the places
        // of the light and the path, which are checked separately.
        const int32_t fields[12] = {got.shape,         got.distance,    got.horizontalAngle, got.verticalAngle,
                                    got.textureRepeat, 0,               got.tileTexture,     got.textureSource,
                                    0,                 got.colorRed,    got.colorGreen,      got.colorBlue};
        if (c.index == 5)
            EXPECT_EQ(got.lightAngle, c.wantReal) << c.what;
        else if (c.index == 8)
            EXPECT_EQ(got.textureFile, c.wantText) << c.what;
        else
            EXPECT_EQ(fields[c.index], c.want) << c.what;
    }
    // A value of another kind is skipped: the default stays.
    Tool3DMappingData d;
    CParamFile file;
    d.save(file);
    // The text is not read as the number 77, nor the integer 3 as a real, so both fields keep
    // their defaults.
    file.sets.at(0)->values[1].reset(new CStringParam("77"));
    file.sets.at(0)->values[5].reset(new CLongParam(3));
    Tool3DMappingData got;
    got.load(file);
    EXPECT_EQ(got.distance, 50);
    EXPECT_EQ(got.lightAngle, -45.0);
}

} // namespace
} // namespace QV
