/*
 * Scales a colour image and its mask together by running the resampler's row and column passes
 * over flat copies of the four planes. The destinations are first set to uniform 0 at the new
 * size, so that an early return leaves them in a defined state. Each output row is then made in
 * two steps: source rows are combined into a work row, and the work row is resampled across. Under
 * a uniform mask the colour-only passes are used and the mask keeps its single value. Finished
 * planes are copied into the destination buffers at the end.
 */
#include "engine/host/ResampleImageBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "engine/host/Resampler.h"
#include "engine/tiles/Err.h"

namespace QV {

namespace {

void resetTo(MaskBuffer& buffer, int w, int h)
{
    buffer.setUniform(0);
    buffer.width = std::max(w, 0);
    buffer.height = std::max(h, 0);
    buffer.changed = 0;
}

// Allocates and fills the new block before the old one is freed, so a failed allocation leaves the
// buffer as it was.
void takePlane(MaskBuffer& buffer, const uint16_t* plane, int64_t n)
{
    uint16_t* fresh = new uint16_t[static_cast<size_t>(n)];
    std::memcpy(fresh, plane, static_cast<size_t>(n) * sizeof(uint16_t));
    buffer.freeData();
    buffer.data = fresh;
    buffer.changed = 1;
    buffer.compact();
}

// A buffer without samples is one value and suits any size, so its own width and height are not
// compared.
bool fits(const MaskBuffer& buffer, int w, int h) { return !buffer.data || (buffer.width == w && buffer.height == h); }

} // namespace

void resampleImageBuffer(ImageBuffer& dst, MaskBuffer& dstMask, const ImageBuffer& src, const MaskBuffer& srcMask, int a,
                         int b, bool smooth)
{
    resetTo(dstMask, a, b);
    resetTo(dst.red, a, b);
    resetTo(dst.green, a, b);
    resetTo(dst.blue, a, b);
    dst.width = std::max(a, 0);
    dst.height = std::max(b, 0);
    const int m = src.width, h = src.height;
    if (a < 1 || b < 1 || m < 1 || h < 1)
        return;
    if (srcMask.width != m || srcMask.height != h || !fits(srcMask, m, h) || !fits(src.red, m, h) ||
        !fits(src.green, m, h) || !fits(src.blue, m, h))
        return;
    const bool uniformMask = !srcMask.data;
    // Set before the paths divide: it is the final mask when the source mask is uniform, and
    // takePlane replaces it otherwise.
    dstMask.value = srcMask.value;
    // Uniform colour stays uniform only under a uniform mask; a mask with
    // samples is resampled below.
    if (uniformMask && !src.red.data && !src.green.data && !src.blue.data) {
        dst.red.value = src.red.value;
        dst.green.value = src.green.value;
        dst.blue.value = src.blue.value;
        return;
    }
    try {
        // Widened before multiplying, since the product of two int sides can exceed 32 bits.
        const int64_t area = static_cast<int64_t>(m) * h, outArea = static_cast<int64_t>(a) * b;
        // Maps and tables with room for the entry after the last.
        std::vector<Resampler::MapEntry> xMap(static_cast<size_t>(a) + 2), yMap(static_cast<size_t>(b) + 2);
        Resampler::buildMap(xMap.data(), a, m, a + 2, smooth);
        Resampler::buildMap(yMap.data(), b, h, b + 2, smooth);
        // An axis of equal size counts as magnifying and so takes its entries from the step
        // tables.
        const bool reduceX = a < m, reduceY = b < h;
        std::vector<Resampler::Box> xBoxes, yBoxes;
        std::vector<Resampler::Step> xSteps;
        std::vector<Resampler::RowStep> ySteps;
        Resampler::buildColumnTables(a, a, reduceX, xMap.data(), &xBoxes, &xSteps, smooth);
        Resampler::buildRowTables(b, b, reduceY, yMap.data(), &yBoxes, &ySteps, smooth, m, m);

        // The planes lie one after another as mask, red, green, blue, each area samples long, and
        // the passes step between them by that distance. A 400 x 300 source has area 120000, so
        // red starts at 120000 and green at 240000.
        std::vector<uint16_t> in(static_cast<size_t>(m + 4 * area + 8), 0);
        const MaskBuffer* planes[4] = {&srcMask, &src.red, &src.green, &src.blue};
        for (int p = 0; p < 4; ++p) {
            uint16_t* d = in.data() + p * area;
            if (planes[p]->data)
                std::memcpy(d, planes[p]->data, static_cast<size_t>(area) * sizeof(uint16_t));
            else
                std::fill(d, d + area, planes[p]->value);
        }
        std::vector<uint16_t> out(static_cast<size_t>(a + 4 * outArea + 8), 0);
        // The magnifying pass also reads the pixel after the last column.
        std::vector<uint16_t> work(static_cast<size_t>(m + 1) * 4, 0);
        const Resampler::Box* xb = xBoxes.empty() ? nullptr : xBoxes.data();
        // The step tables have one entry ahead of the first pixel, so column i uses entry i + 1;
        // the row steps below are indexed with r + 1 for the same reason.
        const Resampler::Step* xs = xSteps.empty() ? nullptr : xSteps.data() + 1;
        // The output planes are outArea apart in the same order as the input. The cursor's output
        // is set again for each row.
        Resampler::Cursor c{nullptr, out.data(), static_cast<ptrdiff_t>(outArea)};
        const uint16_t* row = in.data();
        for (int r = 0; r < b; ++r) {
            c.output = out.data() + static_cast<ptrdiff_t>(r) * a;
            if (reduceY) {
                const Resampler::Box& box = yBoxes[static_cast<size_t>(r)];
                if (uniformMask) {
                    Resampler::boxAverageRowsColour(work.data(), row, area, m, m, box);
                    Resampler::resampleRowColour(c, 0, a, work.data(), xb, xs, reduceX);
                } else {
                    Resampler::boxAverageRowsAlpha(work.data(), row, area, m, m, box);
                    Resampler::resampleRowAlpha(c, 0, a, work.data(), xb, xs, reduceX);
                }
                row += box.advance;
            } else {
                const Resampler::RowStep& step = ySteps[static_cast<size_t>(r) + 1];
                if (uniformMask) {
                    // This pass is handed the red row, one plane beyond the mask row; the alpha
                    // pass and both box averages start from the mask row.
                    step.colour(work.data(), row + area, area, m, m);
                    Resampler::resampleRowColour(c, 0, a, work.data(), xb, xs, reduceX);
                } else {
                    step.alpha(work.data(), row, area, m, m);
                    Resampler::resampleRowAlpha(c, 0, a, work.data(), xb, xs, reduceX);
                }
                // The row pointer moves by what the table says for this output row, so rows must
                // be processed in order from the top.
                row += step.advance;
            }
        }
        // Under a uniform mask, out's first plane is not taken and dstMask keeps the value set
        // earlier.
        if (!uniformMask)
            takePlane(dstMask, out.data(), outArea);
        takePlane(dst.red, out.data() + outArea, outArea);
        takePlane(dst.green, out.data() + 2 * outArea, outArea);
        takePlane(dst.blue, out.data() + 3 * outArea, outArea);
    } catch (const std::bad_alloc&) {
        // Callers see the engine's own memory error. Planes taken before the failure stay in the
        // destination.
        throw OutOfMemory();
    }
}

} // namespace QV
