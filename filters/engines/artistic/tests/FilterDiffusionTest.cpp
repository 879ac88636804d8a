// Diffusion against a plain reference of the row loop, drawing from the
// same generator.
#include "FrameworkFixtures.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/tiles/CrtRand.h"
#include "filters/engines/artistic/FilterDiffusion.h"

namespace QV::filtertest {
namespace {

// Checks diffusion, where a pixel takes the value of a random neighbour within the radius, against
// a serial loop over the same random sequence. The parameterised test builds a seeded document,
// computes the expected planes from a snapshot taken before the filter runs, then compares the
// filter's result for several worker counts. A second test renders the same input twice and
// expects equal results.
struct DiffusionCase {
    int radius;   // as the record holds it
    int seed;
    bool select;
};

class DiffusionAgainstReference : public FrameworkTest, public ::testing::WithParamInterface<DiffusionCase> {};

TEST_P(DiffusionAgainstReference, RowByRowFromTheTop)
{
    const DiffusionCase p = GetParam();
    // Three block rows: bands meet inside the margins of the larger radii.
    const int W = 83, H = 150;
    makeDocument(W, H);
    fillRandom(layer, static_cast<uint32_t>(p.seed));
    int l = 0, t = 0, r = W - 1, b = H - 1;
    (void)r;
    // The reference's own copy of the selection, 0xFFFF where a pixel may be read and written.
    std::vector<uint16_t> cov(static_cast<size_t>(W) * H, 0xFFFF);
    if (p.select) {
        l = 5, t = 9, r = 70, b = 136;
        selectRect(l, t, r, b);
        std::fill(cov.begin(), cov.end(), 0);
        for (int y = t; y <= b; ++y)
            for (int x = l; x <= r; ++x)
                cov[static_cast<size_t>(y) * W + x] = 0xFFFF;
    }
    const int R = p.radius <= 1 ? 1 : p.radius > 400 ? 400 : p.radius;
    // The framework hands the rows of the whole layer; the write-back keeps
    // what lies outside the selection.
    const int n = 2 * R + 1, w = W;
    // Draws are counted from the layer's first pixel even with a selection; starting at the
    // selection would shift the whole sequence.
    l = 0, t = 0, b = H - 1;
    const Snapshot before = snapshot(layer);
    Snapshot expected = before;
    CrtRand random;
    const size_t plane = static_cast<size_t>(W) * H;
    for (int y = t; y <= b; ++y)
        for (int i = 0; i < w; ++i) {
            // Two draws per pixel, column first, taken before any test can skip it. The pixel's
            // place alone thus fixes its draws, which is what lets rows be shared out among
            // workers.
            const int a = random.next(), d = random.next();
            // Offsets run from -R to R: with R = 16 and a = 40, 40 % 33 - 16 is -9.
            const int x = i + a % n - R;
            const int sy = y + d % n - R;
            if (x < 0 || x >= w || sy < 0 || sy >= H || cov[static_cast<size_t>(sy) * W + l + x] == 0 ||
                cov[static_cast<size_t>(y) * W + l + i] == 0)
                continue;
            // Reads from before, not expected, so a moved pixel is not moved again; the snapshot
            // holds its planes one after another.
            for (int c = 0; c < 4; ++c)
                expected[c * plane + static_cast<size_t>(y) * W + l + i] =
                    before[c * plane + static_cast<size_t>(sy) * W + l + x];
        }
    // Rows spread over the workers draw exactly the one-worker sequence;
    // 0 is every worker the machine has.
    for (int workers : {1, 2, 3, 4, 0}) {
        setWorkerCount(workers);
        // The previous round changed the layer, so the same input has to be built again.
        if (workers != 1) {
            makeDocument(W, H);
            fillRandom(layer, static_cast<uint32_t>(p.seed));
            if (p.select)
                selectRect(5, 9, 70, 136);
        }
        run(new FilterDiffusionWithData(p.radius));
        const Snapshot first = snapshot(layer);
        ASSERT_EQ(first.size(), expected.size());
        for (size_t i = 0; i < first.size(); ++i)
            ASSERT_EQ(first[i], expected[i])
                << "radius " << p.radius << " workers " << workers << " at index " << i;
    }
    setWorkerCount(0);
}

// Radii 0 and -7 have to act as 1, and 1000 as 400.
INSTANTIATE_TEST_SUITE_P(Radii, DiffusionAgainstReference,
                         ::testing::Values(DiffusionCase{1, 1, false}, DiffusionCase{2, 2, true},
                                           DiffusionCase{16, 3, false}, DiffusionCase{16, 4, true},
                                           DiffusionCase{0, 5, false}, DiffusionCase{-7, 6, true},
                                           DiffusionCase{1000, 7, false}, DiffusionCase{63, 8, true}));

TEST_F(FrameworkTest, TwoRendersOfTheSameDiffusionAreEqual)
{
    makeDocument(50, 40);
    fillRandom(layer, 11);
    const Snapshot before = snapshot(layer);
    auto* f = new FilterDiffusionWithData(5);
    run(f);
    const Snapshot once = snapshot(layer);
    makeDocument(50, 40);
    fillRandom(layer, 11);
    // Equal inputs first, or the comparison below would say nothing.
    ASSERT_EQ(snapshot(layer), before);
    run(new FilterDiffusionWithData(5));
    EXPECT_EQ(snapshot(layer), once);
    // Rules out a filter that passes by leaving the layer untouched.
    EXPECT_NE(once, before);
}

} // namespace
} // namespace QV::filtertest
