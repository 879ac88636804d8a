#include "ui/palettes/text/GlyphCompose.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "engine/bitmap/UndoBase.h"
#include "engine/bitmap/undo/Undo.h"
#include "ui/palettes/text/TextLayout.h"
#include "ui/palettes/text/tests/FakeGlyphSource.h"
#include "ui/palettes/text/tests/TextLayers.h"

namespace glyph_compose_test {

// Counts how often each tile was announced.
class TileCounter : public QV::FBitmap::UndoBase {
public:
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
            cov[size_t(y) * w + x] = uint8_t(x + 37 * y);
            layer->mask->setValueAt(QV::Point(x + 3, y + 2), uint16_t(befores[y] - (x % 3)), false);
        }
    GlyphCompose compose(layer.get(), {0, 0, w + 3, h + 2});
    compose.compose(3, 2, cov.data(), w, h, w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t before = uint16_t(befores[y] - (x % 3));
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
    std::vector<QV::Point> written;   // in mask coordinates
};

class ComposeClipping : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ComposeClipping, WritesOnlyInsideTargetAndMask)
{
    const ClipCase& c = GetParam();
    auto layer = textLayer(6, 5);
    layer->mask->setOffset(c.maskOffset);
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
    EXPECT_EQ(bare->mask, nullptr);

    auto layer = textLayer(4, 4);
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
    TileCounter onTarget, onMask;
    layer->undoRecorder = &onTarget;
    layer->mask->undoRecorder = &onMask;
    ASSERT_TRUE(t.Render(src, layer.get(), {0, 0, 300, 100}));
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
    layer->mask->setValueAt(QV::Point(70, 30), 1000, false);
    const std::vector<uint16_t> before = maskValues(layer.get());
    auto unit = std::make_unique<QV::FBitmap::Undo>(layer.get(), true);
    layer->undoRecorder = unit.get();
    ASSERT_TRUE(t.Render(src, layer.get(), {0, 0, 200, 90}));
    layer->undoRecorder = nullptr;
    const std::vector<uint16_t> after = maskValues(layer.get());
    ASSERT_NE(after, before);
    EXPECT_EQ(layer->mask->valueAt(QV::Point(70, 30)), 1000 + GlyphCompose::levelFor(40));
    unit->apply(true);
    EXPECT_EQ(maskValues(layer.get()), before);
    unit->apply(true);
    EXPECT_EQ(maskValues(layer.get()), after);
}

} // namespace glyph_compose_test
