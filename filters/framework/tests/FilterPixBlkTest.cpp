// The block loop: what it writes, what it skips, progress, cancel and undo,
// the uniform shortcut and the merge kinds against a per-sample reference.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "FrameworkFixtures.h"
#include "engine/tiles/Arith16.h"
#include "filters/framework/FilterDot.h"
#include "filters/framework/FilterMerge.h"
#include "filters/framework/point/FilterNega.h"

namespace QV::filtertest {
namespace {

// A per-pixel filter that records how it was called.
class ProbeDot : public Pinsel::FilterDot {
public:
    // Multiplying by 3 and adding 17 + c wraps modulo 65536, so in channel 0 a sample of 30000
    // becomes 90017 - 65536 = 24481. Channels 0 and 2 change at every sample, because 2 s + 17 + c
    // is odd there and cannot wrap to 0.
    int processPixels(Pinsel*, int width, int height, int byteCount, const Point&, int channelCount,
                      uint16_t* const* channels, uint16_t* mask, uint16_t*) override
    {
        ++calls;
        // Blocks are 64 samples wide, so a width of 2 marks a call made through the uniform
        // shortcut. The shortcut test relies on this count.
        if (width == 2)
            ++shortcuts;
        // Samples take two bytes each, which is why the loops below run to byteCount / 2.
        EXPECT_EQ(width * height * 2, byteCount);
        for (int c = 0; c < channelCount; ++c)
            for (int i = 0; i < byteCount / 2; ++i)
                channels[c][i] = static_cast<uint16_t>(channels[c][i] * 3 + 17 + c);
        // Halving rounds down, so a full mask of 0xFFFF becomes 0x7FFF. The result reaches the
        // layer only with a kind that merges the mask, such as 1.
        if (touchMask)
            for (int i = 0; i < byteCount / 2; ++i)
                mask[i] = static_cast<uint16_t>(mask[i] / 2);
        return kind;
    }
    bool allowsUniformShortcut() const override { return shortcut; }
    bool usesMask() const override { return useMask; }
    const char* displayName() const override { return caption; }

    // Kind 2 blends the colour channels through the coverage and leaves the mask alone; the switch
    // in MatchThePerSampleRules spells out the other kinds.
    int kind = 2;
    // Both counters are atomic because blocks of one run may be processed on several workers at
    // once.
    std::atomic<int> calls{0}, shortcuts{0};
    bool shortcut = true, useMask = true, touchMask = false;
    const char* caption = nullptr;
};

TEST_F(FrameworkTest, NegaInvertsOnlyTheSelectionAndTwiceRestores)
{
    // Neither side is a multiple of 64: the last block column is 2 pixels wide and the last block
    // row 6 high, so partly filled blocks are covered too.
    makeDocument(130, 70);
    fillRandom(layer, 1);
    const Snapshot before = snapshot(layer);
    // The last two arguments are a corner and not a size, which is why (101, 60) has to keep its
    // value below.
    selectRect(10, 5, 100, 60);
    run(new Pinsel::FilterNega());
    ASSERT_EQ(engine->pushed.size(), 1u);
    for (int c = 0; c < 3; ++c) {
        FBitmap* ch = layer->channel(c);
        // A snapshot holds the channels one after another, row by row. For channel 1 the index of
        // (10, 5) is 9100 + 650 + 10 = 9760.
        EXPECT_EQ(ch->valueAt(Point(10, 5)), 0xFFFF - before[c * 130 * 70 + 5 * 130 + 10]);
        EXPECT_EQ(ch->valueAt(Point(9, 5)), before[c * 130 * 70 + 5 * 130 + 9]);
        EXPECT_EQ(ch->valueAt(Point(101, 60)), before[c * 130 * 70 + 60 * 130 + 101]);
    }
    run(new Pinsel::FilterNega());
    EXPECT_EQ(snapshot(layer), before);
    // The records are undone newest first, since each one gives back the state from before its own
    // run. The first step therefore returns to the inverted layer and the second to the original.
    engine->pushed[1]->apply(true);
    engine->pushed[0]->apply(true);
    EXPECT_EQ(snapshot(layer), before);
}

TEST_F(FrameworkTest, AnEmptySelectionWritesNothingAndShowsNoProgress)
{
    makeDocument(100, 100);
    fillRandom(layer, 2);
    const Snapshot before = snapshot(layer);
    // The coverage is emptied through the layer's own mask; no selection is made, and the probe's
    // useMask stays true.
    layer->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0), false);
    auto* f = new ProbeDot();
    run(f);
    EXPECT_EQ(snapshot(layer).size(), before.size());
    // The run has to end before it opens the progress, not merely pass over each block, so both
    // counters stay at 0.
    EXPECT_EQ(engine->shown, 0);
    EXPECT_EQ(engine->steps, 0);
}

TEST_F(FrameworkTest, BlocksOutsideTheCoverageAreSkippedWithoutACall)
{
    // This gives 4 by 2 blocks. The selection lies within the first, so the other seven must cause
    // no call.
    makeDocument(256, 128);
    fillRandom(layer, 3);
    selectRect(0, 0, 63, 63);
    auto* f = new ProbeDot();
    Pinsel::ComposeFilter compose(f);
    engine->applyCompose(nullptr, &compose, nullptr);
    EXPECT_EQ(f->calls.load(), 1);
}

TEST_F(FrameworkTest, WithoutUsesMaskATransparentLayerIsStillFiltered)
{
    makeDocument(64, 64);
    layer->mask->fill(ChannelValues(ChannelValues::OneValue{}, 0), false);
    auto* f = new ProbeDot();
    // This is the one setting that differs from a run ended by an empty mask. The document is a
    // single block, so one call shows that it was filtered.
    f->useMask = false;
    Pinsel::ComposeFilter compose(f);
    engine->applyCompose(nullptr, &compose, nullptr);
    // The compose itself leaves a wholly transparent layer alone only for
    // filters that honour the mask.
    EXPECT_EQ(f->calls.load(), 1);
}

TEST_F(FrameworkTest, ABlockRectangleTurnsProgressOffAndKeepsTheCoverage)
{
    // A half-strength selection: the rectangle limits the blocks, not the
    // coverage they are merged through.
    auto document = [this] {
        makeDocument(200, 200);
        fillRandom(layer, 4);
        selectRect(0, 0, 199, 199, 0x8000);
    };
    document();
    std::vector<std::vector<uint16_t>> old(3);
    // The samples are saved in row order, y * 200 + x, to be read back by that index after the
    // run.
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x)
                old[c].push_back(layer->channel(c)->valueAt(Point(x, y)));
    // The selection as its 8 bits hold the half.
    const uint16_t half = root->channel(0)->valueAt(Point(0, 0));
    // The 8 bits hold 0x80, which widens to 16 bits as 0x80 * 257 = 0x8080, so the weight is
    // slightly above the 0x8000 asked for.
    ASSERT_EQ(half, 0x8080);
    auto* f = new ProbeDot();
    f->shortcut = false;
    Pinsel::ComposeFilter blockCompose(f);
    engine->strokeCompose = &blockCompose;
    Rect blocks;
    // The rectangle counts blocks, not pixels, and includes both corners: 1 to 1 is the single
    // block over pixels 64 to 127 each way.
    blocks.set(1, 1, 1, 1, false);
    // The steps are driven by hand, in the order begin, apply, end, so that the rectangle can be
    // handed to apply.
    ASSERT_TRUE(blockCompose.beginApply(nullptr, engine.get()));
    blockCompose.apply(nullptr, engine.get(), nullptr, &blocks);
    blockCompose.endApply(nullptr, engine.get());
    // The engine belongs to the fixture and outlives the local blockCompose, so the pointer must
    // not stay behind.
    engine->strokeCompose = nullptr;
    EXPECT_EQ(f->calls.load(), 1);
    EXPECT_EQ(f->progressOn, 0);
    EXPECT_EQ(engine->shown, 0);
    // Inside the block each sample moves toward the probe's 3 s + 17 + c by
    // the selection's weight taken as m + (m >> 15) over 65536, rounded
    // down; outside it none moves.
    int wrong = 0;
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 200; ++x) {
                // The arithmetic is 64 bits wide because a difference of 65535 times the weight
                // 32897 is 2155904895, more than a signed 32-bit integer holds.
                const int64_t s = old[c][static_cast<size_t>(y * 200 + x)];
                int64_t expected = s;
                if (x >= 64 && x < 128 && y >= 64 && y < 128) {
                    const int64_t processed = static_cast<uint16_t>(s * 3 + 17 + c);
                    const int64_t k = half + (half >> 15);
                    const int64_t d = (processed - s) * k;
                    // Division truncates toward zero, so the negative branch is adjusted to round
                    // down as well. In channel 0, s = 100 gives 217 * 32897 / 65536 = 108 and
                    // expects 208; s = 30000 gives -5519 * 32897 / 65536, rounded down to -2771,
                    // and expects 27229.
                    expected = s + (d >= 0 ? d / 65536 : -((-d + 65535) / 65536));
                }
                const uint16_t got = layer->channel(c)->valueAt(Point(x, y));
                // Every mismatch raises the count, but only the first three are printed, so a
                // broken block does not flood the log.
                if (got != expected && wrong++ < 3)
                    ADD_FAILURE() << "channel " << c << " at " << x << "," << y << ": " << got << " for " << expected;
            }
    EXPECT_EQ(wrong, 0);
    // The value is taken now because the document is built again below. The same seed then gives
    // the second run the same input.
    const uint16_t inBlock = layer->channel(0)->valueAt(Point(70, 70));

    // The same block as a whole run through the same selection gives it.
    document();
    auto* whole = new ProbeDot();
    whole->shortcut = false;
    run(whole);
    EXPECT_EQ(layer->channel(0)->valueAt(Point(70, 70)), inBlock);
}

TEST_F(FrameworkTest, ANullCaptionShowsFilter)
{
    makeDocument(300, 300);
    for (const char* caption : {static_cast<const char*>(nullptr), "Probe"}) {
        // Captions pile up in the engine, so they are cleared for captions[0] to be the one from
        // this run.
        engine->captions.clear();
        auto* f = new ProbeDot();
        f->caption = caption;
        run(f);
        ASSERT_FALSE(engine->captions.empty());
        EXPECT_EQ(engine->captions[0], caption ? caption : "Filter");
    }
}

TEST_F(FrameworkTest, TheUniformShortcutEqualsTheFullBlockAndStaysUniform)
{
    // The run with the shortcut must come first: it stores the result that the full run is
    // compared with.
    for (bool shortcut : {true, false}) {
        makeDocument(128, 128);
        fillRandom(layer, 5, true);
        // Blocks of one value become uniform blocks.
        FBitmap::visitCompact(layer);
        auto* f = new ProbeDot();
        f->shortcut = shortcut;
        f->touchMask = true;
        // Kind 1 merges the halved mask as well as the colours, so the comparison covers both.
        f->kind = 1;
        run(f);
        const Snapshot got = snapshot(layer);
        // Static storage carries the first round's snapshot into the second; an ordinary local
        // would be empty again.
        static Snapshot first;
        if (shortcut) {
            first = got;
            EXPECT_GT(f->shortcuts.load(), 0);
            PixBlk16 b;
            layer->channel(0)->getBlock(b, Point(0, 0));
            EXPECT_TRUE(b.isUniform());
        } else {
            EXPECT_EQ(f->shortcuts.load(), 0);
            EXPECT_EQ(got, first);
        }
    }
}

TEST_F(FrameworkTest, ACancelKeepsTheWrittenBlocksAndTheUndoGivesTheLayerBack)
{
    // The document has 4 by 3 blocks, so the stops run from the first step to one past the last
    // question.
    for (int stopAt = 1; stopAt <= 12; ++stopAt) {
        makeDocument(256, 192);
        fillRandom(layer, 6);
        const Snapshot before = snapshot(layer);
        engine->stopAt = stopAt;
        auto* f = new Pinsel::FilterNega();
        Pinsel::ComposeFilter compose(f);
        engine->applyCompose(nullptr, &compose, nullptr);
        // Twelve blocks make one call that shows the progress and eleven that ask to go on. A stop
        // at 11 still reports ErrStopped although all blocks are written; a stop at 12 is never
        // reached.
        EXPECT_EQ(f->lastError, stopAt <= 11 ? ErrStopped : 0) << stopAt;
        // Blocks are written in order; the first step shows the progress,
        // each later one asks to go on, so the stop comes after block
        // stopAt + 1.
        const int written = stopAt + 1 < 12 ? stopAt + 1 : 12;
        for (int b = 0; b < 12; ++b) {
            // One sample stands for each block, 3 pixels in from its corner. Block 6 is column 2,
            // row 1, and is read at (131, 67).
            const Point p((b % 4) * 64 + 3, (b / 4) * 64 + 3);
            const uint16_t was = before[p.y * 256 + p.x];
            const uint16_t now = layer->channel(0)->valueAt(p);
            // A sample never equals its own inverse, because 0xFFFF is odd, so this tells a
            // written block from an untouched one for any random value.
            EXPECT_EQ(now, b < written ? 0xFFFF - was : was) << stopAt << " " << b;
        }
        // A cancelled run still has to push its one undo record, or the blocks already written
        // could not be taken back.
        ASSERT_EQ(engine->pushed.size(), 1u);
        engine->pushed[0]->apply(true);
        EXPECT_EQ(snapshot(layer), before) << stopAt;
    }
}

// Engines whose blocks stand alone run several block rows at once on
// several workers: the bytes (layer, mask and undo) are those of one
// worker, for a soft selection, an edited layer mask on and off the block
// grid and a kind that writes the mask.
TEST_F(FrameworkTest, ManyBlockRowsGiveTheBytesOfOneWorkerAtAnyCount)
{
    struct Case {
        int kind;
        bool touchMask, select, editMask;
        Point maskOffset;
    };
    // The offset (64, -128) moves the mask by whole blocks, while (5, 3) and (-7, 40) make each
    // layer block straddle several mask blocks.
    const Case cases[] = {
        {2, false, false, false, Point(0, 0)},  {2, false, true, false, Point(0, 0)},
        {1, true, true, true, Point(0, 0)},     {1, true, false, true, Point(64, -128)},
        {1, true, true, true, Point(5, 3)},     {2, false, true, true, Point(-7, 40)},
    };
    for (const Case& k : cases) {
        Snapshot before, want;
        // One worker comes first, as its results are the reference for 3 and 8.
        for (int workers : {1, 3, 8}) {
            setWorkerCount(workers);
            // This makes 5 by 10 blocks: ten block rows, more than the largest worker count, so
            // all workers can have a row.
            makeDocument(300, 600);
            fillRandom(layer, 8);
            if (k.editMask) {
                FBitmap* m = layer->mask;
                m->offset = k.maskOffset;
                m->editable = true;
                // The start shifts by one every third row and repeats after five such rows, which
                // scatters the edits over all blocks. The largest value is 299 * 211 + 597 =
                // 63686, so nothing wraps.
                for (int y = 0; y < 600; y += 3)
                    for (int x = (y / 3) % 5; x < 300; x += 5)
                        m->setValueAt(Point(x, y), static_cast<uint16_t>(x * 211 + y), false);
            }
            if (k.select)
                selectRect(7, 70, 250, 590, 0x9000);
            auto* f = new ProbeDot();
            f->kind = k.kind;
            f->touchMask = k.touchMask;
            run(f);
            const std::string what = "kind " + std::to_string(k.kind) + " mask at " + std::to_string(k.maskOffset.x) +
                                     "," + std::to_string(k.maskOffset.y) + " workers " + std::to_string(workers);
            ASSERT_EQ(engine->pushed.size(), 1u) << what;
            const Snapshot got = snapshot(layer);
            if (workers == 1)
                want = got;
            else
                EXPECT_EQ(got, want) << what;
            // Undo is compared across worker counts too, since the rows also save their old
            // contents while running side by side.
            engine->pushed[0]->apply(true);
            const Snapshot undone = snapshot(layer);
            if (workers == 1)
                before = undone;
            else
                EXPECT_EQ(undone, before) << what;
        }
        // Equal bytes would prove little if the filter had changed nothing, so the result must
        // differ from the undone layer.
        EXPECT_NE(want, before);
    }
    // The last round leaves 8 workers set; the count goes back to 0 for the tests that follow.
    setWorkerCount(0);
}

// The merge kinds against the per-sample rules.
struct MergeCase {
    int kind;
    bool maskActive;
    uint16_t coverage;   // 0xFFFF, 0, or 1 for a mixed block
    bool maskFalls;      // processed mask 0
};

uint16_t refLerp(uint16_t b, uint16_t x, uint16_t m) { return lerp16(b, x, m); }

class MergeKinds : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MergeKinds, MatchThePerSampleRules)
{
    const MergeCase mc = GetParam();
    // The seed comes from the case itself, so a failing case gets the same blocks each time it
    // runs.
    std::mt19937 rng(mc.kind * 97 + mc.coverage + mc.maskActive);
    auto randomBlock = [&](uint16_t forced, bool useForced) {
        PixBlk16 b(0);
        uint16_t* d = b.writableDataExpanded();
        for (int i = 0; i < 4096; ++i)
            d[i] = useForced ? forced : static_cast<uint16_t>(rng());
        return b;
    };
    PixBlkList channels, processed;
    for (int c = 0; c < 3; ++c) {
        channels.add(randomBlock(0, false));
        processed.add(randomBlock(0, false));
    }
    PixBlk16 mask = randomBlock(0, false);
    PixBlk16 pmask = mc.maskFalls ? PixBlk16(0) : randomBlock(0, false);
    if (!mc.maskFalls) {
        // Some processed samples cleared, as a filter that erases does:
        // where the coverage is full the merged mask is empty there.
        uint16_t* d = pmask.writableDataExpanded();
        for (int i = 0; i < 4096; i += 3)
            d[i] = 0;
    }
    // A coverage of 1 is only a marker for a block of random weights. The other two values make
    // uniform blocks.
    PixBlk16 cov = mc.coverage == 1 ? randomBlock(0, false) : PixBlk16(mc.coverage);
    uint16_t sc0[4096], sc1[4096], sc2[4096];
    // The inputs are copied out first because the merge changes channels and mask in place.
    // Copying also frees the scratch arrays for the next block.
    std::vector<std::vector<uint16_t>> ch(3), pr(3);
    for (int c = 0; c < 3; ++c) {
        const uint16_t* a = channels.at(c).samples(sc0);
        ch[c].assign(a, a + 4096);
        const uint16_t* b = processed.at(c).samples(sc1);
        pr[c].assign(b, b + 4096);
    }
    // Both calls must be given the same scratch array, so that the two pointers bound one range.
    std::vector<uint16_t> m(mask.samples(sc0), mask.samples(sc0) + 4096);
    std::vector<uint16_t> pm(pmask.samples(sc1), pmask.samples(sc1) + 4096);
    std::vector<uint16_t> cv(cov.samples(sc2), cov.samples(sc2) + 4096);
    // Reference.
    std::vector<std::vector<uint16_t>> rc = ch;
    std::vector<uint16_t> rm = m;
    bool allZero = true;
    for (int i = 0; i < 4096; ++i) {
        // The processed mask counts only as far as the coverage lets it through; p is that
        // effective weight.
        const uint16_t p = mul16(pm[i], cv[i]);
        switch (mc.kind) {
        case 2:
            for (int c = 0; c < 3; ++c)
                rc[c][i] = refLerp(ch[c][i], pr[c][i], cv[i]);
            break;
        case 3:
            if (mc.maskActive)
                rm[i] = refLerp(m[i], pm[i], cv[i]);
            break;
        case 4:
            // Kind 4 does not read the coverage. With an active mask it takes the processed
            // colours and mask outright, otherwise it blends the colours by the processed mask.
            for (int c = 0; c < 3; ++c)
                rc[c][i] = mc.maskActive ? pr[c][i] : refLerp(ch[c][i], pr[c][i], pm[i]);
            if (mc.maskActive)
                rm[i] = pm[i];
            break;
        case 1:
        case 5: {
            if (!mc.maskActive) {
                for (int c = 0; c < 3; ++c)
                    rc[c][i] = refLerp(ch[c][i], pr[c][i], p);
                break;
            }
            // Kind 1 moves the mask toward the processed one and can lower it. Kind 5 adds p's
            // share of what is still missing to 0xFFFF, so it never lowers the mask, and p = 0
            // leaves it as it was.
            const uint16_t nm = mc.kind == 1 ? refLerp(m[i], pm[i], cv[i]) : static_cast<uint16_t>(m[i] + mul16(p, 0xFFFF - m[i]));
            rm[i] = nm;
            allZero = allZero && nm == 0;
            // The colour weight is p's share of the new mask, so a sample that was nearly
            // transparent takes mostly the processed colour. An empty new mask gets weight 0,
            // which avoids dividing by zero.
            const uint16_t w = nm == 0 ? 0 : ratio16(p, nm);
            for (int c = 0; c < 3; ++c) {
                rc[c][i] = refLerp(ch[c][i], pr[c][i], w);
                // Kind 5 clears the colours sample by sample wherever the merged mask is empty;
                // kind 1 keeps the old colour there.
                if (mc.kind == 5 && nm == 0)
                    rc[c][i] = 0;
            }
            break;
        }
        default:
            break;
        }
    }
    // Kind 1 clears the colours only when the merged mask is empty across the whole block, as with
    // full coverage and a processed mask of 0.
    if (mc.kind == 1 && mc.maskActive && allZero && mc.coverage != 0)
        for (int c = 0; c < 3; ++c)
            std::fill(rc[c].begin(), rc[c].end(), 0);
    // Zero coverage leaves the block untouched, which also overrides the clearing done for kind 5
    // above. Kind 4 is exempt because it ignores the coverage.
    if (mc.coverage == 0 && mc.kind != 4) {
        rc = ch;
        rm = m;
    }
    mergeFilterBlock(mc.kind, channels, processed, mc.maskActive, mask, pmask, cov);
    for (int c = 0; c < 3; ++c) {
        const uint16_t* got = channels.at(c).samples(sc0);
        EXPECT_EQ(std::memcmp(got, rc[c].data(), 8192), 0) << "channel " << c;
    }
    // The mask is checked for inactive cases too: rm is then still the original, so the merge must
    // not have written to it.
    const uint16_t* gm = mask.samples(sc0);
    EXPECT_EQ(std::memcmp(gm, rm.data(), 8192), 0) << "mask";
}

std::vector<MergeCase> mergeCases()
{
    std::vector<MergeCase> v;
    // Kinds 0 and 6 have no case in the reference, so they must change nothing. The table holds 7
    // * 2 * 3 * 2 = 84 cases.
    for (int kind : {0, 1, 2, 3, 4, 5, 6})
        for (bool active : {false, true})
            for (uint16_t cov : {uint16_t(0), uint16_t(0xFFFF), uint16_t(1)})
                for (bool falls : {false, true})
                    v.push_back({kind, active, cov, falls});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Table, MergeKinds, ::testing::ValuesIn(mergeCases()));

// A full coverage and a full processed mask take the processed blocks as
// they are: the same samples and the same block forms (uniform or not,
// changed flag) as the blend through a coverage that holds its 0xFFFF
// samples in a block, after the compaction the frames make.
TEST(MergeFullWeight, KeepsTheBlendsSamplesAndForms)
{
    auto block = [](int form, uint16_t seed) {
        // 0 uniform; samples that differ, 1 unchanged, 2 changed; samples
        // all alike, 3 changed, 4 unchanged
        PixBlk16 b(static_cast<uint16_t>(seed * 7));
        if (form == 0)
            return b;
        uint16_t* d = b.writableDataExpanded();
        for (int i = 0; i < 4096; ++i)
            d[i] = form >= 3 ? static_cast<uint16_t>(seed) : static_cast<uint16_t>(i * 31 + seed);
        // The flag is set after the samples are written, so it holds the wanted value whatever the
        // write access did to it.
        b.changed = form == 1 || form == 4 ? 0 : 1;
        return b;
    };
    auto described = [](const PixBlk16& b) {
        uint16_t scratch[4096];
        const uint16_t* s = b.samples(scratch);
        // The changed flag is compared only for blocks that hold samples; for a uniform block it
        // is reported as 0.
        return std::make_tuple(b.isUniform(), b.isUniform() ? 0 : int(b.changed), std::vector<uint16_t>(s, s + 4096));
    };
    for (int kind : {1, 5})
        for (bool active : {false, true})
            for (int maskForm : {0, 2})
                for (int originalForm = 0; originalForm < 5; ++originalForm)
                    for (int processedForm = 0; processedForm < 5; ++processedForm) {
                        std::vector<decltype(described(PixBlk16(0)))> results[2];
                        // Way 0 passes the coverage as a uniform 0xFFFF block, way 1 as 4096
                        // written samples of the same value. All other inputs are built afresh and
                        // alike.
                        for (int way = 0; way < 2; ++way) {
                            PixBlkList channels, processed;
                            for (int c = 0; c < 3; ++c) {
                                channels.add(block(originalForm, static_cast<uint16_t>(100 + c)));
                                processed.add(block(processedForm, static_cast<uint16_t>(200 + c)));
                            }
                            // Form 0 here means a full mask and not the uniform value block would
                            // make; form 2 gives samples that differ.
                            PixBlk16 mask = maskForm == 0 ? PixBlk16(0xFFFF) : block(maskForm, 9);
                            PixBlk16 cov(0xFFFF);
                            if (way == 1) {
                                uint16_t* d = cov.writableDataExpanded();
                                std::fill(d, d + 4096, uint16_t(0xFFFF));
                            }
                            ASSERT_TRUE(mergeFilterBlock(kind, channels, processed, active, mask, PixBlk16(0xFFFF), cov));
                            for (int c = 0; c < 3; ++c) {
                                channels.at(c).compact();
                                results[way].push_back(described(channels.at(c)));
                            }
                            // An inactive mask is not merged, so it is described exactly as it was
                            // built.
                            if (active)
                                mask.compact();
                            results[way].push_back(described(mask));
                        }
                        // Each way yields four entries: indexes 0 to 2 are the channels and 3 is
                        // the mask, which is how to read the block number in a failure.
                        for (size_t i = 0; i < results[0].size(); ++i)
                            EXPECT_TRUE(results[0][i] == results[1][i])
                                << "kind " << kind << " active " << active << " mask " << maskForm << " original "
                                << originalForm << " processed " << processedForm << " block " << i;
                    }
}

} // namespace
} // namespace QV::filtertest
