/*
 * Renders a generator's output into a layer no larger than needed. A caller can get the area from
 * drawnArea and pass it to render, which checks the size, then evaluates one band after another,
 * widens it to 16-bit planes and writes it to the layer. uniteContent collects the bounds of the
 * drawn pixels along the way; they decide the final crop and the offset on the document. Workers
 * share just the band buffer, while the writing, the bounds and the callbacks stay on the calling
 * thread.
 */
#include "generators/common/Render3D.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/bitmap/FBitmapNBit.h"
#include "filters/framework/ParallelRows.h"

namespace QV {

namespace {

// Rows of 16-bit samples into a plane; a tile row at a time where the plane
// allows it, the same samples either way.
void writePlaneRows(FBitmap* plane, int y, int width, int rows, const uint16_t* samples)
{
    // A layer without this plane is passed over, so callers need no test of their own.
    if (!plane)
        return;
    if (auto* eight = dynamic_cast<FBitmapNBit8*>(plane)) {
        eight->writeRows(Point(0, y), width, rows, samples, width);
        return;
    }
    for (int r = 0; r < rows; ++r)
        plane->writeRun(Point(0, y + r), width, samples + static_cast<size_t>(r) * width, false);
}

// The crop: a new layer of the content rectangle holding the same samples.
FBitmapRGB* cropTo(FBitmapRGB* full, const Rect& content)
{
    const int w = content.right - content.left + 1;
    const int h = content.bottom - content.top + 1;
    // The caller owns the returned layer; render hands it to its unique_ptr, which then frees the
    // full-size one.
    FBitmapRGB* out = FBitmapRGB::create(w, h, true, false, 8);
    if (!out)
        return nullptr;
    std::vector<uint16_t> row(static_cast<size_t>(w));
    for (int i = 0; i < 4; ++i) {
        FBitmap* from = i < 3 ? full->channel(i) : full->mask;
        FBitmap* to = i < 3 ? out->channel(i) : out->mask;
        if (!from || !to)
            continue;
        for (int y = 0; y < h; ++y) {
            // Reads at the content's corner and writes at column 0, which moves the samples to the
            // new layer's origin.
            from->readRun(Point(content.left, content.top + y), w, row.data());
            to->writeRun(Point(0, y), w, row.data(), false);
        }
    }
    return out;
}

} // namespace

bool Render3D::sizeAllowed(int64_t width, int64_t height)
{
    // The sides are tested before the product is formed, so the multiplication cannot overflow 64
    // bits whatever the arguments.
    return width >= 1 && height >= 1 && width <= kMaxSide && height <= kMaxSide && width * height <= kMaxArea;
}

Rect Render3D::drawnArea(double left, double top, double right, double bottom, int outWidth, int outHeight)
{
    Rect r;
    // NaN would slip through the comparisons below, and an infinite bound has no usable position,
    // so both leave the area unset.
    if (!(std::isfinite(left) && std::isfinite(top) && std::isfinite(right) && std::isfinite(bottom)) ||
        outWidth <= 0 || outHeight <= 0)
        return r;
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    // Whole pixels touched, clipped in double before any conversion.
    const double l = std::max(std::floor(left), 0.0);
    const double t = std::max(std::floor(top), 0.0);
    const double rr = std::min(std::floor(right), static_cast<double>(outWidth - 1));
    const double b = std::min(std::floor(bottom), static_cast<double>(outHeight - 1));
    // Catches bounds wholly outside: a right edge of -0.5 floors to -1, which is less than the
    // clipped left of 0.
    if (l > rr || t > b)
        return r;
    r.set(static_cast<int>(l), static_cast<int>(t), static_cast<int>(rr), static_cast<int>(b), false);
    return r;
}

Point Render3D::centredOffset(int docWidth, int docHeight, int outWidth, int outHeight)
{
    // Negative when the output is larger than the document: (640 - 1000) / 2 = -180.
    return Point((docWidth - outWidth) / 2, (docHeight - outHeight) / 2);
}

void Render3D::uniteContent(const uint8_t* rgba, int width, int rows, int x, int y, Rect& bounds)
{
    for (int r = 0; r < rows; ++r) {
        const uint8_t* row = rgba + static_cast<size_t>(r) * width * 4;
        int first = -1, last = -1;
        for (int i = 0; i < width; ++i) {
            if (row[i * 4 + 3] != 0) {
                if (first < 0)
                    first = i;
                last = i;
            }
        }
        // A fully transparent row adds nothing, so empty rows above and below the shape do not
        // widen the bounds.
        if (first < 0)
            continue;
        Rect span;
        span.set(x + first, y + r, x + last, y + r, false);
        bounds.unite(span);
    }
}

Render3D::Outcome Render3D::render(int docWidth, int docHeight, int outWidth, int outHeight, const Rect& area,
                                   const Evaluate& evaluate, const Cancelled& cancelled,
                                   const std::function<void(int rows)>& rowsDone)
{
    Outcome outcome;
    if (!area.isSet())
        return outcome;
    // Widened first, because right - left + 1 could overflow an int for extreme corners.
    const int64_t w64 = int64_t(area.right) - area.left + 1;
    const int64_t h64 = int64_t(area.bottom) - area.top + 1;
    if (!sizeAllowed(w64, h64)) {
        outcome.result = Result::Refused;
        return outcome;
    }
    const int width = static_cast<int>(w64);
    const int height = static_cast<int>(h64);
    std::unique_ptr<FBitmapRGB> layer(FBitmapRGB::create(width, height, true, false, 8));
    if (!layer) {
        outcome.result = Result::Refused;
        return outcome;
    }
    // Both buffers hold a full band and are reused. The planes lie bandPixels apart even when the
    // last band is shorter.
    const size_t bandPixels = static_cast<size_t>(width) * kBandRows;
    std::vector<uint8_t> band(bandPixels * 4);
    std::vector<uint16_t> planes(bandPixels * 4);
    Rect content;
    for (int top = 0; top < height; top += kBandRows) {
        // Asked before a band starts, so a request made during the last band no longer stops the
        // render. On return the unique_ptr frees the partial layer.
        if (cancelled && cancelled()) {
            outcome.result = Result::Cancelled;
            return outcome;
        }
        const int rows = std::min(kBandRows, height - top);
        // The buffer still holds the previous band; without clearing, pixels that evaluate leaves
        // alone would show old content and count as drawn.
        std::fill(band.begin(), band.begin() + static_cast<ptrdiff_t>(width) * rows * 4, uint8_t(0));
        ParallelRows::run(rows, 1, [&](int first, int last) {
            // first and last are inclusive and relative to the band. evaluate gets the row in
            // output coordinates, but a pointer into the band, so area.top and top go into the row
            // alone.
            evaluate(area.top + top + first, last - first + 1, band.data() + static_cast<size_t>(first) * width * 4);
        });
        const size_t n = static_cast<size_t>(width) * rows;
        for (size_t i = 0; i < n; ++i)
            for (int c = 0; c < 4; ++c)
                planes[c * bandPixels + i] = static_cast<uint16_t>(band[i * 4 + c] * 257);
        for (int c = 0; c < 3; ++c)
            writePlaneRows(layer->channel(c), top, width, rows, planes.data() + c * bandPixels);
        writePlaneRows(layer->mask, top, width, rows, planes.data() + 3 * bandPixels);
        uniteContent(band.data(), width, rows, 0, top, content);
        if (rowsDone)
            rowsDone(rows);
    }
    if (!content.isSet())
        return outcome;
    if (content.left != 0 || content.top != 0 || content.right != width - 1 || content.bottom != height - 1) {
        FBitmapRGB* cropped = cropTo(layer.get(), content);
        if (!cropped) {
            outcome.result = Result::Refused;
            return outcome;
        }
        layer.reset(cropped);
    }
    const Point at = centredOffset(docWidth, docHeight, outWidth, outHeight);
    // Three offsets add up: output on document, area in output, content in area. With -50, 60 and
    // 5 the layer's left edge lands at 15.
    layer->setOffset(Point(at.x + area.left + content.left, at.y + area.top + content.top));
    outcome.result = Result::Layer;
    outcome.layer = std::move(layer);
    return outcome;
}

} // namespace QV
