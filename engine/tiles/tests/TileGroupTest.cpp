/*
 * Checks groups of 4 x 4 tiles, the table that tracks them, the idle compressor and the saved
 * records. Groups enter the table on construction, and touch stamps them with the table's cached
 * clock; an idle pass then walks the table and packs the tiles of one group that has gone unused
 * for more than 30000 ms. Reading a packed tile unpacks it again. The table tests use a fake group
 * with a counter instead of tiles, and the others use real groups in a shared table. A test has to
 * set the host time and then call settle before a pass can see the new time.
 */
#include "engine/tiles/TileGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "engine/tiles/BlockCodec.h"
#include "engine/tiles/BuffArc.h"
#include "engine/tiles/Env.h"
#include "engine/tiles/Err.h"
#include "engine/tiles/MemArc.h"
#include "engine/tiles/Memory.h"
#include "engine/tiles/PixBlk16.h"
#include "engine/tiles/PixBlk8.h"
#include "engine/tiles/TileGroupTable.h"
#include "engine/tiles/TileRecord.h"

namespace {

// Time stands still unless a test sets it, which makes ages exact.
class FakeClockHost : public QV::QVGlobal::Env {
public:
    int time = 0;
    int clock() override { return time; }
};

// Runs the table's clock cache through a refresh.
void settle(QV::TileGroupTable& table)
{
    // The clock is read again once every 256 uses, so this many calls include exactly one refresh
    // wherever the counter stands.
    for (int i = 0; i < 256; ++i)
        table.now();
}

// A group whose packTile answers from a counter of pending packs.
class FakeGroup : public QV::TileGroup {
public:
    explicit FakeGroup(QV::TileGroupTable& t, int pending = 0) : TileGroup(t, 0), pending(pending) { flags = 0; }
    // The entry must leave the table before the group's memory goes, or a later pass would reach a
    // dead group.
    ~FakeGroup() override { table().remove(tableIndex); }
    int pending;
    // Counts attempts, also those that pack nothing.
    int calls = 0;
    bool packTile(int) override
    {
        ++calls;
        if (pending == 0)
            return false;
        --pending;
        return true;
    }
};

class TileGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QV::resetAllocatorForTest();
        QV::QVGlobal::install(&host);
    }
    void TearDown() override { QV::resetAllocatorForTest(); }
    FakeClockHost host;
};

TEST_F(TileGroupTest, TableReusesTheLowestFreeEntry)
{
    QV::TileGroupTable table;
    auto* a = new FakeGroup(table);
    auto* b = new FakeGroup(table);
    auto* c = new FakeGroup(table);
    // Entries are handed out in order, and state is 0 on first use of entry 0.
    EXPECT_EQ(a->tableIndex, 0);
    EXPECT_EQ(c->tableIndex, 2);
    EXPECT_EQ(table.entry(0).state.load(), 0);
    delete c;
    delete a;
    // Entry 0 was freed last, entry 2 first; the lower index wins. Its state is now 1, which tells
    // the reuse from the first use. Once 2 is taken as well, the table grows to 3.
    FakeGroup d(table);
    EXPECT_EQ(d.tableIndex, 0);
    EXPECT_EQ(table.entry(0).state.load(), 1);
    FakeGroup e(table);
    EXPECT_EQ(e.tableIndex, 2);
    FakeGroup f(table);
    EXPECT_EQ(f.tableIndex, 3);
    delete b;
}

TEST_F(TileGroupTest, ClockCacheRefreshesEvery256Uses)
{
    QV::TileGroupTable table;
    host.time = 500;
    EXPECT_EQ(table.now(), 500);
    host.time = 900;
    // The first call read the clock, the next 255 return that value, and the call after the loop
    // reads it again.
    for (int i = 1; i < 256; ++i)
        ASSERT_EQ(table.now(), 500) << i;
    EXPECT_EQ(table.now(), 900);
}

TEST_F(TileGroupTest, PassNeedsTwoEntries)
{
    QV::TileGroupTable table;
    FakeGroup g(table, 5);
    host.time = 100000;
    settle(table);
    // The group is old and has work, but with a single entry the pass reports nothing to do.
    EXPECT_FALSE(table.idlePass(true, nullptr));
    EXPECT_EQ(g.calls, 0);
}

TEST_F(TileGroupTest, PassPacksOneOldGroupAndReportsTheCircuit)
{
    QV::TileGroupTable table;
    FakeGroup a(table), b(table, 3), c(table);
    host.time = 100000;
    settle(table);
    // b is old and has work: its 16 tiles are tried, the walk stops there.
    EXPECT_TRUE(table.idlePass(true, nullptr));
    // a is old but has nothing to pack, so the walk moves on to b. All 16 tiles of b are tried,
    // although only three attempts succeed.
    EXPECT_EQ(a.calls, 16);
    EXPECT_EQ(b.calls, 16);
    EXPECT_EQ(c.calls, 0);
    EXPECT_EQ(table.scanPos, 1);
    // Nothing left: one pass starts the circuit, the next closes it.
    EXPECT_TRUE(table.idlePass(false, nullptr));
    EXPECT_FALSE(table.idlePass(false, nullptr));
    // A restart counts a new circuit.
    EXPECT_TRUE(table.idlePass(true, nullptr));
    EXPECT_FALSE(table.idlePass(false, nullptr));
}

TEST_F(TileGroupTest, YoungGroupsKeepWorkPending)
{
    QV::TileGroupTable table;
    FakeGroup a(table, 1), b(table, 1);
    host.time = 40000;
    settle(table);
    // Both stamps are 40000, so at 70000 the age is 30000. The passes return true without trying a
    // tile, because the work is only postponed.
    a.touch();
    b.touch();
    // Exactly maxAge old is still young.
    host.time = 70000;
    settle(table);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(table.idlePass(false, nullptr));
    EXPECT_EQ(a.calls + b.calls, 0);
    // An age of 30001 is past the limit. One pass handles one group, so a single pending pack
    // remains of the two.
    host.time = 70001;
    settle(table);
    EXPECT_TRUE(table.idlePass(false, nullptr));
    EXPECT_EQ(a.pending + b.pending, 1);
}

TEST_F(TileGroupTest, AgeSurvivesClockWrap)
{
    QV::TileGroupTable table;
    FakeGroup a(table, 1), b(table);
    // From here to INT_MIN + 100 is 10 + 1 + 100 = 111 ms. Comparing the raw values would see time
    // run backwards; only the wrapped difference gives the age.
    host.time = INT_MAX - 10;
    settle(table);
    a.touch();
    b.touch();
    // 111 ms later, across the wrap: still young.
    host.time = INT_MIN + 100;
    settle(table);
    EXPECT_TRUE(table.idlePass(true, nullptr));
    EXPECT_EQ(a.calls, 0);
    // The age is now 10 + 1 + 30100 = 30111, past the limit.
    host.time = INT_MIN + 30100;
    settle(table);
    EXPECT_TRUE(table.idlePass(false, nullptr));
    EXPECT_EQ(a.pending, 0);
}

// The seed changes both step and start, so tiles with different seeds cannot be mistaken for each
// other.
QV::PixBlk16 patterned(int seed)
{
    QV::PixBlk16 t;
    uint16_t* p = t.writableDataExpanded();
    for (int i = 0; i < 4096; ++i)
        p[i] = uint16_t(i * (seed + 3) + seed);
    return t;
}

// A block (not a uniform tile) whose samples all equal v.
void fillBlock(QV::PixBlk16& t, uint16_t v)
{
    uint16_t* p = t.writableDataExpanded();
    std::fill(p, p + 4096, v);
    t.changed = 1;
}

// Expands either form to 4096 samples, so comparisons do not depend on whether a tile has a block.
std::vector<uint16_t> samplesOf(const QV::PixBlk16& t)
{
    std::vector<uint16_t> s(4096, t.fill);
    if (t.hasBlock())
        s.assign(t.data(), t.data() + 4096);
    return s;
}

// Runs the compressor until the group's tile is packed (other groups of the
// shared table may come first).
void compressUntilPacked(QV::TileGroup& g, int tile)
{
    // Only the first call restarts the circuit; the rest continue it. The bound ends the loop if
    // the tile never gets packed.
    for (int i = 0; i < 1000 && !g.isPacked(tile); ++i)
        QV::idleCompress(i == 0);
}

TEST_F(TileGroupTest, IdleCompressorPacksAndAccessUnpacks)
{
    // The second group is needed because a pass does nothing with fewer than two entries.
    QV::TileGroup16 g, other;
    g.expand();
    other.expand();
    g.tiles[0] = patterned(1);
    g.tiles[5] = patterned(2);
    const auto want0 = samplesOf(g.tiles[0]);
    host.time = 1000;
    settle(QV::tileGroups16());
    g.touch();
    host.time = 1000 + 30001;
    settle(QV::tileGroups16());

    // Nothing happens while a filter worker runs.
    QV::setFilterWorkerActive(true);
    // The result is true although nothing was packed, so the caller knows work is left.
    EXPECT_TRUE(QV::idleCompress(true));
    EXPECT_FALSE(g.isPacked(0));
    QV::setFilterWorkerActive(false);

    compressUntilPacked(g, 0);
    ASSERT_TRUE(g.isPacked(0));
    // The pass that packed tile 0 also took tile 5. Tile 1 is uniform and has no block to pack.
    EXPECT_TRUE(g.isPacked(5));
    EXPECT_FALSE(g.isPacked(1));
    // While packed, the tile slot is only a uniform 0; the samples exist solely in the packed
    // record, so reading the slot directly would give zeros.
    EXPECT_TRUE(g.tiles[0].isUniform());
    EXPECT_EQ(g.tiles[0].fill, 0);

    QV::PixBlk16 out;
    g.getTile(0, 0, out);
    EXPECT_FALSE(g.isPacked(0));
    EXPECT_EQ(samplesOf(out), want0);
    // The result shares the block put back into the group instead of getting its own copy.
    EXPECT_EQ(out.data(), g.tiles[0].data());
}

TEST_F(TileGroupTest, BrokenPackedRecordFailsOnce)
{
    QV::TileGroup16 g;
    g.expand();
    g.tiles[3] = patterned(4);
    ASSERT_TRUE(g.packTile(3));
    // A second attempt finds the tile already packed and does nothing.
    EXPECT_FALSE(g.packTile(3));
    g.packed[3].bytes[4] = 3;   // a tile method that does not exist
    QV::PixBlk16 out;
    try {
        g.getTile(3, 0, out);
        FAIL() << "no error";
    } catch (const QV::Err& e) {
        EXPECT_EQ(e.code(), QV::ErrStream);
    }
    // The unreadable record is dropped when the error is thrown, so the next read succeeds and
    // finds the uniform 0 left in the slot.
    EXPECT_FALSE(g.isPacked(3));
    EXPECT_NO_THROW(g.getTile(3, 0, out));
    EXPECT_TRUE(out.isUniform());
    EXPECT_EQ(out.fill, 0);
}

TEST_F(TileGroupTest, UniformGroupsAndTiles)
{
    QV::TileGroup8 g;
    QV::PixBlk8 out;
    // The output starts with a block to show that a read replaces it with the uniform value.
    out.writableDataExpanded();
    g.getTile(1, 2, out);
    EXPECT_TRUE(out.isUniform());
    EXPECT_EQ(out.fill, 0);
    g.makeUniform(0x5555);
    g.expand();
    EXPECT_EQ(g.tiles[7].fill, 0x5555);
    // A uniform tile cannot be packed, and the array of packed records is not even allocated for
    // the attempt.
    EXPECT_FALSE(g.packTile(7));
    EXPECT_EQ(g.packed, nullptr);
}

struct RecordReader {
    QV::MemArc in;
    explicit RecordReader(QV::BuffArc& ar) : in(ar.data, ar.size) {}
    uint32_t u32() { return QV::readU32(in); }
};

TEST_F(TileGroupTest, RecordOfEqualTilesIsUniform)
{
    for (bool eight : {false, true}) {
        QV::BuffArc ar;
        if (eight) {
            QV::TileGroup8 g;
            g.expand();
            for (int i = 0; i < 16; ++i) {
                // Every tile holds a real block of equal samples, so writing has to discover that
                // the group is uniform.
                uint8_t* p = g.tiles[i].writableDataExpanded();
                std::fill(p, p + 4096, uint8_t(0x33));
                g.tiles[i].changed = 1;
            }
            g.writeRecord(ar, 2, false);
            // Writing also collapses the group in memory.
            EXPECT_TRUE(g.isUniform());
            EXPECT_EQ(g.value(), 0x3333);
        } else {
            QV::TileGroup16 g;
            g.expand();
            for (int i = 0; i < 16; ++i)
                fillBlock(g.tiles[i], 0x1234);
            g.writeRecord(ar, 2, false);
            EXPECT_TRUE(g.isUniform());
        }
        // A uniform group takes just these eight bytes. The last four are 0 here and 1 in the
        // records where tiles follow.
        ASSERT_EQ(ar.size, 8);
        EXPECT_EQ(ar.data[2], 2);
        EXPECT_EQ(ar.data[3], eight ? 0xF8 : 0x00);
        EXPECT_EQ(QV::loadLE32(ar.data + 4), 0u);
    }
}

TEST_F(TileGroupTest, CurrentRecordKeepsPackedTiles)
{
    QV::TileGroup16 g;
    g.expand();
    g.tiles[0] = patterned(5);
    g.tiles[9] = patterned(6);
    const auto want9 = samplesOf(g.tiles[9]);
    ASSERT_TRUE(g.packTile(9));
    // Copied before writing, to show that the packed bytes go into the record verbatim, without
    // unpacking.
    const std::vector<uint8_t> packed(g.packed[9].bytes, g.packed[9].bytes + g.packed[9].size);
    QV::BuffArc ar;
    g.writeRecord(ar, 1, false);
    EXPECT_TRUE(g.isPacked(9));
    EXPECT_FALSE(g.isChanged());

    QV::MemArc in(ar.data, ar.size);
    EXPECT_EQ(QV::readU16(in), 0);
    EXPECT_EQ(QV::readU8(in), 2);
    EXPECT_EQ(QV::readU8(in), 0);
    EXPECT_EQ(QV::readU32(in), 1u);
    for (int i = 0; i < 16; ++i) {
        const uint32_t len = QV::readU32(in);
        const int32_t at = in.position;
        if (i == 9) {
            EXPECT_EQ(std::vector<uint8_t>(ar.data + at, ar.data + at + len), packed);
        }
        QV::PixBlk16 t;
        QV::readTile(in, t);
        // The length in front of each tile covers exactly the bytes readTile consumes.
        EXPECT_EQ(uint32_t(in.position - at), len);
        if (i == 9) {
            EXPECT_EQ(samplesOf(t), want9);
        }
    }
    EXPECT_EQ(in.position, ar.size);
}

TEST_F(TileGroupTest, LegacySaveLeavesTheDocumentAlone)
{
    QV::TileGroup16 g;
    g.expand();
    g.tiles[0] = patterned(7);
    g.tiles[6] = patterned(8);
    g.tiles[2] = QV::PixBlk16(0xABCD);
    const auto want0 = samplesOf(g.tiles[0]);
    const auto want6 = samplesOf(g.tiles[6]);
    // One patterned tile is packed and the other is not, so the legacy form is checked from both
    // states.
    ASSERT_TRUE(g.packTile(6));
    QV::BuffArc ar;
    g.writeRecord(ar, 2, true);
    // 16-bit samples stay 16-bit; the packed tile stays packed.
    EXPECT_EQ(samplesOf(g.tiles[0]), want0);
    EXPECT_TRUE(g.isPacked(6));

    QV::MemArc in(ar.data, ar.size);
    QV::readU16(in);
    EXPECT_EQ(QV::readU8(in), 0);
    EXPECT_EQ(QV::readU8(in), 0xF8);   // the depth code of the 8-bit records
    EXPECT_EQ(QV::readU32(in), 1u);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            uint16_t fill = 0;
            uint8_t* q = QV::readQuarter8(in, &fill);
            // This form stores 8 x 8 quarters of 32 x 32 samples. Row 3, column 5 belongs to tile
            // 2 + 4 * 1 = 6 and is its lower right quarter.
            const int tile = c / 2 + 4 * (r / 2);
            const std::vector<uint16_t>* src = tile == 0 ? &want0 : tile == 6 ? &want6 : nullptr;
            if (!src) {
                // A uniform tile gives no samples, only a fill cut to 8 bits: 0xABCD becomes
                // 0xABAB.
                EXPECT_EQ(q, nullptr);
                EXPECT_EQ(fill, tile == 2 ? 0xABAB : 0);
                continue;
            }
            ASSERT_NE(q, nullptr);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x)
                    ASSERT_EQ(q[y * 32 + x], (*src)[(32 * (r % 2) + y) * 64 + 32 * (c % 2) + x] >> 8);
            // The reader hands over the buffer, so it is freed here.
            QV::memFree(q);
        }
    }
    EXPECT_EQ(in.position, ar.size);
    QV::PixBlk16 out;
    // Column 2, row 1 is tile 6; its full 16-bit samples must have survived the 8-bit save.
    g.getTile(2, 1, out);
    EXPECT_EQ(samplesOf(out), want6);
}

} // namespace
