/*
 * Checks the preview computations against values worked out by hand and, for the block image,
 * against a second algorithm. blockImage paints block by block, while the reference goes pixel by
 * pixel and asks which block holds it, so a mistake in clipping or centring is unlikely to occur
 * in both. The light tests follow an angle from a picked point to the vector, the marks and the
 * line end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "generators/common/Preview3D.h"

namespace QV {
namespace {

TEST(Preview3DBlocks, PremultipliedBlocksMatchAPlainReference)
{
    struct Case {
        int outW, outH, step, w, h;
    };
    // In order: an exact fit, a slight overhang with a negative origin, one with overhang across
    // and margins down, margins on both axes, blocks of one pixel far larger than the image, and a
    // single block cut to 3 x 3. Width 37 also needs padding: 111 bytes become 112.
    for (const Case& c : {Case{5, 4, 8, 40, 32}, Case{5, 4, 8, 37, 29}, Case{7, 3, 2, 10, 10}, Case{3, 3, 1, 9, 5},
                          Case{50, 50, 1, 30, 20}, Case{1, 1, 4, 3, 3}}) {
        std::vector<uint8_t> rgba(static_cast<size_t>(c.outW) * c.outH * 4);
        // The step of 37 is odd, so the bytes run through 256 values before repeating, and colours
        // and alphas vary from pixel to pixel.
        for (size_t i = 0; i < rgba.size(); ++i)
            rgba[i] = static_cast<uint8_t>(i * 37 + 11);
        std::vector<uint8_t> image;
        Preview3D::blockImage(rgba.data(), c.outW, c.outH, c.step, c.w, c.h, image);
        const int stride = Preview3D::rowBytes(c.w);
        ASSERT_EQ(image.size(), static_cast<size_t>(stride) * c.h);
        // Reference: per image pixel, the output pixel whose block holds it.
        const int ox = (c.w - c.step * c.outW) / 2, oy = (c.h - c.step * c.outH) / 2;
        for (int py = 0; py < c.h; ++py)
            for (int px = 0; px < c.w; ++px) {
                uint8_t want[3] = {0, 0, 0};
                const int fx = px - ox, fy = py - oy;
                // Tested before dividing, because -1 / 8 truncates to 0 and would put a margin
                // pixel into the first block.
                if (fx >= 0 && fy >= 0) {
                    const int x = fx / c.step, y = fy / c.step;
                    // A block whose corner lies outside the image is not drawn.
                    const bool cornerInside = ox + x * c.step >= 0 && oy + y * c.step >= 0;
                    if (x < c.outW && y < c.outH && cornerInside) {
                        const uint8_t* s = rgba.data() + (static_cast<size_t>(y) * c.outW + x) * 4;
                        want[0] = s[2] * s[3] / 255, want[1] = s[1] * s[3] / 255, want[2] = s[0] * s[3] / 255;
                    }
                }
                // The expected row is counted from the end because the image is stored bottom-up.
                const uint8_t* d = image.data() + static_cast<size_t>(c.h - 1 - py) * stride + px * 3;
                ASSERT_EQ(d[0], want[0]) << px << "," << py << " case " << c.outW << "x" << c.outH;
                ASSERT_EQ(d[1], want[1]);
                ASSERT_EQ(d[2], want[2]);
            }
    }
}

TEST(Preview3DFrame, DocumentProportionsCentred)
{
    struct Case {
        int dw, dh, w, h;
        bool set;
        int l, t, r, b;
    };
    // 480 x 640 gives w = 384 * 480 / 640 = 288 and left = 48, the first case turned on its side.
    // Equal document sides fill the whole preview, even one of 300 x 200.
    for (const Case& c : {Case{640, 480, 384, 384, true, 0, 48, 383, 335}, Case{480, 640, 384, 384, true, 48, 0, 335, 383},
                          Case{500, 500, 300, 200, true, 0, 0, 299, 199}, Case{0, 0, 384, 384, false, 0, 0, 0, 0}}) {
        const Rect r = Preview3D::documentFrame(c.dw, c.dh, c.w, c.h);
        ASSERT_EQ(r.isSet(), c.set);
        if (c.set) {
            Rect want;
            want.set(c.l, c.t, c.r, c.b, false);
            EXPECT_EQ(r, want) << c.dw << "x" << c.dh;
        }
    }
}

TEST(Preview3DLight, AngleFromAPoint)
{
    Rect sq;
    sq.set(100, 50, 180, 130, false); // centre (140, 90)
    struct Case {
        int x, y;
        double angle;
    };
    // Lower right traced: atan2(-40, -40) is -135 degrees, wrapped to 225, then 225 - 360 - 90 =
    // -225.
    for (const Case& c : {Case{140, 90, -90},  // the centre: atan2(0, 0)
                          Case{100, 90, -90},  // left
                          Case{140, 50, 0},    // up
                          Case{180, 90, 90},   // right
                          Case{140, 130, -180}, // down
                          Case{100, 50, -45},  // upper left
                          Case{180, 130, 135 - 360 + 0}, // lower right: 315 -> -45 - 90
                          Case{101, 51, -45}, Case{179, 51, 45}}) {
        // Exact comparison works because the function rounds to whole degrees.
        EXPECT_EQ(Preview3D::lightAngleFromPoint(sq, c.x, c.y), c.angle) << c.x << "," << c.y;
    }
}

TEST(Preview3DLight, AnglesStayInRangeAndRoundHalvesUp)
{
    Rect sq;
    sq.set(0, 0, 200, 200, false);
    // The grid runs 20 pixels past the square, since points outside it must give valid angles too.
    for (int y = -20; y <= 220; y += 7)
        for (int x = -20; x <= 220; x += 7) {
            const double a = Preview3D::lightAngleFromPoint(sq, x, y);
            EXPECT_GE(a, -269.0);
            EXPECT_LE(a, 90.0);
            EXPECT_EQ(a, std::floor(a));
        }
}

TEST(Preview3DLight, VectorSignsPerGenerator)
{
    const Vector3 m = Preview3D::lightVector(-45.0, 1.0f, 1000.0f);
    // sin and cos of 45 degrees times 1414.2135 come to about 1000; the tolerance covers the
    // rounded constants.
    EXPECT_NEAR(m.x, -1000.0f, 0.01f);
    EXPECT_NEAR(m.y, 1000.0f, 0.01f);
    EXPECT_EQ(m.z, 1000.0f);
    const Vector3 t = Preview3D::lightVector(-45.0, -1.0f, -1000.0f);
    // Exact this time: both calls compute the same sine and cosine, and only the sign of y
    // differs.
    EXPECT_EQ(t.x, m.x);
    EXPECT_EQ(t.y, -m.y);
    EXPECT_EQ(t.z, -1000.0f);
    const Vector3 z = Preview3D::lightVector(0.0, 1.0f, 1000.0f);
    EXPECT_EQ(z.x, 0.0f);
    EXPECT_EQ(z.y, 1414.2135f);
}

TEST(Preview3DLight, BallSquareAndMarks)
{
    Rect frame;
    frame.set(10, 20, 90, 120, false); // 80 x 100
    const Rect sq = Preview3D::ballSquare(frame);
    EXPECT_EQ(sq.right - sq.left + 1, 81);
    EXPECT_EQ(sq.bottom - sq.top + 1, 81);
    EXPECT_EQ(sq.left, 10);
    // The remainder of 100 - 81 = 19 halves to 9, so the top is 29. Across, (80 - 81) / 2
    // truncates to 0 and the left edge stays at 10.
    EXPECT_EQ(sq.top, 20 + (100 - 81) / 2);
    int x, y;
    // The radius is 47 around the centre 50; with the shift by one pixel, x = 50 - 1 and y = 50 -
    // 47 - 1.
    Preview3D::markCorner(100, 0, x, y); // straight up
    EXPECT_EQ(x, 49);
    EXPECT_EQ(y, 2);
    // The line is 45 long, a little shorter than the radius of the marks, so x = 50 - 45.
    Preview3D::lineEnd(100, -90.0, x, y); // b = 0: to the left
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 50);
}

} // namespace
} // namespace QV
