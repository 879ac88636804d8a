// The photo engines against plain per-pixel references.
#include <gtest/gtest.h>

#include "filters/engines/noise/tests/EngineFixtures.h"
#include "filters/engines/photo/FilterSolarization.h"

namespace QV::enginetest {
namespace {

TEST(SolarizationMap, BothDirectionsOverEveryValue)
{
    for (uint32_t v = 0; v <= 65535; ++v) {
        const uint16_t s = static_cast<uint16_t>(v);
        ASSERT_EQ(FilterSolarization::map(1, s), v <= 32768 ? 65535 - v : v) << v;
        ASSERT_EQ(FilterSolarization::map(0, s), v >= 32768 ? 65535 - v : v) << v;
    }
    EXPECT_EQ(FilterSolarization::map(1, 32768), 32767);
    EXPECT_EQ(FilterSolarization::map(0, 32768), 32767);
    EXPECT_EQ(FilterSolarization::map(1, 40000), 40000);
    EXPECT_EQ(FilterSolarization::map(0, 1000), 1000);
}

class Solarization : public EngineTest {};

TEST_F(Solarization, RunMatchesTheReference)
{
    const Selection sels[] = {{}, {true, 10, 4, 40, 50}};
    for (int direction : {0, 1})
        for (const Selection& sel : sels) {
            makeImage(63, 65, 77);
            select(sel);
            const Image before = readLayer(layer);
            run(new FilterSolarizationWithData(direction));
            Image want = before;
            for (int c = 0; c < 3; ++c)
                for (int y = 0; y < want.h; ++y)
                    for (int x = 0; x < want.w; ++x)
                        if (sel.selected(x, y))
                            want.at(c, x, y) = FilterSolarization::map(direction == 0 ? 1 : 0, before.get(c, x, y));
            const Image got = readLayer(layer);
            EXPECT_TRUE(got == want) << firstDifference(got, want);
        }
}

} // namespace
} // namespace QV::enginetest
