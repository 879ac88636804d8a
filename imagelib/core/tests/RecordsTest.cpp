/*
 * These tests pin down the plain records and helpers that the rest of the library leans on: how
 * capabilities combine, which fields count in comparisons, what text an error carries, and how
 * allocation and MulDiv behave at their limits. Most build values and compare them directly. The
 * allocation test also changes process-wide settings and has to put them back.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "imagelib/core/FSIO.h"
#include "imagelib/core/IMGIO.h"
#include "imagelib/core/ImageLIB.h"
#include "imagelib/core/Records.h"
#include "imagelib/core/Twain.h"
#include "imagelib/core/XErr.h"

TEST(PixCaps, DefaultsAndNegotiation)
{
    PixCaps_t a, b;
    PixCaps_t c = a & b;
    EXPECT_EQ(c.maxWidth, 30000);
    EXPECT_EQ(c.maxHeight, 30000);
    EXPECT_EQ(c.maxSampleBits, 8);
    EXPECT_EQ(c.maxPalette, 256);
    EXPECT_EQ(c.maxSubImages, 1);
    EXPECT_EQ(c.maxImages, 1);
    EXPECT_EQ(c.flags, 0x0000000Fu | (1u << 18));

    b.flags |= PixCaps_t::kFlatten;
    // The order of the operands matters for this flag: the result takes it from the left side. A
    // plain AND of the two would lose it both ways.
    EXPECT_FALSE((a & b).flags & PixCaps_t::kFlatten);
    EXPECT_TRUE((b & a).flags & PixCaps_t::kFlatten);

    b.maxWidth = 100;
    // Bit 0 answers for format code 1, so clearing it makes fmtCaps(1) return 0 while code 3 stays
    // supported.
    b.flags &= ~1u;   // no two-level pictures
    c = a & b;
    EXPECT_EQ(c.maxWidth, 100);
    EXPECT_EQ(c.fmtCaps(1), 0);
    EXPECT_EQ(c.fmtCaps(3), 1);
}

TEST(PixCaps, FmtCapsOutsideRange)
{
    PixCaps_t a;
    a.flags = 0xFFFFFFFFu;
    // With all bits set, a 0 can only come from the range check. Codes 1 to 14 are the valid ones,
    // and 14 is tested below as the upper end.
    for (int code : {0, 15, -1, 1000})
        EXPECT_EQ(a.fmtCaps(code), 0) << code;
    EXPECT_EQ(a.fmtCaps(14), 1);
}

TEST(Records, ComparisonsIgnoreWhatTheyShould)
{
    PixInfo_t p, q;
    q.transKey = 5;
    q.background = 0;
    // This address is no palette, just a differing pointer value. A comparison that followed it
    // would read the record itself as palette data.
    q.palette = reinterpret_cast<PalInfo_t*>(&q);
    EXPECT_TRUE(p == q);
    q.place.right = 1;
    EXPECT_TRUE(p != q);

    ImgInfo_t i(10, 20), j(10, 20);
    j.name = "layer";
    j.blend = 8;
    j.opacity = 3;
    j.totalRows = 99;
    EXPECT_TRUE(i == j);
    j.subImages = 2;
    EXPECT_FALSE(i == j);
    // The constructor derives the canvas and totalRows from the width and height it is given.
    EXPECT_EQ(i.canvas, (Rect{0, 0, 10, 20}));
    EXPECT_EQ(i.totalRows, 20);

    FileInfo_t f, g;
    std::strcpy(f.name, "C:\\a.bmp");
    // Names compare by exact case, so these two differ. Further down, the access time is ignored
    // while the write time counts.
    std::strcpy(g.name, "C:\\A.bmp");
    EXPECT_TRUE(f != g);
    std::strcpy(g.name, "C:\\a.bmp");
    g.accessed = 7;
    EXPECT_TRUE(f == g);
    g.written = 1;
    EXPECT_FALSE(f == g);

    ImgFileInfo_t a, b;
    EXPECT_TRUE(a == b);
    EXPECT_EQ(a.fileImages, 1);
    EXPECT_EQ(a.passes, 1);
    b.fmtValue3 = 3;
    EXPECT_FALSE(a == b);
}

TEST(Records, Layout)
{
    layout_t l(Rect{10, 20, 30, 50});
    // The rectangle lists left, top, right and bottom, so the width is 30 - 10 and the height is
    // 50 - 20.
    EXPECT_EQ(l.width(), 20);
    EXPECT_EQ(l.height(), 30);
    layout_t s(4, 5);
    EXPECT_EQ(s.pt[3], (Point{4, 5}));
    EXPECT_EQ(layout_t().width(), 0);
}

TEST(Errors, Messages)
{
    struct Case {
        const char* what;
        // The member is a plain iXERR, so each derived error is sliced when it is stored here. Its
        // text must therefore be picked during construction and kept in the base part. The same
        // number can mean different things by class: 4000 has a text in ImageLIB and none in
        // iFSIO.
        iXERR err;
        const char* text;
    };
    const Case cases[] = {
        {"6000 drops text", ImageLIB::Err(6000, "shown"), nullptr},
        {"5000 none", ImageLIB::Err(5000), nullptr},
        {"img 2003", iIMGIO::Err(2003), "読み込みに失敗しました。"},
        {"lib 4000", ImageLIB::Err(4000), "このファイルは読み込めません。\n未対応のファイルです。"},
        {"lib own text", ImageLIB::Err(4001, "own"), "own"},
        {"fs 2005", iFSIO::Err(2005), "ディスクの空き容量が足りません。"},
        {"fs 4000 none", iFSIO::Err(4000), nullptr},
        {"base 1000", iXERR(1000), "メモリが不足しています。"},
        {"base 2000 none", iXERR(2000), nullptr},
        {"twain 7000", TwainLIB::Err(7000), "ＴＷＡＩＮの読み込みに失敗しました。"},
        {"twain 4000 none", TwainLIB::Err(4000), nullptr},
    };
    for (const Case& c : cases) {
        if (c.text)
            EXPECT_STREQ(c.err.xmsg(), c.text) << c.what;
        else
            EXPECT_EQ(c.err.xmsg(), nullptr) << c.what;
    }
}

TEST(Errors, CaughtAsBaseAndShareTheirText)
{
    try {
        throw ImageLIB::Err(1002);
    } catch (const iXERR& e) {
        EXPECT_EQ(e.xerr(), 1002);
        iXERR copy = e;
        // Comparing two char pointers with EXPECT_EQ compares addresses, so the copy must point at
        // the very same text.
        EXPECT_EQ(copy.xmsg(), e.xmsg());
    }
}

TEST(Allocation, FailsWithMemoryError)
{
    // The armed failure hits just the first tvAlloc. The later one of the same size has to
    // succeed.
    tarv::failAllocationAfter(1);
    try {
        tvAlloc(16);
        FAIL();
    } catch (const iXERR& e) {
        EXPECT_EQ(e.xerr(), 1000);
    }
    void* p = tvAlloc(16);
    tvFree(p);
    // The limit is shared by the whole process, so the old value is kept and restored for the
    // tests that follow.
    int64_t old = tarv::maxBlock();
    tarv::setMaxBlock(1024);
    EXPECT_THROW(tvAlloc(1025), iXERR);
    // The product would be 2 to the power of 70, which no 64-bit integer can hold.
    EXPECT_THROW(tarv::checkedMul(int64_t(1) << 40, int64_t(1) << 30), iXERR);
    tarv::setMaxBlock(old);
}

TEST(MulDiv, RoundsHalfAwayFromZero)
{
    using tarv::MulDiv;
    EXPECT_EQ(MulDiv(3, 1, 2), 2);
    EXPECT_EQ(MulDiv(-3, 1, 2), -2);
    EXPECT_EQ(MulDiv(5, 1, 3), 2);
    EXPECT_EQ(MulDiv(4, 1, 3), 1);
    // A zero divisor and a quotient beyond 32 bits both answer -1. The last case shows that a
    // large product alone is no error, as long as the quotient fits.
    EXPECT_EQ(MulDiv(1, 1, 0), -1);
    EXPECT_EQ(MulDiv(0x7FFFFFFF, 4, 1), -1);
    EXPECT_EQ(MulDiv(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF), 0x7FFFFFFF);
}
