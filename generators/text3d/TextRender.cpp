/*
 * Turns a 3D text model into a cropped layer placed on the document. Scanning gives each primitive
 * a row-sorted list of coverage runs, and the bounding box of all runs fixes the area to allocate.
 * Bands of that area are then shaded from the lists, which are only read by then, each band
 * writing its own slice of colour and depth. The finished RGBA is searched for pixels with alpha,
 * and that rectangle is split into planes and positioned. Stopping early at a stage leaves a
 * status other than Drawn and no layer.
 */
#include "generators/text3d/TextRender.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "engine/bitmap/FBitmapNBit.h"
#include "engine/geometry/raster/ScanConvert.h"
#include "filters/framework/ParallelRows.h"
#include "generators/text3d/Tool3DString.h"

namespace QV {

namespace {

// A run of one coverage the scanner reported, clipped to the output.
struct TextSpan {
    int32_t y;
    int32_t x0;
    int32_t x1;
    int32_t coverage;
};

struct SpanRecorder {
    std::vector<TextSpan>* spans;
    int width;
    int height;
};

// Clips a run before storing it, x1 being exclusive: with a width of 100, a run from -5 to 3 is
// stored as 0 to 3, and one starting at 100 is dropped because nothing remains.
void recordRun(void* ctx, int x0, int x1, int y, int coverage)
{
    auto* r = static_cast<SpanRecorder*>(ctx);
    // Coverage 0 and pixels off the output do nothing in the pipeline.
    if (coverage == 0 || y < 0 || y >= r->height)
        return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, r->width);
    if (x0 < x1)
        r->spans->push_back({y, x0, x1, coverage});
}

void recordPixel(void* ctx, int x, int y, int coverage) { recordRun(ctx, x, x + 1, y, coverage); }

} // namespace

TextRender::Pixels TextRender::renderPixels(Tool3DString& model, const std::function<bool()>& cancelled,
                                            const std::function<void(int, int)>& rowsDone)
{
    Pixels out;
    // Both settings go in before prepare, which builds the primitives from the model as it stands
    // then.
    model.cancelRender = -1;
    model.fineCurves = 1;
    std::vector<TextPrimitive> scene;
    if (!model.prepare(scene))
        return out;

    // Every primitive scanned once, on any worker; its runs come row by row.
    const int count = static_cast<int>(scene.size());
    // One list per primitive, sized before the workers start, so each worker fills its own
    // elements without a lock and the lists keep drawing order.
    std::vector<std::vector<TextSpan>> spans(scene.size());
    ParallelRows::run(count, 1, [&](int first, int last) {
        for (int p = first; p <= last; ++p) {
            SpanRecorder rec{&spans[size_t(p)], model.width, model.height};
            if (scene[size_t(p)].surface.front)
                scanPolyPolygon(scene[size_t(p)].shape, recordPixel, recordRun, &rec, 0xFFFF, false);
            else
                scanPolygon(scene[size_t(p)].shape[0], recordPixel, recordRun, &rec, 0xFFFF, false);
            std::vector<TextSpan>& s = spans[size_t(p)];
            auto byRow = [](const TextSpan& a, const TextSpan& b) { return a.y < b.y; };
            // The band code takes front and back as the row limits and searches by row, so rows
            // must ascend; the stable sort keeps the reported order within a row.
            if (!std::is_sorted(s.begin(), s.end(), byRow))
                std::stable_sort(s.begin(), s.end(), byRow);
        }
    });

    // The limits start inverted, so when no run was recorded maxX stays -1 and the render ends as
    // Empty.
    int minX = model.width, minY = model.height, maxX = -1, maxY = -1;
    uint64_t spanBytes = 0;
    for (const std::vector<TextSpan>& s : spans) {
        spanBytes += s.capacity() * sizeof(TextSpan);
        if (s.empty())
            continue;
        minY = std::min(minY, s.front().y);
        maxY = std::max(maxY, s.back().y);
        for (const TextSpan& r : s) {
            minX = std::min(minX, r.x0);
            maxX = std::max(maxX, r.x1 - 1);
        }
    }
    if (maxX < minX || maxY < minY)
        return out;
    const int64_t boxW = int64_t(maxX) - minX + 1, boxH = int64_t(maxY) - minY + 1;
    if (boxW > kMaxSide || boxH > kMaxSide || boxW * boxH > kMaxArea) {
        out.status = Status::Refused;
        return out;
    }
    // Rounds up: 130 rows give 3 bands, the last with 2 rows.
    const int bands = static_cast<int>((boxH + kBandRows - 1) / kBandRows);
    // Depth is kept for one group of bands and reused by the next; 8 workers give at most 16
    // bands, or 1024 rows, however tall the area is.
    const int group = std::max(1, ParallelRows::workers()) * 2;
    std::vector<float> depth;
    try {
        out.rgba.resize(static_cast<size_t>(boxW * boxH) * 4);
        depth.resize(static_cast<size_t>(std::min(group, bands)) * kBandRows * static_cast<size_t>(boxW));
    } catch (const std::bad_alloc&) {
        out.rgba.clear();
        out.status = Status::Refused;
        return out;
    }
    out.left = minX;
    out.top = minY;
    out.width = static_cast<int>(boxW);
    out.height = static_cast<int>(boxH);
    out.peakBytes = spanBytes + out.rgba.size() + depth.size() * sizeof(float);

    const size_t bandStride = static_cast<size_t>(kBandRows) * static_cast<size_t>(boxW);
    auto renderBand = [&](int band, float* bandDepth) {
        const int top = minY + band * kBandRows;
        const int rows = std::min(kBandRows, minY + out.height - top);
        // Both buffers need clearing here: the colour bytes come uninitialised from resize, and
        // the depth slice may still hold a band of the previous group.
        std::fill(bandDepth, bandDepth + static_cast<size_t>(rows) * static_cast<size_t>(boxW),
                  Tool3DString::kEmptyDepth);
        uint8_t* colour = out.rgba.data() + static_cast<size_t>(band) * bandStride * 4;
        std::fill(colour, colour + static_cast<size_t>(rows) * static_cast<size_t>(boxW) * 4, uint8_t(0));
        const TextTarget target{colour, bandDepth, minX, top, out.width, rows};
        // Scene order matters because a pixel's depth test depends on what earlier primitives left
        // there.
        for (size_t p = 0; p < scene.size(); ++p) {
            const std::vector<TextSpan>& s = spans[p];
            if (s.empty() || s.back().y < top || s.front().y >= top + rows)
                continue;
            // The binary search finds the first run of this band; a run lies in one row, so none
            // straddles two bands.
            auto it = std::lower_bound(s.begin(), s.end(), top,
                                       [](const TextSpan& r, int y) { return r.y < y; });
            for (; it != s.end() && it->y < top + rows; ++it)
                for (int x = it->x0; x < it->x1; ++x)
                    model.plotPixel(scene[p].surface, target, x, it->y, it->coverage);
        }
    };
    for (int first = 0; first < bands; first += group) {
        if (cancelled && cancelled()) {
            out.rgba.clear();
            out.status = Status::Cancelled;
            return out;
        }
        const int n = std::min(group, bands - first);
        // k picks the depth slice within the group and first + k the band in the area, so bands
        // running at once never share a row of either buffer.
        ParallelRows::run(n, 1, [&](int a, int b) {
            for (int k = a; k <= b; ++k)
                renderBand(first + k, depth.data() + static_cast<size_t>(k) * bandStride);
        });
        if (rowsDone)
            rowsDone(std::min(out.height, (first + n) * kBandRows), out.height);
    }
    out.status = Status::Drawn;
    return out;
}

TextRender::Result TextRender::render(Tool3DString& model, int docWidth, int docHeight,
                                      const std::function<bool()>& cancelled,
                                      const std::function<void(int, int)>& rowsDone)
{
    Result result;
    Pixels px = renderPixels(model, cancelled, rowsDone);
    result.status = px.status;
    result.peakBytes = px.peakBytes;
    if (px.status != Status::Drawn)
        return result;

    // The crop: the bounding box of what has alpha.
    int cl = px.width, ct = px.height, cr = -1, cb = -1;
    for (int y = 0; y < px.height; ++y) {
        const uint8_t* row = px.rgba.data() + static_cast<size_t>(y) * px.width * 4;
        for (int x = 0; x < px.width; ++x) {
            if (row[4 * x + 3] == 0)
                continue;
            cl = std::min(cl, x);
            cr = std::max(cr, x);
            ct = std::min(ct, y);
            cb = std::max(cb, y);
        }
    }
    if (cr < cl || cb < ct) {
        result.status = Status::Empty;
        return result;
    }
    const int w = cr - cl + 1, h = cb - ct + 1;
    std::unique_ptr<FBitmapRGB> layer(FBitmapRGB::create(w, h, true, false, 8));
    if (!layer || !layer->channel(0) || !layer->channel(1) || !layer->channel(2)) {
        result.status = Status::Refused;
        return result;
    }
    layer->resetMask(0, 8);
    // A tile row at a time: far cheaper than a run per row, the same samples.
    constexpr int kRows = 64;
    std::vector<uint16_t> rows(static_cast<size_t>(w) * kRows * 4);
    // The four planes share one buffer, plane c starting at c * plane, because the layer keeps R,
    // G, B and mask in separate bitmaps.
    const size_t plane = static_cast<size_t>(w) * kRows;
    FBitmap* targets[4] = {layer->channel(0), layer->channel(1), layer->channel(2), layer->mask};
    for (int y0 = 0; y0 < h; y0 += kRows) {
        const int n = std::min(kRows, h - y0);
        for (int r = 0; r < n; ++r) {
            const uint8_t* src = px.rgba.data() + (static_cast<size_t>(ct + y0 + r) * px.width + cl) * 4;
            for (int c = 0; c < 4; ++c) {
                uint16_t* dst = rows.data() + c * plane + static_cast<size_t>(r) * w;
                // Multiplying by 257 maps 0..255 onto the full 16-bit range: 255 becomes 65535 and
                // 128 becomes 32896.
                for (int x = 0; x < w; ++x)
                    dst[x] = static_cast<uint16_t>(src[4 * x + c] * 257);
            }
        }
        for (int c = 0; c < 4; ++c) {
            if (!targets[c])
                continue;
            const uint16_t* samples = rows.data() + c * plane;
            if (auto* eight = dynamic_cast<FBitmapNBit8*>(targets[c])) {
                eight->writeRows(Point(0, y0), w, n, samples, w);
            } else {
                for (int r = 0; r < n; ++r)
                    targets[c]->writeRun(Point(0, y0 + r), w, samples + static_cast<size_t>(r) * w, false);
            }
        }
    }
    // Where the centred output square would put these pixels.
    const int fullLeft = (docWidth - model.width) / 2, fullTop = (docHeight - model.height) / 2;
    layer->setOffset(Point(fullLeft + px.left + cl, fullTop + px.top + ct));
    // The run lists and depth were freed when renderPixels returned, so the second figure counts
    // just the RGBA and four bytes a layer pixel.
    result.peakBytes = std::max<uint64_t>(result.peakBytes, px.rgba.size() + uint64_t(w) * h * 4);
    result.layer = std::move(layer);
    return result;
}

} // namespace QV
