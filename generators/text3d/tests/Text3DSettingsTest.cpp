// The 3D text's settings: defaults, the preview comparison, "初期設定",
// preset files through the parameter-set writer and reader, hostile preset
// values and the picture's rebuild.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>

#include "generators/common/tests/PresetRoundTrip.h"
#include "generators/common/tests/Surface3DKit.h"
#include "generators/text3d/Tool3DString.h"
#include "generators/text3d/Tool3DStringData.h"
#include "ui/common/params/IniProfileStore.h"
#include "ui/common/params/ParamFile.h"

namespace text3d_settings_test {

using QV::Tool3DStringData;

// A record whose text, font, slant and thickness are not the defaults.
Tool3DStringData edited(const char* text, const char* font, int32_t thickness)
{
    // Fields not named here keep the default record's values, so a caller can tell which ones a
    // later step moved.
    Tool3DStringData d;
    d.text = text;
    d.fontName = font;
    d.italic = 1;
    d.thickness = thickness;
    return d;
}

// Fixture for the tests that send a preset through presetRoundTrip; the Text3DPresetValues tests
// hand a CParamFile straight to loadPreset. It holds no state, so records and files belong to the
// test that makes them.
class PresetFile : public ::testing::Test {
protected:
    // Writes the file and reads it back as the dialog's loader would.
    Tool3DStringData::Load roundTrip(const CParamFile& out, Tool3DStringData& into)
    {
        // The result goes back unchecked, so a test can expect a refusal as well as Applied.
        return into.loadPreset(generators_test::presetRoundTrip(out, "a.F3S"));
    }
};

// The defaults are pinned as literals because other tests lean on them: a non-finite light angle
// falls back to -45, and a distance that cannot be read stays 50.
TEST(Text3DSettings, DefaultsAreTheTable)
{
    const Tool3DStringData d;
    EXPECT_EQ(d.text, "TarVelin2");
    EXPECT_EQ(d.fontName, "ＭＳ ゴシック");
    EXPECT_EQ(d.italic, 0);
    EXPECT_EQ(d.thickness, 50);
    generators_test::expectSurfaceDefaults(d);
    // A fresh record has no picture: null pixels go together with zero sizes.
    EXPECT_EQ(d.texturePixels, nullptr);
    EXPECT_EQ(d.textureWidth, 0);
    EXPECT_EQ(d.textureHeight, 0);
    // savePreset writes this string as the file's description, and a load refuses a file whose
    // description differs. Changing it therefore shuts out presets saved before.
    EXPECT_STREQ(Tool3DStringData::kVersion, "ﾂｰﾙ 3D文字 ver 1.0");
}

// The dialog skips a preview while current() equals previewed(). A field missing from operator==
// would leave an outdated picture on the screen after that field was edited.
TEST(Text3DSettings, EqualityTakesEveryPreviewedFieldButNotTheOutlineOrPixels)
{
    using Change = void (*)(Tool3DStringData&);
    // Each entry moves one field off its default, so a failure names the field by its index.
    // -45.000001 against -45 shows that the light angle is compared without tolerance, and the
    // font entry that a difference in letter case alone counts.
    const Change differ[] = {
        [](Tool3DStringData& d) { d.text = "TarVelin3"; },
        [](Tool3DStringData& d) { d.fontName = "ｍｓ ゴシック"; },
        [](Tool3DStringData& d) { d.textureFile = "a.bmp"; },
        [](Tool3DStringData& d) { d.italic = 1; },
        [](Tool3DStringData& d) { d.distance = 51; },
        [](Tool3DStringData& d) { d.horizontalAngle = -1; },
        [](Tool3DStringData& d) { d.verticalAngle = 1; },
        [](Tool3DStringData& d) { d.thickness = 49; },
        [](Tool3DStringData& d) { d.textureRepeat = 5; },
        [](Tool3DStringData& d) { d.lightAngle = -45.000001; },
        [](Tool3DStringData& d) { d.tileTexture = 1; },
        [](Tool3DStringData& d) { d.textureSource = 0; },
        [](Tool3DStringData& d) { d.colorRed = 0xFFFE; },
        [](Tool3DStringData& d) { d.colorGreen = 1; },
        [](Tool3DStringData& d) { d.colorBlue = 1; },
        [](Tool3DStringData& d) { d.textureWidth = 10; },
        [](Tool3DStringData& d) { d.textureHeight = 10; },
    };
    for (size_t i = 0; i < std::size(differ); ++i) {
        // A new pair for each entry keeps the changes from adding up.
        Tool3DStringData a, b;
        differ[i](b);
        EXPECT_FALSE(a == b) << "change " << i;
    }
    Tool3DStringData a, b;
    // The pixels are a local array, so nothing that frees the picture, such as freePicture or a
    // load, may be called on b.
    uint8_t pixel[4] = {};
    b.showDocumentSize = 1;
    b.texturePixels = pixel;
    EXPECT_TRUE(a == b);
    // The first preview always runs: distance -1 differs from every record.
    Tool3DStringData never;
    // A load and the dialog's number fields both clamp distance to 1 to 100, so -1 does not come
    // from them. The dialog plants it in previewed() when it opens.
    never.distance = -1;
    EXPECT_FALSE(never == a);
}

// OnDefaults in the dialog calls restoreDefaults and then previews without rebuilding the texture,
// so the picture has to survive with its pointer and both sizes. Font, slant, angles and thickness
// go back to the defaults.
TEST(Text3DSettings, RestoreDefaultsKeepsTextAndPicture)
{
    uint8_t pixels[4] = {1, 2, 3, 4};
    Tool3DStringData d = edited("ABC", "Other", 9);
    generators_test::moveSurfaceAway(d);
    d.texturePixels = pixels;
    d.textureWidth = 1;
    d.textureHeight = 1;
    d.restoreDefaults();
    const Tool3DStringData def;
    EXPECT_EQ(d.text, "ABC");
    generators_test::expectRestoredSurfaceKept(d);
    // The pointer itself must be the same: restoring may neither free the pixels nor replace them
    // with a copy.
    EXPECT_EQ(d.texturePixels, pixels);
    EXPECT_EQ(d.textureWidth, 1);
    EXPECT_EQ(d.textureHeight, 1);
    EXPECT_EQ(d.fontName, def.fontName);
    EXPECT_EQ(d.italic, 0);
    EXPECT_EQ(d.horizontalAngle, 0);
    EXPECT_EQ(d.verticalAngle, 0);
    EXPECT_EQ(d.thickness, 50);
}

// The controls edit current(), and previewed() is the copy taken when a preview starts. If both
// were one object they would compare equal at all times and renderPreview would return without
// drawing. Repeated calls must give the same object, or edits would be lost between handlers.
TEST(Text3DSettings, TheProgramKeepsTwoRecords)
{
    EXPECT_NE(&Tool3DStringData::current(), &Tool3DStringData::previewed());
    EXPECT_EQ(&Tool3DStringData::current(), &Tool3DStringData::current());
}

// Thickness 1 is the lowest value a load accepts, and the text, font and path hold two-byte
// characters, so both must pass through the file unchanged.
TEST_F(PresetFile, SavedValuesComeBackExactly)
{
    Tool3DStringData d = edited("あい TarVelin", "ＭＳ Ｐゴシック", 1);
    generators_test::setPresetSurface(d);
    d.textureFile = "C:\\絵\\picture.bmp";
    CParamFile out;
    d.savePreset(out);
    ASSERT_EQ(out.sets.size(), 1u);
    // One parameter for each stored field. The rows of HostileValuesAreClampedOrCut address them
    // by place: 0 text, 2 italic, 3 distance, 8 light angle, 11 picture path, 12 to 14 the colour.
    EXPECT_EQ(out.sets.at(0)->size(), 15u);
    EXPECT_EQ(out.description, Tool3DStringData::kVersion);

    Tool3DStringData back;
    // Gives the target a picture beforehand, so that the load has one to get rid of.
    back.makeColourTexture();
    ASSERT_EQ(roundTrip(out, back), Tool3DStringData::Load::Applied);
    Tool3DStringData expected = d;
    expected.showDocumentSize = 0;
    EXPECT_TRUE(back == expected);
    // Compared exactly: writing and reading the file may not round the double.
    EXPECT_EQ(back.lightAngle, d.lightAngle);
    // Equality ignores this flag and the preset does not store it, so it needs a check of its own;
    // a load leaves it 0.
    EXPECT_EQ(back.showDocumentSize, 0);
    // The old picture was freed, the loaded record has none.
    EXPECT_EQ(back.texturePixels, nullptr);
    EXPECT_EQ(back.textureWidth, 0);
}

// A preset file may hold more than one set, and loadPreset takes the last one instead of the first
// or a mixture.
TEST_F(PresetFile, TheLastOfTwoSetsWins)
{
    Tool3DStringData first, second;
    first.distance = 10;
    second.distance = 90;
    second.text = "two";
    CParamFile out;
    first.savePreset(out);
    CParamFile other;
    second.savePreset(other);
    // The second record's set is moved behind the first, so the file holds distance 10 and then
    // 90; 90 has to come back.
    out.sets.sets.push_back(std::move(other.sets.sets[0]));
    Tool3DStringData back;
    ASSERT_EQ(roundTrip(out, back), Tool3DStringData::Load::Applied);
    EXPECT_EQ(back.distance, 90);
    EXPECT_EQ(back.text, "two");
}

// The description differs in one character, 1.0 against 1.1, so it must be compared whole. A
// refusal has to leave the record untouched, because the dialog then puts its picture pointer back
// into that same record.
TEST_F(PresetFile, AnotherToolsFileChangesNothing)
{
    Tool3DStringData d;
    d.distance = 3;
    CParamFile out;
    Tool3DStringData().savePreset(out);
    out.description = "ﾂｰﾙ 3D文字 ver 1.1";
    ASSERT_EQ(roundTrip(out, d), Tool3DStringData::Load::OtherDescription);
    EXPECT_EQ(d.distance, 3);
}

// What a preset value becomes: taken, clamped or cut.
TEST(Text3DPresetValues, HostileValuesAreClampedOrCut)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // index is the parameter's place in the saved set, value is what replaces it there, and check
    // looks at the loaded record. The values are allocated while the table is built, and a set
    // takes one over when its row runs.
    struct Row {
        const char* name;
        size_t index;
        CBaseParam* value;
        void (*check)(const Tool3DStringData&);
    };
    // Text is kept up to 80 bytes, so 20 of these are dropped. In the pair row, 79 letters and one
    // two-byte character would need 81 bytes; the half that fits is dropped too, which leaves 79.
    const std::string longText(100, 'A');
    // Numbers go to the nearest end of their range: light 1000 becomes 90 and -300 becomes -270.
    // NaN and infinity have no sensible end and give the default -45. The switches are clamped to
    // 0 and 1 as numbers, not tested for non-zero, so 7 gives 1 but -1 gives 0.
    const Row rows[] = {
        {"distance 0", 3, new CLongParam(0), [](const Tool3DStringData& d) { EXPECT_EQ(d.distance, 1); }},
        {"distance huge", 3, new CLongParam(1 << 30), [](const Tool3DStringData& d) { EXPECT_EQ(d.distance, 100); }},
        {"distance negative", 3, new CLongParam(-5), [](const Tool3DStringData& d) { EXPECT_EQ(d.distance, 1); }},
        {"angle -90", 4, new CLongParam(-90), [](const Tool3DStringData& d) { EXPECT_EQ(d.horizontalAngle, -45); }},
        {"angle 46", 5, new CLongParam(46), [](const Tool3DStringData& d) { EXPECT_EQ(d.verticalAngle, 45); }},
        {"thickness 0", 6, new CLongParam(0), [](const Tool3DStringData& d) { EXPECT_EQ(d.thickness, 1); }},
        {"thickness 101", 6, new CLongParam(101), [](const Tool3DStringData& d) { EXPECT_EQ(d.thickness, 100); }},
        {"repeat 21", 7, new CLongParam(21), [](const Tool3DStringData& d) { EXPECT_EQ(d.textureRepeat, 20); }},
        {"repeat 0", 7, new CLongParam(0), [](const Tool3DStringData& d) { EXPECT_EQ(d.textureRepeat, 1); }},
        {"light NaN", 8, new CDoubleParam(nan), [](const Tool3DStringData& d) { EXPECT_EQ(d.lightAngle, -45.0); }},
        {"light inf", 8, new CDoubleParam(inf), [](const Tool3DStringData& d) { EXPECT_EQ(d.lightAngle, -45.0); }},
        {"light 1000", 8, new CDoubleParam(1000), [](const Tool3DStringData& d) { EXPECT_EQ(d.lightAngle, 90.0); }},
        {"light -300", 8, new CDoubleParam(-300), [](const Tool3DStringData& d) { EXPECT_EQ(d.lightAngle, -270.0); }},
        {"light taken", 8, new CDoubleParam(-200.25), [](const Tool3DStringData& d) { EXPECT_EQ(d.lightAngle, -200.25); }},
        {"italic 7", 2, new CLongParam(7), [](const Tool3DStringData& d) { EXPECT_EQ(d.italic, 1); }},
        {"tile -1", 9, new CLongParam(-1), [](const Tool3DStringData& d) { EXPECT_EQ(d.tileTexture, 0); }},
        {"source 2", 10, new CLongParam(2), [](const Tool3DStringData& d) { EXPECT_EQ(d.textureSource, 1); }},
        {"red -1", 12, new CLongParam(-1), [](const Tool3DStringData& d) { EXPECT_EQ(d.colorRed, 0); }},
        {"green 70000", 13, new CLongParam(70000), [](const Tool3DStringData& d) { EXPECT_EQ(d.colorGreen, 0xFFFF); }},
        {"blue taken", 14, new CLongParam(0x8000), [](const Tool3DStringData& d) { EXPECT_EQ(d.colorBlue, 0x8000); }},
        {"text of 100 bytes", 0, new CStringParam(longText),
         [](const Tool3DStringData& d) { EXPECT_EQ(d.text, std::string(80, 'A')); }},
        {"text cut inside a pair", 0, new CStringParam(std::string(79, 'A') + "あい"),
         [](const Tool3DStringData& d) { EXPECT_EQ(d.text, std::string(79, 'A')); }},
        {"text ending in a lead byte", 0, new CStringParam("AB\x82"),
         [](const Tool3DStringData& d) { EXPECT_EQ(d.text, "AB"); }},
        {"UNC picture kept as text", 11, new CStringParam("\\\\server\\share\\a.bmp"),
         [](const Tool3DStringData& d) {
             // The load stores the path as it stands. The refusal comes later, in rebuildPicture,
             // which does not hand such a path to its reader.
             EXPECT_EQ(d.textureFile, "\\\\server\\share\\a.bmp");
             EXPECT_FALSE(Tool3DStringData::pictureAllowed(d.textureFile));
         }},
        {"long picture path cut", 11, new CStringParam("C:\\" + std::string(300, 'p')),
         [](const Tool3DStringData& d) { EXPECT_EQ(d.textureFile.size(), Tool3DStringData::kMaxPathBytes); }},
        {"wrong type leaves the default", 3, new CStringParam("12"),
         [](const Tool3DStringData& d) { EXPECT_EQ(d.distance, 50); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CParamFile file;
        Tool3DStringData().savePreset(file);
        // The set owns its values: reset frees the default one and takes over the row's. A value
        // of the wrong type is passed over and not converted, so the string "12" leaves distance
        // at 50.
        file.sets.at(0)->values[row.index].reset(row.value);
        Tool3DStringData d;
        // The file object is loaded without going through the disk, so NaN and odd types reach
        // loadPreset exactly as built.
        ASSERT_EQ(d.loadPreset(file), Tool3DStringData::Load::Applied);
        row.check(d);
    }
}

// A load starts from a default record and not from the target's values: the set ends after the
// text, and the 9 set beforehand is gone.
TEST(Text3DPresetValues, AShortSetTakesWhatItHas)
{
    CParamFile file;
    file.description = Tool3DStringData::kVersion;
    CParamSet* set = file.sets.AddNewSet();
    set->Add(new CStringParam("short"));
    Tool3DStringData d;
    d.distance = 9;
    ASSERT_EQ(d.loadPreset(file), Tool3DStringData::Load::Applied);
    EXPECT_EQ(d.text, "short");
    EXPECT_EQ(d.distance, 50);   // the default record's
}

// The rule looks at the path's text alone. It refuses an empty path, two leading separators of
// either kind, and a device name as the last part, whatever its letter case or extension. The
// whole name has to match, so console.bmp passes although it begins with CON.
TEST(Text3DPresetValues, PicturePathsThatMayBeOpened)
{
    struct Row {
        const char* path;
        bool allowed;
    };
    const Row rows[] = {
        {"C:\\pictures\\a.bmp", true},
        {"a.png", true},
        {"C:\\絵\\表.bmp", true},   // trail bytes 0x5C are no separators
        {"", false},
        {"\\\\server\\share\\a.bmp", false},
        {"//server/share/a.bmp", false},
        {"\\\\.\\PhysicalDrive0", false},
        {"\\\\?\\C:\\a.bmp", false},
        {"C:\\dir\\CON", false},
        {"nul.bmp", false},
        {"C:\\com1.png", false},
        {"lpt9", false},
        {"C:\\console.bmp", true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Tool3DStringData::pictureAllowed(row.path), row.allowed) << row.path;
}

// One record goes through three states in turn: plain colour, picture from a file, and the drawing
// colour after a file that cannot be used.
TEST(Text3DPicture, RebuildFromColourFileOrFallback)
{
    const QV::Color16 drawing(0x1200, 0x3400, 0x5600, 0xFFFF);
    int reads = 0;
    // Stands in for the dialog's loader: it knows a single path, yields 2 x 1 pixels of four
    // bytes, and counts its calls.
    auto reader = [&reads](const std::string& path, int& w, int& h, std::vector<uint8_t>& rgba) {
        ++reads;
        if (path != "C:\\ok.bmp")
            return false;
        w = 2;
        h = 1;
        rgba = {1, 2, 3, 4, 5, 6, 7, 8};
        return true;
    };
    Tool3DStringData d;
    d.colorRed = 0xAB00;
    ASSERT_TRUE(d.rebuildPicture(reader, drawing));
    // A plain colour needs no file, so the reader is not called. The picture is 10 x 10 with four
    // bytes a pixel, 400 in all, which makes index 399 the last alpha. Channels keep their high
    // byte: 0xAB00 gives 0xAB.
    EXPECT_EQ(reads, 0);
    ASSERT_EQ(d.textureWidth, 10);
    EXPECT_EQ(d.texturePixels[0], 0xAB);
    EXPECT_EQ(d.texturePixels[399], 255);

    d.textureSource = 0;
    d.textureFile = "C:\\ok.bmp";
    ASSERT_TRUE(d.rebuildPicture(reader, drawing));
    EXPECT_EQ(d.textureWidth, 2);
    EXPECT_EQ(d.texturePixels[7], 8);
    // A file that loads leaves the colour fields alone.
    EXPECT_EQ(d.colorRed, 0xAB00);

    // On failure the result is false, the drawing colour goes into the colour fields and a plain
    // texture is built from it, so there are still pixels to render with. textureSource stays 0,
    // so a later rebuild tries the file again.
    for (const char* bad : {"C:\\missing.bmp", "\\\\server\\a.bmp"}) {
        d.textureFile = bad;
        EXPECT_FALSE(d.rebuildPicture(reader, drawing)) << bad;
        EXPECT_EQ(d.textureSource, 0);
        EXPECT_EQ(d.colorRed, 0x1200);
        ASSERT_EQ(d.textureWidth, 10);
        EXPECT_EQ(d.texturePixels[1], 0x34);
    }
    EXPECT_EQ(reads, 2);   // the network path was never read
    // The record holds its pixels by raw pointer, so the test has to free them.
    d.freePicture();
}

TEST(Text3DPicture, SetupModelPassesTheRecord)
{
    Tool3DStringData d;
    d.lightAngle = 0;
    d.verticalAngle = 10;
    d.horizontalAngle = -20;
    QV::Tool3DString model;
    const QV::Color16 drawing(1, 2, 3, 0x7777);
    d.setupModel(model, 384, drawing);
    // The model's side is 2.5 times the nominal size: 384 gives 960, and 10 gives 25 further down.
    EXPECT_EQ(model.width, 960);
    EXPECT_EQ(model.height, 960);
    EXPECT_EQ(model.verticalAngle, 10.0f);
    EXPECT_EQ(model.horizontalAngle, -20.0f);
    // With a plain colour, red, green and blue come from the record and the alpha from the drawing
    // colour. With a picture from a file the drawing colour is used whole.
    EXPECT_EQ(model.surfaceColor, QV::Color16(0xFFFF, 0, 0, 0x7777));
    EXPECT_FLOAT_EQ(model.lightPosition[0], 0.0f);
    // At light angle 0 the light has x 0, z -1000 and y -1000 times the square root of 2.
    EXPECT_FLOAT_EQ(model.lightPosition[1], -1414.2135f);
    EXPECT_FLOAT_EQ(model.lightPosition[2], -1000.0f);
    d.textureSource = 0;
    // The same model is set up a second time, as the dialog does with its renderer, so the earlier
    // size and colour must be overwritten.
    d.setupModel(model, 10, drawing);
    EXPECT_EQ(model.surfaceColor, drawing);
    EXPECT_EQ(model.width, 25);
    // distance 1 gives trunc(M x 0.208), 100 gives M.
    EXPECT_EQ(Tool3DStringData::nominalSize(384, 1), 79);
    EXPECT_EQ(Tool3DStringData::nominalSize(384, 100), 384);
    // At distance 50 the factor is 0.8 x 0.5 + 0.2 = 0.6, and 640 x 0.6 = 384.
    EXPECT_EQ(Tool3DStringData::nominalSize(640, 50), 384);
}

} // namespace text3d_settings_test
