#pragma once
// The raster walk over a rectangle of the complex plane, pixel by pixel or
// in square blocks, and the formulas that give each point its count.
#include "generators/fractal/FractalParams.h"

namespace QV {

class FractalScan {
public:
    void Begin(const FractalParams& params, int width, int height, int blockSize);

    // The count of the current point, then a step to the next block; 0 once
    // every block has been visited.
    int Iterate();
    // The step alone, for a block whose count is known already.
    void Step();
    bool exhausted() const { return rowsLeft <= 0; }

    // The count of one point: the first step at which it escapes (or, for
    // the convergent type, settles); 0 when it never does.
    static int countAt(int type, double x, double y, double pRe, double pIm, int maxIterations);

    int type = 0;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0;
    double pRe = 0, pIm = 0;
    int width = 0, height = 0;
    double dx = 0, dy = 0;
    double x = 0, y = 0;
    double rowStartX = 0, rowStartY = 0;
    double size = 0;
    int columnsLeft = 0, rowsLeft = 0, columnsPerRow = 0, rowsTotal = 0;
    int maxIterations = 0;
    int blockSize = 1;
    int colouring = 0;
    int lastCount = 0;
};

} // namespace QV
