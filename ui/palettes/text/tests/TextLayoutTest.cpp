/*
 * Drives the text layout with a fake glyph source whose metrics are fixed, so line lengths,
 * rectangles and mask pixels can be worked out by hand and compared exactly. The usual path is to
 * set the layout's fields, call SetText, let Measure fill a rectangle, make a layer from its size,
 * and let Render draw into the layer's mask. Measure comes before Render there because the layer's
 * size and position come from the rectangle it returns. The bold drawing point and the glyph
 * matrix are checked straight from tables of inputs and results.
 */
#include "ui/palettes/text/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/palettes/text/BoldSmooth.h"
#include "ui/palettes/text/tests/FakeGlyphSource.h"
#include "ui/palettes/text/tests/TextLayers.h"

// The fake's default glyph: black box 4 x 6, origin (1, 7), cell increments
// (6, -6); ascent 8 and descent 2, so lines are 10 high and start 4 long.
namespace text_layout_test {

// The name becomes the test's suffix through the lambda at the instantiation, so GoogleTest needs
// it to be unique in its table and made of letters, digits or underscores.
struct LineCase {
    const char* name;
    std::string text;
    int alignment;
    int32_t length;
};

class MeasureLineCases : public ::testing::TestWithParam<LineCase> {};

TEST_P(MeasureLineCases, Length)
{
    const LineCase& c = GetParam();
    FakeGlyphSource src;
    src.glyphs[0x41] = {{4, 6, -3, 7, 6, -6}, 64};   // 'A' starts left of its origin
    TextLayout t;
    t.alignment = c.alignment;
    // MeasureLine is called directly here, so vertical is set by hand to match the alignment. The
    // tests that go through Measure set only the alignment, where 3 to 5 mean vertical text.
    t.vertical = c.alignment >= 3 && c.alignment <= 5;
    int32_t len = 0, h = 0;
    ASSERT_TRUE(t.MeasureLine(src, c.text.data(), c.text.size(), len, h));
    EXPECT_EQ(h, 10);
    EXPECT_EQ(len, c.length);
}

// The expected length is 4, plus 6 per character, plus the first origin without its sign. AB gives
// 4 + 12 + 3 = 19 because A's origin is -3, while BA gives 17 since B's origin of 1 comes first.
// The vertical case takes the y values, 4 + 12 + 7 = 23, so the sign of the -6 step is dropped
// too.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureLineCases,
    ::testing::Values(LineCase{"Empty", "", 0, 4}, LineCase{"OneChar", "B", 0, 4 + 6 + 1},
                      LineCase{"TwoChars", "BC", 0, 4 + 12 + 1},
                      LineCase{"FirstOriginMagnitude", "AB", 0, 4 + 12 + 3},
                      LineCase{"OnlyTheFirstOrigin", "BA", 0, 4 + 12 + 1},
                      LineCase{"DoubleByteCountsOnce", "\x82\xA0\x82\xA1", 0, 4 + 12 + 1},
                      LineCase{"VerticalUsesY", "BC", 3, 4 + 12 + 7}),
    [](const auto& info) { return std::string(info.param.name); });

struct MeasureCase {
    const char* name;
    std::string text;
    int alignment;
    int lineSpacing;
    int charSpacing;
    int lines;
    int longest;
    TextRect rect;
};

class MeasureCases : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(MeasureCases, LinesAndRectangle)
{
    const MeasureCase& c = GetParam();
    FakeGlyphSource src;
    TextLayout t;
    // A frame without size is only an anchor: horizontal text grows right and down from (100, 50),
    // while vertical columns grow to the left and keep 100 as their right edge.
    t.frame = {100, 50, 100, 50};
    t.alignment = c.alignment;
    t.lineSpacingPixels = c.lineSpacing;
    t.charSpacingPixels = c.charSpacing;
    ASSERT_TRUE(t.SetText(c.text.c_str()));
    TextRect r;
    ASSERT_TRUE(t.Measure(src, &r));
    EXPECT_EQ(t.lineCount, c.lines);
    EXPECT_EQ(t.longestLine, c.longest);
    EXPECT_EQ(r, c.rect) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
}

// The extent across the lines is lines * 10 plus the gaps between them: A and BCD with a gap of 5
// give 2 * 10 + 5 = 25 high and 4 + 18 + 1 = 23 wide. Three double-byte characters get two gaps of
// 10, so 23 + 20 = 43. When the longest line is 0 the result is the frame itself, though the line
// count still follows the breaks.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeasureCases,
    ::testing::Values(
        MeasureCase{"OneLine", "AB", 0, 0, 0, 1, 17, {100, 50, 117, 60}},
        MeasureCase{"EndingBreakAddsALine", "AB\r\n", 0, 0, 0, 2, 17, {100, 50, 117, 70}},
        MeasureCase{"CarriageReturnCountsNothing", "A\rB", 0, 0, 0, 1, 11, {100, 50, 111, 60}},
        MeasureCase{"LongestLineWithGap", "A\nBCD", 0, 5, 0, 2, 23, {100, 50, 123, 75}},
        MeasureCase{"SpacingOncePerCharacter", "\x82\xA0\x82\xA1\x82\xA2", 0, 0, 10, 1, 23 + 20,
                    {100, 50, 143, 60}},
        MeasureCase{"VerticalColumnsLeftward", "A\nBC", 3, 5, 0, 2, 23, {75, 50, 100, 73}},
        MeasureCase{"OutOfRangeAlignmentIsHorizontal", "AB", 9, 0, 0, 1, 17, {100, 50, 117, 60}},
        MeasureCase{"EmptyTextGivesTheFrame", "", 0, 0, 0, 1, 0, {100, 50, 100, 50}},
        MeasureCase{"OnlyBreaksGiveTheFrame", "\r\n", 0, 0, 0, 2, 0, {100, 50, 100, 50}}),
    [](const auto& info) { return std::string(info.param.name); });

// No text at all is a failure, unlike an empty text, which succeeds and gives back the frame.
TEST(TextLayoutMeasure, NoTextFails)
{
    FakeGlyphSource src;
    TextLayout t;
    TextRect r;
    EXPECT_FALSE(t.Measure(src, &r));
}

TEST(TextLayoutMeasure, GlyphFailureFails)
{
    FakeGlyphSource src;
    src.failCode = 'B';
    TextLayout t;
    t.SetText("AB");
    // The rectangle is optional, so null is passed and the failure comes back through the result
    // alone.
    EXPECT_FALSE(t.Measure(src, nullptr));
}

// The frame and the glyph boxes share one coordinate system. The test hands r to expectedMask so
// that the boxes can be compared with a layer whose pixel (0, 0) is r's top-left corner.
struct RenderCase {
    const char* name;
    std::string text;
    int alignment;
    int lineSpacing;
    int charSpacing;
    TextRect frame;
    std::vector<MaskBox> glyphs;   // 4 x 6 each
};

class RenderCases : public ::testing::TestWithParam<RenderCase> {};

// LeftAligned in numbers: the pen starts at 10, A's origin moves it to 11 and the box lands at 11
// + 1 = 12; after a step of 6, B lands at 18. The top is 10 + 8 - 7 = 11. Right alignment shifts a
// shorter line by the whole difference, 17 - 11 = 6, and centring by half of it, 3.
TEST_P(RenderCases, GlyphsLandWhereTheLayoutPutsThem)
{
    const RenderCase& c = GetParam();
    FakeGlyphSource src;
    TextLayout t;
    t.frame = c.frame;
    t.alignment = c.alignment;
    t.lineSpacingPixels = c.lineSpacing;
    t.charSpacingPixels = c.charSpacing;
    ASSERT_TRUE(t.SetText(c.text.c_str()));
    TextRect r;
    ASSERT_TRUE(t.Measure(src, &r));
    // The layer includes the right and bottom edges of the rectangle, hence the + 1: a rectangle
    // 17 wide needs 18 columns.
    const int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
    auto layer = textLayer(w, h);
    ASSERT_TRUE(t.Render(src, layer.get(), r));
    EXPECT_EQ(maskValues(layer.get()), expectedMask(w, h, r, c.glyphs));
}

// Horizontal: left = pen x + origin x, top = pen y + ascent - origin y; the
// first character of a line moves the pen by its origin first. Vertical:
// left = pen x + origin x - ascent, top = pen y - origin y.
INSTANTIATE_TEST_SUITE_P(
    Cases, RenderCases,
    ::testing::Values(
        RenderCase{"LeftAligned", "AB", 0, 0, 0, {10, 10, 10, 10}, {{12, 11, 4, 6}, {18, 11, 4, 6}}},
        RenderCase{"CharacterSpacing", "AB", 0, 0, 3, {10, 10, 10, 10}, {{12, 11, 4, 6}, {21, 11, 4, 6}}},
        RenderCase{"RightAligned", "A\nBC", 2, 0, 0, {10, 10, 10, 10},
                   {{18, 11, 4, 6}, {12, 21, 4, 6}, {18, 21, 4, 6}}},
        RenderCase{"Centred", "A\nBC", 1, 0, 0, {10, 10, 10, 10},
                   {{15, 11, 4, 6}, {12, 21, 4, 6}, {18, 21, 4, 6}}},
        RenderCase{"LineSpacingMovesDown", "A\r\nB", 0, 4, 0, {10, 10, 10, 10}, {{12, 11, 4, 6}, {12, 25, 4, 6}}},
        RenderCase{"OutOfRangeAlignmentIsLeft", "AB", 7, 0, 0, {10, 10, 10, 10}, {{12, 11, 4, 6}, {18, 11, 4, 6}}},
        RenderCase{"VerticalTop", "A\nB", 3, 2, 0, {50, 10, 50, 10}, {{43, 10, 4, 6}, {31, 10, 4, 6}}},
        RenderCase{"VerticalBottom", "A\nBC", 5, 0, 0, {50, 10, 50, 10},
                   {{43, 16, 4, 6}, {33, 10, 4, 6}, {33, 16, 4, 6}}},
        RenderCase{"VerticalMiddle", "A\nBC", 4, 0, 0, {50, 10, 50, 10},
                   {{43, 13, 4, 6}, {33, 10, 4, 6}, {33, 16, 4, 6}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLayoutRender, GreyCoverageAddsWhereGlyphsOverlap)
{
    FakeGlyphSource src;
    // The box is 4 wide but the step is 2, so B begins two pixels into A. Origin y equals the
    // ascent of 8, which puts the single row at y 0.
    src.fallback = {{4, 1, 0, 8, 2, 0}, 32};   // advances by half the box
    TextLayout t;
    t.antiAlias = 1;
    t.SetText("AB");
    TextRect r;
    ASSERT_TRUE(t.Measure(src, &r));
    auto layer = textLayer(r.right - r.left + 1, r.bottom - r.top + 1);
    ASSERT_TRUE(t.Render(src, layer.get(), r));
    QV::FBitmap* m = layer->mask;
    // Pen starts at 0 (origin 0); A covers 0..3, B 2..5 of row 0.
    const std::vector<uint16_t> row = {32639, 32639, 65278, 65278, 32639, 32639, 0};
    // Pixels 2 and 3 hold 2 * 32639 = 65278, so the coverage of both glyphs is summed and not
    // replaced. Pixel 6 is the first one past B.
    for (int x = 0; x < int(row.size()); ++x)
        EXPECT_EQ(m->valueAt(QV::Point(x, 0)), row[size_t(x)]) << x;
}

TEST(TextLayoutRender, OneBitRowsWiderThanAWord)
{
    FakeGlyphSource src;
    // At 33 pixels a one-bit row needs a second 32-bit word, and the last pixel comes from it.
    src.fallback = {{33, 2, 0, 8, 34, 0}, 64};
    TextLayout t;
    TextLayout::Glyph g;
    ASSERT_TRUE(t.GetGlyph(src, 'A', g, 8, false));
    ASSERT_EQ(g.width, 33);
    // Unpacked rows are padded to a multiple of 4, so 33 becomes 36. A set bit turns into 64, and
    // the three padding bytes stay 0.
    EXPECT_EQ(g.stride, 36);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 36; ++x)
            EXPECT_EQ(g.pixels[size_t(y * 36 + x)], x < 33 ? 64 : 0) << x << "," << y;
}

TEST(TextLayoutRender, GlyphWithoutPixelsStillAdvances)
{
    FakeGlyphSource src;
    // A space with no box and a step of 6. The pen goes from 0 to 6 and A's origin adds 1, which
    // puts its box at x 7.
    src.glyphs[' '] = {{0, 0, 0, 0, 6, 0}, 64};
    TextLayout t;
    t.SetText(" A");
    TextRect r;
    ASSERT_TRUE(t.Measure(src, &r));
    const int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
    auto layer = textLayer(w, h);
    ASSERT_TRUE(t.Render(src, layer.get(), r));
    EXPECT_EQ(maskValues(layer.get()), expectedMask(w, h, r, {{7, 1, 4, 6}}));
}

struct GlyphFaultCase {
    const char* name;
    GlyphMetrics metrics;
    int32_t extraBytes;
    int antiAlias;
};

class GlyphFaults : public ::testing::TestWithParam<GlyphFaultCase> {};

// Render is called without Measure, so the refusal has to come from Render's own path. The odd
// metrics belong to B alone, while extraBytes is set on the source as a whole.
TEST_P(GlyphFaults, AreRefusedAndEndTheRender)
{
    const GlyphFaultCase& c = GetParam();
    FakeGlyphSource src;
    src.glyphs['B'] = {c.metrics, 64};
    src.extraBytes = c.extraBytes;
    TextLayout t;
    t.antiAlias = c.antiAlias;
    t.SetText("AB");
    auto layer = textLayer(40, 20);
    EXPECT_FALSE(t.Render(src, layer.get(), {0, 0, 40, 20}));
}

// The huge box is one over kMaxGlyphSide, the smallest width past the limit. The missing byte is
// tried with antiAlias 1 and 0 because both kinds of image have to be checked for length.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlyphFaults,
    ::testing::Values(GlyphFaultCase{"NegativeBox", {-4, 6, 1, 7, 6, 0}, 0, 0},
                      GlyphFaultCase{"HugeBox", {TextLayout::kMaxGlyphSide + 1, 6, 1, 7, 6, 0}, 0, 0},
                      GlyphFaultCase{"ShortGreyImage", {4, 6, 1, 7, 6, 0}, -1, 1},
                      GlyphFaultCase{"ShortMonoImage", {4, 6, 1, 7, 6, 0}, -1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextLayoutRender, FailingGlyphEndsTheRender)
{
    FakeGlyphSource src;
    TextLayout t;
    t.SetText("AB");
    TextRect r;
    ASSERT_TRUE(t.Measure(src, &r));
    auto layer = textLayer(30, 20);
    // Set only after Measure has succeeded, so the failure can come only from Render.
    src.failCode = 'B';
    EXPECT_FALSE(t.Render(src, layer.get(), r));
}

TEST(TextLayoutBold, ImageIsTwiceThePlainBox)
{
    FakeGlyphSource src;
    TextLayout t;
    t.bold = 1;
    t.SetText("A");
    TextRect r;
    ASSERT_TRUE(t.Measure(src, &r));
    const int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
    auto layer = textLayer(w, h);
    ASSERT_TRUE(t.Render(src, layer.get(), r));
    // One character has to cause exactly one bold drawing call. Its image is 2 * 4 by 2 * 6, and
    // the plain glyph's place is (2, 1), so a box one pixel inside the image ends up at (3, 2) in
    // the mask.
    ASSERT_EQ(src.boldCalls.size(), 1u);
    const auto& call = src.boldCalls[0];
    EXPECT_EQ(call.width, 8);
    EXPECT_EQ(call.height, 12);
    // Drawn at (1 - origin x, origin y - ascent + 1): the box lands at (1, 1)
    // of the image, whose top-left is the plain glyph's place.
    EXPECT_EQ(call.x, 0);
    EXPECT_EQ(call.y, 0);
    EXPECT_EQ(maskValues(layer.get()), expectedMask(w, h, r, {{3, 2, 4, 6}}));
}

struct BoldPointCase {
    const char* name;
    int32_t originX, originY, ascent;
    bool vertical;
    BoldPoint expected;
};

class BoldPoints : public ::testing::TestWithParam<BoldPointCase> {};

TEST_P(BoldPoints, Placement)
{
    const BoldPointCase& c = GetParam();
    EXPECT_EQ(boldDrawPoint(c.originX, c.originY, c.ascent, c.vertical), c.expected);
}

// Horizontal points are (1 - originX, originY - ascent + 1): 1 - 2 = -1 and 15 - 18 + 1 = -2.
// Vertical points are (ascent - originX + 1, originY + 1): 18 - 2 + 1 = 17 and 15 + 1 = 16.
INSTANTIATE_TEST_SUITE_P(Cases, BoldPoints,
                         ::testing::Values(BoldPointCase{"Horizontal", 2, 15, 18, false, {-1, -2}},
                                           BoldPointCase{"HorizontalNegativeOrigin", -3, 20, 18, false, {4, 3}},
                                           BoldPointCase{"Vertical", 2, 15, 18, true, {17, 16}},
                                           BoldPointCase{"VerticalNegativeOrigin", -3, -1, 18, true, {22, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MatrixCase {
    const char* name;
    bool vertical, italic;
    GlyphMatrix expected;
};

class GlyphMatrices : public ::testing::TestWithParam<MatrixCase> {};

TEST_P(GlyphMatrices, FixedPoint)
{
    const MatrixCase& c = GetParam();
    EXPECT_EQ(glyphMatrix(c.vertical, c.italic), c.expected);
}

// The values are 16.16 fixed point, so 0x10000 is 1 and 0x4000 is 0.25. Read as two rows,
// VerticalItalic is the italic matrix times the vertical one, whose second row is (1, -0.25).
// Multiplying in the other order would give (-0.25, -1) as the first row, so the order matters.
INSTANTIATE_TEST_SUITE_P(Cases, GlyphMatrices,
                         ::testing::Values(MatrixCase{"Plain", false, false, {0x10000, 0, 0, 0x10000}},
                                           MatrixCase{"Italic", false, true, {0x10000, 0, 0x4000, 0x10000}},
                                           MatrixCase{"Vertical", true, false, {0, -0x10000, 0x10000, 0}},
                                           MatrixCase{"VerticalItalic", true, true, {0, -0x10000, 0x10000, -0x4000}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextLayoutRender, LayoutAsksForTheWritingDirectionsMatrix)
{
    FakeGlyphSource src;
    TextLayout t;
    // Alignment 4 is vertical and the vertical field is not set here, so the matrix also shows
    // that the direction was taken from the alignment.
    t.alignment = 4;
    t.italic = 1;
    t.SetText("A");
    ASSERT_TRUE(t.Measure(src, nullptr));
    EXPECT_EQ(src.lastMatrix, glyphMatrix(true, true));
}

} // namespace text_layout_test
