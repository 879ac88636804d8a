/*
 * Checks what GlyphCompose adds to a layer's mask, where it clips, which tiles it announces to
 * undo recorders, and that undo brings the mask back. Some tests compose a small glyph or a table
 * of bytes and read the mask; two go through TextLayout::Render with a fake glyph source. The last
 * composes the same random glyphs with GlyphCompose and ReferenceGlyphCompose into equal layers
 * and compares masks, announcement logs and undo states. Recorders are plain pointers, set on a
 * layer or its mask for the time of a render and taken off again.
 */
#include "ui/palettes/text/GlyphCompose.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "engine/bitmap/UndoBase.h"
#include "engine/bitmap/undo/Undo.h"
#include "ui/palettes/text/TextLayout.h"
#include "ui/palettes/text/tests/FakeGlyphSource.h"
#include "ui/palettes/text/tests/GlyphComposeReference.h"
#include "ui/palettes/text/tests/TextLayers.h"

namespace glyph_compose_test {

// Counts how often each tile was announced.
class TileCounter : public QV::FBitmap::UndoBase {
public:
    // A new tile starts at 0 in the map, so a tile missing from it was not announced at all.
    void willModifyBlock(int tx, int ty) override { ++tiles[{tx, ty}]; }
    void apply(bool) override {}
    void discard() override {}
    int memorySize() override { return 0; }
    std::map<std::pair<int, int>, int> tiles;
};

struct LevelCase {
    uint8_t coverage;
    uint16_t before;
    uint16_t after;
};

class ComposeLevels : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ComposeLevels, AddAndHold)
{
    const LevelCase& c = GetParam();
    auto layer = textLayer(4, 4);
    layer->mask->setValueAt(QV::Point(1, 1), c.before, false);
    GlyphCompose compose(layer.get(), {0, 0, 4, 4});
    compose.compose(1, 1, &c.coverage, 1, 1, 1);
    EXPECT_EQ(layer->mask->valueAt(QV::Point(1, 1)), c.after);
}

// Coverage 32 gives 8160 >> 6 = 127 and adds 127 * 257 = 32639; added twice that makes 65278,
// still below full. Coverage 63 adds 251 * 257 = 64507, which leaves room for 1000 but not for
// 2000.
INSTANTIATE_TEST_SUITE_P(Cases, ComposeLevels,
                         ::testing::Values(LevelCase{0, 1234, 1234}, LevelCase{64, 0, 0xFFFF},
                                           LevelCase{64, 1234, 0xFFFF}, LevelCase{1, 0, 3 * 257},
                                           LevelCase{32, 0, 127 * 257}, LevelCase{32, 127 * 257, 2 * 127 * 257},
                                           LevelCase{63, 0, 251 * 257}, LevelCase{63, 1000, 251 * 257 + 1000}, LevelCase{63, 2000, 0xFFFF},
                                           LevelCase{32, 60000, 0xFFFF}));

// Every coverage byte over mask values across the range, in rows long
// enough for any vector width, against the plain rule: the level added,
// held at full.
TEST(GlyphCompose, EveryCoverageAddsItsLevelAndHolds)
{
    const uint16_t befores[] = {0, 1, 257, 1234, 32768, 40000, 65000, 65279, 65534, 65535};
    const int w = 256, h = int(std::size(befores));
    auto layer = textLayer(w + 3, h + 2);
    std::vector<uint8_t> cov(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Each row of 256 holds every byte value once. The shift by 37 per row moves a value
            // to other columns, so it isn't tested at one place in a vector only.
            cov[size_t(y) * w + x] = uint8_t(x + 37 * y);
            // The cast wraps: the row made from 0 holds 0, 65535 and 65534 in turn, so both ends
            // of the range meet in one row.
            layer->mask->setValueAt(QV::Point(x + 3, y + 2), uint16_t(befores[y] - (x % 3)), false);
        }
    GlyphCompose compose(layer.get(), {0, 0, w + 3, h + 2});
    // Starting at column 3 cuts each row at the tile edges into runs of 61, 64, 64, 64 and 3
    // pixels, so whole tile widths and short ends are both used.
    compose.compose(3, 2, cov.data(), w, h, w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t before = uint16_t(befores[y] - (x % 3));
            // Summed in 32 bits, so the true sum is known and the hold at full is worked out apart
            // from the 16-bit mask.
            const uint32_t sum = before + GlyphCompose::levelFor(cov[size_t(y) * w + x]);
            ASSERT_EQ(layer->mask->valueAt(QV::Point(x + 3, y + 2)), sum > 0xFFFF ? 0xFFFF : sum)
                << "coverage " << int(cov[size_t(y) * w + x]) << " over " << before;
        }
}

struct ClipCase {
    const char* name;
    TextRect placement;
    QV::Point maskOffset;
    int left, top;
    // Listed row by row, the order in which the test reads the mask, because the vectors are
    // compared element by element.
    std::vector<QV::Point> written;   // in mask coordinates
};

class ComposeClipping : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ComposeClipping, WritesOnlyInsideTargetAndMask)
{
    const ClipCase& c = GetParam();
    auto layer = textLayer(6, 5);
    layer->mask->setOffset(c.maskOffset);
    // The row step differs from the width on purpose: stepping by 2 would take the two zeros for
    // the second row and write only the first.
    const uint8_t cov[2 * 4] = {64, 64, 0, 0, 64, 64, 0, 0};   // 2 x 2, rows of 4
    GlyphCompose compose(layer.get(), c.placement);
    compose.compose(c.left, c.top, cov, 2, 2, 4);
    std::vector<QV::Point> written;
    for (int y = 0; y < layer->mask->height; ++y)
        for (int x = 0; x < layer->mask->width; ++x)
            if (layer->mask->valueAt(QV::Point(x, y)) != 0)
                written.push_back(QV::Point(x, y));
    EXPECT_EQ(written, c.written);
}

// A mask position is the glyph position less the placement and less the mask offset: x is 102 -
// 100 = 2 in PlacementMovesIt and 2 - 1 = 1 in MaskOffset. LeftTopCut leaves the glyph's lower
// right pixel, RightBottomCut its upper left one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposeClipping,
    ::testing::Values(
        ClipCase{"Inside", {0, 0, 6, 5}, {0, 0}, 2, 1, {{2, 1}, {3, 1}, {2, 2}, {3, 2}}},
        ClipCase{"PlacementMovesIt", {100, 200, 106, 205}, {0, 0}, 102, 201, {{2, 1}, {3, 1}, {2, 2}, {3, 2}}},
        ClipCase{"LeftTopCut", {0, 0, 6, 5}, {0, 0}, -1, -1, {{0, 0}}},
        ClipCase{"RightBottomCut", {0, 0, 6, 5}, {0, 0}, 5, 4, {{5, 4}}},
        ClipCase{"EntirelyOutside", {0, 0, 6, 5}, {0, 0}, 6, 0, {}},
        ClipCase{"MaskOffset", {0, 0, 6, 5}, {1, 1}, 2, 1, {{1, 0}, {2, 0}, {1, 1}, {2, 1}}},
        // The mask would take the glyph's right column; the target's edge cuts it.
        ClipCase{"TargetEdgeCutsBeforeMask", {0, 0, 6, 5}, {2, 0}, 5, 0, {{3, 0}, {3, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GlyphCompose, NoMaskOrLockedMaskIsLeftAlone)
{
    const uint8_t cov[4] = {64, 64, 64, 64};
    std::unique_ptr<QV::FBitmap> bare(QV::FBitmapRGB::create(4, 4, false, false, 16));
    GlyphCompose(bare.get(), {0, 0, 4, 4}).compose(0, 0, cov, 2, 2, 2);
    // Composing must not create a mask on a layer that has none.
    EXPECT_EQ(bare->mask, nullptr);

    auto layer = textLayer(4, 4);
    // Locked before the composer is built, so a composer that looks at the flag only in its
    // constructor, as the plain form does, sees it too.
    layer->mask->editable = 0;
    GlyphCompose(layer.get(), {0, 0, 4, 4}).compose(0, 0, cov, 2, 2, 2);
    EXPECT_EQ(maskValues(layer.get()), std::vector<uint16_t>(16, 0));
}

TEST(GlyphCompose, EachTouchedTileAnnouncedOncePerRender)
{
    FakeGlyphSource src;
    src.fallback = {{20, 30, 0, 8, 20, 0}, 64};
    TextLayout t;
    t.frame = {50, 40, 50, 40};
    t.SetText("ABCDEFGH");   // 160 wide from x 50: three tile columns
    TextRect r;
    ASSERT_TRUE(t.Measure(src, &r));
    auto layer = textLayer(300, 100);
    // No mask offset is set, so the tiles of layer and mask coincide and one expected map serves
    // both counters.
    TileCounter onTarget, onMask;
    layer->undoRecorder = &onTarget;
    layer->mask->undoRecorder = &onMask;
    // Neighbouring glyphs share tiles: A to D, at x 50, 70, 90 and 110, all reach column 1. A
    // count of 1 there shows that repeats are held back from glyph to glyph, not just within one.
    ASSERT_TRUE(t.Render(src, layer.get(), {0, 0, 300, 100}));
    // The counters are declared after the layer and die before it, so the layer must not keep
    // pointers to them.
    layer->undoRecorder = nullptr;
    layer->mask->undoRecorder = nullptr;
    // Glyphs cover x 50..209 and y 40..69: tile columns 0 to 3, rows 0 and 1.
    const std::map<std::pair<int, int>, int> expected = {{{0, 0}, 1}, {{1, 0}, 1}, {{2, 0}, 1}, {{3, 0}, 1},
                                                         {{0, 1}, 1}, {{1, 1}, 1}, {{2, 1}, 1}, {{3, 1}, 1}};
    EXPECT_EQ(onTarget.tiles, expected);
    EXPECT_EQ(onMask.tiles, expected);
}

TEST(GlyphCompose, UndoOfTheRenderRestoresTheMask)
{
    FakeGlyphSource src;
    src.fallback = {{20, 30, 0, 8, 20, 0}, 40};
    TextLayout t;
    t.antiAlias = 1;
    t.frame = {30, 20, 30, 20};
    t.SetText("ABCDEF");
    auto layer = textLayer(200, 90);
    // This pixel lies under the text, which covers x 30..149 and y 20..49. Undo must therefore
    // bring back a real value and can't pass by merely clearing the mask.
    layer->mask->setValueAt(QV::Point(70, 30), 1000, false);
    const std::vector<uint16_t> before = maskValues(layer.get());
    auto unit = std::make_unique<QV::FBitmap::Undo>(layer.get(), true);
    // Only the layer gets the unit as its recorder, not the mask, so the undo depends on the tiles
    // announced on the target.
    layer->undoRecorder = unit.get();
    ASSERT_TRUE(t.Render(src, layer.get(), {0, 0, 200, 90}));
    layer->undoRecorder = nullptr;
    const std::vector<uint16_t> after = maskValues(layer.get());
    ASSERT_NE(after, before);
    // Coverage 40 gives 10200 >> 6 = 159 and a level of 159 * 257 = 40863, so the pixel should
    // hold 41863.
    EXPECT_EQ(layer->mask->valueAt(QV::Point(70, 30)), 1000 + GlyphCompose::levelFor(40));
    // The same call goes both ways: the first takes the render back, the second puts it on again.
    unit->apply(true);
    EXPECT_EQ(maskValues(layer.get()), before);
    unit->apply(true);
    EXPECT_EQ(maskValues(layer.get()), after);
}

// Every announcement in its order.
class TileLog : public QV::FBitmap::UndoBase {
public:
    void willModifyBlock(int tx, int ty) override { tiles.emplace_back(tx, ty); }
    void apply(bool) override {}
    void discard() override {}
    int memorySize() override { return 0; }
    // A vector and not a map, because order and repeats matter: a tile told twice or at another
    // turn makes two logs differ.
    std::vector<std::pair<int, int>> tiles;
};

struct SameAsPlainCase {
    const char* name;
    int depth;   // of the mask
    int width, height;
    QV::Point maskOffset;
    TextRect placement;
    bool preset;   // mask values set before, some tiles left uniform
};

class ComposeSameAsPlain : public ::testing::TestWithParam<SameAsPlainCase> {};

// Glyphs of mixed coverage (empty rows and columns, levels past 64) at
// places overlapping each other and the edges, composed by the fast form
// and by the plain one into equal layers: the same mask, the same tiles
// announced in the same order, and an undo that restores the mask.
TEST_P(ComposeSameAsPlain, MaskAnnouncementsAndUndo)
{
    const SameAsPlainCase& c = GetParam();
    // The fixed seed makes every layer built here equal. The comparison of the two forms and the
    // later undo runs both rest on that.
    auto makeLayer = [&] {
        std::unique_ptr<QV::FBitmap> layer(QV::FBitmapRGB::create(c.width, c.height, false, false, 16));
        layer->resetMask(0, c.depth);
        layer->mask->setOffset(c.maskOffset);
        if (c.preset) {
            std::mt19937 rng(7);
            // Tiles whose column and row add up to a multiple of 3, such as 0, 0 and 3, 0, are
            // skipped and keep the value from resetMask.
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x)
                    if ((x / 64 + y / 64) % 3 != 0)
                        layer->mask->setValueAt(QV::Point(x, y), uint16_t(rng()), false);
        }
        return layer;
    };
    auto fast = makeLayer(), plain = makeLayer();
    const std::vector<uint16_t> before = maskValues(fast.get());
    ASSERT_EQ(before, maskValues(plain.get()));

    std::mt19937 rng(11);
    struct Glyph {
        int32_t left, top;
        int width, height, stride;
        std::vector<uint8_t> coverage;
    };
    std::vector<Glyph> glyphs;
    for (int k = 0; k < 24; ++k) {
        Glyph g;
        g.width = 1 + int(rng() % 150);
        g.height = 1 + int(rng() % 150);
        // Up to 4 bytes of padding follow each row and stay zero.
        g.stride = g.width + int(rng() % 5);
        // The left edge runs from 40 before the layer to 39 past its end, -40 to 339 for a width
        // of 300, so glyphs can be cut on either side or miss the layer. The remainder becomes int
        // before it is added, which keeps the sum signed.
        g.left = c.placement.left - 40 + int(rng() % uint32_t(c.width + 80));
        g.top = c.placement.top - 40 + int(rng() % uint32_t(c.height + 80));
        g.coverage.assign(size_t(g.stride) * g.height, 0);
        const int emptyRow = int(rng() % uint32_t(g.height)), emptyColumn = int(rng() % uint32_t(g.width));
        // About a quarter of the pixels are left at 0 and the others draw from 0..79, so 65..79
        // exercise the clamp at 64.
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                if (y != emptyRow && x != emptyColumn && rng() % 4 != 0)
                    g.coverage[size_t(y) * g.stride + x] = uint8_t(rng() % 80);
        glyphs.push_back(std::move(g));
    }
    // A glyph without a set pixel and a glyph wholly set.
    glyphs.push_back({c.placement.left + 3, c.placement.top + 5, 70, 70, 72, std::vector<uint8_t>(72 * 70, 0)});
    // With no mask offset this covers tiles 1, 0 and 2, 0 to their last pixel and drives them to
    // 0xFFFF whatever they held.
    glyphs.push_back({c.placement.left + 64, c.placement.top, 128, 64, 128, std::vector<uint8_t>(128 * 64, 64)});

    TileLog fastTarget, fastMask, plainTarget, plainMask;
    fast->undoRecorder = &fastTarget;
    fast->mask->undoRecorder = &fastMask;
    plain->undoRecorder = &plainTarget;
    plain->mask->undoRecorder = &plainMask;
    {
        // One composer of each form takes all the glyphs, since a tile is to be told once over the
        // whole run. A new composer per glyph would forget the tiles already told.
        GlyphCompose f(fast.get(), c.placement);
        ReferenceGlyphCompose p(plain.get(), c.placement);
        for (const Glyph& g : glyphs) {
            f.compose(g.left, g.top, g.coverage.data(), g.width, g.height, g.stride);
            p.compose(g.left, g.top, g.coverage.data(), g.width, g.height, g.stride);
        }
    }
    fast->undoRecorder = fast->mask->undoRecorder = nullptr;
    plain->undoRecorder = plain->mask->undoRecorder = nullptr;
    const std::vector<uint16_t> after = maskValues(fast.get());
    EXPECT_EQ(after, maskValues(plain.get()));
    // Without this the test would also pass if neither form wrote anything.
    EXPECT_NE(after, before);
    EXPECT_EQ(fastTarget.tiles, plainTarget.tiles);
    EXPECT_EQ(fastMask.tiles, plainMask.tiles);

    // The same glyphs again under an undo unit of the layer: taken back
    // and done again as the plain form's are; wholly where the mask lies
    // on the layer.
    auto undone = [&](bool useFast) {
        // A fresh layer for each run, equal to the first ones, so the states can be held against
        // before and after.
        auto layer = makeLayer();
        auto unit = std::make_unique<QV::FBitmap::Undo>(layer.get(), true);
        layer->undoRecorder = unit.get();
        {
            GlyphCompose f(layer.get(), c.placement);
            ReferenceGlyphCompose p(layer.get(), c.placement);
            for (const Glyph& g : glyphs) {
                if (useFast)
                    f.compose(g.left, g.top, g.coverage.data(), g.width, g.height, g.stride);
                else
                    p.compose(g.left, g.top, g.coverage.data(), g.width, g.height, g.stride);
            }
        }
        layer->undoRecorder = nullptr;
        // The states are, in order, the composed mask, the mask taken back and the mask done
        // again.
        std::vector<std::vector<uint16_t>> states{maskValues(layer.get())};
        unit->apply(true);
        states.push_back(maskValues(layer.get()));
        unit->apply(true);
        states.push_back(maskValues(layer.get()));
        return states;
    };
    const auto fastStates = undone(true);
    EXPECT_EQ(fastStates, undone(false));
    EXPECT_EQ(fastStates[0], after);
    EXPECT_EQ(fastStates[2], after);
    // With an offset, the state taken back is only required to match the plain form's, by the
    // comparison above.
    if (c.maskOffset.x == 0 && c.maskOffset.y == 0) {
        EXPECT_EQ(fastStates[1], before);
    }
}

// Width 257 and height 131 leave a last tile column 1 pixel wide and a last row 3 high. Offset 64,
// -128 takes the plain form's whole-tile branch, while -5, 9 and 13, -2 take its pixel by pixel
// one.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposeSameAsPlain,
    ::testing::Values(SameAsPlainCase{"Fresh16", 16, 300, 200, {0, 0}, {0, 0, 300, 200}, false},
                      SameAsPlainCase{"Preset16", 16, 300, 200, {0, 0}, {0, 0, 300, 200}, true},
                      SameAsPlainCase{"Placed16", 16, 257, 131, {0, 0}, {-70, 33, 187, 164}, true},
                      SameAsPlainCase{"TileOffset16", 16, 300, 200, {64, -128}, {0, 0, 300, 200}, true},
                      SameAsPlainCase{"PixelOffset16", 16, 300, 200, {-5, 9}, {0, 0, 300, 200}, true},
                      SameAsPlainCase{"Fresh8", 8, 300, 200, {0, 0}, {0, 0, 300, 200}, false},
                      SameAsPlainCase{"Preset8", 8, 300, 200, {0, 0}, {0, 0, 300, 200}, true},
                      SameAsPlainCase{"PixelOffset8", 8, 300, 200, {13, -2}, {0, 0, 300, 200}, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace glyph_compose_test
