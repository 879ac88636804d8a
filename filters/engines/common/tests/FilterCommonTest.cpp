/*
 * Checks the pinned clock, the degree conversion and the luma weights against known values.
 */
#include <gtest/gtest.h>

#include "filters/engines/common/FilterAngles.h"
#include "filters/engines/common/FilterClock.h"
#include "filters/engines/common/Luma.h"

namespace {

TEST(FilterClock, ReturnsWhatATestSets)
{
    QV::FilterClock::setForTest(123456u);
    EXPECT_EQ(QV::FilterClock::nowSeconds(), 123456u);
    // Zero must count as a set time, not as "nothing set".
    QV::FilterClock::setForTest(0u);
    EXPECT_EQ(QV::FilterClock::nowSeconds(), 0u);
    QV::FilterClock::clearForTest();
    EXPECT_GT(QV::FilterClock::nowSeconds(), 1000000000u);
}

TEST(FilterAngles, RadiansToDegreesInvertsTheGeneralFactor)
{
    EXPECT_NEAR(QV::FilterAngles::radiansToDegrees(90 * QV::FilterAngles::kDegToRad), 90.0, 1e-9);
    EXPECT_EQ(QV::FilterAngles::kPiFloat, 3.1415927f);
}

TEST(Luma, WeightsSumToWhite)
{
    // The weights 76 + 151 + 29 make 256, so the shift by 8 gives white back unchanged.
    EXPECT_EQ(QV::luma16(65535, 65535, 65535), 65535u);
    EXPECT_EQ(QV::luma16(0, 0, 0), 0u);
    EXPECT_EQ(QV::luma16(65535, 0, 0), (76u * 65535u) >> 8);
}

} // namespace
