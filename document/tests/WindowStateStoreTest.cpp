// The window-state store's records and its file, from bytes and to bytes.
#include "document/dialogs/WindowStateStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace window_state_store_test {

// Appends v low byte first. The cast to unsigned comes before the shift so that a negative value
// gives its two's-complement bytes: -4 becomes FC FF FF FF.
void put32(std::vector<uint8_t>& out, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// The header, built byte by byte: maker, kind word, four zero bytes, the
// version high byte first, zero padding.
std::vector<uint8_t> header(const char* maker = "Brimlow", const char* kind = "tvd", int version = 0x0100)
{
    // Whatever the copies below don't reach stays zero, including the terminators, which strlen
    // leaves out. "Brimlow" fills bytes 0 to 6 and byte 7 stays 0; "tvd" fills 8 to 10.
    std::vector<uint8_t> h(32, 0);
    std::memcpy(h.data(), maker, std::strlen(maker));
    std::memcpy(h.data() + 8, kind, std::strlen(kind));
    h[16] = static_cast<uint8_t>(version >> 8);
    h[17] = static_cast<uint8_t>(version);
    return h;
}

// A record is a 16-byte head of four 32-bit values (id, x, y, data length) followed by the data,
// without padding. The length here is the true one, so tests that need a false length build or
// patch the bytes themselves.
void putRecord(std::vector<uint8_t>& out, int32_t id, int32_t x, int32_t y, const std::vector<uint8_t>& data)
{
    put32(out, id);
    put32(out, x);
    put32(out, y);
    put32(out, static_cast<int32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}

// The count goes in at offset 32 and the first record starts at 36, the base of the offset sums in
// the tests below. The count is not checked against the records, which lets a test declare more
// than it supplies. The header is taken by value, so the caller's copy stays as it was.
std::vector<uint8_t> file(int32_t count, const std::vector<std::vector<uint8_t>>& records,
                          std::vector<uint8_t> start = header())
{
    put32(start, count);
    for (const auto& r : records)
        start.insert(start.end(), r.begin(), r.end());
    return start;
}

std::vector<uint8_t> record(int32_t id, int32_t x, int32_t y, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> out;
    putRecord(out, id, x, y, data);
    return out;
}

// One id owns one record with two independent halves: asking for a half that was not set answers
// false, even when the other half is there.
TEST(WindowStateStore, BlobsAndPositionsAreKeptApartUnderOneId)
{
    WindowStateStore s;
    std::vector<uint8_t> got;
    int32_t x = 0, y = 0;
    EXPECT_FALSE(s.getBlob(7, got));
    EXPECT_FALSE(s.getPosition(7, x, y));

    const uint8_t blob[] = {1, 2, 3};
    s.setBlob(7, blob, sizeof blob);
    EXPECT_FALSE(s.getPosition(7, x, y)) << "a new record has no position";
    s.setPosition(7, 40, 50);
    ASSERT_TRUE(s.getBlob(7, got));
    EXPECT_EQ(got, std::vector<uint8_t>(blob, blob + 3));
    ASSERT_TRUE(s.getPosition(7, x, y));
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 50);

    // Storing a blob keeps the position; an empty blob frees the data.
    s.setBlob(7, nullptr, 0);
    // The earlier successful read left three bytes in got, so the emptiness check below proves
    // that a failed getBlob clears its output.
    EXPECT_FALSE(s.getBlob(7, got));
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(s.getPosition(7, x, y));
    EXPECT_EQ(s.records().size(), 1u);

    s.setPosition(8, -20, 3);   // a position only
    EXPECT_FALSE(s.getBlob(8, got));
    EXPECT_EQ(s.records().size(), 2u);
    s.clear();
    EXPECT_TRUE(s.empty());
}

// Compares the writer with hand-made bytes. A round trip alone would miss a format mistake made
// the same way in both reading and writing.
TEST(WindowStateStore, GoldenBytesOfASmallStore)
{
    WindowStateStore s;
    const int32_t main[5] = {10, 20, 800, 600, 0};
    uint8_t mainBytes[20];
    std::memcpy(mainBytes, main, sizeof main);   // the records are little-endian ints
    s.setBlob(128, mainBytes, sizeof mainBytes);
    // 70000 needs more than 16 bits and -4 needs its sign, so a position squeezed into a 16-bit
    // field would not match the expected bytes.
    s.setPosition(156, -4, 70000);
    const uint8_t grid[] = {0x0A, 0, 0, 0};
    s.setBlob(156, grid, sizeof grid);

    std::vector<uint8_t> want = header();
    put32(want, 2);
    // Record 128 never got a position and is written with 0xFFFF in both fields. In the data, 800
    // is 0x320 and appears as 0x20, 3; 600 is 0x258 and appears as 0x58, 2.
    putRecord(want, 128, 0xFFFF, 0xFFFF, {10, 0, 0, 0, 20, 0, 0, 0, 0x20, 3, 0, 0, 0x58, 2, 0, 0, 0, 0, 0, 0});
    putRecord(want, 156, -4, 70000, {0x0A, 0, 0, 0});
    EXPECT_EQ(s.write(), want);
    // Offset 36 holds the first record's id, so x starts at 40 with the bytes FF FF 00 00. The
    // zero at 42 tells the marker 0xFFFF from a 32-bit -1, which would have FF there.
    EXPECT_EQ(want[36 + 4], 0xFF);
    EXPECT_EQ(want[36 + 6], 0x00);
}

TEST(WindowStateStore, RoundTripTable)
{
    struct Case {
        const char* name;
        int32_t x, y;
        size_t length;
    };
    const Case cases[] = {
        {"position and data", 12, 34, 20},
        {"position only", 0, 0, 0},
        {"data only", WindowStateStore::kNoPosition, WindowStateStore::kNoPosition, 3},
        {"negative position", -100, -1, 1},
        {"neither", WindowStateStore::kNoPosition, WindowStateStore::kNoPosition, 0},
        {"largest allowed record", 5, 6, WindowStateStore::kMaxLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowStateStore s;
        std::vector<uint8_t> data(c.length);
        // Neighbouring bytes differ, so shifted or swapped data would not compare equal.
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(i * 7 + 1);
        s.setBlob(300, data.data(), data.size());
        s.setPosition(300, c.x, c.y);
        // A second record follows the one under test: if the first length were written or read
        // wrongly, id 301 would not be found where it belongs.
        s.setPosition(301, 1, 2);

        const std::vector<uint8_t> bytes = s.write();
        // The header and count take 36 bytes and the two record heads 32, so the first case, with
        // 20 data bytes, gives 88.
        EXPECT_EQ(bytes.size(), 36 + 2 * 16 + c.length);
        WindowStateStore back;
        ASSERT_TRUE(back.read(bytes.data(), bytes.size()));
        ASSERT_EQ(back.records().size(), 2u);
        EXPECT_EQ(back.records()[0].id, 300);
        EXPECT_EQ(back.records()[0].x, c.x);
        EXPECT_EQ(back.records()[0].y, c.y);
        EXPECT_EQ(back.records()[0].data, data);
        EXPECT_EQ(back.records()[1].id, 301);
        EXPECT_EQ(back.write(), bytes);
    }
}

// The reader refuses a length over the limit, so the writer must skip such a record whole. The
// successful read also shows that the written count covers only the records really in the file.
TEST(WindowStateStore, ABlockOverTheLimitIsLeftOutSoTheRecordsAfterItSurvive)
{
    WindowStateStore s;
    std::vector<uint8_t> big(WindowStateStore::kMaxLength + 1, 9);
    s.setPosition(1, 3, 4);
    s.setBlob(2, big.data(), big.size());
    s.setPosition(3, 5, 6);
    const std::vector<uint8_t> bytes = s.write();
    WindowStateStore back;
    ASSERT_TRUE(back.read(bytes.data(), bytes.size()));
    ASSERT_EQ(back.records().size(), 2u);
    EXPECT_EQ(back.records()[0].id, 1);
    EXPECT_EQ(back.records()[1].id, 3);
}

TEST(WindowStateStore, AnEmptyStoreIsACountOfZero)
{
    WindowStateStore s;
    const std::vector<uint8_t> bytes = s.write();
    EXPECT_EQ(bytes, file(0, {}));
    WindowStateStore back;
    // Reading replaces the contents rather than merging, so this record must be gone even though
    // the file brings none.
    back.setPosition(1, 1, 1);
    EXPECT_TRUE(back.read(bytes.data(), bytes.size()));
    EXPECT_TRUE(back.empty());
}

// The answer tells whether the whole file was sound, while the store still keeps the good records
// read before the damage. Both are checked in each case, since a false answer can come with
// records.
TEST(WindowStateStore, DamagedFiles)
{
    const auto a = record(10, 1, 2, {7, 7});
    const auto b = record(11, 3, 4, {});
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool whole;
        std::vector<int32_t> ids;   // the records kept, in order
    };
    // All the declared bytes are really present, so it is the length limit that refuses this
    // record and not the end of the file.
    std::vector<uint8_t> overLimit = file(1, {});
    putRecord(overLimit, 12, 0, 0, std::vector<uint8_t>(WindowStateStore::kMaxLength + 1));
    std::vector<uint8_t> pastEnd = file(2, {a});
    put32(pastEnd, 13);
    put32(pastEnd, 0);
    put32(pastEnd, 0);
    // Declares five data bytes, but only four follow: one byte short.
    put32(pastEnd, 5);
    pastEnd.insert(pastEnd.end(), {1, 2, 3, 4});
    std::vector<uint8_t> negative = file(2, {a});
    putRecord(negative, 14, 0, 0, {});
    // The record has no data, so its last four bytes are the length field; setting them all to FF
    // makes the length -1.
    negative[negative.size() - 4] = 0xFF;
    negative[negative.size() - 3] = 0xFF;
    negative[negative.size() - 2] = 0xFF;
    negative[negative.size() - 1] = 0xFF;

    // A bad header or a count outside the limits keeps no record at all, whereas a count of 3 with
    // two records present keeps both. The version 0x00FF is stored as 00 FF and must pass as
    // older; read low byte first, it would look newer than 0x0100.
    const Case cases[] = {
        {"whole", file(2, {a, b}), true, {10, 11}},
        {"another maker", file(2, {a, b}, header("Brimlox")), false, {}},
        {"another kind word", file(2, {a, b}, header("Brimlow", "qvf")), false, {}},
        {"a byte after the kind word", [&] { auto h = header(); h[12] = 1; return file(1, {a}, h); }(), false, {}},
        {"a newer version", file(2, {a, b}, header("Brimlow", "tvd", 0x0101)), false, {}},
        {"an older version", file(2, {a, b}, header("Brimlow", "tvd", 0x00FF)), true, {10, 11}},
        {"a count over the limit", file(int32_t(WindowStateStore::kMaxRecords) + 1, {a, b}), false, {}},
        {"a negative count", file(-1, {a, b}), false, {}},
        {"a count larger than the records", file(3, {a, b}), false, {10, 11}},
        {"a length over the limit", overLimit, false, {}},
        {"a length past the end", pastEnd, false, {10}},
        {"a negative length", negative, false, {10}},
        {"duplicate ids: the later one holds", file(3, {a, b, record(10, 9, 9, {1})}), true, {10, 11}},
        {"header only", header(), false, {}},
        {"nothing", {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowStateStore s;
        s.setPosition(99, 1, 1);   // whatever was there goes
        EXPECT_EQ(s.read(c.bytes.data(), c.bytes.size()), c.whole);
        std::vector<int32_t> ids;
        for (const StateRecord& r : s.records())
            ids.push_back(r.id);
        EXPECT_EQ(ids, c.ids);
    }
    // The later duplicate replaced the earlier one in its place.
    WindowStateStore s;
    // Here x and y differ, so swapped fields would show as well.
    const auto dup = file(3, {a, b, record(10, 9, 8, {1})});
    ASSERT_TRUE(s.read(dup.data(), dup.size()));
    int32_t x = 0, y = 0;
    ASSERT_TRUE(s.getPosition(10, x, y));
    EXPECT_EQ(x, 9);
    EXPECT_EQ(y, 8);
    std::vector<uint8_t> got;
    ASSERT_TRUE(s.getBlob(10, got));
    EXPECT_EQ(got, std::vector<uint8_t>{1});
}

TEST(WindowStateStore, TruncationAtEveryOffsetKeepsTheCompleteRecordsBeforeTheBreak)
{
    const auto a = record(20, 1, 2, {1, 2, 3});
    const auto b = record(21, 3, 4, {});
    const auto c = record(22, 5, 6, {9});
    const std::vector<uint8_t> whole = file(3, {a, b, c});
    // Record a takes 16 + 3 = 19 bytes and b takes 16, so a ends at 55 and b at 71; the whole file
    // is 88 bytes.
    const size_t endA = 36 + a.size(), endB = endA + b.size();
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        WindowStateStore s;
        EXPECT_FALSE(s.read(whole.data(), cut));
        // A record counts once its last byte is inside the cut: 54 bytes keep none, 55 keep a, 71
        // keep a and b. Even a cut exactly between records answers false, because the count still
        // promises three.
        const size_t want = cut >= endB ? 2 : cut >= endA ? 1 : 0;
        ASSERT_EQ(s.records().size(), want);
        if (want >= 1) {
            EXPECT_EQ(s.records()[0].data, (std::vector<uint8_t>{1, 2, 3}));
        }
    }
    WindowStateStore s;
    EXPECT_TRUE(s.read(whole.data(), whole.size()));
    EXPECT_EQ(s.records().size(), 3u);
}

} // namespace window_state_store_test
