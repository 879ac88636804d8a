// Maximum and minimum, interlace and the custom kernel against plain
// whole-image rules.
#include <algorithm>

#include "EngineFixtures.h"
#include "ScatterReference.h"
#include "filters/engines/other/FilterCustum.h"
#include "filters/engines/other/FilterInterlace.h"
#include "filters/engines/other/FilterMaxOfLight.h"
#include "filters/engines/other/FilterScroll.h"

namespace QV::filtertest {
namespace {

class OtherEngines : public FrameworkTest {
protected:
    void TearDown() override
    {
        // The worker count is set inside the loops, so it is put back here even when an ASSERT
        // ends a test early.
        setWorkerCount(0);
        FrameworkTest::TearDown();
    }
};

TEST_F(OtherEngines, MaximumAndMinimumEqualTheWholeImageScatter)
{
    struct Size {
        int w, h;
    };
    // Widths and heights of 63 and 65 fall just short of and just past a 64 pixel block; 1x1 has
    // no neighbours at all, and 20x1100 is narrower than the 21 pixels that radius 10 spans.
    for (const Size s : {Size{1, 1}, Size{63, 65}, Size{200, 130}, Size{70, 300}, Size{20, 1100}})
        for (bool maximum : {true, false})
            for (int r : {1, 2, 5, 10}) {
                // Every worker count starts from the same layer and selection:
                // the scatter is made again only if they differ.
                Planes lastBefore, want;
                std::vector<uint16_t> lastCov;
                for (int workers : {1, 3, 8}) {
                    setWorkerCount(workers);
                    makeDocument(s.w, s.h);
                    fillRandom(layer, 5 + r);
                    // Must follow makeDocument, since the selection is attached to the root that
                    // it builds. The returned coverage feeds both the reference and the
                    // comparison.
                    const std::vector<uint16_t> cov = softSelection(root.get());
                    const Planes before = planesOf(layer);
                    // The first worker count always computes, because want is still empty for this
                    // size and radius. Later counts reuse it only while the pixels and the
                    // coverage are equal.
                    if (workers == 1 || cov != lastCov || before.c != lastBefore.c) {
                        want = scatterReference(before, cov, maximum, r);
                        lastBefore = before;
                        lastCov = cov;
                    }
                    if (maximum)
                        run(new FilterMaxOfLightWithData(r));
                    else
                        run(new FilterMinOfLightWithData(r));
                    // One run must push exactly one record, whatever the number of workers.
                    ASSERT_EQ(engine->pushed.size(), 1u);
                    // Pixels with coverage 0 or 0xFFFF are compared exactly; partly covered ones
                    // only have to lie between the old value and the reference.
                    expectWhereCovered(layer, want, before, cov,
                                       std::to_string(s.w) + "x" + std::to_string(s.h) + (maximum ? " max r" : " min r") +
                                           std::to_string(r) + " workers " + std::to_string(workers));
                }
            }
}

TEST_F(OtherEngines, MaximumGrowsASinglePixelAndMinimumRemovesIt)
{
    for (bool maximum : {true, false}) {
        makeDocument(20, 20);
        for (int c = 0; c < 3; ++c) {
            // Everything but the one pixel has to be 0, or the count of full values below would
            // include background.
            layer->channel(c)->fill(ChannelValues(ChannelValues::OneValue{}, 0), false);
            layer->channel(c)->setValueAt(Point(9, 9), 0xFFFF, false);
        }
        if (maximum)
            run(new FilterMaxOfLightWithData(1));
        else
            run(new FilterMinOfLightWithData(1));
        // Radius 1 reaches one pixel to each side, so the maximum lights 3 x 3 = 9 pixels. For the
        // minimum the lit pixel has darker neighbours and goes out, which leaves 0. Only the
        // number is checked, in channel 1.
        int lit = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                lit += layer->channel(1)->valueAt(Point(x, y)) == 0xFFFF;
        EXPECT_EQ(lit, maximum ? 9 : 0);
    }
}

// Expected result of interlace for a whole image. The rows of parity baseLine are rebuilt from an
// untouched copy of the input, so the order of the rows cannot matter; the other rows are returned
// unchanged.
Planes interlaceReference(Planes p, int baseLine, int method)
{
    const Planes src = p;
    for (int y = 0; y < p.h; ++y) {
        if ((y & 1) != baseLine)
            continue;
        for (int c = 0; c < p.n; ++c) {
            if (method == FilterInterlace::Copy) {
                // Field 1 starts at row 1, so y - 1 is never negative. For field 0 the row below
                // the last one does not exist; 0 is put there as a filler, and the tests replace
                // that row before comparing.
                const int from = baseLine == 0 ? y + 1 : y - 1;
                for (int x = 0; x < p.w; ++x)
                    p.at(c, x, y) = from < p.h ? src.at(c, x, from) : 0;
                continue;
            }
            // At the top and bottom the row itself stands in for the missing neighbour: row 0
            // averages rows 0 and 1.
            const int ya = y == 0 ? 0 : y - 1, yb = y == p.h - 1 ? y : y + 1;
            auto a = [&](int x) { return static_cast<uint32_t>(src.at(c, x, ya)); };
            auto b = [&](int x) { return static_cast<uint32_t>(src.at(c, x, yb)); };
            for (int x = 0; x < p.w; ++x) {
                // Six 16-bit values add up to at most 393210, so 32 bits hold the sum. With 10,
                // 20, 30 above and 40, 50, 60 below, the three columns give 120 / 4 = 30, 210 / 6
                // = 35 and 160 / 4 = 40.
                uint32_t v;
                // Has to be tested first: with one column x is both first and last, and the branch
                // for x == 0 would read column 1.
                if (p.w == 1)
                    v = (a(0) + b(0)) / 2;
                else if (x == 0)
                    v = (a(0) + a(1) + b(0) + b(1)) / 4;
                else if (x == p.w - 1)
                    v = (a(x - 1) + a(x) + b(x - 1) + b(x)) >> 2;
                else
                    v = (a(x - 1) + a(x) + a(x + 1) + b(x - 1) + b(x) + b(x + 1)) / 6;
                p.at(c, x, y) = static_cast<uint16_t>(v);
            }
        }
    }
    return p;
}

TEST_F(OtherEngines, InterlaceCopyAndAverageOfEitherField)
{
    struct Size {
        int w, h;
    };
    // Width 1 takes the single-column rule, and width 2 has two edge columns with no inner one.
    for (const Size s : {Size{1, 9}, Size{2, 5}, Size{63, 65}, Size{200, 130}})
        for (int baseLine : {0, 1})
            for (int method : {0, 1}) {
                makeDocument(s.w, s.h);
                fillRandom(layer, 9);
                const Planes before = planesOf(layer);
                run(new FilterInterlaceWithData(baseLine, method));
                const std::string what = std::to_string(s.w) + "x" + std::to_string(s.h) + " base " +
                                         std::to_string(baseLine) + " method " + std::to_string(method);
                // The copy of even rows from the row below reads past the
                // last row when the height is odd: that row is left out.
                Planes want = interlaceReference(before, baseLine, method);
                // An odd height makes the last index even, so it belongs to field 0. The layer's
                // own result is taken as the wanted row, which makes that row match whatever it
                // holds.
                if (method == 0 && baseLine == 0 && (s.h & 1))
                    for (int c = 0; c < want.n; ++c)
                        for (int x = 0; x < want.w; ++x)
                            want.at(c, x, s.h - 1) = planesOf(layer).at(c, x, s.h - 1);
                expectPlanes(layer, want, what);
            }
}

// A single channel chosen as the target: that plane is repaired as a
// one-channel image, the others stay; scroll moves that plane alone.
TEST_F(OtherEngines, InterlaceAndScrollOnOneChannelPlane)
{
    // Kind 0 is the average, kind 1 the copy and kind 2 the scroll.
    for (int kind = 0; kind < 3; ++kind) {
        makeDocument(63, 65);
        fillRandom(layer, 21);
        const Planes before = planesOf(layer);
        // Replaces the engine with one built over the bitmap of channel 1, so it has to come after
        // makeDocument. The display is then assigned again on the new object.
        engine = std::make_unique<StepEngine>(layer->channel(1));
        engine->display = data;
        Planes plane;
        plane.w = before.w;
        plane.h = before.h;
        plane.n = 1;
        plane.c = {before.c[1]};
        Planes want = before;
        if (kind < 2) {
            const int method = kind == 0 ? FilterInterlace::Average : FilterInterlace::Copy;
            // Field 1 in 65 rows replaces rows 1 to 63, so each has a neighbour on both sides and
            // no row needs leaving out.
            run(new FilterInterlaceWithData(1, method));
            want.c[1] = interlaceReference(plane, 1, method).c[0];
        } else {
            auto* f = new FilterScrollWithData();
            f->dx = 5;
            f->dy = -7;
            f->background = FilterScroll::Wrap;
            run(f);
            // A pixel comes from x - 5 and y + 7. The remainder of a negative number is negative
            // in C++, hence the second addition: x = 2 gives -3, then 60 of 63 columns; y = 60
            // gives 67, then row 2 of 65.
            for (int y = 0; y < plane.h; ++y)
                for (int x = 0; x < plane.w; ++x)
                    want.at(1, x, y) = plane.at(0, ((x - 5) % plane.w + plane.w) % plane.w, ((y + 7) % plane.h + plane.h) % plane.h);
        }
        // Compares all the channels, so a change to channel 0 or 2 fails as well.
        expectPlanes(layer, want, "one plane, kind " + std::to_string(kind));
    }
}

// A layer of four channels: interlace repairs every one of them; scroll
// (one or three channels only) and maximum leave it as it was.
TEST_F(OtherEngines, FourChannelLayers)
{
    for (int kind = 0; kind < 5; ++kind) {
        makeDocument(63, 65);
        // The fourth channel is attached before the random fill and before the planes are read, so
        // it is part of both the starting state and the comparison.
        const int slot = layer->appendChannelSlot();
        layer->setChannelSlot(slot, new FBitmap16Bit(63, 65, 1));
        ASSERT_EQ(layer->channelCount(), 4);
        fillRandom(layer, 57 + kind);
        const Planes before = planesOf(layer);
        // Stays the expectation for scroll and maximum, which must not change a pixel here; only
        // the interlace kinds replace it.
        Planes want = before;
        switch (kind) {
        case 0:
        case 1:
        case 2: {
            // Kinds 0 and 1 repair the odd rows by average and by copy, kind 2 copies into the
            // even rows.
            const int baseLine = kind == 2 ? 0 : 1;
            const int method = kind == 0 ? FilterInterlace::Average : FilterInterlace::Copy;
            run(new FilterInterlaceWithData(baseLine, method));
            want = interlaceReference(before, baseLine, method);
            // The copy from the row below has no row below the last odd one.
            if (baseLine == 0 && method == FilterInterlace::Copy)
                for (int c = 0; c < want.n; ++c)
                    for (int x = 0; x < want.w; ++x)
                        want.at(c, x, want.h - 1) = planesOf(layer).at(c, x, want.h - 1);
            break;
        }
        case 3: {
            // The same shift moves a single plane in the test above, so unchanged pixels here come
            // from the channel count and not from a shift of zero.
            auto* f = new FilterScrollWithData();
            f->dx = 5;
            f->dy = -7;
            f->background = FilterScroll::Wrap;
            run(f);
            break;
        }
        default: run(new FilterMaxOfLightWithData(3)); break;
        }
        expectPlanes(layer, want, "four channels, kind " + std::to_string(kind));
    }
}

TEST_F(OtherEngines, CustomKernelConfiguration)
{
    // The weights are five rows of five, so index 12 is the centre (2 * 5 + 2), 7 and 17 lie above
    // and below it, 11 and 13 beside it. They add up to 5 - 4 = 1.
    int32_t w[25] = {};
    w[7] = w[11] = w[13] = w[17] = -1;
    w[12] = 5;
    FilterCustumWithData f;
    f.configure(1, 0, w);
    EXPECT_EQ(f.kTop, 2);
    EXPECT_EQ(f.kLeft, 2);
    EXPECT_EQ(f.divisorMode, 2);
    EXPECT_EQ(f.divisorValue, 1);
    EXPECT_EQ(f.kernelMergeKind, 1);
    // With an offset of 0 no per-channel offsets are switched on; the second configuration below
    // turns them on.
    EXPECT_EQ(f.offsetPerChannel, 0);
    ASSERT_EQ(f.kernel.size(), 25u);
    EXPECT_EQ(f.kernel[12], 5);
    EXPECT_EQ(f.kernel[7], -1);
    // Each weight's low 16 bits; a negative offset scaled by 257 as well.
    w[0] = 0x12345;
    // The low half, 0x8000, is read as a signed 16-bit number and becomes -32768.
    w[1] = 0x18000;
    f.configure(9999, -9999, w);
    EXPECT_EQ(f.kernel[0], 0x2345);
    EXPECT_EQ(f.kernel[1], -32768);
    EXPECT_EQ(f.offsetPerChannel, 1);
    // -9999 * 257 is -2569743, far outside 16 bits, so the offsets are kept as 32-bit values, one
    // for each of three channels.
    EXPECT_EQ(f.channelOffsets, std::vector<int32_t>(3, -9999 * 257));
    // The offset does not reach the mask, which is what the next test relies on.
    EXPECT_EQ(f.maskOffset, 0);
}

TEST_F(OtherEngines, CustomKernelRunsOnTheMaskToo)
{
    // The kernel is applied to the mask as well: all weights 0 leave no
    // opacity, whatever the offset (it is added to the channels only).
    for (int offset : {0, 100, -5}) {
        makeDocument(40, 30);
        fillRandom(layer, 2);
        int32_t w[25] = {};
        auto* f = new FilterCustumWithData();
        f->configure(1, offset, w);
        run(f);
        // Steps of 7 and 5 sample 40 pixels spread over the layer.
        for (int y = 0; y < 30; y += 7)
            for (int x = 0; x < 40; x += 5)
                ASSERT_EQ(layer->mask->valueAt(Point(x, y)), 0) << offset;
    }
}

// Pixels together with opacity: the mask is not one of the node's channels, so planesOf does not
// return it.
struct Layer {
    Planes px;
    std::vector<uint16_t> mask;
};

Layer layerOf(FBitmap* node)
{
    Layer l{planesOf(node), {}};
    // Rows are appended in order, so the mask is indexed by y * width + x like the planes.
    for (int y = 0; y < node->height; ++y)
        for (int x = 0; x < node->width; ++x)
            l.mask.push_back(node->mask->valueAt(Point(x, y)));
    return l;
}

// Scroll of a fully selected layer, straight from the rules.
Layer scrollReference(const Layer& src, int dx, int dy, int mode, const uint16_t* fill)
{
    // Starts as a copy, so whatever is not written below keeps its source value.
    Layer d = src;
    const int W = src.px.w, H = src.px.h, n = src.px.n;
    if (dx == 0 && dy == 0)
        return d;
    // Brings a long shift within one width: -8000 in 70 columns becomes -20.
    if (mode == 1)
        dx %= W;
    for (int i = 0; i < H; ++i) {
        // Row i receives the row dy above it: with dy = 3, row 10 reads row 7.
        int from = i - dy;
        if (mode == 1)
            from = ((from % H) + H) % H;
        // Without wrapping, a row has something to show only if its source row exists and the
        // shift is shorter than the width. At dx = -69 in 70 columns one column is left, at 70
        // none.
        const bool moved = mode == 1 || (from >= 0 && from < H && dx > -W && dx < W);
        for (int x = 0; x < W; ++x) {
            const size_t at = static_cast<size_t>(i) * W + x;
            if (!moved) {
                // Modes 2 and 3 act alike here, as the caller has already picked the colour; its
                // fourth value is the opacity.
                if (mode >= 2) {
                    for (int c = 0; c < n; ++c)
                        d.px.at(c, x, i) = fill[c];
                    d.mask[at] = fill[3];
                } else {
                    // Only the mask is cleared and the channels keep the source, whereas uncovered
                    // pixels of a moved row get 0. The test accepts both, because it skips
                    // channels where the wanted mask is 0.
                    d.mask[at] = 0;
                }
                continue;
            }
            int u = x - dx;
            // With dx = 5, column 0 gives -5 and reads column 65 of 70.
            if (mode == 1)
                u = ((u % W) + W) % W;
            const bool inside = u >= 0 && u < W;
            for (int c = 0; c < n; ++c)
                d.px.at(c, x, i) = inside ? src.px.at(c, u, from) : mode >= 2 ? fill[c] : 0;
            d.mask[at] = inside ? src.mask[static_cast<size_t>(from) * W + u] : mode >= 2 ? fill[3] : 0;
        }
    }
    return d;
}

TEST_F(OtherEngines, ScrollEveryBackgroundAndShift)
{
    const int W = 70, H = 50;
    struct Shift {
        int dx, dy;
    };
    // A shift of W is no movement when wrapping but empties the layer otherwise; -W + 1 keeps one
    // column and -H no row. The shifts near 8000 go around many times.
    const Shift shifts[] = {{0, 0}, {W, 0}, {-W + 1, 0}, {0, -H}, {5, 3}, {-7, 11}, {-8000, 13}, {7999, -8000}, {0, 9}};
    const uint16_t drawing[4] = {0x1111, 0x2222, 0x3333, 0xFFFF};
    // The opacity differs from that of the drawing colour, so a fill with the wrong colour shows
    // in the mask as well.
    const uint16_t back[4] = {0xAAAA, 0xBBBB, 0xCCCC, 0x8000};
    for (int mode = 0; mode <= 3; ++mode)
        for (const Shift s : shifts) {
            makeDocument(W, H);
            fillRandom(layer, 21);
            // No source mask pixel is 0, so a 0 in the wanted mask marks a place the scroll
            // uncovered.
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    layer->mask->setValueAt(Point(x, y), static_cast<uint16_t>((x * 4099 + y * 313) | 1), false);
            const Layer before = layerOf(layer);
            auto* f = new FilterScrollWithData();
            f->dx = s.dx;
            f->dy = s.dy;
            f->background = mode;
            std::copy(drawing, drawing + 4, f->drawing);
            std::copy(back, back + 4, f->backColour);
            run(f);
            // Modes 0 and 1 never read the fill, so the drawing colour passed for them has no
            // effect.
            const Layer want = scrollReference(before, s.dx, s.dy, mode, mode == 3 ? back : drawing);
            const Layer got = layerOf(layer);
            const std::string what = "mode " + std::to_string(mode) + " shift " + std::to_string(s.dx) + "," + std::to_string(s.dy);
            // The mask is compared in full, including the pixels whose channels are skipped below.
            EXPECT_TRUE(got.mask == want.mask) << what;
            // Channels under a transparent pixel are not compared.
            int bad = 0;
            for (int c = 0; c < 3 && bad < 5; ++c)
                for (int y = 0; y < H && bad < 5; ++y)
                    for (int x = 0; x < W && bad < 5; ++x)
                        if (want.mask[static_cast<size_t>(y) * W + x] != 0 && got.px.at(c, x, y) != want.px.at(c, x, y)) {
                            ADD_FAILURE() << what << " at " << x << "," << y << " ch " << c << ": " << got.px.at(c, x, y)
                                          << " want " << want.px.at(c, x, y);
                            ++bad;
                        }
        }
}

TEST(ScrollBlend, FillAndMovedByCoverage)
{
    EXPECT_EQ(FilterScroll::blend(0x1234, 0xABCD, 65535), 0xABCD);
    // Out of 65535, 4660 * 65534 gives 4659 and 43981 * 1 gives 0, so the sum ends one below the
    // first value.
    EXPECT_EQ(FilterScroll::blend(0x1234, 0xABCD, 1), 0x1233);   // both terms truncate
    EXPECT_EQ(FilterScroll::blend(0, 65535, 32768), 32768);
    // The first value gets the rest of the weight, 65535 - 32767 = 32768.
    EXPECT_EQ(FilterScroll::blend(65535, 0, 32767), 32768);
}

} // namespace
} // namespace QV::filtertest
