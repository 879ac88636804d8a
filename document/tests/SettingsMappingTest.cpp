// The settings dialog's fill and apply mapping, the memory graph and the
// correction ramp.
#include "document/dialogs/SettingsMapping.h"

#include <gtest/gtest.h>

#include <random>

namespace settings_mapping_test {

// The page's memory sizes are KB counts, so 2^20 of them make a gigabyte: 3 * kGB is 3145728 KB,
// which is 3 << 30 once stored as bytes.
constexpr int64_t kGB = int64_t(1) << 20;   // in KB

// The display cache is stored in units of 4 KB and the drawing cache in units of 8 KB, so the 5000
// and 8000 KB expected here are 1250 and 1000 units. They differ from the 5120 and 8192 KB that
// the memory page's own reset writes.
TEST(SettingsMapping, FillsThePagesFromTheDefaults)
{
    const SetupPageValues p = setup::fill(SettingsValues{});
    EXPECT_EQ(p.undoKB, 16384);
    EXPECT_EQ(p.dispKB, 5000);
    EXPECT_EQ(p.drawKB, 8000);
    EXPECT_EQ(p.compress, 1);
    EXPECT_EQ(p.delay, 300);
    EXPECT_EQ(p.percent, 0);
    EXPECT_EQ(p.dither, 1);
    EXPECT_EQ(p.stretch, 1);
    EXPECT_EQ(p.smooth, 0);
    EXPECT_EQ(p.unit, 0);
    EXPECT_EQ(p.valueFormat, 0);
}

// The sign of pressTime doubles as the compression switch. Filling splits it into a flag and a
// delay that is never shown negative, and applying joins them again: flag off writes -1 whatever
// the delay, flag on writes the delay itself, so switching on here gives 0.
TEST(SettingsMapping, ANegativeDelayFillsCompressionOff)
{
    SettingsValues v;
    v.pressTime = -1;
    const SetupPageValues p = setup::fill(v);
    EXPECT_EQ(p.compress, 0);
    EXPECT_EQ(p.delay, 0);
    SettingsValues back;
    setup::apply(p, back);
    EXPECT_EQ(back.pressTime, -1);
    SetupPageValues on = p;
    on.compress = 1;
    setup::apply(on, back);
    EXPECT_EQ(back.pressTime, 0);
}

TEST(SettingsMapping, CorrectionPercentKeepsItsSignThroughTheFloat)
{
    // The percentage is stored as a float fraction, and most hundredths have no exact float. The
    // nearest float to 0.29 lies slightly below it, so cutting off its hundredfold could give 28;
    // the way back has to round, on both sides of zero.
    for (int percent : {-50, -33, -7, -1, 0, 1, 7, 29, 33, 50}) {
        SetupPageValues p = setup::fill(SettingsValues{});
        p.percent = percent;
        SettingsValues v;
        setup::apply(p, v);
        EXPECT_EQ(setup::fill(v).percent, percent) << percent;
        EXPECT_EQ(correctionHundredths(v.monitorCorrect), percent) << percent;
    }
}

TEST(SettingsMapping, ApplyKeepsTheStoredRanges)
{
    struct Case {
        int64_t undoKB, dispKB, drawKB;
        int64_t undoBytes;
        int dispCache, drawCache;
    };
    // Undo goes from KB to bytes, the caches from KB to units by dividing by 4 and 8. 3 GB becomes
    // 786432 display units and 393216 drawing units. The upper limits are 65536 MB for undo and
    // 1048576 units for either cache; negative sizes become 0. In the last row 7 / 4 and 15 / 8
    // both drop their remainder and give 1.
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0},
        {16384, 5120, 8192, int64_t(16) << 20, 1280, 1024},
        // Past 2 GB the undo budget stays positive.
        {3 * kGB, 3 * kGB, 3 * kGB, int64_t(3) << 30, int(3 * kGB / 4), int(3 * kGB / 8)},
        // More than can be stored is stored as the largest value.
        {100 * kGB, 100 * kGB, 100 * kGB, int64_t(65536) << 20, 1048576, 1048576},
        {-5, -8, -16, 0, 0, 0},
        // Truncating divisions.
        {1, 7, 15, 1024, 1, 1},
    };
    for (const Case& c : cases) {
        SetupPageValues p = setup::fill(SettingsValues{});
        p.undoKB = c.undoKB;
        p.dispKB = c.dispKB;
        p.drawKB = c.drawKB;
        SettingsValues v;
        setup::apply(p, v);
        EXPECT_EQ(v.undoBytes, c.undoBytes) << c.undoKB;
        EXPECT_EQ(v.dispCache, c.dispCache) << c.dispKB;
        EXPECT_EQ(v.drawCache, c.drawCache) << c.drawKB;
    }
}

TEST(SettingsMapping, ApplyRefusesFlagsAndFormatsOutsideTheirLists)
{
    SetupPageValues p = setup::fill(SettingsValues{});
    // The two bad values end differently: the format 3, one past its list, falls back to 0, while
    // the unit 7 is taken as a set flag and stored as 1. The percentage is cut to the nearer bound
    // of -50 to 50.
    p.valueFormat = 3;
    p.unit = 7;
    p.percent = 80;
    SettingsValues v;
    setup::apply(p, v);
    EXPECT_EQ(v.valueFormat, 0);
    EXPECT_EQ(v.unit, 1);
    EXPECT_EQ(correctionHundredths(v.monitorCorrect), 50);
    p.percent = -80;
    setup::apply(p, v);
    EXPECT_EQ(correctionHundredths(v.monitorCorrect), -50);
}

TEST(SettingsMapping, EachPageResetsOnlyItsOwnValues)
{
    SetupPageValues p;
    // Values that differ from the defaults mark the fields, so a reset that reaches into another
    // page's fields shows up. Every reset works on its own copy of p.
    p.undoKB = 1;
    p.percent = 20;
    p.unit = 1;
    p.valueFormat = 2;
    SetupPageValues m = p;
    setup::memoryDefaults(m);
    EXPECT_EQ(m.undoKB, 16384);
    EXPECT_EQ(m.dispKB, 5120);
    EXPECT_EQ(m.drawKB, 8192);
    EXPECT_EQ(m.percent, 20);
    EXPECT_EQ(m.unit, 1);
    SetupPageValues c = p;
    setup::correctionDefaults(c);
    EXPECT_EQ(c.percent, 0);
    EXPECT_EQ(c.dither, 1);
    EXPECT_EQ(c.stretch, 1);
    EXPECT_EQ(c.undoKB, 1);
    EXPECT_EQ(c.unit, 1);
    SetupPageValues o = p;
    setup::otherDefaults(o);
    EXPECT_EQ(o.unit, 0);
    EXPECT_EQ(o.valueFormat, 0);
    EXPECT_EQ(o.percent, 20);
    // The memory page's display cache default is 1280 units, not 1250.
    SettingsValues v;
    setup::apply(m, v);
    EXPECT_EQ(v.dispCache, 1280);
}

// One slider step is 256 KB: 2 GB of memory gives 2097152 / 256 = 8192 steps. With 128 GB the
// stored limit decides instead, 64 GB for undo (262144 steps) and 4 GB for the display cache
// (16384 steps). No memory gives an empty range.
TEST(SettingsMapping, SliderRangeIsThePhysicalMemoryUpToTheStoredLimit)
{
    EXPECT_EQ(setup::sizeSliderMax(2 * kGB, setup::undoLimitKB()), 8192);
    EXPECT_EQ(setup::sizeSliderMax(128 * kGB, setup::undoLimitKB()), 65536 * 4);
    EXPECT_EQ(setup::sizeSliderMax(128 * kGB, setup::dispLimitKB()), 4 * kGB / 256);
    EXPECT_EQ(setup::sizeSliderMax(0, setup::drawLimitKB()), 0);
}

// The graph as the dialog describes it, one pixel at a time.
setup::MemoryBars referenceBars(int width, int64_t undo, int64_t cache, int64_t phys)
{
    setup::MemoryBars b;
    // Sizes above the physical memory are cut to it, so neither bar is longer than the width. phys
    // must be above zero, as it is the divisor.
    long double u = (long double)width * (long double)std::min(undo, phys) / (long double)phys;
    long double c = (long double)width * (long double)std::min(cache, phys) / (long double)phys;
    // The undo bar takes one pixel more than its share, so it shows even at size 0, and the cache
    // bar starts where it ends. For 8 and 16 of 64 GB on 300 pixels: 37.5 is cut to 37, plus 1 is
    // 38, and 75 more is 113.
    int64_t undoEnd = int64_t(u) + 1;
    int64_t cacheEnd = undoEnd + int64_t(c);
    b.undoEnd = int(std::min<int64_t>(undoEnd, width));
    b.cacheEnd = int(std::min<int64_t>(cacheEnd, width));
    return b;
}

TEST(SettingsMapping, MemoryBarsAtMultiGigabyteSizes)
{
    struct Case {
        int width;
        int64_t undo, cache, phys;
        int undoEnd, cacheEnd;
    };
    const Case cases[] = {
        {200, 0, 0, 4 * kGB, 1, 1},
        {200, 1 * kGB, 1 * kGB, 4 * kGB, 51, 101},
        {200, 3 * kGB, 2 * kGB, 4 * kGB, 151, 200},
        {200, 4 * kGB, 0, 4 * kGB, 200, 200},
        {300, 8 * kGB, 16 * kGB, 64 * kGB, 38, 113},
        {0, 1, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        const setup::MemoryBars b = setup::memoryBars(c.width, c.undo, c.cache, c.phys);
        EXPECT_EQ(b.undoEnd, c.undoEnd) << c.width << " " << c.undo;
        EXPECT_EQ(b.cacheEnd, c.cacheEnd) << c.width << " " << c.cache;
    }
    std::mt19937_64 rng(42);
    for (int i = 0; i < 2000; ++i) {
        // The + 1 keeps the width and the memory size from being zero. The two uses are drawn up
        // to twice the memory, so the cut to phys is exercised as well.
        const int width = int(rng() % 600) + 1;
        const int64_t phys = int64_t(rng() % (256 * kGB)) + 1;
        const int64_t undo = int64_t(rng() % (2 * phys));
        const int64_t cache = int64_t(rng() % (2 * phys));
        const setup::MemoryBars got = setup::memoryBars(width, undo, cache, phys);
        const setup::MemoryBars want = referenceBars(width, undo, cache, phys);
        ASSERT_EQ(got.undoEnd, want.undoEnd) << width << " " << undo << " " << phys;
        ASSERT_EQ(got.cacheEnd, want.cacheEnd) << width << " " << cache << " " << phys;
        ASSERT_GE(got.undoEnd, 0);
        ASSERT_LE(got.cacheEnd, width);
    }
}

TEST(SettingsMapping, RampLevels)
{
    struct Case {
        int column, percent, level;
    };
    // A column adds 17 levels, 15 * 17 being 255, and the correction adds percent * 255 / 100, cut
    // toward zero before the sum. Column 3 at -7 percent is 51 - 17 = 34; cutting the whole sum,
    // 33.15, would give 33. The result stays within 0 to 255.
    const Case cases[] = {
        {0, 0, 0}, {15, 0, 255}, {1, 0, 17}, {8, 0, 136},
        {0, 50, 127}, {15, 50, 255}, {15, -50, 128}, {0, -50, 0}, {3, -7, 34},
    };
    for (const Case& c : cases)
        EXPECT_EQ(setup::rampLevel(c.column, c.percent), c.level) << c.column << " " << c.percent;
}

TEST(SettingsMapping, FillThenApplyAgainstAPlainReference)
{
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        SettingsValues v;
        // Whole megabytes divide evenly into KB, so the undo size can come back exactly. The
        // modulus 65537 lets the upper limit of 65536 MB itself be drawn.
        v.undoBytes = (int64_t(rng() % 65537) << 20);
        v.dispCache = int(rng() % 1048577);
        v.drawCache = int(rng() % 1048577);
        v.pressTime = int(rng() % 1300) - 300;
        // The inner cast matters: the generator's result is unsigned, and subtracting 50 from a
        // smaller unsigned number would wrap instead of going negative.
        v.monitorCorrect = float(int(rng() % 101) - 50) * 0.01f;
        v.unit = int(rng() % 2);
        v.valueFormat = int(rng() % 3);
        const SetupPageValues p = setup::fill(v);
        ASSERT_EQ(p.undoKB * 1024, v.undoBytes);
        ASSERT_EQ(p.dispKB, int64_t(v.dispCache) * 4);
        ASSERT_EQ(p.drawKB, int64_t(v.drawCache) * 8);
        SettingsValues back;
        setup::apply(p, back);
        // Nothing moved: applying what was filled gives the values back.
        ASSERT_EQ(back.undoBytes, v.undoBytes);
        ASSERT_EQ(back.dispCache, v.dispCache);
        ASSERT_EQ(back.drawCache, v.drawCache);
        // Negative times lose their amount, since the page keeps just the flag: -300 comes back as
        // -1.
        ASSERT_EQ(back.pressTime, v.pressTime < 0 ? -1 : v.pressTime);
        ASSERT_EQ(correctionHundredths(back.monitorCorrect), correctionHundredths(v.monitorCorrect));
        ASSERT_EQ(back.unit, v.unit);
        ASSERT_EQ(back.valueFormat, v.valueFormat);
    }
}

} // namespace settings_mapping_test
