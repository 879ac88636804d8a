// Each vector form of the block loops against the per-sample rules with the
// pair rules, over dense blocks salted with edge values.
#include <gtest/gtest.h>

#include <vector>

#include "engine/tiles/Arith16.h"
#include "engine/tiles/QVGlobal.h"
#include "engine/tiles/simd/BlockLoops.h"
#include "engine/tiles/simd/SimdLevel.h"
#include "engine/tiles/tests/simd/VectorFormsData.h"

namespace QV {
namespace {

using vectorforms::edgeBlock;
using Block = std::vector<uint16_t>;

// The pair of sample i is i & ~1 and i | 1, so samples 4 and 5 both look at 4 and 5. A pair rule
// applies only if both samples meet it.
bool zeroPair(const Block& v, int i) { return v[i & ~1] == 0 && v[i | 1] == 0; }
bool fullPair(const Block& v, int i) { return v[i & ~1] == 0xFFFF && v[i | 1] == 0xFFFF; }
bool samePair(const Block& a, const Block& b, int i) { return a[i & ~1] == b[i & ~1] && a[i | 1] == b[i | 1]; }

// The per-sample rule where no pair rule applies. Equal coverages give the blended sample;
// otherwise the side with the larger coverage is moved towards it by the ratio of smaller to
// larger. With cb 0x4000 and cl 0x8000, l moves towards x by the ratio of 0x4000 to 0x8000. The
// divisor is the larger of two unequal values, so it is not 0.
uint16_t plainCombine(uint32_t b, uint32_t l, uint32_t x, uint32_t cb, uint32_t cl)
{
    if (cb == cl)
        return static_cast<uint16_t>(x);
    if (cb < cl)
        return lerp16(l, x, ratio16(static_cast<uint16_t>(cb), static_cast<uint16_t>(cl)));
    return lerp16(b, x, ratio16(static_cast<uint16_t>(cl), static_cast<uint16_t>(cb)));
}

using Form = vectorforms::Form<BlockLoops>;

// On a processor without AVX2 the list holds the baseline alone, so the tests never call code it
// cannot run.
std::vector<Form> forms() { return vectorforms::formsOf(simd_baseline::blockLoopsTable, simd_avx2::blockLoopsTable); }

constexpr int kBlocks = 48;

TEST(BlockLoopForms, InterpolationsFollowTheFloorShiftRule)
{
    for (const Form& form : forms()) {
        for (int k = 0; k < kBlocks; ++k) {
            // Three seeds per round keep the blocks of different rounds apart: round 1 uses 3, 4
            // and 5.
            const Block s = edgeBlock(3 * k), t = edgeBlock(3 * k + 1), w = edgeBlock(3 * k + 2);
            const uint16_t one = w[k], value = t[k + 7];
            Block a(4096), b(4096), c(4096), d(4096);
            form.table->lerpWeights(a.data(), s.data(), t.data(), w.data());
            form.table->lerpWeight(b.data(), s.data(), t.data(), one);
            form.table->lerpValueWeights(c.data(), s.data(), value, w.data());
            form.table->lerpValueWeight(d.data(), s.data(), value, one);
            for (int i = 0; i < 4096; ++i) {
                ASSERT_EQ(a[i], lerp16(s[i], t[i], w[i])) << form.name << " block " << k << " sample " << i;
                ASSERT_EQ(b[i], lerp16(s[i], t[i], one)) << form.name;
                ASSERT_EQ(c[i], lerp16(s[i], value, w[i])) << form.name;
                ASSERT_EQ(d[i], lerp16(s[i], value, one)) << form.name;
            }
            // In place, as a tile held alone is written.
            Block in = s;
            // Destination and first source are the same block here, so a loop must load its
            // samples before it stores over them.
            form.table->lerpWeights(in.data(), in.data(), t.data(), w.data());
            ASSERT_EQ(in, a) << form.name;
        }
    }
}

TEST(BlockLoopForms, CoverageCombineKeepsThePairRules)
{
    for (const Form& form : forms()) {
        for (int k = 0; k < kBlocks; ++k) {
            // Some pairs of equal coverage on both sides.
            const auto [b, l, x, c, d] = vectorforms::combineBlocks(5 * k, 14);
            Block out(4096);
            form.table->combine(out.data(), b.data(), l.data(), x.data(), c.data(), d.data());
            for (int i = 0; i < 4096; ++i) {
                uint16_t want;
                // The order of these tests matters: when both coverages are 0 in a pair, the
                // blended sample wins, not the layer.
                if (samePair(c, d, i))
                    want = x[i];
                else if (zeroPair(c, i))
                    want = l[i];
                else if (zeroPair(d, i))
                    want = b[i];
                else
                    want = plainCombine(b[i], l[i], x[i], c[i], d[i]);
                ASSERT_EQ(out[i], want) << form.name << " block " << k << " sample " << i;
            }
        }
    }
}

TEST(BlockLoopForms, CoverageAccumulationKeepsThePairRules)
{
    for (const Form& form : forms()) {
        for (int k = 0; k < kBlocks; ++k) {
            // accumulate overwrites cb in place, so cb0 keeps the input from which the expected
            // values are worked out.
            const Block cb0 = edgeBlock(7 * k), cl = edgeBlock(7 * k + 1);
            Block cb = cb0, f(4096);
            form.table->accumulate(cb.data(), f.data(), cl.data());
            for (int i = 0; i < 4096; ++i) {
                uint16_t u, q;
                if (zeroPair(cl, i)) {
                    u = cb0[i];
                    q = 0;
                } else if (zeroPair(cb0, i)) {
                    // Over an uncovered pair the result is the layer's own coverage, and the
                    // factor is full wherever the layer covers at all, with no division.
                    u = cl[i];
                    q = cl[i] ? 0xFFFF : 0;
                } else {
                    // The union is one minus the product of both uncovered parts, and q is the
                    // layer's share of it: two halves give about three quarters and a share of
                    // about two thirds.
                    u = inv16((sc(inv16(cl[i])) * inv16(cb0[i])) >> 16);
                    q = ratio16(cl[i], u);
                }
                ASSERT_EQ(cb[i], u) << form.name << " block " << k << " sample " << i;
                ASSERT_EQ(f[i], q) << form.name << " block " << k << " sample " << i;
            }
        }
    }
}

TEST(BlockLoopForms, ScaleMultiplyAndUniteKeepThePairRules)
{
    for (const Form& form : forms()) {
        for (int k = 0; k < kBlocks; ++k) {
            const Block s = edgeBlock(11 * k), o = edgeBlock(11 * k + 1);
            // A full factor is replaced by 0x1234, so scale is checked only with factors below
            // 0xFFFF.
            const uint16_t v = static_cast<uint16_t>(o[k] == 0xFFFF ? 0x1234 : o[k]);
            Block scaled = s, multiplied = s, united = s;
            form.table->scale(scaled.data(), v);
            form.table->multiply(multiplied.data(), o.data());
            form.table->unite(united.data(), o.data());
            for (int i = 0; i < 4096; ++i) {
                // A full pair must yield the other factor exactly, whatever rounding mul16 does; a
                // half-full pair goes through mul16 for both samples.
                ASSERT_EQ(scaled[i], fullPair(s, i) ? v : mul16(s[i], v)) << form.name << " sample " << i;
                ASSERT_EQ(multiplied[i], fullPair(s, i) ? o[i] : mul16(s[i], o[i])) << form.name << " sample " << i;
                // A pair of zeros takes the other operand unchanged; the rest follows the same
                // union formula as the accumulation.
                const uint16_t u = zeroPair(s, i) ? o[i] : inv16((sc(inv16(o[i])) * inv16(s[i])) >> 16);
                ASSERT_EQ(united[i], u) << form.name << " sample " << i;
            }
        }
    }
}

TEST(SimdLevel, SwitchesOnlyToAFormTheProcessorRuns)
{
    setSimdLevel(SimdLevel::Avx2);
    // Asking for AVX2 on a processor without it leaves the baseline in force instead of failing.
    EXPECT_EQ(simdLevel(), simdAvx2Supported() ? SimdLevel::Avx2 : SimdLevel::Baseline);
    EXPECT_EQ(&blockLoops(), simdAvx2Supported() ? &simd_avx2::blockLoopsTable : &simd_baseline::blockLoopsTable);
    setSimdLevel(SimdLevel::Baseline);
    EXPECT_EQ(&blockLoops(), &simd_baseline::blockLoopsTable);
    // The level is shared state, so it is reset here to keep the forced baseline from reaching
    // later tests.
    resetSimdLevel();
}

} // namespace
} // namespace QV
