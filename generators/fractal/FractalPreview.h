#pragma once
// The dialog's progressive preview, without the window: passes of 8, 4, 2
// and 1 pixel blocks computed a row of blocks at a time, the counts kept
// for recolouring and for reuse after a pan, the progress bar, the zoom
// and pan of the view, and the document frame.
#include <cstdint>
#include <vector>

#include "generators/fractal/FractalColour.h"
#include "generators/fractal/FractalScan.h"

namespace QV {

struct PreviewRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const PreviewRect&) const = default;
};

class FractalPreview {
public:
    // A preview of side × side pixels; starts at block size 8.
    void start(const FractalParams& params, const FractalColours& colours, int side);

    // One row of blocks; true when the pass had already finished (nothing
    // was computed).
    bool band();
    // After a finished pass: the next finer one, or the end. True while
    // passes remain.
    bool nextPass();

    // New colours for a finished preview from its counts.
    void recolour(const FractalParams& params);
    // New colours for an unfinished preview: its current pass again from
    // the first row.
    void restartPass(const FractalParams& params);

    // Keeps the counts for a pan by (press − release): blocks whose moved
    // position lies inside take the count from there.
    void keepCountsForPan(int offsetX, int offsetY);
    void clearPan();

    // The progress bar's length in pixels.
    static int progressLength(int side, int blockSize, int rowsDone, int barWidth);
    // Zoom by f (0.5, 0.25 in; 2, 4 out; 1 pan) about (px, py) of a side ×
    // side preview; false when zooming out is refused.
    static bool zoomAt(FractalParams& params, double f, int px, int py, int side);
    // Where the document lies in a square of this side.
    static PreviewRect documentFrame(int side, int docWidth, int docHeight);

    int side() const { return side_; }
    int blockSize() const { return block_; }
    int rowsDone() const { return rowsDone_; }
    bool finished() const { return finished_; }
    bool panReuse() const { return panReuse_; }
    // 24-bit blue, green, red rows, bottom-up, padded to 4 bytes.
    const std::vector<uint8_t>& image() const { return image_; }
    int stride() const { return stride_; }
    const std::vector<int32_t>& counts() const { return counts_; }

private:
    void fillBlock(int x, int y, int n);

    FractalParams params_;
    FractalColours colours_;
    FractalScan scan_;
    int side_ = 0;
    int stride_ = 0;
    int block_ = 8;
    int rowsDone_ = 0;
    bool finished_ = false;
    bool panReuse_ = false;
    int panX_ = 0, panY_ = 0;
    std::vector<uint8_t> image_;
    std::vector<int32_t> counts_;
    std::vector<int32_t> moved_;
};

} // namespace QV
