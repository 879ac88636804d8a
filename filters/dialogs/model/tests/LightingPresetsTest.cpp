// Preset files of the lighting dialog as parameter packages: the sets a
// save writes, what a load takes back, and every shape it refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "filters/dialogs/model/LightingPresets.h"
#include "filters/dialogs/model/LightingStyles.h"

namespace QV::lighting_presets_test {
namespace {

using namespace LightingPresets;

// Derived fields depend on this scale, so the style, the load and DeriveLight must all be given
// the same one for their results to compare equal.
const LightPanelScale kPanel{240, 120, 169, 4.0f};

TEST(LightingPresets, SavingTwoLightsWritesFourSetsInOrder)
{
    FilterLightingParam b = FilterLightingParam::defaults();
    // Style 7 builds two lights behind the placeholder, so the list has three entries and the save
    // writes 3 + 1 sets.
    LightingStyles::apply(7, kPanel, b);
    b.lights[2].colour = ColorWRGB(1, 2, 3);
    CParamPackage package;
    package.AddNewSet();
    // The package already holds one empty set, and a final count of exactly four shows that it
    // does not stay beside the saved ones.
    toPackage(b, package);
    ASSERT_EQ(package.size(), 4u);
    const LightSourceParam* records[] = {&b.lights[0], &b.lights[1], &b.lights[2], &b.ambient};
    for (size_t s = 0; s < 4; ++s) {
        const LightSourceParam& l = *records[s];
        // This order is the layout of a set. The index and the pixel fields are not among the
        // twelve values, so a load has to make them anew.
        const int32_t want[12] = {l.kind, l.x, l.y, l.height, l.targetX, l.targetY, l.spreadAngle, l.bandWidth,
                                  l.strength, l.colour.red, l.colour.green, l.colour.blue};
        ASSERT_EQ(package.at(s)->size(), 12u);
        for (size_t i = 0; i < 12; ++i) {
            ASSERT_NE(package.at(s)->longAt(i), nullptr);
            EXPECT_EQ(package.at(s)->longAt(i)->value, want[i]) << s << "," << i;
        }
    }
    // Loading it back restores the two lights, derived, and the ambient.
    FilterLightingParam back = FilterLightingParam::defaults();
    ASSERT_EQ(fromFile(kHeader, package, kPanel, back), Load::Loaded);
    ASSERT_EQ(back.lights.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.lights[i].index, int(i));
        EXPECT_EQ(back.lights[i].x, b.lights[i].x);
        EXPECT_EQ(back.lights[i].colour, b.lights[i].colour);
        // Deriving a second time changes nothing only if the load has already derived the light.
        LightSourceParam again = back.lights[i];
        DeriveLight(again, kPanel);
        EXPECT_EQ(again, back.lights[i]);
    }
    EXPECT_EQ(back.lights[2].xPixels, b.lights[2].xPixels);
    // The index is not stored: the style had set the ambient's to 2, its number of lights, and the
    // load gives 0.
    EXPECT_EQ(back.ambient.index, 0);
    EXPECT_EQ(back.ambient.strength, 30);
    EXPECT_EQ(back.ambient.xPixels, 0);   // never derived
}

// Builds sets of twelve values that a load accepts: 1 lies within every control's range except the
// height's, which starts at 10, so value 3 gets 100.
CParamPackage package(int sets, const std::function<void(CParamSet&, int)>& fill = {})
{
    CParamPackage p;
    for (int s = 0; s < sets; ++s) {
        CParamSet* set = p.AddNewSet();
        for (int i = 0; i < 12; ++i)
            set->Add(new CLongParam(i == 3 ? 100 : 1));
        // The hook runs once the twelve values are in place, so it can drop, add or replace one.
        // An empty std::function would throw if called, hence the test.
        if (fill)
            fill(*set, s);
    }
    return p;
}

TEST(LightingPresets, RefusedShapesLeaveTheLights)
{
    struct Case {
        const char* what;
        std::string header;
        CParamPackage p;
        Load result;
    };
    std::vector<Case> cases;
    // Three sets are an acceptable package, so in these two cases only the header can cause the
    // refusal.
    cases.push_back({"foreign header", "ﾌｨﾙﾀ 何か ver 1.0", package(3), Load::NotLighting});
    cases.push_back({"empty header", "", package(3), Load::NotLighting});
    cases.push_back({"one set", kHeader, package(1), Load::Refused});
    cases.push_back({"no set", kHeader, package(0), Load::Refused});
    cases.push_back({"103 sets", kHeader, package(103), Load::Refused});
    // The faulty set differs from case to case (middle, last, first), which shows that the
    // placeholder's and the ambient's sets are checked like the light's.
    cases.push_back({"eleven values", kHeader, package(3, [](CParamSet& s, int n) {
                         if (n == 1)
                             s.values.pop_back();
                     }),
                     Load::Refused});
    cases.push_back({"thirteen values", kHeader, package(3, [](CParamSet& s, int n) {
                         if (n == 2)
                             s.Add(new CLongParam(0));
                     }),
                     Load::Refused});
    cases.push_back({"a float", kHeader, package(3, [](CParamSet& s, int n) {
                         if (n == 0)
                             s.values[4].reset(new CDoubleParam(1.5));
                     }),
                     Load::Refused});
    cases.push_back({"a text", kHeader, package(3, [](CParamSet& s, int n) {
                         if (n == 2)
                             s.values[11].reset(new CStringParam("x"));
                     }),
                     Load::Refused});
    for (Case& c : cases) {
        FilterLightingParam b = FilterLightingParam::defaults();
        EXPECT_EQ(fromFile(c.header, c.p, kPanel, b), c.result) << c.what;
        // A fault in the last set must be found before anything is stored, or the record would be
        // left half loaded.
        EXPECT_EQ(b, FilterLightingParam::defaults()) << c.what;
    }
    FilterLightingParam b = FilterLightingParam::defaults();
    // The largest package taken: 102 sets are 101 list entries, placeholder included, and the
    // ambient. One more is refused above.
    EXPECT_EQ(fromFile(kHeader, package(102), kPanel, b), Load::Loaded);
    EXPECT_EQ(b.lights.size(), 101u);
}

TEST(LightingPresets, EveryValueIsHeldToItsControl)
{
    // All four arrays use the order of the values in a set, so a column reads as one control: a
    // height of 0 is held to 10, and 0x7FFFFFFF to 1000.
    const int32_t low[12] = {-5, -5000, -5000, 0, -5000, -5000, 0, 0, 0, -1, -1, -1};
    const int32_t high[12] = {9, 5000, 5000, 0x7FFFFFFF, 5000, 5000, 90, 101, 1000, 70000, 70000, 70000};
    const int32_t lowHeld[12] = {0, -1000, -1000, 10, -1000, -1000, 1, 1, 1, 0, 0, 0};
    const int32_t highHeld[12] = {2, 1000, 1000, 1000, 1000, 1000, 89, 100, 200, 65535, 65535, 65535};
    // Set 1 gets the low values, sets 0 and 2 the high ones, so the ambient in the last set is
    // tested at its upper end.
    CParamPackage p = package(3, [&](CParamSet& s, int n) {
        for (int i = 0; i < 12; ++i)
            static_cast<CLongParam*>(s.values[size_t(i)].get())->value = n == 1 ? low[i] : high[i];
    });
    FilterLightingParam b;
    // Only a wrong shape refuses a package; values out of range are clamped and the load succeeds.
    ASSERT_EQ(fromFile(kHeader, p, kPanel, b), Load::Loaded);
    auto fields = [](const LightSourceParam& l) {
        return std::vector<int32_t>{l.kind, l.x, l.y, l.height, l.targetX, l.targetY, l.spreadAngle, l.bandWidth,
                                    l.strength, l.colour.red, l.colour.green, l.colour.blue};
    };
    EXPECT_EQ(fields(b.lights[1]), std::vector<int32_t>(lowHeld, lowHeld + 12));
    EXPECT_EQ(fields(b.lights[0]), std::vector<int32_t>(highHeld, highHeld + 12));
    // The ambient's strength stops at 100.
    EXPECT_EQ(b.ambient.strength, 100);
}

} // namespace
} // namespace QV::lighting_presets_test
