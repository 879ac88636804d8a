#include <gtest/gtest.h>

#include <cmath>

#include "filters/engines/common/Vector3.h"

namespace {

using QV::Vector3;

TEST(Vector3, NormalizeLeavesAZeroVector)
{
    Vector3 v;
    v.normalize();
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
}

TEST(Vector3, NormalizeGivesUnitLength)
{
    struct Case {
        Vector3 in;
        Vector3 out;
    };
    const Case cases[] = {
        {{3, 0, 4}, {0.6f, 0.0f, 0.8f}},
        {{0, -2, 0}, {0, -1, 0}},
        {{-1, 1, 1}, {-0.57735026f, 0.57735026f, 0.57735026f}},
    };
    for (const Case& c : cases) {
        Vector3 v = c.in;
        v.normalize();
        EXPECT_NEAR(v.x, c.out.x, 1e-6f);
        EXPECT_NEAR(v.y, c.out.y, 1e-6f);
        EXPECT_NEAR(v.z, c.out.z, 1e-6f);
    }
}

TEST(Vector3, FaceNormalOrientationAndLength)
{
    struct Case {
        Vector3 a, b, c;
        Vector3 normal;   // (c - b) x (b - a)
    };
    const Case cases[] = {
        // Counter-clockwise seen from +z: (c - b) x (b - a) points down.
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        // The same triangle the other way round points up.
        {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        // Edges twice as long: four times the length.
        {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, -4}},
        // A sheet in the x-z plane.
        {{0, 0, 0}, {0, 0, 3}, {2, 0, 3}, {0, -6, 0}},
        // Degenerate: three points on a line.
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Vector3 n = Vector3::faceNormal(c.a, c.b, c.c);
        EXPECT_EQ(n.x, c.normal.x);
        EXPECT_EQ(n.y, c.normal.y);
        EXPECT_EQ(n.z, c.normal.z);
    }
}

TEST(Vector3, DotOfALightWithANormal)
{
    Vector3 light(-0.8f, 1.0f, 0.5f);
    light.normalize();
    EXPECT_NEAR(light.dot(Vector3(0, 0, 1)), 0.5f / std::sqrt(0.64f + 1.0f + 0.25f), 1e-6f);
}

} // namespace
