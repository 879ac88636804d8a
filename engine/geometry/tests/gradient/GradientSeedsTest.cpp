// Builds the seed corpus of the gradient fuzzing harness: every shape with
// ordinary, zero-size and non-finite geometries, strips in every
// orientation, and ramps the maker refuses. With TV_GRADIENT_SEED_DIR set the
// seeds are written there, for the harness to replay right after.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "engine/geometry/tests/SeedCorpus.h"

namespace QV {
namespace {

struct GradientSeed {
    uint8_t w, h, flags, shape, rampMode;
    uint8_t repetitions, shrink, model;
    uint16_t base;
    float profile, ratio;
    float geometry[4];
};

std::vector<uint8_t> gradientSeedBytes(const GradientSeed& s)
{
    std::vector<uint8_t> out;
    const auto word = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    const auto raw = [&](float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    };
    out.insert(out.end(), {s.w, s.h, s.flags, s.shape, s.rampMode});
    for (uint16_t v : {0x1000, 0x8000, 0xF000, 0xFFFF, 0x2000, 0x0100})
        word(static_cast<uint16_t>(v));
    out.push_back(1);   // there and back
    raw(s.profile);
    raw(s.ratio);
    out.insert(out.end(), {s.repetitions, s.shrink, s.model});
    word(s.base);
    for (float f : s.geometry)
        raw(f);
    for (uint16_t v : {0, 0, 64, 0xFFC0, 37, 101})
        word(v);
    return out;
}

std::vector<GradientSeed> gradientSeeds()
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::vector<GradientSeed> seeds;
    for (uint8_t shape = 2; shape <= 7; ++shape) {
        seeds.push_back({100, 90, 3, shape, 0, 3, 2, static_cast<uint8_t>(shape % 5), 120, 0.5f, 0.75f,
                         {20.5f, 30.25f, 80, 70}});
        seeds.push_back({64, 64, 3, shape, 0, 1, 0, 0, 64, 0.3f, 1, {10, 10, 10, 10}});   // zero size
        seeds.push_back({64, 64, 2, shape, 0, 1, 0, 0, 64, 0.3f, 1, {nan, 5, inf, -inf}});
        seeds.push_back({64, 64, 1, shape, 0, 2, 1, 3, 200, nan, 0.5f, {0, 0, 0, 0}});   // no geometry
    }
    for (uint8_t mode = 0; mode < 8; ++mode)
        seeds.push_back({150, 100, 1, 1, mode, 2, 3, 4, 250, 0.8f, 0.9f, {0, 0, 0, 0}});
    seeds.push_back({10, 10, 3, 2, 0, 0, 0, 0, 64, 0.5f, 1, {0, 0, 5, 5}});     // no repetitions: no ramp
    seeds.push_back({10, 10, 3, 3, 0, 2, 1, 0, 64, 0.5f, nan, {0, 0, 5, 5}});   // ratio not a number
    seeds.push_back({10, 10, 3, 8, 0, 2, 0, 0, 64, 0.5f, 1, {0, 0, 5, 5}});     // no such shape
    return seeds;
}

TEST(GradientSeeds, WriteCorpus)
{
    const std::vector<GradientSeed> seeds = gradientSeeds();
    ASSERT_GT(seeds.size(), 10u);
    std::vector<std::vector<uint8_t>> bytes;
    for (const GradientSeed& s : seeds)
        bytes.push_back(gradientSeedBytes(s));
    testkit::writeSeedCorpus("TV_GRADIENT_SEED_DIR", bytes, 2);
}

} // namespace
} // namespace QV
