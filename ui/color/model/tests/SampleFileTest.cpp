/*
 * Checks the colour sample list's binary format and the file handling around it. Lists are written
 * to memory through writtenList, and the bytes are compared with a hand-built record, read back
 * through readList, or patched and cut at known offsets to see how many entries survive. The
 * SampleFileOnDisk tests work on real files and add the start-up load, the backup and the
 * temporary file. The offsets hold only for the exact entries and order in mixedList, so a change
 * there means working them out again wherever bytes are cut or patched.
 */
#include "ui/color/model/SampleFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/bitmap/FBitmapMLT.h"
#include "ui/color/model/tests/SourceBytes.h"
#include "ui/common/testing/FileOnDisk.h"

namespace tvcolor {
namespace {

using namespace tvcolor::testing;

// The write result is checked inside the callback, so a failed write is reported here while the
// bytes gathered so far are still returned.
Bytes writtenList(const SampleList& list)
{
    return written([&](QV::ARCBase& ar) { EXPECT_TRUE(writeColorSamples(ar, list)); });
}

// Taking the bytes by value gives the archive a mutable buffer that lives until the read ends, and
// lets tests pass const data or literals. A false result can still leave entries in the list.
bool readList(Bytes bytes, SampleList& list)
{
    QV::MemArc in(bytes.data(), static_cast<int32_t>(bytes.size()));
    return readColorSamples(in, list);
}

// Four classes in a fixed order that the tests index directly: 1 is the gradient, 2 the texture
// and 3 the tone gradient. The raw image is handed to the texture and not freed here.
SampleList mixedList()
{
    SampleList list;
    list.push_back(std::make_unique<CColorSimple>(QV::Color16(1, 2, 3, 0xFFFF)));
    list.push_back(std::make_unique<CColorGrad>(rgb(0, 0, 0), rgb(9, 9, 9), 0, 0.5f, 0.75f, 2, 0, 3, 1));
    auto* image = QV::FBitmapRGB::create(4, 4, false, false, 16);
    list.push_back(std::make_unique<CColorTexture>(image));
    list.push_back(std::make_unique<CColorToneGrad>(rgb(5, 5, 5), rgb(7, 7, 7), 1, 0.2f, 0.75f, 3, 4, 7));
    return list;
}

TEST(SampleFile, BuiltInsMatchTheirRecords)
{
    SampleList list;
    appendBuiltInSwatches(list);
    Bytes fixture;
    putI32(fixture, 168);
    // Each entry holds the kind twice, then four 16-bit channels. Multiplying a byte by 257
    // repeats it in both halves, so 0x48 becomes 0x4848 and 0xFF becomes 0xFFFF.
    for (uint32_t rgb : kBuiltInSwatches) {
        putI32(fixture, 1);
        putI32(fixture, 1);
        putU16(fixture, static_cast<uint16_t>((rgb >> 16 & 0xFF) * 257));
        putU16(fixture, static_cast<uint16_t>((rgb >> 8 & 0xFF) * 257));
        putU16(fixture, static_cast<uint16_t>((rgb & 0xFF) * 257));
        putU16(fixture, 0xFFFF);
    }
    // Four bytes of count plus 168 entries of 16 bytes: 4 + 2688 = 2692.
    ASSERT_EQ(fixture.size(), 2692u);
    EXPECT_EQ(writtenList(list), fixture);
    // The top row is the grey ramp, from black to white.
    EXPECT_EQ(static_cast<CColorSimple*>(list[0].get())->colour, QV::Color16(0, 0, 0, 0xFFFF));
    EXPECT_EQ(static_cast<CColorSimple*>(list[11].get())->colour, QV::Color16(0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF));
    EXPECT_EQ(static_cast<CColorSimple*>(list[12].get())->colour, QV::Color16(0x1010, 0x0505, 0x4848, 0xFFFF));
}

TEST(SampleFile, MixedKindsSurviveAWriteAndRead)
{
    const SampleList list = mixedList();
    const Bytes first = writtenList(list);
    SampleList back;
    ASSERT_TRUE(readList(first, back));
    ASSERT_EQ(back.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(back[i]->GetKind(), list[i]->GetKind());
    // The class is checked as well, because the kind is a plain field that need not match it.
    EXPECT_NE(dynamic_cast<CColorToneGrad*>(back[3].get()), nullptr);
    EXPECT_EQ(writtenList(back), first);
}

TEST(SampleFile, ZeroEntriesIsAValidFile)
{
    SampleList list;
    EXPECT_TRUE(readList({0, 0, 0, 0}, list));
    EXPECT_TRUE(list.empty());
}

// Entry offsets of the mixed list's file, for cutting and patching it.
struct Damage {
    const char* what;
    Bytes bytes;
    // Entries that must remain in the list after the failed read.
    size_t kept;
};

TEST(SampleFile, DamageStopsAtTheDamagedEntry)
{
    const Bytes good = writtenList(mixedList());
    // Plain entry 4..20, gradient from 20 (69 bytes), texture from 89.
    std::vector<Damage> cases;
    cases.push_back({"no count", {}, 0});
    cases.push_back({"short count", {2, 0}, 0});
    cases.push_back({"negative count", {0xFF, 0xFF, 0xFF, 0xFF}, 0});
    {
        Bytes b = good;
        b[0] = 9;   // more entries than there are
        cases.push_back({"count beyond the entries", b, 4});
    }
    {
        Bytes b = good;
        b[0] = 0xFF;
        b[1] = 0xFF;
        b[2] = 0xFF;
        // The count is now 0x7FFFFFFF, the largest signed value. It is not refused up front: the
        // four real entries are read before the data runs out.
        b[3] = 0x7F;
        cases.push_back({"huge count", b, 4});
    }
    // The cuts fall inside entries: 18 is two bytes short of the plain entry's end, 60 lies within
    // the gradient, and 100 is eleven bytes into the texture. Each keeps only the entries
    // completed before it.
    cases.push_back({"short entry", Bytes(good.begin(), good.begin() + 18), 0});
    cases.push_back({"short gradient", Bytes(good.begin(), good.begin() + 60), 1});
    cases.push_back({"short texture", Bytes(good.begin(), good.begin() + 100), 2});
    {
        Bytes b = good;
        b[20] = 6;
        cases.push_back({"unknown kind", b, 1});
    }
    {
        Bytes b = good;
        b[24] = 3;   // a gradient's record saying texture
        cases.push_back({"inner kind differs", b, 1});
    }
    {
        Bytes b = good;
        b[4] = 3;   // outer texture over a plain colour's record
        cases.push_back({"outer kind differs", b, 0});
    }
    for (const Damage& d : cases) {
        SampleList list;
        EXPECT_FALSE(readList(d.bytes, list)) << d.what;
        EXPECT_EQ(list.size(), d.kept) << d.what;
    }
}

TEST(SampleFile, TextureKindFiveLoadsAndStaysFive)
{
    const Bytes good = writtenList(mixedList());
    // Bytes 89 and 93 are the low bytes of the texture's outer and inner kind. Kinds 3 and 5 may
    // be mixed, and the loaded entry takes the inner one: 3/5 gives 5, and 5/3 gives 3.
    for (auto [outer, inner] : {std::pair{5, 5}, std::pair{3, 5}, std::pair{5, 3}}) {
        Bytes b = good;
        b[89] = static_cast<uint8_t>(outer);
        b[93] = static_cast<uint8_t>(inner);
        SampleList list;
        ASSERT_TRUE(readList(b, list)) << outer << '/' << inner;
        EXPECT_EQ(list[2]->GetKind(), inner);
    }
}

TEST(SampleFile, NaNFloatsLoadAndDoNotBreakThePreview)
{
    // Bytes 65 to 68 become FF FF FF 7F, which read as a little-endian float is a NaN.
    Bytes b = writtenList(mixedList());
    // The gradient's middle: after kinds (8), two ends (36) and the byte.
    for (int i = 0; i < 4; ++i)
        b[20 + 8 + 36 + 1 + static_cast<size_t>(i)] = i == 3 ? 0x7F : 0xFF;
    SampleList list;
    ASSERT_TRUE(readList(b, list));
    // The test passes if making the preview returns; its pixels are not compared.
    std::unique_ptr<QV::FBitmap> preview(list[1]->makePreview({0, 0, 20, 18}));
    SUCCEED();
}

class SampleFileOnDisk : public FileOnDisk {
protected:
    SampleFileOnDisk() : FileOnDisk("tv-colsample", "ColSample.dat") {}
};

TEST_F(SampleFileOnDisk, FirstStartGivesTheBuiltIns)
{
    SampleList list;
    EXPECT_EQ(loadStartupSamples(path, list), StartupSamples::Missing);
    EXPECT_EQ(list.size(), 168u);
    ASSERT_TRUE(saveColorSampleFile(path, list));
    EXPECT_EQ(std::filesystem::file_size(path), 2692u);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    SampleList again;
    EXPECT_EQ(loadStartupSamples(path, again), StartupSamples::Loaded);
    EXPECT_EQ(again.size(), 168u);
}

TEST_F(SampleFileOnDisk, DamagedStartupFileIsKeptAsBackup)
{
    // A count of 3, then kind 1 and a single byte more, so the file ends inside its first entry.
    const Bytes damaged = {3, 0, 0, 0, 1, 0, 0, 0, 1};
    writeBytes(path, damaged);
    // An older backup is already there and must give way to the damaged file.
    writeBytes(path + ".bak", {1, 2, 3});
    SampleList list;
    // This entry must not survive: 168 are expected afterwards, not 169.
    list.push_back(std::make_unique<CColorSimple>());
    EXPECT_EQ(loadStartupSamples(path, list), StartupSamples::Damaged);
    EXPECT_EQ(list.size(), 168u);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(fileBytes(path + ".bak"), damaged);
}

TEST_F(SampleFileOnDisk, FailedWriteLeavesTheOldFile)
{
    const SampleList list = mixedList();
    ASSERT_TRUE(saveColorSampleFile(path, list));
    const Bytes before = fileBytes(path);
    // An entry that cannot be written: a texture without an image.
    SampleList broken;
    // A writable entry comes first, so the failure strikes part-way, when writing straight to the
    // path would already have spoiled the old file.
    broken.push_back(std::make_unique<CColorSimple>());
    broken.push_back(std::make_unique<CColorTexture>());
    EXPECT_FALSE(saveColorSampleFile(path, broken));
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    // A folder that does not exist.
    EXPECT_FALSE(saveColorSampleFile((folder / "none" / "x.TVC").string(), list));
}

TEST_F(SampleFileOnDisk, LoadAppendsAndKeepsEntriesBeforeDamage)
{
    ASSERT_TRUE(saveColorSampleFile(path, mixedList()));
    SampleList list;
    list.push_back(std::make_unique<CColorSimple>());
    EXPECT_TRUE(loadColorSampleFile(path, list));
    EXPECT_EQ(list.size(), 5u);
    Bytes cut = fileBytes(path);
    // Thirty bytes hold the plain entry, which ends at 20, and ten bytes of the gradient, so one
    // entry is added and 5 becomes 6.
    cut.resize(30);
    writeBytes(path, cut);
    EXPECT_FALSE(loadColorSampleFile(path, list));
    EXPECT_EQ(list.size(), 6u);
    EXPECT_FALSE(loadColorSampleFile((folder / "missing.TVC").string(), list));
    EXPECT_EQ(list.size(), 6u);
}

} // namespace
} // namespace tvcolor
