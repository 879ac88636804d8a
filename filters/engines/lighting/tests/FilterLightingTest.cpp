// The lighting engine against a plain reference that works every light out
// again at every pixel, in list order and in single precision; and tables
// of what each kind of light gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "ArtisticCases.h"
#include "engine/bitmap/compose/ComposeWorkers.h"
#include "engine/tiles/CrtRand.h"
#include "filters/engines/lighting/FilterLighting.h"
#include "filters/engines/testing/BandDriver.h"
#include "filters/engines/testing/FrameworkRun.h"
#include "filters/engines/testing/PlainImage.h"

namespace QV::lighting_test {
namespace {

using artistic_test::Area;
using testkit::BandRun;
using testkit::PlainImage;

// One light in the reference's own terms: height is positive here and becomes z = -height, and
// size is a spread angle in degrees for kind 0 but a width in pixels for kind 1.
struct Plain {
    int kind;
    float x, y, height;
    float tilt, azimuth, strength;
    uint16_t r, g, b;
    float size;
};

float rad(float d) { return static_cast<float>(d * 0.017453292519943295); }

// Where the line through L and P meets the image plane z = 0. Solving t * Pz + (1 - t) * Lz = 0
// gives t = Lz / (Lz - Pz); with equal depths the line runs parallel to the plane and the result
// is (0, 0).
void hit(float Lx, float Ly, float Lz, float Px, float Py, float Pz, float& x, float& y)
{
    const float w = Lz - Pz;
    if (w == 0.0f) {
        x = y = 0.0f;
        return;
    }
    const float t = Lz / w;
    x = t * Px + (1.0f - t) * Lx;
    y = t * Py + (1.0f - t) * Ly;
}

// One entry of the spotlight edge profile. The factor k cancels, leaving exp(-0.00045 j²) +
// 0.00001 with j counted down from entry 99, so the profile rises from about 0.0145 at entry 2 to
// 1 at entry 99, where the clamp removes the added 0.00001.
float plainTable(int i)
{
    if (i < 2)
        return 0.0f;
    const double k = std::sqrt(6.2831854) * 33.333333;
    const int j = 99 - i;
    const double v = (std::exp(-0.00045 * j * j) / k) / (1.0 / k) + 0.00001;
    return static_cast<float>(std::min(1.0, std::max(0.0, v)));
}

// One light at one pixel, everything worked out from the record again.
float plainIntensity(const Plain& p, float fx, float fy)
{
    const float Lx = p.x, Ly = p.y, Lz = -p.height;
    const float tr = rad(p.tilt), ar = rad(p.azimuth);
    // Tilt is measured from the z axis towards the image and azimuth from +y towards +x, so tilt
    // 45 with azimuth 90 heads for +x.
    float dx = std::sin(tr) * std::sin(ar), dy = std::sin(tr) * std::cos(ar), dz = std::cos(tr);
    const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (len != 0.0f)
        dx /= len, dy /= len, dz /= len;
    // M is the step along the axis that yields the second point for hit. It scales with the
    // light's own coordinates and is 0 only for a light at the origin with height 0.
    const float M = std::max(std::max(std::fabs(Lx), std::fabs(Ly)), std::fabs(Lz));
    if (p.kind == 0) {
        float hx, hy;
        hit(Lx, Ly, Lz, Lx + M * dx, Ly + M * dy, Lz + M * dz, hx, hy);
        float vx = fx - Lx, vy = fy - Ly, vz = -Lz;
        const float D = std::sqrt(vx * vx + vy * vy + vz * vz);
        if (D != 0.0f)
            vx /= D, vy /= D, vz /= D;
        const float F = std::sqrt((hx - Lx) * (hx - Lx) + (hy - Ly) * (hy - Ly) + Lz * Lz);
        float s = p.strength;
        // The square fall-off starts only beyond the axis foot; nearer pixels keep the full
        // strength instead of growing brighter.
        if (D > F)
            s = p.strength * ((F / D) * (F / D));
        const float c = vx * dx + vy * dy + vz * dz;
        const float half = p.size * 0.5f;
        // The cone is fully lit up to nine tenths of its half angle: spread 40 gives an inner
        // limit of 18 degrees and an outer one of 20. Cosines shrink as angles grow, so inner is
        // the larger number.
        const float inner = std::cos(rad(0.9f * half)), outer = std::cos(rad(half));
        if (c > inner)
            return s;
        if (c <= outer)
            return 0.0f;
        if (inner == outer)
            return s * 0.5f;
        float t = (c - outer) / (inner - outer) * 100.0f;
        // The clamp keeps both table indexes within 0 to 99. A position of 42.25 blends three
        // quarters of entry 42 with one quarter of entry 43; anything above 99 reads entry 99
        // twice.
        t = std::min(99.0f, std::max(0.0f, t));
        const int i = static_cast<int>(t), j = std::min(i + 1, 99);
        const float f = t - static_cast<float>(i);
        return ((1.0f - f) * plainTable(i) + f * plainTable(j)) * s;
    }
    if (p.kind == 1) {
        // Offset from the light's foot to where a ray at angle a from the vertical meets the
        // image, before the azimuth is applied. The parallel case returns before Lx and Ly are
        // subtracted, so the offset stays (0, 0).
        auto ray = [&](float a, float& x, float& y) {
            a = rad(std::min(89.99999f, std::max(-89.99999f, a)));
            const float Py = Ly + M * std::sin(a), Pz = Lz + M * std::cos(a);
            if (Lz - Pz == 0.0f) {
                x = y = 0.0f;
                return;
            }
            hit(Lx, Ly, Lz, Lx, Py, Pz, x, y);
            x -= Lx, y -= Ly;
        };
        float ax, ay, bx, by;
        ray(p.tilt - 22.5f, ax, ay);
        ray(p.tilt + 22.5f, bx, by);
        const float h = p.size * 0.5f;
        // Corners run round the outline: 0 and 1 end the ray at tilt - 22.5, 2 and 3 the ray at
        // tilt + 22.5. The side calls below rely on this order.
        const float u[4] = {ax - h, ax + h, bx + h, bx - h}, v[4] = {ay, ay, by, by};
        float qx[4], qy[4];
        for (int i = 0; i < 4; ++i) {
            // Turns the offsets clockwise by the azimuth, y being upwards: at 90 degrees the
            // band's length, along v, points to +x.
            qx[i] = Lx + u[i] * std::cos(ar) + v[i] * std::sin(ar);
            qy[i] = Ly + v[i] * std::cos(ar) - u[i] * std::sin(ar);
        }
        const float lo = std::min({qx[0], qx[1], qx[2], qx[3]}), hi = std::max({qx[0], qx[1], qx[2], qx[3]});
        const float blo = std::min({qy[0], qy[1], qy[2], qy[3]}), bhi = std::max({qy[0], qy[1], qy[2], qy[3]});
        if (fx < lo || fx > hi || fy < blo || fy > bhi)
            return 0.0f;
        float e = 100000.0f;
        // Tests one pair of parallel edges, through corners a and b with direction (ddx, ddy). The
        // pixel lies between them when it is on different sides of the two, and e keeps the
        // smallest distance to an edge line seen so far. Edges spanning at most one pixel in x are
        // taken as vertical at the corner's x, which avoids dividing by a tiny ddx.
        auto side = [&](int a, int b, float ddx, float ddy) {
            bool above[2];
            const int pts[2] = {a, b};
            for (int k = 0; k < 2; ++k) {
                const float px = qx[pts[k]], py = qy[pts[k]];
                if (std::fabs(ddx) > 1.0f) {
                    const float slope = ddy / ddx, off = py - slope * px;
                    above[k] = slope * fx + off < fy;
                    e = std::min(e, std::fabs(slope * fx - fy + off) / std::sqrt(slope * slope + 1.0f));
                } else {
                    above[k] = fx > px;
                    e = std::min(e, std::fabs(fx - px));
                }
            }
            return above[0] != above[1];
        };
        const bool one = side(0, 2, qx[1] - qx[0], qy[1] - qy[0]);
        const bool two = side(0, 1, qx[3] - qx[0], qy[3] - qy[0]);
        if (!one || !two)
            return 0.0f;
        // The ramp joins full strength without a jump, as 2.5 x 0.4 = 1.
        return e >= 2.5f ? p.strength : e * 0.4f * p.strength;
    }
    if (p.kind == 2) {
        const float vx = fx - Lx, vy = fy - Ly, vz = -Lz;
        const float D = std::sqrt(vx * vx + vy * vy + vz * vz);
        // Tested before M, so a light at the origin with height 0 still gives full strength at its
        // own pixel.
        if (D == 0.0f)
            return p.strength;
        if (M == 0.0f)
            return 0.0f;
        // Falls off with the distance itself, not its square. M may come from x or y rather than
        // the height, so a pixel closer than M receives more than the strength.
        return p.strength / (D / M);
    }
    return 0.0f;
}

void plainLighting(PlainImage& img, int l, int t, int r, int b, const std::vector<Plain>& lights, const Plain& amb)
{
    if (img.channels != 3)
        return;
    Area a(img, l, t, r, b);
    const float k = 1.5259022e-05f;
    const float af[3] = {amb.r * k, amb.g * k, amb.b * k};
    for (int y = 0; y < a.H; ++y)
        for (int x = 0; x < a.W; ++x) {
            // Offsets count from the area's centre with integer halves and y turned upwards: in a
            // width of 16, column 8 is 0.
            const float fx = static_cast<float>(x - a.W / 2), fy = static_cast<float>(a.H / 2 - y);
            // S sums the plain intensities and T the coloured ones. The sums run in list order
            // because single-precision addition gives different last bits in another order.
            float S = 0, T[3] = {0, 0, 0};
            for (const Plain& p : lights) {
                const float I = plainIntensity(p, fx, fy);
                S += I;
                T[0] += I * (p.r * k);
                T[1] += I * (p.g * k);
                T[2] += I * (p.b * k);
            }
            for (int c = 0; c < 3; ++c) {
                const float Tc = af[c] * amb.strength + T[c];
                // The first term does not depend on the sample, so lights brighten even black
                // pixels; without lights S is 0 and only the scaling by Tc is left. With Tc 1.3, S
                // 1 and a sample of 0.5 the result is 0.043 + 0.65 = 0.693.
                float out = Tc / 30.0f * S + (static_cast<float>(a.s(c, x, y)) * k) * Tc;
                out = std::min(1.0f, std::max(0.0f, out));
                // The clamp above keeps this conversion in range; the fraction is dropped, not
                // rounded.
                a.put(c, x, y, static_cast<uint16_t>(out * 65535.0f));
            }
        }
    a.writeBack(img);
}

LightSource sourceOf(const Plain& p)
{
    return LightSource(p.kind, Vector3(p.x, p.y, -p.height), p.tilt, p.azimuth, p.strength,
                       ColorWRGB(p.r, p.g, p.b), p.size, 1.0f);
}

// Builds an engine from the same records the reference reads. The 30 is the divisor in
// plainLighting, so the two have to change together. The result is a bare pointer from new;
// callers here wrap it in a unique_ptr or hand it on.
FilterLightingWithData* engineOf(const std::vector<Plain>& lights, const Plain& amb)
{
    auto* e = new FilterLightingWithData;
    std::vector<LightSource> ls;
    for (const Plain& p : lights)
        ls.push_back(sourceOf(p));
    e->setLights(ls, sourceOf(amb), 30.0f);
    return e;
}

const Plain kWhiteAmbient{0, 0, 0, 0, 0, 0, 0.3f, 0xFFFF, 0xFFFF, 0xFFFF, 40};

// Draws one light. The number of draws depends on the values drawn, so adding or moving a call
// changes every later light made from the same seed.
Plain randomLight(CrtRand& rnd, int w, int h)
{
    Plain p{};
    // One draw in four gives a point light; the others take a second draw to choose between
    // spotlight and parallel band.
    p.kind = rnd.next() % 4 == 3 ? 2 : rnd.next() % 2;
    // Positions reach beyond the picture; a fifth of the lights tilt 0.
    p.x = static_cast<float>(rnd.next() % (3 * w) - 3 * w / 2);
    p.y = static_cast<float>(rnd.next() % (3 * h) - 3 * h / 2);
    // Includes 0, which puts the light in the image plane itself.
    p.height = static_cast<float>(rnd.next() % 40);
    const int tiltCase = rnd.next() % 5;
    p.tilt = tiltCase == 0 ? 0.0f : tiltCase == 1 ? 89.9f : static_cast<float>(rnd.next() % 9000) / 100.0f;
    // Near-vertical bands: an azimuth of 90 turns the band's long side to x.
    const int azCase = rnd.next() % 4;
    p.azimuth = azCase == 0 ? 90.0f : azCase == 1 ? 270.0f : static_cast<float>(rnd.next() % 36000) / 100.0f;
    p.strength = static_cast<float>(1 + rnd.next() % 200) * 0.01f;
    const int spreadCase = rnd.next() % 3;
    p.size = p.kind == 0 ? (spreadCase == 0 ? 1.0f : spreadCase == 1 ? 89.0f : float(1 + rnd.next() % 89))
                         : static_cast<float>(1 + rnd.next() % 30);
    // The ends and middle of the range, mixed with arbitrary levels, which are even because of the
    // doubling.
    const uint16_t levels[] = {0, 1, 0x7FFF, 0xFFFE, 0xFFFF};
    p.r = rnd.next() % 2 ? levels[rnd.next() % 5] : uint16_t(rnd.next() * 2);
    p.g = rnd.next() % 2 ? levels[rnd.next() % 5] : uint16_t(rnd.next() * 2);
    p.b = rnd.next() % 2 ? levels[rnd.next() % 5] : uint16_t(rnd.next() * 2);
    return p;
}

TEST(FilterLighting, MatchesThePlainReferenceOnRandomLayersAndLights)
{
    CrtRand rnd(59);
    for (int round = 0; round < 12; ++round) {
        std::vector<Plain> lights;
        const int n = round % 4;
        // Rounds 0, 4 and 8 have no lights and test the ambient alone; rounds 9 to 11 have 4, 5
        // and 6.
        for (int i = 0; i < n + (round > 8 ? 3 : 0); ++i)
            lights.push_back(randomLight(rnd, 40, 30));
        Plain amb = kWhiteAmbient;
        amb.strength = static_cast<float>(1 + rnd.next() % 100) * 0.01f;
        amb.r = uint16_t(rnd.next() * 2);
        artistic_test::againstReference([&] { return engineOf(lights, amb); },
                                        [&](PlainImage& img, int l, int t, int r, int b) {
                                            plainLighting(img, l, t, r, b, lights, amb);
                                        });
    }
}

// The light of one source reaching an image point.
float reaching(const Plain& p, float fx, float fy)
{
    float table[100];
    FilterLighting::buildEdgeTable(table);
    return sourceOf(p).intensity(fx, fy, table);
}

TEST(FilterLighting, EdgeTableFollowsItsGaussian)
{
    float t[100];
    FilterLighting::buildEdgeTable(t);
    EXPECT_EQ(t[0], 0.0f);
    EXPECT_EQ(t[1], 0.0f);
    EXPECT_EQ(t[99], 1.0f);
    for (int i = 2; i < 100; ++i) {
        // The profile with its cancelling factor left out. Entries 0 and 1 are checked apart
        // because they are set to 0, where this formula would give about 0.013.
        const double g = std::exp(-0.00045 * (99 - i) * (99 - i)) + 0.00001;
        EXPECT_FLOAT_EQ(t[i], static_cast<float>(std::min(g, 1.0))) << i;
        if (i > 2) {
            EXPECT_GE(t[i], t[i - 1]) << i;
        }
    }
}

TEST(FilterLighting, SpotlightAimedStraightDown)
{
    // Height 100, spread 40: inner zone to tan(18) x 100, edge to tan(20) x
    // 100; the foot is straight below, so beyond it the square fall-off.
    const Plain spot{0, 0, 0, 100, 0, 0, 1.0f, 0xFFFF, 0xFFFF, 0xFFFF, 40};
    // tan(18) x 100 is 32.5, so 32 is still in the inner zone; 34.5 lies on the edge, which ends
    // at 36.4.
    for (float fx : {0.0f, 30.0f, 32.0f}) {
        const float D = std::sqrt(fx * fx + 100.0f * 100.0f);
        EXPECT_NEAR(reaching(spot, fx, 0), (100.0f / D) * (100.0f / D), 1e-6) << fx;
    }
    // Beyond the inner cosine the Gaussian edge takes over, then nothing.
    const float edge = reaching(spot, 34.5f, 0);
    EXPECT_GT(edge, 0.0f);
    EXPECT_LT(edge, 1.0f);
    EXPECT_EQ(reaching(spot, 37.0f, 0), 0.0f);
    EXPECT_EQ(reaching(spot, 0, -40.0f), 0.0f);
    // Tilted: pixels farther than the axis foot fall off with the square.
    const Plain tilted{0, 0, 0, 100, 45, 90, 1.0f, 0xFFFF, 0xFFFF, 0xFFFF, 40};
    const float F = std::sqrt(100.0f * 100.0f + 100.0f * 100.0f);
    // The foot is at (100, 0), 141.4 from the light. Pixel (110, 0) is 148.7 away and under 3
    // degrees off the axis, so only the fall-off lowers it, to about 0.905.
    const float atFoot = reaching(tilted, 100, 0), beyond = reaching(tilted, 110, 0);
    EXPECT_EQ(atFoot, 1.0f);
    const float D = std::sqrt(110.0f * 110.0f + 100.0f * 100.0f);
    EXPECT_NEAR(beyond, (F / D) * (F / D), 1e-6);
    // Equal cosines (spread 0) give half strength inside the cone's limit.
    const Plain flat{0, 0, 0, 100, 0, 0, 1.0f, 0xFFFF, 0xFFFF, 0xFFFF, 0};
    // Both limits are cos(0) = 1 and so is the pixel's cosine: it is not above the inner limit,
    // and the outer test then gives 0.
    EXPECT_EQ(reaching(flat, 0, 0), 0.0f);
}

TEST(FilterLighting, ParallelBandRampsOverTwoAndAHalfPixels)
{
    // Straight down, azimuth 0: the band runs from y = -tan(22.5) h to
    // y = tan(22.5) h, 20 pixels wide across x.
    const Plain band{1, 0, 0, 100, 0, 0, 1.0f, 0xFFFF, 0xFFFF, 0xFFFF, 20};
    struct Row {
        // The side edges are at x = -10 and 10: at 9 the pixel is 1 inside, giving 0.4, at 8 it is
        // 2 inside, giving 0.8, and from 7.5 inwards the band is full. The ends are at y = -41.4
        // and 41.4, so 60 is outside.
        float fx, fy, expect;
    } rows[] = {{0, 0, 1.0f}, {9, 0, 0.4f}, {8, 0, 0.8f}, {7.5f, 0, 1.0f}, {10.5f, 0, 0.0f}, {0, 60, 0.0f},
                {-9, 0, 0.4f}};
    for (const Row& r : rows)
        EXPECT_NEAR(reaching(band, r.fx, r.fy), r.expect, 1e-5) << r.fx << "," << r.fy;
    // Turned by 90 degrees the band's long lines are vertical (|dx| <= 1).
    const Plain turned{1, 0, 0, 100, 0, 90, 1.0f, 0xFFFF, 0xFFFF, 0xFFFF, 20};
    // The width now lies along y, so 9 is one pixel inside the edge at 10 and 11 is outside.
    EXPECT_NEAR(reaching(turned, 0, 9), 0.4f, 1e-5);
    EXPECT_NEAR(reaching(turned, 0, 0), 1.0f, 1e-5);
    EXPECT_EQ(reaching(turned, 0, 11), 0.0f);
}

TEST(FilterLighting, PointLightsAndOddKinds)
{
    const Plain point{2, 0, 0, 50, 0, 0, 1.0f, 0xFFFF, 0xFFFF, 0xFFFF, 30};
    EXPECT_FLOAT_EQ(reaching(point, 0, 0), 1.0f);
    // M is the height 50 and the distance is 130, from sides 120 and 50.
    EXPECT_FLOAT_EQ(reaching(point, 120, 0), 50.0f / 130.0f);
    // Height 0: full strength at its own pixel, not a division by zero.
    const Plain flat{2, 3, 4, 0, 0, 0, 1.0f, 0xFFFF, 0xFFFF, 0xFFFF, 30};
    EXPECT_EQ(reaching(flat, 3, 4), 1.0f);
    // With height 0, M is the larger offset, 4, and the distance is 5.
    EXPECT_FLOAT_EQ(reaching(flat, 0, 0), 4.0f / 5.0f);
    const Plain unknown{7, 0, 0, 50, 0, 0, 1.0f, 0xFFFF, 0xFFFF, 0xFFFF, 30};
    EXPECT_EQ(reaching(unknown, 0, 0), 0.0f);
}

PlainImage flatImage(int w, int h, uint16_t v)
{
    PlainImage img(w, h, 3);
    for (auto& p : img.planes)
        std::fill(p.begin(), p.end(), v);
    std::fill(img.opacity.begin(), img.opacity.end(), 0xFFFF);
    return img;
}

// Lights a single pixel, which sits at offset (0, 0), and returns channel 0 only, so a coloured
// light would show just its first component.
uint16_t shadeOne(const std::vector<Plain>& lights, const Plain& amb, uint16_t in)
{
    PlainImage img = flatImage(1, 1, in);
    std::unique_ptr<FilterLighting> e(engineOf(lights, amb));
    BandRun run;
    runBands(*e, img, run);
    return img.at(0, 0, 0);
}

TEST(FilterLighting, AmbientAddsAndSaturates)
{
    // The ambient alone scales: 30 percent white takes 40000 to 12000.
    EXPECT_EQ(shadeOne({}, kWhiteAmbient, 40000), static_cast<uint16_t>((40000 * 1.5259022e-05f) * 0.3f * 65535.0f));
    const Plain light{2, 0, 0, 10, 0, 0, 0.5f, 0xFFFF, 0xFFFF, 0xFFFF, 30};
    const uint16_t one = shadeOne({light}, kWhiteAmbient, 20000);
    const uint16_t two = shadeOne({light, light}, kWhiteAmbient, 20000);
    // The second light adds more than the first because Tc and S both grow and are multiplied: the
    // results are about 0.092, 0.257 and 0.440 of full scale.
    EXPECT_GT(two - one, one - shadeOne({}, kWhiteAmbient, 20000));
    const Plain strong{2, 0, 0, 10, 0, 0, 2.0f, 0xFFFF, 0xFFFF, 0xFFFF, 30};
    EXPECT_EQ(shadeOne({strong, strong}, kWhiteAmbient, 60000), 65535);
    const Plain black{2, 0, 0, 10, 0, 0, 2.0f, 0, 0, 0, 30};
    Plain dark = kWhiteAmbient;
    dark.r = dark.g = dark.b = 0;
    // A black light still raises S, but both terms carry Tc, which is 0 here.
    EXPECT_EQ(shadeOne({black}, dark, 60000), 0);
}

TEST(FilterLighting, LeavesLayersOfOtherChannelCountsAndAsksForCapabilityFour)
{
    // A strong light, so an engine that did shade these layers would change them.
    const Plain light{2, 0, 0, 10, 0, 0, 2.0f, 0xFFFF, 0, 0, 30};
    for (int channels : {1, 2}) {
        PlainImage img(9, 5, channels);
        img.fillRandom(3, false);
        const PlainImage before = img;
        std::unique_ptr<FilterLighting> e(engineOf({light}, kWhiteAmbient));
        BandRun run;
        runBands(*e, img, run);
        EXPECT_TRUE(img == before) << channels;
    }
    FilterLightingWithData e;
    EXPECT_EQ(e.capabilities(), 4);
    EXPECT_TRUE(e.usesMask());
}

TEST(FilterLighting, LightsCentreOnTheMaskBounds)
{
    // A point light at pixel offset (0, 0): the brightest pixel is the centre
    // of the opaque part, not of the layer.
    PlainImage img = flatImage(40, 30, 10000);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            img.opacity[size_t(y) * 40 + x] = (x >= 4 && x < 20 && y >= 10 && y < 26) ? 0xFFFF : 0;
    // The low height makes the light drop quickly from its centre, and strength 0.2 keeps the peak
    // below saturation, so one pixel stands out.
    const Plain light{2, 0, 0, 3, 0, 0, 0.2f, 0xFFFF, 0xFFFF, 0xFFFF, 30};
    std::unique_ptr<FilterLighting> e(engineOf({light}, kWhiteAmbient));
    BandRun run;
    runBands(*e, img, run);
    int bx = -1, by = -1;
    uint16_t best = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            if (img.opacity[size_t(y) * 40 + x] && img.at(0, x, y) > best)
                best = img.at(0, x, y), bx = x, by = y;
    // The opaque square is 16 wide and high from (4, 10), which puts its centre at (12, 18); the
    // layer's own would be (20, 15).
    EXPECT_EQ(bx, 4 + 16 / 2);
    EXPECT_EQ(by, 10 + 16 / 2);
}

TEST(FilterLighting, FrameworkOnEveryWorkerEqualsTheKit)
{
    CrtRand rnd(7);
    std::vector<Plain> lights;
    for (int i = 0; i < 5; ++i)
        lights.push_back(randomLight(rnd, 150, 130));
    PlainImage base(150, 130, 3);
    base.fillRandom(11, false);
    PlainImage viaKit = base, one = base, every = base;
    std::unique_ptr<FilterLighting> e(engineOf(lights, kWhiteAmbient));
    BandRun run;
    runBands(*e, viaKit, run);
    setWorkerCount(1);
    testkit::runThroughFramework(engineOf(lights, kWhiteAmbient), one);
    setWorkerCount(4);
    testkit::runThroughFramework(engineOf(lights, kWhiteAmbient), every);
    // The worker count outlives this test, so it is not left at 4.
    setWorkerCount(0);
    EXPECT_TRUE(viaKit == one);
    EXPECT_TRUE(one == every);
}

} // namespace
} // namespace QV::lighting_test
