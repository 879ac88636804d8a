// The two-tone, posterise, blur, sharpen-edges, maximum, minimum,
// interlace, custom-kernel and scroll records: their bytes, their block
// checks and what the mappings make of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "filters/dialogs/model/BlurEngineFactory.h"
#include "filters/dialogs/model/OtherEngineFactory.h"
#include "filters/dialogs/model/RecordBlock.h"
#include "filters/dialogs/model/tests/RecordBytes.h"
#include "filters/dialogs/model/ToneEngineFactory.h"
#include "filters/engines/blur/BlurEngines.h"
#include "filters/engines/other/FilterCustum.h"
#include "filters/engines/other/FilterInterlace.h"
#include "filters/engines/other/FilterMaxOfLight.h"
#include "filters/engines/other/FilterScroll.h"
#include "filters/engines/tone/FilterNichi.h"
#include "filters/engines/tone/FilterPostalization.h"

namespace QV {
namespace {

using namespace RecordBytes;

// Follows parameter records from their stored bytes to the engines built from them. Default
// records are encoded and compared with hand-written words, blocks are decoded and encoded again,
// and filled records go to a factory whose result is cast to the expected engine and read field by
// field. Decoding keeps out-of-range integers as they are; the factories then hold them to a
// limit, replace them or return null, depending on the field. The cast helper takes ownership of
// the factory's raw pointer and gives null for a refusal as well as for an engine of another type.
// The tests share no state.
template <class Engine>
std::unique_ptr<Engine> as(Pinsel::Filter* f)
{
    // Ownership is taken before the cast, so an engine of an unexpected type is deleted on the
    // early return instead of leaking.
    std::unique_ptr<Pinsel::Filter> owned(f);
    auto* typed = dynamic_cast<Engine*>(f);
    if (!typed)
        return nullptr;
    // Both pointers refer to the same object here. Without the release it would be deleted twice.
    owned.release();
    return std::unique_ptr<Engine>(typed);
}

TEST(ToneBlurRecords, DefaultBytesMatchTheLayout)
{
    // The tag comes first, then the level 128 and the method 0, each a 32-bit word, which makes 12
    // bytes.
    EXPECT_EQ(blockOf(FilterNichiParam::defaults()), words({3570, 128, 0}));
    EXPECT_EQ(blockOf(FilterPostalizationParam::defaults()), words({3159, 16}));
    EXPECT_EQ(blockOf(FilterMaxOfLightParam::defaults()), words({3137, 5}));
    EXPECT_EQ(blockOf(FilterMinOfLightParam::defaults()), words({3140, 5}));
    EXPECT_EQ(blockOf(FilterInterlaceParam::defaults()), words({3143, 0, 0}));
    EXPECT_EQ(blockOf(FilterSharpEdgeParam::defaults()), words({3297, 3}));
    // 10.0f is 0x41200000.
    for (int32_t tag : {3278, 3281, 3284, 3294})
        EXPECT_EQ(blockOf(FilterShadingParam::defaults(tag)), words({uint32_t(tag), 0x41200000u, 2})) << tag;

    // Tag, dx, dy and background take 16 bytes. Eight 16-bit values follow, two groups of four for
    // the two colour arrays, so the block is 32 bytes long.
    Bytes scroll = words({3148, 0, 0, 0});
    for (uint16_t v : {0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF})
        half(scroll, v);
    EXPECT_EQ(blockOf(FilterScrollParam::defaults()), scroll);

    // Tag, scale and offset come before the 25 weights of a 5 by 5 kernel stored row by row. That
    // is 28 words, or 112 bytes.
    Bytes custom = words({3319, 1, 0});
    for (int i = 0; i < 25; ++i) {
        const bool centre = i == 12;
        // With five weights to a row, the cells above and below the centre 12 are 12 - 5 = 7 and
        // 12 + 5 = 17, and those beside it are 11 and 13. The weights add up to 5 - 4 = 1, which
        // matches the default scale of 1.
        const bool neighbour = i == 7 || i == 11 || i == 13 || i == 17;
        word(custom, centre ? 5u : neighbour ? 0xFFFFFFFFu : 0u);
    }
    // A fatal check, because the reads below use fixed offsets into this buffer.
    ASSERT_EQ(custom.size(), 112u);
    EXPECT_EQ(blockOf(FilterCustumParam::defaults()), custom);
    // The centre at byte 60, its neighbours at 40, 56, 64 and 80.
    EXPECT_EQ(RecordBlock::getI32(custom.data() + 60), 5);
    // Weight i starts at byte 12 + 4 * i, so weight 7 is at 40 and weight 17 at 80.
    for (int at : {40, 56, 64, 80})
        EXPECT_EQ(RecordBlock::getI32(custom.data() + at), -1) << at;
}

// A block decoded and written again gives its bytes back; another size,
// another tag or a null block is refused and leaves the record alone.
template <class Record>
void roundTripsAndRefuses(const Bytes& block)
{
    Record r{};
    // A failed ASSERT leaves this helper but not the calling test, so the remaining record types
    // are still checked.
    ASSERT_TRUE(decodeRecord(block.data(), int(block.size()), r));
    EXPECT_EQ(blockOf(r), block);

    // The copy is taken after the good decode, so the comparison at the end shows whether a
    // refused block wrote even part of a field.
    const Record before = r;
    Bytes longer = block;
    longer.push_back(0);
    Bytes foreign = block;
    // Flipping the lowest bit of the first byte changes the tag, for example 3570 to 3571, while
    // the size stays right. The refusal can then come from the tag alone.
    foreign[0] ^= 1;
    // The buffer is still complete here and just the stated size is one short, so the decoder must
    // compare the size it is given.
    EXPECT_FALSE(decodeRecord(block.data(), int(block.size()) - 1, r));
    EXPECT_FALSE(decodeRecord(longer.data(), int(longer.size()), r));
    EXPECT_FALSE(decodeRecord(foreign.data(), int(foreign.size()), r));
    EXPECT_FALSE(decodeRecord(nullptr, int(block.size()), r));
    EXPECT_FALSE(decodeRecord(block.data(), 0, r));
    // A negative size must not pass as a large unsigned one or be taken by its magnitude.
    EXPECT_FALSE(decodeRecord(block.data(), -int(block.size()), r));
    EXPECT_EQ(std::memcmp(&before, &r, sizeof r), 0);
}

TEST(ToneBlurRecords, BlocksRoundTripAndWrongOnesAreRefused)
{
    // Decoding does not judge values: the level here is -1, and the posterise count below is
    // INT32_MIN. Both must come back bit for bit, since limits are applied later by the factories.
    roundTripsAndRefuses<FilterNichiParam>(words({3570, 0xFFFFFFFFu, 7}));
    roundTripsAndRefuses<FilterPostalizationParam>(words({3159, 0x80000000u}));
    roundTripsAndRefuses<FilterMaxOfLightParam>(words({3137, 11}));
    roundTripsAndRefuses<FilterMinOfLightParam>(words({3140, 0}));
    roundTripsAndRefuses<FilterInterlaceParam>(words({3143, 1, 1}));
    roundTripsAndRefuses<FilterSharpEdgeParam>(words({3297, 0x7FFFFFFF}));

    // Both shifts lie outside the -8000 to 8000 that the engine gets, yet the record keeps them.
    Bytes scroll = words({3148, uint32_t(-8001), 9000, 3});
    // The halves all differ, so a swapped pair, a swapped colour array or a reversed byte order
    // would show up in the round trip.
    for (uint16_t v : {1, 0x8000, 0xFFFF, 2, 0x1234, 0, 0xFEDC, 0x00FF})
        half(scroll, v);
    roundTripsAndRefuses<FilterScrollParam>(scroll);

    Bytes custom = words({3319, 0, uint32_t(-9999)});
    // The weights differ from one another and need more than 16 bits: i = 0 gives -7 and i = 1
    // gives 0x010100FA. A decoder that narrowed them to the engine's 16-bit kernel would fail
    // here. The largest product, 24 * 0x01010101, still fits an int.
    for (int i = 0; i < 25; ++i)
        word(custom, uint32_t(i * 0x01010101 - 7));
    roundTripsAndRefuses<FilterCustumParam>(custom);
}

// The blur records decode per command tag; the older 8-byte form only where
// the command takes it.
TEST(ToneBlurRecords, ShadingBlocksAndTheOlderForm)
{
    const Bytes twelve = words({3278, 0x40200000u /* 2.5 */, 7});
    FilterShadingParam r{};
    // The caller passes the tag its command expects, and the flag says whether the 8-byte form may
    // be taken as well.
    ASSERT_TRUE(decodeShading(twelve.data(), 12, 3278, true, r));
    EXPECT_EQ(r.radius, 2.5f);
    EXPECT_EQ(r.reserved, 7);
    EXPECT_EQ(blockOf(r), twelve);
    EXPECT_FALSE(decodeShading(twelve.data(), 12, 3281, true, r));   // another command's tag
    EXPECT_FALSE(decodeShading(twelve.data(), 11, 3278, true, r));
    EXPECT_FALSE(decodeShading(nullptr, 12, 3278, true, r));

    // The older form holds the tag and a whole-number radius. The 12 is an integer to be converted
    // to 12.0f, not the bits of a float.
    const Bytes older = words({3278, 12});
    ASSERT_TRUE(decodeShading(older.data(), 8, 3278, true, r));
    EXPECT_EQ(r.tag, 3278);
    EXPECT_EQ(r.radius, 12.0f);
    // The older form has no such field, so the default 2 is filled in. The record still held 7
    // from the first decode, which shows that the field is written and not left over.
    EXPECT_EQ(r.reserved, 2);
    // The default radius of 10 differs from the 12 in the block, so a write by the refused decode
    // would be seen.
    FilterShadingParam kept = FilterShadingParam::defaults(3284);
    EXPECT_FALSE(decodeShading(words({3284, 12}).data(), 8, 3284, false, kept));
    EXPECT_EQ(kept.radius, 10.0f);
    EXPECT_FALSE(decodeShading(words({3281, 12}).data(), 8, 3278, true, r));

    // Radii that are not numbers never decode.
    for (uint32_t bits : {0x7F800000u, 0xFF800000u, 0x7FC00000u, 0x7F800001u}) {
        // In order: plus infinity, minus infinity, a quiet NaN and a signalling NaN. They share an
        // exponent with all its bits set, which is what sets them apart from finite floats.
        const Bytes bad = words({3294, bits, 2});
        EXPECT_FALSE(decodeShading(bad.data(), 12, 3294, true, r)) << std::hex << bits;
    }
}

// The level is held to 1..254 and then multiplied by 257, which spreads 0..255 over 0..65535. A
// level of 300 becomes 254 and gives 65278. The limit has to come before the product, as INT32_MAX
// * 257 would overflow. A method outside 0..7 is refused, not held.
TEST(ToneBlurRecords, TwoToneMapping)
{
    struct Case {
        int32_t level, method;
        bool built;
        int32_t threshold;
    };
    const Case cases[] = {
        {128, 0, true, 128 * 257}, {1, 1, true, 257},        {254, 7, true, 254 * 257},
        {0, 2, true, 257},         {300, 3, true, 254 * 257}, {INT32_MIN, 4, true, 257},
        {INT32_MAX, 5, true, 254 * 257}, {128, -1, false, 0}, {128, 8, false, 0},
        {128, INT32_MIN, false, 0},
    };
    for (const Case& c : cases) {
        const FilterNichiParam r{FilterNichiParam::kTag, c.level, c.method};
        EXPECT_EQ(ToneEngineFactory::accepts(r), c.built) << c.level << " " << c.method;
        auto e = as<FilterNichiWithData>(ToneEngineFactory::engineFor(&r));
        // This must be fatal: after a mismatch there may be no engine to read. For refused rows
        // the expected threshold is a filler that is not compared.
        ASSERT_EQ(e != nullptr, c.built) << c.level << " " << c.method;
        if (e) {
            EXPECT_EQ(e->method, c.method);
            EXPECT_EQ(e->threshold, c.threshold);
        }
    }
    FilterNichiParam foreign = FilterNichiParam::defaults();
    // The pointer has the right type but the tag is that of another record, so the factory has to
    // check the tag itself.
    foreign.tag = FilterPostalizationParam::kTag;
    EXPECT_EQ(ToneEngineFactory::engineFor(&foreign), nullptr);
    // The factory is overloaded on the record type, and a bare nullptr would not say which
    // overload is meant.
    EXPECT_EQ(ToneEngineFactory::engineFor(static_cast<const FilterNichiParam*>(nullptr)), nullptr);
}

// The number of levels is held to 2..255 and no value is refused: 1 becomes 2 and 256 becomes 255.
TEST(ToneBlurRecords, PosteriseMapping)
{
    const std::pair<int32_t, int32_t> cases[] = {{16, 16},  {2, 2},         {255, 255},    {1, 2},
                                                 {0, 2},    {256, 255},     {INT32_MIN, 2}, {INT32_MAX, 255}};
    for (auto [levels, used] : cases) {
        const FilterPostalizationParam r{FilterPostalizationParam::kTag, levels};
        auto e = as<FilterPostalizationWithData>(ToneEngineFactory::engineFor(&r));
        ASSERT_NE(e, nullptr) << levels;
        EXPECT_EQ(e->levels, used) << levels;
    }
    EXPECT_EQ(ToneEngineFactory::engineFor(static_cast<const FilterPostalizationParam*>(nullptr)), nullptr);
    const FilterPostalizationParam foreign{3570, 16};
    EXPECT_EQ(ToneEngineFactory::engineFor(&foreign), nullptr);
}

// A finite radius is held between 2 and the limit of its kind, while infinities and NaN give no
// engine. A radius of 75 stays 75 for Gauss, whose limit is 100, and becomes 50 for the other
// three.
TEST(ToneBlurRecords, BlurMapping)
{
    using BlurEngineFactory::Blur;
    struct Case {
        Blur kind;
        const char* className;
        float maxRadius;
    };
    const Case kinds[] = {{Blur::Gauss, "FilterShadingGaussWithData", 100.0f},
                          {Blur::Edge, "FilterShadingEdgeWithData", 50.0f},
                          {Blur::NoEdge, "FilterShadingNoEdgeWithData", 50.0f},
                          {Blur::Unsharp, "FilterUnSharpMaskWithData", 50.0f}};
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& k : kinds) {
        const int32_t tag = BlurEngineFactory::tagOf(k.kind);
        // The huge values 1e30 and -1e30 are still finite, so they are held to the limits and not
        // refused like the infinities further down.
        const std::pair<float, float> radii[] = {{10.0f, 10.0f}, {2.0f, 2.0f},   {2.5f, 2.5f},   {0.0f, 2.0f},
                                                 {-5.0f, 2.0f},  {1.9f, 2.0f},   {50.0f, 50.0f}, {75.0f, std::min(75.0f, k.maxRadius)},
                                                 {1e30f, k.maxRadius}, {-1e30f, 2.0f}};
        for (auto [given, used] : radii) {
            const FilterShadingParam r{tag, given, 2};
            auto e = as<FilterShadingBase>(BlurEngineFactory::engineFor(k.kind, &r));
            ASSERT_NE(e, nullptr) << k.className << " " << given;
            EXPECT_STREQ(e->className(), k.className);
            EXPECT_EQ(e->radius, used) << k.className << " " << given;
            // The skip follows from the radius after limiting: a given 0 must yield the skip for
            // 2.
            EXPECT_EQ(e->skipX, FilterShadingBase::skipFor(used));
        }
        // The reserved field is not read.
        const FilterShadingParam odd{tag, 10.0f, -123};
        // The engine is wrapped at once so that it is deleted after the check.
        EXPECT_NE(std::unique_ptr<Pinsel::Filter>(BlurEngineFactory::engineFor(k.kind, &odd)), nullptr);
        for (float bad : {inf, -inf, std::nanf("")}) {
            const FilterShadingParam r{tag, bad, 2};
            EXPECT_FALSE(BlurEngineFactory::accepts(k.kind, r));
            EXPECT_EQ(BlurEngineFactory::engineFor(k.kind, &r), nullptr);
        }
        // The four blur kinds share one record type, so the tag is all that tells them apart. Each
        // kind must turn down the default records of the other three.
        for (const Case& other : kinds) {
            if (other.kind == k.kind)
                continue;
            const FilterShadingParam r = FilterShadingParam::defaults(BlurEngineFactory::tagOf(other.kind));
            EXPECT_EQ(BlurEngineFactory::engineFor(k.kind, &r), nullptr);
        }
        EXPECT_EQ(BlurEngineFactory::engineFor(k.kind, nullptr), nullptr);
    }
}

// A level outside 0..7 falls back to 0 and is not moved to the nearest limit, so 8 gives 0, not 7.
TEST(ToneBlurRecords, SharpenEdgesMapping)
{
    for (int32_t level : {-1, 0, 1, 3, 7, 8, INT32_MIN, INT32_MAX}) {
        const FilterSharpEdgeParam r{FilterSharpEdgeParam::kTag, level};
        auto e = as<FilterSharpEdgeWithData>(BlurEngineFactory::engineFor(&r));
        ASSERT_NE(e, nullptr) << level;
        EXPECT_EQ(e->level, level >= 0 && level <= 7 ? level : 0) << level;
    }
    const FilterSharpEdgeParam foreign{3278, 3};
    EXPECT_EQ(BlurEngineFactory::engineFor(&foreign), nullptr);
    EXPECT_EQ(BlurEngineFactory::engineFor(static_cast<const FilterSharpEdgeParam*>(nullptr)), nullptr);
}

// The radius is held to 1..10 for both filters: 0 becomes 1 and 11 becomes 10. The mode tells
// which of the two the engine will perform.
TEST(ToneBlurRecords, MaximumAndMinimumMapping)
{
    const std::pair<int32_t, int32_t> radii[] = {{5, 5}, {1, 1}, {10, 10}, {0, 1}, {-3, 1}, {11, 10}, {INT32_MIN, 1}, {INT32_MAX, 10}};
    for (auto [given, used] : radii) {
        const FilterMaxOfLightParam mx{FilterMaxOfLightParam::kTag, given};
        auto a = as<FilterMaxOfLightWithData>(OtherEngineFactory::engineFor(&mx));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->radius, used);
        EXPECT_EQ(a->mode, FilterMaxOfLight::Maximum);
        const FilterMinOfLightParam mn{FilterMinOfLightParam::kTag, given};
        auto b = as<FilterMinOfLightWithData>(OtherEngineFactory::engineFor(&mn));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->radius, used);
        EXPECT_EQ(b->mode, FilterMaxOfLight::Minimum);
    }
    // Each takes its own tag only.
    const FilterMaxOfLightParam mx{FilterMinOfLightParam::kTag, 5};
    const FilterMinOfLightParam mn{FilterMaxOfLightParam::kTag, 5};
    EXPECT_EQ(OtherEngineFactory::engineFor(&mx), nullptr);
    EXPECT_EQ(OtherEngineFactory::engineFor(&mn), nullptr);
}

// Both fields must be 0 or 1, and anything else is refused rather than held. Method 0 becomes
// Average and 1 becomes Copy, while the base line passes through unchanged.
TEST(ToneBlurRecords, InterlaceMapping)
{
    struct Case {
        int32_t baseLine, method;
        bool built;
        int32_t engineMethod;
    };
    const Case cases[] = {{0, 0, true, FilterInterlace::Average}, {1, 0, true, FilterInterlace::Average},
                          {0, 1, true, FilterInterlace::Copy},    {1, 1, true, FilterInterlace::Copy},
                          {2, 0, false, 0},  {-1, 0, false, 0}, {0, 2, false, 0}, {0, -1, false, 0},
                          {INT32_MIN, INT32_MAX, false, 0}};
    for (const Case& c : cases) {
        const FilterInterlaceParam r{FilterInterlaceParam::kTag, c.baseLine, c.method};
        EXPECT_EQ(OtherEngineFactory::accepts(r), c.built);
        auto e = as<FilterInterlaceWithData>(OtherEngineFactory::engineFor(&r));
        ASSERT_EQ(e != nullptr, c.built) << c.baseLine << " " << c.method;
        if (e) {
            EXPECT_EQ(e->baseLine, c.baseLine);
            EXPECT_EQ(e->method, c.engineMethod);
        }
    }
}

// The scale becomes a divisor held to 1..9999, the offset is held to -9999..9999 and multiplied by
// 257, and each weight keeps its low 16 bits.
TEST(ToneBlurRecords, CustomKernelMapping)
{
    auto build = [](int32_t scale, int32_t offset, int32_t weight0) {
        FilterCustumParam r = FilterCustumParam::defaults();
        r.scale = scale;
        r.offset = offset;
        r.weights[0] = weight0;
        return as<FilterCustumWithData>(OtherEngineFactory::engineFor(&r));
    };
    auto d = build(1, 0, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->divisorMode, 2);
    EXPECT_EQ(d->divisorValue, 1);
    EXPECT_EQ(d->kernelMergeKind, 1);
    EXPECT_EQ(d->kernel, (std::vector<int16_t>{0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, -1, 5, -1, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 0}));
    // A zero offset switches the per-channel offsets off and leaves their list empty.
    EXPECT_EQ(d->offsetPerChannel, 0);
    EXPECT_TRUE(d->channelOffsets.empty());

    struct Case {
        int32_t scale, offset, weight0;
        int32_t divisor, channelOffset;
        int16_t kernel0;
    };
    // The weights wrap instead of being held: 0x12345 gives 0x2345, 65535 gives -1 and 0x10000
    // gives 0. A scale of 0 becomes 1, so the divisor is never zero. The offset -1 gives -257.
    const Case cases[] = {
        {9999, 9999, 0x12345, 9999, 9999 * 257, 0x2345},
        {0, -9999, -1, 1, -9999 * 257, -1},
        {INT32_MIN, INT32_MIN, 0x8000, 1, -9999 * 257, INT16_MIN},
        {INT32_MAX, INT32_MAX, 0x7FFF, 9999, 9999 * 257, INT16_MAX},
        {-5, -1, 0x10000, 1, -257, 0},
        {10000, 255, 65535, 9999, 255 * 257, -1},
    };
    for (const Case& c : cases) {
        auto e = build(c.scale, c.offset, c.weight0);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->divisorValue, c.divisor) << c.scale;
        EXPECT_EQ(e->offsetPerChannel, 1);
        // The offsets in this table are not zero, so the same value is repeated for three
        // channels.
        EXPECT_EQ(e->channelOffsets, (std::vector<int32_t>{c.channelOffset, c.channelOffset, c.channelOffset}))
            << c.offset;
        EXPECT_EQ(e->maskOffset, 0);
        EXPECT_EQ(e->kernel[0], c.kernel0) << c.weight0;
    }
    FilterCustumParam foreign = FilterCustumParam::defaults();
    foreign.tag = 3148;
    EXPECT_EQ(OtherEngineFactory::engineFor(&foreign), nullptr);
}

// Shifts are held to -8000..8000 on each axis separately, while a background outside 0..3 is
// refused.
TEST(ToneBlurRecords, ScrollMapping)
{
    FilterScrollParam r = FilterScrollParam::defaults();
    // Marks at different places in the two arrays reveal a colour that is lost, shifted or copied
    // into the wrong array.
    r.drawing[0] = 0x1111;
    r.drawing[3] = 0x2222;
    r.backColour[1] = 0x3333;
    const std::pair<int32_t, int32_t> shifts[] = {{0, 0}, {8000, 8000}, {-8000, -8000}, {8001, -8001}, {INT32_MIN, INT32_MAX}, {17, -3}};
    for (int32_t mode = 0; mode < 4; ++mode) {
        for (auto [dx, dy] : shifts) {
            r.dx = dx;
            r.dy = dy;
            r.background = mode;
            auto e = as<FilterScrollWithData>(OtherEngineFactory::engineFor(&r));
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->dx, std::clamp(dx, -8000, 8000));
            EXPECT_EQ(e->dy, std::clamp(dy, -8000, 8000));
            EXPECT_EQ(e->background, mode);
            EXPECT_EQ(std::memcmp(e->drawing, r.drawing, sizeof r.drawing), 0);
            EXPECT_EQ(std::memcmp(e->backColour, r.backColour, sizeof r.backColour), 0);
        }
    }
    for (int32_t mode : {-1, 4, INT32_MIN, INT32_MAX}) {
        // The record still holds the last shift, 17 and -3, which is in range, so the background
        // is the sole cause of the refusal.
        r.background = mode;
        EXPECT_FALSE(OtherEngineFactory::accepts(r));
        EXPECT_EQ(OtherEngineFactory::engineFor(&r), nullptr) << mode;
    }
    EXPECT_EQ(OtherEngineFactory::engineFor(static_cast<const FilterScrollParam*>(nullptr)), nullptr);
}

} // namespace
} // namespace QV
