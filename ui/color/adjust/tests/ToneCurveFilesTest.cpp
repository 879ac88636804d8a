// The tone-curve block and file against their byte layouts, their checks,
// saving beside the target, and the engine a block builds.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/bitmap/FBitmapMLT.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/tiles/ARCBase.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/Color16.h"
#include "ui/color/adjust/FtcFile.h"
#include "ui/color/adjust/ToneCurveParam.h"

namespace QV {
namespace tone_curve_files_test {

// Offsets are in bytes and need no alignment, which matters for the file, where the 32-bit fields
// start at offset 2.
uint32_t u32At(const uint8_t* b, int offset) { return loadLE32(b + offset); }
// The stored word is taken as the bit pattern of a float, not converted from an integer.
float f32At(const uint8_t* b, int offset) { return std::bit_cast<float>(loadLE32(b + offset)); }

// Builds a block that passes every range check and whose values differ from channel to channel, so
// that swapped channels or shifted offsets show up in the comparisons.
ToneCurveParam sample()
{
    ToneCurveParam p;
    p.channel = 2;
    p.mode = 1;
    p.preview = 1;
    for (int ch = 0; ch < 4; ++ch) {
        p.gamma[ch] = 50 + ch;
        p.inputBlack[ch] = 10 + ch;
        // White falls as black rises, from 240 against 10 to 237 against 13, so black stays below
        // white on each channel, as decoding requires.
        p.inputWhite[ch] = 240 - ch;
        p.outputBlack[ch] = 5 + ch;
        p.outputWhite[ch] = 250 - ch;
        p.pointCount[ch] = 3 + ch;
        for (int k = 0; k < 20; ++k) {
            // Quarters and halves are exact in binary floating point, which lets the tests compare
            // for equality. The largest x is 19 * 12 + 3 + 0.25 = 231.25, inside the 0..255 range.
            p.points[ch][k][0] = static_cast<float>(k * 12 + ch) + 0.25f;
            p.points[ch][k][1] = static_cast<float>(255 - k * 12) - 0.5f;
        }
        for (int i = 0; i < 256; ++i) {
            // The remainder keeps entries within 16 bits: the last one of channel 3 would be 66936
            // and wraps to 1400.
            p.table[ch][i] = (i * 251 + ch * 977) % 65536;
            p.histogram[ch][i] = i * 3 + ch;
        }
    }
    return p;
}

TEST(ToneCurveBlock, DefaultBytesAtTheirOffsets)
{
    ToneCurveParam p;
    // The very last histogram entry is marked so that offset 8936 proves the length of everything
    // before it.
    p.histogram[3][255] = 0x01020304;
    // The fill value makes any byte that encodeBlock leaves unwritten stand out from the expected
    // zeros.
    std::vector<uint8_t> b(ToneCurveParam::kSize, 0xEE);
    encodeBlock(p, b.data());
    // Three single fields come first, then six groups of four integers from offset 12, the points
    // at 108, the tables at 748 and the histograms at 4844. A default table entry is i * 257, so
    // offset 1768, entry 255 of channel 0, holds 65535.
    const struct {
        int offset;
        uint32_t value;
    } ints[] = {
        {0, 0},        {4, 2},          {8, 0},       {12, 100},  {24, 100},  {28, 0},   {44, 255},
        {56, 255},     {60, 0},         {76, 255},    {88, 255},  {92, 2},    {104, 2},  {748, 0},
        {752, 257},    {1768, 65535},   {1772, 0},    {4840, 65535}, {4844, 0}, {8936, 0x01020304},
    };
    for (const auto& c : ints)
        EXPECT_EQ(u32At(b.data(), c.offset), c.value) << c.offset;
    // A default curve has the two points (0, 0) and (255, 255), with the unused ones zero. A
    // channel's 20 points take 160 bytes, so the next channel starts at 268.
    const struct {
        int offset;
        float value;
    } floats[] = {{108, 0}, {112, 0}, {116, 255}, {120, 255}, {124, 0}, {268, 0}, {276, 255}, {744, 0}};
    for (const auto& c : floats)
        EXPECT_EQ(f32At(b.data(), c.offset), c.value) << c.offset;
}

TEST(ToneCurveBlock, SampleRoundTripsAndKeepsTheTargetsHistograms)
{
    const ToneCurveParam p = sample();
    std::vector<uint8_t> b(ToneCurveParam::kSize);
    encodeBlock(p, b.data());
    EXPECT_EQ(u32At(b.data(), 0), 2u);
    EXPECT_EQ(u32At(b.data(), 12 + 4 * 3), 53u);          // gamma of blue
    EXPECT_EQ(u32At(b.data(), 92 + 4 * 1), 4u);           // red's point count
    // Red's third x sits at 108 + 160 + 16 = 284 and is 2 * 12 + 1 + 0.25 = 25.25.
    EXPECT_EQ(f32At(b.data(), 108 + 160 * 1 + 8 * 2), 25.25f); // red's third x
    EXPECT_EQ(u32At(b.data(), 748 + 1024 * 2 + 4 * 7), static_cast<uint32_t>((7 * 251 + 2 * 977) % 65536));
    ToneCurveParam back;
    // The block carries 9 * 3 + 1 = 28 in this place, yet 77 must survive: decoding leaves the
    // histograms of the target alone.
    back.histogram[1][9] = 77;
    ASSERT_TRUE(decodeBlock(b.data(), ToneCurveParam::kSize, back));
    EXPECT_EQ(back.histogram[1][9], 77);
    // With the histograms made equal, the comparison covers all the fields that decoding does
    // fill.
    std::memcpy(back.histogram, p.histogram, sizeof p.histogram);
    EXPECT_EQ(back, p);
}

TEST(ToneCurveBlock, RefusesAnyFieldOutsideItsRange)
{
    std::vector<uint8_t> good(ToneCurveParam::kSize);
    encodeBlock(sample(), good.data());
    // Each case overwrites one word of a valid block. An input black of 241 is within 0..255 but
    // above the sample's white of 240, so the pair is checked as well. A count above 20 would run
    // past the points array, and table entries are read as signed, so 0xFFFFFFFF is refused as -1.
    const struct {
        const char* what;
        int offset;
        uint32_t value;
    } cases[] = {
        {"channel 4", 0, 4},
        {"channel -1", 0, 0xFFFFFFFF},
        {"mode 3", 4, 3},
        {"preview 2", 8, 2},
        {"gamma 9", 12, 9},
        {"gamma 1000", 24, 1000},
        {"gamma 0", 16, 0},
        {"input black 256", 28, 256},
        {"input black above white", 28, 241},
        {"input white 256", 44, 256},
        {"output black -1", 60, 0xFFFFFFFF},
        {"output white 256", 88, 256},
        {"count 1", 92, 1},
        {"count 21", 104, 21},
        {"count huge", 100, 0x7FFFFFFF},
        {"point NaN", 108, 0x7FC00000},
        {"point infinite", 112, 0x7F800000},
        {"point 255.5", 116, std::bit_cast<uint32_t>(255.5f)},
        {"point -0.5", 744, std::bit_cast<uint32_t>(-0.5f)},
        {"table 65536", 748, 65536},
        {"table -1", 4840, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> b = good;
        storeLE32(b.data() + c.offset, c.value);
        ToneCurveParam out;
        // The mark differs from both the default and the sample, so a block that is partly copied
        // before the refusal is noticed.
        out.gamma[0] = 321;
        EXPECT_FALSE(decodeBlock(b.data(), ToneCurveParam::kSize, out)) << c.what;
        EXPECT_EQ(out.gamma[0], 321) << c.what;
    }
    ToneCurveParam out;
    // The size must match exactly; a longer block is refused just like a shorter one.
    EXPECT_FALSE(decodeBlock(good.data(), ToneCurveParam::kSize - 1, out));
    EXPECT_FALSE(decodeBlock(good.data(), ToneCurveParam::kSize + 1, out));
    EXPECT_FALSE(decodeBlock(nullptr, ToneCurveParam::kSize, out));
    EXPECT_EQ(out, ToneCurveParam());
}

TEST(ToneCurveBlock, LinearTablesAtGammaOne)
{
    int32_t t[256];
    linearLevelTable(0, 255, 0, 255, t);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(t[i], i * 257) << i;
    // The arguments are input black and white, then output black and white. Entry 125 is halfway
    // from 50 to 200, so it gives 20 + 100 = 120, times 257. Entries outside the input range hold
    // the nearest output level.
    linearLevelTable(50, 200, 20, 220, t);
    EXPECT_EQ(t[0], 20 * 257);
    EXPECT_EQ(t[49], 20 * 257);
    EXPECT_EQ(t[50], 20 * 257);
    EXPECT_EQ(t[125], 120 * 257);
    // The fraction is dropped after scaling: 218.67 * 257 is 56197.33 and gives 56197.
    EXPECT_EQ(t[199], static_cast<int32_t>((20 + 200.0 / 150 * 149) * 257));
    EXPECT_EQ(t[200], 220 * 257);
    EXPECT_EQ(t[255], 220 * 257);
    // Equal black and white leave no range to divide by, so the table becomes a step at 100.
    // Output levels may also run downwards.
    linearLevelTable(100, 100, 255, 0, t);
    EXPECT_EQ(t[99], 255 * 257);
    EXPECT_EQ(t[100], 0);

    ToneCurveParam p = sample();
    // Only a channel with gamma 100 is rebuilt from its levels. Channel 0 has gamma 50 and must
    // keep its table.
    p.gamma[1] = 100;
    p.rebuildLinearTables();
    linearLevelTable(11, 239, 6, 249, t);
    EXPECT_EQ(std::memcmp(p.table[1], t, sizeof t), 0);
    EXPECT_EQ(p.table[0][7], sample().table[0][7]);
}

TEST(ToneCurveFile, BytesAtTheirOffsets)
{
    const ToneCurveParam p = sample();
    const std::vector<uint8_t> f = encodeFtc(p);
    // The file is a 2-byte version, the mode, the six groups of four, the points at 102 and the
    // tables at 742, and 742 + 4096 makes 4838. Channel, preview and histograms are not stored.
    ASSERT_EQ(f.size(), 4838u);
    EXPECT_EQ(loadLE16(f.data()), 1);
    EXPECT_EQ(u32At(f.data(), 2), 1u);
    EXPECT_EQ(u32At(f.data(), 6), 50u);
    EXPECT_EQ(u32At(f.data(), 22 + 4), 11u);
    EXPECT_EQ(u32At(f.data(), 38 + 12), 237u);
    EXPECT_EQ(u32At(f.data(), 54), 5u);
    EXPECT_EQ(u32At(f.data(), 70 + 8), 248u);
    EXPECT_EQ(u32At(f.data(), 86 + 12), 6u);
    EXPECT_EQ(f32At(f.data(), 102), 0.25f);
    // The last y of channel 3 is 255 - 19 * 12 - 0.5 = 26.5.
    EXPECT_EQ(f32At(f.data(), 102 + 160 * 3 + 8 * 19 + 4), 26.5f);
    EXPECT_EQ(u32At(f.data(), 742), static_cast<uint32_t>(0));
    EXPECT_EQ(u32At(f.data(), 4834), static_cast<uint32_t>((255 * 251 + 3 * 977) % 65536));
}

TEST(ToneCurveFile, ReadsOverTheDefaultsKeepingChannelPreviewAndHistograms)
{
    const ToneCurveParam p = sample();
    const std::vector<uint8_t> f = encodeFtc(p);
    ToneCurveParam into;
    // These three fields are set to values unlike the sample's, since the file has no place for
    // them and reading must leave them as they are.
    into.channel = 3;
    into.preview = 0;
    into.histogram[0][0] = 42;
    ASSERT_EQ(decodeFtc(f.data(), f.size(), into), FtcRead::Ok);
    ToneCurveParam want = p;
    want.channel = 3;
    want.preview = 0;
    std::memcpy(want.histogram, into.histogram, sizeof want.histogram);
    EXPECT_EQ(into, want);
    EXPECT_EQ(into.histogram[0][0], 42);

    // Bytes after the tables are ignored, whereas a block of the wrong length is refused.
    std::vector<uint8_t> longer = f;
    longer.push_back(9);
    ToneCurveParam again;
    EXPECT_EQ(decodeFtc(longer.data(), longer.size(), again), FtcRead::Ok);
}

TEST(ToneCurveFile, RefusedFilesLeaveTheBlock)
{
    const std::vector<uint8_t> good = encodeFtc(sample());
    // A positive offset replaces one word, 0 changes nothing but the size passed, -1 replaces the
    // version, and -2 replaces the version and also sets mode 3. WrongVersion is expected only
    // when the rest is complete and valid; otherwise a file with version 2 counts as Invalid.
    const struct {
        const char* what;
        size_t size;
        int offset;
        uint32_t value;
        FtcRead result;
    } cases[] = {
        {"version 2", 4838, -1, 2, FtcRead::WrongVersion},
        {"version 0", 4838, -1, 0, FtcRead::WrongVersion},
        {"version 2, cut", 4837, -1, 2, FtcRead::Invalid},
        {"version 2, mode 3", 4838, -2, 2, FtcRead::Invalid},
        {"short", 4837, 0, 1, FtcRead::Short},
        {"one byte", 1, 0, 1, FtcRead::Short},
        {"mode 3", 4838, 2, 3, FtcRead::Invalid},
        {"gamma 0", 4838, 6, 0, FtcRead::Invalid},
        {"input black above white", 4838, 22, 250, FtcRead::Invalid},
        {"count 21", 4838, 86, 21, FtcRead::Invalid},
        {"count 0", 4838, 98, 0, FtcRead::Invalid},
        {"point NaN", 4838, 102, 0x7FC00000, FtcRead::Invalid},
        {"table 70000", 4838, 4834, 70000, FtcRead::Invalid},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> f = good;
        if (c.offset == -2)
            storeLE32(f.data() + 2, 3);
        if (c.offset < 0)
            storeLE16(f.data(), static_cast<uint16_t>(c.value));
        else if (c.offset > 0)
            storeLE32(f.data() + c.offset, c.value);
        ToneCurveParam into;
        // The buffer keeps its full length and just the size argument is cut, so the decoder has
        // to rely on that argument.
        EXPECT_EQ(decodeFtc(f.data(), c.size, into), c.result) << c.what;
        EXPECT_EQ(into, ToneCurveParam()) << c.what;
    }
}

// Random bytes, whatever their first two, are a file that cannot be read,
// never one of another version.
TEST(ToneCurveFile, RandomBytesAreUnreadableNotAnotherVersion)
{
    // The sizes cover a bare version field, a cut file, the exact length and one byte more.
    for (const size_t size : {size_t(2), size_t(100), size_t(kFtcFileSize), size_t(kFtcFileSize + 1)}) {
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            std::vector<uint8_t> noise(size);
            uint32_t x = seed;
            for (uint8_t& b : noise) {
                // A linear congruential generator with fixed seeds gives the same noise on every
                // run, and unsigned overflow simply wraps.
                x = x * 1103515245u + 12345u;
                // The byte comes from the higher bits because the low bits of such a generator
                // repeat after short cycles.
                b = uint8_t(x >> 16);
            }
            ToneCurveParam into;
            const FtcRead r = decodeFtc(noise.data(), noise.size(), into);
            // Short is allowed as well as Invalid because the first two bytes may happen to spell
            // version 1.
            EXPECT_TRUE(r == FtcRead::Invalid || r == FtcRead::Short) << size << " " << seed;
            EXPECT_NE(r, FtcRead::WrongVersion) << size << " " << seed;
            EXPECT_EQ(into, ToneCurveParam());
        }
    }
}

// Gives each test an empty folder of its own and deletes it with its contents afterwards. The
// random number and the test's name in the path keep parallel runs apart.
class ToneCurveFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto stamp = std::random_device()();
        folder = std::filesystem::temp_directory_path() /
                 ("tv-ftc-" + std::to_string(stamp) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        dir = folder.string();
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
    std::string dir;
};

TEST_F(ToneCurveFileOnDisk, SavesAndLoadsWhole)
{
    const std::string path = dir + "/a.FTC";
    ASSERT_TRUE(saveFtcFile(path, sample()));
    ToneCurveParam other;
    // The default mode is 2, so this block differs from a default one as well as from the sample
    // saved first.
    other.mode = 0;
    ASSERT_TRUE(saveFtcFile(path, other)); // replaces the old file
    ToneCurveParam back;
    ASSERT_EQ(loadFtcFile(path, back), FtcRead::Ok);
    EXPECT_EQ(back, other);
    EXPECT_EQ(std::filesystem::file_size(path), 4838u);
    // Saving goes through a temporary file beside the target, which must be gone once the save has
    // succeeded.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    EXPECT_EQ(loadFtcFile(dir + "/none.FTC", back), FtcRead::Unreadable);
    std::FILE* f = std::fopen((dir + "/short.FTC").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::vector<uint8_t> bytes = encodeFtc(sample());
    // The first 100 bytes still contain a correct version 1, so the result is Short and not
    // Invalid.
    std::fwrite(bytes.data(), 1, 100, f);
    std::fclose(f);
    EXPECT_EQ(loadFtcFile(dir + "/short.FTC", back), FtcRead::Short);
    // Neither failed load may have changed the block that the successful one filled.
    EXPECT_EQ(back, other);
}

TEST_F(ToneCurveFileOnDisk, AFailedSaveLeavesTheTarget)
{
    const std::string target = dir + "/b.FTC";
    ASSERT_TRUE(std::filesystem::create_directory(target));
    // A file inside the folder means that neither a rename onto it nor a plain remove can succeed,
    // so the save has to fail at its last step and clean up its temporary file.
    std::FILE* f = std::fopen((target + "/x").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_FALSE(saveFtcFile(target, sample()));
    EXPECT_TRUE(std::filesystem::is_directory(target));
    EXPECT_TRUE(std::filesystem::exists(target + "/x"));
    EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));
    EXPECT_FALSE(saveFtcFile(dir + "/missing/c.FTC", sample()));
    EXPECT_FALSE(saveFtcFile("", sample()));
}

TEST(ToneCurveEngine, CurrentChannelsTableOnItsChannel)
{
    // Channel 0, the composite, becomes selector -1, and 1 to 3 become the colour channels 0 to 2.
    const struct {
        int channel, selector;
    } cases[] = {{0, -1}, {1, 0}, {2, 1}, {3, 2}};
    for (const auto& c : cases) {
        ToneCurveParam p;
        // Only the current channel gets the falling table, so taking any other channel's table
        // would give a rising curve.
        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < 256; ++i)
                p.table[ch][i] = ch == c.channel ? (255 - i) * 257 : i * 100;
        p.channel = c.channel;
        std::unique_ptr<Pinsel::FilterToneCurve> f(toneCurveEngine(p));
        EXPECT_EQ(f->channel, c.selector) << c.channel;
        for (int i = 0; i < 256; ++i)
            EXPECT_EQ(f->curve[i], (255 - i) * 257) << c.channel << " " << i;
        EXPECT_EQ(f->curve[256], 0);
        // The lookup: p = i * 255 / 256 between two entries, its ends
        // snapped to 0 and 65535.
        EXPECT_EQ(f->table[0], 65535);
        EXPECT_EQ(f->table[256], 0);
        // Entry 128 lies at 127.5, midway between 128 * 257 = 32896 and 127 * 257 = 32639, so it
        // is 32767.5 cut to 32767.
        const double at = 128 * 255.0 / 256;
        const int k = static_cast<int>(at);
        EXPECT_EQ(f->table[128], static_cast<int32_t>((255 - k) * 257 * (1 - (at - k)) + (at - k) * (255 - k - 1) * 257));
    }
}

TEST(ToneCurveEngine, DefaultBlockMovesNoSampleByMoreThanTwo)
{
    ToneCurveParam p;
    std::unique_ptr<Pinsel::FilterToneCurve> f(toneCurveEngine(p));
    // All 16-bit samples are tried. Interpolation and dropped fractions keep the identity curve
    // from being exact, hence the tolerance of two.
    for (int s = 0; s < 65536; ++s)
        ASSERT_LE(std::abs(static_cast<int>(f->map(static_cast<uint16_t>(s))) - s), 2) << s;
}

TEST(ToneCurveDefaults, HistogramsOfTheTargetInsideItsMask)
{
    std::unique_ptr<FBitmap> layer(FBitmapRGB::create(8, 4, true, false, 16));
    layer->fill(ChannelValues(Color16{0x1000, 0x8000, 0xF000, 0xFFFF}), false);
    layer->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0xFFFF), false);
    // Clearing the mask's first column leaves 32 - 4 = 28 pixels to be counted.
    for (int y = 0; y < 4; ++y)
        layer->mask->setValueAt(Point(0, y), 0, false);
    const ToneCurveParam p = toneCurveDefaults(*layer, nullptr);
    // A 16-bit sample is counted by its high byte, so 0x1000 falls in bin 0x10.
    EXPECT_EQ(p.histogram[1][0x10], 28);
    EXPECT_EQ(p.histogram[2][0x80], 28);
    EXPECT_EQ(p.histogram[3][0xF0], 28);
    // The composite is checked by its total alone, which holds whichever bin the mixed value falls
    // in.
    int64_t composite = 0;
    for (int32_t v : p.histogram[0])
        composite += v;
    EXPECT_EQ(composite, 28);
    ToneCurveParam defaults;
    // Apart from the histograms, the result must be exactly a default block.
    std::memcpy(defaults.histogram, p.histogram, sizeof p.histogram);
    EXPECT_EQ(p, defaults);
}

} // namespace tone_curve_files_test
} // namespace QV
