// Emboss against a plain per-pixel reference of the relief rule.
#include "FrameworkFixtures.h"
#include "filters/engines/artistic/FilterEmboss.h"

namespace QV::filtertest {
namespace {

// Checks emboss, a 3 x 3 kernel sum around mid grey, against a per-pixel reference. The
// parameterised test computes the expected channels from the untouched layer with the kernel for
// the direction, runs the filter and compares the channels, and the mask with its earlier state.
// Two further tests check how the kernels follow from one another and what a flat image gives.
struct EmbossCase {
    int direction;   // as the record holds it
    int seed;
    bool select;
};

// Expected value of one selected pixel: the kernel sum over its neighbours plus 32768, held to 16
// bits.
uint16_t reference(FBitmap* T, int c, int x, int y, const int16_t* k, const std::vector<uint16_t>& cov)
{
    int64_t s = 0;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            const int xx = x + i, yy = y + j;
            // Neighbours outside the image or the selection count as zero, so the weights no
            // longer balance there and borders show relief even on flat colour.
            if (xx < 0 || yy < 0 || xx >= T->width || yy >= T->height || cov[static_cast<size_t>(yy) * T->width + xx] == 0)
                continue;
            s += k[(j + 1) * 3 + i + 1] * static_cast<int64_t>(T->channel(c)->valueAt(Point(xx, yy)));
        }
    int64_t v = s + 32768;
    v = v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v;
    const auto r = static_cast<uint16_t>(v);
    // The lowest bit is replaced by a copy of the highest: 32768 becomes 32769, 12345 becomes
    // 12344, and 0 and 65535 stay.
    return static_cast<uint16_t>((r & 0xFFFE) | (r >> 15));
}

class EmbossAgainstReference : public FrameworkTest, public ::testing::WithParamInterface<EmbossCase> {};

TEST_P(EmbossAgainstReference, EveryChannelOfTheSelection)
{
    const EmbossCase p = GetParam();
    const int W = 71, H = 66;
    makeDocument(W, H);
    fillRandom(layer, static_cast<uint32_t>(p.seed));
    std::vector<uint16_t> cov(static_cast<size_t>(W) * H, 0xFFFF);
    if (p.select) {
        selectRect(3, 5, 60, 64);
        std::fill(cov.begin(), cov.end(), 0);
        for (int y = 5; y <= 64; ++y)
            for (int x = 3; x <= 60; ++x)
                cov[static_cast<size_t>(y) * W + x] = 0xFFFF;
    }
    const Snapshot maskBefore = [&] {
        Snapshot s;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                s.push_back(layer->mask->valueAt(Point(x, y)));
        return s;
    }();
    const int16_t* k = FilterEmboss::kernelFor(p.direction);
    // Has to be complete before the filter runs, since reference() reads the layer that the run
    // overwrites. Unselected pixels are expected unchanged.
    std::vector<uint16_t> expected;
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                expected.push_back(cov[static_cast<size_t>(y) * W + x] ? reference(layer, c, x, y, k, cov)
                                                                       : layer->channel(c)->valueAt(Point(x, y)));
    run(new FilterEmbossWithData(p.direction));
    // Walks the values in the order they were pushed: channel, row, column.
    size_t at = 0;
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x, ++at)
                ASSERT_EQ(layer->channel(c)->valueAt(Point(x, y)), expected[at])
                    << "direction " << p.direction << " channel " << c << " at " << x << "," << y;
    // Emboss changes the colours only; the mask must come through as it was.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            ASSERT_EQ(layer->mask->valueAt(Point(x, y)), maskBefore[static_cast<size_t>(y) * W + x]);
}

// Directions 8 and -1 lie outside the eight kernels and have to act as 0.
INSTANTIATE_TEST_SUITE_P(Directions, EmbossAgainstReference,
                         ::testing::Values(EmbossCase{0, 1, false}, EmbossCase{1, 2, true}, EmbossCase{2, 3, false},
                                           EmbossCase{3, 4, true}, EmbossCase{4, 5, false}, EmbossCase{5, 6, true},
                                           EmbossCase{6, 7, false}, EmbossCase{7, 8, true}, EmbossCase{8, 9, false},
                                           EmbossCase{-1, 10, true}));

TEST(FilterEmbossKernels, EachIsThePreviousTurnedClockwise)
{
    // Positions of the ring, clockwise from the top left.
    const int ring[8] = {0, 1, 2, 5, 8, 7, 6, 3};
    for (int d = 1; d < 8; ++d) {
        const int16_t* a = FilterEmboss::kernelFor(d - 1);
        const int16_t* b = FilterEmboss::kernelFor(d);
        // A weight moves one place along the ring, and the last wraps to the first: for d = 1,
        // b[1] is a[0] and b[0] is a[3].
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(b[ring[(i + 1) % 8]], a[ring[i]]) << d;
        EXPECT_EQ(b[4], 0);
    }
    // Compares pointers, so the out-of-range directions must return the very table of direction 0,
    // not a copy.
    EXPECT_EQ(FilterEmboss::kernelFor(8), FilterEmboss::kernelFor(0));
    EXPECT_EQ(FilterEmboss::kernelFor(-1), FilterEmboss::kernelFor(0));
}

TEST_F(FrameworkTest, EmbossOfAFlatImageIsMidGrey)
{
    makeDocument(20, 20);
    for (int c = 0; c < 3; ++c)
        layer->channel(c)->fill(ChannelValues(ChannelValues::OneValue{}, 12345), false);
    run(new FilterEmbossWithData(3));
    // An inner pixel, where nine equal neighbours cancel and 32768 is left; the bit rule turns it
    // into 32769. Near the border missing neighbours would upset the balance.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(layer->channel(c)->valueAt(Point(10, 10)), 32769);
}

} // namespace
} // namespace QV::filtertest
