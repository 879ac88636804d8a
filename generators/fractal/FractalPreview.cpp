/*
 * Computes the square preview in passes of shrinking blocks. After start, the caller repeats band
 * until it answers true, then calls nextPass, and goes on while that answers true. The scan and
 * the block loop advance in step, and fillBlock writes both the image and the counts. Those counts
 * feed recolour directly and, through keepCountsForPan, spare the next run from computing points
 * it already knows.
 */
#include "generators/fractal/FractalPreview.h"

#include <algorithm>

namespace QV {

void FractalPreview::start(const FractalParams& params, const FractalColours& colours, int side)
{
    params_ = params;
    colours_ = colours;
    side = std::max(side, 0);
    // With an unchanged side the old image, counts and pan data survive, so the former picture
    // stays until blocks overwrite it and a prepared pan can be used.
    if (side != side_) {
        side_ = side;
        // Rounds the row up to a multiple of 4 bytes: side 5 needs 15 and gets 16.
        stride_ = (side * 3 + 3) & ~3;
        image_.assign(static_cast<size_t>(stride_) * static_cast<size_t>(side), 0);
        counts_.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
        clearPan();
    }
    block_ = 8;
    rowsDone_ = 0;
    finished_ = false;
    scan_.Begin(params_, side_, side_, block_);
}

void FractalPreview::clearPan()
{
    panReuse_ = false;
    panX_ = panY_ = 0;
    moved_.clear();
}

void FractalPreview::keepCountsForPan(int offsetX, int offsetY)
{
    // Must be called before start, which resets finished_. Counts of an unfinished preview are
    // refused because some would still belong to coarse blocks.
    if (!finished_ || (offsetX == 0 && offsetY == 0))
        return;
    moved_ = counts_;
    panX_ = offsetX;
    panY_ = offsetY;
    panReuse_ = true;
}

void FractalPreview::fillBlock(int x, int y, int n)
{
    const FractalColour colour(params_.colouring, params_.colourStep, params_.maxIterations, colours_);
    const FractalRgb c = colour.at(x, y, side_, side_, n);
    // Blocks at the right and last rows are cut at the edge when the side is not a multiple of the
    // block size.
    const int xEnd = std::min(x + block_, side_), yEnd = std::min(y + block_, side_);
    for (int yy = y; yy < yEnd; ++yy) {
        // Scan row 0, at yMin, goes into the last row in memory, while counts_ keeps scan order.
        // Code that pairs the two must flip the row.
        uint8_t* row = image_.data() + static_cast<size_t>(side_ - 1 - yy) * static_cast<size_t>(stride_);
        int32_t* count = counts_.data() + static_cast<size_t>(yy) * static_cast<size_t>(side_);
        for (int xx = x; xx < xEnd; ++xx) {
            row[xx * 3 + 0] = static_cast<uint8_t>(c.blue >> 8);
            row[xx * 3 + 1] = static_cast<uint8_t>(c.green >> 8);
            row[xx * 3 + 2] = static_cast<uint8_t>(c.red >> 8);
            count[xx] = n;
        }
    }
}

bool FractalPreview::band()
{
    // The end of a pass is reported one call after its last row of blocks. rowsDone_ may exceed
    // the side: 20 pixels in blocks of 8 end at 24.
    if (rowsDone_ >= side_)
        return true;
    const int y = rowsDone_;
    const bool reuse = panReuse_ && !moved_.empty();
    // Each block must advance the scan exactly once, by Iterate or Step, or later blocks would get
    // the count of another point.
    for (int x = 0; x < side_; x += block_) {
        // After a drag with offset 10, the pixel at 0 shows what was at 10, so the offset is added
        // to find the old count.
        const int sx = x + panX_, sy = y + panY_;
        int n;
        if (reuse && sx >= 0 && sx < side_ && sy >= 0 && sy < side_) {
            n = moved_[static_cast<size_t>(sy) * static_cast<size_t>(side_) + static_cast<size_t>(sx)];
            scan_.Step();  // the other blocks still need their points
        } else {
            n = scan_.Iterate();
        }
        fillBlock(x, y, n);
    }
    rowsDone_ += block_;
    return false;
}

bool FractalPreview::nextPass()
{
    if (block_ <= 1) {
        finished_ = true;
        panReuse_ = false;
        return false;
    }
    block_ /= 2;
    rowsDone_ = 0;
    scan_.Begin(params_, side_, side_, block_);
    return true;
}

void FractalPreview::recolour(const FractalParams& params)
{
    // Takes over the colour settings alone. The view, type and iteration limit stay those the
    // counts were computed with.
    params_.colouring = params.colouring;
    params_.colourStep = params.colourStep;
    const FractalColour colour(params_.colouring, params_.colourStep, params_.maxIterations, colours_);
    for (int y = 0; y < side_; ++y) {
        uint8_t* row = image_.data() + static_cast<size_t>(side_ - 1 - y) * static_cast<size_t>(stride_);
        const int32_t* count = counts_.data() + static_cast<size_t>(y) * static_cast<size_t>(side_);
        for (int x = 0; x < side_; ++x) {
            const FractalRgb c = colour.at(x, y, side_, side_, count[x]);
            row[x * 3 + 0] = static_cast<uint8_t>(c.blue >> 8);
            row[x * 3 + 1] = static_cast<uint8_t>(c.green >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(c.red >> 8);
        }
    }
}

void FractalPreview::restartPass(const FractalParams& params)
{
    params_.colouring = params.colouring;
    params_.colourStep = params.colourStep;
    // Repeats the pass at the current block size instead of going back to 8. Pan reuse stays on,
    // so known counts are taken again.
    rowsDone_ = 0;
    finished_ = false;
    scan_.Begin(params_, side_, side_, block_);
}

int FractalPreview::progressLength(int side, int blockSize, int rowsDone, int barWidth)
{
    const int h = side;
    // Work is measured in rows of blocks, with the finished passes added in front. For side 200
    // the passes weigh 25, 50, 100 and 200, in total 375. At block size 4 with 100 rows done that
    // is 25 + 25 = 50, or 40 pixels of a 300-pixel bar.
    int done;
    switch (blockSize) {
    case 8: done = rowsDone / 8; break;
    case 4: done = h / 8 + rowsDone / 4; break;
    case 2: done = h / 4 + h / 8 + rowsDone / 2; break;
    default: done = h / 2 + h / 4 + h / 8 + rowsDone; break;
    }
    const int total = h / 2 + h / 4 + h / 8 + h;
    if (total <= 0)
        return 0;
    return static_cast<int>(static_cast<int64_t>(done) * barWidth / total);
}

bool FractalPreview::zoomAt(FractalParams& p, double f, int px, int py, int side)
{
    const double w = p.xMax - p.xMin, h = p.yMax - p.yMin;
    // Zooming out stops once both spans have reached 20; zooming in and panning are not limited
    // here.
    if (f > 1 && w >= 20 && h >= 20)
        return false;
    if (side <= 0)
        return false;
    // The point under (px, py) becomes the new centre. With xMin -2.2, width 3, side 300, px 100
    // and f 0.5 the centre is -1.2, and the range becomes -1.95 to -0.45.
    const double xMin = p.xMin + px * w / side - f * w / 2;
    const double yMin = p.yMin + py * h / side - f * h / 2;
    p.xMin = xMin;
    p.xMax = xMin + f * w;
    p.yMin = yMin;
    p.yMax = yMin + f * h;
    return true;
}

PreviewRect FractalPreview::documentFrame(int side, int docWidth, int docHeight)
{
    if (docWidth <= 0 || docHeight <= 0)
        return PreviewRect{0, 0, side, side};
    if (docWidth > docHeight) {
        // The longer document side fills the square and the other is centred: 400 by 200 in a
        // square of 300 gives height 150 and top 75. The 64-bit product keeps large sizes from
        // overflowing.
        const int h = static_cast<int>(static_cast<int64_t>(side) * docHeight / docWidth);
        return PreviewRect{0, (side - h) / 2, side, h};
    }
    const int w = static_cast<int>(static_cast<int64_t>(side) * docWidth / docHeight);
    return PreviewRect{(side - w) / 2, 0, w, side};
}

} // namespace QV
