// The 3D text's characters from the system's fonts (under the test
// runner's prefix "ＭＳ ゴシック" is a TrueType face): measures, contours of
// one- and two-byte characters, the italic slant, and whole renders whose
// counters stay open and whose layer lies where it was drawn.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "generators/text3d/TextRender.h"
#include "generators/text3d/testkit/DrawnArea.h"
#include "generators/text3d/Tool3DString.h"
#include "generators/text3d/win/GdiGlyphSource.h"
#include "ui/palettes/text/GlyphOutline.h"

namespace {

const std::string kFace = "ＭＳ ゴシック";

// Adds the sizes of all contours, so the total does not depend on how the points are split among
// them; a glyph without contours gives 0.
int points(const FontGlyph& g)
{
    int n = 0;
    for (int i = 0; i < g.GetSize(); ++i)
        n += int(g.GetAt(i)->size());
    return n;
}

// Nominal size is passed twice to setup, and the three fields are written after it so that these
// values stand whatever setup left there. The model keeps only the address of the glyph source, so
// the source must outlive every use of the model.
void setUp(QV::Tool3DString& m, QV::GlyphSource& glyphs, const std::string& text, int nominal)
{
    m.setup(text, kFace, 0, nominal, nominal, 0, 0, nullptr, 0, 4, 1, 0, 0, 0, 0, 0, -1,
            QV::Color16(0xFFFF, 0, 0, 0xFFFF));
    m.glyphs = &glyphs;
    m.fineCurves = 1;
    m.cancelRender = -1;
}

} // namespace

TEST(GdiGlyphSource, MeasuresAndReadsEveryCharacter)
{
    GdiGlyphSource source;
    // Codes above 0xFF carry a two-byte character with the lead byte on top: 0x82A0 is lead 0x82,
    // trail 0xA0.
    for (uint32_t code : {uint32_t('T'), uint32_t('a'), uint32_t('r'), uint32_t('V'), uint32_t('e'), uint32_t('l'),
                          uint32_t('i'), uint32_t('n'), uint32_t('2'), uint32_t(0x82A0), uint32_t(0x88A2)}) {
        int32_t w = 0, h = 0;
        ASSERT_TRUE(source.measure(kFace, QV::Tool3DString::kFontSize, code, w, h)) << code;
        // 200 points at the screen's resolution.
        EXPECT_GT(w, 50) << code;
        EXPECT_GT(h, 200) << code;
        FontGlyph g;
        int32_t cell = 0;
        ASSERT_TRUE(source.outline(kFace, QV::Tool3DString::kFontSize, false, code, g, cell)) << code;
        EXPECT_GE(g.GetSize(), 1) << code;
        EXPECT_EQ(cell, w) << code;
        // A remainder of 1 fits a start point followed by whole groups of three, so 4 groups give
        // 13 points. An empty contour would fail here, since 0 % 3 is 0.
        for (int i = 0; i < g.GetSize(); ++i)
            EXPECT_EQ(g.GetAt(i)->size() % 3, 1u) << code;
    }
    // A double-byte character is twice as wide as a one-byte one in a
    // fixed-pitch face.
    int32_t wide = 0, narrow = 0, h = 0;
    source.measure(kFace, QV::Tool3DString::kFontSize, 0x82A0, wide, h);
    source.measure(kFace, QV::Tool3DString::kFontSize, 'T', narrow, h);
    EXPECT_EQ(wide, 2 * narrow);
    // A space has its width and no contours.
    FontGlyph space;
    int32_t cell = 0;
    // An empty outline still counts as success: the call must return true, so that a space takes
    // up its width in a line of text.
    ASSERT_TRUE(source.outline(kFace, QV::Tool3DString::kFontSize, false, ' ', space, cell));
    EXPECT_EQ(space.GetSize(), 0);
    EXPECT_GT(cell, 0);
}

TEST(GdiGlyphSource, ItalicSlantsTheOutline)
{
    GdiGlyphSource source;
    FontGlyph upright, italic;
    int32_t c1 = 0, c2 = 0;
    ASSERT_TRUE(source.outline(kFace, QV::Tool3DString::kFontSize, false, 'I', upright, c1));
    ASSERT_TRUE(source.outline(kFace, QV::Tool3DString::kFontSize, true, 'I', italic, c2));
    // Both glyphs need a contour before GetAt(0) below may be used, hence the asserts that leave
    // the test at once.
    ASSERT_GE(upright.GetSize(), 1);
    ASSERT_GE(italic.GetSize(), 1);
    EXPECT_NE(*upright.GetAt(0), *italic.GetAt(0));
    EXPECT_GT(points(italic), 3);
}

TEST(GdiGlyphSource, FacesThatCannotBeMade)
{
    GdiGlyphSource source;
    int32_t w = 0, h = 0;
    EXPECT_FALSE(source.measure("", 2000, 'A', w, h));
    // A Windows LOGFONT holds 32 characters of face name including the terminator, so 40 cannot
    // fit.
    EXPECT_FALSE(source.measure(std::string(40, 'X'), 2000, 'A', w, h));
    QV::Tool3DString m;
    setUp(m, source, "TarVelin2", 50);
    // The name is replaced after a valid setup, so the face is what differs from a usable model;
    // prepare has to pass the failure on as false.
    m.fontName = std::string(40, 'X');
    std::vector<QV::TextPrimitive> scene;
    EXPECT_FALSE(m.prepare(scene));
}

TEST(GdiGlyphSource, TheCounterOfOStaysOpen)
{
    GdiGlyphSource source;
    QV::Tool3DString m;
    setUp(m, source, "O", 80);
    ASSERT_TRUE(m.allocateBuffers());
    // Cleared before the render because the scan below takes any non-zero fourth byte as drawn.
    m.clearBuffers();
    m.render();
    // The middle row of what was drawn crosses the ring twice.
    int top = m.height, bottom = -1;
    // The bounds start crossed (top at height, bottom at -1), so a blank render leaves top above
    // bottom and fails the assert below. Only pixels whose fourth byte is 255 count here, which
    // keeps faint edge rows from shifting the middle.
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.renderBuffer[(size_t(y) * m.width + x) * 4 + 3] == 255) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_LT(top, bottom);
    const int y = (top + bottom) / 2;
    int runs = 0;
    bool inside = false;
    for (int x = 0; x < m.width; ++x) {
        const bool on = m.renderBuffer[(size_t(y) * m.width + x) * 4 + 3] != 0;
        // Counts only the step from off to on: 0 1 1 0 0 1 1 0 gives 2 runs, while a filled letter
        // would give 1.
        runs += on && !inside;
        inside = on;
    }
    EXPECT_EQ(runs, 2);
}

TEST(GdiGlyphSource, TheLayerLiesWhereTheTextWasDrawn)
{
    struct Row {
        int docWidth, docHeight;
    };
    // One wide and one tall document, so the longer side is the width once and the height once.
    for (const Row& row : {Row{320, 120}, Row{120, 300}}) {
        GdiGlyphSource source;
        QV::Tool3DString full;
        // Worked out from the longer side: 320 gives 128 + 64 = 192, and 300 gives 120 + 60 = 180.
        const int nominal = int(std::max(row.docWidth, row.docHeight) * 0.8 * 50 * 0.01 +
                                std::max(row.docWidth, row.docHeight) * 0.2);
        setUp(full, source, "TarVelin2", nominal);
        ASSERT_TRUE(full.allocateBuffers());
        full.clearBuffers();
        full.render();
        const QV::DrawnArea c = QV::drawnAreaOf(full);
        ASSERT_GT(c.width, 0);
        // The unturned text is as wide as the nominal size.
        EXPECT_LE(c.width, nominal + 2);
        EXPECT_GE(c.width, nominal / 2);

        // A second model with the same settings goes through the complete render path, so nothing
        // from the first one's buffers can influence the result.
        QV::Tool3DString m;
        setUp(m, source, "TarVelin2", nominal);
        const QV::TextRender::Result result = QV::TextRender::render(m, row.docWidth, row.docHeight, nullptr, nullptr);
        ASSERT_TRUE(result.layer);
        EXPECT_EQ(result.layer->width, c.width);
        EXPECT_EQ(result.layer->height, c.height);
        // The whole buffer is centred on the document, then the crop's own position inside it is
        // added. A buffer 200 wide on a 320 document starts at 60; letters beginning at column 10
        // put the layer at 70. The start is negative when the buffer is larger than the document.
        EXPECT_EQ(result.layer->offset.x, (row.docWidth - full.width) / 2 + c.left);
        EXPECT_EQ(result.layer->offset.y, (row.docHeight - full.height) / 2 + c.top);
    }
}
