/*
 * Checks the byte format of the brush file and what loading and saving do with it. Test input is
 * laid down by hand in a ByteBuilder or produced by written(), goes through read() into a stamp
 * list and a line list, and is then compared by value or byte for byte. A file is a count followed
 * by 28-byte records, with an image stamp's pixel node after its record. The in-memory tests cover
 * order, cut files, damage and ranges; the on-disk tests then cover the start file, its backup and
 * failed saves.
 */
#include <gtest/gtest.h>

#include <random>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/MemArc.h"
#include "ui/palettes/brushes/BrushFile.h"
#include "ui/common/testing/FileOnDisk.h"

namespace brush_file_test {

using namespace brushes;

namespace {

using Bytes = std::vector<uint8_t>;

// Bytes laid down by hand, little-endian.
struct ByteBuilder {
    Bytes b;
    ByteBuilder& i32(int32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    ByteBuilder& f32(float v)
    {
        uint32_t u;
        // Copies the bit pattern instead of converting the value, so NaN and infinity reach the
        // file unchanged; 1.0f is stored as 00 00 80 3F.
        std::memcpy(&u, &v, 4);
        return i32(static_cast<int32_t>(u));
    }
    // Record kind, inner kind, four values and the selected flag.
    ByteBuilder& record(int32_t kind, float d, float den, float asp, float ang, int32_t sel, int32_t inner = -1)
    {
        // A negative inner writes the same kind twice, as in a well-formed record; tests pass
        // inner only to make the two disagree. Seven 4-byte fields make 28 bytes, and the pixel
        // node of kind 2 is appended separately with raw().
        return i32(kind).i32(inner < 0 ? kind : inner).f32(d).f32(den).f32(asp).f32(ang).i32(sel);
    }
    ByteBuilder& raw(const Bytes& more)
    {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
};

Bytes nodeBytes(QV::FBitmap& node)
{
    QV::BuffArc arc;
    arc.mode = 1;
    node.write(arc, nullptr);
    return Bytes(arc.data, arc.data + arc.size);
}

// Fills a w by h plane with a pattern whose steps differ in x and y, so swapped or shifted pixels
// show up in a comparison. With seed 100 the pixel (1,0) is 1077 and (0,1) is 231; larger sums
// wrap at 65536 through the cast.
std::unique_ptr<QV::FBitmap16Bit> plane(int w, int h, uint16_t seed)
{
    auto p = std::make_unique<QV::FBitmap16Bit>(w, h, 1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p->setValueAt(QV::Point(x, y), static_cast<uint16_t>(seed + x * 977 + y * 131), false);
    return p;
}

std::unique_ptr<CBrushStatBitmap> imageStamp(int side, uint16_t seed, float angle = 0)
{
    auto s = std::make_unique<CBrushStatBitmap>(CBrushStat::KindBitmap, static_cast<float>(side), 100, 100, angle, 0);
    s->stamp = plane(side, side, seed);
    return s;
}

bool read(const Bytes& bytes, BrushList& stamps, BrushList& lines)
{
    Bytes copy = bytes;
    QV::MemArc arc(copy.data(), static_cast<int32_t>(copy.size()));
    return readBrushes(arc, stamps, lines);
}

Bytes written(const BrushList& stamps, const BrushList& lines, bool* ok = nullptr)
{
    QV::BuffArc arc;
    const bool r = writeBrushes(arc, stamps, lines);
    if (ok)
        *ok = r;
    return Bytes(arc.data, arc.data + arc.size);
}

// Compares floats exactly, since values already in range are stored as their bits. The ASSERT
// lines leave only this function when they fail, so the calling test goes on.
void expectSame(const CBrushStat& a, const CBrushStat& b)
{
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.diameter, b.diameter);
    EXPECT_EQ(a.density, b.density);
    EXPECT_EQ(a.aspect, b.aspect);
    EXPECT_EQ(a.angle, b.angle);
    EXPECT_EQ(a.selected, b.selected);
    auto* ba = dynamic_cast<const CBrushStatBitmap*>(&a);
    auto* bb = dynamic_cast<const CBrushStatBitmap*>(&b);
    ASSERT_EQ(ba != nullptr, bb != nullptr);
    if (!ba)
        return;
    ASSERT_TRUE(ba->stamp && bb->stamp);
    ASSERT_EQ(ba->stamp->width, bb->stamp->width);
    ASSERT_EQ(ba->stamp->height, bb->stamp->height);
    for (int y = 0; y < ba->stamp->height; ++y)
        for (int x = 0; x < ba->stamp->width; ++x)
            ASSERT_EQ(ba->stamp->valueAt(QV::Point(x, y)), bb->stamp->valueAt(QV::Point(x, y))) << x << "," << y;
}

// Spells out the built-in lists independently of the code that creates them: ten pens at density
// 50, then ten lines at density 100, with the same diameters and none selected.
Bytes builtInFixture()
{
    const float diameters[10] = {1, 2, 4, 8, 16, 30, 50, 70, 100, 200};
    ByteBuilder f;
    f.i32(20);
    for (float d : diameters)
        f.record(0, d, 50, 100, 0, 0);
    for (float d : diameters)
        f.record(1, d, 100, 100, 0, 0);
    return f.b;
}

} // namespace

TEST(BrushFile, BuiltInListsWriteTheHandMadeFixture)
{
    BrushList stamps, lines;
    appendBuiltInStamps(stamps);
    appendBuiltInLines(lines);
    ASSERT_EQ(stamps.size(), 10u);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_NE(dynamic_cast<CBrushStatPen*>(stamps[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<CBrushStatLine*>(lines[0].get()), nullptr);
    bool ok = false;
    const Bytes out = written(stamps, lines, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(out, builtInFixture());
    EXPECT_EQ(out.size(), 4u + 20u * 28u);
}

TEST(BrushFile, MixedListsRoundTripWithImageStampsInPlace)
{
    BrushList stamps, lines;
    stamps.push_back(std::make_unique<CBrushStatPen>(0, 12.5f, 30, 48, 270, 0));
    stamps.push_back(imageStamp(5, 100));
    stamps.push_back(std::make_unique<CBrushStatPen>(0, 200, 0, 100, 360, 1));
    stamps.push_back(imageStamp(70, 7, 45));   // spans two tiles
    lines.push_back(std::make_unique<CBrushStatLine>(3, 0));
    lines.push_back(std::make_unique<CBrushStatLine>(500, 1));
    lines.push_back(std::make_unique<CBrushStatLine>(1, 0));
    bool ok = false;
    const Bytes out = written(stamps, lines, &ok);
    ASSERT_TRUE(ok);
    // The count and the first record, field by field.
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 32), ByteBuilder().i32(7).record(0, 12.5f, 30, 48, 270, 0).b);

    BrushList s2, l2;
    ASSERT_TRUE(read(out, s2, l2));
    ASSERT_EQ(s2.size(), stamps.size());
    ASSERT_EQ(l2.size(), lines.size());
    for (size_t i = 0; i < stamps.size(); ++i)
        expectSame(*s2[i], *stamps[i]);
    for (size_t i = 0; i < lines.size(); ++i)
        expectSame(*l2[i], *lines[i]);
    // Written again, the bytes are the same.
    EXPECT_EQ(written(s2, l2), out);
}

TEST(BrushFile, RecordsOfMixedKindsGoToTheirLists)
{
    // The count of 5 includes the unknown kind 7, which takes up only its own 4 bytes; if the
    // reader skipped a whole record there, the line of diameter 9 after it would be lost.
    const Bytes f = ByteBuilder()
                        .i32(5)
                        .record(1, 4, 100, 100, 0, 0)
                        .record(0, 8, 50, 100, 0, 1)
                        .i32(7)   // unknown kind: no payload
                        .record(1, 9, 100, 100, 0, 0)
                        .record(0, 16, 50, 100, 0, 0)
                        .b;
    BrushList stamps, lines;
    ASSERT_TRUE(read(f, stamps, lines));
    ASSERT_EQ(stamps.size(), 2u);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(stamps[0]->diameter, 8);
    EXPECT_EQ(stamps[0]->selected, 1);
    EXPECT_EQ(stamps[1]->diameter, 16);
    EXPECT_EQ(lines[0]->diameter, 4);
    EXPECT_EQ(lines[1]->diameter, 9);
    // Stamp list first on writing.
    const Bytes out = written(stamps, lines);
    EXPECT_EQ(out, ByteBuilder()
                       .i32(4)
                       .record(0, 8, 50, 100, 0, 1)
                       .record(0, 16, 50, 100, 0, 0)
                       .record(1, 4, 100, 100, 0, 0)
                       .record(1, 9, 100, 100, 0, 0)
                       .b);
}

TEST(BrushFile, CountZeroReadsAsTwoEmptyLists)
{
    BrushList stamps, lines;
    EXPECT_TRUE(read(ByteBuilder().i32(0).b, stamps, lines));
    EXPECT_TRUE(stamps.empty());
    EXPECT_TRUE(lines.empty());
}

TEST(BrushFile, ReadingAppendsToTheLists)
{
    // The list already holds ten entries, so the record read from the bytes lands at index 10. A
    // caller that wants only the file's brushes has to pass empty lists.
    BrushList stamps, lines;
    appendBuiltInStamps(stamps);
    ASSERT_TRUE(read(ByteBuilder().i32(1).record(0, 3, 50, 100, 0, 0).b, stamps, lines));
    ASSERT_EQ(stamps.size(), 11u);
    EXPECT_EQ(stamps[10]->diameter, 3);
}

TEST(BrushFile, CutFilesFailKeepingEarlierRecords)
{
    BrushList withImage;
    withImage.push_back(std::make_unique<CBrushStatPen>(0, 8, 50, 100, 0, 0));
    withImage.push_back(imageStamp(6, 3));
    const Bytes full = written(withImage, {});
    // Lengths are chosen around field borders. The count ends at 4 and the pen record at 4 + 28 =
    // 32, so 31 keeps nothing and 32 keeps the pen. The image stamp's fields end at 60 and its
    // pixel node follows, so 60, 64 and one byte short of the end all fail with only the pen kept.
    struct Case {
        size_t length;
        size_t stampsKept;
    } cases[] = {
        {0, 0}, {2, 0}, {4, 0}, {8, 0}, {20, 0}, {31, 0}, {32, 1}, {36, 1}, {60, 1}, {64, 1}, {full.size() - 1, 1},
    };
    for (const Case& c : cases) {
        BrushList stamps, lines;
        EXPECT_FALSE(read(Bytes(full.begin(), full.begin() + static_cast<long>(c.length)), stamps, lines))
            << c.length;
        EXPECT_EQ(stamps.size(), c.stampsKept) << c.length;
    }
    BrushList stamps, lines;
    EXPECT_TRUE(read(full, stamps, lines));
    EXPECT_EQ(stamps.size(), 2u);
}

TEST(BrushFile, DamagedRecordsFailAndAreNotAppended)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::unique_ptr<QV::FBitmapRGB> rgb(QV::FBitmapRGB::create(4, 4, false, false, 16));
    // Each case spoils one thing in an otherwise readable record: a value that is not finite, an
    // inner kind that differs from the outer one, or a pixel node that is of the wrong type, not
    // square, too large or absent.
    struct Case {
        const char* what;
        Bytes record;
    } cases[] = {
        {"NaN diameter", ByteBuilder().record(0, nan, 50, 100, 0, 0).b},
        {"infinite density", ByteBuilder().record(0, 8, inf, 100, 0, 0).b},
        {"infinite aspect", ByteBuilder().record(1, 8, 100, -inf, 0, 0).b},
        {"NaN angle", ByteBuilder().record(0, 8, 50, 100, nan, 0).b},
        {"inner kind differs", ByteBuilder().record(0, 8, 50, 100, 0, 0, 1).b},
        {"line saying image stamp", ByteBuilder().record(1, 8, 100, 100, 0, 0, 2).b},
        {"image stamp saying pen", ByteBuilder().record(2, 8, 100, 100, 0, 0, 0).raw(nodeBytes(*plane(8, 8, 1))).b},
        {"image stamp of RGB", ByteBuilder().record(2, 4, 100, 100, 0, 0).raw(nodeBytes(*rgb)).b},
        {"image stamp not square", ByteBuilder().record(2, 8, 100, 100, 0, 0).raw(nodeBytes(*plane(8, 6, 1))).b},
        {"image stamp too large", ByteBuilder().record(2, 8, 100, 100, 0, 0).raw(nodeBytes(*std::make_unique<QV::FBitmap16Bit>(2049, 2049, 1))).b},
        {"image stamp without node", ByteBuilder().record(2, 8, 100, 100, 0, 0).i32(99).b},
    };
    for (const Case& c : cases) {
        BrushList stamps, lines;
        // The damaged record sits between a good pen and a good line. One stamp and no line
        // afterwards means that reading stops at the damage: the earlier record stays, and the
        // later one is not reached.
        const Bytes f =
            ByteBuilder().i32(3).record(0, 30, 50, 100, 0, 0).raw(c.record).record(1, 2, 100, 100, 0, 0).b;
        EXPECT_FALSE(read(f, stamps, lines)) << c.what;
        EXPECT_EQ(stamps.size(), 1u) << c.what;
        EXPECT_TRUE(lines.empty()) << c.what;
    }
}

TEST(BrushFile, FiniteValuesArePulledIntoRange)
{
    // Diameter is held to 1..500, density and aspect to 0..100, and a nonzero selected flag
    // becomes 1. Angles are wrapped rather than clamped: 725 becomes 5, -90 becomes 270 and -720
    // becomes 0, while 360 stays 360 and is not folded to 0.
    struct Case {
        int32_t kind;
        float in[4];
        int32_t selected;
        float out[4];
        int32_t selectedOut;
    } cases[] = {
        {0, {1e9f, 50, 100, 0}, 0, {500, 50, 100, 0}, 0},
        {0, {0.25f, -5, 250, 725}, 7, {1, 0, 100, 5}, 1},
        {0, {-3, 150, -1, -90}, -1, {1, 100, 0, 270}, 1},
        {1, {700, 100, 100, 360}, 0, {500, 100, 100, 360}, 0},
        {1, {42.5f, 100, 100, -720}, 0, {42.5f, 100, 100, 0}, 0},
        {0, {500, 0, 0, 0}, 1, {500, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        BrushList stamps, lines;
        ASSERT_TRUE(read(ByteBuilder().i32(1).record(c.kind, c.in[0], c.in[1], c.in[2], c.in[3], c.selected).b,
                         stamps, lines));
        const CBrushStat& b = c.kind == 1 ? *lines.at(0) : *stamps.at(0);
        EXPECT_EQ(b.diameter, c.out[0]) << c.in[0];
        EXPECT_EQ(b.density, c.out[1]) << c.in[1];
        EXPECT_EQ(b.aspect, c.out[2]) << c.in[2];
        EXPECT_EQ(b.angle, c.out[3]) << c.in[3];
        EXPECT_EQ(b.selected, c.selectedOut);
    }
    // An image stamp's diameter goes up to the stamp limit.
    BrushList stamps, lines;
    ASSERT_TRUE(read(ByteBuilder().i32(1).record(2, 1500, 100, 100, 0, 0).raw(nodeBytes(*plane(3, 3, 1))).b, stamps,
                     lines));
    EXPECT_EQ(stamps.at(0)->diameter, 1500);
}

TEST(BrushFile, NegativeCountFails)
{
    BrushList stamps, lines;
    EXPECT_FALSE(read(ByteBuilder().i32(-1).b, stamps, lines));
}

TEST(BrushFile, ImageStampWithoutStampIsNotWritten)
{
    BrushList stamps, lines;
    appendBuiltInStamps(stamps);
    stamps.push_back(std::make_unique<CBrushStatBitmap>(2, 8, 100, 100, 0, 0));
    // Starts as true so that the false expected below can only come from writeBrushes.
    bool ok = true;
    written(stamps, lines, &ok);
    EXPECT_FALSE(ok);
}

class BrushFileOnDisk : public FileOnDisk {
protected:
    BrushFileOnDisk() : FileOnDisk("tv-brushfile", "PenBrush.dat") {}
};

TEST_F(BrushFileOnDisk, FirstStartWritesTheFixture)
{
    BrushList stamps, lines;
    // A missing file still fills the lists with the built-in brushes, which is why the save that
    // follows writes the fixture. Loading reports Loaded only once that save has put a file there.
    EXPECT_EQ(loadStartupBrushes(path, stamps, lines), StartupBrushes::Missing);
    ASSERT_TRUE(saveBrushFile(path, stamps, lines));
    EXPECT_EQ(fileBytes(path), builtInFixture());
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    BrushList s2, l2;
    EXPECT_EQ(loadStartupBrushes(path, s2, l2), StartupBrushes::Loaded);
    EXPECT_EQ(s2.size(), 10u);
    EXPECT_EQ(l2.size(), 10u);
}

TEST_F(BrushFileOnDisk, CountZeroFileIsKeptEmpty)
{
    writeBytes(path, ByteBuilder().i32(0).b);
    BrushList stamps, lines;
    // An existing file with no brushes counts as loaded, so a user who emptied both lists does not
    // get the built-in ones back.
    EXPECT_EQ(loadStartupBrushes(path, stamps, lines), StartupBrushes::Loaded);
    EXPECT_TRUE(stamps.empty());
    EXPECT_TRUE(lines.empty());
}

TEST_F(BrushFileOnDisk, DamagedStartFileGivesBuiltInsAndIsKept)
{
    // Announces two records: a complete pen of diameter 77 and one that ends after its two kind
    // fields, so the first is read before the failure shows.
    const Bytes damaged = ByteBuilder().i32(2).record(0, 77, 50, 100, 0, 0).i32(0).i32(0).b;
    writeBytes(path, damaged);
    writeBytes(path + ".bak", {1, 2, 3});
    BrushList stamps, lines;
    EXPECT_EQ(loadStartupBrushes(path, stamps, lines), StartupBrushes::Damaged);
    ASSERT_EQ(stamps.size(), 10u);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(stamps[0]->diameter, 1);   // the record read before the failure is gone
    EXPECT_FALSE(std::filesystem::exists(path));
    // The damaged file moves to .bak and takes the place of the backup already there, so its bytes
    // can still be recovered after a new start file is saved.
    EXPECT_EQ(fileBytes(path + ".bak"), damaged);
}

TEST_F(BrushFileOnDisk, FailedSaveLeavesTheOldFile)
{
    BrushList stamps, lines;
    appendBuiltInStamps(stamps);
    ASSERT_TRUE(saveBrushFile(path, stamps, lines));
    const Bytes before = fileBytes(path);
    // An image stamp with no plane makes writing fail after ten good brushes, so a save that wrote
    // straight into the target would already have spoiled it.
    stamps.push_back(std::make_unique<CBrushStatBitmap>(2, 8, 100, 100, 0, 0));
    EXPECT_FALSE(saveBrushFile(path, stamps, lines));
    EXPECT_EQ(fileBytes(path), before);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    EXPECT_FALSE(saveBrushFile((folder / "missing" / "x.TVP").string(), stamps, lines));
    EXPECT_FALSE(loadBrushFile((folder / "missing.TVP").string(), stamps, lines));
}

TEST_F(BrushFileOnDisk, UserFileRoundTrips)
{
    BrushList stamps, lines;
    stamps.push_back(imageStamp(9, 40));
    stamps.push_back(std::make_unique<CBrushStatPen>(0, 33, 20, 60, 90, 1));
    lines.push_back(std::make_unique<CBrushStatLine>(6, 1));
    const std::string user = (folder / "mine.TVP").string();
    ASSERT_TRUE(saveBrushFile(user, stamps, lines));
    BrushList s2, l2;
    // Unlike the startup load, this gives only success or failure; the lists end up with exactly
    // the file's brushes and their selected flags.
    ASSERT_TRUE(loadBrushFile(user, s2, l2));
    ASSERT_EQ(s2.size(), 2u);
    ASSERT_EQ(l2.size(), 1u);
    expectSame(*s2[0], *stamps[0]);
    expectSame(*s2[1], *stamps[1]);
    expectSame(*l2[0], *lines[0]);
}

} // namespace brush_file_test
