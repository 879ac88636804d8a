#pragma once
// How the deformation engines hand their rows to the workers: slices of
// rows, each slice split into short chunks on every worker, each chunk with
// its own sample and neighbour buffer. Progress and the update cache stay on
// the render's thread, in row order.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "filters/engines/common/RowSlices.h"
#include "filters/engines/deform/RadialMapping.h"
#include "filters/framework/FilterCommonFunction.h"

namespace QV {

// One worker's room for sampling.
struct DeformWorker {
    explicit DeformWorker(int channels) : sample(channels), quad(static_cast<size_t>(std::max(channels, 1)) * 4) {}
    PixelValues sample;
    std::vector<uint16_t> quad;
    uint16_t sampleAt(const FilterCommonFunction& f, float x, float y) { return f.sampleBilinear(x, y, sample, quad.data()); }
};

// The destination planes, written without telling the cache (the slice
// tells it once its rows are done).
struct DeformTarget {
    const FilterCommonFunction* f = nullptr;
    uint16_t* const* planes = nullptr;
    uint16_t* mask = nullptr;
    int channels = 0;

    void write(int x, int y, const PixelValues& v, uint16_t coverage) const
    {
        const Point p(x, y);
        if (!f->inside(p))
            return;
        const int at = f->pixelIndex(p);
        for (int c = 0; c < channels && c < v.count(); ++c)
            planes[c][at] = *v.at(c);
        mask[at] = coverage;
    }
};

// Runs row(index, worker) for index 0..count - 1, then done(first, last)
// per slice on this thread; progress advances by the finished rows.
template <typename Row, typename Done>
void runDeformRows(FilterCommonFunction& f, Pinsel* engine, int count, int channels, Row row, Done done)
{
    runRowSlices(f, engine, count, 32, 2, [channels] { return DeformWorker(channels); }, row, done);
}

// Writes the four mirrored pixels of quarter pixel (i, j) of r from the
// samples at the centre -/+ the offset: the targets mirror about the
// rectangle's middle, the sources about (hw, hh).
inline void writeMirrored(const FilterCommonFunction& f, const DeformTarget& target, DeformWorker& worker,
                          const Rect& r, int i, int j, RadialMapping::Vec<float> o)
{
    const int W = r.right - r.left + 1, H = r.bottom - r.top + 1;
    const float cx = static_cast<float>(r.left + W / 2), cy = static_cast<float>(r.top + H / 2);
    const int xl = r.left + i, xr = r.left + W - 1 - i, yt = r.top + j, yb = r.top + H - 1 - j;
    uint16_t c = worker.sampleAt(f, cx - o.x, cy - o.y);
    target.write(xl, yt, worker.sample, c);
    c = worker.sampleAt(f, cx + o.x, cy - o.y);
    target.write(xr, yt, worker.sample, c);
    c = worker.sampleAt(f, cx + o.x, cy + o.y);
    target.write(xr, yb, worker.sample, c);
    c = worker.sampleAt(f, cx - o.x, cy + o.y);
    target.write(xl, yb, worker.sample, c);
}

// Runs the quarter rows j of r, each writing rows j and H - 1 - j:
// pixel(i, j, hw, hh, o) answers whether quarter pixel (i, j) is written
// and its offset.
template <typename Pixel>
void runQuarter(FilterCommonFunction& f, Pinsel* engine, const Rect& r, const DeformTarget& target, Pixel pixel)
{
    const int W = r.right - r.left + 1, H = r.bottom - r.top + 1, hw = W / 2, hh = H / 2;
    const int rows = H / 2 + H % 2, cols = W / 2 + W % 2;
    runDeformRows(
        f, engine, rows, target.channels,
        [&](int j, DeformWorker& worker) {
            RadialMapping::Vec<float> o;
            for (int i = 0; i < cols; ++i)
                if (pixel(i, j, hw, hh, o))
                    writeMirrored(f, target, worker, r, i, j, o);
        },
        [&](int a, int b) {
            notifyRows(f, r, r.top + a, r.top + b);
            notifyRows(f, r, r.top + H - 1 - b, r.top + H - 1 - a);
        });
}

// Sets the sampler's limits to the rectangle's right and bottom; false
// for an empty rectangle.
inline bool prepareDeform(FilterCommonFunction& f, const Rect& rect, Rect& r)
{
    if (!renderRect(rect, r))
        return false;
    f.limitLeft = r.left, f.limitTop = r.top, f.limitRight = r.right, f.limitBottom = r.bottom;
    return true;
}

} // namespace QV
