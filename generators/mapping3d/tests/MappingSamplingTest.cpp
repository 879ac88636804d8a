/*
 * Checks the sampling steps of the mapping tool one by one, against values worked out by hand and
 * against the plain reference: the rule at the picture's edges, single texels, the alpha-weighted
 * filter, tile coordinates and blending over the base colour. model() builds a small model whose
 * repeats are set directly, and Picture encodes each pixel's position in its colour, so a returned
 * colour shows where it was read. No image is rendered, so the tests call the sampling methods
 * right after setup.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "generators/mapping3d/Tool3DMapping.h"
#include "generators/mapping3d/tests/MappingReference.h"

namespace QV {
namespace {

// Red is 16 x + 1 and green 16 y + 2, so red 17 means column 1. The 8-bit values repeat after 16
// columns or rows, so larger pictures would no longer identify a pixel.
struct Picture {
    int w, h;
    std::vector<uint8_t> px;
    Picture(int width, int height) : w(width), h(height), px(static_cast<size_t>(width) * height * 4)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* p = px.data() + (static_cast<size_t>(y) * w + x) * 4;
                p[0] = uint8_t(x * 16 + 1), p[1] = uint8_t(y * 16 + 2), p[2] = uint8_t(x + y), p[3] = 255;
            }
    }
};

// The model is handed a bare pointer to p's pixels; the callers keep the picture in a local
// declared before the model, so it outlives it.
Tool3DMapping model(int shape, const Picture& p, bool tile, float uRepeat = 1, float vRepeat = 1)
{
    Tool3DMapping m;
    m.setup(shape, 64, 64, 0, 0, 0, 4, tile ? 1 : 0, Color16(0x4000, 0x8000, 0xC000, 0xFFFF), LightSettings(), p.w,
            p.h, p.px.data());
    // Assigned after setup(), so these values hold whatever setup() makes of its own repeat of 4.
    m.uRepeat = uRepeat, m.vRepeat = vRepeat;
    return m;
}

TEST(MappingEdgeRule, WrapOrClampByShapeAndTiling)
{
    // A 5 x 4 picture wraps with the periods 5 - 1 = 4 and 4 - 1 = 3: x = 4.5 becomes 0.5 and y =
    // 3 becomes 0. An expected edge of 1 means that x alone crossed its far end, 3 that both did.
    // The inputs are multiples of 0.5, exact in float, so they can be compared with EXPECT_EQ.
    const Picture pic(5, 4);
    struct Case {
        int shape;
        bool tile;
        float x, y;
        float wx, wy;
        int edge;
    };
    for (const Case& c : {
             Case{1, false, 2.5f, 1.5f, 2.5f, 1.5f, 0},
             Case{1, false, 4.0f, 1.0f, 0.0f, 1.0f, 1},   // the last column is read as column 0
             Case{1, false, 4.5f, 3.0f, 0.5f, 0.0f, 3},
             Case{1, true, 4.5f, 3.0f, 0.5f, 0.0f, 0},    // tiling records no edge
             Case{0, false, 4.5f, 3.5f, 4.0f, 3.0f, 3},   // the sphere without tiling clamps
             Case{0, true, 5.0f, 1.0f, 1.0f, 1.0f, 0},
             // Below 0 (the sphere's seam and poles): wrapped by the period
             // with tiling, clamped at 0 without.
             Case{0, true, -0.5f, -1.0f, 3.5f, 2.0f, 0},
             Case{0, false, -0.5f, -1.0f, 0.0f, 0.0f, 0},
         }) {
        Tool3DMapping m = model(c.shape, pic, c.tile);
        float x = c.x, y = c.y;
        // No case expects -1, so a call that leaves edge unwritten fails.
        int edge = -1;
        m.wrapTexelCoord(x, y, edge);
        EXPECT_EQ(x, c.wx) << c.shape << " " << c.tile << " " << c.x;
        EXPECT_EQ(y, c.wy) << c.shape << " " << c.tile << " " << c.y;
        EXPECT_EQ(edge, c.edge);
    }
}

TEST(MappingEdgeRule, OnePixelPicturesReadOnlyTheirOnlyColumnAndRow)
{
    // A side of one pixel has the period 1 - 1 = 0, so there is nothing to wrap by and the
    // coordinate must come out as 0, for inputs on either side of the picture.
    for (auto size : {std::pair{1, 1}, std::pair{1, 6}, std::pair{6, 1}}) {
        const Picture pic(size.first, size.second);
        for (int shape : {0, 1, 5})
            for (bool tile : {false, true}) {
                Tool3DMapping m = model(shape, pic, tile);
                for (float c : {-1.5f, -0.25f, 0.0f, 0.5f, 1.0f, 2.0f, 5.0f, 6.5f}) {
                    float x = c, y = c;
                    int edge;
                    m.wrapTexelCoord(x, y, edge);
                    if (size.first == 1) {
                        EXPECT_EQ(x, 0.0f);
                    }
                    if (size.second == 1) {
                        EXPECT_EQ(y, 0.0f);
                    }
                    // Every fetch stays inside the picture (ASan checks).
                    m.sampleBilinear(c, c);
                    // The results are dropped; what counts is which pixels the calls read.
                    m.sampleFace(c, c, 0.5f, 0.5f);
                }
            }
    }
}

TEST(MappingSinglePicture, CentreTileAndItsWrappedNeighbours)
{
    const Picture pic(5, 4);
    // uRepeat = vRepeat = 3: the centre tile is (1, 1).
    Tool3DMapping m = model(1, pic, false, 3, 3);
    const Rgba base{0x40, 0x80, 0xC0, 255};
    struct Case {
        float x, y, u, v;
        bool texel;
    };
    for (const Case& c : {Case{1, 1, 1.5f, 1.5f, true},   // centre tile, no edge
                          Case{4, 1, 1.9f, 1.5f, false},  // centre tile, wrapped out of it
                          Case{4, 1, 0.9f, 1.5f, true},   // left neighbour wrapped into the centre
                          Case{1, 3, 1.5f, 0.9f, true},   // the tile above, wrapped down
                          Case{1, 1, 0.9f, 1.5f, false},  // left neighbour without a wrap
                          Case{4, 1, 1.5f, 0.9f, false},  // above, but wrapped across
                          Case{1, 1, 2.5f, 1.5f, false}, Case{1, 1, -0.5f, 1.5f, false}}) {
        const Rgba got = m.fetchTexel(c.x, c.y, c.u, c.v);
        const Rgba want = reference::fetch(m, c.x, c.y, true, c.u, c.v);
        EXPECT_EQ(got.r, want.r) << c.x << "," << c.y << " tile " << c.u << "," << c.v;
        // Green in this picture is at most 3 x 16 + 2 = 50, below the base's 0x80, so a texel
        // cannot be mistaken for the base.
        const bool isBase = got.r == base.r && got.g == base.g && got.b == base.b;
        EXPECT_EQ(!isBase, c.texel) << c.x << "," << c.y << " tile " << c.u << "," << c.v;
    }
    // With tiling every tile shows the picture.
    Tool3DMapping t = model(1, pic, true, 3, 3);
    // Tile (2, 0) is not the centre one, yet it shows column 1: red 1 x 16 + 1 = 17.
    const Rgba tiled = t.fetchTexel(1, 1, 2.5f, 0.2f);
    EXPECT_EQ(tiled.r, 17);
}

TEST(MappingBilinear, AlphaWeightedFilter)
{
    Picture pic(2, 2);
    // Texels (0,0) (1,0) (0,1) (1,1) as written, the alphas varied below.
    auto set = [&pic](int x, int y, uint8_t r, uint8_t a) {
        uint8_t* p = pic.px.data() + (y * 2 + x) * 4;
        p[0] = r, p[1] = 0, p[2] = 0, p[3] = a;
    };
    struct Case {
        uint8_t a[4];
        float fx, fy;
    };
    for (const Case& c : {Case{{255, 255, 255, 255}, 0.25f, 0.75f}, Case{{0, 0, 0, 255}, 0.5f, 0.5f},
                          Case{{0, 0, 0, 0}, 0.3f, 0.6f}, Case{{255, 128, 0, 64}, 0.1f, 0.9f},
                          Case{{255, 0, 0, 0}, 0.0f, 0.0f}}) {
        set(0, 0, 10, c.a[0]), set(1, 0, 110, c.a[1]), set(0, 1, 200, c.a[2]), set(1, 1, 250, c.a[3]);
        // A 3 x 3 picture would wrap at 2; a 2 x 2 one wraps at 1: use the
        // disc, whose edge rule wraps, on a picture of 3 x 3 built from it.
        Picture big(3, 3);
        // Column and row 2 repeat column and row 0, so a read that wraps at 2 finds the same
        // pixel.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                std::copy_n(pic.px.data() + ((y % 2) * 2 + (x % 2)) * 4, 4, big.px.data() + (y * 3 + x) * 4);
        Tool3DMapping m = model(5, big, true);
        const Rgba got = m.sampleBilinear(c.fx, c.fy);
        const Rgba want = reference::bilinear(m, c.fx, c.fy, false, 0, 0);
        EXPECT_EQ(got.r, want.r);
        EXPECT_EQ(got.a, want.a);
        // With no alpha at all the weights sum to 0, and the result must be plain zero instead of
        // a division by that sum.
        if (c.a[0] == 0 && c.a[1] == 0 && c.a[2] == 0 && c.a[3] == 0) {
            EXPECT_EQ(got.a, 0);
            EXPECT_EQ(got.r, 0);
        }
        if (c.a[0] == 0 && c.a[1] == 0 && c.a[2] == 0 && c.a[3] == 255) {
            // Only one opaque texel: its colour, alpha of its weight.
            EXPECT_EQ(got.r, 250);
            // The weight is 0.5 x 0.5 = 0.25, so alpha is int(63.75) = 63. Red stays at 250
            // because the clear texels add nothing to the colour.
            EXPECT_EQ(got.a, int(0.25f * 255));
        }
        // Of the cases above, the first one gets here. Its alphas are all equal, so they cancel
        // out and the usual weights remain: 1.875 + 6.875 + 112.5 + 46.875 = 168.125.
        if (c.a[0] == 255 && c.a[1] == 255) {
            const float w[4] = {(1 - c.fx) * (1 - c.fy), c.fx * (1 - c.fy), (1 - c.fx) * c.fy, c.fx * c.fy};
            EXPECT_NEAR(got.r, w[0] * 10 + w[1] * 110 + w[2] * 200 + w[3] * 250, 1.0);
        }
    }
}

TEST(MappingFaceTiles, TileCoordinatesAgainstThePlainRule)
{
    const Picture pic(9, 5);
    for (float ur : {1.0f, 1.6f, 2.0f, 3.0f, 4.8f, 9.6f, 20.0f})
        for (float u : {0.0f, 0.1f, 0.33333334f, 0.5f, 0.75f, 0.999f, 1.0f}) {
            // The v repeat differs from the u repeat except at 2, so swapped axes would show.
            Tool3DMapping m = model(1, pic, false, ur, ur * 0.5f + 1);
            float tu, tv, x, y, ru, rv, rx, ry;
            m.faceTileCoords(u, 1 - u, tu, tv, x, y);
            reference::tileCoords(m, u, 1 - u, ru, rv, rx, ry);
            // Compared exactly, so the tool and the reference have to round alike.
            EXPECT_EQ(tu, ru);
            EXPECT_EQ(tv, rv);
            EXPECT_EQ(x, rx);
            EXPECT_EQ(y, ry);
            EXPECT_GE(x, 0);
            EXPECT_LT(x, pic.w - 1 + 1e-3);
        }
    // The face's middle lies in the middle of the centre tile.
    Tool3DMapping m = model(1, pic, false, 3, 3);
    float tu, tv, x, y;
    // 0.5 x 3 = 1.5, and its fraction 0.5 times the period 9 - 1 = 8 gives x = 4.
    m.faceTileCoords(0.5f, 0.5f, tu, tv, x, y);
    EXPECT_EQ(tu, 1.5f);
    EXPECT_EQ(x, 4.0f);
}

TEST(MappingCompositing, OverTheBaseColour)
{
    const Picture pic(3, 3);
    Tool3DMapping m = model(1, pic, true);
    const Vector3 opaque = m.composite(Rgba{10, 20, 30, 255});
    EXPECT_EQ(opaque.x, 10);
    EXPECT_EQ(opaque.z, 30);
    // At alpha 0 the pixel's own colour drops out, and the base appears with its 16-bit 0x4000
    // reduced to 0x40.
    const Vector3 clear = m.composite(Rgba{10, 20, 30, 0});
    EXPECT_EQ(clear.x, 0x40);
    EXPECT_EQ(clear.y, 0x80);
    EXPECT_EQ(clear.z, 0xC0);
    // The pixel gives 200 x 128 / 255 = 100.39 and the base 64 x (1 - 0.502) = 31.87, together
    // 132.27. The comparison is exact, so even reordering the float arithmetic in composite() may
    // break it.
    const Vector3 half = m.composite(Rgba{200, 0, 0, 128});
    EXPECT_EQ(half.x, 200.0f * 128 / 255 + 0x40 * (1 - 128 / 255.0f));
}

} // namespace
} // namespace QV
