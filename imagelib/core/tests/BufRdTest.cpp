/*
 * Checks the buffered reader and the resource scan that runs on top of it. Reader puts bytes into
 * an in-memory file, so a test can compare positions as well as the number of calls that reach the
 * stream. The resource tests assemble blocks by hand, sound and damaged, and look at the
 * descriptor and at where the reader is left.
 */
#include <gtest/gtest.h>

#include "imagelib/core/BufRd.h"
#include "imagelib/core/tests/ResourceBuilder.h"

using namespace tvtest;

namespace {
// fs is declared before io because io is initialised with it.
struct Reader {
    MemFS fs;
    MemIO io{fs};
    BufRd rd;
    explicit Reader(std::vector<uint8_t> bytes)
    {
        fs.put("f", std::move(bytes));
        io.open("f", "rb");
        rd.attach(&io);
    }
};

// Byte i holds i modulo 256, so a value reveals its offset: 1999 reads as 207.
std::vector<uint8_t> counting(size_t n)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(i);
    return v;
}
} // namespace

TEST(BufRd, BytesLongsAndStrings)
{
    Reader r({0x12, 0x34, 0x56, 0x78, 0xFF, 0xFE, 'a', 'b', 'c'});
    EXPECT_EQ(r.rd.getLong(), 0x12345678u);
    EXPECT_EQ(r.rd.getWord(), 0xFFFE);
    char s[4];
    r.rd.getStr(s, 3);
    EXPECT_STREQ(s, "abc");
    // Four, two and three bytes have used up all nine, so one more must throw.
    EXPECT_THROW(r.rd.getByte(), iXERR);
}

TEST(BufRd, SeeksInsideTheBufferWithoutStreamCalls)
{
    Reader r(counting(2000));
    EXPECT_EQ(r.rd.getByte(), 0);
    // Taken after the first read has filled the buffer, so later differences come from the seeks
    // alone.
    int64_t seeks = r.io.seekCalls();
    EXPECT_EQ(r.rd.seek(100, 0), 100);
    EXPECT_EQ(r.io.seekCalls(), seeks);
    EXPECT_EQ(r.rd.getByte(), 100);
    EXPECT_EQ(r.rd.seek(100, 0), 100);   // one byte back: a stream seek
    EXPECT_EQ(r.io.seekCalls(), seeks + 1);
    EXPECT_EQ(r.rd.getByte(), 100);
    EXPECT_EQ(r.rd.seek(0, 1), 101);
    EXPECT_EQ(r.rd.seek(0, 2), 2000);
}

TEST(BufRd, LargeReadBypassesTheBuffer)
{
    Reader r(counting(3000));
    std::vector<uint8_t> out(2000);
    int64_t reads = r.io.readCalls();
    EXPECT_EQ(r.rd.read(out.data(), 2000, 0), 2000);
    // The 2000 bytes arrive in a single stream call, and the next byte continues at offset 2000.
    EXPECT_EQ(r.io.readCalls(), reads + 1);
    EXPECT_EQ(out[1999], uint8_t(1999));
    EXPECT_EQ(r.rd.getByte(), uint8_t(2000));
}

TEST(BufRd, LentBlock)
{
    Reader r(counting(5000));
    EXPECT_EQ(r.rd.getByte(), 0);
    std::vector<uint8_t> block(4096);
    r.rd.lend(block.data(), 4096);
    EXPECT_EQ(r.rd.pos(), 1);
    EXPECT_EQ(r.rd.getByte(), 1);
    // Swapping buffers must keep the logical position. The loan ends here because block is
    // declared after r and is destroyed before it.
    r.rd.lend(nullptr, 0);
    EXPECT_EQ(r.rd.pos(), 2);
    EXPECT_EQ(r.rd.getByte(), 2);
}

TEST(Resources, FindsThumbnail)
{
    std::vector<uint8_t> f(10, 0);   // leading bytes: the block starts at 10
    std::vector<uint8_t> block;
    resource(block, 1000, "", {1, 2, 3});
    resource(block, 1036, "ab", thumbBody(0, 4, 2));
    f.insert(f.end(), block.begin(), block.end());
    // Four bytes follow the block, so the final position check tells the end of the block from the
    // end of the file.
    f.resize(f.size() + 4, 0);
    Reader r(f);
    ThumbInfo_t t;
    ASSERT_TRUE(t.scanResources(r.rd, 10, int64_t(block.size())));
    EXPECT_EQ(t.rgbOrder, 1);
    EXPECT_EQ(t.width, 4);
    EXPECT_EQ(t.height, 2);
    // First resource: 4 + 2 + 2 (name) + 4 + 3 data + 1 pad; then 4 + 2 + 4
    // (length, "ab", pad) + 4 + 28.
    EXPECT_EQ(t.dataPos, 10 + 16 + 4 + 2 + 4 + 4 + 28);
    EXPECT_EQ(r.rd.pos(), 10 + int64_t(block.size()));
    EXPECT_EQ(t.totalSize, t.rowBytes * 2);
}

TEST(Resources, NoThumbnailLeavesReaderAtStart)
{
    std::vector<uint8_t> block;
    resource(block, 1000, "x", {1});
    resource(block, 1005, "", {});
    Reader r(block);
    ThumbInfo_t t;
    EXPECT_FALSE(t.scanResources(r.rd, 0, int64_t(block.size())));
    // Without a match the reader goes back to the start of the block.
    EXPECT_EQ(r.rd.pos(), 0);
    EXPECT_EQ(t.width, 0);
}

TEST(Resources, BadSignatureRaises4002)
{
    // Twelve bytes make one complete empty resource (4 + 2 + 2 + 4), so the signature is what
    // fails, not the length.
    Reader r({'8', 'B', 'I', 'X', 0, 0, 0, 0, 0, 0, 0, 0});
    ThumbInfo_t t;
    try {
        t.scanResources(r.rd, 0, 12);
        FAIL();
    } catch (const iXERR& e) {
        EXPECT_EQ(e.xerr(), 4002);
    }
}

// A damaged block may end the scan with false or with an error; both count as not found. Either
// way the old width of 77 must be gone, so no caller works with a stale descriptor.
TEST(Resources, CorruptSizesEndTheScan)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
    };
    std::vector<Case> cases;
    {
        Case c{"size 2^31 and up", {}};
        resource(c.block, 1000, "", {}, 0x80000000u);
        // This thumbnail lies behind the oversized resource and must not be reached.
        resource(c.block, 1036, "", thumbBody(0, 2, 2));
        cases.push_back(c);
    }
    {
        Case c{"thumbnail larger than its resource", {}};
        resource(c.block, 1036, "", thumbBody(0, 8, 8, 0, 10000));
        cases.push_back(c);
    }
    {
        Case c{"thumbnail size below the header", {}};
        // Four bytes of data cannot hold the 28-byte header.
        resource(c.block, 1033, "", {0, 0, 0, 0}, 4);
        cases.push_back(c);
    }
    {
        Case c{"width over 1024", {}};
        resource(c.block, 1036, "", thumbBody(0, 1025, 1));
        cases.push_back(c);
    }
    {
        Case c{"kind 2 in a resource", {}};
        resource(c.block, 1036, "", thumbBody(2, 4, 4));
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        Reader r(c.block);
        ThumbInfo_t t;
        t.width = 77;   // a stale descriptor is cleared
        bool found = true;
        try {
            found = t.scanResources(r.rd, 0, int64_t(c.block.size()));
        } catch (const iXERR&) {
            found = false;
        }
        EXPECT_FALSE(found) << c.what;
        EXPECT_EQ(t.width, 0) << c.what;
    }
}

TEST(Resources, Validator)
{
    ThumbInfo_t t;
    t.kind = 0;
    t.width = 10;
    t.height = 10;
    t.rowBytes = 30;
    t.storedSize = 300;
    // 10 pixels of 3 bytes make a row of 30, and 10 rows make 300; starting at 100 they end
    // exactly at 400. One byte less in either argument, or in the row, must be refused.
    t.dataPos = 100;
    EXPECT_TRUE(t.valid(300, 400));
    EXPECT_FALSE(t.valid(299, 400));
    EXPECT_FALSE(t.valid(300, 399));
    t.rowBytes = 29;
    EXPECT_FALSE(t.valid(300, 400));
    t.rowBytes = 30;
    t.kind = 2;
    // Nine full rows of 30, 10 bytes for the last row and 768 more: 1048 in total.
    t.storedSize = 30 * 9 + 10 + 768;
    EXPECT_TRUE(t.valid(t.storedSize, 10000));
    t.kind = 3;
    EXPECT_FALSE(t.valid(10000, 10000));
}
