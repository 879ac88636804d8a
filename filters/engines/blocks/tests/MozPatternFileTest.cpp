// The pattern file reader against files built field by field, hostile
// files, and the shipped data.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "filters/engines/blocks/MozPatternFile.h"
#include "filters/engines/blocks/tools/MozPatternMaker.h"

namespace QV {
namespace {

// Lowest byte first, whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
void put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// Nothing ties the planes to w * h, so an entry can claim a size its bytes do not have; the
// hostile cases depend on that.
struct Entry {
    int32_t w, h, px, py;
    std::vector<uint8_t> regions;
    std::vector<int8_t> shades;
    int64_t lengthDelta = 0;   // added to the honest length field
};

// Bodies are written in the order given, the table in `tableOrder`.
std::vector<uint8_t> build(const std::vector<Entry>& entries, bool reversedBodies = false)
{
    std::vector<std::vector<uint8_t>> bodies;
    for (const Entry& e : entries) {
        std::vector<uint8_t> b;
        // The length covers the four header fields and the planes, but not its own four bytes. A
        // flat 2 x 2 entry says 16 + 4 = 20 and takes 24 bytes.
        const uint32_t honest = uint32_t(16 + e.regions.size() + e.shades.size());
        // Added in 64 bits, so a negative delta works: 20 with a delta of -20 is written as 0.
        put32(b, uint32_t(int64_t(honest) + e.lengthDelta));
        put32(b, uint32_t(e.w));
        put32(b, uint32_t(e.h));
        put32(b, uint32_t(e.px));
        put32(b, uint32_t(e.py));
        b.insert(b.end(), e.regions.begin(), e.regions.end());
        for (int8_t s : e.shades)
            b.push_back(uint8_t(s));
        bodies.push_back(b);
    }
    std::vector<uint32_t> offsets(entries.size());
    std::vector<uint8_t> all;
    for (size_t k = 0; k < bodies.size(); ++k) {
        const size_t i = reversedBodies ? bodies.size() - 1 - k : k;
        // Offsets count from the end of the table, not from the start of the file, and are filed
        // under the pattern's own index. Two flat 2 x 2 entries get 0 and 24, or 24 and 0 with
        // reversed bodies.
        offsets[i] = uint32_t(all.size());
        all.insert(all.end(), bodies[i].begin(), bodies[i].end());
    }
    std::vector<uint8_t> out;
    put32(out, uint32_t(entries.size()));
    for (uint32_t o : offsets)
        put32(out, o);
    out.insert(out.end(), all.begin(), all.end());
    return out;
}

// Needs positive sides: a negative one would turn into a huge plane size. Cases with negative
// sides therefore build their Entry directly.
Entry flat(int32_t w, int32_t h, int32_t px, int32_t py, uint8_t id = 1)
{
    return {w, h, px, py, std::vector<uint8_t>(size_t(w) * h, id), {}};
}

// Ids run from 1 to 49 and start again. Shades step by 37 modulo 256, beginning -128, -91, -54; as
// 37 is odd, the first 256 of them all differ, so a shifted or mixed-up plane shows.
Entry shaded(int32_t w, int32_t h, int32_t px, int32_t py)
{
    Entry e = flat(w, h, px, py);
    for (size_t i = 0; i < e.regions.size(); ++i) {
        e.regions[i] = uint8_t(1 + i % 49);
        e.shades.push_back(int8_t(int(i * 37 % 256) - 128));
    }
    return e;
}

// Parses from an exact-size heap copy, so that a read past the end shows.
MozPatternFile::Status parseCopy(const std::vector<uint8_t>& bytes, int index, bool shade, MozPattern& out)
{
    // An empty file still gets one byte of storage, but the parser is told a length of 0.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size() ? bytes.size() : 1]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return MozPatternFile::parse(copy.get(), bytes.size(), index, shade, out);
}

// What a refused read must leave behind: a single unshaded piece in a 1 x 1 box, which scales to
// plain squares. Callers can draw with the result without looking at the status.
void expectFallback(const MozPattern& p)
{
    EXPECT_EQ(p.width, 1);
    EXPECT_EQ(p.height, 1);
    EXPECT_EQ(p.pitchX, 1);
    EXPECT_EQ(p.pitchY, 1);
    EXPECT_EQ(p.regions, std::vector<uint8_t>{1});
    EXPECT_EQ(p.shades, std::vector<int8_t>{0});
}

TEST(MozPatternFile, ReadsEveryPatternOfOneAndManyInAnyOrder)
{
    for (bool shade : {false, true})
        for (bool reversed : {false, true})
            for (size_t count : {size_t(1), size_t(5)}) {
                std::vector<Entry> entries;
                // Each entry has its own size, from 3 x 2 to 7 x 6, so reading the wrong body
                // cannot pass unnoticed.
                for (size_t i = 0; i < count; ++i)
                    entries.push_back(shade ? shaded(int32_t(3 + i), int32_t(2 + i), 2, 1)
                                            : flat(int32_t(3 + i), int32_t(2 + i), 3, 2, uint8_t(1 + i)));
                const std::vector<uint8_t> file = build(entries, reversed);
                for (size_t i = 0; i < count; ++i) {
                    MozPattern p;
                    ASSERT_EQ(parseCopy(file, int(i), shade, p), MozPatternFile::Status::Ok);
                    EXPECT_EQ(p.width, entries[i].w);
                    EXPECT_EQ(p.height, entries[i].h);
                    EXPECT_EQ(p.pitchX, entries[i].px);
                    EXPECT_EQ(p.pitchY, entries[i].py);
                    EXPECT_EQ(p.regions, entries[i].regions);
                    // A flat read still fills the shades, one zero for each region byte, so both
                    // planes have the same length whatever the file holds.
                    if (shade)
                        EXPECT_EQ(p.shades, entries[i].shades);
                    else
                        EXPECT_EQ(p.shades, std::vector<int8_t>(p.regions.size(), 0));
                }
            }
}

// A flat 4 x 4 entry has length 32, while a shaded one needs 16 + 16 + 16 = 48. The other way
// round 48 is more than the 32 needed, and the surplus is accepted. Reusing p shows that the
// second read replaces the fallback.
TEST(MozPatternFile, AFlatFileReadAsShadedFallsBackAndTheOtherWayRoundIgnoresTheShade)
{
    MozPattern p;
    EXPECT_EQ(parseCopy(build({flat(4, 4, 2, 2)}), 0, true, p), MozPatternFile::Status::Damaged);
    expectFallback(p);
    EXPECT_EQ(parseCopy(build({shaded(4, 4, 2, 2)}), 0, false, p), MozPatternFile::Status::Ok);
    EXPECT_EQ(p.shades, std::vector<int8_t>(16, 0));
}

TEST(MozPatternFile, AMissingFileOrPatternGivesPlainSquares)
{
    MozPattern p;
    EXPECT_EQ(MozPatternFile::load("/nonexistent/Env/Polygon.moz", 0, false, p), MozPatternFile::Status::Missing);
    expectFallback(p);
    const std::vector<uint8_t> file = build({flat(2, 2, 1, 1), flat(2, 2, 1, 1)});
    // Index 2 is the first past the end. 4 * (1 << 30) is 0 in 32 bits, so a table position worked
    // out there would point back to the first pattern.
    for (int index : {2, 3, -1, 1 << 30}) {
        EXPECT_EQ(parseCopy(file, index, false, p), MozPatternFile::Status::NoSuchPattern) << index;
        expectFallback(p);
    }
}

// Each case a hostile file: refused without reading past it.
struct Hostile {
    const char* what;
    std::vector<uint8_t> bytes;
    bool shade = false;
};

std::vector<Hostile> hostileFiles()
{
    std::vector<Hostile> h;
    h.push_back({"empty", {}});
    h.push_back({"short count", {1, 0, 0}});
    std::vector<uint8_t> b;
    put32(b, 0xFFFFFFFFu);
    put32(b, 0);
    h.push_back({"count beyond the file", b});
    b.clear();
    put32(b, 0x40000001u);   // 4 * N wraps to 4 in 32 bits
    put32(b, 0);
    h.push_back({"count whose table size wraps", b});
    b = build({flat(2, 2, 1, 1)});
    // Bytes 4 to 7 are the first table entry, now 0xFFFFFFF0. Adding as little as 16 to it wraps
    // to 0 in 32 bits.
    b[4] = 0xF0, b[5] = 0xFF, b[6] = 0xFF, b[7] = 0xFF;
    h.push_back({"offset beyond the file", b});
    b = build({flat(2, 2, 1, 1)});
    // The file has 32 bytes and the offset becomes 22, so the body starts at byte 8 + 22 = 30 and
    // only two of the length field's four bytes are left.
    b[4] = uint8_t(b.size() - 8 - 2);
    h.push_back({"length field cut by the end", b});
    Entry e = flat(2, 2, 1, 1);
    e.lengthDelta = 100;
    h.push_back({"length beyond the file", build({e})});
    e = flat(2, 2, 1, 1);
    // Length 19 leaves 3 bytes after the header for a plane of 4, although the file does hold the
    // fourth.
    e.lengthDelta = -1;
    h.push_back({"entry shorter than its plane", build({e})});
    e = flat(2, 2, 1, 1);
    e.lengthDelta = -20;
    h.push_back({"entry shorter than its header", build({e})});
    h.push_back({"width 0", build({Entry{0, 2, 1, 1, {}, {}}})});
    h.push_back({"height 0", build({Entry{2, 0, 1, 1, {}, {}}})});
    // Four region bytes are supplied, so the length would fit if the sign were dropped; the
    // refusal has to come from the sign. The next case does the same for the height.
    h.push_back({"negative width", build({Entry{-2, 2, 1, 1, {1, 1, 1, 1}, {}}})});
    h.push_back({"negative height", build({Entry{2, -2, 1, 1, {1, 1, 1, 1}, {}}})});
    h.push_back({"huge width", build({Entry{0x7FFFFFFF, 1, 1, 1, {1}, {}}})});
    // 65536 * 65536 is 0 in 32 bits: a check made there would pass.
    h.push_back({"area overflowing 32 bits", build({Entry{65536, 65536, 1, 1, {1}, {}}})});
    // An honest entry with its full plane of 1050625 bytes, so nothing but the side length can be
    // the reason to refuse it.
    h.push_back({"side beyond the limit", build({flat(1025, 1025, 1, 1)})});
    h.push_back({"far too long for its width", build({flat(40, 2, 1, 1)})});
    h.push_back({"pitch x 0", build({flat(2, 2, 0, 1)})});
    h.push_back({"pitch y 0", build({flat(2, 2, 1, 0)})});
    h.push_back({"negative pitch", build({flat(2, 2, -1, 1)})});
    // A pitch wider than the box would leave a stripe between neighbouring boxes that no piece
    // paints.
    h.push_back({"pitch beyond the box", build({flat(2, 2, 3, 1)})});
    // 49 is the highest id allowed, so 50 tests the limit itself and 255 the top of the byte.
    h.push_back({"region id 50", build({flat(2, 2, 1, 1, 50)})});
    h.push_back({"region id 255", build({flat(2, 2, 1, 1, 255)})});
    Entry s = shaded(3, 3, 1, 1);
    // Nine region bytes but eight shades: the length field honestly says 33 where 34 are needed,
    // so it is the plane sizes that do not add up.
    s.shades.pop_back();
    s.lengthDelta = 0;
    h.push_back({"shade plane short", build({s}), true});
    return h;
}

TEST(MozPatternFile, HostileFilesAreRefused)
{
    for (const Hostile& h : hostileFiles()) {
        MozPattern p;
        // The exact status is left open; what counts is that the file is refused and the fallback
        // is in place.
        EXPECT_NE(parseCopy(h.bytes, 0, h.shade, p), MozPatternFile::Status::Ok) << h.what;
        expectFallback(p);
    }
}

TEST(MozPatternFile, EveryTruncationIsRefused)
{
    const std::vector<uint8_t> file = build({shaded(5, 4, 2, 3), shaded(3, 3, 1, 1)});
    // The header takes 12 bytes, the first entry 4 + 16 + 40 = 60, the second 4 + 16 + 18 = 38,
    // 110 in all. From a cut at 72 on, pattern 0 can be read; pattern 1 needs all 110 bytes, which
    // no cut leaves.
    for (size_t cut = 0; cut < file.size(); ++cut) {
        const std::vector<uint8_t> part(file.begin(), file.begin() + long(cut));
        for (int i = 0; i < 2; ++i) {
            MozPattern p;
            const MozPatternFile::Status st = parseCopy(part, i, true, p);
            // The first entry ends before the second: cuts after it keep it.
            const bool firstWhole = i == 0 && cut >= 12 + 4 + 16 + 40;
            EXPECT_EQ(st == MozPatternFile::Status::Ok, firstWhole) << "cut " << cut << " index " << i;
        }
    }
}

TEST(MozPatternFile, ScalingKeepsPitchesAtLeastOneAndSamplesInsideThePlane)
{
    // boxW, boxH and reduce are the expected results. The shorter side becomes b and the other
    // keeps the proportion: 40 x 20 at 16 gives 32 x 16. reduce is set when the pattern is larger
    // than that box.
    struct Case {
        int w, h, px, py, b;
        int boxW, boxH;
        bool reduce;
    };
    const Case cases[] = {
        {1, 1, 1, 1, 16, 16, 16, false},
        {40, 20, 1, 1, 16, 32, 16, true},     // pitch 1 scales to 0 in reduce mode
        {20, 40, 20, 40, 16, 16, 32, true},
        {8, 4, 8, 4, 100, 200, 100, false},
        {300, 300, 3, 3, 16, 16, 16, true},
    };
    for (const Case& c : cases) {
        // The fallback is only a starting point. Both planes are resized to match the new sides,
        // since scaling assumes a complete pattern.
        MozPattern p = MozPattern::fallback();
        p.width = c.w, p.height = c.h, p.pitchX = c.px, p.pitchY = c.py;
        p.regions.assign(size_t(c.w) * c.h, 1);
        p.shades.assign(p.regions.size(), 0);
        ScaledMozPattern s;
        s.scale(p, c.b);
        EXPECT_EQ(s.boxWidth, c.boxW);
        EXPECT_EQ(s.boxHeight, c.boxH);
        EXPECT_EQ(s.reduce, c.reduce);
        EXPECT_GE(s.pitchX, 1);
        EXPECT_GE(s.pitchY, 1);
        EXPECT_LE(s.pitchX, s.boxWidth);
        EXPECT_LE(s.pitchY, s.boxHeight);
        // Steps through the source in 16.16 fixed point, rounded down so that the last pixel stays
        // inside the plane. For 8 to 200 the step is 2621; 199 steps make 521579, still in column
        // 7.
        if (!c.reduce) {
            EXPECT_EQ(s.fixedX, uint32_t(int64_t(c.w) * 65536 / c.boxW));
            EXPECT_EQ(s.fixedY, uint32_t(int64_t(c.h) * 65536 / c.boxH));
        }
    }
}

// ---- the shipped files ----

std::vector<uint8_t> readFile(const std::string& path)
{
    // A file that cannot be opened yields an empty vector, so the comparisons that follow fail
    // instead of reading stray data.
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// Compared byte for byte, so a change to the pattern maker also requires the two data files to be
// written anew.
TEST(MozPatternData, TheFilesInTheTreeAreTheGeneratorsOutput)
{
    EXPECT_EQ(readFile(TV_MOZ_DATA_DIR "/Polygon.moz"), mozmaker::fileBytes(mozmaker::polygonPatterns(), false));
    EXPECT_EQ(readFile(TV_MOZ_DATA_DIR "/Grad.moz"), mozmaker::fileBytes(mozmaker::gradationPatterns(), true));
}

// Repeats every piece at the pitches over a plane and counts the layers.
void expectExactCover(const MozPattern& p, const std::string& what)
{
    const int w = 4 * std::max(p.width, p.height) + 8, h = w;
    std::vector<int> layers(size_t(w) * h, 0);
    // Starting one box above and to the left is enough: a box that reaches a checked row or column
    // has its corner at 0 or later. The pitches must be at least 1 or the loops would never end.
    for (int oy = -p.height; oy < h; oy += p.pitchY)
        for (int ox = -p.width; ox < w; ox += p.pitchX)
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x) {
                    const int gx = ox + x, gy = oy + y;
                    // Region 0 is a hole in the box. Boxes may overlap when the pitch is smaller
                    // than the box, and the holes let their pieces interlock without painting a
                    // pixel twice.
                    if (gx >= 0 && gy >= 0 && gx < w && gy < h && p.regions[size_t(y) * p.width + x])
                        ++layers[size_t(gy) * w + gx];
                }
    // Away from the first row and column of boxes the plane is complete.
    for (int y = p.height; y < h; ++y)
        for (int x = p.width; x < w; ++x)
            ASSERT_EQ(layers[size_t(y) * w + x], 1) << what << " at " << x << "," << y;
}

TEST(MozPatternData, EveryShippedPatternReadsBackAndTilesThePlaneOnce)
{
    struct File {
        const char* name;
        bool shade;
        int count;
    };
    // The counts are fixed here, so adding or dropping a pattern in a data file has to be matched
    // in this table.
    for (const File f : {File{"Polygon.moz", false, 26}, File{"Grad.moz", true, 43}}) {
        const std::vector<uint8_t> bytes = readFile(std::string(TV_MOZ_DATA_DIR) + "/" + f.name);
        ASSERT_EQ(MozPatternFile::patternCount(bytes.data(), bytes.size()), f.count) << f.name;
        for (int i = 0; i < f.count; ++i) {
            MozPattern p;
            ASSERT_EQ(MozPatternFile::parse(bytes.data(), bytes.size(), i, f.shade, p), MozPatternFile::Status::Ok)
                << f.name << " " << i;
            for (uint8_t id : p.regions)
                ASSERT_LE(id, 49);
            // Only the seventh polygon pattern gets the extra row above.
            if (f.shade || i != 6) {
                // With a box at most two pitches high, no pixel row is crossed by more than two
                // rows of boxes.
                EXPECT_LE(p.height, 2 * p.pitchY) << f.name << " " << i + 1;
            }
            expectExactCover(p, std::string(f.name) + " pattern " + std::to_string(i + 1));
        }
    }
}

// Index 6 is the exception made in the test above. If its box ever shrank to two pitches or less,
// this would fail and show that the exception is no longer needed.
TEST(MozPatternData, PolygonPatternSevenReachesOverTwoPitchRows)
{
    const std::vector<uint8_t> bytes = readFile(TV_MOZ_DATA_DIR "/Polygon.moz");
    MozPattern p;
    ASSERT_EQ(MozPatternFile::parse(bytes.data(), bytes.size(), 6, false, p), MozPatternFile::Status::Ok);
    EXPECT_GT(p.height, 2 * p.pitchY);
}

} // namespace
} // namespace QV
