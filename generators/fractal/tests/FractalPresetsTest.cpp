/*
 * Checks how fractal settings travel between FractalParams and a parameter file. save writes a set
 * of ten values, four longs and then six doubles, and load finds them again by position and type.
 * The cases build such files in memory through settingsFile, damage one thing at a time and look
 * at both the Load result and the settings left behind. An integer out of range is pulled to its
 * nearest limit, while a bad coordinate range, a short set or a wrong type is refused and changes
 * nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <limits>
#include <random>
#include <string>

#include "generators/fractal/FractalPresets.h"
#include "ui/common/params/IniProfileStore.h"
#include "ui/common/params/ParamFile.h"

namespace QV {
namespace {

namespace fs = std::filesystem;

// The members at positions 0 to 3 of a set, in that order; kDoubleValues goes on with positions 4
// to 9.
constexpr int32_t FractalParams::*kLongValues[] = {&FractalParams::type, &FractalParams::colouring,
                                                   &FractalParams::colourStep, &FractalParams::maxIterations};
constexpr double FractalParams::*kDoubleValues[] = {&FractalParams::xMin, &FractalParams::xMax, &FractalParams::yMin,
                                                    &FractalParams::yMax, &FractalParams::pRe,  &FractalParams::pIm};

TEST(FractalPresets, EveryValueRoundTripsThroughAFileInItsOrder)
{
    FractalParams p;
    p.type = 6;
    p.colouring = 9;
    p.colourStep = 7;
    p.maxIterations = 9999;
    // Compared with exact equality after the round trip, so a writer that rounded these fifteen
    // digits would fail.
    p.xMin = -0.123456789012345;
    p.xMax = 0.5;
    p.yMin = -1e-7;
    p.yMax = 2.75;
    p.pRe = 0.3;
    p.pIm = -0.49;
    CParamFile out;
    FractalPresets::save(p, out);
    EXPECT_EQ(out.description, std::string("\xC2\xB0\xD9 \xCC\xD7\xB8\xC0\xD9 ver 1.0"));
    ASSERT_EQ(out.sets.size(), 1u);
    ASSERT_EQ(out.sets.at(0)->size(), 10u);
    // Position 3 is the last of the four longs and position 4 the first double, which pins down
    // where the types change.
    EXPECT_EQ(out.sets.at(0)->longAt(3)->value, 9999);
    EXPECT_EQ(out.sets.at(0)->doubleAt(4)->value, p.xMin);

    const CParamFile in = generators_test::presetRoundTrip(out, "view.FFR");

    FractalParams q;
    ASSERT_EQ(FractalPresets::load(in, q), FractalPresets::Load::Applied);
    // The file's ten values, in its order.
    int index = 0;
    // index runs on through both loops, so a failure reported as value 4 means xMin.
    for (int32_t FractalParams::*v : kLongValues)
        EXPECT_EQ(q.*v, p.*v) << "value " << index++;
    for (double FractalParams::*v : kDoubleValues)
        EXPECT_EQ(q.*v, p.*v) << "value " << index++;
}

// The defaults form a set that load accepts unchanged, so a case needs to alter just the field it
// is about.
struct Values {
    int32_t type = 1, colouring = 2, step = 3, max = 40;
    double xMin = -1, xMax = 1, yMin = -0.5, yMax = 0.5, pRe = 0.1, pIm = 0.2;
};

// Makes one set per Values in the given order, with the longs added before the doubles as load
// expects them.
CParamFile settingsFile(std::initializer_list<Values> sets)
{
    CParamFile f;
    f.description = FractalPresets::kDescription;
    for (const Values& v : sets) {
        CParamSet* s = f.sets.AddNewSet();
        for (int32_t i : {v.type, v.colouring, v.step, v.max})
            s->Add(new CLongParam(i));
        for (double d : {v.xMin, v.xMax, v.yMin, v.yMax, v.pRe, v.pIm})
            s->Add(new CDoubleParam(d));
    }
    return f;
}

TEST(FractalPresets, HostileValuesAreClampedOrRefuseTheFile)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        Values v;
        FractalPresets::Load result;
        int32_t type, colouring, step, max;  // when applied
    };
    using L = FractalPresets::Load;
    // Starts from the valid defaults, lets f change them and returns the result, so a row differs
    // from the valid one just in what its label names.
    auto with = [](auto f) { Values v; f(v); return v; };
    // The refused rows end in zeros that are never compared. In the last row both ends are finite,
    // but 1e308 - (-1e308) is 2e308, above the largest double, so the width overflows to infinity.
    const Case cases[] = {
        {"valid", Values{}, L::Applied, 1, 2, 3, 40},
        {"type 7", with([](Values& v) { v.type = 7; }), L::Applied, 6, 2, 3, 40},
        {"type -3", with([](Values& v) { v.type = -3; }), L::Applied, 0, 2, 3, 40},
        {"colouring 10", with([](Values& v) { v.colouring = 10; }), L::Applied, 1, 9, 3, 40},
        {"step 0", with([](Values& v) { v.step = 0; }), L::Applied, 1, 2, 1, 40},
        {"step 150", with([](Values& v) { v.step = 150; }), L::Applied, 1, 2, 99, 40},
        {"iterations 0", with([](Values& v) { v.max = 0; }), L::Applied, 1, 2, 3, 1},
        {"iterations 12345", with([](Values& v) { v.max = 12345; }), L::Applied, 1, 2, 3, 9999},
        {"reversed x", with([](Values& v) { std::swap(v.xMin, v.xMax); }), L::Refused, 0, 0, 0, 0},
        {"empty y", with([](Values& v) { v.yMax = v.yMin; }), L::Refused, 0, 0, 0, 0},
        {"infinite x", with([&](Values& v) { v.xMax = inf; }), L::Refused, 0, 0, 0, 0},
        {"x not a number", with([&](Values& v) { v.xMin = nan; }), L::Refused, 0, 0, 0, 0},
        {"constant not a number", with([&](Values& v) { v.pIm = nan; }), L::Refused, 0, 0, 0, 0},
        {"range too wide to measure", with([](Values& v) { v.xMin = -1e308; v.xMax = 1e308; }), L::Refused, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        FractalParams p;
        // Keeps the starting values, so that a refused load can be shown to have left the sampled
        // fields alone.
        const FractalParams before = p;
        EXPECT_EQ(FractalPresets::load(settingsFile({c.v}), p), c.result) << c.what;
        if (c.result == L::Applied) {
            EXPECT_EQ(p.type, c.type) << c.what;
            EXPECT_EQ(p.colouring, c.colouring) << c.what;
            EXPECT_EQ(p.colourStep, c.step) << c.what;
            EXPECT_EQ(p.maxIterations, c.max) << c.what;
        } else {
            EXPECT_EQ(p.xMin, before.xMin) << c.what;
            EXPECT_EQ(p.type, before.type) << c.what;
            EXPECT_EQ(p.maxIterations, before.maxIterations) << c.what;
        }
    }
}

TEST(FractalPresets, ShortSetsWrongTypesAndOtherToolsChangeNothing)
{
    // One p goes through all four loads. The files hold xMin -1, so the check for -2.2 at the end
    // would show a value that slipped through.
    FractalParams p;
    CParamFile other = settingsFile({Values{}});
    // Shares its first four bytes and the ver 1.0 ending with the fractal description, so a match
    // on those parts alone is not enough.
    other.description = "\xC2\xB0\xD9 \xB8\xDE\xD7\xC3\xDE\xB0\xBC\xAE\xDD ver 1.0";
    EXPECT_EQ(FractalPresets::load(other, p), FractalPresets::Load::OtherDescription);
    CParamFile shortSet = settingsFile({Values{}});
    shortSet.sets.at(0)->values.pop_back();
    EXPECT_EQ(FractalPresets::load(shortSet, p), FractalPresets::Load::Refused);
    CParamFile swapped = settingsFile({Values{}});
    swapped.sets.at(0)->values[0].reset(new CDoubleParam(1.0));
    EXPECT_EQ(FractalPresets::load(swapped, p), FractalPresets::Load::Refused);
    // Built afresh, so that the long at position 6, where yMin belongs, is the one wrong type in
    // the set.
    swapped = settingsFile({Values{}});
    swapped.sets.at(0)->values[6].reset(new CLongParam(1));
    EXPECT_EQ(FractalPresets::load(swapped, p), FractalPresets::Load::Refused);
    EXPECT_EQ(p.type, 0);
    EXPECT_EQ(p.xMin, -2.2);
}

TEST(FractalPresets, TheLastSetWins)
{
    // a keeps type 1 and xMin -1 and comes first; finding the 4 and -3 of b shows that the later
    // set overrides it.
    Values a, b;
    b.type = 4;
    b.xMin = -3;
    FractalParams p;
    ASSERT_EQ(FractalPresets::load(settingsFile({a, b}), p), FractalPresets::Load::Applied);
    EXPECT_EQ(p.type, 4);
    EXPECT_EQ(p.xMin, -3);
}

TEST(FractalPresets, TypeDefaults)
{
    struct Case {
        int type;
        double values[6];   // in the file's order: xMin, xMax, yMin, yMax, pRe, pIm
        int max;
    };
    for (const Case& c : {Case{0, -2.2, 0.8, -1.5, 1.5, 9, 9, 77}, Case{2, -1.5, 1.5, -1.5, 1.5, 9, 9, 77},
                          Case{4, -2, 2, -2, 2, 0.5, 0, 77}, Case{5, -1.5, 1.5, -1.5, 1.5, 9, 9, 30},
                          Case{6, -1.5, 1.5, -1.5, 1.5, 0.3, -0.49, 77}}) {
        FractalParams p;
        // 9 and 77 are markers: where the table expects them, typeDefaults must have left the
        // field alone. Types 4 and 6 replace the constant, and type 5 sets the iteration limit to
        // 30.
        p.pRe = p.pIm = 9;
        p.maxIterations = 77;
        FractalPresets::typeDefaults(c.type, p);
        for (size_t i = 0; i < std::size(kDoubleValues); ++i)
            EXPECT_EQ(p.*kDoubleValues[i], c.values[i]) << c.type << " value " << i;
        EXPECT_EQ(p.maxIterations, c.max) << c.type;
    }
}

} // namespace
} // namespace QV
