// Test sources may be built at another level than the libraries they link,
// so one program holds objects of several levels, each with its own copy of
// the inline functions both use; the linker keeps one. A caller built at
// -O3 must not count on its own copy's register use: here it fills planes
// from the generator (whose refill the -O1 copy may serve) and then needs
// the image and the flag it held across those calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace mixed_levels {

uint32_t drawMany(uint32_t seed);

struct Planes {
    int width, height;
    std::vector<std::vector<uint16_t>> planes;
    std::vector<uint16_t> opacity;
};

[[gnu::noinline]] void fillPlanes(Planes& img, uint32_t seed, bool patches)
{
    std::mt19937 rng(seed);
    for (auto& p : img.planes)
        for (auto& v : p)
            v = uint16_t(rng());
    if (patches)
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if ((x / 5 + y / 3) % 7 == 0)
                    img.opacity[size_t(y) * img.width + x] = 0;
}

TEST(MixedLevels, CallerKeepsItsValuesAcrossAnInlineCopyFromAnotherLevel)
{
    EXPECT_EQ(drawMany(3), drawMany(3));
    // Enough samples that the generator refills several times.
    Planes img{40, 40, std::vector<std::vector<uint16_t>>(3, std::vector<uint16_t>(1600)), std::vector<uint16_t>(1600, 1)};
    fillPlanes(img, 7, true);
    EXPECT_EQ(img.opacity[0], 0);
    EXPECT_EQ(img.opacity[1], 0);
    EXPECT_EQ(img.opacity[5], 1);
    std::mt19937 check(7);
    for (const auto& p : img.planes)
        for (uint16_t v : p)
            ASSERT_EQ(v, uint16_t(check()));
}

} // namespace mixed_levels
