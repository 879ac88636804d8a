// The stereogram's tagless block: numbers and name byte for byte, the
// name's end at its NUL or the block's, the limits, and the mapping onto
// the engine.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RecordBytes.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/tiles/Point.h"
#include "filters/dialogs/model/SolidsGlassEngineFactory.h"
#include "filters/dialogs/model/StereoPatternImage.h"
#include "filters/dialogs/model/StereoviewBlock.h"
#include "filters/engines/patterns/FilterStereoView.h"

namespace QV {
namespace {

using RecordBytes::Bytes;
using RecordBytes::ints;

// Exercises the stereogram's block of four 32-bit numbers followed by an optional name, then the
// way to the engine and the picture used as its pattern. The helpers build blocks, one through the
// codec and one by appending raw text, so that writing and reading can each be compared with bytes
// set out by hand. The later tests pass records with or without a pattern to the factory, and
// check how a bitmap becomes a pattern of colours and opacity.
Bytes bytesOf(const FilterStereoviewParam& p)
{
    Bytes b(size_t(StereoviewBlock::sizeOf(p)));
    EXPECT_TRUE(StereoviewBlock::write(p, b.data(), int(b.size())));
    return b;
}

// Copies the whole string, embedded NULs included, and adds no terminator; a test that wants one
// puts it into the string itself.
Bytes withText(Bytes b, const std::string& s)
{
    b.insert(b.end(), s.begin(), s.end());
    return b;
}

TEST(StereoviewBlock, DefaultsAndANameAsWrittenByHand)
{
    EXPECT_EQ(bytesOf(FilterStereoviewParam::defaults()), ints({80, 5, 0, 0}));
    FilterStereoviewParam p;
    p.period = 120, p.ratio = 9, p.guideMarks = 1, p.texture = 1;
    // The bytes 8A BF lie outside ASCII, so the comparison also shows that the name is written
    // without any conversion.
    p.name = "C:\\\x8A\xBF\\p.png";
    // The name has 11 bytes and its NUL one more, so this block is 16 + 11 + 1 = 28 bytes long.
    EXPECT_EQ(bytesOf(p), withText(ints({120, 9, 1, 1}), std::string("C:\\\x8A\xBF\\p.png") + '\0'));
    FilterStereoviewParam back;
    const Bytes b = bytesOf(p);
    ASSERT_TRUE(StereoviewBlock::read(b.data(), int(b.size()), back));
    EXPECT_EQ(back, p);
    // An empty name is a name: its NUL travels.
    p.name = "";
    // 16 bytes of numbers plus the NUL. A record with no name at all takes 16, which is how the
    // two cases stay apart.
    EXPECT_EQ(StereoviewBlock::sizeOf(p), 17);
}

// Sixteen bytes are the least that is accepted and mean no name. Beyond them the name ends at its
// first NUL or at the end of the block and may have up to 259 bytes; a block with 260 is refused
// whole, not cut short.
TEST(StereoviewBlock, ReadTakesTheNameToItsEnd)
{
    struct Case {
        const char* what;
        Bytes block;
        bool ok;
        std::optional<std::string> name;
    } cases[] = {
        {"sixteen bytes clear the name", ints({30, 1, 0, 0}), true, std::nullopt},
        {"bytes after the NUL are ignored", withText(ints({30, 1, 0, 1}), std::string("a.png\0junk", 10)), true,
         "a.png"},
        {"a name without NUL runs to the end", withText(ints({30, 1, 0, 1}), "b.bmp"), true, "b.bmp"},
        {"a lone NUL is an empty name", withText(ints({30, 1, 0, 1}), std::string(1, '\0')), true, ""},
        {"a name at the limit", withText(ints({30, 1, 0, 1}), std::string(259, 'x')), true, std::string(259, 'x')},
        {"a name past the limit", withText(ints({30, 1, 0, 1}), std::string(260, 'x')), false, "old"},
        {"fifteen bytes", Bytes(15, 0), false, "old"},
    };
    for (const Case& c : cases) {
        FilterStereoviewParam p;
        // A name set beforehand tells the outcomes apart: an accepted block of sixteen bytes
        // clears it, and a refused block must leave it as it was.
        p.name = "old";
        p.tag = 1234;
        EXPECT_EQ(StereoviewBlock::read(c.block.data(), int(c.block.size()), p), c.ok) << c.what;
        EXPECT_EQ(p.name, c.name) << c.what;
        EXPECT_EQ(p.tag, 1234) << c.what << ": the tag is not in the block";
    }
    FilterStereoviewParam p;
    EXPECT_FALSE(StereoviewBlock::read(nullptr, 16, p));
}

// The size passed must equal the block's own, here 16 + 3 + 1 = 20. A size of 21 is refused
// although the buffer has room for 40 bytes.
TEST(StereoviewBlock, WriteOnlyAtItsOwnSize)
{
    FilterStereoviewParam p;
    p.name = "abc";
    Bytes b(40, 0xEE);
    EXPECT_FALSE(StereoviewBlock::write(p, b.data(), 16));
    EXPECT_FALSE(StereoviewBlock::write(p, b.data(), 21));
    EXPECT_TRUE(StereoviewBlock::write(p, b.data(), 20));
    // The first byte after the block keeps its filler, so nothing was written past the end.
    EXPECT_EQ(b[20], 0xEE);
}

TEST(StereoviewBlock, NamesCompareByteForByte)
{
    FilterStereoviewParam a, b;
    // As single bytes, 0x41 and 0x61 are 'A' and 'a'. A comparison that ignored case byte by byte
    // would take these two names for the same file and leave the preview stale.
    a.name = "\x83\x41.png";   // a double-byte character whose trail byte is 'A'
    b.name = "\x83\x61.png";
    EXPECT_FALSE(StereoviewBlock::samePreview(a, b));
    b.name = a.name;
    EXPECT_TRUE(StereoviewBlock::samePreview(a, b));
    // A missing name differs from any present one, so dropping the name must count as a change
    // too.
    b.name.reset();
    EXPECT_FALSE(StereoviewBlock::samePreview(a, b));
}

// Period is held to 30 to 400 and ratio to 1 to 10. A texture number other than 1, such as 5,
// becomes 0, and any non-zero guide value becomes 1. Texture 1 without a pattern gives no engine,
// and neither does the wrong tag 3461.
TEST(StereoviewBlock, TheMappingClampsAndNeedsAPatternForTheFileTexture)
{
    auto pattern = std::make_shared<StereoPattern>();
    pattern->width = 2, pattern->height = 1;
    pattern->pixels.resize(2);
    struct Case {
        int32_t tag, period, ratio, guide, texture;
        bool withPattern, built;
        int period2, ratio2, texture2;
    } cases[] = {
        {3460, 80, 5, 0, 0, false, true, 80, 5, 0},
        {3460, 0, 0, 1, 0, false, true, 30, 1, 0},
        {3460, -9, 11, 7, 5, false, true, 30, 10, 0},
        {3460, 999, 3, 0, 1, true, true, 400, 3, 1},
        {3460, 80, 5, 0, 1, false, false, 0, 0, 0},
        {3461, 80, 5, 0, 0, false, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        FilterStereoviewParam r;
        r.tag = c.tag, r.period = c.period, r.ratio = c.ratio, r.guideMarks = c.guide, r.texture = c.texture;
        std::unique_ptr<Pinsel::Filter> e(SolidsGlassEngineFactory::engineFor(&r, c.withPattern ? pattern : nullptr));
        ASSERT_EQ(e != nullptr, c.built) << c.period;
        // Rows that expect no engine have nothing more to compare; their remaining columns are
        // only fillers.
        if (!e)
            continue;
        auto* s = dynamic_cast<FilterStereoView*>(e.get());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->period, c.period2);
        EXPECT_EQ(s->ratio, c.ratio2);
        EXPECT_EQ(s->texture, c.texture2);
        EXPECT_EQ(s->guideMarks, c.guide ? 1 : 0);
        EXPECT_STREQ(s->className(), "FilterStereoviewWithData");
    }
    EXPECT_EQ(SolidsGlassEngineFactory::engineFor(static_cast<const FilterStereoviewParam*>(nullptr), pattern),
              nullptr);
    // An empty picture is no pattern.
    FilterStereoviewParam r;
    r.texture = 1;
    EXPECT_EQ(SolidsGlassEngineFactory::engineFor(&r, std::make_shared<StereoPattern>()), nullptr);
}

TEST(StereoPatternImage, ColoursAndOpacityOfThePicture)
{
    EXPECT_EQ(stereoPatternFrom(nullptr), nullptr);
    for (bool masked : {false, true}) {
        std::unique_ptr<FBitmap> picture(FBitmapRGB::create(5, 3, masked, false, 8));
        ASSERT_NE(picture, nullptr);
        // Half-way opacity differs from both extremes, so the unmasked case shows that this value
        // really becomes each pixel's alpha.
        picture->opacity = 0x8080;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                // Multiples of 257 repeat one byte in both halves of the 16-bit value, so they
                // survive a trip through eight-bit storage unchanged. The largest, 176 times 257,
                // still fits 16 bits.
                for (int c = 0; c < 3; ++c)
                    picture->channel(c)->setValueAt(Point(x, y), uint16_t((x * 40 + y * 7 + c) * 257), false);
                if (masked)
                    picture->mask->setValueAt(Point(x, y), uint16_t((x + y) * 0x1111), false);
            }
        const auto p = stereoPatternFrom(picture.get());
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->width, 5);
        ASSERT_EQ(p->height, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                const StereoPattern::Pixel& px = p->at(x, y);
                EXPECT_EQ(px.r, uint16_t((x * 40 + y * 7) * 257));
                EXPECT_EQ(px.b, uint16_t((x * 40 + y * 7 + 2) * 257));
                // With a mask the alpha is the mask's value alone, not multiplied by the picture's
                // opacity; without one the opacity fills in.
                EXPECT_EQ(px.a, masked ? uint16_t((x + y) * 0x1111) : uint16_t(0x8080));
            }
    }
}

// The width is cut to 400, the upper limit of the period in the mapping above, so column 399 is
// the last one kept and must still hold its colour.
TEST(StereoPatternImage, ColumnsBeyondTheLargestPeriodAreNotKept)
{
    std::unique_ptr<FBitmap> picture(FBitmapRGB::create(1000, 2, false, false, 8));
    picture->channel(0)->setValueAt(Point(399, 1), 0x4141, false);
    const auto p = stereoPatternFrom(picture.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->width, 400);
    EXPECT_EQ(p->at(399, 1).r, 0x4141);
}

} // namespace
} // namespace QV
