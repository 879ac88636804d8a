/*
 * Checks the geometry, lighting and pixel access of Tool3DMapping against values worked out here.
 * Most cases build a small picture, pass it through setup() and read the model's fields back; the
 * lighting cases call the shading functions directly. Many floats are compared with EXPECT_EQ, so
 * the expected values repeat the same float operations in the same order instead of using rounded
 * literals. Where pixels matter the order is setup() or setOutputSize(), then allocateOutput(),
 * then cancelState, then the render or pixel call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "generators/mapping3d/Tool3DMapping.h"

namespace QV {
namespace {

// Makes w x h pixels of four bytes that differ from their neighbours. The values wrap at 256: byte
// 36 is 255 and byte 37 is 6. A zero width or height gives an empty vector, which setupShape()
// turns into a null pointer.
std::vector<uint8_t> picture(int w, int h)
{
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = static_cast<uint8_t>(i * 7 + 3);
    return p;
}

// Sets up a square of size x size with the third angle at 0 and a default light, so that a test
// varies just the shape, the size, two angles, the repeat count and the picture. An empty pic
// stands for having no picture.
void setupShape(Tool3DMapping& m, int shape, int size, float ax, float ay, int repeat, const std::vector<uint8_t>& pic,
                int tw, int th)
{
    m.setup(shape, size, size, ax, ay, 0, repeat, 1, Color16(0xFFFF, 0, 0, 0xFFFF), LightSettings(), tw, th,
            pic.empty() ? nullptr : pic.data());
}

// The fitted size of a faceted shape written out plainly: the corners
// turned, moved and projected with truncation, the union of their
// rectangles, twice the larger distance from the nominal centre.
void plainFit(int shape, int size, float ax, float ay, int& w, int& h)
{
    // For the plate at size 400 and angles 0, full is 380, half 189.5 and focal 947.5. The left
    // corner lands at int(10.5) = 10 and the right one at int(389.5) = 389, so w is 2 x max(189,
    // 190) = 380.
    const int s = size;
    const float k = shape == 1 ? 0.7f : shape == 2 || shape == 7 ? 0.9f : 0.95f;
    const float full = s * k;
    const float half = (full - 1) * 0.5f;
    // The octahedron's four middle corners lie at this smaller distance on x and z, while its two
    // tips stay at half. For the other shapes e equals half.
    const float e = shape == 4 ? half * 0.70711356f : half;
    const float focal = shape == 6 ? 5 * half : 15 * e;
    std::vector<std::array<float, 3>> pts;
    const float a = half, b = e;
    // Shapes 0 and 5 have no corners here. With them pts would stay empty and the bounds below
    // would keep their starting values, so callers must pass 1 to 4, 6 or 7.
    switch (shape) {
    case 1:
        for (float x : {-a, a})
            for (float y : {-a, a})
                for (float z : {-a, a})
                    pts.push_back({x, y, z});
        break;
    case 2: pts = {{0, a, 0}, {0, -a, -a}, {-a, -a, a}, {a, -a, a}}; break;
    case 3: pts = {{0, a, 0}, {-a, -a, -a}, {a, -a, -a}, {-a, -a, a}, {a, -a, a}}; break;
    case 4: pts = {{0, a, 0}, {0, -a, 0}, {-b, 0, -b}, {b, 0, -b}, {-b, 0, b}, {b, 0, b}}; break;
    case 6: pts = {{-a, a, 0}, {a, a, 0}, {-a, -a, 0}, {a, -a, 0}}; break;
    case 7: pts = {{0, a, 0}, {-a, -a, 0}, {a, -a, 0}}; break;
    }
    // Degrees to radians, equal to 3.1415927 / 180. The digits matter because the projected
    // corners are truncated to whole pixels and compared exactly: a slightly different factor can
    // push a corner over a pixel edge.
    const double r = 0.01745329277777778;
    // The bounds start inside out, so the first corner replaces all four.
    int l = 1 << 30, t = 1 << 30, rr = -(1 << 30), bb = -(1 << 30);
    for (auto p : pts) {
        // Turns about y first, then about x with the z1 just found. Sine and cosine are worked out
        // in double and each result is rounded to float; keeping more digits between the steps
        // could change the truncated pixel.
        const float x1 = float(p[0] * std::cos(ay * r) - p[2] * std::sin(ay * r));
        const float z1 = float(p[0] * std::sin(ay * r) + p[2] * std::cos(ay * r));
        const float y2 = float(p[1] * std::cos(ax * r) + z1 * std::sin(ax * r));
        const float z2 = float(z1 * std::cos(ax * r) - p[1] * std::sin(ax * r));
        // The turn about z at angle 0, written out with its cosine 1 and sine 0.
        const float x3 = float(x1 * 1.0 + y2 * 0.0);
        const float y3 = float(y2 * 1.0 - x1 * 0.0);
        // Moves the corner away from the eye. focal is at least 5 x half while no corner is
        // further than about 1.74 x half from the centre, so z stays positive and the divisions
        // below are defined.
        const float z = z2 + focal;
        const int sx = int(focal * x3 / z + s * 0.5f);
        const int sy = int(s * 0.5f - focal * y3 / z);
        l = std::min(l, sx), rr = std::max(rr, sx), t = std::min(t, sy), bb = std::max(bb, sy);
    }
    // The size is twice the larger distance on either side of s / 2, so the outline fits in a
    // rectangle centred there, and the result is even.
    w = 2 * std::max(std::abs(s / 2 - rr), std::abs(s / 2 - l));
    h = 2 * std::max(std::abs(s / 2 - bb), std::abs(s / 2 - t));
}

// Pins the sphere's limits and proportions: the repeat count is held to 2 to 20 (1 becomes 2, 25
// becomes 20), and the diameter is 0.85 of the size. The axis along the picture's shorter side
// gets more repeats, so a 16 x 8 picture at 4 repeats has u = 4 and v = 8.
TEST(MappingSetup, SphereDimensionsRepeatsAndOffsets)
{
    struct Case {
        int size, repeat, tw, th;
        int repeatSetting;
        float shapeSize, uRepeat, vRepeat;
    };
    for (const Case& c : {Case{400, 4, 8, 8, 4, 340, 4, 4}, Case{400, 1, 8, 8, 2, 340, 2, 2},
                          Case{400, 25, 8, 8, 20, 340, 20, 20}, Case{300, 4, 16, 8, 4, 255, 4, 8},
                          Case{300, 3, 8, 16, 3, 255, 6, 3}, Case{101, 5, 3, 7, 5, 101 * 0.85f, 5 * (7.0f / 3), 5}}) {
        Tool3DMapping m;
        const std::vector<uint8_t> pic = picture(c.tw, c.th);
        setupShape(m, 0, c.size, 10, -20, c.repeat, pic, c.tw, c.th);
        EXPECT_EQ(m.repeatSetting, c.repeatSetting);
        EXPECT_EQ(m.shapeSize, c.shapeSize);
        EXPECT_EQ(m.uRepeat, c.uRepeat) << c.tw << "x" << c.th;
        EXPECT_EQ(m.vRepeat, c.vRepeat);
        // The offsets put the picture tile in the middle of the front.
        const int e = int(c.uRepeat), d = int(c.vRepeat) / 2;
        EXPECT_EQ(m.uOffset, (e + 0.5f) / c.uRepeat - 1);
        EXPECT_EQ(m.vOffset, (d + 0.5f) / c.vRepeat - 0.5f);
        EXPECT_EQ(m.outWidth, c.size);
        EXPECT_EQ(m.outHeight, c.size);
        EXPECT_EQ(m.centreX, c.size * 0.5f);
    }
    // The same offsets as plain numbers, so that a mistake shared by the formula above and the
    // model would still show.
    Tool3DMapping m;
    const std::vector<uint8_t> pic = picture(8, 8);
    setupShape(m, 0, 400, 0, 0, 4, pic, 8, 8);
    EXPECT_EQ(m.uOffset, 0.125f);
    EXPECT_EQ(m.vOffset, 0.125f);
}

// Compares the output size with plainFit() over shapes, sizes and angles. The odd sizes 123 and 57
// bring in the difference between the integer centre s / 2 and the float centre s * 0.5. Unlike
// the sphere, which keeps the nominal size, these shapes get a size fitted to the turned outline.
TEST(MappingSetup, FacetedShapesFitTheirTurnedOutline)
{
    const std::vector<uint8_t> square = picture(8, 8);
    for (int shape : {1, 2, 3, 4, 6, 7})
        for (int size : {400, 123, 57})
            for (auto angles : {std::pair{0.0f, 0.0f}, std::pair{20.0f, -15.0f}, std::pair{-45.0f, 45.0f},
                                std::pair{33.0f, 7.0f}}) {
                Tool3DMapping m;
                setupShape(m, shape, size, angles.first, angles.second, 4, square, 8, 8);
                int w, h;
                plainFit(shape, size, angles.first, angles.second, w, h);
                EXPECT_EQ(m.outWidth, w) << "shape " << shape << " size " << size << " " << angles.first;
                EXPECT_EQ(m.outHeight, h) << "shape " << shape << " size " << size << " " << angles.first;
                EXPECT_EQ(m.renderWidth, m.outWidth);
                EXPECT_EQ(m.centreX, m.outWidth * 0.5f);
            }
    // The plate at angles 0: corners from 10 to 389.
    Tool3DMapping plate;
    setupShape(plate, 6, 400, 0, 0, 4, square, 8, 8);
    EXPECT_EQ(plate.halfWidth, 189.5f);
    EXPECT_EQ(plate.focalLength, 947.5f);
    EXPECT_EQ(plate.outWidth, 380);
    EXPECT_EQ(plate.outHeight, 380);
}

// The setting is held to 1 to 96 for these shapes and becomes (setting + 4) x 0.2 repeats, three
// times that on the cube. A request for 200 is cut to 96 and gives 20; 0 is raised to 1 and gives
// 1, doubled on u for the 8 x 16 picture.
TEST(MappingSetup, RepeatCountsPerShapeAndPicture)
{
    struct Case {
        int shape, repeat, tw, th;
        int setting;
        float u, v;
    };
    for (const Case& c : {Case{1, 4, 16, 8, 4, 4.8f, 9.6f}, Case{1, 4, 8, 8, 4, 4.8f, 4.8f},
                          Case{2, 1, 8, 8, 1, 1.0f, 1.0f}, Case{3, 200, 8, 8, 96, 20.0f, 20.0f},
                          Case{6, 0, 8, 16, 1, 2.0f, 1.0f}, Case{4, 6, 8, 8, 6, 2.0f, 2.0f}}) {
        Tool3DMapping m;
        const std::vector<uint8_t> pic = picture(c.tw, c.th);
        setupShape(m, c.shape, 200, 0, 0, c.repeat, pic, c.tw, c.th);
        EXPECT_EQ(m.repeatSetting, c.setting) << c.shape;
        const float base = c.shape == 1 ? (c.setting + 4) * 0.2f * 3 : (c.setting + 4) * 0.2f;
        // Rebuilt with float steps for the exact comparison. The literals in the table are rounded
        // decimals, so they are checked with a tolerance and guard against an error in this
        // formula.
        const float u = c.tw > c.th ? base : base * (float(c.th) / c.tw);
        const float v = c.tw > c.th ? base * (float(c.tw) / c.th) : base;
        EXPECT_EQ(m.uRepeat, u);
        EXPECT_EQ(m.vRepeat, v);
        EXPECT_NEAR(m.uRepeat, c.u, 1e-5);
        EXPECT_NEAR(m.vRepeat, c.v, 1e-5);
    }
}

// A setup without a picture takes the new output size but leaves the shape's measures from the
// previous setup: the plate at 300 still shows the cube's half width, diameter and focal length
// from 400.
TEST(MappingSetup, WithoutAPictureTheDimensionsStay)
{
    Tool3DMapping m;
    const std::vector<uint8_t> pic = picture(8, 8);
    setupShape(m, 1, 400, 0, 0, 4, pic, 8, 8);
    const float half = m.halfWidth, size = m.shapeSize, focal = m.focalLength;
    setupShape(m, 6, 300, 10, 10, 4, {}, 0, 0);
    EXPECT_EQ(m.outWidth, 300);
    EXPECT_EQ(m.outHeight, 300);
    EXPECT_EQ(m.halfWidth, half);
    EXPECT_EQ(m.shapeSize, size);
    EXPECT_EQ(m.focalLength, focal);
}

TEST(MappingCore, RotationAndItsInverseUndoEachOther)
{
    Tool3DMapping m;
    // The tolerance grows with the coordinate, since float error does too: 900 may be off by about
    // 0.9, while 0 must come back within 0.001.
    for (auto a : {std::array<float, 3>{0, 0, 0}, {20, -15, 0}, {-45, 45, 10}, {33.5f, 7.25f, -80}}) {
        m.setup(0, 100, 100, a[0], a[1], a[2], 4, 1, Color16(), LightSettings(), 0, 0, nullptr);
        for (Vector3 p : {Vector3(1, 2, 3), Vector3(-50, 20, 900), Vector3(0, 0, 0), Vector3(123.5f, -7, -40)}) {
            const Vector3 c(0, 0, 0);
            const Vector3 back = m.unrotate(m.rotate(p), c);
            EXPECT_NEAR(back.x, p.x, 1e-3 * (1 + std::fabs(p.x)));
            EXPECT_NEAR(back.y, p.y, 1e-3 * (1 + std::fabs(p.y)));
            EXPECT_NEAR(back.z, p.z, 1e-3 * (1 + std::fabs(p.z)));
            // About a centre: the centre stays, offsets turn alike.
            const Vector3 centre(0, 0, 500);
            const Vector3 at = m.unrotate(centre, centre);
            EXPECT_EQ(at.x, 0);
            EXPECT_EQ(at.z, 500);
        }
    }
    // The forward order: y, then x, then z.
    m.setup(0, 100, 100, 90, 0, 0, 4, 1, Color16(), LightSettings(), 0, 0, nullptr);
    const Vector3 q = m.rotate(Vector3(0, 1, 0));
    EXPECT_NEAR(q.z, -1, 1e-6);
    m.setup(0, 100, 100, 0, 90, 0, 4, 1, Color16(), LightSettings(), 0, 0, nullptr);
    const Vector3 r = m.rotate(Vector3(1, 0, 0));
    EXPECT_NEAR(r.z, 1, 1e-6);
}

// (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8). A zero vector stays zero instead of being
// divided by its length, which would give NaN and spoil the shading after it.
TEST(MappingCore, LightDirectionIsNormalisedUnlessZero)
{
    Tool3DMapping m;
    LightSettings l;
    l.lightVector = Vector3(3, 0, 4);
    m.setup(0, 100, 100, 0, 0, 0, 4, 1, Color16(), l, 0, 0, nullptr);
    EXPECT_FLOAT_EQ(m.lightDir.x, 0.6f);
    EXPECT_FLOAT_EQ(m.lightDir.z, 0.8f);
    l.lightVector = Vector3(0, 0, 0);
    m.setup(0, 100, 100, 0, 0, 0, 4, 1, Color16(), l, 0, 0, nullptr);
    EXPECT_EQ(m.lightDir.x, 0);
    EXPECT_EQ(m.lightDir.y, 0);
    EXPECT_EQ(m.lightDir.z, 0);
}

TEST(MappingLighting, PhongSpecularPowerLoop)
{
    struct Case {
        float s, exponent, want;
    };
    // Multiplied up one factor at a time, as std::pow could round differently and fail the exact
    // comparison. 0.4 to the 20th is about 1.1e-8 and to the 21st about 4.4e-9, so the product
    // first drops below 1e-8 at the 21st factor; 0.5 to the 24th is about 6e-8 and uses all 24.
    float p04 = 1;
    for (int i = 0; i < 21; ++i)
        p04 *= 0.4f; // the early stop after the 21st factor
    float p05 = 1;
    for (int i = 0; i < 24; ++i)
        p05 *= 0.5f;
    // An exponent of 0 or less gives 1 for a positive base, a base of 0 or less gives 0, and a
    // fractional exponent is cut to whole factors, so 2.9 multiplies twice.
    for (const Case& c : {Case{0.5f, 24, p05}, Case{0.4f, 24, p04}, Case{0.9f, 0, 1}, Case{0.9f, -3, 1},
                          Case{-0.1f, 24, 0}, Case{0, 24, 0}, Case{1, 24, 1}, Case{0.3f, 2.9f, 0.3f * 0.3f}}) {
        EXPECT_EQ(Tool3DMapping::phongSpecular(c.s, c.exponent), c.want) << c.s << "^" << c.exponent;
    }
    EXPECT_LT(p04, 1e-8f);
}

// The tables follow from g = 0.5 x (dot + 1) + 0.15 and a highlight of g - 1 where g passes 1.
// Flat is (0.3 + g) x surface + highlight, disc is surface x (g + highlight), both capped at 1 and
// truncated after x 255. At g = 0.65 and surface 1 that is 0.95 x 255 = 242 for flat and 0.65 x
// 255 = 165 for disc.
TEST(MappingLighting, FlatAndDiscTables)
{
    Tool3DMapping m;
    struct Case {
        Vector3 light, normal, surface;
        uint16_t flat[3], disc[3];
    };
    const float s = std::sqrt(0.5f);
    for (const Case& c : {
             // Straight towards the light (the light's z is taken mirrored):
             // g = 1.15, highlight 0.15; white saturates.
             Case{Vector3(0, 0, -1), Vector3(0, 0, 1), Vector3(1, 1, 1), {255, 255, 255}, {255, 255, 255}},
             // Zero light: g = 0.65 everywhere.
             Case{Vector3(0, 0, 0), Vector3(0, 0, -1), Vector3(1, 0.5f, 0), {242, 121, 0}, {165, 82, 0}},
             // Away from the light: g = 0.15.
             Case{Vector3(0, 0, 1), Vector3(0, 0, 1), Vector3(1, 1, 1), {114, 114, 114}, {38, 38, 38}},
             Case{Vector3(s, 0, 0), Vector3(s, 0, -s), Vector3(0.2f, 0.4f, 0.6f), {0, 0, 0}, {0, 0, 0}},
         }) {
        LightSettings l;
        l.lightVector = c.light;
        m.setup(0, 10, 10, 0, 0, 0, 4, 1, Color16(), l, 0, 0, nullptr);
        uint16_t flat[3], disc[3];
        m.shadeFlat(c.normal, c.surface, flat);
        m.shadeDisc(c.normal, c.surface, disc);
        // setup() normalises (0.707, 0, 0) to (1, 0, 0), so here g is about 0.5 x (0.707 + 1) +
        // 0.15 = 1.004. The expected values are worked out from the model's own lightDir, not read
        // from the table row.
        if (c.light.x == s) {
            // 0.5 x (0.5 + 0 + 0.5 + 1) + 0.15 = 1.15 again, by the mirrored z.
            const float g = 0.5f * (m.lightDir.x * c.normal.x - m.lightDir.z * c.normal.z + 1) + 0.15f;
            const float hl = g > 1 ? g - 1 : 0;
            const float sc[3] = {0.2f, 0.4f, 0.6f};
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(flat[i], uint16_t(std::min((0.3f + g) * sc[i] + hl, 1.0f) * 255));
                EXPECT_EQ(disc[i], uint16_t(std::min(sc[i] * (g + hl), 1.0f) * 255));
            }
            continue;
        }
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(flat[i], c.flat[i]) << i;
            EXPECT_EQ(disc[i], c.disc[i]) << i;
        }
    }
}

TEST(MappingCore, PixelAccessorsStayInsideTheBuffer)
{
    Tool3DMapping m;
    m.setOutputSize(5, 3);
    ASSERT_TRUE(m.allocateOutput());
    const uint16_t rgb[3] = {1, 2, 3};
    // Each coordinate needs its own range check: in a buffer five pixels wide, (5, 0) has the
    // index of (0, 1) and would pass a check on the index alone. The huge values would overflow an
    // int index if it were computed first.
    for (auto p : {std::pair{-1, 0}, std::pair{0, -1}, std::pair{5, 0}, std::pair{0, 3}, std::pair{5, 3},
                   std::pair{-100000, 1}, std::pair{1 << 30, 1 << 30}}) {
        m.putColour(p.first, p.second, rgb);
        m.putAlpha(p.first, p.second, 200);
        // The nines show that a refused read leaves the caller's pixel alone.
        uint8_t px[4] = {9, 9, 9, 9};
        EXPECT_FALSE(m.getPixel(p.first, p.second, px));
        EXPECT_EQ(px[0], 9);
    }
    EXPECT_TRUE(std::all_of(m.outPixels.begin(), m.outPixels.end(), [](uint8_t b) { return b == 0; }));
    m.putColour(4, 2, rgb);
    m.putAlpha(4, 2, 0x1FF);
    m.putColour(0, 0, rgb);
    uint8_t px[4];
    ASSERT_TRUE(m.getPixel(4, 2, px));
    EXPECT_EQ(px[0], 1);
    EXPECT_EQ(px[2], 3);
    EXPECT_EQ(px[3], 0xFF);
    ASSERT_TRUE(m.getPixel(0, 0, px));
    EXPECT_EQ(px[3], 0); // the colour leaves the alpha
}

TEST(MappingCore, UnknownShapesAndCancelledRendersWriteNothing)
{
    const std::vector<uint8_t> pic = picture(8, 8);
    for (int shape : {-1, 8, 1000}) {
        Tool3DMapping m;
        setupShape(m, shape, 64, 0, 0, 4, pic, 8, 8);
        ASSERT_TRUE(m.allocateOutput());
        // Not cancelled, so the blank output comes from the unknown shape and not from an early
        // stop.
        m.cancelState = 0;
        m.renderPreview([] {});
        m.renderFinal(0);
        EXPECT_TRUE(std::all_of(m.outPixels.begin(), m.outPixels.end(), [](uint8_t b) { return b == 0; })) << shape;
        m.prepare();
        EXPECT_FALSE(m.drawnBounds().isSet());
    }
    for (int shape = 0; shape <= 7; ++shape) {
        Tool3DMapping m;
        setupShape(m, shape, 64, 10, 10, 4, pic, 8, 8);
        ASSERT_TRUE(m.allocateOutput());
        // Set after setup and allocation and before the render, which must then return without
        // calling the pump even once.
        m.cancelState = 1;
        int pumps = 0;
        m.renderPreview([&pumps] { ++pumps; });
        EXPECT_EQ(pumps, 0);
        EXPECT_TRUE(std::all_of(m.outPixels.begin(), m.outPixels.end(), [](uint8_t b) { return b == 0; })) << shape;
    }
}

} // namespace
} // namespace QV
