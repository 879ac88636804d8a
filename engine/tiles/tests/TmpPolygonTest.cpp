#include "engine/tiles/TmpPolygon.h"

#include <gtest/gtest.h>

#include "engine/tiles/TmpPolyPolygon.h"

namespace {

TEST(TmpPolygonTest, CopiesPointsAndExtraValue)
{
    QV::TmpPolygon<float> p;
    p.add(QV::TmpPoint<float>(1.5f, 2.0f));
    p.insert(0, QV::TmpPoint<float>());
    p.extra = 42;
    QV::TmpPolygon<float> copy(p);
    ASSERT_EQ(copy.count(), 2);
    EXPECT_EQ(copy[0], QV::TmpPoint<float>(0, 0));
    EXPECT_EQ(copy[1], QV::TmpPoint<float>(1.5f, 2.0f));
    EXPECT_EQ(copy.extra, 42);
    EXPECT_EQ(copy.capacity(), 2);

    QV::TmpPolyPolygon<float> pp(0, -1);
    pp.add(p);
    pp.add(copy);
    ASSERT_EQ(pp.count(), 2);
    EXPECT_EQ(pp[1].extra, 42);
    EXPECT_NE(pp[0].data(), p.data());   // each polygon owns its points
}

} // namespace
