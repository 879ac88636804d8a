/*
 * Compares the Resampler's marks and overlay masks, pixel by pixel, with slow references written
 * straight from the rules. FakeMarks and overlayTile stand in for the document and hand out source
 * tiles computed from a function of the coordinates. MarksReference evaluates the same function
 * for one target pixel at a time, taking its coordinate mapping from RefAxis, so tile borders play
 * no part in the expected result. Further tests pin down the empty and fully covered cases and the
 * rounding at half a source pixel.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/bitmap/tests/NodeFakes.h"
#include "engine/host/MarkSource.h"
#include "engine/host/Resampler.h"
#include "engine/host/tests/ResamplerReference.h"

namespace QV {
namespace {

using testing::RefAxis;

// Marks from a predicate at document points; whole tiles empty where the
// predicate says so.
class FakeMarks : public MarkSource {
public:
    std::function<bool(int, int)> marked;
    // Counts the hasMarks questions, so a test can show that a request was turned down before the
    // source was asked.
    int calls = 0;
    bool flat16 = false;   // 16-bit marks of one value

    // Scans the 64 x 64 source pixels from p, stopping at the first marked one. This is the cheap
    // question; marks and marks16 deliver the pixels.
    bool hasMarks(const Point& p) override
    {
        ++calls;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (marked(p.x + x, p.y + y))
                    return true;
        return false;
    }
    void marks(PixBlk1& out, const Point& p) override
    {
        out = PixBlk1(0);
        out.expand();
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                out.setPixel(x, y, marked(p.x + x, p.y + y) ? 0xFFFF : 0);
        out.changed = 1;
        out.compact();
    }
    // Any non-zero value marks.
    void marks16(PixBlk16& out, const Point& p) override
    {
        out = PixBlk16(0);
        uint16_t* d = out.writableDataExpanded();
        // Marked pixels get varying values from 1 up, never 0, so code that looks for full or
        // equal values instead of non-zero ones would fail. With flat16 they are all 0xFFFF, and a
        // fully marked tile holds one value.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                d[y * 64 + x] = !marked(p.x + x, p.y + y) ? 0 : flat16 ? 0xFFFF : static_cast<uint16_t>(1 + ((x * 7 + y) & 0x3FFF));
        out.compact();
    }
};

bool bitOf(const PixBlk1& b, int x, int y) { return b.getPixel(x, y) != 0; }

struct Case {
    double scale;
    int w, h;
};

// The marks of one target pixel by the rules: the source's own marks at
// 1:1, the OR of each square at integer reductions, the OR of the counted
// box pixels elsewhere, and the outline at magnifications.
class MarksReference {
public:
    MarksReference(std::function<bool(int, int)> m, int w, int h, double s, Point off)
        : marked_(std::move(m)), x_(w, s, false), y_(h, s, false), s_(s), off_(off)
    {
    }
    // 0 is the source's own pixels, 1 an integer reduction and 3 everything else, magnifications
    // included. A scale of 1/3 gives r = 3 and mode 1; 0.3 gives 3.33 and mode 3; 1/16 also gives
    // mode 3, because n has to be below 16.
    int mode() const
    {
        if (s_ == 1.0)
            return 0;
        if (s_ < 1) {
            const double r = 1 / s_, n = std::trunc(r + 0.000001);
            if (std::fabs(r - n) < 0.000001 && n < 16)
                return static_cast<int>(n) == 1 ? 0 : 1;
        }
        return 3;
    }
    // The offset is added to source coordinates, after the scaling, so it shifts by whole source
    // pixels at every zoom.
    bool at(int sx, int sy) const { return marked_(sx + off_.x, sy + off_.y); }

    // The source pixels along one axis that count for target pixel t. Phases are sixteenths of a
    // source pixel: the first counts if the target pixel starts at phase 8 or earlier in it, the
    // last if the end reaches phase 9. At 2/3, target 0 ends at source 1 phase 8 and takes {0};
    // target 1 starts there and takes {1, 2}.
    std::vector<int> counted(const RefAxis& a, int t) const
    {
        auto [s0, p0] = a.map(t);
        if (!a.reduces())
            return {s0};
        auto [s1, p1] = a.map(t + 1);
        std::vector<int> out;
        if (p0 < 9)
            out.push_back(s0);
        for (int i = s0 + 1; i < s1; ++i)
            out.push_back(i);
        if (p1 >= 9)
            out.push_back(s1);
        return out;
    }

    // Accepts neighbours beyond the target. Left of or above it they map to source -1, and past
    // the far edge map answers the source size, so the outline at a border depends on the marks
    // just outside the document.
    bool magnifiedAt(int X, int Y) const
    {
        const int sx = X < 0 ? -1 : x_.map(X).first, sy = Y < 0 ? -1 : y_.map(Y).first;
        return at(sx, sy);
    }

    bool pixel(int X, int Y) const
    {
        const int m = mode();
        if (m == 0)
            return at(X, Y);
        if (m == 1) {
            // The small addition keeps a quotient that lands just under a whole number, such as
            // 2.9999999, from being cut to 2.
            const int n = static_cast<int>(std::trunc(1 / s_ + 0.000001));
            for (int j = 0; j < n; ++j)
                for (int i = 0; i < n; ++i)
                    if (at(X * n + i, Y * n + j))
                        return true;
            return false;
        }
        // The outline is taken only if neither axis reduces: a marked pixel with at least one
        // unmarked neighbour among the four beside it. The neighbours are target pixels, which
        // keeps the line one pixel wide at any magnification.
        if (!x_.reduces() && !y_.reduces()) {
            if (!magnifiedAt(X, Y))
                return false;
            return !magnifiedAt(X - 1, Y) || !magnifiedAt(X + 1, Y) || !magnifiedAt(X, Y - 1) ||
                   !magnifiedAt(X, Y + 1);
        }
        for (int sy : counted(y_, Y))
            for (int sx : counted(x_, X))
                if (at(sx, sy))
                    return true;
        return false;
    }
    int64_t targetWidth() const { return x_.target; }
    int64_t targetHeight() const { return y_.target; }

private:
    std::function<bool(int, int)> marked_;
    RefAxis x_, y_;
    double s_;
    Point off_;
};

bool blob(int x, int y)
{
    // A disc, a thin line and scattered dots; nothing right of 400.
    if (x >= 400 || x < -2)
        return false;
    // A disc of radius 30 around (70,60).
    const int dx = x - 70, dy = y - 60;
    if (dx * dx + dy * dy < 900)
        return true;
    if (y == 130 && x > 10 && x < 300)
        return true;
    return testing::mixBits(static_cast<uint32_t>(x * 977 + y * 131)) % 97 == 0;
}

TEST(ResampleMarks, MarksMatchTheRulesAtEveryKindOfZoom)
{
    // The two wide cases reach past source column 400, where blob is empty, so tiles without any
    // marks occur as well. 1/16 is the first reduction that goes through the box instead of the
    // integer squares.
    const Case cases[] = {{1, 200, 150},       {0.5, 200, 150}, {1.0 / 3, 300, 200}, {0.25, 520, 300},
                          {0.75, 200, 150},    {0.3, 300, 200}, {1.0 / 16, 1100, 700}, {2, 150, 150},
                          {3, 120, 100},       {1.5, 150, 150}, {16, 20, 20},       {1.25, 100, 90}};
    const Point offsets[] = {Point(0, 0), Point(5, -3)};
    for (const Case& c : cases)
        for (const Point& off : offsets) {
            QV::testing::FakeNode node(c.w, c.h);
            Resampler r(&node, c.scale, c.scale, false, false, true);
            FakeMarks marks;
            marks.marked = blob;
            MarksReference ref(blob, c.w, c.h, c.scale, off);
            ASSERT_EQ(r.targetWidth(), ref.targetWidth());
            PixBlk1 out;
            for (int ty = 0; ty < r.tileRows(); ++ty)
                for (int tx = 0; tx < r.tileCols(); ++tx) {
                    const Point o(tx * 64, ty * 64);
                    const bool any = r.resampleMaskBitsFrom(o, out, marks, off);
                    bool anyWanted = false;
                    for (int y = 0; y < 64; ++y)
                        for (int x = 0; x < 64; ++x) {
                            // The last tiles may stick out over the target; what they hold there
                            // is not compared.
                            if (o.x + x >= r.targetWidth() || o.y + y >= r.targetHeight())
                                continue;
                            const bool want = ref.pixel(o.x + x, o.y + y);
                            anyWanted = anyWanted || want;
                            ASSERT_EQ(bitOf(out, x, y), want) << "scale " << c.scale << " offset " << off.x
                                                              << " tile " << tx << "," << ty << " pixel " << x
                                                              << "," << y;
                        }
                    // Checked in one direction: marks must not be answered with false, but true
                    // for a tile that turns out empty is let through.
                    if (anyWanted) {
                        EXPECT_TRUE(any);
                    }
                }
        }
}

TEST(ResampleMarks, EmptyAndFullyCoveredTilesAnswerFalse)
{
    QV::testing::FakeNode node(256, 256);
    FakeMarks none, all;
    none.marked = [](int, int) { return false; };
    all.marked = [](int, int) { return true; };
    all.flat16 = true;
    // Starts out full, so the first false answer must also have cleared the block.
    PixBlk1 out(0xFFFF);
    for (double s : {1.0, 0.5, 0.75, 2.0, 3.0}) {
        Resampler r(&node, s, s, false, false, true);
        EXPECT_FALSE(r.resampleMaskBitsFrom(Point(0, 0), out, none, Point()));
        EXPECT_EQ(out.data, nullptr);
        EXPECT_EQ(out.value, 0);
    }
    // A marked area covering the whole window has no outline.
    Resampler r(&node, 2.0, 2.0, false, false, true);
    // At 2x this tile shows source 64 to 95. The neighbours around it are marked too, so no pixel
    // has an unmarked one beside it.
    EXPECT_FALSE(r.resampleMaskBitsFrom(Point(128, 128), out, all, Point()));
    EXPECT_EQ(out.value, 0);
    // Outside the target nothing is asked.
    all.calls = 0;
    // 256 source pixels at 2x give 512 target pixels, so the tile at 512 is the first one outside.
    EXPECT_FALSE(r.resampleMaskBitsFrom(Point(512, 0), out, all, Point()));
    EXPECT_EQ(all.calls, 0);
}

TEST(ResampleMarks, HalfCoveredPixelCountsFirstButNotLast)
{
    // 3 source pixels onto 2 target pixels: target 0 covers source 0 and
    // the first half of 1 (phase 8 at its end), target 1 the second half
    // of 1 (phase 8 at its start) and 2.
    QV::testing::FakeNode node(3 * 64, 64);
    Resampler r(&node, 2.0 / 3, 2.0 / 3, false, false, true);
    // 192 source pixels become 128, and 1 * 192 / 128 = 1.5: source pixel 1, phase 8.
    ASSERT_EQ(r.xMap(1).sourceIndex, 1);
    ASSERT_EQ(r.xMap(1).phase, 8);
    FakeMarks m;
    // Only source column 1 is marked, the one the two target pixels share, so the result shows
    // which of them counts it.
    m.marked = [](int x, int) { return x == 1; };
    PixBlk1 out;
    ASSERT_TRUE(r.resampleMaskBitsFrom(Point(0, 0), out, m, Point()));
    EXPECT_FALSE(bitOf(out, 0, 0));
    EXPECT_TRUE(bitOf(out, 1, 0));
}

// Overlay values from a function; whole tiles uniform where it is flat.
uint16_t overlayAt(int x, int y)
{
    if (x < 64 || y < 0)
        return 0;
    if (x >= 256)
        return 0x4000;
    return static_cast<uint16_t>(testing::mixBits(static_cast<uint32_t>(x * 3 + y * 1000)) >> 16);
}

void overlayTile(PixBlk16& out, const Point& p)
{
    // 256 is a tile border, so a tile lies wholly on one side of it and can be handed out as a
    // single value without a block.
    if (p.x >= 256) {
        out = PixBlk16(0x4000);
        return;
    }
    out = PixBlk16(0);
    uint16_t* d = out.writableDataExpanded();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            d[y * 64 + x] = overlayAt(p.x + x, p.y + y);
    out.compact();
}

TEST(ResampleMarks, OverlayTakesTheNearestCountedPixel)
{
    for (double s : {1.0, 0.5, 0.25, 1.0 / 3, 0.75, 0.3, 2.0, 1.5, 3.0}) {
        const int w = 400, h = 130;
        QV::testing::FakeNode node(w, h);
        Resampler r(&node, s, s, false, false, true);
        RefAxis ax(w, s, false), ay(h, s, false);
        const int mode = r.mode();
        PixBlk16 out;
        for (int ty = 0; ty < r.tileRows(); ++ty)
            for (int tx = 0; tx < r.tileCols(); ++tx) {
                const Point o(tx * 64, ty * 64);
                r.resampleOverlayMaskFrom(o, out, overlayTile, Point());
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x) {
                        const int X = o.x + x, Y = o.y + y;
                        if (X >= r.targetWidth() || Y >= r.targetHeight())
                            continue;
                        uint32_t want;
                        if (mode == Resampler::ModeIdentity) {
                            want = overlayAt(X, Y);
                        } else if (mode == Resampler::ModeReduceByN) {
                            const int n = r.factor();
                            // The integer reduction averages the overlay over the n x n square and
                            // cuts the fraction off, unlike the marks, which are ORed.
                            uint64_t sum = 0;
                            for (int j = 0; j < n; ++j)
                                for (int i = 0; i < n; ++i)
                                    sum += overlayAt(X * n + i, Y * n + j);
                            want = static_cast<uint32_t>(sum / static_cast<uint64_t>(n * n));
                        } else {
                            auto [sx, px] = ax.map(X);
                            auto [sy, py] = ay.map(Y);
                            // When reducing, a start past phase 8 moves on to the next source
                            // pixel; the two conditions say the same for whole phases. At 0.75,
                            // target 1 starts at 1.33 (phase 5) and stays on 1, while target 2
                            // starts at 2.67 (phase 10) and takes 3. Magnified, the pixel the
                            // start falls into is kept.
                            if (ax.reduces() && px > 8)
                                ++sx;
                            if (ay.reduces() && py >= 9)
                                ++sy;
                            want = overlayAt(sx, sy);
                        }
                        const uint16_t got = out.hasBlock() ? out.data()[y * 64 + x] : out.fill;
                        ASSERT_EQ(got, want) << "scale " << s << " tile " << tx << "," << ty << " pixel " << x
                                             << "," << y;
                    }
            }
    }
}

} // namespace
} // namespace QV
