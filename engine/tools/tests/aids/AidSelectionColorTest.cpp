// Similar colours and colour range: the table's separable spreading against
// the plain per-key rule on random tables, the whole Aid against a plain
// marking, spreading and lookup on grey, RGB and CMYK layers, and the
// colour range intersecting or subtracting.
#include <algorithm>
#include <random>
#include <set>

#include "../edit/EditFixtures.h"
#include "engine/bitmap/FBitmapNBit.h"
#include "engine/geometry/selection/ColourSelection.h"
#include "engine/tools/aids/AidSelection.h"
#include "engine/tools/aids/NearColorTable.h"

namespace QV::tooltest {
namespace {

// The kernel as written: 2R + 1 weights, 255 in the middle, falling at
// both ends as 255 (i + 1) / (r0 + 1) for the r0 outermost.
std::vector<int> plainKernel(int bits, int tolerance, int ramp)
{
    const int s = 16 - bits, r0 = ramp >> s, r = r0 + (tolerance >> s);
    std::vector<int> k(static_cast<size_t>(2 * r + 1), 255);
    for (int i = 0; i < r0; ++i) {
        k[static_cast<size_t>(i)] = 255 * (i + 1) / (r0 + 1);
        k[static_cast<size_t>(2 * r - i)] = 255 * (i + 1) / (r0 + 1);
    }
    return k;
}

// Every marked key visits every offset vector of the kernel's cube.
std::vector<uint8_t> plainSpread(const std::vector<uint8_t>& marked, int channels, int tolerance, int ramp)
{
    const int b = 16 / channels, len = 1 << b;
    const std::vector<int> k = plainKernel(b, tolerance, ramp);
    const int r = (static_cast<int>(k.size()) - 1) / 2;
    std::vector<uint8_t> out(marked.size(), 0);
    std::vector<int> off(static_cast<size_t>(channels));
    for (size_t key = 0; key < marked.size(); ++key) {
        if (!marked[key])
            continue;
        std::vector<int> at(static_cast<size_t>(channels));
        for (int c = 0; c < channels; ++c)
            at[static_cast<size_t>(c)] = static_cast<int>(key >> (b * (channels - 1 - c))) & (len - 1);
        std::fill(off.begin(), off.end(), -r);
        for (;;) {
            int w = 255;
            size_t n = 0;
            bool inside = true;
            for (int c = 0; c < channels && inside; ++c) {
                const int v = at[static_cast<size_t>(c)] + off[static_cast<size_t>(c)];
                inside = v >= 0 && v < len;
                w = std::min(w, k[static_cast<size_t>(off[static_cast<size_t>(c)] + r)]);
                n = (n << b) | static_cast<size_t>(v);
            }
            if (inside)
                out[n] = static_cast<uint8_t>(std::max<int>(out[n], w));
            int c = channels - 1;
            while (c >= 0 && ++off[static_cast<size_t>(c)] > r)
                off[static_cast<size_t>(c--)] = -r;
            if (c < 0)
                break;
        }
    }
    return out;
}

TEST(NearColorTableTest, SeparableSpreadingEqualsThePlainRuleOnRandomTables)
{
    struct Case {
        int channels, tolerance, marks;
    };
    const Case cases[] = {
        {1, 0, 3},     {1, 300, 4},  {1, 9000, 2},                  // grey: R = 4096 + t
        {3, 0, 60},    {3, 2048, 40}, {3, 6000, 25}, {3, 2047, 80}, // RGB: 5 bits
        {4, 0, 40},    {4, 4096, 30}, {4, 17000, 8},                // CMYK: 4 bits
        {2, 500, 30},                                               // two channels: 8 bits
    };
    std::mt19937 rng(38);
    for (const Case& c : cases) {
        NearColorTable table(c.channels);
        std::uniform_int_distribution<uint32_t> key(0, table.size() - 1);
        for (int i = 0; i < c.marks; ++i)
            table.mark(key(rng));
        const std::vector<uint8_t> marked = table.data();
        table.spread(c.tolerance, 4096, nullptr);
        EXPECT_EQ(table.data(), plainSpread(marked, c.channels, c.tolerance, 4096))
            << c.channels << " channels, tolerance " << c.tolerance;
    }
}

TEST(NearColorTableTest, RgbAtToleranceZeroFallsOverTwoSteps)
{
    NearColorTable table(3);
    const uint16_t grey[3] = {0x8000, 0x8000, 0x8000};
    const uint32_t k = table.keyOf(grey);
    table.mark(k);
    table.spread(0, 4096, nullptr);
    const uint32_t red = 1 << 10;   // one step on the first channel
    EXPECT_EQ(table.at(k), 255);
    EXPECT_EQ(table.at(k + red), 170);
    EXPECT_EQ(table.at(k - 2 * red), 85);
    EXPECT_EQ(table.at(k + 3 * red), 0);
    EXPECT_EQ(table.at(k + red + 2), 85);   // the smaller of the two channels' weights
}

TEST(NearColorTableTest, KeysStayInsideTheTable)
{
    const uint16_t top[4] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    for (int c = 1; c <= 4; ++c) {
        NearColorTable table(c);
        EXPECT_EQ(table.keyOf(top), table.size() - 1) << c;
    }
}

class AidSelectionColorTest : public EditTest {
protected:
    // A layer of the kind in "data" at (7, 5), filled with smooth ramps
    // and a little noise; the engine paints on it.
    FBitmap* colourLayer(int channels, int w, int h)
    {
        FBitmap* n;
        if (channels == 1) {
            n = new FBitmap16Bit(w, h, 1);
        } else {
            auto* m = new FBitmapMLT(w, h, 1);
            for (int c = 0; c < channels; ++c) {
                m->appendChannelSlot();
                m->setChannelSlot(c, new FBitmap8Bit(w, h, 1));
            }
            n = m;
        }
        std::mt19937 rng(5);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                ChannelValues v;
                for (int c = 0; c < channels; ++c)
                    v.add(static_cast<uint16_t>(((x * 700 + y * 300 * (c + 1) + c * 9000) + rng() % 1500) & 0xFFFF));
                if (channels == 1)
                    n->setValueAt(Point(x, y), *v.at(0), false);
                else
                    n->setValuesAt(Point(x, y), v, false);
            }
        n->setOffset(Point(7, 5));
        data->addChild(n, false);
        engine->target = n;
        return n;
    }
    std::vector<uint16_t> valuesOf(FBitmap* n, int channels, int x, int y)
    {
        std::vector<uint16_t> out(static_cast<size_t>(channels));
        if (channels == 1) {
            out[0] = n->valueAt(Point(x, y));
        } else {
            ChannelValues v;
            n->valuesAt(Point(x, y), v);
            for (int c = 0; c < channels; ++c)
                out[static_cast<size_t>(c)] = *v.at(c);
        }
        return out;
    }
};

TEST_F(AidSelectionColorTest, SimilarColoursEqualThePlainMarkingSpreadingAndLookup)
{
    const struct {
        int channels, tolerance;
    } cases[] = {{1, 0}, {1, 3000}, {3, 0}, {3, 4000}, {4, 0}, {4, 8192}};
    for (const auto& c : cases) {
        remake();
        FBitmap* t = colourLayer(c.channels, 150, 90);
        // Runs past the layer's edge: the pixels outside it mark nothing.
        selectRect(3, 30, 40, 52);
        const std::string before = snapshot(root.get());
        NearColorTable plain(c.channels);
        std::vector<uint8_t> marked(plain.size(), 0);
        for (int y = 30; y <= 52; ++y)
            for (int x = 3; x <= 40; ++x)
                if (x >= 7 && y >= 5)
                    marked[plain.keyOf(valuesOf(t, c.channels, x - 7, y - 5).data())] = 255;
        const std::vector<uint8_t> spread = plainSpread(marked, c.channels, c.tolerance, 4096);

        engine->startAid(new Pinsel::AidSelectionNearColor(nullptr, 0, c.tolerance));
        ASSERT_EQ(engine->pushed.size(), 1u) << c.channels << " " << c.tolerance;
        FBitmap* sel = root->channel(0);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool inside = x >= 7 && y >= 5 && x < 7 + 150 && y < 5 + 90;
                const int want =
                    inside ? spread[plain.keyOf(valuesOf(t, c.channels, x - 7, y - 5).data())] * 257 : 0;
                ASSERT_EQ(sel->valueAt(Point(x, y)), want)
                    << c.channels << " channels, tolerance " << c.tolerance << " at " << x << "," << y;
            }
        ASSERT_NO_FATAL_FAILURE(expectOneStep(before));
    }
}

TEST_F(AidSelectionColorTest, SimilarColoursCancelledKeepTheSelection)
{
    colourLayer(3, 150, 90);
    selectRect(20, 20, 60, 50);
    const std::string before = snapshot(root.get());
    engine->progressDelay = 0;
    engine->keepGoing = false;
    engine->startAid(new Pinsel::AidSelectionNearColor(nullptr, 0, 100));
    EXPECT_EQ(snapshot(root.get()), before);
    EXPECT_EQ(engine->progressDepth, 0);
    EXPECT_EQ(engine->pendingDepth, 0);
}

TEST_F(AidSelectionColorTest, ToleranceOutsideItsRangeChangesNothing)
{
    colourLayer(3, 150, 90);
    selectRect(20, 20, 60, 50);
    const std::string before = snapshot(root.get());
    for (int t : {-1, 0x10000, -2147483647 - 1})
        engine->startAid(new Pinsel::AidSelectionNearColor(nullptr, 0, t));
    EXPECT_TRUE(engine->pushed.empty());
    EXPECT_EQ(snapshot(root.get()), before);
}

// Intersect keeps the selection's value where the range is full and
// drops it where the range is empty; subtract the other way round.
TEST_F(AidSelectionColorTest, ColourRangeIntersectsOrSubtracts)
{
    const struct {
        bool withSelection;
        int merge;
        bool bright;
    } cases[] = {{false, 0, false}, {true, 0, false}, {true, 1, false}, {false, 1, true}, {true, 0, true}};
    for (const auto& c : cases) {
        remake();
        // At the document's corner: the range is taken over whole tiles of
        // the layer from its corner on.
        FBitmap* t = colourLayer(3, 150, 90);
        t->setOffset(Point(0, 0));
        if (c.withSelection)
            selectRect(20, 20, 120, 70);
        const std::string before = snapshot(root.get());
        // A colour from inside the selection.
        ChannelValues reference;
        t->valuesAt(Point(60, 45), reference);
        Rect all;
        all.set(0, 0, 149, 89, false);
        std::unique_ptr<FBitmap> range(c.bright ? rangeSelect(*t, nullptr, 0x8000, 0, &all, RangeMidtones, 1, 1, 1)
                                                : rangeSelect(*t, &reference, 0x4000, 0, &all, 0, 1, 1, 1));
        ASSERT_NE(range, nullptr);
        if (c.bright)
            engine->startAid(new Pinsel::AidSelectionColorBright(nullptr, c.merge, 0, 0x8000, RangeMidtones));
        else
            engine->startAid(new Pinsel::AidSelectionColor(nullptr, c.merge, 0, reference, 0x4000));
        ASSERT_EQ(engine->pushed.size(), 1u) << c.withSelection << c.merge << c.bright << " "
                                             << (clip.messages.empty() ? "" : clip.messages.back());
        FBitmap* sel = root->channel(0);
        int partial = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool selected = !c.withSelection || (x >= 20 && x <= 120 && y >= 20 && y <= 70);
                const bool onLayer = x < 150 && y < 90;
                const int m = onLayer ? range->valueAt(Point(x, y)) : 0;
                const int got = sel->valueAt(Point(x, y));
                if (!selected) {
                    ASSERT_EQ(got, 0) << x << "," << y;
                    continue;
                }
                const int want = c.merge == 0 ? m : 0xFFFF - m;
                if (m == 0 || m == 0xFFFF)
                    ASSERT_EQ(got, want) << x << "," << y;
                else
                    ASSERT_NEAR(got, want, 257) << x << "," << y;
                partial += m != 0 && m != 0xFFFF;
            }
        EXPECT_GT(partial, 0) << "the fixture has no soft edge";
        ASSERT_NO_FATAL_FAILURE(expectOneStep(before));
    }
}

TEST_F(AidSelectionColorTest, BrightnessBandOutsideItsRangeChangesNothing)
{
    colourLayer(3, 150, 90);
    const std::string before = snapshot(root.get());
    engine->startAid(new Pinsel::AidSelectionColorBright(nullptr, 0, 0, 0x8000, 3));
    engine->startAid(new Pinsel::AidSelectionColor(nullptr, 2, 0, ChannelValues(Color16{1, 2, 3, 0xFFFF}), 10));
    EXPECT_TRUE(engine->pushed.empty());
    EXPECT_EQ(snapshot(root.get()), before);
}

TEST_F(AidSelectionColorTest, DisplayNames)
{
    EXPECT_STREQ(Pinsel::AidSelectionNearColor(nullptr, 0, 0).displayName(), "近似色選択");
    EXPECT_STREQ(Pinsel::AidSelectionColorBright(nullptr, 0, 0, 0, 0).displayName(), "色域選択");
}

} // namespace
} // namespace QV::tooltest
