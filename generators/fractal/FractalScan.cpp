/*
 * Walks a rectangle of the plane block by block and counts iterations at each point. Begin fixes
 * the step sizes and the number of blocks, and must come before Iterate or Step. Iterate evaluates
 * the current point through countAt and then moves on by Step. countAt is static and keeps no
 * state, so it can also be used without a walk.
 */
#include "generators/fractal/FractalScan.h"

#include <cmath>

namespace QV {

void FractalScan::Begin(const FractalParams& p, int w, int h, int block)
{
    type = p.type;
    xMin = p.xMin;
    xMax = p.xMax;
    yMin = p.yMin;
    yMax = p.yMax;
    pRe = p.pRe;
    pIm = p.pIm;
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    maxIterations = p.maxIterations;
    colouring = p.colouring;
    blockSize = block > 0 ? block : 1;
    lastCount = 0;
    x = rowStartX = xMin;
    y = rowStartY = yMin;
    size = width > height ? width : height;
    if (size > 0) {
        dx = (xMax - xMin) / size;
        dy = (yMax - yMin) / size;
    } else {
        dx = dy = 0;
    }
    // Square pixels: the shorter side shows the middle of the range.
    if (height < width)
        dy = dx;
    else if (width < height)
        dx = dy;
    // Scaled last, after the pixel step is settled: a range of 3 over 300 pixels steps by 0.01, or
    // by 0.08 in blocks of 8.
    dx *= blockSize;
    dy *= blockSize;
    // Rounded up so that a partial block at the edge is visited: 20 pixels in blocks of 8 make 3
    // columns.
    columnsPerRow = (width + blockSize - 1) / blockSize;
    rowsTotal = (height + blockSize - 1) / blockSize;
    columnsLeft = columnsPerRow;
    // With no columns there is nothing to visit, so the scan starts out exhausted.
    rowsLeft = columnsPerRow > 0 ? rowsTotal : 0;
}

void FractalScan::Step()
{
    if (rowsLeft <= 0)
        return;
    x += dx;
    if (--columnsLeft <= 0) {
        // Returning to the stored start keeps the rounding of one row's additions out of the next.
        x = rowStartX;
        y += dy;
        --rowsLeft;
        columnsLeft = columnsPerRow;
    }
}

int FractalScan::Iterate()
{
    if (rowsLeft <= 0) {
        lastCount = 0;
        return 0;
    }
    lastCount = countAt(type, x, y, pRe, pIm, maxIterations);
    Step();
    return lastCount;
}

namespace {

// Compares squares to spare a root: the limit is radius 2, and a point exactly on it has not
// escaped.
inline bool escaped(double re, double im) { return re * re + im * im > 4.0; }

// a <- z^2 + c, then the square taken `squarings` times.
int powerMandelbrot(double x, double y, int squarings, int max)
{
    // Starting from zero makes the first step yield the point itself. For x = 1, y = 0 and no
    // squarings, z runs 1, 2, 5 and the count is 3, since 2 lies on the limit.
    double zr = 0, zi = 0;
    for (int k = 1; k <= max; ++k) {
        double ar = zr * zr - zi * zi + x;
        double ai = 2.0 * zr * zi + y;
        for (int s = 0; s < squarings; ++s) {
            const double nr = ar * ar - ai * ai;
            ai = 2.0 * ar * ai;
            ar = nr;
        }
        zr = ar;
        zi = ai;
        if (escaped(zr, zi))
            return k;
    }
    return 0;
}

int mandelbrotWithConstant(double x, double y, double pRe, double pIm, int max)
{
    double zr = 0, zi = 0;
    for (int k = 1; k <= max; ++k) {
        // Both new parts need the old zr and zi, so neither may be stored before the other is
        // computed.
        const double nr = zr * zr - zi * zi - pRe * zr + pIm * zi + x;
        const double ni = 2.0 * zr * zi + pRe * zi - pIm * zr + y;
        zr = nr;
        zi = ni;
        if (escaped(zr, zi))
            return k;
    }
    return 0;
}

// Newton's method for z^3 = 1: the count is the step at which the step
// length stops changing.
int newtonCubic(double x, double y, int max)
{
    // Close to the origin the reciprocal below becomes huge, so these points are given up at once.
    if (std::fabs(x) < 0.000005 && std::fabs(y) < 0.000005)
        return 0;
    double zr = x, zi = y, prev = 0;
    for (int k = 1; k <= max; ++k) {
        const double r = zr * zr + zi * zi;
        if (r == 0.0)
            return 0;  // the next step has no finite value and never settles
        // The step is two thirds of z plus 1 / (3 z^2), with the factor written as 0.67. The
        // reciprocal is formed from the conjugate's square over r * r, hence the minus sign in ni.
        const double q = 1.0 / (3.0 * r * r);
        const double nr = (zr * zr - zi * zi) * q + 0.67 * zr;
        const double ni = 0.67 * zi - 2.0 * q * zr * zi;
        // Step 1 is not measured, and step 2 is compared with a length of 0, so the smallest count
        // a settling point can get is 2.
        if (k >= 2) {
            const double d = std::sqrt((nr - zr) * (nr - zr) + (ni - zi) * (ni - zi));
            if (std::fabs(d - prev) < 0.000005)
                return k;
            prev = d;
        }
        zr = nr;
        zi = ni;
    }
    return 0;
}

int julia(double x, double y, double pRe, double pIm, int max)
{
    double zr = x, zi = y;
    for (int k = 1; k <= max; ++k) {
        const double nr = zr * zr - zi * zi + pRe;
        // zi is updated while zr is still the old value; storing nr first would mix two steps.
        zi = 2.0 * zr * zi + pIm;
        zr = nr;
        if (escaped(zr, zi))
            return k;
    }
    return 0;
}

} // namespace

int FractalScan::countAt(int t, double x, double y, double pRe, double pIm, int max)
{
    switch (t) {
    // The type number doubles as the number of extra squarings, so types 0 to 3 raise z to the
    // powers 2, 4, 8 and 16.
    case 0: return powerMandelbrot(x, y, 0, max);
    case 1: return powerMandelbrot(x, y, 1, max);
    case 2: return powerMandelbrot(x, y, 2, max);
    case 3: return powerMandelbrot(x, y, 3, max);
    case 4: return mandelbrotWithConstant(x, y, pRe, pIm, max);
    case 5: return newtonCubic(x, y, max);
    case 6: return julia(x, y, pRe, pIm, max);
    default: return 0;
    }
}

} // namespace QV
