// Filter records: every class written and read back byte for byte, names
// regardless of case, unknown classes skipped, malformed bodies refused,
// kept records written back unchanged.
#include <cstring>

#include "FrameworkFixtures.h"
#include "engine/bitmap/FBitmapFilterPixBlk.h"
#include "engine/bitmap/NodeMarkers.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/MemArc.h"
#include "filters/framework/layers/AdjustmentLayer.h"
#include "filters/framework/layers/FilterFactory.h"
#include "filters/framework/point/FilterBright.h"
#include "filters/framework/point/FilterBrightContrast.h"
#include "filters/framework/point/FilterColorBrance.h"
#include "filters/framework/point/FilterColorBrance3.h"
#include "filters/framework/point/FilterContrast.h"
#include "filters/framework/point/FilterDigit.h"
#include "filters/framework/point/FilterMono.h"
#include "filters/framework/point/FilterMozaic2.h"
#include "filters/framework/point/FilterMozaic3.h"
#include "filters/framework/point/FilterNega.h"
#include "filters/framework/point/FilterToneCurve.h"

namespace QV::filtertest {
namespace {

using Bytes = std::vector<uint8_t>;

// Serialises the filter into a growing archive and copies the bytes out before that archive goes
// away. The mode is set before the write, so a test can compare what different modes produce.
Bytes recordOf(Pinsel::Filter& f, int mode = 0)
{
    BuffArc ar;
    ar.mode = mode;
    f.write(ar);
    return Bytes(ar.data, ar.data + ar.size);
}

// Appends the value least significant byte first, whatever the host's own order. Negative fields
// arrive cast to unsigned, so -100 becomes 9C FF FF FF.
void put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A record laid out by hand: name, body length, Filter part, fields.
Bytes handRecord(const char* name, const Bytes& fields, bool marker = true)
{
    // The Filter part is 13 bytes: scale 4, idle 1, interval 4 and a closing marker 4. A body with
    // one i32 field and its own marker is therefore 21 bytes long.
    Bytes body;
    put32(body, 1);            // scale
    body.push_back(1);         // idle
    put32(body, 500);          // interval
    put32(body, 99999999);
    body.insert(body.end(), fields.begin(), fields.end());
    // A class without fields of its own, such as FilterNega, ends at the Filter part's marker and
    // has no second one.
    if (marker)
        put32(body, 99999999);
    Bytes r;
    // The stored name length counts the terminating zero, and the loop below copies that zero too.
    const size_t n = std::strlen(name) + 1;
    put32(r, static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i)
        r.push_back(static_cast<uint8_t>(name[i]));
    // The body length covers neither the name nor itself, so a reader can step over a body it
    // cannot interpret.
    put32(r, static_cast<uint32_t>(body.size()));
    r.insert(r.end(), body.begin(), body.end());
    return r;
}

// Reads one record from a private copy of the bytes, because the archive takes a mutable pointer.
// The end position tells whether the reader consumed exactly the record. An Err from the reader
// passes through to the caller.
std::unique_ptr<Pinsel::FilterPixBlk> readBack(const Bytes& b, int32_t* endPosition = nullptr)
{
    Bytes copy = b;
    MemArc in(copy.data(), static_cast<int32_t>(copy.size()));
    std::unique_ptr<Pinsel::FilterPixBlk> f(readFilterRecord(in));
    if (endPosition)
        *endPosition = in.position;
    return f;
}

// Pairs a filter set to known values with the field bytes expected between the Filter part and the
// optional closing marker.
struct Sample {
    std::unique_ptr<Pinsel::FilterPixBlk> filter;
    Bytes fields;
    bool marker;
};

std::vector<Sample> samples()
{
    std::vector<Sample> v;
    auto i32 = [](std::initializer_list<int32_t> xs) {
        Bytes b;
        for (int32_t x : xs)
            put32(b, static_cast<uint32_t>(x));
        return b;
    };
    v.push_back({std::make_unique<Pinsel::FilterNega>(), {}, false});
    {
        auto f = std::make_unique<Pinsel::FilterMono>();
        f->colour[0] = 0x1234;
        f->colour[1] = 0x5678;
        f->colour[2] = 0x9ABC;
        f->colour[3] = 0xFFFF;
        // The four colours are 16-bit values, so 0x1234 is expected as 34 12 and the fields take 8
        // bytes in all.
        v.push_back({std::move(f), {0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0xFF, 0xFF}, true});
    }
    {
        auto f = std::make_unique<Pinsel::FilterDigit>();
        f->levels = 4;
        v.push_back({std::move(f), i32({4}), true});
    }
    {
        auto f = std::make_unique<Pinsel::FilterBright>();
        f->factor = 300;
        v.push_back({std::move(f), i32({300}), true});
    }
    {
        auto f = std::make_unique<Pinsel::FilterContrast>();
        f->amount = -100;
        v.push_back({std::move(f), i32({-100}), true});
    }
    {
        auto f = std::make_unique<Pinsel::FilterBrightContrast>();
        f->brightness = 12;
        f->contrast = -34;
        v.push_back({std::move(f), i32({12, -34}), true});
    }
    {
        auto f = std::make_unique<Pinsel::FilterColorBrance>();
        f->curve = 1;
        f->saturation = 2;
        f->brightness = 3;
        v.push_back({std::move(f), i32({1, 2, 3}), true});
    }
    {
        auto f = std::make_unique<Pinsel::FilterColorBrance3>();
        f->range = 2;
        f->amounts = {10, -20, 30};
        f->growBy = 16;
        // The stored order differs from the assignments above: range, then the number of amounts
        // (3), then growBy, and only then the amounts themselves.
        v.push_back({std::move(f), i32({2, 3, 16, 10, -20, 30}), true});
    }
    {
        auto f = std::make_unique<Pinsel::FilterToneCurve>();
        int32_t pts[256];
        for (int i = 0; i < 256; ++i)
            pts[i] = i * 200;
        f->setCurve(pts, 1);
        // The channel number comes first, then all 256 points as 32-bit values, the last being 255
        // * 200 = 51000. That makes 1028 bytes of fields.
        Bytes b = i32({1});
        for (int i = 0; i < 256; ++i)
            put32(b, static_cast<uint32_t>(i * 200));
        v.push_back({std::move(f), b, true});
    }
    v.push_back({std::make_unique<Pinsel::FilterMozaic2>(16), i32({16}), true});
    v.push_back({std::make_unique<Pinsel::FilterMozaic3>(5, 9), i32({5, 9}), true});
    return v;
}

TEST(FilterRecords, EveryClassMatchesTheHandLayoutAndReadsBack)
{
    for (Sample& s : samples()) {
        const char* name = s.filter->className();
        const Bytes hand = handRecord(name, s.fields, s.marker);
        // Both archive modes must yield the same bytes.
        for (int mode : {0, 1})
            EXPECT_EQ(recordOf(*s.filter, mode), hand) << name;
        int32_t end = 0;
        std::unique_ptr<Pinsel::FilterPixBlk> back = readBack(hand, &end);
        ASSERT_NE(back, nullptr) << name;
        EXPECT_STREQ(back->className(), name);
        EXPECT_EQ(end, static_cast<int32_t>(hand.size()));
        // Writing the filter that was read back shows that every stored field survived, without
        // comparing members class by class.
        EXPECT_EQ(recordOf(*back), hand) << name;
    }
}

TEST(FilterRecords, NegaBeginsWithItsNameLength)
{
    Pinsel::FilterNega f;
    const Bytes b = recordOf(f);
    ASSERT_GE(b.size(), 4u);
    // "FilterNega" has 10 characters and the terminating zero makes 11, which is the low byte of
    // the length.
    EXPECT_EQ(b[0], 11);
}

TEST(FilterRecords, NamesMatchRegardlessOfCase)
{
    const Bytes b = handRecord("fILTERnEGA", {}, false);
    std::unique_ptr<Pinsel::FilterPixBlk> f = readBack(b);
    ASSERT_NE(f, nullptr);
    // The object reports its own spelling of the name, not the one found in the record.
    EXPECT_STREQ(f->className(), "FilterNega");
}

TEST(FilterRecords, AnUnknownClassIsSkippedToJustAfterItsBody)
{
    Bytes b = handRecord("FilterFromTheFuture", {1, 2, 3, 4, 5}, true);
    const size_t recordSize = b.size();
    // Four more bytes follow the record, so a reader that skips too far has room to do so and
    // shows it in the end position.
    put32(b, 99999999);
    int32_t end = 0;
    EXPECT_EQ(readBack(b, &end), nullptr);
    EXPECT_EQ(end, static_cast<int32_t>(recordSize));
}

// Each body disagrees with its class, yet its length field is correct. The reader must throw
// ErrStream and still leave the archive just after the body, so that whatever follows can be read.
TEST(FilterRecords, BodiesReadShortOrLongAreRefusedAfterTheBody)
{
    struct Case {
        const char* name;
        Bytes fields;
        bool marker;
    };
    // The 7 is taken as FilterDigit's one field, which leaves the 8 where the closing marker is
    // due.
    Bytes extra;
    put32(extra, 7);
    put32(extra, 8);
    const std::vector<Case> cases = {
        {"FilterDigit", extra, true},              // one i32 too many
        {"FilterBrightContrast", {1, 0, 0, 0}, true},   // one i32 short
        {"FilterToneCurve", {5, 0, 0, 0}, true},   // channel 5
        {"FilterMozaic2", {3, 0, 0, 0}, true},     // cell size 3
        {"FilterMozaic3", {0, 0, 0, 0, 1, 0, 0, 0}, true},   // no columns
        {"FilterDigit", {4, 0, 0, 0, 1, 2, 3, 4}, false},      // a bad marker
    };
    for (const Case& c : cases) {
        Bytes b = handRecord(c.name, c.fields, c.marker);
        const size_t recordSize = b.size();
        // This extra marker catches a reader that ignores the body length. In the short
        // FilterBrightContrast case it would take the record's own marker as the contrast, then
        // find this one where the marker is due and accept the record.
        put32(b, 99999999);
        Bytes copy = b;
        MemArc in(copy.data(), static_cast<int32_t>(copy.size()));
        try {
            // Deleting the result keeps a wrongly accepted filter from leaking before the failure
            // is reported.
            delete readFilterRecord(in);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const Err& e) {
            EXPECT_EQ(e.code(), ErrStream) << c.name;
        }
        EXPECT_EQ(in.position, static_cast<int32_t>(recordSize)) << c.name;
    }
}

TEST(FilterRecords, BadNamesAndLengthsAreRefused)
{
    for (uint32_t n : {0u, 65u, 1000000u}) {
        Bytes b;
        put32(b, n);
        // The 70 filler bytes are enough for a 65-byte name and a 4-byte body length, so that case
        // does not simply run out of data there.
        b.resize(b.size() + 70, 'A');
        MemArc in(b.data(), static_cast<int32_t>(b.size()));
        EXPECT_THROW(delete readFilterRecord(in), Err) << n;
    }
    // The name length of 3 matches the three letters, but the last of them is not the terminating
    // zero.
    Bytes noNul;
    put32(noNul, 3);
    noNul.insert(noNul.end(), {'a', 'b', 'c'});
    put32(noNul, 0);
    MemArc in(noNul.data(), static_cast<int32_t>(noNul.size()));
    EXPECT_THROW(delete readFilterRecord(in), Err);
    // The name is well formed, but the body length claims 2 MiB while no body follows.
    Bytes huge;
    put32(huge, 5);
    huge.insert(huge.end(), {'a', 'b', 'c', 'd', 0});
    put32(huge, 2u * 1024 * 1024);
    MemArc in2(huge.data(), static_cast<int32_t>(huge.size()));
    EXPECT_THROW(delete readFilterRecord(in2), Err);
}

// The 12 field bytes are an arbitrary pattern. These classes must still give a filter object, and
// writing it must reproduce the record exactly, markers included.
TEST(FilterRecords, KeptClassesWriteTheirRecordBackUnchanged)
{
    for (const char* name : {"FilterHLS", "FilterReplace"}) {
        const Bytes b = handRecord(name, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0}, true);
        std::unique_ptr<Pinsel::FilterPixBlk> f = readBack(b);
        ASSERT_NE(f, nullptr) << name;
        EXPECT_EQ(recordOf(*f), b) << name;
    }
}

TEST_F(FrameworkTest, AnAdjustmentLayerOfEveryClassSurvivesADocumentRoundTrip)
{
    installFilterLayers();
    makeDocument(80, 60);
    for (Sample& s : samples()) {
        auto* adj = new FBitmapFilterPixBlk(80, 60, 1);
        // The sample gives up its pointer here, so its own destructor no longer deletes the
        // filter.
        adj->setFilter(s.filter.release(), true);
        data->addChild(adj, false);
    }
    expectDocumentRoundTrip();
}

} // namespace
} // namespace QV::filtertest
