/*
 * Checks the iteration formulas and the walk over the image points. referenceCount computes a
 * count in the most direct way, and countAt must return exactly the same number over a grid. A few
 * worked points fix the special answers, with 0 standing for a point that does not escape or
 * settle within the limit. The walk tests follow FractalScan block by block and check its
 * position, its step width and its end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "generators/fractal/FractalScan.h"

namespace QV {
namespace {

// The formulas as one plain loop each, step by step as written.
int referenceCount(int type, double x, double y, double pRe, double pIm, int max)
{
    double zr = 0, zi = 0;
    if (type == 5) {
        // At the origin r is 0 and the division below has no finite result, so a small square
        // around it is answered with 0 at once.
        if (std::fabs(x) < 0.000005 && std::fabs(y) < 0.000005)
            return 0;
        zr = x;
        zi = y;
        double dPrev = 0;
        for (int k = 1; k <= max; ++k) {
            const double r = zr * zr + zi * zi;
            // One Newton step for z^3 = 1, that is 2/3 z + 1 / (3 z^2), with 0.67 for 2/3. 1 / z^2
            // is the conjugate of z^2 divided by r * r, hence the minus sign in nIm.
            const double q = 1 / (3 * r * r);
            const double nRe = (zr * zr - zi * zi) * q + 0.67 * zr;
            const double nIm = 0.67 * zi - 2 * q * zr * zi;
            // The first step has no earlier one to compare with, so the smallest count is 2. There
            // dPrev is still 0, and the step length itself must be below the limit.
            if (k >= 2) {
                const double d = std::sqrt((nRe - zr) * (nRe - zr) + (nIm - zi) * (nIm - zi));
                if (std::fabs(d - dPrev) < 0.000005)
                    return k;
                dPrev = d;
            }
            zr = nRe;
            zi = nIm;
        }
        return 0;
    }
    // This type iterates from the point itself and adds the fixed constant, whereas types 0 to 4
    // start at 0 and add the point.
    if (type == 6) {
        zr = x;
        zi = y;
    }
    for (int k = 1; k <= max; ++k) {
        if (type <= 3) {
            double ar = zr * zr - zi * zi + x, ai = 2 * zr * zi + y;
            // Type 0 squares z and adds the point; each higher type squares that sum once more, so
            // type 2 takes the fourth power of the sum.
            for (int s = 0; s < type; ++s) {
                const double t = ar * ar - ai * ai;
                ai = 2 * ar * ai;
                ar = t;
            }
            zr = ar;
            zi = ai;
        } else if (type == 4) {
            // Both parts are worked out from the old zr and zi before either is overwritten.
            const double nr = zr * zr - zi * zi - pRe * zr + pIm * zi + x;
            const double ni = 2 * zr * zi + pRe * zi - pIm * zr + y;
            zr = nr;
            zi = ni;
        } else {
            const double nr = zr * zr - zi * zi + pRe;
            const double ni = 2 * zr * zi + pIm;
            zr = nr;
            zi = ni;
        }
        // Strictly greater: z = 2 gives exactly 4 and goes on for another step.
        if (zr * zr + zi * zi > 4)
            return k;
    }
    return 0;
}

TEST(FractalFormulas, EveryTypeMatchesThePlainLoopOverAGrid)
{
    for (int type = 0; type < FractalParams::kTypeCount; ++type)
        for (int max : {1, 7, 100})
            for (int i = 0; i < 41; ++i)
                for (int j = 0; j < 41; ++j) {
                    // The grid covers -2.5 to 1.1 in x and -1.8 to 1.8 in y. With max = 1, type 5
                    // gives 0 throughout, as it cannot settle before step 2.
                    const double x = -2.5 + i * 0.09, y = -1.8 + j * 0.09;
                    ASSERT_EQ(FractalScan::countAt(type, x, y, 0.3, -0.45, max),
                              referenceCount(type, x, y, 0.3, -0.45, max))
                        << type << " " << max << " " << x << "," << y;
                }
}

TEST(FractalFormulas, NamedPoints)
{
    struct Case {
        int type;
        double x, y, pRe, pIm;
        int max, count;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 100, 0},        // inside: never escapes
        {0, 1, 0, 0, 0, 100, 3},        // z = 1, 2, 5
        {0, 3, 0, 0, 0, 100, 1},        // escapes at the first step
        {1, 3, 0, 0, 0, 100, 1},
        {5, 0, 0, 0, 0, 100, 0},        // the origin
        {5, 0.000004, -0.000004, 0, 0, 100, 0},
        {6, 0, 0, 0, 0, 100, 0},        // z stays 0
        {6, 2.5, 0, 0, 0, 100, 1},
        {7, 1, 0, 0, 0, 100, 0},        // no such type
        {-1, 1, 0, 0, 0, 100, 0},
    };
    // The second row of type 5 lies inside the 0.000005 square around the origin, and type numbers
    // outside 0 to 6 give 0 as well.
    for (const Case& c : cases)
        EXPECT_EQ(FractalScan::countAt(c.type, c.x, c.y, c.pRe, c.pIm, c.max), c.count) << c.type << " " << c.x;
    // Newton converges near a root, and the count is the settling step.
    const int near = FractalScan::countAt(5, 1.1, 0.1, 0, 0, 100);
    EXPECT_GT(near, 1);
    EXPECT_EQ(near, referenceCount(5, 1.1, 0.1, 0, 0, 100));
}

TEST(FractalScanWalk, StepsEveryBlockThenGivesZero)
{
    FractalParams p;
    p.maxIterations = 20;
    for (int block : {1, 2, 4, 8})
        for (auto [w, h] : {std::pair{30, 20}, std::pair{17, 33}, std::pair{8, 8}}) {
            FractalScan s;
            s.Begin(p, w, h, block);
            // Partly filled blocks count: 17 by 33 in blocks of 8 gives 3 columns and 5 rows.
            const int cols = (w + block - 1) / block, rows = (h + block - 1) / block;
            EXPECT_EQ(s.columnsPerRow, cols);
            EXPECT_EQ(s.rowsTotal, rows);
            // The expected position is built by repeated addition because it is compared exactly;
            // start + c * dx could differ in the last bit.
            double y = p.yMin;
            for (int r = 0; r < rows; ++r) {
                double x = p.xMin;
                for (int c = 0; c < cols; ++c) {
                    ASSERT_FALSE(s.exhausted());
                    ASSERT_EQ(s.x, x);
                    ASSERT_EQ(s.y, y);
                    EXPECT_EQ(s.Iterate(), FractalScan::countAt(0, x, y, 0, 0, 20));
                    x += s.dx;
                }
                y += s.dy;
            }
            EXPECT_TRUE(s.exhausted());
            // A far-out point would escape at once; the exhausted scan says 0.
            s.x = 10;
            EXPECT_EQ(s.Iterate(), 0);
        }
}

TEST(FractalScanWalk, PixelsAreSquareOnWideAndTallImages)
{
    FractalParams p;  // 3 wide, 3 high
    FractalScan wide, tall, square;
    wide.Begin(p, 300, 100, 1);
    tall.Begin(p, 100, 300, 2);
    square.Begin(p, 100, 100, 1);
    // The longer image side sets the step: 3 units over 300 pixels give 0.01 on both axes, so the
    // 100 rows cover just 1 unit of y. A block of 2 doubles the step.
    EXPECT_EQ(wide.dx, 3.0 / 300);
    EXPECT_EQ(wide.dy, wide.dx);
    EXPECT_EQ(tall.dy, (3.0 / 300) * 2);
    EXPECT_EQ(tall.dx, tall.dy);
    EXPECT_EQ(square.dx, 3.0 / 100);
    EXPECT_EQ(square.dy, 3.0 / 100);
}

} // namespace
} // namespace QV
