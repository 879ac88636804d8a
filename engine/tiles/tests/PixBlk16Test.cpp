/*
 * Checks how a 16-bit tile stores and shares its samples. A tile is uniform with a fill value or
 * holds a reference to a counted block; copies share the block, and a write first gives the writer
 * a block of its own. Compacting goes the other way, from block to uniform, and depends on the
 * changed flag that expansion sets. Borrowed handles refer to a block without adding to its count,
 * so the last tests make sure that a borrower neither writes into the owner's samples nor disturbs
 * the count.
 */
#include "engine/tiles/PixBlk16.h"

#include "engine/tiles/BlockStore.h"
#include "engine/tiles/PixBlk8.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using QV::PixBlk16;
using QV::PixBlk8;

// Gives a tile that has a block although its samples are all equal, with the changed flag still
// set from the expansion. Tests that need a clear flag reset it themselves.
PixBlk16 blockOf(uint16_t v)
{
    PixBlk16 t(v);
    t.expand();
    return t;
}

TEST(PixBlk16, NewTileIsUniform)
{
    PixBlk16 t(0x1234);
    EXPECT_TRUE(t.isUniform());
    // Index -1 means no block. Asking such a tile for its count, or dropping its reference, also
    // gives -1 instead of touching a block.
    EXPECT_EQ(t.ref.index, -1);
    EXPECT_EQ(t.fill, 0x1234);
    EXPECT_EQ(t.changed, 0);
    EXPECT_EQ(t.depth, 16);
    EXPECT_EQ(t.refCount(), -1);
    EXPECT_EQ(t.unref(), -1);
}

TEST(PixBlk16, ExpandFillsAndSetsChanged)
{
    PixBlk16 t(0x2222);
    t.expand();
    ASSERT_TRUE(t.hasBlock());
    EXPECT_EQ(t.changed, 1);
    EXPECT_EQ(t.refCount(), 1);
    for (int i = 0; i < 4096; ++i)
        ASSERT_EQ(t.data()[i], 0x2222);
}

TEST(PixBlk16, CopyOnWrite)
{
    PixBlk16 a = blockOf(7);
    PixBlk16 b(a);
    EXPECT_EQ(a.data(), b.data());
    EXPECT_EQ(a.refCount(), 2);
    // The block has two holders here, so b must move to a private copy before the pointer is
    // handed out. Each tile then holds its own block once.
    uint16_t* w = b.writableData();
    w[0] = 99;
    EXPECT_NE(a.data(), b.data());
    EXPECT_EQ(a.data()[0], 7);
    EXPECT_EQ(b.data()[0], 99);
    EXPECT_EQ(a.refCount(), 1);
    EXPECT_EQ(b.refCount(), 1);
}

TEST(PixBlk16, WritableDataOfUniformIsNullAndExpandedFormFills)
{
    PixBlk16 t(3);
    // A uniform tile has no samples to write to, so this form returns null. Callers that may meet
    // one need the expanding form.
    EXPECT_EQ(t.writableData(), nullptr);
    uint16_t* p = t.writableDataExpanded();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[4095], 3);
    EXPECT_EQ(t.changed, 1);
    PixBlk16 s(t);
    s.changed = 0;
    s.writableDataExpanded();
    EXPECT_EQ(s.changed, 0);   // a copy leaves the flag alone
    EXPECT_NE(s.data(), t.data());
}

TEST(PixBlk16, AssignmentSharesAndSelfAssignmentKeeps)
{
    PixBlk16 a = blockOf(1);
    PixBlk16 b(9);
    b = a;
    EXPECT_EQ(b.data(), a.data());
    EXPECT_EQ(a.refCount(), 2);
    // Self-assignment must neither drop nor add a reference; the holders are still a and b.
    b = b;
    EXPECT_EQ(a.refCount(), 2);
    PixBlk16 c(a);
    c = b;   // both already share the block
    EXPECT_EQ(a.refCount(), 3);
    // Taking a uniform value releases b's share, leaving a and c.
    b = PixBlk16(4);
    EXPECT_TRUE(b.isUniform());
    EXPECT_EQ(a.refCount(), 2);
}

TEST(PixBlk16, SamplesUseSharedConstantsOrBuffer)
{
    uint16_t buf[4096];
    PixBlk16 zero(0), full(0xFFFF), half(0x8000);
    // For 0 and 0xFFFF the returned pointer goes to constants shared by all tiles and the buffer
    // stays unused. Other values are written into the caller's buffer, which must then outlive the
    // pointer.
    EXPECT_EQ(zero.samples(buf), PixBlk16::zeroTile());
    EXPECT_EQ(full.samples(buf), PixBlk16::fullTile());
    EXPECT_EQ(half.samples(buf), buf);
    EXPECT_EQ(buf[100], 0x8000);
    EXPECT_EQ(PixBlk16::fullTile()[4095], 0xFFFF);
    EXPECT_EQ(PixBlk16::zeroTile()[4095], 0);
}

TEST(PixBlk16, CompactCases)
{
    PixBlk16 t = blockOf(0x1234);
    EXPECT_TRUE(t.compact());
    EXPECT_TRUE(t.isUniform());
    EXPECT_EQ(t.fill, 0x1234);
    EXPECT_EQ(t.changed, 0);

    PixBlk16 stripes(0);
    uint16_t* p = stripes.writableDataExpanded();
    for (int i = 0; i < 4096; ++i)
        p[i] = (i & 1) ? 5 : 6;
    // Two alternating values cannot collapse. The flag is cleared all the same, so the next
    // compact does not scan the block again.
    EXPECT_FALSE(stripes.compact());
    EXPECT_TRUE(stripes.hasBlock());
    EXPECT_EQ(stripes.changed, 0);

    PixBlk16 unchanged = blockOf(1);
    unchanged.changed = 0;
    // The samples are all equal, yet the block stays: with the flag at 0 compact does not look at
    // them.
    EXPECT_FALSE(unchanged.compact());
    EXPECT_TRUE(unchanged.hasBlock());
}

TEST(PixBlk16, CompactRectLooksOnlyAtTheCorner)
{
    PixBlk16 t(0);
    uint16_t* p = t.writableDataExpanded();
    for (int i = 0; i < 4096; ++i)
        p[i] = static_cast<uint16_t>(i);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x)
            p[y * 64 + x] = 77;
    // Only the 10 by 3 corner decides. The differing samples outside it are lost when the tile
    // becomes uniform 77, so a caller may use this only if they do not matter.
    EXPECT_TRUE(t.compactRect(10, 3));
    EXPECT_EQ(t.fill, 77);
}

TEST(PixBlk16, CompactOfSharedBlockDropsOnlyThisReference)
{
    PixBlk16 a = blockOf(9);
    PixBlk16 b(a);
    b.changed = 1;
    // b gives back its share and becomes uniform, while a keeps the block as its only holder.
    EXPECT_TRUE(b.compact());
    EXPECT_EQ(a.refCount(), 1);
    EXPECT_EQ(a.data()[0], 9);
}

TEST(PixBlk16, SetLuma)
{
    PixBlk16 t(0);
    t.setLuma(PixBlk16(0xFFFF), PixBlk16(0), PixBlk16(0));
    EXPECT_TRUE(t.isUniform());
    // The weights are 76, 151 and 29 out of 256. Red alone gives 65535 * 76 / 256, cut to 19455,
    // which is 0x4BFF.
    EXPECT_EQ(t.fill, 0x4BFF);

    PixBlk16 r = blockOf(1000), g(2000), b(0xFFFF);
    PixBlk16 out(0);
    out.setLuma(r, g, b);
    ASSERT_TRUE(out.hasBlock());
    // Uniform and expanded inputs mix freely. The sum is 76000 + 302000 + 1900515 = 2278515, and
    // shifting by 8 gives 8900.
    EXPECT_EQ(out.data()[17], (76u * 1000 + 151u * 2000 + 29u * 0xFFFF) >> 8);
    EXPECT_EQ(out.changed, 1);
    // The output may be one of the inputs, even a shared one.
    PixBlk16 keep(r);
    // keep still refers to r's old block, so the result must go into another one. Writing in place
    // would change keep too.
    r.setLuma(r, g, b);
    EXPECT_EQ(keep.data()[0], 1000);
    EXPECT_EQ(r.data()[0], out.data()[0]);
}

TEST(PixBlk16, MulMaskShortcuts)
{
    PixBlk16 mask = blockOf(0x8000);
    PixBlk16 full(0xFFFF);
    full.mulMask(mask);
    // A full tile times the mask is the mask, so its block is shared and the count rises to 2.
    EXPECT_EQ(full.data(), mask.data());
    EXPECT_EQ(mask.refCount(), 2);

    PixBlk16 zero(0);
    zero.mulMask(mask);
    EXPECT_TRUE(zero.isUniform());

    PixBlk16 t = blockOf(0x4000);
    t.mulMask(PixBlk16(0));
    EXPECT_TRUE(t.isUniform());
    EXPECT_EQ(t.fill, 0);
    EXPECT_EQ(t.changed, 0);

    PixBlk16 u = blockOf(0x4000);
    u.mulMask(PixBlk16(0x8000));
    // The mask is raised by one before multiplying, so that 0xFFFF would act as a factor of
    // exactly one. Here 0x4000 * 0x8001 / 65536 gives 0x2000.
    EXPECT_EQ(u.data()[0], (0x4000u * 0x8001u) >> 16);
}

TEST(PixBlk16, DuplicateOwnsItsSamples)
{
    PixBlk16 a = blockOf(11);
    a.changed = 0;
    // Unlike the copy constructor, this copies the samples at once, so the source's count stays at
    // 1. A uniform source needs no block and stays uniform.
    PixBlk16 d = PixBlk16::duplicate(a);
    EXPECT_NE(d.data(), a.data());
    EXPECT_EQ(d.data()[5], 11);
    EXPECT_EQ(d.changed, 0);
    EXPECT_EQ(a.refCount(), 1);
    PixBlk16 u = PixBlk16::duplicate(PixBlk16(42));
    EXPECT_TRUE(u.isUniform());
    EXPECT_EQ(u.fill, 42);
}

TEST(PixBlk16, SwapExchangesEverything)
{
    PixBlk16 a = blockOf(1);
    PixBlk16 b(2);
    b.changed = 1;
    a.changed = 0;
    uint16_t* pa = a.data();
    // Fill, flag and block reference change places without samples being copied, so b ends up with
    // the same pointer a had.
    PixBlk16::swap(a, b);
    EXPECT_TRUE(a.isUniform());
    EXPECT_EQ(a.fill, 2);
    EXPECT_EQ(a.changed, 1);
    EXPECT_EQ(b.data(), pa);
    EXPECT_EQ(b.refCount(), 1);
    PixBlk16 c(b);
    PixBlk16::swap(b, c);
    EXPECT_EQ(b.refCount(), 2);
}

TEST(PixBlk16, ZeroBlockIsSharedUniformZero)
{
    const PixBlk16& z = PixBlk16::zeroBlock();
    EXPECT_TRUE(z.isUniform());
    EXPECT_EQ(z.fill, 0);
    EXPECT_EQ(&z, &PixBlk16::zeroBlock());
}

// A borrowed block holds no count, yet every write leaves the owner's
// samples alone, even where the owner is the only counted holder.
TEST(PixBlk16, BorrowedBlockIsNeverWrittenInPlace)
{
    using Write = void (*)(PixBlk16&);
    // Each entry reaches a write by a different route. Copying or moving a borrower must carry the
    // borrowed state along, or the new handle would take itself for the only holder and write in
    // place.
    const struct {
        const char* name;
        Write write;
    } writes[] = {
        {"writableData", [](PixBlk16& b) { b.writableData()[5] = 99; }},
        {"writableDataExpanded", [](PixBlk16& b) { b.writableDataExpanded()[5] = 99; }},
        {"whole-block operation", [](PixBlk16& b) { b.scale(0x8000); }},
        {"copy of the borrower", [](PixBlk16& b) { PixBlk16(b).writableData()[5] = 99; }},
        {"moved borrower", [](PixBlk16& b) {
             PixBlk16 m(std::move(b));
             m.writableData()[5] = 99;
         }},
    };
    for (const auto& w : writes) {
        PixBlk16 owner = blockOf(7);
        PixBlk16 borrower;
        borrower.borrowFrom(owner);
        EXPECT_EQ(borrower.data(), owner.data()) << w.name;
        EXPECT_EQ(owner.refCount(), 1) << w.name;
        // The owner sees a count of 1, but the borrower reports itself on top. A test for more
        // than one holder therefore makes the borrower copy before it writes.
        EXPECT_EQ(borrower.refCount(), 2) << w.name << ": a borrower counts as a holder";
        w.write(borrower);
        EXPECT_EQ(owner.data()[5], 7) << w.name;
        EXPECT_EQ(owner.refCount(), 1) << w.name;
    }
}

TEST(PixBlk16, BorrowersLeaveTheCountAloneUntilOwned)
{
    PixBlk16 owner = blockOf(3);
    {
        PixBlk16 a, b, c;
        a.borrowFrom(owner);
        b = a;            // a copy of a borrower borrows too
        // The borrowed state moves to c with the reference, and b is left empty. No count changes.
        PixBlk16::swap(b, c);
        EXPECT_EQ(owner.refCount(), 1);
        EXPECT_EQ(c.data(), owner.data());
        // Turns the borrowed reference into a counted one, so the holders are now the owner and c.
        c.own();
        EXPECT_EQ(owner.refCount(), 2);
        EXPECT_EQ(c.refCount(), 2);
        b = c;            // and a copy of an owned handle counts
        EXPECT_EQ(owner.refCount(), 3);
        // a was only borrowing, so it has no count to give back. The remaining three are the
        // owner, b and c.
        a.freeData();
        EXPECT_EQ(owner.refCount(), 3);
    }
    EXPECT_EQ(owner.refCount(), 1);
    // An owned copy outlives the owner.
    PixBlk16 kept;
    kept.borrowFrom(owner);
    // This has to come before the owner lets go. A mere borrower holds no count and would not keep
    // the block alive.
    kept.own();
    owner.freeData();
    EXPECT_EQ(kept.refCount(), 1);
    EXPECT_EQ(kept.data()[0], 3);
}

TEST(PixBlk8, ConstructorKeepsByteTimes257)
{
    PixBlk8 t(0x12FF);
    // Only the high byte 0x12 is kept and repeated; the low byte 0xFF is dropped.
    EXPECT_EQ(t.fill, 0x1212);
    EXPECT_EQ(t.depth, 8);
}

TEST(PixBlk8, CompactGivesByteTimes257AndPrivatisesFirst)
{
    PixBlk8 t(0);
    uint8_t* p = t.writableDataExpanded();
    for (int i = 0; i < 4096; ++i)
        p[i] = 0x7F;
    PixBlk8 other(t);
    t.changed = 1;
    // t gives up its share and becomes uniform. The other tile must keep the block and its
    // samples, now as the only holder.
    EXPECT_TRUE(t.compact());
    EXPECT_EQ(t.fill, 0x7F7F);
    EXPECT_EQ(other.refCount(), 1);
    EXPECT_EQ(other.data()[0], 0x7F);
}

} // namespace
