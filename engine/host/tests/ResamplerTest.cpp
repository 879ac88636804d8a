/*
 * Compares the resampler with the scalar reference, sample by sample, over a grid of source sizes,
 * scales, settings and mask kinds. Both sides read the same synthetic source: the resampler
 * through a fetch callback, the reference directly. compareTiles does the work for one
 * combination, and the parameterised test runs it over the tables, once per source size. Tiles are
 * requested in short runs from left to right, because the resampler keeps a window between calls
 * and a lone tile would not exercise it.
 */
#include "engine/host/Resampler.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/bitmap/tests/NodeFakes.h"
#include "engine/host/tests/ResamplerReference.h"

namespace QV {
namespace {

using testing::MaskKind;
using testing::RefPixel;
using testing::SyntheticSource;

struct Settings {
    bool smooth, averageReduce, averageIntegerReduce;
};

// A uniform tile has no block, so its fill stands for each sample; otherwise rows are 64 samples
// apart.
uint16_t sampleOf(const PixBlk16& b, int x, int y) { return b.hasBlock() ? b.data()[y * 64 + x] : b.fill; }

struct Scale {
    double x, y;
};

const char* kindName(MaskKind k)
{
    switch (k) {
    case MaskKind::Zero: return "zero";
    case MaskKind::Full: return "full";
    case MaskKind::Partial: return "partial";
    case MaskKind::Data: return "data";
    case MaskKind::Islands: return "islands";
    }
    return "?";
}

// Renders runs of target tiles left to right (so the window slides) and
// compares every pixel inside the target with the reference.
void compareTiles(int w, int h, Scale sc, Settings st, MaskKind kind)
{
    SyntheticSource src;
    src.kind = kind;
    // The seed depends on the size alone, so a failure can be repeated from the size in its
    // message.
    src.seed = static_cast<uint32_t>(w * 131 + h);
    QV::testing::FakeNode node(w, h);
    Resampler r(&node, sc.x, sc.y, st.smooth, st.averageReduce, st.averageIntegerReduce);
    // The reference keeps a reference to src, which must therefore outlive it.
    testing::TileReference ref(src, w, h, sc.x, sc.y, st.smooth, st.averageReduce, st.averageIntegerReduce);
    ASSERT_EQ(r.targetWidth(), ref.targetWidth());
    ASSERT_EQ(r.targetHeight(), ref.targetHeight());
    ASSERT_EQ(r.mode(), ref.mode());
    auto fetch = [&src](PixBlkRGB& c, PixBlk16& m, const Point& o) { src.tile(c, m, o); };
    const int cols = r.tileCols(), rows = r.tileRows();
    // First, middle and last row; the set folds them together when the target has only one or two.
    std::set<int> rowSet = {0, rows / 2, rows - 1};
    std::vector<RefPixel> want;
    PixBlkRGB colour;
    PixBlk16 mask;
    for (int ty : rowSet) {
        // Three runs of up to three tiles: start, middle and end of the row. With 250 columns they
        // begin at 0, 124 and 247. In narrow targets the runs overlap, and done skips tiles
        // already compared.
        const int starts[3] = {0, std::max(0, cols / 2 - 1), std::max(0, cols - 3)};
        std::set<int> done;
        for (int c0 : starts)
            for (int tx = c0; tx < std::min(cols, c0 + 3); ++tx) {
                if (!done.insert(tx).second)
                    continue;
                const Point o(tx * 64, ty * 64);
                r.resampleTileFrom(o, colour, mask, fetch);
                ref.tile(o.x, o.y, want);
                // The order must match RefPixel::s, which has alpha first and then the colours.
                const PixBlk16* planes[4] = {&mask, &colour.red, &colour.green, &colour.blue};
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x) {
                        // The reference covers only pixels inside the target, so the rest of an
                        // edge tile is not compared.
                        if (o.x + x >= r.targetWidth() || o.y + y >= r.targetHeight())
                            continue;
                        for (int p = 0; p < 4; ++p) {
                            // Plain compare first: an assertion per sample is slow unoptimised.
                            const uint16_t got = sampleOf(*planes[p], x, y);
                            const uint32_t expected = want[static_cast<size_t>(y * 64 + x)].s[p];
                            if (got == expected)
                                continue;
                            ASSERT_EQ(got, expected)
                                << "size " << w << "x" << h << " scale " << sc.x << "," << sc.y << " smooth "
                                << st.smooth << " avg " << st.averageReduce << st.averageIntegerReduce << " mask "
                                << kindName(kind) << " tile " << tx << "," << ty << " pixel " << x << "," << y
                                << " plane " << p;
                        }
                    }
            }
    }
}

// 15 scales, 4 settings and 5 mask kinds make 300 combinations for each source size.
const Scale kScales[] = {{1, 1},     {0.5, 0.5}, {1.0 / 3, 1.0 / 3}, {1.0 / 15, 1.0 / 15}, {1.0 / 16, 1.0 / 16},
                         {2, 2},     {3, 3},     {16, 16},           {2, 1},               {1.0 / 3, 2},
                         {0.75, 0.75}, {1.5, 1.5}, {0.3333333, 0.3333333}, {0.3, 0.3}, {1.25, 0.6}};
const Settings kSettings[] = {{false, false, true}, {true, true, true}, {false, true, false}, {true, false, false}};
const MaskKind kKinds[] = {MaskKind::Zero, MaskKind::Full, MaskKind::Partial, MaskKind::Data, MaskKind::Islands};

struct Size {
    int w, h;
};

class ResamplerDifferential : public ::testing::TestWithParam<Size> {};

TEST_P(ResamplerDifferential, TilesMatchTheScalarReference)
{
    const Size s = GetParam();
    for (const Scale& sc : kScales)
        for (const Settings& st : kSettings)
            for (MaskKind k : kKinds) {
                compareTiles(s.w, s.h, sc, st, k);
                // A fatal assertion leaves only compareTiles, so the loops must check for it here
                // or they would carry on with the next combination.
                if (HasFatalFailure())
                    return;
            }
}

// The sides lie just below, at and just above the 64-pixel tile edge, down to a single pixel.
INSTANTIATE_TEST_SUITE_P(Sides, ResamplerDifferential,
                         ::testing::Values(Size{1, 1}, Size{1, 70}, Size{63, 65}, Size{64, 64}, Size{65, 200},
                                           Size{200, 63}, Size{1000, 65}),
                         [](const ::testing::TestParamInfo<Size>& i) {
                             // Test names may hold only letters, digits and underscores, and must
                             // differ within the suite; "65x200" meets both.
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

} // namespace
} // namespace QV
