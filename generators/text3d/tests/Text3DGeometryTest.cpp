// The 3D text's geometry: characters of the text, the measuring pass with
// scale, depth and the picture's extents, and the walls and faces built
// from the synthetic characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "generators/text3d/Tool3DString.h"
#include "generators/text3d/testkit/SyntheticGlyphSource.h"
#include "ui/palettes/text/GlyphOutline.h"

namespace text3d_geometry_test {

using QV::Tool3DString;

namespace {

// The synthetic characters with every contour run backwards: each wall
// of the original then faces the other way.
class ReversedGlyphs : public QV::SyntheticGlyphSource {
public:
    // Reversing the points keeps the cubic segments valid, since a contour has one start point and
    // three per segment: the control points just swap roles.
    bool outline(const std::string& face, int tenths, bool italic, uint32_t code, FontGlyph& glyph,
                 int32_t& cell) override
    {
        if (!SyntheticGlyphSource::outline(face, tenths, italic, code, glyph, cell))
            return false;
        for (int i = 0; i < glyph.GetSize(); ++i)
            std::reverse(glyph.GetAt(i)->begin(), glyph.GetAt(i)->end());
        return true;
    }
};

// The picture has a size but no pixels, which is enough for geometry, as the extents depend on the
// size alone. The model keeps a pointer to the glyph source, so the source must outlive its use.
void setUp(Tool3DString& m, QV::GlyphSource& glyphs, const std::string& text, int nominal = 100,
           int textureWidth = 10, int textureHeight = 10, int repeat = 4, int thickness = 50, float vertical = 0,
           float horizontal = 0)
{
    m.setup(text, "face", 0, nominal, nominal, textureWidth, textureHeight, nullptr, 0, repeat, thickness, vertical,
            horizontal, 0, 0, 0, -1, QV::Color16(0xFFFF, 0, 0, 0xFFFF));
    m.glyphs = &glyphs;
}

// Counts the primitives that aren't front faces, which in these scenes are the walls.
int walls(const std::vector<QV::TextPrimitive>& scene)
{
    return static_cast<int>(std::count_if(scene.begin(), scene.end(),
                                          [](const QV::TextPrimitive& p) { return !p.surface.front; }));
}

} // namespace

TEST(Text3DCharacters, LeadBytesPairAndALoneLeadEndsTheText)
{
    struct Row {
        std::string text;
        std::vector<uint32_t> codes;
    };
    // The split literal keeps the letter A out of the hex escape before it, which would otherwise
    // swallow it as a digit. Texts with a NUL inside are built with an explicit length, or they
    // would stop at it.
    const Row rows[] = {
        {"", {}},
        {"AB", {'A', 'B'}},
        {"\x82\xA0" "A", {0x82A0, 'A'}},
        {"A\xE0\x40", {'A', 0xE040}},
        {"A\x9F", {'A'}},                 // a lead byte at the end
        {std::string("A\x81\0B", 4), {'A'}},   // a lead byte before NUL
        {std::string("A\0B", 3), {'A'}},
        {"\xA0\xDF\x80\xFD", {0xA0, 0xDF, 0x80, 0xFD}},   // one-byte kana and non-leads
    };
    for (const Row& row : rows)
        EXPECT_EQ(Tool3DString::characterCodes(row.text), row.codes) << row.text;
}

TEST(Text3DMeasure, ScaleDepthAndPictureExtents)
{
    struct Row {
        const char* name;
        int textureWidth, textureHeight, repeat, thickness;
        int depth, extentX, extentY, originX, originY;
    };
    // "OO": text width 200, height 120; nominal 100 gives a 250 output and
    // a scale of 0.5.
    const Row rows[] = {
        {"square", 10, 10, 4, 50, 17, 85, 85, -42, -42},
        {"wide", 40, 10, 4, 50, 17, 85, 21, -42, -10},
        {"tall", 10, 30, 4, 50, 17, 28, 85, -14, -42},
        {"thin", 1, 1, 1, 100, 34, 100, 100, -50, -50},
        {"thickness 1", 10, 10, 4, 1, 0, 85, 85, -42, -42},
        {"very wide: extent Y at least 1", 1000, 1, 20, 50, 17, 5, 1, -2, 0},
        {"very tall: extent X at least 1", 1, 1000, 20, 50, 17, 1, 5, 0, -2},
        {"no picture", 0, 0, 4, 50, 17, 85, 85, -42, -42},
        {"repeat past 20: extent at least 1", 10, 10, 25, 50, 17, 1, 1, 0, 0},
    };
    // For the square row, the depth is 120 x 0.5714286 x 50 / 100, cut to 34 and halved to 17, and
    // the extent is 0.5 x 17 x 0.05 x 200 = 85. Repeat 20 leaves 5, whose thousandth part is 0 and
    // is raised to 1; repeat 25 makes the factor negative, which also ends at 1.
    QV::SyntheticGlyphSource glyphs;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Tool3DString m;
        setUp(m, glyphs, "OO", 100, row.textureWidth, row.textureHeight, row.repeat, row.thickness);
        ASSERT_TRUE(m.measure(Tool3DString::characterCodes(m.text)));
        EXPECT_EQ(m.width, 250);
        EXPECT_EQ(m.textWidth, 200);
        EXPECT_EQ(m.textHeight, 120);
        // Exact comparison works because 100 / 200 has an exact float value.
        EXPECT_EQ(m.scale, 0.5f);
        EXPECT_EQ(m.depth, row.depth);
        EXPECT_EQ(m.textureExtentX, row.extentX);
        EXPECT_EQ(m.textureExtentY, row.extentY);
        EXPECT_EQ(m.textureOriginX, row.originX);
        EXPECT_EQ(m.textureOriginY, row.originY);
    }
}

TEST(Text3DMeasure, EveryRepeatValue)
{
    QV::SyntheticGlyphSource glyphs;
    for (int repeat = 1; repeat <= 20; ++repeat) {
        Tool3DString m;
        setUp(m, glyphs, "OO", 100, 20, 10, repeat);
        ASSERT_TRUE(m.measure(Tool3DString::characterCodes(m.text)));
        // One repeat step is worth 0.5 x 0.05 x 200 = 5 units, so the extent runs from 100 at
        // repeat 1 down to 5 at repeat 20. The 20 x 10 picture halves it for Y.
        const int f = (21 - repeat) * 5;
        EXPECT_EQ(m.textureExtentX, f) << repeat;
        EXPECT_EQ(m.textureExtentY, std::max(1, f / 2)) << repeat;
        EXPECT_EQ(m.textureOriginX, -(f / 2)) << repeat;
    }
}

TEST(Text3DMeasure, TextsThatMeasureNothingDrawNothing)
{
    QV::SyntheticGlyphSource glyphs;
    struct Row {
        const char* name;
        std::string text;
        std::string face;
        bool measures;
    };
    // Spaces are the special case: three cells of 50 measure 150 wide, so measuring succeeds, yet
    // there is no contour to build a scene from.
    const Row rows[] = {
        {"empty", "", "face", false},
        {"spaces", "   ", "face", true},
        {"a font that cannot be made", "OO", "missing", false},
        {"a lone lead byte", "\x82", "face", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Tool3DString m;
        setUp(m, glyphs, row.text);
        // Replaces the name that setUp passes, before anything is measured.
        m.fontName = row.face;
        EXPECT_EQ(m.measure(Tool3DString::characterCodes(m.text)), row.measures);
        std::vector<QV::TextPrimitive> scene;
        EXPECT_FALSE(m.prepare(scene));
        EXPECT_TRUE(scene.empty());
        // Rendering must also cope with an empty scene and leave the cleared buffer untouched.
        ASSERT_TRUE(m.allocateBuffers());
        m.clearBuffers();
        m.render();
        EXPECT_TRUE(std::all_of(m.renderBuffer.begin(), m.renderBuffer.end(), [](uint8_t v) { return v == 0; }));
    }
}

TEST(Text3DWalls, PiecesClosingWallAndBackWallsCulled)
{
    // Each wall of a contour faces the eye either as drawn or reversed, so
    // the two scenes together hold every wall once.
    struct Row {
        const char* text;
        int fine;
        int walls;
    };
    // The count is contour pieces times walls per piece: "o" has two circles of four quarters, so
    // 8 x 3 = 24 coarse and 8 x 8 = 64 fine.
    const Row rows[] = {
        {"O", 0, 8},     // two closed squares of straight pieces
        {"o", 0, 24},    // eight cubic quarters in 3 pieces
        {"o", 1, 64},    // and in 8
        {"I", 1, 4},     // three sides and the closing wall
        {" ", 1, 0},
        {"\x82\xA0", 1, 4},
    };
    QV::SyntheticGlyphSource glyphs;
    ReversedGlyphs reversed;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        int total = 0;
        int faces = 0;
        // Both sources are seen from the same angles, so a wall hidden in one scene is the visible
        // one in the other. The casts give the list a common pointer type.
        for (QV::GlyphSource* source : {static_cast<QV::GlyphSource*>(&glyphs), static_cast<QV::GlyphSource*>(&reversed)}) {
            Tool3DString m;
            setUp(m, *source, row.text, 100, 10, 10, 4, 50, -11.0f, 17.0f);
            m.fineCurves = row.fine;
            std::vector<QV::TextPrimitive> scene;
            // The result isn't checked, because the row with a space has nothing to prepare; the
            // counts below cover it.
            m.prepare(scene);
            const int w = walls(scene);
            if (row.walls > 0) {
                // Some walls but not the full number in either scene shows that culling happens in
                // both, which the sum alone wouldn't prove.
                EXPECT_GT(w, 0);
                EXPECT_LT(w, row.walls);
            }
            total += w;
            faces += static_cast<int>(scene.size()) - w;
            // Walls come before the character's front face.
            if (!scene.empty()) {
                EXPECT_TRUE(scene.back().surface.front);
            }
        }
        EXPECT_EQ(total, row.walls);
        // One front face from each of the two scenes: reversing the contours hides walls but not
        // the face.
        EXPECT_EQ(faces, row.walls > 0 ? 2 : 0);
    }
}

TEST(Text3DWalls, FacePolygonsFollowThePieces)
{
    QV::SyntheticGlyphSource glyphs;
    struct Row {
        const char* text;
        int fine;
        std::vector<int> points;   // per contour
    };
    // Straight pieces add both ends, curved ones their start, cuts and end.
    const Row rows[] = {
        {"O", 0, {8, 8}},
        {"o", 0, {16, 16}},
        {"o", 1, {36, 36}},
        {"I", 0, {6}},
    };
    for (const Row& row : rows) {
        Tool3DString m;
        setUp(m, glyphs, row.text);
        m.fineCurves = row.fine;
        std::vector<QV::TextPrimitive> scene;
        ASSERT_TRUE(m.prepare(scene));
        // The walls come first, so the last primitive is the character's face.
        const QV::TextPrimitive& face = scene.back();
        ASSERT_TRUE(face.surface.front);
        ASSERT_EQ(face.shape.count(), static_cast<int>(row.points.size())) << row.text;
        for (int i = 0; i < face.shape.count(); ++i)
            EXPECT_EQ(face.shape[i].count(), row.points[size_t(i)]) << row.text;
    }
}

TEST(Text3DWalls, UnturnedTextIsAsWideAsTheNominalSize)
{
    // "I" spans 10..30 of a 40 cell: at angle 0 the front face projects to
    // exactly the scaled outline, centred.
    QV::SyntheticGlyphSource glyphs;
    Tool3DString m;
    setUp(m, glyphs, "I", 40);   // output 100, scale 40 / 40 = 1
    std::vector<QV::TextPrimitive> scene;
    ASSERT_TRUE(m.prepare(scene));
    EXPECT_EQ(m.scale, 1.0f);
    const QV::TextPrimitive& face = scene.back();
    const QV::FRect b = face.shape[0].bounds();
    // The image centre is 50, the pen starts at half the cell width, -20, and the outline at 10,
    // so the left edge is 40. Vertically, half the height of 120 is taken off in the same way.
    EXPECT_FLOAT_EQ(b.left, 50.0f - 20 + 10);
    EXPECT_FLOAT_EQ(b.right, 50.0f - 20 + 30);
    EXPECT_FLOAT_EQ(b.top, 50.0f - 60 + 20);
    EXPECT_FLOAT_EQ(b.bottom, 50.0f - 60 + 110);
    // The normal points at the eye and the plane is z = 3000, the distance at which one unit
    // projects to one pixel.
    EXPECT_EQ(face.surface.c, -1.0f);
    EXPECT_EQ(face.surface.d, 3000.0f);
}

TEST(Text3DWalls, RotateAndUnrotateAreInverse)
{
    Tool3DString m;
    QV::SyntheticGlyphSource glyphs;
    setUp(m, glyphs, "O", 100, 10, 10, 4, 50, 33.0f, -41.0f);
    m.measure(Tool3DString::characterCodes("O"));
    const QV::TextPoint3 c{0, 0, 3000};
    // One point lies in the front plane and one 40 units behind it, so the test covers depth as
    // well.
    for (const QV::TextPoint3& p : {QV::TextPoint3{10, -20, 3000}, QV::TextPoint3{-100, 50, 3040}}) {
        const QV::TextPoint3 q = m.unrotate(m.rotate(p, c), c);
        // Floats near 3000 are about 0.00024 apart, so the tolerance can't be much tighter. The
        // quarter turn below is about the origin and can use 1e-6.
        EXPECT_NEAR(q.x, p.x, 1e-3);
        EXPECT_NEAR(q.y, p.y, 1e-3);
        EXPECT_NEAR(q.z, p.z, 1e-3);
    }
    // A quarter of 90 degrees about y moves +x towards +z.
    Tool3DString turn;
    setUp(turn, glyphs, "O", 100, 10, 10, 4, 50, 0.0f, 90.0f);
    turn.measure(Tool3DString::characterCodes("O"));
    const QV::TextPoint3 q = turn.rotate({1, 0, 0}, {0, 0, 0});
    EXPECT_NEAR(q.x, 0, 1e-6);
    EXPECT_NEAR(q.z, 1, 1e-6);
}

TEST(Text3DBuffers, SizesAreChecked)
{
    Tool3DString m;
    QV::SyntheticGlyphSource glyphs;
    setUp(m, glyphs, "O", 40);
    ASSERT_TRUE(m.allocateBuffers());
    EXPECT_EQ(m.renderBuffer.size(), 100u * 100u * 4u);
    EXPECT_EQ(m.depthBuffer[0], Tool3DString::kEmptyDepth);
    // The same object is set up again with its old buffers still in place, so the empty buffer
    // checked below shows that a refusal also drops the earlier ones. At four bytes a pixel this
    // size would need 10,000,000,000 bytes.
    setUp(m, glyphs, "O", 20000);   // 50,000 square: refused before allocating
    EXPECT_FALSE(m.allocateBuffers());
    EXPECT_TRUE(m.renderBuffer.empty());
    m.render();   // without buffers: nothing, no crash
}

} // namespace text3d_geometry_test
