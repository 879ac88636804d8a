// Random writes into bitmaps of 8 and 16 bits, checked after each step
// against a plain array of the groups' whole area through every read path.
#include <gtest/gtest.h>

#include <vector>

#include "engine/bitmap/FBitmap1Bit.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/bitmap/MaskBuffer.h"
#include "engine/tiles/ChannelValues.h"
#include "engine/tiles/PixBlkList.h"

namespace QV {
namespace {

// A small deterministic generator for the test's own choices.
struct Lcg {
    // The whole state. The same seed replays the same writes and checks, so a failing step can be
    // reached again.
    uint32_t s;
    explicit Lcg(uint32_t seed) : s(seed) {}
    uint32_t next()
    {
        s = s * 1664525u + 1013904223u;
        // The low bits of such a generator repeat quickly (the lowest one just alternates), so the
        // upper 24 are used.
        return s >> 8;
    }
    // Gives 0 to n - 1. For n of 0 or less it gives 0 and draws no number.
    int below(int n) { return n > 0 ? static_cast<int>(next() % static_cast<uint32_t>(n)) : 0; }
    int between(int a, int b) { return a + below(b - a + 1); }
};

// Pairs the bitmap under test with a plain array that predicts it. Sizes round up to groups of 256
// pixels, so 257 x 130 gives an array of 512 x 256; samples past the node's width but inside a
// group are predicted and compared too.
template <class Bitmap>
struct Model {
    Bitmap bitmap;
    int w, h, gw, gh;   // gw x gh: the groups' whole area
    int bits;
    std::vector<uint16_t> px;

    Model(int width, int height, int depth)
        : bitmap(width, height, 0), w(width), h(height), gw((width + 255) / 256 * 256),
          gh((height + 255) / 256 * 256), bits(depth), px(static_cast<size_t>(gw) * gh, 0)
    {
    }

    // What the depth keeps of a value: 0x12FF reads back as 0x1212 at 8 bits, and at 1 bit just
    // the top bit counts. px must hold values in this form, or the comparisons fail.
    uint16_t norm(uint16_t v) const
    {
        if (bits == 1)
            return (v & 0x8000) ? 0xFFFF : 0;
        return bits == 8 ? static_cast<uint16_t>((v >> 8) * 257u) : v;
    }
    uint16_t& at(int x, int y) { return px[static_cast<size_t>(y) * gw + x]; }
    bool inGroups(int x, int y) const { return x >= 0 && y >= 0 && x < gw && y < gh; }
    // Measured against the node's size, not the groups': on a plane 63 wide a block at x = 64
    // misses, although the group reaches 255.
    bool blockMisses(int ox, int oy) const { return ox + 63 < 0 || ox >= w || oy + 63 < 0 || oy >= h; }
};

uint16_t pickValue(Lcg& r)
{
    // 0 and 0xFFFF let tiles become uniform, and 0x1234 and 0x12FF differ at 16 bits but not at 8.
    // About one draw in three is a random value instead.
    static const uint16_t palette[] = {0, 0xFFFF, 0x1234, 0x8000, 0x12FF};
    return r.below(3) == 0 ? static_cast<uint16_t>(r.next()) : palette[r.below(5)];
}

// Makes one random change to the bitmap and the same change to the array, and names it in what for
// the failure text. The array must follow the bitmap's rules for clipping and depth exactly.
// storeBlock has two of the nine cases, so it comes up more often.
template <class Bitmap>
void writeRandom(Model<Bitmap>& m, Lcg& r, std::string& what)
{
    Bitmap& b = m.bitmap;
    switch (r.below(9)) {
    case 0: {   // one pixel
        const int x = r.below(m.w), y = r.below(m.h);
        const uint16_t v = pickValue(r);
        b.setValueAt(Point(x, y), v, false);
        m.at(x, y) = m.norm(v);
        what = "setValueAt";
        break;
    }
    case 1: {   // a run of samples, flat or varied
        const int y = r.below(m.h), x = r.below(m.w), n = r.between(1, m.w - x);
        std::vector<uint16_t> s(static_cast<size_t>(n));
        const uint16_t flat = pickValue(r);
        const bool varied = r.below(2) == 0;
        for (auto& v : s)
            v = varied ? pickValue(r) : flat;
        b.writeRun(Point(x, y), n, s.data(), false);
        for (int k = 0; k < n; ++k)
            m.at(x + k, y) = m.norm(s[static_cast<size_t>(k)]);
        what = "writeRun";
        break;
    }
    case 2: {
        const int y = r.below(m.h), x = r.below(m.w), n = r.between(1, m.w - x);
        const uint16_t v = pickValue(r);
        ChannelValues vals;
        vals.add(v);
        b.fillRun(Point(x, y), n, vals, false);
        for (int k = 0; k < n; ++k)
            m.at(x + k, y) = m.norm(v);
        what = "fillRun";
        break;
    }
    case 3:
    case 4: {   // a block at any origin, tile-aligned half of the time
        int ox = r.between(-80, m.w + 16), oy = r.between(-80, m.h + 16);
        if (r.below(2) == 0) {
            // Division rounds towards zero, so -80 becomes -64 and -50 becomes 0.
            ox = ox / 64 * 64;
            oy = oy / 64 * 64;
        }
        PixBlk16 block(pickValue(r));
        if (r.below(3) != 0) {
            uint16_t* d = block.writableDataExpanded();
            const uint16_t base = pickValue(r);
            for (int i = 0; i < 4096; ++i)
                d[i] = r.below(8) == 0 ? pickValue(r) : base;
        }
        b.storeBlock(block, Point(ox, oy), false);
        // A block that misses the node is dropped whole; one that touches it is stored as far as
        // the groups go, past the node's edge as well.
        if (!m.blockMisses(ox, oy))
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    if (m.inGroups(ox + x, oy + y))
                        m.at(ox + x, oy + y) =
                            m.norm(block.hasBlock() ? block.data()[y * 64 + x] : block.fill);
        what = "storeBlock";
        break;
    }
    case 5: {   // a rectangle from a work buffer
        const int x = r.below(m.w), y = r.below(m.h);
        const int rw = r.between(1, std::min(m.w - x, 150)), rh = r.between(1, std::min(m.h - y, 150));
        // The buffer is larger than the rectangle, which starts at (2, 1) in it, so a wrong offset
        // or row length shows. Left unexpanded, it holds one value throughout.
        MaskBuffer buf(rw + 3, rh + 2, pickValue(r));
        if (r.below(3) != 0) {
            buf.expand();
            for (int i = 0; i < (rw + 3) * (rh + 2); ++i)
                buf.data[i] = r.below(4) == 0 ? pickValue(r) : buf.value;
        }
        b.writeRect(Point(2, 1), Point(x, y), rw, rh, buf, false);
        for (int yy = 0; yy < rh; ++yy)
            for (int xx = 0; xx < rw; ++xx)
                m.at(x + xx, y + yy) = m.norm(buf.at(xx + 2, yy + 1));
        what = "writeRect";
        break;
    }
    case 6:
        if (r.below(4) == 0) {
            const uint16_t v = pickValue(r);
            ChannelValues vals;
            vals.add(v);
            b.fill(vals, false);
            for (auto& p : m.px)
                p = m.norm(v);
            what = "fill";
        } else {
            b.invert(false);
            for (auto& p : m.px)
                p = static_cast<uint16_t>(0xFFFF - p);
            what = "invert";
        }
        break;
    case 7:
        // Packing must not change a value that can be read, so the array stays as it is.
        b.pack();
        what = "pack";
        break;
    default: {   // a node-level write through the node's wrapper
        PixBlk16 block(pickValue(r));
        const int ox = r.below(m.w / 64 + 1) * 64, oy = r.below(m.h / 64 + 1) * 64;
        b.putBlock(block, Point(ox, oy), true);
        if (!m.blockMisses(ox, oy))
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    if (m.inGroups(ox + x, oy + y))
                        m.at(ox + x, oy + y) = m.norm(block.fill);
        what = "putBlock";
        break;
    }
    }
}

// A failed ASSERT_EQ leaves just this function, so runDifferential has to look for the failure
// itself.
template <class Bitmap>
void checkAll(Model<Bitmap>& m, Lcg& r, const std::string& step)
{
    Bitmap& b = m.bitmap;
    // Every pixel of the groups, one by one and by rows.
    std::vector<uint16_t> row(static_cast<size_t>(m.gw));
    for (int y = 0; y < m.gh; ++y) {
        b.readRun(Point(0, y), m.gw, row.data());
        for (int x = 0; x < m.gw; ++x) {
            ASSERT_EQ(row[static_cast<size_t>(x)], m.at(x, y)) << step << " readRun " << x << "," << y;
            if ((x + y) % 7 == 0) {
                ASSERT_EQ(b.valueAt(Point(x, y)), m.at(x, y)) << step << " valueAt " << x << "," << y;
            }
        }
    }
    // Blocks at random and at tile origins; samples outside the groups
    // keep what the block held.
    for (int k = 0; k < 12; ++k) {
        int ox = r.between(-70, m.w + 5), oy = r.between(-70, m.h + 5);
        if (k % 3 == 0) {
            ox = ox / 64 * 64;
            oy = oy / 64 * 64;
        }
        // The block starts as one value or as a ramp, so samples that getBlock must not touch can
        // be recognised. The copy in before has to be taken ahead of the call.
        PixBlk16 out(0x5A5A);
        if (k % 2) {
            uint16_t* d = out.writableDataExpanded();
            for (int i = 0; i < 4096; ++i)
                d[i] = static_cast<uint16_t>(i * 7);
        }
        const PixBlk16 before = PixBlk16::duplicate(out);
        b.getBlock(out, Point(ox, oy));
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const int i = y * 64 + x;
                const uint16_t got = out.hasBlock() ? out.data()[i] : out.fill;
                const uint16_t old = before.hasBlock() ? before.data()[i] : before.fill;
                const uint16_t want =
                    !m.blockMisses(ox, oy) && m.inGroups(ox + x, oy + y) ? m.at(ox + x, oy + y) : old;
                ASSERT_EQ(got, want) << step << " getBlock " << ox << "," << oy << " at " << x << "," << y;
            }
        // The class of an area never contradicts its samples.
        const int cls = b.classifyBlock(Point(ox, oy));
        // -1 makes no claim about the area, 1 means all zero, and another answer means all 0xFFFF.
        if (cls != -1 && !m.blockMisses(ox, oy))
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    if (m.inGroups(ox + x, oy + y)) {
                        ASSERT_EQ(m.at(ox + x, oy + y), cls == 1 ? 0 : 0xFFFF) << step << " classify";
                    }
    }
    // A rectangle into a work buffer.
    {
        const int x = r.below(m.w), y = r.below(m.h);
        const int rw = r.between(1, m.w - x), rh = r.between(1, m.h - y);
        MaskBuffer buf(rw + 1, rh + 1, 0x4321);
        // Here the bitmap's point comes first and the buffer's second, the reverse of writeRect.
        // The margin at (0, 0) must keep 0x4321.
        b.readRect(Point(x, y), Point(1, 1), rw, rh, buf);
        for (int yy = 0; yy < rh; ++yy)
            for (int xx = 0; xx < rw; ++xx)
                ASSERT_EQ(buf.at(xx + 1, yy + 1), m.at(x + xx, y + yy)) << step << " readRect";
        ASSERT_EQ(buf.at(0, 0), 0x4321);
    }
    // 2x2 neighbourhoods, also across tiles and past the groups.
    for (int k = 0; k < 40; ++k) {
        // The first eight rounds combine 63 with the last column and row: (63, 63) spans four
        // tiles, and (gw - 1, gh - 1) has three neighbours outside the groups, which must read as
        // 0.
        const int x = k < 8 ? (k % 2 ? 63 : m.gw - 1) : r.below(m.gw), y = k < 8 ? (k / 2 % 2 ? 63 : m.gh - 1) : r.below(m.gh);
        uint16_t four[4];
        b.getPixel(Point(x, y), four);
        const int dx[4] = {0, 1, 0, 1}, dy[4] = {0, 0, 1, 1};
        for (int i = 0; i < 4; ++i) {
            const int px = x + dx[i], py = y + dy[i];
            ASSERT_EQ(four[i], m.inGroups(px, py) ? m.at(px, py) : 0) << step << " getPixel";
        }
    }
}

template <class Bitmap>
void runDifferential(int w, int h, int depth, uint32_t seed, int steps)
{
    Model<Bitmap> m(w, h, depth);
    Lcg r(seed);
    for (int s = 0; s < steps; ++s) {
        std::string what;
        writeRandom(m, r, what);
        // checkAll draws from the same generator, so a change to its draws also changes the writes
        // that follow.
        checkAll(m, r, "step " + std::to_string(s) + " " + what);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

struct Size { int w, h; };
// A single pixel, one short of and one past a tile, one past a group, and two groups each way that
// are partly used.
const Size kSizes[] = {{1, 1}, {63, 65}, {257, 130}, {300, 300}};

TEST(FBitmapNBitDifferential, SixteenBit)
{
    uint32_t seed = 1;
    for (Size s : kSizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        // Each size gets its own seed. The depth must match the bitmap class, since norm depends
        // on it.
        runDifferential<FBitmap16Bit>(s.w, s.h, 16, seed++, 60);
    }
}

TEST(FBitmapNBitDifferential, EightBit)
{
    uint32_t seed = 100;
    for (Size s : kSizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        runDifferential<FBitmap8Bit>(s.w, s.h, 8, seed++, 60);
    }
}

TEST(FBitmapNBitDifferential, OneBit)
{
    uint32_t seed = 200;
    for (Size s : kSizes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        runDifferential<FBitmap1Bit>(s.w, s.h, 1, seed++, 60);
    }
}

} // namespace
} // namespace QV
