// Each vector form of the blend loops against the per-sample formulas,
// every mode, over dense blocks salted with edge values.
#include <gtest/gtest.h>

#include <vector>

#include "engine/bitmap/BlendFormulas.h"
#include "engine/bitmap/kernels/BlendLoops.h"
#include "engine/tiles/simd/SimdLevel.h"
#include "engine/tiles/tests/simd/VectorFormsData.h"

namespace QV {
namespace {

using vectorforms::edgeBlock;
using Block = std::vector<uint16_t>;

using Form = vectorforms::Form<BlendLoops>;

// The same checks run on the baseline table and the AVX2 table; the form's name in each message
// tells which one failed.
std::vector<Form> forms() { return vectorforms::formsOf(simd_baseline::blendLoopsTable, simd_avx2::blendLoopsTable); }

constexpr int kBlocks = 24;

// Three entry points are checked for each mode: the plain blend, the blend weighted by one value
// for the whole block, and the blend with a weight per sample. The weighted ones must equal a lerp
// from base to the blended sample.
TEST(BlendLoopForms, ChannelModesMatchTheSampleFormula)
{
    for (const Form& form : forms()) {
        for (int mode = 2; mode <= 9; ++mode) {
            // The tables are indexed by slot, not by mode number.
            const int slot = blendLoopIndex(mode);
            for (int k = 0; k < kBlocks; ++k) {
                // Each round uses four consecutive block numbers, so rounds share none: k = 1
                // takes 4 to 7.
                const Block base = edgeBlock(4 * k), b = edgeBlock(4 * k + 1), l = edgeBlock(4 * k + 2),
                            w = edgeBlock(4 * k + 3);
                // Full weight and the smallest nonzero weight are the ends where rounding errors
                // show; w[k] adds a varying one.
                const uint16_t weights[] = {w[k], 0xFFFF, 1};
                Block plain(4096), one(4096), each(4096);
                form.table->samples[slot](plain.data(), b.data(), l.data());
                form.table->weights[slot](each.data(), base.data(), b.data(), l.data(), w.data());
                for (const uint16_t m : weights) {
                    form.table->uniformWeight[slot](one.data(), base.data(), b.data(), l.data(), m);
                    for (int i = 0; i < 4096; ++i) {
                        const uint16_t x = blend::channelSample(mode, b[i], l[i]);
                        ASSERT_EQ(one[i], blend::lerp(base[i], x, m)) << form.name << " mode " << mode << " i " << i;
                    }
                }
                for (int i = 0; i < 4096; ++i) {
                    const uint16_t x = blend::channelSample(mode, b[i], l[i]);
                    ASSERT_EQ(plain[i], x) << form.name << " mode " << mode << " sample " << i;
                    ASSERT_EQ(each[i], blend::lerp(base[i], x, w[i])) << form.name << " mode " << mode << " sample " << i;
                }
            }
        }
    }
}

TEST(BlendLoopForms, DodgeBurnAndLightModesMatchThePixelFormula)
{
    // These modes go through rgbPixel, which takes and returns three channels together, so the
    // loops get three planes at a time and are compared pixel by pixel.
    for (const Form& form : forms()) {
        for (int mode = 1029; mode <= 1032; ++mode) {
            for (int k = 0; k < kBlocks; ++k) {
                Block bk[3], ly[3], out[3];
                for (int c = 0; c < 3; ++c) {
                    // Six block numbers per round: for k = 1 the base takes 6 to 8 and the layer 9
                    // to 11.
                    bk[c] = edgeBlock(6 * k + c);
                    ly[c] = edgeBlock(6 * k + 3 + c);
                    out[c].assign(4096, 0);
                }
                const uint16_t* const pb[3] = {bk[0].data(), bk[1].data(), bk[2].data()};
                const uint16_t* const pl[3] = {ly[0].data(), ly[1].data(), ly[2].data()};
                uint16_t* const po[3] = {out[0].data(), out[1].data(), out[2].data()};
                // The table holds these four modes from index 0, so mode 1031 is entry 2.
                form.table->dodgeBurn[mode - 1029](pb, pl, po);
                for (int i = 0; i < 4096; ++i) {
                    const uint16_t b3[3] = {bk[0][i], bk[1][i], bk[2][i]};
                    const uint16_t l3[3] = {ly[0][i], ly[1][i], ly[2][i]};
                    uint16_t want[3];
                    blend::rgbPixel(mode, b3, l3, want);
                    for (int c = 0; c < 3; ++c)
                        ASSERT_EQ(out[c][i], want[c]) << form.name << " mode " << mode << " pixel " << i;
                }
            }
        }
    }
}


// A pair is an even index and the odd one after it: samples 4 and 5 both look at 4 and 5. The
// rules below therefore decide for two samples together, even if just one of them is zero.
bool zeroPair(const Block& v, int i) { return v[i & ~1] == 0 && v[i | 1] == 0; }
bool samePair(const Block& a, const Block& b, int i) { return a[i & ~1] == b[i & ~1] && a[i | 1] == b[i | 1]; }

// The block combine with its pair rules, sample by sample.
uint16_t combined(const Block& b, const Block& l, uint16_t x, const Block& c, const Block& d, int i)
{
    // The order matters. When both pairs are zero they are also equal, so the result is x; testing
    // for zero first would return l.
    if (samePair(c, d, i))
        return x;
    if (zeroPair(c, i))
        return l[i];
    if (zeroPair(d, i))
        return b[i];
    // Reached only when the pairs differ and neither is entirely zero.
    return blend::combineSample(b[i], l[i], x, c[i], d[i]);
}

// The combine runs in two steps: combinePlan turns c and d into side and weight, and the later
// calls work from those two alone. One plan serves the plain combine and then all eight blend
// modes, so those calls must leave it unchanged.
TEST(BlendLoopForms, PlannedCombineKeepsThePairRules)
{
    for (const Form& form : forms()) {
        for (int k = 0; k < kBlocks; ++k) {
            const auto [b, l, x, c, d] = vectorforms::combineBlocks(9 * k, 10);
            Block side(4096), weight(4096), out(4096);
            form.table->combinePlan(c.data(), d.data(), side.data(), weight.data());
            form.table->plannedCombine(out.data(), b.data(), l.data(), x.data(), side.data(), weight.data());
            for (int i = 0; i < 4096; ++i)
                ASSERT_EQ(out[i], combined(b, l, x[i], c, d, i)) << form.name << " block " << k << " sample " << i;
            for (int mode = 2; mode <= 9; ++mode) {
                // The output is also the base input, so a loop that reads a base sample after
                // overwriting it would fail. The expected value comes from the untouched b.
                Block inPlace = b;
                form.table->plannedBlend[blendLoopIndex(mode)](inPlace.data(), inPlace.data(), l.data(), side.data(),
                                                               weight.data());
                for (int i = 0; i < 4096; ++i)
                    ASSERT_EQ(inPlace[i], combined(b, l, blend::channelSample(mode, b[i], l[i]), c, d, i))
                        << form.name << " mode " << mode << " sample " << i;
            }
        }
    }
}

} // namespace
} // namespace QV
