// Similar colours and colour range: the table's separable spreading against
// the plain per-key rule on random tables, the whole Aid against a plain
// marking, spreading and lookup on grey, RGB and CMYK layers, and the
// colour range intersecting or subtracting.
#include <algorithm>
#include <array>
#include <cstdlib>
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

// The range a pixel is in, by the formulas themselves: the likeness of two
// colours (shape, darkest and brightest channel all compared), or the
// brightness of a band; the tolerance keeps its top levels.
uint32_t rangeScaled(uint32_t x) { return x + (x >> 15); }

uint32_t rangeLikeness(const uint16_t a[3], const uint16_t b[3])
{
    const int lowA = std::min({a[0], a[1], a[2]}), highA = std::max({a[0], a[1], a[2]});
    const int lowB = std::min({b[0], b[1], b[2]}), highB = std::max({b[0], b[1], b[2]});
    uint32_t s = 0xFFFF;
    for (int i = 0; i < 3; ++i)
        s = std::min<uint32_t>(s, 0xFFFF - std::abs((a[i] - lowA) - (b[i] - lowB)));
    s = (s * rangeScaled(0xFFFF - std::abs(highA - highB))) >> 16;
    return (s * rangeScaled(0xFFFF - std::abs(lowA - lowB))) >> 16;
}

uint32_t rangeBrightness(const uint16_t p[3], int band)
{
    const uint32_t luma = (76u * p[0] + 151u * p[1] + 29u * p[2]) >> 8;
    if (band == RangeShadows)
        return 0xFFFF - luma;
    if (band == RangeMidtones) {
        const uint32_t l = luma >= 0x8000 ? 0xFFFF - luma : luma;
        return 2 * l + (l & 1);
    }
    return luma;
}

// Only the measure's top `tolerance` levels count, stretched straight over
// the whole scale: 65535 - tolerance and below give 0, 65535 gives 65535,
// rounded down between.
uint32_t rangeKept(uint32_t measure, uint32_t tolerance)
{
    const uint32_t bottom = 0xFFFF - tolerance;
    return measure <= bottom ? 0 : (measure - bottom) * 0xFFFF / tolerance;
}

// A photograph of sorts on the layer: a hue wheel falling to black and to
// white, patches of the six families' pure colours, of orange and greys,
// a clear corner and a half-clear strip, with grain.
void paintRangePhoto(FBitmap* layer)
{
    const int w = layer->width, h = layer->height;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t grain = (uint32_t(x) * 2654435761u ^ uint32_t(y) * 97u) >> 26;   // 0..63
            // Hue along x in six sectors, lightness along y.
            const int hue = x * 1536 / w, f = hue % 256, sector = hue / 256;
            const int up = f, down = 255 - f;
            const int rgb[6][3] = {{255, up, 0}, {down, 255, 0}, {0, 255, up},
                                   {0, down, 255}, {up, 0, 255}, {255, 0, down}};
            const int light = y * 512 / h - 256;   // -256 .. 255
            int c[3];
            for (int k = 0; k < 3; ++k) {
                const int v = rgb[sector][k];
                c[k] = light < 0 ? v * (256 + light) / 256 : v + (255 - v) * light / 256;
                c[k] = std::clamp(c[k] * 257 + int(grain) * 40 - 1260, 0, 0xFFFF);
            }
            const int patch = (y / 12 == 3 && x % 20 < 12) ? x / 20 : -1;
            const int pure[10][3] = {{255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {0, 0, 255},
                                     {255, 0, 255}, {255, 128, 0}, {255, 255, 255}, {0, 0, 0}, {128, 128, 128}};
            if (patch >= 0 && patch < 10)
                for (int k = 0; k < 3; ++k)
                    c[k] = pure[patch][k] * 257;
            layer->setValuesAt(Point(x, y),
                               ChannelValues(Color16{uint16_t(c[0]), uint16_t(c[1]), uint16_t(c[2]), 0xFFFF}), false);
            uint16_t alpha = 0xFFFF;
            if (x < 24 && y < 20)
                alpha = 0;
            else if (y >= h - 10)
                alpha = 0x0101;
            layer->mask->setValueAt(Point(x, y), alpha, false);
        }
}

// Add and remove, over every kind of the range list (the six families, a
// picked colour, the three bands) at the list's least, middle and whole
// tolerance, with and without a selection, on 8- and 16-bit pictures, the
// layer in place or moved: the new selection is the old one times the
// range (add) or times what is left of it (remove), sample for sample, as
// the channel keeps it (the high byte; the range as the layer's depth
// keeps it, 8 bits for a colour layer). A result that selects nothing is
// taken back with the message.
TEST_F(AidSelectionColorTest, ColourRangeIsTheSelectionTimesTheRangeOrItsInverse)
{
    struct Kind {
        const char* name;
        int band;   // -1: a colour
        Color16 colour;
    };
    const Kind kinds[] = {
        {"reds", -1, {0xFFFF, 0, 0, 0xFFFF}},      {"yellows", -1, {0xFFFF, 0xFFFF, 0, 0xFFFF}},
        {"greens", -1, {0, 0xFFFF, 0, 0xFFFF}},    {"cyans", -1, {0, 0xFFFF, 0xFFFF, 0xFFFF}},
        {"blues", -1, {0, 0, 0xFFFF, 0xFFFF}},     {"magentas", -1, {0xFFFF, 0, 0xFFFF, 0xFFFF}},
        {"picked", -1, {0x8080, 0x3030, 0xC0C0, 0xFFFF}}, {"highlights", RangeHighlights, {}},
        {"midtones", RangeMidtones, {}},           {"shadows", RangeShadows, {}},
    };
    // The dialog's 0, 100 and 200: (t + 1) * 65535 / 201.
    const uint16_t tolerances[] = {326, 32930, 0xFFFF};
    int rejected = 0, partial = 0;
    for (int depth : {8, 16})
        for (const Point shift : {Point(0, 0), Point(23, 11)}) {
            makeDocument(depth, true);
            QVGlobal::install(&clip);
            paintRangePhoto(layer);
            layer->setOffset(shift);
            // The picture as the layer holds it.
            std::vector<std::array<uint16_t, 3>> pixels(size_t(kW) * kH);
            std::vector<uint16_t> alpha(size_t(kW) * kH);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) {
                    ChannelValues v;
                    layer->valuesAt(Point(x, y), v);
                    for (int c = 0; c < 3; ++c)
                        pixels[size_t(y) * kW + x][size_t(c)] = *v.at(c);
                    alpha[size_t(y) * kW + x] = layer->mask->valueAt(Point(x, y));
                }
            for (const Kind& kind : kinds)
                for (uint16_t tolerance : tolerances)
                    for (int merge : {0, 1})
                        for (bool withSelection : {false, true}) {
                            const std::string what = std::string(kind.name) + " tolerance " +
                                                     std::to_string(tolerance) + (merge ? " removed" : " added") +
                                                     (withSelection ? " from a selection" : "") + " depth " +
                                                     std::to_string(depth) + " shift " + std::to_string(shift.x);
                            // A selection with a soft left edge, or none.
                            dropSelection();
                            if (withSelection) {
                                selectRect(30, 20, 170, 130);
                                for (int y = 20; y <= 130; ++y)
                                    for (int x = 30; x < 50; ++x)
                                        root->channel(0)->setValueAt(Point(x, y), uint16_t((x - 29) * 3200), false);
                            }
                            const std::string before = snapshot(root.get());
                            std::vector<uint16_t> old(size_t(kW) * kH, 0xFFFF);
                            if (withSelection)
                                for (int y = 0; y < kH; ++y)
                                    for (int x = 0; x < kW; ++x)
                                        old[size_t(y) * kW + x] = root->channel(0)->valueAt(Point(x, y));
                            std::vector<uint16_t> want(old.size());
                            bool any = false;
                            for (int y = 0; y < kH; ++y)
                                for (int x = 0; x < kW; ++x) {
                                    const int lx = x - shift.x, ly = y - shift.y;
                                    uint32_t range = 0;
                                    if (lx >= 0 && ly >= 0 && alpha[size_t(ly) * kW + lx] != 0) {
                                        const uint16_t* p = pixels[size_t(ly) * kW + lx].data();
                                        const uint16_t ref[3] = {kind.colour.r, kind.colour.g, kind.colour.b};
                                        range = rangeKept(kind.band < 0 ? rangeLikeness(p, ref) : rangeBrightness(p, kind.band),
                                                            tolerance);
                                        range = (range >> 8) * 257;
                                    }
                                    const uint32_t o = old[size_t(y) * kW + x];
                                    const uint32_t n = (o * rangeScaled(merge ? 0xFFFF - range : range)) >> 16;
                                    want[size_t(y) * kW + x] = uint16_t((n >> 8) * 257);
                                    any = any || n >= 256;
                                    partial += range != 0 && range != 0xFFFF;
                                }
                            engine->pushed.clear();
                            clip.messages.clear();
                            if (kind.band < 0)
                                engine->startAid(new Pinsel::AidSelectionColor(nullptr, merge, 0,
                                                                               ChannelValues(kind.colour), tolerance));
                            else
                                engine->startAid(
                                    new Pinsel::AidSelectionColorBright(nullptr, merge, 0, tolerance, kind.band));
                            // Each row is told on its own; every row starts
                            // from its own selection.
                            if (!any) {
                                ++rejected;
                                EXPECT_TRUE(engine->pushed.empty()) << what;
                                EXPECT_EQ(clip.messages, std::vector<std::string>{"有効な選択範囲ができませんでした。"})
                                    << what;
                                EXPECT_EQ(snapshot(root.get()), before) << what;
                                continue;
                            }
                            EXPECT_TRUE(clip.messages.empty()) << what;
                            if (engine->pushed.size() != 1u) {
                                ADD_FAILURE() << what << ": " << engine->pushed.size() << " undo records";
                                continue;
                            }
                            FBitmap* sel = root->channel(0);
                            int wrong = 0;
                            for (int y = 0; y < kH; ++y)
                                for (int x = 0; x < kW; ++x)
                                    if (sel->valueAt(Point(x, y)) != want[size_t(y) * kW + x] && ++wrong <= 3)
                                        ADD_FAILURE() << what << " at " << x << "," << y << ": "
                                                      << sel->valueAt(Point(x, y)) << " for "
                                                      << want[size_t(y) * kW + x];
                            EXPECT_EQ(wrong, 0) << what;
                            engine->pushed.back()->apply(true);
                            EXPECT_EQ(snapshot(root.get()), before) << what << ", undone";
                        }
        }
    // The picture leaves some rows empty and gives soft edges.
    EXPECT_GT(rejected, 0);
    EXPECT_GT(partial, 0);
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
