/*
 * Checks the tile blend kernels and the list functions above them against the per-sample formulas
 * of QV::blend. Operands are built either as uniform tiles or as blocks from index patterns, run
 * through a kernel that overwrites the backdrop, and compared with samples computed one by one and
 * then combined by coverage. Expanding both sides to plain samples hides how a tile is stored, so
 * separate checks look at uniformity, fill, the changed flag and block pointers, which show
 * whether a block is shared. The patterns depend on the index alone, so an operand can be rebuilt
 * after a kernel has overwritten it.
 */
#include "engine/bitmap/BlendKernels.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "engine/bitmap/BlendFormulas.h"
#include "engine/tiles/ColorSpecList.h"
#include "engine/tiles/PixBlkList.h"

namespace {

using QV::PixBlk16;
using Samples = std::vector<uint16_t>;
// The 64 x 64 samples of a tile; the helpers index blocks up to this count.
constexpr int kN = 4096;

// The result stays a block even for a constant pattern. CompactAllAndUniformEntries depends on
// that to have something to collapse.
PixBlk16 blockOf(const std::function<uint16_t(int)>& f)
{
    PixBlk16 t;
    uint16_t* p = t.writableDataExpanded();
    for (int i = 0; i < kN; ++i)
        p[i] = f(i);
    return t;
}

// A uniform tile has no block to read, so its fill is repeated. Two tiles stored differently
// compare equal here, which is why tests that care about storage ask isUniform or compare data
// pointers.
Samples samplesOf(const PixBlk16& t)
{
    Samples s(kN);
    for (int i = 0; i < kN; ++i)
        s[i] = t.hasBlock() ? t.data()[i] : t.fill;
    return s;
}

// An operand either uniform with a value or a block with a pattern.
struct Operand {
    // Selects which of the other two members is read; a uniform operand may leave the pattern
    // null, and a patterned one ignores the value.
    bool uniform;
    uint16_t value;
    std::function<uint16_t(int)> pattern;

    // A patterned operand gets a new block on each call, so a kernel writing into one result
    // cannot alter what expanded() later reports.
    PixBlk16 make() const { return uniform ? PixBlk16(value) : blockOf(pattern); }
    Samples expanded() const { return uniform ? Samples(kN, value) : samplesOf(blockOf(pattern)); }
};

// Colours that sweep the range; coverages whose pairs hit every combine rule:
// equal, 0, full and partial pairs, and pairs mixing 0 or 0xFFFF with others.
uint16_t colourA(int i) { return uint16_t(i * 7919u + (i >> 6) * 131u); }
// Falls as the index rises, wrapping modulo 65536: 0xFFFF at 0, 0xEFFC at 1.
uint16_t colourB(int i) { return uint16_t(0xFFFF - i * 4099u); }
uint16_t coverageA(int i)
{
    static const uint16_t v[] = {0, 0, 0xFFFF, 0xFFFF, 0x8000, 0x4000, 0, 0x1234, 0xFFFF, 0x7000, 0x9000, 0x9000};
    // Each third run of twelve has 0x0101 flipped in, which moves the edge values just off the
    // edges: at index 24 the 0 becomes 0x0101, at 26 the 0xFFFF becomes 0xFEFE.
    return uint16_t(v[i % 12] ^ ((i / 12) % 3 == 2 ? 0x0101 : 0));
}
uint16_t coverageB(int i)
{
    static const uint16_t v[] = {0, 0, 0xFFFF, 0xFFFF, 0x9000, 0x9000, 0xFFFF, 0xFFFF, 0, 0, 0x1000, 0x2000, 0x4000, 0x4000};
    // The i / 64 term slides the table by one entry per row, so that in odd rows the pairs
    // straddle table entries. Samples 64 and 65 read entries 9 and 10, which makes the mixed pair
    // 0 and 0x1000. The length of 14 against 12 in coverageA keeps changing which values meet.
    return v[(i + i / 64) % 14];
}

// The coverage combine with its pair rules: the reference for both kernels.
Samples combineReference(const Samples& b, const Samples& l, const Samples& x, const Samples& cb,
                         const Samples& cl)
{
    Samples out(kN);
    // The rule is chosen for two neighbouring samples together and applies only if both meet it. A
    // backdrop coverage pair of 0 and 0x1000 is not an empty pair, so unless a layer rule or
    // equality applies, both samples go through combineSample.
    for (int i = 0; i < kN; i += 2) {
        const bool eq = cb[i] == cl[i] && cb[i + 1] == cl[i + 1];
        const bool c0 = cb[i] == 0 && cb[i + 1] == 0;
        const bool d0 = cl[i] == 0 && cl[i + 1] == 0;
        const bool cf = cb[i] == 0xFFFF && cb[i + 1] == 0xFFFF;
        const bool df = cl[i] == 0xFFFF && cl[i + 1] == 0xFFFF;
        for (int k = i; k < i + 2; ++k) {
            // The order matters. Equality comes first, so a pair with both coverages 0 takes the
            // blended value rather than the layer or the backdrop; it also catches both full,
            // which leaves the two full rules below with one full side each.
            if (eq)
                out[k] = x[k];
            else if (c0)
                out[k] = l[k];
            else if (d0)
                out[k] = b[k];
            else if (df)
                out[k] = QV::blend::lerp(l[k], x[k], cb[k]);
            else if (cf)
                out[k] = QV::blend::lerp(b[k], x[k], cl[k]);
            else
                out[k] = QV::blend::combineSample(b[k], l[k], x[k], cb[k], cl[k]);
        }
    }
    return out;
}

std::vector<std::array<Operand, 4>> operandSets()
{
    // Backdrop, layer, backdrop coverage, layer coverage: every mix of
    // uniform and block operands, with uniform values off and on the edges.
    std::vector<std::array<Operand, 4>> sets;
    const uint16_t colourValues[] = {0x1234, 0xFFFF, 0};
    // No 0 among these: a uniform coverage of 0 takes a shortcut in the kernels that differs from
    // the pair rules, and CoverageShortcuts tests it.
    const uint16_t coverValues[] = {0x8000, 0xFFFF, 0x3000};
    // The four bits of m choose uniform or block for each operand, which with three value choices
    // gives 48 sets.
    for (int m = 0; m < 16; ++m) {
        for (int v = 0; v < 3; ++v) {
            // The shifted indices keep uniform partners different. For v = 0 the backdrop is
            // 0x1234 under 0xFFFF, with coverages 0x8000 and 0x3000; equal uniform coverages are
            // left to OnePassCombineMatchesBlendThenCombine.
            sets.push_back({Operand{bool(m & 1), colourValues[v], colourA},
                            Operand{bool(m & 2), colourValues[(v + 1) % 3], colourB},
                            Operand{bool(m & 4), coverValues[v], coverageA},
                            Operand{bool(m & 8), coverValues[(v + 2) % 3], coverageB}});
        }
    }
    return sets;
}

TEST(BlendKernels, ChannelModesMatchReference)
{
    for (int mode = 2; mode <= 9; ++mode) {
        for (const auto& ops : operandSets()) {
            PixBlk16 b = ops[0].make();
            const PixBlk16 l = ops[1].make();
            const PixBlk16 cb = ops[2].make();
            const PixBlk16 cl = ops[3].make();
            // The mask argument is 0 although a full blend is expected: in these modes the
            // coverages alone decide, and a kernel that applied the mask would fail here.
            QV::blendChannel(b, l, PixBlk16(0), mode, cb, cl);

            // Taken from the operands, not from b, which the kernel has already overwritten.
            const Samples sb = ops[0].expanded(), sl = ops[1].expanded();
            Samples x(kN);
            for (int i = 0; i < kN; ++i)
                x[i] = QV::blend::channelSample(mode, sb[i], sl[i]);
            const Samples want = combineReference(sb, sl, x, ops[2].expanded(), ops[3].expanded());
            ASSERT_EQ(samplesOf(b), want) << "mode " << mode << " uniform " << ops[0].uniform << ops[1].uniform
                                          << ops[2].uniform << ops[3].uniform << " value " << ops[0].value;
            // The sample comparison cannot see storage, so this adds that four uniform inputs give
            // a uniform tile, not a block of equal samples.
            if (ops[0].uniform && ops[1].uniform && ops[2].uniform && ops[3].uniform) {
                EXPECT_TRUE(b.isUniform()) << mode;
            }
        }
    }
}

TEST(BlendKernels, RgbModesMatchReference)
{
    // 1033 has no formula of its own: rgbPixel then returns the backdrop as the blended colour,
    // and the coverage combine still runs on it.
    const int modes[] = {1024, 1025, 1026, 1027, 1028, 1029, 1030, 1031, 1032, 1033};
    for (int mode : modes) {
        for (const auto& ops : operandSets()) {
            // Channels differ by a shift of the pattern.
            auto channel = [&](const Operand& o, int c) {
                Operand r = o;
                // The pattern is captured by value because r.pattern is being replaced by the
                // lambda that calls it. The modulo wraps the shifted index back into the tile.
                if (!o.uniform)
                    r.pattern = [p = o.pattern, c](int i) { return p((i + 977 * c) % kN); };
                else
                    r.value = uint16_t(o.value ^ (c * 0x0F0F));
                return r;
            };
            std::array<Operand, 3> bo = {channel(ops[0], 0), channel(ops[0], 1), channel(ops[0], 2)};
            std::array<Operand, 3> lo = {channel(ops[1], 0), channel(ops[1], 1), channel(ops[1], 2)};
            PixBlk16 b[3] = {bo[0].make(), bo[1].make(), bo[2].make()};
            const PixBlk16 l[3] = {lo[0].make(), lo[1].make(), lo[2].make()};
            const PixBlk16 cb = ops[2].make();
            const PixBlk16 cl = ops[3].make();
            QV::blendRGB(b[0], b[1], b[2], l[0], l[1], l[2], PixBlk16(0), mode, cb, cl);

            Samples sb[3], sl[3], x[3];
            for (int c = 0; c < 3; ++c) {
                sb[c] = bo[c].expanded();
                sl[c] = lo[c].expanded();
                x[c].resize(kN);
            }
            // An RGB mode needs all three channels of a pixel at once, so the blended values are
            // computed here across channels; the combine afterwards works on each channel alone
            // with the same two coverages.
            for (int i = 0; i < kN; ++i) {
                const uint16_t bp[3] = {sb[0][i], sb[1][i], sb[2][i]};
                const uint16_t lp[3] = {sl[0][i], sl[1][i], sl[2][i]};
                uint16_t out[3];
                QV::blend::rgbPixel(mode, bp, lp, out);
                for (int c = 0; c < 3; ++c)
                    x[c][i] = out[c];
            }
            for (int c = 0; c < 3; ++c) {
                const Samples want = combineReference(sb[c], sl[c], x[c], ops[2].expanded(), ops[3].expanded());
                ASSERT_EQ(samplesOf(b[c]), want) << "mode " << mode << " channel " << c << " uniform "
                                                 << ops[0].uniform << ops[1].uniform << ops[2].uniform
                                                 << ops[3].uniform;
            }
        }
    }
}

// Where the combine's rule is fixed for the whole tile (both coverages
// uniform, or one of them full) the kernel blends and combines in one pass.
// It must leave the tile as blending into a separate tile and combining
// would: the same samples, uniform or not, the same fill and changed flag,
// and the layer's block untouched when the backdrop shared it.
TEST(BlendKernels, OnePassCombineMatchesBlendThenCombine)
{
    // Like Operand, with a plain function pointer that is null for uniform entries.
    struct Cover {
        bool uniform;
        uint16_t value;
        uint16_t (*pattern)(int);
    };
    const Cover covers[][2] = {
        {{true, 0x6000, nullptr}, {true, 0x6000, nullptr}},   // equal
        {{true, 0xFFFF, nullptr}, {true, 0xFFFF, nullptr}},
        {{true, 0x3000, nullptr}, {true, 0x9000, nullptr}},   // backdrop below layer
        {{true, 0x9000, nullptr}, {true, 0x3000, nullptr}},
        {{true, 0x0001, nullptr}, {true, 0x7FFF, nullptr}},
        {{true, 0xFFFE, nullptr}, {true, 0x0001, nullptr}},
        {{true, 0xFFFF, nullptr}, {true, 0x8000, nullptr}},   // one full
        {{true, 0x8001, nullptr}, {true, 0xFFFF, nullptr}},
        {{true, 0xFFFF, nullptr}, {false, 0, coverageB}},
        {{false, 0, coverageA}, {true, 0xFFFF, nullptr}},
    };
    const Operand colours[][2] = {
        {{false, 0, colourA}, {false, 0, colourB}},
        {{true, 0x1234, nullptr}, {false, 0, colourB}},
        {{false, 0, colourA}, {true, 0xFFFF, nullptr}},
        {{false, 0, colourA}, {true, 0, nullptr}},
    };
    // Eight modes, ten coverage pairs, four colour pairs and four variants make 1280 cases. The
    // modes stop at 9 because channelSample supplies the blended values.
    for (int mode = 2; mode <= 9; ++mode)
        for (const auto& cv : covers)
            for (const auto& co : colours)
                for (int variant = 0; variant < 4; ++variant) {
                    // The backdrop's changed flag, and its block held elsewhere too.
                    const bool changedBefore = variant & 1, shared = variant & 2;
                    const auto cover = [](const Cover& c) { return c.uniform ? PixBlk16(c.value) : blockOf(c.pattern); };
                    const PixBlk16 cb = cover(cv[0]), cl = cover(cv[1]);
                    const PixBlk16 l = co[1].make();
                    PixBlk16 b = co[0].make();
                    b.changed = changedBefore;
                    // The copy holds the same block as b, so the kernel has to give b a block of
                    // its own before writing. The check against before at the end of the loop
                    // fails if it writes through.
                    const PixBlk16 holder = shared ? b : PixBlk16(0);
                    const Samples before = samplesOf(b);
                    // Built from the operand again, not copied from b, so that the expected tile
                    // and the tested one share nothing.
                    PixBlk16 want = co[0].make();
                    want.changed = changedBefore;
                    PixBlk16 x(want.fill);
                    uint16_t* px = x.writableDataExpanded();
                    const Samples sb = samplesOf(want), sl = samplesOf(l);
                    for (int i = 0; i < kN; ++i)
                        px[i] = QV::blend::channelSample(mode, sb[i], sl[i]);
                    // The two-step form: x holds the blended samples in a tile of its own, and
                    // want is both backdrop and destination of the combine.
                    want.combineCoverage(want, l, x, cb, cl);

                    QV::blendChannel(b, l, PixBlk16(0), mode, cb, cl);
                    // cv refers to an element of covers, so the pointer difference is the index of
                    // the failing pair.
                    ASSERT_EQ(samplesOf(b), samplesOf(want)) << "mode " << mode << " cover " << (&cv - covers);
                    EXPECT_EQ(b.isUniform(), want.isUniform()) << mode;
                    EXPECT_EQ(b.fill, want.fill) << mode;
                    EXPECT_EQ(b.changed, want.changed) << mode;
                    EXPECT_EQ(samplesOf(l), co[1].expanded());
                    if (shared) {
                        EXPECT_EQ(samplesOf(holder), before);
                    }
                }
    // A backdrop sharing the layer's block leaves the layer as it was.
    const PixBlk16 layer = blockOf(colourB);
    // Backdrop and layer are one block here. The half-covered multiply must write, so b has to end
    // with a different block.
    PixBlk16 b(layer);
    QV::blendChannel(b, layer, PixBlk16(0), QV::BlendMultiply, PixBlk16(0xFFFF), PixBlk16(0x8000));
    EXPECT_NE(b.data(), layer.data());
    EXPECT_EQ(samplesOf(layer), samplesOf(blockOf(colourB)));
}

TEST(BlendKernels, FullCoverageGivesTheBlendedValue)
{
    struct Case {
        int mode;
        uint16_t b, l, want;
    };
    const Case cases[] = {
        {2, 0x8000, 0x8000, 0x4000}, {2, 0xFFFF, 0x4000, 0x3FFF}, {3, 0x8000, 0x8000, 0x3FFF},
        {4, 0x8000, 0x8000, 0xC000}, {9, 0x8000, 0x8000, 0x8000}, {9, 0x4000, 0xFFFF, 0x6FFF},
        {9, 0x2000, 0xC000, 0x2E00}, {7, 0x8000, 0x8000, 0xFFFF}, {8, 0x1000, 0x2000, 0},
    };
    // Both coverages are full and therefore equal, so the combine returns the blended value
    // itself. Multiply shows it: 0x8000 with 0x8000 gives 0x4000.
    for (const Case& c : cases) {
        PixBlk16 b(c.b);
        QV::blendChannel(b, PixBlk16(c.l), PixBlk16(0), c.mode, PixBlk16(0xFFFF), PixBlk16(0xFFFF));
        EXPECT_TRUE(b.isUniform());
        EXPECT_EQ(b.fill, c.want) << "mode " << c.mode;
    }
    PixBlk16 r(0x1234), g(0x2345), bl(0x3456);
    // Only the layer's first channel is lit, and all three results are 0x5555, a third of 0xFFFF,
    // whatever the three backdrop values were.
    QV::blendRGB(r, g, bl, PixBlk16(0xFFFF), PixBlk16(0), PixBlk16(0), PixBlk16(0), QV::BlendGrey,
                 PixBlk16(0xFFFF), PixBlk16(0xFFFF));
    EXPECT_EQ(r.fill, 0x5555);
    EXPECT_EQ(g.fill, 0x5555);
    EXPECT_EQ(bl.fill, 0x5555);
}

TEST(BlendKernels, CoverageShortcuts)
{
    const PixBlk16 layer = blockOf(colourB);
    // 10, 500 and 1023 lie outside the channel formulas 2 to 9; the shortcuts for zero coverage
    // must apply to them as well.
    for (int mode : {2, 5, 9, 10, 500, 1023}) {
        // No layer coverage: nothing changes.
        PixBlk16 b = blockOf(colourA);
        const uint16_t* before = b.data();
        // coverageA contains pairs of 0, where the pair rules would see equal coverages and take
        // the blended value. A uniform layer coverage of 0 is settled before those rules.
        QV::blendChannel(b, layer, PixBlk16(0), mode, blockOf(coverageA), PixBlk16(0));
        // The same pointer means the block was not even copied, which equal samples alone would
        // not show.
        EXPECT_EQ(b.data(), before);
        EXPECT_EQ(samplesOf(b), samplesOf(blockOf(colourA)));
        // No backdrop coverage: the backdrop shares the layer's block.
        QV::blendChannel(b, layer, PixBlk16(0), mode, PixBlk16(0), blockOf(coverageB));
        EXPECT_EQ(b.data(), layer.data()) << mode;
    }
    // Unknown modes leave a covered backdrop alone.
    PixBlk16 b = blockOf(colourA);
    // Neither coverage is 0, so no shortcut applies and the mode itself decides.
    QV::blendChannel(b, layer, PixBlk16(0), 77, PixBlk16(0x8000), PixBlk16(0xFFFF));
    EXPECT_EQ(samplesOf(b), samplesOf(blockOf(colourA)));
    // Mode 0 leaves everything.
    QV::blendChannel(b, layer, PixBlk16(0xFFFF), 0, PixBlk16(0), PixBlk16(0xFFFF));
    // The full mask and the empty backdrop coverage would each bring in the layer under other
    // modes; mode 0 heeds neither.
    EXPECT_EQ(samplesOf(b), samplesOf(blockOf(colourA)));
    // RGB with no backdrop coverage shares every layer block.
    PixBlk16 r, g, bl;
    const PixBlk16 lr = blockOf(colourA), lg = blockOf(colourB), lb = blockOf(coverageA);
    // The backdrops start without a block, so the pointers checked below can only have come from
    // the layer.
    QV::blendRGB(r, g, bl, lr, lg, lb, PixBlk16(0), QV::BlendHue, PixBlk16(0), PixBlk16(0x1000));
    EXPECT_EQ(r.data(), lr.data());
    EXPECT_EQ(g.data(), lg.data());
    EXPECT_EQ(bl.data(), lb.data());
}

TEST(BlendKernels, NormalModeThroughMask)
{
    const PixBlk16 layer = blockOf(colourB);
    PixBlk16 b = blockOf(colourA);
    // Both coverages are 0 throughout this test: the normal mode is governed by the mask alone.
    QV::blendChannel(b, layer, PixBlk16(0), QV::BlendNormal, PixBlk16(0), PixBlk16(0));
    EXPECT_EQ(samplesOf(b), samplesOf(blockOf(colourA)));
    QV::blendChannel(b, layer, PixBlk16(0xFFFF), QV::BlendNormal, PixBlk16(0), PixBlk16(0));
    EXPECT_EQ(b.data(), layer.data());

    // The uniform backdrop has no block to write into and must gain one, since the patterned mask
    // gives differing samples.
    for (bool uniformB : {false, true}) {
        PixBlk16 t = uniformB ? PixBlk16(0x4321) : blockOf(colourA);
        const Samples before = samplesOf(t);
        const PixBlk16 mask = blockOf(coverageA);
        QV::blendChannel(t, layer, mask, QV::BlendNormal, PixBlk16(0), PixBlk16(0));
        const Samples m = samplesOf(mask), l = samplesOf(layer), got = samplesOf(t);
        for (int i = 0; i < kN; ++i)
            ASSERT_EQ(got[i], QV::blend::lerp(before[i], l[i], m[i])) << i;
    }
    // Uniform backdrop, layer and mask stay uniform.
    PixBlk16 u(0x1000);
    QV::blendChannel(u, PixBlk16(0x5000), PixBlk16(0x8000), QV::BlendNormal, PixBlk16(0), PixBlk16(0));
    EXPECT_TRUE(u.isUniform());
    // Half of the way from 0x1000 to 0x5000: 4096 + 16384 / 2 = 12288, which is 0x3000.
    EXPECT_EQ(u.fill, 0x3000);
}

TEST(BlendKernels, RgbKernelInNormalModeActsPerChannel)
{
    // Each channel gets another mix of storage: a block under a uniform layer, a uniform tile
    // under a block, and two uniform tiles that only the patterned mask makes uneven.
    PixBlk16 r = blockOf(colourA), g(0x1000), b(0x2000);
    const PixBlk16 lr(0xF000), lg = blockOf(colourB), lb(0x3000);
    const PixBlk16 mask = blockOf(coverageA);
    const Samples before = samplesOf(r), lgs = samplesOf(lg), m = samplesOf(mask);
    QV::blendRGB(r, g, b, lr, lg, lb, mask, QV::BlendNormal, PixBlk16(0), PixBlk16(0));
    const Samples rs = samplesOf(r), gs = samplesOf(g), bs = samplesOf(b);
    for (int i = 0; i < kN; ++i) {
        ASSERT_EQ(rs[i], QV::blend::lerp(before[i], 0xF000, m[i])) << i;
        ASSERT_EQ(gs[i], QV::blend::lerp(0x1000, lgs[i], m[i])) << i;
        ASSERT_EQ(bs[i], QV::blend::lerp(0x2000, 0x3000, m[i])) << i;
    }
}

TEST(BlendKernels, RgbResultsCollapseWhenEqual)
{
    // A grey blend of a uniform layer over a patterned backdrop is uniform.
    PixBlk16 r = blockOf(colourA), g = blockOf(colourB), b = blockOf(colourA);
    QV::blendRGB(r, g, b, PixBlk16(0xFFFF), PixBlk16(0), PixBlk16(0), PixBlk16(0), QV::BlendGrey,
                 PixBlk16(0xFFFF), PixBlk16(0xFFFF));
    // The blend depends on the layer alone, so each sample comes out as 0x5555 and the block is
    // expected to collapse to a fill.
    EXPECT_TRUE(r.isUniform());
    EXPECT_EQ(r.fill, 0x5555);
    EXPECT_TRUE(b.isUniform());
}

QV::ColorSpecList greyChannels()
{
    QV::ColorSpecList c;
    c.add(QV::ColorSpec(uint16_t(0)));
    return c;
}

QV::ColorSpecList rgbChannels()
{
    // The list tests count on three channels here: blending into a list described by these leaves
    // three blocks.
    QV::ColorSpecList c;
    c.setDefaults();
    return c;
}

TEST(BlendList, RgbModeLeavesThreeBlocksOnAGreyBackdrop)
{
    QV::PixBlkList d;
    d.add(PixBlk16(0x8000));
    QV::PixBlkList l;
    l.add(PixBlk16(0xFFFF));
    l.add(PixBlk16(0));
    l.add(PixBlk16(0));
    // The single grey block cannot hold a colour result, so the destination list grows to three
    // even though its channel list names one.
    QV::blendList(d, greyChannels(), l, rgbChannels(), PixBlk16(0), QV::BlendGrey, PixBlk16(0xFFFF), PixBlk16(0xFFFF));
    ASSERT_EQ(d.length(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(d.at(i).fill, 0x5555);
}

TEST(BlendList, GreyLayerOverShortRgbListGainsAZeroChannel)
{
    QV::PixBlkList d;
    d.add(PixBlk16(0x8000));
    d.add(PixBlk16(0x4000));
    QV::PixBlkList l;
    l.add(PixBlk16(0x8000));
    // The one grey layer block is blended into each of the three channels. Screen of 0x8000 with
    // 0x8000 is the sum less the product, 0x10000 - 0x4000 = 0xC000.
    QV::blendList(d, rgbChannels(), l, greyChannels(), PixBlk16(0), QV::BlendScreen, PixBlk16(0xFFFF),
                  PixBlk16(0xFFFF));
    ASSERT_EQ(d.length(), 3);
    EXPECT_EQ(d.at(0).fill, 0xC000);
    EXPECT_EQ(d.at(1).fill, QV::blend::screen(0x4000, 0x8000));
    EXPECT_EQ(d.at(2).fill, QV::blend::screen(0, 0x8000));   // the added channel was 0
}

TEST(BlendList, DispatchShortcuts)
{
    QV::PixBlkList d;
    d.add(blockOf(colourA));
    const uint16_t* before = d.at(0).data();
    QV::PixBlkList l;
    l.add(blockOf(colourB));
    // Mode 1 with an empty mask, or an empty layer list: nothing happens.
    QV::blendList(d, greyChannels(), l, greyChannels(), PixBlk16(0), QV::BlendNormal, PixBlk16(0), PixBlk16(0));
    QV::blendList(d, greyChannels(), QV::PixBlkList(), greyChannels(), PixBlk16(0xFFFF), QV::BlendMultiply,
                  PixBlk16(0xFFFF), PixBlk16(0xFFFF));
    // One pointer check covers both calls above, as either of them writing would have replaced or
    // changed the block's owner.
    EXPECT_EQ(d.at(0).data(), before);
    QV::blendList(d, greyChannels(), l, greyChannels(), PixBlk16(0xFFFF), QV::BlendNormal, PixBlk16(0), PixBlk16(0));
    EXPECT_EQ(d.at(0).data(), l.at(0).data());
}

TEST(BlendList, NormalThroughOneMask)
{
    QV::PixBlkList d, l;
    for (int i = 0; i < 3; ++i)
        d.add(PixBlk16(uint16_t(0x1000 * i)));
    l.add(blockOf(colourA));
    l.add(PixBlk16(0x9000));
    // The return value counts the entries blended: none through an empty mask, otherwise the
    // length of the shorter list.
    EXPECT_EQ(QV::blendNormalList(d, l, PixBlk16(0)), 0);
    EXPECT_EQ(d.at(0).fill, 0);
    EXPECT_EQ(QV::blendNormalList(d, l, PixBlk16(0xFFFF)), 2);
    EXPECT_EQ(d.at(0).data(), l.at(0).data());
    EXPECT_EQ(d.at(1).fill, 0x9000);
    // The third entry has no layer partner and keeps its starting value, 0x1000 * 2.
    EXPECT_EQ(d.at(2).fill, 0x2000);
    QV::PixBlkList e;
    e.add(PixBlk16(0x1000));
    // Here the destination is the shorter list, so the layer's second entry goes unused and the
    // count is 1.
    EXPECT_EQ(QV::blendNormalList(e, l, PixBlk16(0x8000)), 1);
    const Samples a = samplesOf(l.at(0)), got = samplesOf(e.at(0));
    for (int i = 0; i < kN; ++i)
        ASSERT_EQ(got[i], QV::blend::lerp(0x1000, a[i], 0x8000));
}

TEST(BlendList, CompactAllAndUniformEntries)
{
    QV::PixBlkList list;
    // An empty list has no uniform entry, so the answer is false.
    EXPECT_FALSE(QV::hasUniformBlock(list));
    list.add(blockOf([](int) { return uint16_t(0x1234); }));
    list.add(blockOf([](int i) { return uint16_t(i % 2 ? 3 : 1); }));
    // The first block is constant but still stored as a block; the question is about storage, not
    // about the samples.
    EXPECT_FALSE(QV::hasUniformBlock(list));
    QV::compactAll(list);
    EXPECT_TRUE(list.at(0).isUniform());
    EXPECT_EQ(list.at(0).fill, 0x1234);
    // Samples alternating between 1 and 3 cannot collapse, so this entry keeps its block and only
    // has its changed flag cleared.
    EXPECT_TRUE(list.at(1).hasBlock());
    EXPECT_EQ(list.at(1).changed, 0);
    EXPECT_TRUE(QV::hasUniformBlock(list));
}

} // namespace
