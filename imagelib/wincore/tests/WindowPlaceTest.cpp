/*
 * Pins down where tarv::placeOnDesktop puts a window on a desktop, and how the dialog unit helpers
 * round. Each placement test passes a desktop, a window size and a remembered position, and
 * compares the top-left corner that comes back.
 */
#include <gtest/gtest.h>

#include "imagelib/wincore/WindowPlace.h"

namespace {

const Rect kDesk{0, 0, 1280, 1024};

TEST(WindowPlace, RememberedNothingCentres)
{
    // Half of what is left over on each axis: (1280 - 400) / 2 = 440 and (1024 - 300) / 2 = 362.
    EXPECT_EQ(tarv::placeOnDesktop(kDesk, 400, 300, tarv::kNoPosition), (Point{440, 362}));
}

TEST(WindowPlace, OnScreenPositionIsKept)
{
    EXPECT_EQ(tarv::placeOnDesktop(kDesk, 400, 300, Point{100, 50}), (Point{100, 50}));
}

TEST(WindowPlace, PulledInToLeave32PixelsVisible)
{
    // Only 10 pixels left on the right edge.
    EXPECT_EQ(tarv::placeOnDesktop(kDesk, 400, 300, Point{1270, 50}), (Point{1248, 50}));
    // Above the top and below the bottom.
    EXPECT_EQ(tarv::placeOnDesktop(kDesk, 400, 300, Point{10, -100}), (Point{10, 0}));
    EXPECT_EQ(tarv::placeOnDesktop(kDesk, 400, 300, Point{10, 1000}), (Point{10, 992}));
}

TEST(WindowPlace, OffTheDesktopCentres)
{
    EXPECT_EQ(tarv::placeOnDesktop(kDesk, 400, 300, Point{2000, 50}), (Point{440, 362}));
    // At -400 the window's right edge is at 0, so not one pixel column shows.
    EXPECT_EQ(tarv::placeOnDesktop(kDesk, 400, 300, Point{-400, 50}), (Point{440, 362}));
}

TEST(WindowPlace, SmallDesktopStartsAtItsTopLeft)
{
    // The window would fit, yet the corner wins even over a remembered position on the screen.
    EXPECT_EQ(tarv::placeOnDesktop(Rect{0, 0, 640, 480}, 400, 300, Point{100, 100}), (Point{0, 0}));
    EXPECT_EQ(tarv::placeOnDesktop(Rect{10, 20, 800, 480}, 400, 300, tarv::kNoPosition), (Point{10, 20}));
}

TEST(WindowPlace, DialogUnitsRoundToNearestPixel)
{
    // Base units 6 x 13: 322 units across, 219 down.
    EXPECT_EQ(tarv::dluToPixelsX(322, 6), 483);
    // Across, a unit is a quarter of the base width (322 * 6 / 4 = 483); down, an eighth of the
    // base height.
    EXPECT_EQ(tarv::dluToPixelsY(219, 13), 356);   // 355.875
    EXPECT_EQ(tarv::dluToPixelsX(4, 7), 7);
    EXPECT_EQ(tarv::dluToPixelsX(1, 6), 2);   // 1.5 rounds up
    EXPECT_EQ(tarv::dluToPixelsY(3, 13), 5);  // 4.875
}

} // namespace
