/*
 * Renders textured shapes through the preview, the final pass and the layer output of the mapping
 * tool and compares them byte for byte with the plain reference renderer. setup() turns a Params
 * record into a configured model; a test then calls allocateOutput(), runs a renderer and reads
 * outPixels, while MappingRender::renderLayer() hands back an outcome of its own that
 * expectLayerMatches() checks against the cropped reference. The later tests pin down single
 * properties with hand-picked pictures, angles and lights: silhouette alphas, tiling, which faces
 * are drawn, the seam between faces, and cancelling.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>
#include <vector>

#include "engine/bitmap/compose/ComposeWorkers.h"
#include "generators/mapping3d/MappingRender.h"
#include "generators/mapping3d/Tool3DMapping.h"
#include "generators/mapping3d/tests/MappingReference.h"

namespace QV {
namespace {

// A picture with a transparent hole and a half-transparent band.
std::vector<uint8_t> testPicture(int w, int h)
{
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* q = p.data() + (static_cast<size_t>(y) * w + x) * 4;
            // The max() keeps a picture one pixel wide, such as the 1 x 5 one, from dividing by
            // zero; its red is then 0.
            q[0] = uint8_t(x * 255 / std::max(w - 1, 1));
            q[1] = uint8_t(y * 255 / std::max(h - 1, 1));
            q[2] = uint8_t((x * 7 + y * 13) & 255);
            // The bounds are strict and use integer division: a 16 x 16 picture has its hole at
            // columns and rows 6 and 7, while 3 x 3, 1 x 5 and 9 x 31 are too narrow to get one.
            const bool hole = x > w / 3 && x < w / 2 && y > h / 3 && y < h / 2;
            q[3] = hole ? 0 : (y == h / 4 ? 128 : 255);
        }
    return p;
}

// With plain set, tw and th are ignored and setup() builds a 10 x 10 picture of one colour
// instead.
struct Params {
    int shape, size;
    float ax, ay;
    int repeat;
    bool tile;
    int tw, th;
    bool plain;
};

// The pixels go into the caller's vector, so the pointer handed to m stays valid after the return
// for as long as the caller keeps pic alive and unchanged.
void setup(Tool3DMapping& m, const Params& p, std::vector<uint8_t>& pic)
{
    if (p.plain) {
        pic.assign(10 * 10 * 4, 0);
        for (size_t i = 0; i < 100; ++i)
            pic[i * 4] = 0x20, pic[i * 4 + 1] = 0xC0, pic[i * 4 + 2] = 0x70, pic[i * 4 + 3] = 255;
    } else {
        pic = testPicture(p.tw, p.th);
    }
    LightSettings light;
    light.lightVector = Vector3(-1000, 1000, 1000);
    m.setup(p.shape, p.size, p.size, p.ax, p.ay, 0, p.repeat, p.tile ? 1 : 0, Color16(0x3000, 0x9000, 0xF000, 0xFFFF),
            light, p.plain ? 10 : p.tw, p.plain ? 10 : p.th, pic.data());
}

// Eighty cases, ten for each of the shapes 0 to 7. The fixed seed repeats them on every run with
// the same standard library; another library's distributions may draw other numbers, so go by the
// values in the failure message.
std::vector<Params> randomCases()
{
    std::mt19937 rng(20261213);
    std::uniform_real_distribution<float> angle(-45, 45);
    std::uniform_int_distribution<int> repeat(1, 20);
    const int sizes[] = {23, 64, 97, 150};
    const std::pair<int, int> pictures[] = {{16, 16}, {40, 12}, {9, 31}, {3, 3}, {1, 5}};
    std::vector<Params> out;
    for (int shape = 0; shape <= 7; ++shape)
        for (int i = 0; i < 10; ++i) {
            const auto pic = pictures[i % 5];
            // Braces evaluate their items from left to right, so the two angles and the repeat
            // draw their random numbers in a fixed order, which call parentheses would not
            // promise. Sizes cycle by 4 and pictures by 5, so a shape's ten cases pair them
            // differently: i = 0 gives size 23 with 16 x 16, i = 5 gives size 64 with it.
            out.push_back(Params{shape, sizes[i % 4], float(int(angle(rng))), float(int(angle(rng))), repeat(rng),
                                 (i & 1) != 0, pic.first, pic.second, i == 7});
        }
    return out;
}

// The reference buffer cropped to its non-zero alphas.
struct Crop {
    int left = 0, top = 0, w = 0, h = 0;
};
// The bounds start inverted so that the first hit sets all four. Without a hit r stays -1 and the
// crop has width 0, which the caller takes as empty. Hits in columns 3 to 5 give left 3 and width
// 5 - 3 + 1 = 3.
Crop contentOf(const std::vector<uint8_t>& buf, int w, int h)
{
    int l = w, t = h, r = -1, b = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (buf[(static_cast<size_t>(y) * w + x) * 4 + 3])
                l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
    return r < 0 ? Crop{} : Crop{l, t, r - l + 1, b - t + 1};
}

// A failed ASSERT leaves this function but not the test that called it, so the caller goes on with
// its next case.
void expectLayerMatches(const Render3D::Outcome& o, const std::vector<uint8_t>& ref, int outW, int outH, int docW,
                        int docH, const char* what)
{
    const Crop c = contentOf(ref, outW, outH);
    if (c.w == 0) {
        EXPECT_EQ(o.result, Render3D::Result::Empty) << what;
        EXPECT_FALSE(o.layer);
        return;
    }
    ASSERT_EQ(o.result, Render3D::Result::Layer) << what;
    FBitmapRGB* layer = o.layer.get();
    ASSERT_EQ(layer->width, c.w) << what;
    ASSERT_EQ(layer->height, c.h) << what;
    // The output is centred in the document, then shifted by the crop. A 64 x 64 output in a 75 x
    // 58 document would start at (11 / 2, -6 / 2) = (5, -3): the division truncates toward zero,
    // and a document smaller than the output gives a negative start.
    EXPECT_EQ(layer->offset, Point((docW - outW) / 2 + c.left, (docH - outH) / 2 + c.top)) << what;
    std::vector<uint16_t> row(static_cast<size_t>(c.w));
    for (int ch = 0; ch < 4; ++ch) {
        FBitmap* plane = ch < 3 ? layer->channel(ch) : layer->mask;
        for (int y = 0; y < c.h; ++y) {
            plane->readRun(Point(0, y), c.w, row.data());
            // The layer holds 16-bit samples and the reference 8-bit ones; times 257 maps 255 to
            // 65535 and 128 to 32896. The reference's alpha is compared with the mask plane.
            for (int x = 0; x < c.w; ++x)
                ASSERT_EQ(row[x], ref[(static_cast<size_t>(y + c.top) * outW + x + c.left) * 4 + ch] * 257)
                    << what << " channel " << ch << " at " << x << "," << y;
        }
    }
}

TEST(MappingRenderers, PreviewFinalAndLayerMatchThePlainReference)
{
    for (const Params& p : randomCases()) {
        Tool3DMapping m;
        std::vector<uint8_t> pic;
        setup(m, p, pic);
        const std::vector<uint8_t> ref = reference::render(m);
        char what[160];
        std::snprintf(what, sizeof what, "shape %d size %d angles %g,%g repeat %d tile %d picture %dx%d plain %d",
                      p.shape, p.size, p.ax, p.ay, p.repeat, int(p.tile), p.tw, p.th, int(p.plain));

        ASSERT_TRUE(m.allocateOutput());
        m.cancelState = 0;
        int pumps = 0;
        m.renderPreview([&pumps] { ++pumps; });
        ASSERT_EQ(m.outPixels.size(), ref.size()) << what;
        // Compared as one bool, so a failure prints the case and not the buffers.
        EXPECT_TRUE(m.outPixels == ref) << what;
        if (p.shape == 0) {
            EXPECT_EQ(pumps, m.renderHeight) << what; // once per row
        }

        // Both renderers draw into outPixels, so the preview has to be compared before the buffer
        // is allocated again.
        ASSERT_TRUE(m.allocateOutput());
        m.cancelState = -1;
        m.renderFinal(0);
        EXPECT_TRUE(m.outPixels == ref) << what;

        // The document is wider than the nominal size but lower than it: size 23 gives 34 x 17, so
        // the vertical offset can come out negative.
        const int docW = p.size + 11, docH = p.size - 6;
        const Render3D::Outcome o = MappingRender::renderLayer(m, docW, docH, nullptr, nullptr);
        expectLayerMatches(o, ref, m.outWidth, m.outHeight, docW, docH, what);
    }
}

TEST(MappingRenderers, FinalLayersAreTheSameAtEveryWorkerCount)
{
    // hardware_concurrency() may return 0 when the number is unknown, hence the floor of 2.
    const int all = static_cast<int>(std::max(2u, std::thread::hardware_concurrency()));
    for (int shape = 0; shape <= 7; ++shape) {
        const Params p{shape, 300, 17, -23, 5, shape % 2 == 0, 33, 20, false};
        Tool3DMapping m;
        std::vector<uint8_t> pic;
        setup(m, p, pic);
        const std::vector<uint8_t> ref = reference::render(m);
        for (int workers : {1, 2, all}) {
            setWorkerCount(workers);
            const Render3D::Outcome o = MappingRender::renderLayer(m, 400, 250, nullptr, nullptr);
            // The temporary string lives until the call has ended, which is as long as its char
            // pointer is used.
            expectLayerMatches(o, ref, m.outWidth, m.outHeight, 400, 250,
                               ("shape " + std::to_string(shape) + " workers " + std::to_string(workers)).c_str());
        }
        // The worker count is not part of the model, so it is reset here and later tests do not
        // inherit the last one. A mismatch above still reaches this line, as its ASSERT leaves
        // just the helper.
        setWorkerCount(0);
    }
}

// Needs a buffer from allocateOutput() and a position inside it, as nothing is checked here. The
// pointer goes stale when outPixels is reallocated.
uint8_t* pixelAt(Tool3DMapping& m, int x, int y) { return m.outPixels.data() + (static_cast<size_t>(y) * m.outWidth + x) * 4; }

TEST(MappingSphere, CentreAtTheFrontPoleAndSilhouetteAlphas)
{
    Tool3DMapping m;
    std::vector<uint8_t> pic;
    setup(m, Params{0, 200, 0, 0, 4, true, 16, 16, true}, pic);
    ASSERT_TRUE(m.allocateOutput());
    m.renderFinal(0);
    // The centre pixel hits at the pole facing the camera: opaque.
    EXPECT_EQ(pixelAt(m, 100, 100)[3], 255);
    // The silhouette: r - k |(x, y)| between 0 and 1 gives a partial alpha,
    // far outside nothing.
    const float r = m.shapeSize * 0.5f, k = 0.8660254f;
    int partial = 0;
    for (int j = 0; j < 200; ++j) {
        // Row 100 gives y = 0, so the distance is |x| and e falls by k with each pixel outward.
        // The range 0 < e < 1 is thus 1 / 0.866 = 1.15 pixels wide on either side, more than one
        // pixel step, so a rim inside the image must yield a partial alpha.
        const float x = -100.0f + j, y = 0.5f * 200 - 100;
        const float e = r - k * std::sqrt(x * x + y * y);
        const uint8_t a = pixelAt(m, j, 100)[3];
        if (e > 1) {
            EXPECT_EQ(a, 255) << j;
        } else if (e > 0 && a != 0 && a != 255) {
            ++partial;
        } else if (e < -2) {
            // Nothing is asserted for e between -2 and 0, which leaves a margin for rounding at
            // the rim.
            EXPECT_EQ(a, 0) << j;
        }
    }
    EXPECT_GE(partial, 1);
    EXPECT_EQ(pixelAt(m, 0, 0)[3], 0);
}

TEST(MappingSphere, TilingOffShowsThePictureTileOnlyAndTheBaseElsewhere)
{
    // An opaque picture of one colour: every pixel shows it or the base.
    Tool3DMapping m;
    std::vector<uint8_t> pic(8 * 8 * 4);
    for (size_t i = 0; i < 64; ++i)
        pic[i * 4] = 255, pic[i * 4 + 3] = 255;
    LightSettings light;
    light.lightVector = Vector3(0, 0, 0);
    light.ambient = Vector3(0.35f, 0.35f, 0.35f); // surface x (0.35 + 0) = 0.35, no specular
    m.setup(0, 200, 200, 0, 0, 0, 2, 0, Color16(0, 0xFF00, 0, 0xFFFF), light, 8, 8, pic.data());
    ASSERT_TRUE(m.allocateOutput());
    m.renderFinal(0);
    // Picture and base share no colour channel, so a purely red pixel comes from the tile and a
    // purely green one from the base. A pixel that blends the two at the tile's border counts for
    // neither.
    int red = 0, green = 0;
    for (size_t i = 0; i < m.outPixels.size(); i += 4) {
        if (m.outPixels[i + 3] == 0)
            continue;
        red += m.outPixels[i] > 0 && m.outPixels[i + 1] == 0;
        green += m.outPixels[i + 1] > 0 && m.outPixels[i] == 0;
    }
    EXPECT_GT(red, 100);
    EXPECT_GT(green, 100);
}

TEST(MappingFaces, CubeAtAnglesZeroShowsTheFrontCellOnly)
{
    // A 3 x 3 grid picture: the centre cell's colour is unique.
    const int n = 30;
    std::vector<uint8_t> pic(static_cast<size_t>(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            uint8_t* q = pic.data() + (static_cast<size_t>(y) * n + x) * 4;
            const bool centre = x / 10 == 1 && y / 10 == 1;
            q[0] = centre ? 250 : 10, q[1] = centre ? 10 : 250, q[2] = 0, q[3] = 255;
        }
    Tool3DMapping m;
    LightSettings light;
    light.lightVector = Vector3(0, 0, 1); // straight at the front face
    m.setup(1, 120, 120, 0, 0, 0, 1, 1, Color16(0, 0, 0, 0xFFFF), light, n, n, pic.data());
    ASSERT_TRUE(m.allocateOutput());
    // Called here because drawnFaces() is read before rendering; tests that just render go
    // straight to renderFinal().
    m.prepare();
    ASSERT_EQ(m.drawnFaces().size(), 1u); // only the front face
    m.renderFinal(0);
    // The front face is the unfolded cross's centre cell, which the
    // cube's repeat (3 at the setting 1) fills with one whole picture: its
    // middle shows the picture's middle, its corners the picture's edge.
    const int cx = m.outWidth / 2, cy = m.outHeight / 2;
    // On a face s pixels wide, 30 pixels are 30 / s of the picture. The outer samples must leave
    // the middle third, so s < 180, yet stay on the opaque face, so s > 60. A changed size or
    // offset has to respect both bounds.
    for (int d : {-30, 0, 30}) {
        const uint8_t* q = pixelAt(m, cx + d, cy + d);
        EXPECT_EQ(q[3], 255);
        if (d == 0) {
            EXPECT_GT(q[0], q[1]);
        } else {
            EXPECT_LT(q[0], q[1]) << d;
        }
    }
}

TEST(MappingFaces, EdgeOnFacesAndTurnedPlatesDrawNothing)
{
    std::vector<uint8_t> pic = testPicture(8, 8);
    // Each entry is shape, ax, ay: an angle of 90 puts the plate edge-on, and 95, 135 and 180 turn
    // it past that.
    for (auto c : {std::tuple{6, 0.0f, 90.0f}, std::tuple{6, 0.0f, 180.0f}, std::tuple{7, 0.0f, 135.0f},
                   std::tuple{5, 95.0f, 0.0f}, std::tuple{5, 0.0f, 180.0f}, std::tuple{6, 90.0f, 0.0f}}) {
        Tool3DMapping m;
        m.setup(std::get<0>(c), 100, 100, std::get<1>(c), std::get<2>(c), 0, 4, 1, Color16(0, 0, 0, 0xFFFF),
                LightSettings(), 8, 8, pic.data());
        ASSERT_TRUE(m.allocateOutput());
        m.renderFinal(0);
        // Every byte has to be zero, the colours as well as the alphas.
        EXPECT_TRUE(std::all_of(m.outPixels.begin(), m.outPixels.end(), [](uint8_t b) { return b == 0; }))
            << std::get<0>(c) << " " << std::get<1>(c) << "," << std::get<2>(c);
        // The layer path must report Empty here and not deliver a layer of transparent pixels.
        EXPECT_EQ(MappingRender::renderLayer(m, 100, 100, nullptr, nullptr).result, Render3D::Result::Empty);
    }
}

TEST(MappingFaces, AdjacentFacesLeaveNoGapAlongTheirEdge)
{
    std::vector<uint8_t> pic = testPicture(8, 8);
    Tool3DMapping m;
    // Turned so that the front and the right face show, the shared edge
    // vertical through the image.
    m.setup(1, 200, 200, 0, -30, 0, 4, 1, Color16(0, 0, 0, 0xFFFF), LightSettings(), 8, 8, pic.data());
    ASSERT_TRUE(m.allocateOutput());
    m.prepare();
    // With a single face there would be no shared edge, and the loop below would pass without
    // testing one.
    ASSERT_EQ(m.drawnFaces().size(), 2u);
    m.renderFinal(0);
    // Along the middle rows every pixel between the shape's left and right
    // ends is opaque: the two faces' partial edge alphas add up.
    for (int y = m.outHeight / 2 - 10; y <= m.outHeight / 2 + 10; ++y) {
        // The outermost fully opaque pixels of the row. Starting from them leaves out the soft
        // outer edges, so a lower alpha in between is a gap inside the shape.
        int first = -1, last = -1;
        for (int x = 0; x < m.outWidth; ++x)
            if (pixelAt(m, x, y)[3] == 255) {
                if (first < 0)
                    first = x;
                last = x;
            }
        ASSERT_GE(first, 0);
        for (int x = first; x <= last; ++x)
            EXPECT_EQ(pixelAt(m, x, y)[3], 255) << x << "," << y;
    }
}

TEST(MappingDisc, RimAlphaAndTheTopRowAtTheCentre)
{
    // Rows of distinct colours: the centre samples row 0.
    const int w = 12, h = 6;
    std::vector<uint8_t> pic(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Red is constant along a row, so a sample tells its row (10, 50, 90 and so on)
            // whatever column it was read from.
            uint8_t* q = pic.data() + (static_cast<size_t>(y) * w + x) * 4;
            q[0] = uint8_t(40 * y + 10), q[1] = 0, q[2] = 0, q[3] = 255;
        }
    Tool3DMapping m;
    LightSettings light;
    light.lightVector = Vector3(0, 0, 1); // g = 1.15 on a disc facing the camera
    m.setup(5, 101, 101, 0, 0, 0, 1, 0, Color16(0, 0, 0, 0xFFFF), light, w, h, pic.data());
    ASSERT_TRUE(m.allocateOutput());
    m.renderFinal(0);
    const float r = (0.98f * 101 - 1) / 2;
    // Row 0 alone would give 10 x 1.3 = 13 and row 1 alone 50 x 1.3 = 65, so the accepted range of
    // 12 to 18 rules out a centre read from a lower row.
    const uint8_t* centre = pixelAt(m, 50, 50);
    EXPECT_EQ(centre[3], 255);
    // Row 0's red (10, a little of row 1's 50 filtered in) lit by
    // g + highlight = 1.3.
    EXPECT_NEAR(centre[0], 15, 3);
    // Along the middle row: alpha 0 from the rim outward, partial within
    // one pixel of it.
    for (int j = 0; j < 101; ++j) {
        // Here r = (98.98 - 1) / 2 = 48.99. Columns 0, 1 and 100 lie 49.5 or more away and must be
        // clear; columns 3 to 98 lie within 47.5 and must be opaque. Columns 2 and 99, at 48.5,
        // fall between the two limits and are left open.
        const float dist = std::fabs(j - 50.5f);
        const uint8_t a = pixelAt(m, j, 50)[3];
        if (dist >= r + 0.01f) {
            EXPECT_EQ(a, 0) << j;
        } else if (dist <= r - 1.01f) {
            EXPECT_EQ(a, 255) << j;
        }
    }
}

TEST(MappingPump, PreviewPumpsAndStopsWhenCancelled)
{
    std::vector<uint8_t> pic = testPicture(16, 16);
    for (int shape : {0, 1, 5}) {
        Tool3DMapping m;
        m.setup(shape, 80, 80, 10, 10, 0, 4, 1, Color16(0, 0, 0, 0xFFFF), LightSettings(), 16, 16, pic.data());
        ASSERT_TRUE(m.allocateOutput());
        m.cancelState = 0;
        int pumps = 0;
        // Cancelled from the third pump on: the rest of the render writes
        // nothing more.
        m.renderPreview([&] {
            if (++pumps == 3)
                m.cancelState = 1;
        });
        // Exactly 3 means that the renderer looks at cancelState after a pump and before the next
        // one.
        EXPECT_EQ(pumps, 3) << shape;
        const std::vector<uint8_t> ref = reference::render(m);
        // The picture must also be unfinished: a renderer that stopped pumping but drew on to the
        // end would fail here.
        EXPECT_FALSE(m.outPixels == ref) << shape;
    }
}

} // namespace
} // namespace QV
