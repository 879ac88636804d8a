// Whole 3D text renders: the preview render against the plain renderer
// byte for byte over random texts and settings, the holes of counters,
// cancelling, the message pump, and the final render's layer: the same
// bytes at every worker count, cropped and placed where it was drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/bitmap/compose/ComposeWorkers.h"
#include "generators/text3d/TextRender.h"
#include "generators/text3d/Tool3DString.h"
#include "generators/text3d/Tool3DStringData.h"
#include "generators/text3d/testkit/DrawnArea.h"
#include "generators/text3d/testkit/PlainTextRenderer.h"
#include "generators/text3d/testkit/SyntheticGlyphSource.h"

namespace text3d_render_test {

using QV::PlainTextParams;
using QV::Tool3DString;

namespace {

// The texture, glyph source and string stay separate objects. m is given pointers to the first
// two, so both must outlive its renders.
void setUp(Tool3DString& m, QV::GlyphSource& glyphs, const PlainTextParams& p)
{
    m.setup(p.text, p.font, p.italic, p.nominal, p.nominal, p.textureWidth, p.textureHeight, p.texture, p.tile,
            p.repeat, p.thickness, p.vertical, p.horizontal, 0, p.light[0], p.light[1], p.light[2], p.surface);
    m.glyphs = &glyphs;
    m.fineCurves = p.fine;
    // An uncancelled render gets -1, not 0. The pump test sets 0 itself afterwards, so this must
    // run before such overrides.
    m.cancelRender = p.cancelled ? 1 : -1;
}

// The preview render into full buffers.
void renderFull(Tool3DString& m)
{
    // The buffers must exist before they are cleared, and be cleared before drawing, since the
    // depth test and the composite both read what is already stored. A failed assert leaves only
    // this helper, not the test that called it.
    ASSERT_TRUE(m.allocateBuffers());
    m.clearBuffers();
    m.render();
}

// The low two bits of each random alpha choose its kind: 0 makes it clear, 1 makes it opaque, and
// 2 or 3 keep the value. About half the texels thus stay partly transparent, and 0x42 for instance
// remains 66.
std::vector<uint8_t> randomPicture(std::mt19937& rng, int w, int h)
{
    std::vector<uint8_t> p(size_t(w) * h * 4);
    for (uint8_t& v : p)
        v = uint8_t(rng());
    // Some texels clear, some opaque.
    for (size_t i = 3; i < p.size(); i += 4)
        p[i] = (p[i] & 3) == 0 ? 0 : ((p[i] & 3) == 1 ? 255 : p[i]);
    return p;
}

std::string randomText(std::mt19937& rng)
{
    // The two-byte characters are picked as whole pieces, so a lead byte is never parted from its
    // second byte. A text has 1 to 9 pieces, which may all be spaces.
    static const char* const pieces[] = {"O", "o", "I", "T", " ", "A", "z", "\x82\xA0", "\x88\x9F", "2"};
    std::string s;
    const int n = 1 + int(rng() % 9);
    for (int i = 0; i < n; ++i)
        s += pieces[rng() % std::size(pieces)];
    return s;
}

// The picture comes back through the second argument because p.texture points into it. The caller
// must keep that vector alive and unchanged for as long as the parameters are used.
PlainTextParams randomParams(std::mt19937& rng, std::vector<uint8_t>& picture)
{
    PlainTextParams p;
    p.text = randomText(rng);
    p.italic = int(rng() % 2);
    p.nominal = 20 + int(rng() % 60);
    const int w = 1 + int(rng() % 12), h = 1 + int(rng() % 12);
    picture = randomPicture(rng, w, h);
    p.textureWidth = w;
    p.textureHeight = h;
    p.texture = picture.data();
    p.tile = int(rng() % 2);
    p.repeat = 1 + int(rng() % 20);
    p.thickness = 1 + int(rng() % 100);
    // rng() is unsigned, so the remainder is made an int before 45 is taken off; otherwise small
    // values would wrap to huge angles. The range is -45..45.
    p.vertical = float(int(rng() % 91) - 45);
    p.horizontal = float(int(rng() % 91) - 45);
    // The angle runs from -270 to 90 degrees, a full circle. The light's x and y move round that
    // circle while z stays at -1000; at 0 degrees it is (0, -1414.2135, -1000).
    const double a = (double(rng() % 361) - 270) * Tool3DString::kDegrees;
    p.light[0] = float(1414.2135 * std::sin(a));
    p.light[1] = float(-1414.2135 * std::cos(a));
    p.light[2] = -1000.0f;
    p.surface = QV::Color16(uint16_t(rng()), uint16_t(rng()), uint16_t(rng()), 0xFFFF);
    p.fine = int(rng() % 2);
    return p;
}

// Returns the index of the first differing byte, or the common size when the buffers are equal, so
// callers compare the result with the size. Unequal lengths give 0 and are ruled out first,
// because std::mismatch would read past the end of a shorter b.
size_t firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size())
        return 0;
    return size_t(std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin());
}

} // namespace

TEST(Text3DRender, MatchesThePlainRendererByteForByte)
{
    std::mt19937 rng(20261213);
    QV::SyntheticGlyphSource glyphs;
    int drawn = 0;
    for (int round = 0; round < 60; ++round) {
        // Declared before the renderer so that the pixels outlive it; both renderers read this one
        // picture.
        std::vector<uint8_t> picture;
        const PlainTextParams p = randomParams(rng, picture);
        SCOPED_TRACE("round " + std::to_string(round) + " text '" + p.text + "'");
        const QV::PlainTextImage want = QV::renderPlainText(p, glyphs);
        Tool3DString m;
        setUp(m, glyphs, p);
        renderFull(m);
        // Checked before the bytes, because the message below turns a byte index into x and y by
        // means of the expected width.
        ASSERT_EQ(m.width, want.width);
        const size_t at = firstDifference(m.renderBuffer, want.rgba);
        ASSERT_EQ(at, want.rgba.size()) << "pixel " << at / 4 % size_t(want.width) << ","
                                         << at / 4 / size_t(want.width);
        // The depths must be equal exactly, without tolerance.
        ASSERT_EQ(m.depthBuffer, want.depth);
        drawn += std::any_of(want.rgba.begin(), want.rgba.end(), [](uint8_t v) { return v != 0; });
    }
    // Two blank images would also match, so more than 50 of the 60 rounds must really draw
    // something. The few left over allow for texts made of spaces.
    EXPECT_GT(drawn, 50);
}

TEST(Text3DRender, TheCounterOfOStaysOpen)
{
    QV::SyntheticGlyphSource glyphs;
    PlainTextParams p;
    p.text = "O";
    p.nominal = 100;   // a 250 output at scale 1
    p.thickness = 1;
    Tool3DString m;
    setUp(m, glyphs, p);
    renderFull(m);
    // The points below are worked out in cell units, which equal output pixels only at scale 1.
    ASSERT_EQ(m.scale, 1.0f);
    auto alpha = [&m](int x, int y) { return m.renderBuffer[(size_t(y) * m.width + x) * 4 + 3]; };
    // The cell's corner lies at (125 - 50, 125 - 60); the hole spans 30..70
    // by 40..90 of the cell, the square 10..90 by 20..110.
    EXPECT_EQ(alpha(125, 130), 0);   // the hole's middle
    // The cell starts at (75, 65), so this is (20, 65) within it, between the square's edge at 10
    // and the hole's at 30. The next point is (50, 30), between the top edge at 20 and the hole at
    // 40.
    EXPECT_EQ(alpha(95, 130), 255);  // the ring's left side
    EXPECT_EQ(alpha(125, 95), 255);  // its top
    EXPECT_EQ(alpha(5, 130), 0);     // outside
}

TEST(Text3DRender, WallsNeverCoverFrontFaces)
{
    std::mt19937 rng(7);
    QV::SyntheticGlyphSource glyphs;
    for (int round = 0; round < 10; ++round) {
        std::vector<uint8_t> picture;
        PlainTextParams p = randomParams(rng, picture);
        p.thickness = 100;
        Tool3DString faces, all;
        // The same settings are rendered twice: cancelled, which leaves the front faces alone, and
        // then in full with the walls. Thickness 100 gives the walls depth to show.
        p.cancelled = 1;
        setUp(faces, glyphs, p);
        renderFull(faces);
        p.cancelled = 0;
        setUp(all, glyphs, p);
        renderFull(all);
        // Cancelled before it starts: front faces only, as the plain renderer.
        p.cancelled = 1;
        ASSERT_EQ(faces.renderBuffer, QV::renderPlainText(p, glyphs).rgba);
        for (size_t i = 0; i < faces.depthBuffer.size(); ++i) {
            // Only fully covered pixels have to stay unchanged. At a partly covered edge a wall
            // may still fill the rest of the pixel from behind.
            if (faces.renderBuffer[i * 4 + 3] != 255)
                continue;
            ASSERT_EQ(all.depthBuffer[i], Tool3DString::kFrontDepth);
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(all.renderBuffer[i * 4 + c], faces.renderBuffer[i * 4 + c]) << "pixel " << i;
        }
    }
}

TEST(Text3DRender, ThePumpRunsDuringPreviewsAndCanCancel)
{
    QV::SyntheticGlyphSource glyphs;
    PlainTextParams p;
    p.text = "OoT";
    p.nominal = 60;
    p.vertical = 20;
    p.horizontal = 30;
    p.thickness = 100;
    Tool3DString m;
    setUp(m, glyphs, p);
    // Replaces the -1 from setUp; both parts of this test that expect pump calls run with 0.
    m.cancelRender = 0;
    int pumps = 0;
    m.pump = [&m, &pumps] {
        // A handler inside the pump cancels the render.
        if (++pumps == 1)
            m.cancelRender = 1;
    };
    renderFull(m);
    EXPECT_EQ(m.cancelRender, 1);
    EXPECT_EQ(pumps, 1);   // no more pumping once cancelled
    // What was drawn: at least every front face.
    p.cancelled = 1;
    const QV::PlainTextImage faces = QV::renderPlainText(p, glyphs);
    // Only alpha is compared, and only where a front face covers the pixel fully. Walls drawn
    // before the cancel may have added other pixels.
    for (size_t i = 3; i < faces.rgba.size(); i += 4) {
        if (faces.rgba[i] == 255) {
            ASSERT_EQ(m.renderBuffer[i], 255);
        }
    }

    // Without cancelling, the pump runs after runs; the final render never pumps.
    Tool3DString quiet;
    p.cancelled = 0;
    setUp(quiet, glyphs, p);
    quiet.cancelRender = 0;
    int calls = 0;
    quiet.pump = [&calls] { ++calls; };
    renderFull(quiet);
    EXPECT_GT(calls, 10);
    calls = 0;
    setUp(quiet, glyphs, p);
    QV::TextRender::render(quiet, 100, 100, nullptr, nullptr);
    EXPECT_EQ(calls, 0);
}

namespace {

// The worker count is global, so it is held by scope: the destructor sets it to 0 even when a
// failed assert leaves the test early, and one test's count does not reach the next.
struct WorkerCount {
    explicit WorkerCount(int n) { QV::setWorkerCount(n); }
    ~WorkerCount() { QV::setWorkerCount(0); }
};

} // namespace

TEST(Text3DFinal, TheLayerIsTheCroppedRenderWhereItWasDrawn)
{
    struct Row {
        const char* name;
        int docWidth, docHeight, distance;
        bool large;
    };
    const Row rows[] = {
        {"wide", 160, 90, 50, true},
        {"tall", 70, 150, 100, true},
        {"small", 40, 30, 1, false},
    };
    std::mt19937 rng(99);
    QV::SyntheticGlyphSource glyphs;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<uint8_t> picture;
        PlainTextParams p = randomParams(rng, picture);
        p.text = "TOo\x82\xA0I";
        p.nominal = QV::Tool3DStringData::nominalSize(std::max(row.docWidth, row.docHeight), row.distance);
        p.fine = 1;
        // The preview path draws the whole square as the reference. The final render of the same
        // settings must then equal its drawn area, cut out.
        Tool3DString full;
        setUp(full, glyphs, p);
        renderFull(full);
        const QV::DrawnArea c = QV::drawnAreaOf(full);
        ASSERT_GT(c.width, 0);

        Tool3DString m;
        setUp(m, glyphs, p);
        std::vector<int> progress;
        QV::TextRender::Result result = QV::TextRender::render(m, row.docWidth, row.docHeight, nullptr,
                                                               [&progress](int done, int) { progress.push_back(done); });
        ASSERT_EQ(result.status, QV::TextRender::Status::Drawn);
        ASSERT_TRUE(result.layer);
        QV::FBitmapRGB& layer = *result.layer;
        EXPECT_EQ(layer.width, c.width);
        EXPECT_EQ(layer.height, c.height);
        // The output square is centred on the document, and the crop's corner is added to that. A
        // square larger than the document gives a negative start: 640 wide with a 960 square
        // begins at -160.
        EXPECT_EQ(layer.offset.x, (row.docWidth - full.width) / 2 + c.left);
        EXPECT_EQ(layer.offset.y, (row.docHeight - full.height) / 2 + c.top);
        ASSERT_TRUE(layer.mask);
        std::vector<uint16_t> run(size_t(c.width));
        for (int y = 0; y < c.height; ++y) {
            for (int ch = 0; ch < 4; ++ch) {
                // Planes 0 to 2 are the colours; alpha is kept in the layer's mask.
                QV::FBitmap* plane = ch < 3 ? layer.channel(ch) : layer.mask;
                plane->readRun(QV::Point(0, y), c.width, run.data());
                // The layer holds 16 bits a channel. Multiplying by 257 repeats the byte, so 0
                // stays 0, 0x80 becomes 0x8080 and 255 becomes 65535.
                for (int x = 0; x < c.width; ++x)
                    ASSERT_EQ(run[size_t(x)],
                              full.renderBuffer[(size_t(c.top + y) * full.width + c.left + x) * 4 + ch] * 257)
                        << x << "," << y << " plane " << ch;
            }
        }
        ASSERT_FALSE(progress.empty());
        // Progress may repeat a value but not go back.
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        // Only the drawn area was held, never the whole output square.
        if (row.large) {
            // Eight bytes a pixel is what the full square would take: four of colour and four for
            // the float depth. The small document is left out of this bound.
            EXPECT_LT(result.peakBytes, uint64_t(full.width) * full.height * 8);
        }
    }
}

TEST(Text3DFinal, TheSameBytesAtEveryWorkerCount)
{
    std::mt19937 rng(5);
    QV::SyntheticGlyphSource glyphs;
    // hardware_concurrency may return 0 when the number is unknown, so at least 2 is used. On a
    // two-core machine the count of 2 is simply tried twice.
    const int cores = int(std::max(2u, std::thread::hardware_concurrency()));
    for (int round = 0; round < 4; ++round) {
        std::vector<uint8_t> picture;
        PlainTextParams p = randomParams(rng, picture);
        p.text = "TarVelin2";
        p.nominal = 150 + 40 * round;
        QV::TextRender::Bytes first;
        // One worker has to come first, since its bytes are the reference for the others.
        for (int workers : {1, 2, cores}) {
            WorkerCount count(workers);
            Tool3DString m;
            setUp(m, glyphs, p);
            QV::TextRender::Pixels px = QV::TextRender::renderPixels(m, nullptr, nullptr);
            ASSERT_EQ(px.status, QV::TextRender::Status::Drawn);
            if (workers == 1)
                first = px.rgba;
            else
                ASSERT_EQ(px.rgba, first) << workers << " workers";
        }
    }
}

TEST(Text3DFinal, NothingDrawnGivesNoLayer)
{
    QV::SyntheticGlyphSource glyphs;
    struct Row {
        const char* name;
        std::string text;
        std::string face;
    };
    // Each row reaches the same end by another way: no characters, characters without outlines, a
    // face the source does not have, and a lead byte whose second byte is missing. All must report
    // Empty rather than a layer of no size.
    const Row rows[] = {
        {"empty", "", "face"},
        {"spaces", "  ", "face"},
        {"no font", "OO", "missing"},
        {"lone lead byte", "\x82", "face"},
    };
    for (const Row& row : rows) {
        PlainTextParams p;
        p.text = row.text;
        p.font = row.face;
        Tool3DString m;
        setUp(m, glyphs, p);
        const QV::TextRender::Result r = QV::TextRender::render(m, 100, 100, nullptr, nullptr);
        EXPECT_EQ(r.status, QV::TextRender::Status::Empty) << row.name;
        EXPECT_FALSE(r.layer) << row.name;
    }
}

TEST(Text3DFinal, CancelledBetweenBandsGivesNoLayer)
{
    QV::SyntheticGlyphSource glyphs;
    PlainTextParams p;
    p.text = "O";
    p.nominal = 200;   // 240 rows: four bands, two a group on one worker
    Tool3DString m;
    setUp(m, glyphs, p);
    // Set before the render, because the number of bands in a group, and with it the number of
    // polls, depends on the workers.
    WorkerCount one(1);
    int polls = 0;
    // The first poll answers no and the second yes, so the render stops with part of the bands
    // drawn. Exactly two polls show that it does not ask again after a yes, and the finished bands
    // are not handed out as a layer.
    const QV::TextRender::Result r =
        QV::TextRender::render(m, 200, 200, [&polls] { return ++polls > 1; }, nullptr);
    EXPECT_EQ(r.status, QV::TextRender::Status::Cancelled);
    EXPECT_FALSE(r.layer);
    EXPECT_EQ(polls, 2);
}

TEST(Text3DFinal, TheDocumentScale)
{
    // 640 x 480 at distance 50: 384 wide, a 960 square at (-160, -240).
    EXPECT_EQ(QV::Tool3DStringData::nominalSize(640, 50), 384);
    QV::SyntheticGlyphSource glyphs;
    PlainTextParams p;
    p.text = "I";
    p.nominal = 384;
    p.thickness = 1;
    Tool3DString m;
    setUp(m, glyphs, p);
    const QV::TextRender::Result r = QV::TextRender::render(m, 640, 480, nullptr, nullptr);
    ASSERT_TRUE(r.layer);
    // The square is 2.5 times the nominal size: 384 * 2.5 = 960.
    EXPECT_EQ(m.width, 960);
    // "I" fills 10..30 of its 40 cell: scale 384 / 40, left at 480 - 192 + 96.
    EXPECT_EQ(r.layer->offset.x, -160 + 480 - 192 + 96);
    // At scale 9.6 the edges 10 and 30 land on 96 and 288, whole pixels, so no partly covered
    // column widens the crop beyond 192. The left edge above comes to 224 in the document.
    EXPECT_EQ(r.layer->width, 192);
}

} // namespace text3d_render_test
