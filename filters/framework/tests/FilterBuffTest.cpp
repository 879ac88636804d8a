// The band driver against a plain reference frame: the whole target in one
// buffer, one call per row group in order, written back through the
// coverage. Orientations, margins, lines per call, passes, selections and
// a layer at an offset.
#include <algorithm>
#include <array>

#include "FrameworkFixtures.h"
#include "engine/tiles/Arith16.h"
#include "filters/framework/FilterBuff.h"
#include "filters/framework/FilterBuffAll.h"
#include "filters/framework/FilterWhole.h"

namespace QV::filtertest {
namespace {

struct Geometry {
    int top, bottom, left, right, lines;
};

// Reads its whole margin: each output is a weighted sum of the window;
// optionally also writes rows of its top margin.
class WindowEngine {
public:
    Geometry g{0, 0, 0, 0, 1};
    bool writesTop = false;
    bool wholeRect = false;   // one call for the whole rectangle

    void rows(const Rect& rect, int stride, int count, const Point& position, int channels,
              uint16_t* const* source, uint16_t* const* destination) const
    {
        const int rowsPerCall = wholeRect ? rect.bottom - position.y + 1 : g.lines;
        for (int k = 0; k < rowsPerCall; ++k) {
            if (position.y + k > rect.bottom)
                break;
            for (int c = 0; c < channels; ++c)
                for (int x = 0; x < count; ++x) {
                    // The window's corners, edges and centre: the whole
                    // margin's extent without every cell.
                    uint64_t sum = 0, n = 0;
                    for (int dy : {-g.top, 0, g.bottom})
                        for (int dx : {-g.left, 0, g.right}) {
                            const uint64_t w = 1 + ((dx + 3 * dy) & 3);
                            sum += source[c][static_cast<long>(k + dy) * stride + x + dx] * w;
                            n += w;
                        }
                    destination[c][static_cast<long>(k) * stride + x] = static_cast<uint16_t>(sum / n);
                    if (writesTop && g.top > 0)
                        destination[c][static_cast<long>(k - g.top) * stride + x] ^= 0x5A5A;
                }
        }
    }
};

class WindowFilter : public Pinsel::FilterBuff {
public:
    WindowFilter(int orientation, const WindowEngine& e, int passes, bool writesEvery = false)
        : FilterBuff(orientation, 0), e_(e), passes_(passes), writesEvery_(writesEvery)
    {
    }
    bool writesEveryDestination() const override { return writesEvery_; }
    void margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind) override
    {
        top = e_.g.top;
        bottom = e_.g.bottom;
        left = e_.g.left;
        right = e_.g.right;
        lines = e_.g.lines;
        kind = 2;
    }
    int passCount() override { return passes_; }
    bool processBuffer(Pinsel*, const Rect& rect, int stride, int count, const Point& position, uint16_t*,
                       int channels, uint16_t* const* source, uint16_t*, uint16_t* const* destination, uint16_t*,
                       const uint8_t*) override
    {
        ++calls;
        e_.rows(rect, stride, count, position, channels, source, destination);
        return true;
    }
    int calls = 0;

private:
    WindowEngine e_;
    int passes_;
    bool writesEvery_;
};

// The reference: oriented planes of the whole padded target with room for
// the margins, the engine called row group by row group, then every pixel
// blended back by its coverage.
struct Reference {
    static Point toTarget(int o, int Hp, int u, int v)
    {
        switch (o) {
        case 1:
            return Point(v, Hp - 1 - u);   // a quarter turn
        case 2:
            return Point(u, Hp - 1 - v);   // a half turn and a mirror
        case 3:
            return Point(v, u);            // three quarter turns and a mirror
        default:
            return Point(u, v);
        }
    }

    // runRect: the target pixels the run covers.
    static void run(FBitmap* T, const std::vector<uint16_t>& coverage, int orientation, const WindowEngine& e,
                    int passes, const Rect& runRect)
    {
        const int W = T->width, H = T->height;
        const int Wp = (W + 63) / 64 * 64, Hp = (H + 63) / 64 * 64;
        const bool odd = orientation & 1;
        const int OW = odd ? Hp : Wp, OH = odd ? Wp : Hp;
        const int pad = 128;
        const int stride = OW + 2 * pad, rowsAll = OH + 2 * pad;
        const int channels = T->channelCount();
        // Every oriented pixel that lands on the target, with its place in
        // the padded buffers.
        auto eachOnTarget = [&](auto f) {
            for (int v = 0; v < OH; ++v)
                for (int u = 0; u < OW; ++u) {
                    const Point p = toTarget(orientation, Hp, u, v);
                    if (p.x < W && p.y < H)
                        f(p, static_cast<size_t>(v + pad) * stride + u + pad);
                }
        };
        for (int pass = 0; pass < passes; ++pass) {
            std::vector<std::vector<uint16_t>> src(channels, std::vector<uint16_t>(static_cast<size_t>(stride) * rowsAll, 0));
            std::vector<uint16_t> cov(static_cast<size_t>(stride) * rowsAll, 0);
            eachOnTarget([&](const Point& p, size_t at) {
                for (int c = 0; c < channels; ++c)
                    src[c][at] = T->channel(c)->valueAt(p);
                cov[at] = coverage[static_cast<size_t>(p.y) * W + p.x];
            });
            std::vector<std::vector<uint16_t>> dst = src;
            // The run's rows and columns: the target's rectangle, oriented.
            int u0 = OW, u1 = -1, v0 = OH, v1 = -1;
            for (const Point& c : {Point(runRect.left, runRect.top), Point(runRect.right, runRect.bottom)}) {
                Point q;
                switch (orientation) {
                case 1:
                    q = Point(Hp - 1 - c.y, c.x);
                    break;
                case 2:
                    q = Point(c.x, Hp - 1 - c.y);
                    break;
                case 3:
                    q = Point(c.y, c.x);
                    break;
                default:
                    q = c;
                }
                u0 = std::min(u0, q.x);
                u1 = std::max(u1, q.x);
                v0 = std::min(v0, q.y);
                v1 = std::max(v1, q.y);
            }
            Rect R;
            R.set(u0, v0, u1, v1, false);
            std::vector<uint16_t*> s(channels), d(channels);
            for (int y = v0; y <= v1; y += e.g.lines) {
                const size_t at = static_cast<size_t>(y + pad) * stride + u0 + pad;
                for (int c = 0; c < channels; ++c) {
                    s[c] = src[c].data() + at;
                    d[c] = dst[c].data() + at;
                }
                e.rows(R, stride, u1 - u0 + 1, Point(u0, y), channels, s.data(), d.data());
            }
            eachOnTarget([&](const Point& p, size_t at) {
                for (int c = 0; c < channels; ++c) {
                    const uint16_t old = T->channel(c)->valueAt(p);
                    T->channel(c)->setValueAt(p, lerp16(old, dst[c][at], cov[at]), false);
                }
            });
        }
    }
};

struct FrameCase {
    int w, h, orientation;
    Geometry g;
    bool writesTop;
    int passes;
    bool selection;
    Point offset;
    bool writesEvery = false;   // the engine says it writes every destination sample
};

class FrameAgainstReference : public FrameworkTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameAgainstReference, GivesTheSameBytesAndAnUndoThatRestores)
{
    const FrameCase fc = GetParam();
    makeDocument(fc.w, fc.h);
    layer->setOffset(fc.offset);
    fillRandom(layer, static_cast<uint32_t>(fc.w * 31 + fc.h));
    const Snapshot before = snapshot(layer);
    std::vector<uint16_t> coverage(static_cast<size_t>(fc.w) * fc.h, 0xFFFF);
    if (fc.selection) {
        // A soft selection in the root's coordinates.
        auto* c = new FBitmap16Bit(root->width, root->height, 1);
        for (int y = 0; y < root->height; ++y)
            for (int x = 0; x < root->width; ++x)
                c->setValueAt(Point(x, y), static_cast<uint16_t>(((x * 2654435761u) ^ (y * 40503u)) & 0xFFFF), false);
        while (root->channelCount() < 1)
            root->appendChannelSlot();
        root->setChannelSlot(0, c);
        for (int y = 0; y < fc.h; ++y)
            for (int x = 0; x < fc.w; ++x) {
                const int rx = x + fc.offset.x, ry = y + fc.offset.y;
                coverage[static_cast<size_t>(y) * fc.w + x] =
                    rx >= 0 && ry >= 0 && rx < root->width && ry < root->height ? c->valueAt(Point(rx, ry)) : 0;
            }
    }
    // The reference on a copy.
    std::unique_ptr<FBitmap> copy(FBitmapRGB::create(fc.w, fc.h, false, false, 16));
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < fc.h; ++y)
            for (int x = 0; x < fc.w; ++x)
                copy->channel(c)->setValueAt(Point(x, y), layer->channel(c)->valueAt(Point(x, y)), false);
    WindowEngine e;
    e.g = fc.g;
    e.writesTop = fc.writesTop;
    Rect runRect;
    runRect.set(0, 0, fc.w - 1, fc.h - 1, false);
    if (fc.selection) {
        Rect inRoot;
        inRoot.set(-fc.offset.x, -fc.offset.y, root->width - 1 - fc.offset.x, root->height - 1 - fc.offset.y, false);
        ASSERT_TRUE(runRect.intersect(inRoot));
    }
    Reference::run(copy.get(), coverage, fc.orientation, e, fc.passes, runRect);

    run(new WindowFilter(fc.orientation, e, fc.passes, fc.writesEvery));
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < fc.h; ++y)
            for (int x = 0; x < fc.w; ++x)
                ASSERT_EQ(layer->channel(c)->valueAt(Point(x, y)), copy->channel(c)->valueAt(Point(x, y)))
                    << "channel " << c << " at " << x << "," << y;
    ASSERT_EQ(engine->pushed.size(), 1u);
    engine->pushed[0]->apply(true);
    EXPECT_EQ(snapshot(layer), before);
}

std::vector<FrameCase> frameCases()
{
    std::vector<FrameCase> v;
    const Geometry identity{0, 0, 0, 0, 1}, small{1, 1, 1, 1, 1}, wide{2, 3, 5, 1, 7}, tall{40, 70, 3, 66, 32};
    for (int o = 0; o < 4; ++o) {
        v.push_back({1, 1, o, small, false, 1, false, Point(0, 0)});
        v.push_back({63, 65, o, wide, false, 1, false, Point(0, 0)});
        v.push_back({65, 63, o, tall, true, 1, true, Point(0, 0)});
        v.push_back({130, 70, o, small, true, 2, true, Point(37, 21)});
    }
    v.push_back({200, 140, 0, identity, false, 1, false, Point(0, 0)});
    v.push_back({700, 70, 0, wide, true, 1, true, Point(5, 3)});
    v.push_back({70, 700, 1, tall, true, 1, false, Point(0, 0)});
    v.push_back({150, 150, 2, Geometry{64, 0, 0, 0, 7}, true, 2, true, Point(0, 0)});
    // Calls that end on a block boundary: no block row below the band.
    v.push_back({200, 300, 0, Geometry{0, 0, 0, 0, 64}, false, 1, false, Point(0, 0)});
    v.push_back({130, 200, 1, Geometry{3, 0, 1, 2, 32}, true, 2, true, Point(0, 0)});
    v.push_back({100, 190, 0, Geometry{2, 0, 0, 0, 16}, true, 1, true, Point(11, 70)});
    // Bands enough for the planes' window to use up its spare rows and go
    // back to the start several times, in both passes.
    v.push_back({90, 900, 0, wide, true, 2, true, Point(0, 0)});
    v.push_back({900, 90, 1, tall, true, 1, false, Point(0, 0)});
    // The frame leaves the engine's own samples unfilled: partial blocks at
    // the edges, margins, offsets and passes.
    v.push_back({200, 140, 0, identity, false, 1, false, Point(0, 0), true});
    v.push_back({63, 65, 0, wide, false, 1, false, Point(0, 0), true});
    v.push_back({130, 70, 0, small, true, 2, true, Point(37, 21), true});
    v.push_back({700, 70, 0, wide, true, 1, true, Point(5, 3), true});
    v.push_back({100, 190, 0, Geometry{2, 0, 0, 0, 16}, true, 1, true, Point(11, 70), true});
    v.push_back({90, 900, 0, wide, true, 2, true, Point(0, 0), true});
    v.push_back({70, 700, 1, tall, true, 1, false, Point(0, 0), true});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Table, FrameAgainstReference, ::testing::ValuesIn(frameCases()));

// Inverts every sample of its rows.
class InvertRows : public Pinsel::FilterBuff {
public:
    InvertRows() : FilterBuff(0, 0) {}
    void margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind) override
    {
        top = bottom = left = right = 0;
        lines = 1;
        kind = 2;
    }
    bool processBuffer(Pinsel*, const Rect&, int, int count, const Point&, uint16_t*, int channels,
                       uint16_t* const* source, uint16_t*, uint16_t* const* destination, uint16_t*,
                       const uint8_t*) override
    {
        for (int c = 0; c < channels; ++c)
            for (int x = 0; x < count; ++x)
                destination[c][x] = static_cast<uint16_t>(~source[c][x]);
        return true;
    }
};

// Inverts every sample of its rows and says so; checks on each call that
// the destination past its row's end, and below its last row, still holds
// the source: the frame copies it wherever a block is not all the engine's.
class InvertEveryRow : public InvertRows {
public:
    bool writesEveryDestination() const override { return true; }
    bool processBuffer(Pinsel* e, const Rect& rect, int stride, int count, const Point& position, uint16_t* cov,
                       int channels, uint16_t* const* source, uint16_t* sourceMask, uint16_t* const* destination,
                       uint16_t* destinationMask, const uint8_t* flags) override
    {
        const int rowEnd = (position.x + count + 63) / 64 * 64 - position.x;
        const int below = position.y == rect.bottom ? (position.y / 64 * 64 + 63) - position.y : 0;
        for (int c = 0; c < channels; ++c)
            for (int k = 0; k <= below; ++k)
                for (int x = k == 0 ? count : 0; x < rowEnd; ++x) {
                    const size_t at = static_cast<size_t>(k) * stride + static_cast<size_t>(x);
                    if (destination[c][at] != source[c][at])
                        ++uncopied;
                }
        return InvertRows::processBuffer(e, rect, stride, count, position, cov, channels, source, sourceMask,
                                         destination, destinationMask, flags);
    }
    int uncopied = 0;
};

TEST_F(FrameworkTest, TheSourceIsCopiedWhereABlockIsNotAllTheEnginesOwn)
{
    // The layer moved so that the selected document ends inside whole
    // blocks of it (x 92, y 100), as well as at its own partial edge blocks.
    const int w = 192, h = 130, inW = 92, inH = 100;
    for (int workers : {1, 3}) {
        setWorkerCount(workers);
        makeDocument(w, h);
        layer->setOffset(Point(w - inW, h - inH));
        selectRect(0, 0, w - 1, h - 1);
        fillRandom(layer, 21);
        const Snapshot before = snapshot(layer);
        auto* f = new InvertEveryRow();
        run(f);
        EXPECT_EQ(f->uncopied, 0) << workers;
        const Snapshot after = snapshot(layer);
        ASSERT_EQ(after.size(), before.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = static_cast<size_t>(y) * w + x;
                ASSERT_EQ(after[i], x < inW && y < inH ? static_cast<uint16_t>(~before[i]) : before[i])
                    << workers << " at " << x << "," << y;
            }
        ASSERT_EQ(engine->pushed.size(), 1u);
        engine->pushed[0]->apply(true);
        EXPECT_EQ(snapshot(layer), before);
    }
    setWorkerCount(0);
}

TEST_F(FrameworkTest, ABlockTheSelectionLeavesOutIsNotWrittenAfterAPartlyCoveredOne)
{
    // Block columns 0 and 2 half selected, column 1 not at all; on one
    // worker column 1 follows a partly covered block.
    setWorkerCount(1);
    makeDocument(192, 64);
    fillRandom(layer, 12);
    const Snapshot before = snapshot(layer);
    auto* sel = new FBitmap16Bit(root->width, root->height, 1);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 192; ++x)
            sel->setValueAt(Point(x, y), x < 32 || x >= 160 ? 0xFFFF : 0, false);
    while (root->channelCount() < 1)
        root->appendChannelSlot();
    root->setChannelSlot(0, sel);
    PixBlk16 middle;
    layer->channel(0)->getBlock(middle, Point(64, 0));
    const uint16_t* kept = middle.data();
    ASSERT_NE(kept, nullptr);

    run(new InvertRows());
    setWorkerCount(0);
    const Snapshot after = snapshot(layer);
    for (int x : {0, 31, 32, 64, 127, 159, 160, 191}) {
        const size_t at = static_cast<size_t>(x);
        EXPECT_EQ(after[at], x < 32 || x >= 160 ? static_cast<uint16_t>(~before[at]) : before[at]) << x;
    }
    // Left alone: the same block, not a rewritten copy of it.
    PixBlk16 now;
    layer->channel(0)->getBlock(now, Point(64, 0));
    EXPECT_EQ(now.data(), kept);
    ASSERT_EQ(engine->pushed.size(), 1u);
    engine->pushed[0]->apply(true);
    EXPECT_EQ(snapshot(layer), before);
}

// Copies each pixel's left neighbour (channel 0 also from the mask plane
// when asked), so column 0 shows what the frame holds outside the target.
class LeftNeighbour : public Pinsel::FilterBuff {
public:
    LeftNeighbour(bool answers, bool maskIntoFirst) : FilterBuff(0, 0), answers_(answers), maskIntoFirst_(maskIntoFirst) {}
    void margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind) override
    {
        top = bottom = right = 0;
        left = 1;
        lines = 1;
        kind = 2;
    }
    bool outsideValue(PixelValues& values, uint16_t& maskValue) override
    {
        if (!answers_)
            return false;
        values.add(1000);
        values.add(2000);
        values.add(3000);
        maskValue = 0x8001;
        return true;
    }
    bool processBuffer(Pinsel*, const Rect&, int, int count, const Point&, uint16_t*, int channels,
                       uint16_t* const* source, uint16_t* sourceMask, uint16_t* const* destination, uint16_t*,
                       const uint8_t*) override
    {
        for (int c = 0; c < channels; ++c)
            for (int x = 0; x < count; ++x)
                destination[c][x] = c == 0 && maskIntoFirst_ ? sourceMask[x - 1] : source[c][x - 1];
        return true;
    }

private:
    bool answers_, maskIntoFirst_;
};

TEST_F(FrameworkTest, TheOutsideValueIsWhatTheFrameReadsPastTheTarget)
{
    struct Case {
        bool answers, maskIntoFirst;
        uint16_t column0[3];
    };
    const Case cases[] = {
        {false, false, {0, 0, 0}},
        {true, false, {1000, 2000, 3000}},
        {true, true, {0x8001, 2000, 3000}},
    };
    for (const Case& k : cases) {
        makeDocument(70, 66);
        fillRandom(layer, 5);
        const Snapshot before = snapshot(layer);
        std::vector<std::array<uint16_t, 3>> left(66);
        for (int y = 0; y < 66; ++y)
            for (int c = 0; c < 3; ++c)
                left[static_cast<size_t>(y)][static_cast<size_t>(c)] = layer->channel(c)->valueAt(Point(0, y));
        run(new LeftNeighbour(k.answers, k.maskIntoFirst));
        for (int y : {0, 1, 63, 64, 65})
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(layer->channel(c)->valueAt(Point(0, y)), k.column0[c]) << k.answers << k.maskIntoFirst << y << c;
                if (!(c == 0 && k.maskIntoFirst)) {
                    EXPECT_EQ(layer->channel(c)->valueAt(Point(1, y)), left[static_cast<size_t>(y)][static_cast<size_t>(c)]);
                }
            }
        EXPECT_NE(snapshot(layer), before);
    }
}

TEST_F(FrameworkTest, TheWholeImageFrameGivesTheBandDriversBytes)
{
    Snapshot band;
    for (int whole : {0, 1}) {
        WindowEngine e;
        e.g = {3, 2, 1, 4, 1};
        e.wholeRect = whole != 0;
        makeDocument(150, 130);
        fillRandom(layer, 77);
        selectRect(5, 5, 140, 120, 0x9000);
        auto* f = new WindowFilter(0, e, 1);
        f->wholeImage = static_cast<uint8_t>(whole);
        run(f);
        if (!whole)
            band = snapshot(layer);
        else
            EXPECT_EQ(snapshot(layer), band);
    }
}

TEST_F(FrameworkTest, PrepareWidensToTheGridAndMargins)
{
    WindowEngine e;
    e.g = {2, 3, 4, 5, 1};
    WindowFilter f(0, e, 1);
    Rect r;
    r.set(10, 20, 30, 40, false);
    f.prepare(r);
    EXPECT_EQ(r.left, 6);
    EXPECT_EQ(r.top, 18);
    EXPECT_EQ(r.right, 35);
    EXPECT_EQ(r.bottom, 43);
    f.edgeMode = 3;
    r.set(10, 20, 30, 40, false);
    f.prepare(r);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.bottom, 44);
}

TEST_F(FrameworkTest, ACancelLeavesTheWrittenBlockRowsInTheTargetAndItsUndo)
{
    WindowEngine e;
    e.g = {1, 1, 1, 1, 1};
    for (int stopAt = 1; stopAt <= 3; ++stopAt) {
        makeDocument(100, 300);
        fillRandom(layer, 9);
        const Snapshot before = snapshot(layer);
        engine->stopAt = stopAt;
        auto* f = new WindowFilter(0, e, 1);
        Pinsel::ComposeFilter compose(f);
        engine->applyCompose(nullptr, &compose, nullptr);
        EXPECT_EQ(f->lastError, ErrStopped);
        // The stop comes after band stopAt; a block row is written back
        // when the move-up pushes it out of the one top margin block, so
        // block rows 0 .. stopAt - 2 are in the target, the rest untouched.
        for (int row = 0; row < 5; ++row) {
            const int y = row * 64 + 10;
            bool same = true;
            for (int x = 1; x < 99; ++x)
                same = same && layer->channel(0)->valueAt(Point(x, y)) == before[static_cast<size_t>(y) * 100 + x];
            EXPECT_EQ(same, row > stopAt - 2) << "stop " << stopAt << " block row " << row;
        }
        ASSERT_EQ(engine->pushed.size(), 1u);
        engine->pushed[0]->apply(true);
        EXPECT_EQ(snapshot(layer), before);
    }
}

// A whole-image engine that writes through the accessors.
class MirrorWhole : public Pinsel::FilterWhole {
public:
    void processWhole(Pinsel*, const Rect&, const Rect& v) override
    {
        for (int y = v.top; y <= v.bottom; ++y)
            for (int x = v.left; x <= v.right; ++x) {
                const int at = baseOffset + (y - v.top) * stride + (x - v.left);
                const int mirror = baseOffset + (y - v.top) * stride + (v.right - x);
                for (int c = 0; c < channelCount; ++c)
                    destinationPlanes[c][at] = sourcePlanes[c][mirror];
            }
    }
};

TEST_F(FrameworkTest, AWholeImageEngineSeesTheValidRectangle)
{
    makeDocument(90, 40);
    fillRandom(layer, 10);
    const Snapshot before = snapshot(layer);
    run(new MirrorWhole());
    for (int y = 0; y < 40; y += 7)
        for (int x = 0; x < 90; x += 5)
            EXPECT_EQ(layer->channel(1)->valueAt(Point(x, y)), before[90 * 40 + y * 90 + (89 - x)]);
}

// Merged with the mask (kind 1); changes channel 0 of the pixels whose
// column is in [changeFrom, changeTo), leaves the rest as read.
class MaskMergeRows : public Pinsel::FilterBuff {
public:
    MaskMergeRows(int changeFrom, int changeTo) : FilterBuff(0, 0), from_(changeFrom), to_(changeTo) {}
    void margins(int& top, int& bottom, int& left, int& right, int& lines, int& kind) override
    {
        top = bottom = left = right = 0;
        lines = 1;
        kind = 1;
    }
    bool processBuffer(Pinsel*, const Rect&, int, int count, const Point& position, uint16_t*, int,
                       uint16_t* const* source, uint16_t*, uint16_t* const* destination, uint16_t*,
                       const uint8_t*) override
    {
        for (int x = 0; x < count; ++x)
            if (position.x + x >= from_ && position.x + x < to_)
                destination[0][x] = static_cast<uint16_t>(~source[0][x]);
        return true;
    }

private:
    int from_, to_;
};

TEST_F(FrameworkTest, TheMaskMergeLeavesUnchangedBlocksAndEmptiesUnselectedOnes)
{
    // Block columns: 0 changed, 1 left as read under a partly selected
    // mask, 2 left as read under a mask with nothing selected (the merge
    // empties its channels), 3 left as read under a full mask.
    setWorkerCount(1);
    makeDocument(256, 64);
    fillRandom(layer, 21);
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 192; ++x)
            layer->mask->setValueAt(Point(x, y), x < 128 ? static_cast<uint16_t>((x * 4099 + y * 77) & 0xFFFF) : 0,
                                    false);
    const Snapshot before = snapshot(layer);
    PixBlk16 kept1, kept3;
    layer->channel(0)->getBlock(kept1, Point(64, 0));
    layer->channel(0)->getBlock(kept3, Point(192, 0));
    ASSERT_NE(kept1.data(), nullptr);
    ASSERT_NE(kept3.data(), nullptr);

    run(new MaskMergeRows(0, 64));
    setWorkerCount(0);
    const int plane = 256 * 64;
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < 64; y += 9)
            for (int x = 0; x < 256; x += 5) {
                const size_t at = static_cast<size_t>(c) * plane + static_cast<size_t>(y) * 256 + x;
                const uint16_t want = x >= 128 && x < 192 ? 0 : c == 0 && x < 64 ? static_cast<uint16_t>(~before[at]) : before[at];
                EXPECT_EQ(layer->channel(c)->valueAt(Point(x, y)), want) << c << " " << x << " " << y;
            }
    // Left alone: the same blocks, not rewritten copies of them.
    PixBlk16 now1, now3;
    layer->channel(0)->getBlock(now1, Point(64, 0));
    layer->channel(0)->getBlock(now3, Point(192, 0));
    EXPECT_EQ(now1.data(), kept1.data());
    EXPECT_EQ(now3.data(), kept3.data());
    ASSERT_EQ(engine->pushed.size(), 1u);
    engine->pushed[0]->apply(true);
    EXPECT_EQ(snapshot(layer), before);
}

} // namespace
} // namespace QV::filtertest
