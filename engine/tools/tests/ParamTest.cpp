// Parameter blocks: what leaves the process is the stored record; blocks
// from outside are read safely.
#include "ToolFixtures.h"
#include "engine/tiles/MemArc.h"
#include "engine/tools/ComposeBitmap.h"

namespace QV::tooltest {
namespace {

// Counts the paramChanged calls of a compose while the tests pass its 24-byte record through
// saveParam and loadParam. A load takes over the value fields, brings those out of range back into
// it, and leaves the object's pointers as they were. It reports the change once, and not at all
// when the stream ends too early. The base object has no record, so saving and loading it must not
// touch the stream.
class CountingCompose : public Pinsel::ComposeBitmap {
public:
    void paramChanged() override { ++changed; }
    int changed = 0;
};

TEST(ParamTest, ComposeBitmapRecordRoundTripsAndCallsParamChangedOnce)
{
    static_assert(Pinsel::ComposeBitmap::kParamSize == 24);
    CountingCompose a;
    a.blendMode = 1027;
    a.alphaFlag = 0;
    a.gradientCheck = 0;
    a.optionByte = 1;
    a.lineGiven = 1;
    a.blurRadius = 17;
    int size = 0;
    ASSERT_NE(a.getParam(&size), nullptr);
    EXPECT_EQ(size, 24);
    uint8_t buf[24];
    MemArc out(buf, 24);
    a.saveParam(out);
    // Pointer fields are written as 0.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(buf[i], 0) << i;
    // The mode is stored low byte first: 1027 is 0x0403, so byte 12 holds 3 and byte 13 holds 4.
    EXPECT_EQ(buf[12], 1027 & 0xFF);
    EXPECT_EQ(buf[13], 1027 >> 8);

    CountingCompose b;
    MemArc in(buf, 24);
    b.loadParam(in);
    EXPECT_EQ(b.changed, 1);
    EXPECT_EQ(b.blendMode, 1027);
    EXPECT_EQ(b.alphaFlag, 0);
    EXPECT_EQ(b.gradientCheck, 0);
    EXPECT_EQ(b.optionByte, 1);
    EXPECT_EQ(b.lineGiven, 1);
    EXPECT_EQ(b.blurRadius, 17);
}

TEST(ParamTest, HostileBlocksAreMadeSafe)
{
    uint8_t buf[24];
    for (int i = 0; i < 24; ++i)
        buf[i] = 0xAB;   // pointer fields and everything else set
    // Writes the low byte first, as the record does. The cast to unsigned gives negative values a
    // defined bit pattern: -5 becomes FB FF FF FF.
    auto put32 = [&buf](int at, int32_t v) {
        for (int i = 0; i < 4; ++i)
            buf[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    };
    // Modes 9 and 1024 are kept, while 10, 1033 and -1 fall back to 1. The radius is held to
    // 0..1024, so -5 becomes 0 and 5000 becomes 1024.
    const struct {
        int32_t mode, radius;
        int32_t wantMode, wantRadius;
    } cases[] = {{1033, -5, 1, 0}, {10, 5000, 1, 1024}, {-1, 32, 1, 32}, {9, 1024, 9, 1024}, {1024, 0, 1024, 0}};
    for (const auto& c : cases) {
        put32(12, c.mode);
        put32(20, c.radius);
        FBitmap16Bit own(1, 1, 1);
        CountingCompose comp;
        // Set before the load, to show that the pointer bytes in the block do not replace it.
        comp.source = &own;
        MemArc in(buf, 24);
        comp.loadParam(in);
        EXPECT_EQ(comp.source, &own);
        EXPECT_EQ(comp.provider, nullptr);
        EXPECT_EQ(comp.secondCoverage, nullptr);
        EXPECT_EQ(comp.blendMode, c.wantMode);
        EXPECT_EQ(comp.blurRadius, c.wantRadius);
        // The block holds 0xAB for this flag, and the load turns it into a plain 1.
        EXPECT_EQ(comp.alphaFlag, 1);
        EXPECT_EQ(comp.optionByte, 1);
    }
}

TEST(ParamTest, AShortStreamIsAStreamError)
{
    // One byte short of the record.
    uint8_t buf[23] = {};
    CountingCompose comp;
    MemArc in(buf, 23);
    try {
        comp.loadParam(in);
        FAIL();
    } catch (const Err& e) {
        EXPECT_EQ(e.code(), ErrStream);
    }
    EXPECT_EQ(comp.changed, 0);
}

TEST(ParamTest, TheBaseObjectHasNoBlock)
{
    Pinsel::Obj obj;
    // Starts at 5, so the 0 below proves that getParam wrote it.
    int size = 5;
    EXPECT_EQ(obj.getParam(&size), nullptr);
    EXPECT_EQ(size, 0);
    uint8_t buf[4] = {};
    MemArc arc(buf, 4);
    obj.saveParam(arc);
    obj.loadParam(arc);
    EXPECT_EQ(arc.position, 0);
}

} // namespace
} // namespace QV::tooltest
