// The 3D text's pixel pipeline, step by step against plain arithmetic: the
// depth test, the picture's coordinates with and without tiling, the
// bilinear sample, the surface fill, the light, coverage and composite.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "generators/text3d/Tool3DString.h"
#include "generators/text3d/testkit/SyntheticGlyphSource.h"

namespace text3d_pixels_test {

using QV::TextSurface;
using QV::TextTexel;
using QV::Tool3DString;

namespace {

// A renderer of "OO" on a 250 square with a picture, measured.
struct Fixture {
    // The pixels are copied into the fixture because setup is handed a raw pointer to them. That
    // pointer and the one to glyphs lead into this same object, so a copied Fixture would leave
    // its m reading the members of the first one.
    Fixture(int w, int h, const std::vector<uint8_t>& pixels, int tile, QV::Color16 surface = {0x2000, 0x4000, 0x6000, 0xFFFF})
        : picture(pixels)
    {
        // The settings are upright text, nominal size 100, repeat 4, thickness 50, no rotation and
        // a light of (0, 0, -1). Only the picture, its tiling and the surface colour change from
        // test to test.
        m.setup("OO", "face", 0, 100, 100, w, h, picture.data(), tile, 4, 50, 0, 0, 0, 0, 0, -1, surface);
        m.glyphs = &glyphs;
        // The tests call the single pixel steps without a render, so the measured sizes they
        // depend on must be ready here, and the glyph source must be in place before that.
        m.measure(Tool3DString::characterCodes(m.text));
    }
    QV::SyntheticGlyphSource glyphs;
    std::vector<uint8_t> picture;
    Tool3DString m;
};

// Red grows with x and green with y, so a texel's colour tells where it was read from. This holds
// up to index 25; beyond it, 10 * x no longer fits a byte and wraps.
std::vector<uint8_t> ramp(int w, int h)
{
    std::vector<uint8_t> p(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* q = &p[(size_t(y) * w + x) * 4];
            q[0] = uint8_t(10 * x);
            q[1] = uint8_t(10 * y);
            q[2] = uint8_t(x + y);
            q[3] = 255;
        }
    return p;
}

bool same(const TextTexel& a, const TextTexel& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// A channel lit by a surface of that face light.
uint8_t lit(float light, int channel)
{
    // Maps a light of -1..1 onto 0..1 and adds 0.15 of ambient. Light 0 gives g = 0.65, so a
    // channel of 255 becomes int(165.75) = 165.
    float k = (light + 1) * 0.5f;
    k = k < 0 ? 0 : k;
    const float g = k + 0.15f;
    // Only gain above 1 makes a highlight, which starts at a light of about 0.7. It is cut to a
    // whole number on its own before the channel is added, so merging the two steps could change a
    // result by one.
    const int h = g > 1 ? int((g - 1) * 255) : 0;
    // The clamp has to come before the narrowing: white at light 1 reaches about 331, which would
    // wrap to a dark value in a byte.
    return uint8_t(std::min(255, int(float(h) + g * float(channel))));
}

TextTexel litTexel(float light, int r, int g, int b) { return {lit(light, r), lit(light, g), lit(light, b), 255}; }

} // namespace

// depthTest both returns a mode and updates the stored depth through its reference, so each row
// states both. Smaller z is nearer.
TEST(Text3DPixels, DepthTestModes)
{
    Fixture f(10, 10, ramp(10, 10), 0);
    TextSurface wall;
    TextSurface front;
    front.front = true;
    struct Row {
        const char* name;
        const TextSurface* surface;
        float stored;
        uint8_t alpha;
        float z;
        // As the rows have it, 0 rejects the pixel, 1 draws it, and 2 lets it fill in behind a
        // pixel that is only partly covered.
        int mode;
        float after;
    };
    // A front face passes without regard to the stored depth, here 50 behind 10, and leaves
    // kFrontDepth, which keeps later walls behind it. For walls, z 3001 against 3000 still counts
    // as the same surface but does not push the depth back, while 3001.5 is behind. Then only an
    // alpha strictly between 0 and 255 gives mode 2.
    const Row rows[] = {
        {"front face always, depth to -900000", &front, 10.0f, 255, 50.0f, 1, Tool3DString::kFrontDepth},
        {"nearer", &wall, 3010.0f, 255, 3000.0f, 1, 3000.0f},
        {"equal", &wall, 3000.0f, 0, 3000.0f, 1, 3000.0f},
        {"up to 1 behind: same surface", &wall, 3000.0f, 255, 3001.0f, 1, 3000.0f},
        {"behind a partly covered pixel", &wall, 3000.0f, 128, 3001.5f, 2, 3000.0f},
        {"behind an opaque pixel", &wall, 3000.0f, 255, 3001.5f, 0, 3000.0f},
        {"behind an empty pixel", &wall, 3000.0f, 0, 3001.5f, 0, 3000.0f},
        {"a wall behind a front face", &wall, Tool3DString::kFrontDepth, 255, 2000.0f, 0, Tool3DString::kFrontDepth},
    };
    for (const Row& row : rows) {
        // A fresh copy for each row, because the call may overwrite it.
        float depth = row.stored;
        EXPECT_EQ(f.m.depthTest(*row.surface, depth, row.alpha, row.z), row.mode) << row.name;
        EXPECT_EQ(depth, row.after) << row.name;
    }
}

TEST(Text3DPixels, PlaneIntersection)
{
    Fixture f(10, 10, ramp(10, 10), 0);
    TextSurface s;
    // The plane is ax + by + cz + d = 0, so c = -1 and d = 3000 mean z = 3000. The ray from the
    // origin through (10, -5, 1500) must be stretched by 2, which gives (20, -10, 3000).
    s.c = -1;
    s.d = 3000;   // z = 3000
    const QV::TextPoint3 p = f.m.intersectPlane(s, {0, 0, 0}, {10, -5, 1500});
    EXPECT_FLOAT_EQ(p.x, 20);
    EXPECT_FLOAT_EQ(p.y, -10);
    EXPECT_FLOAT_EQ(p.z, 3000);
    // A ray along the plane meets it nowhere.
    TextSurface edge;
    // The normal points along x and the ray has no x part, so their product is 0 and there is
    // nothing to divide by. The result is then marked by a z of 100000.
    edge.a = 1;
    const QV::TextPoint3 none = f.m.intersectPlane(edge, {0, 0, 0}, {0, 3, 4});
    EXPECT_EQ(none.z, 100000.0f);
}

TEST(Text3DPixels, TextureCoordinatesWithAndWithoutTiling)
{
    // extent 85 x 42 (a 20 x 10 picture), origin (-42, -21).
    struct Row {
        int tile;
        float x, y;
        float tx, ty;
    };
    // Each coordinate is the distance from the origin, divided by the extent and scaled to the
    // picture's size. With tiling the distance is first reduced to 0..extent: -50 + 42 = -8
    // becomes 77, and 128 + 42 = 170 is exactly two extents, so it becomes 0. Without tiling, -8
    // stays negative.
    const Row rows[] = {
        {0, -42, -21, 0, 0},
        {0, 0, 0, 20.0f * 42 / 85, 10.0f * 21 / 42},
        {0, -50, -30, 20.0f * -8 / 85, 10.0f * -9 / 42},       // outside, negative
        {1, -50, -30, 20.0f * 77 / 85, 10.0f * 33 / 42},       // negative remainders wrap
        {1, 43 + 85, 21 + 42, 0, 0},                            // a whole period on
        {1, 100, 0, 20.0f * std::fmod(142.0f, 85.0f) / 85, 10.0f * 21 / 42},
    };
    for (const Row& row : rows) {
        Fixture f(20, 10, ramp(20, 10), row.tile);
        // The expected values above are written out with 85 and 42, so a different measurement
        // should stop the test here rather than show up as wrong coordinates.
        ASSERT_EQ(f.m.textureExtentX, 85);
        ASSERT_EQ(f.m.textureExtentY, 42);
        float tx, ty;
        f.m.textureCoord({row.x, row.y, 3000}, tx, ty);
        EXPECT_FLOAT_EQ(tx, row.tx) << row.tile << " " << row.x;
        EXPECT_FLOAT_EQ(ty, row.ty) << row.tile << " " << row.y;
    }
}

TEST(Text3DPixels, BilinearSampleWeightsByAlpha)
{
    // Four texels around (0.25, 0.5): two opaque, one half, one clear.
    std::vector<uint8_t> p(3 * 3 * 4, 0);
    auto set = [&p](int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        uint8_t* q = &p[(size_t(y) * 3 + x) * 4];
        q[0] = r;
        q[1] = g;
        q[2] = b;
        q[3] = a;
    };
    set(0, 0, 200, 0, 0, 255);
    set(1, 0, 0, 200, 0, 255);
    set(0, 1, 0, 0, 200, 128);
    set(1, 1, 90, 90, 90, 0);
    // The picture is 3 x 3 although only four texels matter: without tiling the last column and
    // row read as the surface colour, so a 2 x 2 picture would not show its own neighbours.
    Fixture f(3, 3, p, 0);
    const float fx = 0.25f, fy = 0.5f;
    const float w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
    // Colours are weighted by area times alpha, so the clear grey texel adds nothing. The area
    // weights are 0.375, 0.125, 0.375 and 0.125; after alpha they sum to about 0.688.
    const float ww[4] = {w[0] * 1.0f, w[1] * 1.0f, w[2] * (128 / 255.0f), 0};
    const float weights = ww[0] + ww[1] + ww[2] + ww[3];
    const TextTexel s = f.m.sampleTexture(fx, fy);
    // Alpha is the plain area mean, 95.625 + 31.875 + 48 = 175.5, cut to 175. Red is 75 / 0.688,
    // cut to 108; dividing by the weights keeps clear texels from darkening the colour.
    EXPECT_EQ(s.a, int(w[0] * 255 + w[1] * 255 + w[2] * 128));
    EXPECT_EQ(s.r, int(ww[0] * 200 / weights));
    EXPECT_EQ(s.g, int(ww[1] * 200 / weights));
    EXPECT_EQ(s.b, int(ww[2] * 200 / weights));
    // All four clear: nothing at all.
    std::vector<uint8_t> clear(3 * 3 * 4, 0);
    // Here the weights sum to 0, so the sampler has to answer without dividing by them.
    Fixture c(3, 3, clear, 0);
    EXPECT_TRUE(same(c.m.sampleTexture(0.5f, 0.5f), TextTexel{0, 0, 0, 0}));
}

TEST(Text3DPixels, FetchOutsideThePicture)
{
    const std::vector<uint8_t> p = ramp(4, 3);
    // The fixture's default 16-bit surface colour, reduced to the high byte of each channel.
    const TextTexel surface{0x20, 0x40, 0x60, 255};
    auto texel = [&p](int x, int y) {
        const uint8_t* q = &p[(size_t(y) * 4 + x) * 4];
        return TextTexel{q[0], q[1], q[2], q[3]};
    };
    struct Row {
        int tile;
        int i, j;
        int x, y;   // -1: the surface colour
    };
    // The last column and row never show; with tiling the period is one
    // less than the size.
    const Row rows[] = {
        {0, 0, 0, 0, 0},   {0, 2, 1, 2, 1},   {0, 3, 0, -1, -1}, {0, 0, 2, -1, -1}, {0, -1, 0, -1, -1},
        {1, -1, 0, 2, 0},  {1, 3, 0, 0, 0},   {1, 0, 2, 0, 0},   {1, 0, -1, 0, 1},  {1, 7, 5, 1, 1},
        {1, -4, -3, 2, 1},
    };
    // For this 4 x 3 picture the periods are 3 and 2. Column 7 therefore wraps to 1, and column -4
    // to 2 rather than to a negative remainder; row -3 wraps to 1.
    for (const Row& row : rows) {
        Fixture f(4, 3, p, row.tile);
        const TextTexel want = row.x < 0 ? surface : texel(row.x, row.y);
        EXPECT_TRUE(same(f.m.fetchTexel(row.i, row.j), want)) << row.tile << " " << row.i << "," << row.j;
    }
}

TEST(Text3DPixels, PicturesOnePixelAcross)
{
    // A single column or row shows itself; its neighbour is itself.
    std::vector<uint8_t> column = ramp(1, 5);
    // A period of size minus one would be 0 here, so a single column or row needs its own handling
    // with and without tiling.
    for (int tile : {0, 1}) {
        Fixture f(1, 5, column, tile);
        // Halfway between rows 1 and 2 the greens 10 and 20 average to 15. Red stays 0, which
        // shows that no surface colour was mixed in from the side.
        const TextTexel a = f.m.sampleTexture(0.5f, 1.5f);
        EXPECT_EQ(a.a, 255);
        EXPECT_EQ(a.r, 0);
        EXPECT_EQ(a.g, 15);
        // Fetched directly, column 1 is still outside an untiled picture. The repeated neighbour
        // seen above therefore comes from the sampler, not from the fetch.
        EXPECT_TRUE(same(f.m.fetchTexel(1, 0), tile ? f.m.fetchTexel(0, 0) : TextTexel{0x20, 0x40, 0x60, 255}));
    }
    std::vector<uint8_t> dot = ramp(1, 1);
    Fixture one(1, 1, dot, 1);
    EXPECT_TRUE(same(one.m.sampleTexture(0.9f, 0.9f), TextTexel{0, 0, 0, 255}));
    // At (-0.5, 0.5) the whole surface colour is expected, with none of the dot blended in,
    // although the point is only half a texel away.
    Fixture alone(1, 1, dot, 0);
    EXPECT_TRUE(same(alone.m.sampleTexture(0.9f, 0.9f), TextTexel{0, 0, 0, 255}));
    // Left of it, without tiling, lies the surface colour.
    EXPECT_TRUE(same(alone.m.sampleTexture(-0.5f, 0.5f), TextTexel{0x20, 0x40, 0x60, 255}));
}

TEST(Text3DPixels, SurfaceFillAndLight)
{
    // Each picture is one flat colour, so sampling cannot alter it and only the surface fill and
    // the light are measured. Turned away, the gain is 0.15: 100, 200 and 40 become 15, 30 and 6.
    struct Row {
        const char* name;
        uint8_t r, g, b, a;   // the whole picture
        float light;
        TextTexel want;
    };
    // surface (0x20, 0x40, 0x60)
    const Row rows[] = {
        {"transparent: surface, lit", 0, 0, 0, 0, 0.0f, litTexel(0.0f, 0x20, 0x40, 0x60)},
        {"white facing the light saturates", 255, 255, 255, 255, 1.0f, TextTexel{255, 255, 255, 255}},
        {"facing the light: highlight 38", 100, 0, 10, 255, 1.0f, litTexel(1.0f, 100, 0, 10)},
        {"turned away: ambient only", 100, 200, 40, 255, -1.0f, TextTexel{15, 30, 6, 255}},
        {"beyond the light's back is no darker", 100, 200, 40, 255, -3.0f, TextTexel{15, 30, 6, 255}},
        {"half clear: half surface", 200, 100, 0, 128, 0.7f, TextTexel{0, 0, 0, 255}},
    };
    for (const Row& row : rows) {
        std::vector<uint8_t> p(4 * 4 * 4);
        for (size_t i = 0; i < p.size(); i += 4) {
            p[i] = row.r;
            p[i + 1] = row.g;
            p[i + 2] = row.b;
            p[i + 3] = row.a;
        }
        Fixture f(4, 4, p, 0);
        TextTexel want = row.want;
        // The black in that row is only a placeholder. The mix is about 116, 82 and 47 before the
        // light, and a light of 0.7 gives a gain close to 1.
        if (row.a == 128) {
            // channel = trunc(c s + (1 - c) surface), then g = 0.85 + 0.15.
            const float c = 128 / 255.0f;
            want = litTexel(0.7f, int(c * 200 + (1 - c) * 32), int(c * 100 + (1 - c) * 64),
                            int(c * 0 + (1 - c) * 96));
        }
        // Texels 1 and 2 are averaged, clear of the last column and row, which would bring in the
        // surface colour.
        const TextTexel got = f.m.shadeTexel(1.5f, 1.5f, row.light);
        EXPECT_EQ(lit(1.0f, 0), 38);
        EXPECT_TRUE(same(got, want)) << row.name << ": " << int(got.r) << " " << int(got.g) << " " << int(got.b);
    }
}

TEST(Text3DPixels, CoverageAndComposite)
{
    // A 4 x 4 white picture lit at face light 0.
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    Fixture f(4, 4, white, 1);
    // This is 165, and since the picture is white it holds for all three channels.
    const uint8_t shade = lit(0.0f, 255);
    TextSurface s;   // the plane z = 3000, facing the eye
    s.c = -1;
    s.d = 3000;
    s.minZ = 3000;
    s.maxZ = 3000;
    s.light = 0;
    struct Row {
        const char* name;
        uint8_t stored[4];
        float depth;
        int coverage;
        bool front;
        uint8_t want[4];
    };
    // Coverage runs to 0xFFFF and becomes an alpha; even 1 leaves alpha 1. Over a partial pixel
    // the alphas add, 100 + 128 = 228, and the new colour weighs 128 / 228, so a stored 0 becomes
    // 92. Behind an alpha of 200 only the remaining 55 is filled: 55 / 255 * 165 gives 35.
    const Row rows[] = {
        {"half coverage on empty", {0, 0, 0, 0}, 300000, 0x8000, false, {shade, shade, shade, 128}},
        {"full coverage", {0, 0, 0, 0}, 300000, 0xFFFF, false, {shade, shade, shade, 255}},
        {"a sliver", {0, 0, 0, 0}, 300000, 1, false, {shade, shade, shade, 1}},
        {"coverage 0 does nothing", {9, 9, 9, 9}, 300000, 0, false, {9, 9, 9, 9}},
        {"full coverage replaces", {10, 20, 30, 100}, 300000, 0xFFFF, false, {shade, shade, shade, 255}},
        {"partial over partial mixes", {0, 100, 255, 100}, 300000, 0x8000, false,
         {uint8_t((1 - 128 / 228.0f) * 0 + 128 / 228.0f * shade), uint8_t((1 - 128 / 228.0f) * 100 + 128 / 228.0f * shade),
          uint8_t((1 - 128 / 228.0f) * 255 + 128 / 228.0f * shade), 228}},
        {"behind a partial pixel fills what is left", {0, 0, 0, 200}, 2990, 0xFFFF, false,
         {uint8_t(55 / 255.0f * shade), uint8_t(55 / 255.0f * shade), uint8_t(55 / 255.0f * shade), 255}},
        {"behind an opaque pixel: skipped", {1, 2, 3, 255}, 2990, 0xFFFF, false, {1, 2, 3, 255}},
    };
    for (const Row& row : rows) {
        std::vector<uint8_t> colour(4 * 4);
        std::vector<float> depth(4, row.depth);
        for (int i = 0; i < 4; ++i)
            colour[size_t(4 + i)] = row.stored[i];
        // The target covers 2 x 2 pixels from (124, 125), so output pixel (125, 125) is its second
        // one. That is why the stored and expected bytes sit at offset 4.
        const QV::TextTarget t{colour.data(), depth.data(), 124, 125, 2, 2};
        s.front = row.front;
        // Pixel (125, 125) is the output's centre: the ray is (0, 0, 3000).
        f.m.plotPixel(s, t, 125, 125, row.coverage);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(colour[size_t(4 + i)], row.want[i]) << row.name << " channel " << i;
    }
}

TEST(Text3DPixels, PixelsOffTheOutputOrTargetAreIgnored)
{
    std::vector<uint8_t> white(4 * 4 * 4, 255);
    Fixture f(4, 4, white, 1);
    TextSurface s;
    s.c = -1;
    s.d = 3000;
    s.front = true;
    std::vector<uint8_t> colour(250 * 4, 0);
    std::vector<float> depth(250, 300000);
    // The target holds only the top row of the output. Pixel (0, 1) is thus on the output yet
    // outside the target, while the other points miss both.
    const QV::TextTarget row{colour.data(), depth.data(), 0, 0, 250, 1};
    for (const auto& p : {std::pair{250, 0}, std::pair{-1, 0}, std::pair{0, -1}, std::pair{0, 1}, std::pair{0, 250}})
        f.m.plotPixel(s, row, p.first, p.second, 0xFFFF);
    for (uint8_t v : colour)
        ASSERT_EQ(v, 0);
    // A cancelled render still draws front faces, never walls.
    f.m.cancelRender = 1;
    // Byte 15 is the alpha of pixel 3.
    f.m.plotPixel(s, row, 3, 0, 0xFFFF);
    EXPECT_EQ(colour[15], 255);
    // The wall goes to pixel 4, still empty, because at pixel 3 the front face's depth would
    // reject it even without the cancel.
    s.front = false;
    s.minZ = s.maxZ = 3000;
    f.m.plotPixel(s, row, 4, 0, 0xFFFF);
    EXPECT_EQ(colour[19], 0);
}

} // namespace text3d_pixels_test
