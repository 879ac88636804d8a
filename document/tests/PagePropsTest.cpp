/*
 * Pins the stored byte layout of the page properties and the document record, and the limits put
 * on values before use. Stored blocks are picked apart byte by byte as well as loaded back,
 * because a field misplaced alike in store and load would survive the round trip. The record test
 * first resets the process-wide default page properties, so the outcome does not depend on earlier
 * tests.
 */
#include "document/PageProps.h"

#include <gtest/gtest.h>

#include <cstring>

#include "document/AppGlobals.h"
#include "document/DocumentRecord.h"

namespace {

TEST(PagePropsTest, DefaultsAndBytes)
{
    PageProps p;
    getDefaultPageProps(p, nullptr);
    uint8_t bytes[76];
    p.store(bytes);
    const int32_t want[19] = {640, 480, 72, 21000, 29700, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 2000, 2000};
    for (int i = 0; i < 19; ++i) {
        const uint8_t* b = bytes + 4 * i;
        // Little-endian: 21000 is 0x5208 and must be stored as 08 52 00 00.
        EXPECT_EQ(b[0] | (b[1] << 8) | (b[2] << 16) | (b[3] << 24), want[i]) << i;
    }
    EXPECT_EQ(PageProps::load(bytes), p);
}

TEST(PagePropsTest, PrinterPaperOnlyWhenItAnswers)
{
    struct Printer : DefaultPrinterPage {
        bool ok;
        explicit Printer(bool answer) : ok(answer) {}
        // The size is written even when the answer is false, so the broken printer shows that the
        // return value decides, not the outputs.
        bool paperSize(int32_t& w, int32_t& h) override
        {
            w = 21590;
            h = 27940;
            return ok;
        }
    };
    Printer letter(true), broken(false);
    PageProps p;
    getDefaultPageProps(p, &letter);
    EXPECT_EQ(p.paperWidth, 21590);
    EXPECT_EQ(p.paperHeight, 27940);
    getDefaultPageProps(p, &broken);
    EXPECT_EQ(p.paperWidth, 21000);
    EXPECT_EQ(p.paperHeight, 29700);
}

TEST(DocumentRecordTest, LayoutAndDefaults)
{
    appGlobals().defaultPageProps = PageProps();
    DocumentRecord r;
    defaultDocumentHeader(r);
    r.width = 100;
    r.height = 50;
    r.dpi = 300;
    r.page.dpi = 300;
    r.bits = 16;
    uint8_t b[348];
    // The filler shows that store itself writes the zeros of bytes 96 to 347.
    std::memset(b, 0xCC, sizeof b);
    r.store(b);
    auto at = [&](int off) { return b[off] | (b[off + 1] << 8) | (b[off + 2] << 16) | (b[off + 3] << 24); };
    EXPECT_EQ(at(0), 256);
    EXPECT_EQ(at(4), 100);
    EXPECT_EQ(at(8), 50);
    EXPECT_EQ(at(12), 300);
    EXPECT_EQ(at(16), 640);
    // The page block starts at 16, so its third field, dpi, lies at 16 + 8, apart from the
    // record's own dpi at 12.
    EXPECT_EQ(at(24), 300);
    EXPECT_EQ(at(88), 2000);
    EXPECT_EQ(at(92), 16);
    for (int i = 96; i < 348; ++i)
        ASSERT_EQ(b[i], 0) << i;
    DocumentRecord back = DocumentRecord::load(b);
    EXPECT_EQ(back.width, 100);
    EXPECT_EQ(back.page, r.page);
}

TEST(DocumentRecordTest, ValuesCheckedBeforeUse)
{
    struct Case {
        int32_t width, height, dpi, bits;
        bool usable;
        int32_t dpiAfter, bitsAfter;
    } cases[] = {
        {100, 100, 72, 8, true, 72, 8},
        {0, 100, 72, 8, false, 72, 8},
        {100, 65536, 72, 8, false, 72, 8},
        {65535, 1, 0, 16, true, 72, 16},
        {10, 10, 70000, 12, true, 72, 0},
        {10, 10, -5, -1, true, 72, 0},
    };
    for (const Case& c : cases) {
        DocumentRecord r;
        r.width = c.width;
        r.height = c.height;
        r.dpi = c.dpi;
        r.bits = c.bits;
        EXPECT_EQ(r.sanitize(), c.usable) << c.width;
        // The repaired fields count only for a usable record.
        if (c.usable) {
            EXPECT_EQ(r.dpi, c.dpiAfter);
            EXPECT_EQ(r.bits, c.bitsAfter);
        }
    }
    DocumentRecord r;
    r.page.sheetsAcross = 0;
    r.page.printWidth = -3;
    r.page.positionKind = 8;
    r.page.sizeKind = 5;
    r.page.dpi = 0;
    ASSERT_TRUE(r.sanitize());
    EXPECT_EQ(r.page, PageProps());
}

TEST(AppGlobalsTest, UndoBudgetClampedAndSixtyFourBit)
{
    AppGlobals g;
    g.setUndoCacheMB(-1);
    EXPECT_EQ(g.undoLimitBytes(), 0);
    // 4096 MB is 2^32 bytes, one more than 32 bits can hold.
    g.setUndoCacheMB(4096);
    EXPECT_EQ(g.undoLimitBytes(), int64_t(4096) << 20);
    g.setUndoCacheMB(1 << 20);
    EXPECT_EQ(g.undoCacheMB, 65536);
}

} // namespace
