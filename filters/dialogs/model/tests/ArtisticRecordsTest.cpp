/*
 * Checks the artistic filters' dialog records in two stages: as byte blocks that are encoded and
 * decoded, and as input to the engine factory. The expected default blocks are spelled out byte by
 * byte, so a changed default, field order or width fails even while encoding and decoding still
 * agree with each other. Decoding keeps field values as they are; limits apply only when the
 * factory builds an engine, whose public fields the last test reads back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "filters/dialogs/model/ArtisticEngineFactory.h"
#include "filters/dialogs/model/ArtisticRecords.h"
#include "filters/engines/artistic/FilterDiffusion.h"
#include "filters/engines/artistic/FilterEmboss.h"

namespace QV {
namespace {

template <class R>
std::vector<uint8_t> bytesOf(const R& r)
{
    std::vector<uint8_t> b(sizeof(R));
    // The encoder gets a bare pointer without a length, so the buffer must already hold sizeof(R)
    // bytes.
    encodeRecord(r, b.data());
    return b;
}

TEST(ArtisticRecords, DefaultsAsWrittenByHand)
{
    // Every field takes four bytes, low byte first, and the tag leads: 0x87, 0x0C reads as 0x0C87,
    // or 3207.
    EXPECT_EQ(bytesOf(FilterEmbossParam::defaults()), (std::vector<uint8_t>{0x87, 0x0C, 0, 0, 7, 0, 0, 0}));
    EXPECT_EQ(bytesOf(FilterDiffusionParam::defaults()), (std::vector<uint8_t>{0x5A, 0x0C, 0, 0, 16, 0, 0, 0}));
    EXPECT_EQ(bytesOf(FilterOilpictureParam::defaults()),
              (std::vector<uint8_t>{0x5F, 0x0C, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(bytesOf(FilterScratchParam::defaults()),
              (std::vector<uint8_t>{0x63, 0x0C, 0, 0, 7, 0, 0, 0, 3, 0, 0, 0}));
    EXPECT_EQ(bytesOf(FilterByLineParam::defaults()),
              (std::vector<uint8_t>{0x81, 0x0C, 0, 0, 30, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0}));
}

// The shapes of block a record refuses, and the one it takes.
template <class R, class Other>
void checkBlocks()
{
    R r{};
    std::vector<uint8_t> good = bytesOf(R::defaults());
    EXPECT_TRUE(decodeRecord(good.data(), static_cast<int>(good.size()), r));
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_FALSE(decodeRecord(good.data(), static_cast<int>(good.size()) - 1, r));
    EXPECT_FALSE(decodeRecord(longer.data(), static_cast<int>(longer.size()), r));
    EXPECT_FALSE(decodeRecord(nullptr, static_cast<int>(good.size()), r));
    EXPECT_FALSE(decodeRecord(good.data(), 0, r));
    EXPECT_FALSE(decodeRecord(good.data(), -4, r));
    // Another filter's tag at this size.
    std::vector<uint8_t> foreign = good;
    // Only the four tag bytes change and the size stays right, so the refusal must come from the
    // tag check.
    std::memcpy(foreign.data(), &Other::kTag, 4);
    EXPECT_FALSE(decodeRecord(foreign.data(), static_cast<int>(foreign.size()), r));
}

TEST(ArtisticRecords, RefusedShapes)
{
    checkBlocks<FilterEmbossParam, FilterDiffusionParam>();
    checkBlocks<FilterDiffusionParam, FilterEmbossParam>();
    checkBlocks<FilterOilpictureParam, FilterScratchParam>();
    checkBlocks<FilterScratchParam, FilterOilpictureParam>();
    checkBlocks<FilterByLineParam, FilterEmbossParam>();
}

TEST(ArtisticRecords, ReservedFieldsAndExtremesRoundTrip)
{
    FilterScratchParam s;
    s.reserved = 9;
    // The smallest int, written as a difference because 2147483648 does not fit an int literal.
    s.length = -2147483647 - 1;
    FilterScratchParam back{};
    auto b = bytesOf(s);
    ASSERT_TRUE(decodeRecord(b.data(), 12, back));
    EXPECT_EQ(back.reserved, 9);
    EXPECT_EQ(back.length, s.length);
    FilterOilpictureParam o;
    o.reserved = -5;
    FilterOilpictureParam ob{};
    auto ob_bytes = bytesOf(o);
    ASSERT_TRUE(decodeRecord(ob_bytes.data(), 12, ob));
    EXPECT_EQ(ob.reserved, -5);
    FilterByLineParam l;
    // 765 is more than two full turns and must come back unreduced.
    l.baseAngle = 720 + 45;
    FilterByLineParam lb{};
    auto lbb = bytesOf(l);
    ASSERT_TRUE(decodeRecord(lbb.data(), 16, lb));
    EXPECT_FALSE(recordsDiffer(l, lb));
}

TEST(ArtisticEngineFactory, ClampsAsTheFiltersTakeThem)
{
    struct Case {
        int given, used;
    };
    // A direction outside 0..7 falls back to 0 instead of the nearest end: 8 gives 0, not 7.
    for (Case c : {Case{-1, 0}, Case{0, 0}, Case{5, 5}, Case{7, 7}, Case{8, 0}, Case{-2147483647, 0}}) {
        FilterEmbossParam r;
        r.direction = c.given;
        std::unique_ptr<Pinsel::Filter> f(ArtisticEngineFactory::engineFor(&r));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(static_cast<FilterEmbossWithData*>(f.get())->direction, c.used) << c.given;
    }
    // Strength does go to the nearest end of 1..400, so 401 gives 400.
    for (Case c : {Case{-5, 1}, Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{400, 400}, Case{401, 400}, Case{1000, 400}}) {
        FilterDiffusionParam r;
        r.strength = c.given;
        std::unique_ptr<Pinsel::Filter> f(ArtisticEngineFactory::engineFor(&r));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(static_cast<FilterDiffusionWithData*>(f.get())->radius, c.used) << c.given;
    }
    FilterEmbossParam foreign;
    foreign.tag = FilterDiffusionParam::kTag;
    EXPECT_EQ(ArtisticEngineFactory::engineFor(&foreign), nullptr);
    // The cast supplies the record type, which a bare nullptr does not carry.
    EXPECT_EQ(ArtisticEngineFactory::engineFor(static_cast<const FilterDiffusionParam*>(nullptr)), nullptr);
}

} // namespace
} // namespace QV
