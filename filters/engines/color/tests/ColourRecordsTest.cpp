// The colour engines' layer records: byte fixtures, reading back through
// the factory by name in any case, hostile records, documents.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "FrameworkFixtures.h"
#include "engine/bitmap/FBitmapFilterPixBlk.h"
#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/Color16.h"
#include "engine/tiles/MemArc.h"
#include "filters/engines/color/ColourFilterClasses.h"
#include "filters/engines/color/FilterHLS.h"
#include "filters/engines/color/FilterReplace.h"
#include "filters/framework/layers/AdjustmentLayer.h"
#include "filters/framework/layers/FilterFactory.h"

namespace QV::filtertest {
namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, whatever the machine: 500 becomes F4 01 00 00.
void put32(Bytes& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put16(Bytes& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// Copies the bits rather than converting the value, as FilterReplace does for its softness, so
// even a NaN can be put in a record.
void putFloat(Bytes& b, float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    put32(b, v);
}
// The end marker depends on the archive mode: eight bytes in mode 1, four otherwise.
void putMarker(Bytes& b, int mode)
{
    if (mode == 1) {
        put32(b, 99999998);
        put32(b, 0);
    } else {
        put32(b, 99999999);
    }
}

// Name, body length, the Filter part, then the class's fields.
Bytes record(const char* name, const Bytes& fields, int mode)
{
    Bytes body;
    put32(body, 1);
    body.push_back(1);
    put32(body, 500);
    putMarker(body, mode);
    body.insert(body.end(), fields.begin(), fields.end());
    Bytes r;
    // The stored name includes its closing zero, so FilterHLS counts as 10.
    const size_t n = std::strlen(name) + 1;
    put32(r, static_cast<uint32_t>(n));
    r.insert(r.end(), name, name + n);
    // The body is built first because its length goes in front of it and varies with the marker.
    put32(r, static_cast<uint32_t>(body.size()));
    r.insert(r.end(), body.begin(), body.end());
    return r;
}

// Returns a copy of the bytes, since the archive that holds them ends with this function.
Bytes recordOf(Pinsel::Filter& f, int mode)
{
    BuffArc ar;
    ar.mode = mode;
    f.write(ar);
    return Bytes(ar.data, ar.data + ar.size);
}

std::unique_ptr<Pinsel::FilterPixBlk> readBack(Bytes b, int mode = 0)
{
    MemArc in(b.data(), static_cast<int32_t>(b.size()));
    in.mode = mode;
    std::unique_ptr<Pinsel::FilterPixBlk> f(readFilterRecord(in));
    // A reader that stops early or runs on would misplace whatever follows the record, so it must
    // end exactly at the last byte.
    EXPECT_EQ(in.position, static_cast<int32_t>(b.size()));
    return f;
}

// The fields in the order FilterHLS::read takes them. The casts keep the bits of negative values:
// -400 is stored as 70 FE FF FF.
Bytes hlsFields(int32_t hue, int32_t light, int32_t sat, int32_t mode, int marker)
{
    Bytes f;
    put32(f, static_cast<uint32_t>(hue));
    put32(f, static_cast<uint32_t>(light));
    put32(f, static_cast<uint32_t>(sat));
    put32(f, static_cast<uint32_t>(mode));
    putMarker(f, marker);
    return f;
}

class ColourRecords : public FrameworkTest {
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        installFilterLayers();
        // Records are looked up by class name, so the readers must be registered before a test
        // reads one.
        registerColourFilterClasses();
    }
};

TEST_F(ColourRecords, HueRecordIsWrittenAsLaidOutAndReadBackInAnyCase)
{
    for (int mode : {0, 1}) {
        FilterHLS f;
        // The hue must come back as -12345, not as 23655: records keep the raw value, and it is
        // brought into range only when pixels are changed.
        f.hue = -12345;
        f.lightness = 65535;
        f.saturation = -400;
        f.mode = 1;
        // A record's body is built apart and always ends plainly; both
        // forms read.
        const Bytes expected = record("FilterHLS", hlsFields(-12345, 65535, -400, 1, 0), 0);
        EXPECT_EQ(recordOf(f, mode), expected) << mode;
        // The writer uses one spelling, but the factory must find the class under each of these.
        for (const char* name : {"FilterHLS", "filterhls", "FILTERHLS"}) {
            auto back = readBack(record(name, hlsFields(-12345, 65535, -400, 1, mode), mode), mode);
            auto* h = dynamic_cast<FilterHLS*>(back.get());
            ASSERT_NE(h, nullptr) << name;
            EXPECT_EQ(h->hue, -12345);
            EXPECT_EQ(h->lightness, 65535);
            EXPECT_EQ(h->saturation, -400);
            EXPECT_EQ(h->mode, 1);
        }
    }
}

TEST_F(ColourRecords, ReplaceRecordWithoutColoursIsWrittenAsLaidOut)
{
    for (int mode : {0, 1}) {
        FilterReplace f;
        f.spec.tolerance = 32767;
        f.spec.mode = 2;
        Bytes fields;
        putFloat(fields, 0.005f);
        put16(fields, 32767);
        put32(fields, 2);
        put32(fields, 0);
        put32(fields, 0);
        // The written form always ends with the plain marker, while the form read back follows the
        // mode, so the fields are copied before either marker is added.
        Bytes plain = fields;
        putMarker(plain, 0);
        putMarker(fields, mode);
        EXPECT_EQ(recordOf(f, mode), record("FilterReplace", plain, 0)) << mode;
        auto back = readBack(record("filterREPLACE", fields, mode), mode);
        auto* r = dynamic_cast<FilterReplace*>(back.get());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->spec.tolerance, 32767);
        EXPECT_EQ(r->spec.mode, 2);
        // An exact comparison is right here, because the float travels as its bits.
        EXPECT_EQ(r->spec.softness, 0.005f);
        EXPECT_EQ(r->spec.target, nullptr);
        EXPECT_EQ(r->spec.source, nullptr);
    }
}

TEST_F(ColourRecords, ReplaceColoursFollowTheirFlagsAndComeBackWhole)
{
    for (int mode : {0, 1}) {
        FilterReplace f;
        f.spec.tolerance = 1234;
        f.spec.softness = 0.25f;
        f.spec.mode = 1;
        auto* target = new FBitmapSimpleColor(Color16{1, 2, 3, 0xFFFF});
        // With a fourth value the test also covers an alpha that is not opaque.
        target->values.add(0x8000);   // the colour's alpha
        f.spec.setTarget(target);
        f.spec.setSource(new FBitmapSimpleColor(Color16{0xAAAA, 0xBBBB, 0xCCCC, 0xFFFF}));
        const Bytes bytes = recordOf(f, mode);
        // The fields up to the first colour's flag, as laid out.
        Bytes head;
        putFloat(head, 0.25f);
        put16(head, 1234);
        put32(head, 1);
        put32(head, 1);
        // After the name, its length and the body length.
        const Bytes start = record("FilterReplace", head, 0);
        // Skips the name length, the 14 bytes of FilterReplace with its closing zero, and the body
        // length. The body length must be skipped because head stops before the colours and is
        // therefore shorter.
        const size_t skip = 4 + 14 + 4;
        // Also keeps the comparison below within the written bytes.
        ASSERT_GT(bytes.size(), start.size());
        EXPECT_TRUE(std::equal(start.begin() + skip, start.end(), bytes.begin() + skip)) << mode;
        auto back = readBack(bytes, mode);
        auto* r = dynamic_cast<FilterReplace*>(back.get());
        ASSERT_NE(r, nullptr);
        ASSERT_NE(r->spec.target, nullptr);
        ASSERT_NE(r->spec.source, nullptr);
        ASSERT_EQ(r->spec.target->values.count(), 4);
        EXPECT_EQ(*r->spec.target->values.at(3), 0x8000);
        EXPECT_EQ(*r->spec.source->values.at(2), 0xCCCC);
        EXPECT_EQ(r->spec.softness, 0.25f);
        // Writing the filter read back must give the same bytes, which covers the colour nodes
        // without spelling out their layout.
        EXPECT_EQ(recordOf(*r, mode), bytes);
    }
}

TEST_F(ColourRecords, HostileReplaceRecords)
{
    Bytes fields;
    putFloat(fields, std::nanf(""));
    put16(fields, 10);
    put32(fields, 0);
    put32(fields, 0);
    put32(fields, 0);
    putMarker(fields, 0);
    auto back = readBack(record("FilterReplace", fields, 0));
    auto* r = dynamic_cast<FilterReplace*>(back.get());
    ASSERT_NE(r, nullptr);
    // The NaN is replaced by the default softness and the rest of the record is still accepted.
    EXPECT_EQ(r->spec.softness, 0.005f);

    // A colour flag that is neither 0 nor 1, and a record cut short.
    Bytes bad;
    putFloat(bad, 0.005f);
    put16(bad, 10);
    put32(bad, 0);
    // This 7 stands where the target's flag belongs, so reading must stop there and not try to
    // read a node.
    put32(bad, 7);
    Bytes copy = record("FilterReplace", bad, 0);
    MemArc in(copy.data(), static_cast<int32_t>(copy.size()));
    // The delete matters only if no error is raised: the filter returned would otherwise leak
    // while the test fails.
    EXPECT_THROW(delete readFilterRecord(in), Err);
    Bytes cut = hlsFields(1, 2, 3, 4, 0);
    // Ten bytes hold the hue, the lightness and half of the saturation. The body length written by
    // record matches the cut, so it is the fields that run short.
    cut.resize(10);
    Bytes copy2 = record("FilterHLS", cut, 0);
    MemArc in2(copy2.data(), static_cast<int32_t>(copy2.size()));
    EXPECT_THROW(delete readFilterRecord(in2), Err);
}

// The two slots fail for different reasons: the first node is a flat colour with fewer than three
// values, the second is not a flat colour at all. Dropping them must still use up their bytes, or
// the end marker would be read from the wrong place.
TEST_F(ColourRecords, AColourThatIsNotAFlatColourCountsAsAbsent)
{
    // A one-value flat colour and a plane node in the colour slots.
    FBitmapSimpleColor grey(uint16_t{0x4000});
    BuffArc node;
    grey.write(node, nullptr);
    Bytes fields;
    putFloat(fields, 0.005f);
    put16(fields, 65535);
    put32(fields, 0);
    put32(fields, 1);
    fields.insert(fields.end(), node.data, node.data + node.size);
    put32(fields, 1);
    std::unique_ptr<FBitmap> plane(new FBitmap16Bit(4, 4, 1));
    BuffArc planeBytes;
    plane->write(planeBytes, nullptr);
    fields.insert(fields.end(), planeBytes.data, planeBytes.data + planeBytes.size);
    putMarker(fields, 0);
    auto back = readBack(record("FilterReplace", fields, 0));
    auto* r = dynamic_cast<FilterReplace*>(back.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->spec.target, nullptr);
    EXPECT_EQ(r->spec.source, nullptr);
}

// Covers a relative hue shift, an absolute hue and a colour swap in one document. The settings
// differ from the defaults, so a field lost on the way would not come back by chance.
TEST_F(ColourRecords, DocumentsWithHueAndReplaceLayersComeBackUnchanged)
{
    makeDocument(80, 60);
    auto* hls = new FilterHLS();
    hls->hue = 3000;
    hls->saturation = 1000;
    auto* all = new FilterHLS();
    all->mode = 1;
    all->hue = 24000;
    auto* replace = new FilterReplace();
    replace->spec.setSource(new FBitmapSimpleColor(Color16{0x1000, 0x2000, 0x3000, 0xFFFF}));
    // The colours differ, so this layer does not count as changing nothing.
    replace->spec.setTarget(new FBitmapSimpleColor(Color16{0x9000, 0x8000, 0x7000, 0xFFFF}));
    replace->spec.tolerance = 20000;
    for (Pinsel::FilterPixBlk* f : std::initializer_list<Pinsel::FilterPixBlk*>{hls, all, replace}) {
        auto* adj = new FBitmapFilterPixBlk(80, 60, 1);
        adj->setFilter(f, true);
        data->addChild(adj, false);
    }
    expectDocumentRoundTrip();
}

} // namespace
} // namespace QV::filtertest
