// Builds the seed corpus of the scan fuzzing harness from the tests' shape
// builders. With TV_SCAN_SEED_DIR set the seeds are written there, for the
// harness to replay right after.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "ScanShapes.h"
#include "engine/geometry/tests/SeedCorpus.h"

namespace QV {
namespace {

using namespace scantest;

// The value is written as the first byte of a seed, so renumbering changes the meaning of seeds
// already stored.
enum SeedMode : uint8_t { SeedPolygon = 0, SeedContours = 1, SeedThickLine = 2 };

// A header of four bytes precedes the floats, which are copied in the machine's own byte order.
// Three points make 4 + 6 * 4 = 28 bytes.
std::vector<uint8_t> seedOf(SeedMode mode, uint8_t flag, const std::vector<float>& floats)
{
    std::vector<uint8_t> out = {mode, flag, 0, 0};
    for (float f : floats) {
        uint8_t b[4];
        std::memcpy(b, &f, 4);
        out.insert(out.end(), b, b + 4);
    }
    return out;
}

// The borders between contours are lost here, so the caller has to pass their number separately.
std::vector<float> flatten(const Contours& c)
{
    std::vector<float> out;
    for (const auto& contour : c)
        for (auto [x, y] : contour) {
            out.push_back(static_cast<float>(x));
            out.push_back(static_cast<float>(y));
        }
    return out;
}

std::vector<std::vector<uint8_t>> buildSeeds()
{
    std::vector<std::vector<uint8_t>> seeds;
    // One fixed generator feeds the builders in turn, so adding or moving a call changes the
    // shapes that follow.
    std::mt19937 rng(1);
    for (int i = 0; i < 4; ++i) {
        seeds.push_back(seedOf(SeedPolygon, 0, flatten(starShape(rng))));
        seeds.push_back(seedOf(SeedPolygon, 0, flatten(scribble(rng))));
        // Contours of equal length split back as they were built.
        const Contours holes = rectWithHoles(rng);
        // The flag holds the number of contours less one, which needs at least one contour to
        // avoid wrapping to 255.
        seeds.push_back(seedOf(SeedContours, static_cast<uint8_t>(holes.size() - 1), flatten(holes)));
        // Thick line seeds carry two extra floats ahead of the points, and their flag alternates
        // between 0 and 1.
        std::vector<float> line = {1.5f + i, 2.0f};
        const auto pts = flatten(scribble(rng));
        line.insert(line.end(), pts.begin(), pts.end());
        seeds.push_back(seedOf(SeedThickLine, static_cast<uint8_t>(i & 1), line));
    }
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    seeds.push_back(seedOf(SeedPolygon, 0, {10, 10, 20, 10, 20, 20, 10, 20}));
    seeds.push_back(seedOf(SeedPolygon, 0, {0, 0, 4, 4, 4, 0, 0, 4}));
    seeds.push_back(seedOf(SeedPolygon, 0, {0, 0, nan, 4, 4, 8}));
    seeds.push_back(seedOf(SeedPolygon, 0, {0, 0, inf, 4, 4, 8}));
    seeds.push_back(seedOf(SeedPolygon, 0, {-3.0e9f, 0, 4, 4, 4, 8}));
    seeds.push_back(seedOf(SeedThickLine, 1, {nan, 2, 0, 0, 10, 0, 10, 10}));
    // The path doubles back on itself, from x = 10 to x = 5 on the same line.
    seeds.push_back(seedOf(SeedThickLine, 0, {2, 2, 0, 0, 10, 0, 5, 0}));
    return seeds;
}

TEST(ScanSeeds, WriteCorpus)
{
    const auto seeds = buildSeeds();
    // The loop gives 16 seeds and the fixed cases 7, so 23 are expected; the check stops a nearly
    // empty corpus from being written.
    ASSERT_GT(seeds.size(), 10u);
    testkit::writeSeedCorpus("TV_SCAN_SEED_DIR", seeds, 2);
}

} // namespace
} // namespace QV
