/*
 * Runs a filter engine on an in-memory image without the framework around it. Each plane is copied
 * into a buffer with the engine's margins and an outer ring of poison values, and processBuffer is
 * then called band by band over the chosen rectangle. Afterwards the destination rings are checked
 * for stray writes, and the covered pixels are merged back into the image. Margins have to be
 * asked for first, since they set the padding, the band height and the kind of merge.
 */
#include "filters/engines/testing/BandDriver.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace QV::testkit {

namespace {

// One plane of the image padded by margins and guards.
struct Padded {
    int stride = 0, rows = 0, ox = 0, oy = 0;
    std::unique_ptr<uint16_t[]> data;
    // Coordinates are those of the image and may be negative, down to -ox and -oy, to reach the
    // margins and the guards.
    uint16_t* at(int x, int y) { return data.get() + size_t(y + oy) * stride + (x + ox); }
};

// The guard lies outside the margin on all four sides: width 10, padX 2 and guard 3 give ox = 5
// and a stride of 20. A null plane is filled with the outside value.
Padded pad(const std::vector<uint16_t>* plane, uint16_t outside, const PlainImage& img, int padX, int padY,
           uint16_t poison, int guard)
{
    Padded p;
    p.ox = padX + guard;
    p.oy = padY + guard;
    p.stride = img.width + 2 * p.ox;
    p.rows = img.height + 2 * p.oy;
    p.data.reset(new uint16_t[size_t(p.stride) * p.rows]);
    // Poison goes everywhere first and the rows below overwrite all but the ring, so a changed
    // ring value means that somebody wrote there.
    std::fill_n(p.data.get(), size_t(p.stride) * p.rows, poison);
    // Row by row: every filter test pads its planes for each run.
    const int width = img.width + 2 * padX;
    for (int y = -padY; y < img.height + padY; ++y) {
        uint16_t* row = p.at(-padX, y);
        if (y < 0 || y >= img.height || !plane) {
            std::fill_n(row, width, outside);
            continue;
        }
        std::fill_n(row, padX, outside);
        std::copy_n(plane->data() + size_t(y) * img.width, img.width, row + padX);
        std::fill_n(row + padX + img.width, padX, outside);
    }
    return p;
}

} // namespace

bool runBands(Pinsel::FilterBuff& engine, PlainImage& img, BandRun& run)
{
    int top = 0, bottom = 0, left = 0, right = 0, lines = 1, kind = 1;
    engine.margins(top, bottom, left, right, lines, kind);
    lines = std::max(lines, 1);
    // The last band may start on the bottom row and reach lines - 1 rows past it, so those rows
    // are added to the bottom margin. With bottom 2 and 4 lines that makes 5.
    const int padX = std::max(left, right), padY = std::max(top, bottom + lines - 1);
    // A left edge greater than the right one stands for the whole image.
    int l = run.left <= run.right ? run.left : 0, r = run.left <= run.right ? run.right : img.width - 1;
    int t = run.left <= run.right ? run.top : 0, b = run.left <= run.right ? run.bottom : img.height - 1;
    if (engine.usesMask()) {
        // Only the opaque content, grown by the margins, is processed.
        int cl, ct, cr, cb;
        // An image with no opaque content counts as success and stays as it is.
        if (!img.opaqueBounds(cl, ct, cr, cb))
            return true;
        l = std::max(l, cl - left), r = std::min(r, cr + right);
        t = std::max(t, ct - top), b = std::min(b, cb + bottom);
        if (l > r || t > b)
            return true;
    }
    const int count = r - l + 1;

    std::vector<Padded> src, dst;
    for (int c = 0; c < img.channels; ++c) {
        src.push_back(pad(&img.planes[size_t(c)], 0, img, padX, padY, run.poison, run.guard));
        // The destination starts as a copy of the source, so a pixel the engine leaves alone
        // merges back unchanged.
        dst.push_back(pad(&img.planes[size_t(c)], 0, img, padX, padY, run.poison, run.guard));
    }
    Padded srcMask = pad(&img.opacity, 0, img, padX, padY, run.poison, run.guard);
    Padded dstMask = pad(&img.opacity, 0, img, padX, padY, run.poison, run.guard);
    // An engine's own fill replaces the copy everywhere inside the margins.
    PixelValues fill;
    uint16_t fillMask = 0;
    if (engine.initialFill(nullptr, nullptr, fill, fillMask)) {
        auto fillPlane = [&](Padded& p, uint16_t v) {
            for (int y = -padY; y < img.height + padY; ++y)
                std::fill_n(p.at(-padX, y), img.width + 2 * padX, v);
        };
        // Channels beyond those the fill supplies are set to 0.
        for (int c = 0; c < img.channels; ++c)
            fillPlane(dst[size_t(c)], c < fill.count() ? *fill.at(c) : 0);
        fillPlane(dstMask, fillMask);
    }
    std::vector<uint16_t> cov(size_t(img.width) * img.height, 0xFFFF);
    if (!img.coverage.empty())
        cov = img.coverage;
    Padded coverage = pad(&cov, 0, img, padX, padY, run.poison, run.guard);
    // Outside the rectangle nothing is covered.
    for (int y = 0; y < img.height; ++y) {
        if (y < t || y > b) {
            std::fill_n(coverage.at(0, y), img.width, uint16_t(0));
            continue;
        }
        // Both ends are clamped to the image and hi is never below lo, so neither fill length can
        // become negative when the rectangle reaches past the edge.
        const int lo = std::clamp(l, 0, img.width), hi = std::clamp(r + 1, lo, img.width);
        std::fill_n(coverage.at(0, y), lo, uint16_t(0));
        std::fill_n(coverage.at(hi, y), img.width - hi, uint16_t(0));
    }

    std::vector<uint16_t*> s(size_t(img.channels)), d(size_t(img.channels));
    std::vector<uint8_t> flags(size_t(count), 1);
    // The processed rectangle, as the framework hands it to every call.
    Rect rect;
    rect.set(l, t, r, b, false);
    const int passes = std::max(engine.passCount(), 1);
    // The planes are neither swapped nor reloaded between passes, so a later pass finds in the
    // destination what the earlier ones left there.
    for (int pass = 0; pass < passes; ++pass)
        // A whole-image engine takes the whole rectangle in one call.
        for (int y = t; y <= b; y += engine.wholeImage ? b - t + 1 : lines) {
            for (int c = 0; c < img.channels; ++c) {
                s[size_t(c)] = src[size_t(c)].at(l, y);
                d[size_t(c)] = dst[size_t(c)].at(l, y);
            }
            if (!engine.processBuffer(nullptr, rect, coverage.stride, count, Point(l, y), coverage.at(l, y),
                                      img.channels, s.data(), srcMask.at(l, y), d.data(), dstMask.at(l, y),
                                      flags.data()))
                return false;
        }

    // Guards must be untouched.
    auto guardsKept = [&](Padded& p) {
        // Only the destination planes are checked. Rows above and below the margins must be poison
        // throughout, the others only in their two outer strips.
        auto poisoned = [&](const uint16_t* from, int n) {
            return std::all_of(from, from + n, [&](uint16_t v) { return v == run.poison; });
        };
        const int gx = p.ox - padX, inner = img.width + 2 * padX;
        for (int y = -p.oy; y < img.height + p.oy; ++y) {
            const uint16_t* row = p.at(-p.ox, y);
            if (y < -padY || y >= img.height + padY) {
                if (!poisoned(row, p.stride))
                    return false;
            } else if (!poisoned(row, gx) || !poisoned(row + gx + inner, gx)) {
                return false;
            }
        }
        return true;
    };
    for (auto& p : dst)
        run.guardWritten = run.guardWritten || !guardsKept(p);
    run.guardWritten = run.guardWritten || !guardsKept(dstMask);

    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x) {
            // Coverage acts as a yes or no here: any nonzero value takes the result in full,
            // without blending.
            if (*coverage.at(x, y) == 0)
                continue;
            // Where the merge leaves a pixel fully transparent its colour
            // stays as it was, as the framework's write-back keeps it.
            const bool clear = kind == 1 && *dstMask.at(x, y) == 0;
            // Kind 1 writes colour and opacity, kind 2 colour alone and kind 3 opacity alone.
            if ((kind == 1 && !clear) || kind == 2)
                for (int c = 0; c < img.channels; ++c)
                    img.at(c, x, y) = *dst[size_t(c)].at(x, y);
            if (kind == 1 || kind == 3)
                img.opacity[size_t(y) * img.width + x] = *dstMask.at(x, y);
        }
    return true;
}

} // namespace QV::testkit
