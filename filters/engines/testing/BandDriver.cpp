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
    uint16_t* at(int x, int y) { return data.get() + size_t(y + oy) * stride + (x + ox); }
};

Padded pad(const std::vector<uint16_t>* plane, uint16_t outside, const PlainImage& img, int padX, int padY,
           uint16_t poison, int guard)
{
    Padded p;
    p.ox = padX + guard;
    p.oy = padY + guard;
    p.stride = img.width + 2 * p.ox;
    p.rows = img.height + 2 * p.oy;
    p.data.reset(new uint16_t[size_t(p.stride) * p.rows]);
    std::fill_n(p.data.get(), size_t(p.stride) * p.rows, poison);
    for (int y = -padY; y < img.height + padY; ++y)
        for (int x = -padX; x < img.width + padX; ++x) {
            const bool inside = x >= 0 && y >= 0 && x < img.width && y < img.height;
            *p.at(x, y) = inside && plane ? (*plane)[size_t(y) * img.width + x] : outside;
        }
    return p;
}

} // namespace

bool runBands(Pinsel::FilterBuff& engine, PlainImage& img, BandRun& run)
{
    int top = 0, bottom = 0, left = 0, right = 0, lines = 1, kind = 1;
    engine.margins(top, bottom, left, right, lines, kind);
    lines = std::max(lines, 1);
    const int padX = std::max(left, right), padY = std::max(top, bottom + lines - 1);
    int l = run.left <= run.right ? run.left : 0, r = run.left <= run.right ? run.right : img.width - 1;
    int t = run.left <= run.right ? run.top : 0, b = run.left <= run.right ? run.bottom : img.height - 1;
    if (engine.usesMask()) {
        // Only the opaque content, grown by the margins, is processed.
        int cl, ct, cr, cb;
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
                for (int x = -padX; x < img.width + padX; ++x)
                    *p.at(x, y) = v;
        };
        for (int c = 0; c < img.channels; ++c)
            fillPlane(dst[size_t(c)], c < fill.count() ? *fill.at(c) : 0);
        fillPlane(dstMask, fillMask);
    }
    std::vector<uint16_t> cov(size_t(img.width) * img.height, 0xFFFF);
    if (!img.coverage.empty())
        cov = img.coverage;
    Padded coverage = pad(&cov, 0, img, padX, padY, run.poison, run.guard);
    // Outside the rectangle nothing is covered.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (x < l || x > r || y < t || y > b)
                *coverage.at(x, y) = 0;

    std::vector<uint16_t*> s(size_t(img.channels)), d(size_t(img.channels));
    std::vector<uint8_t> flags(size_t(count), 1);
    // The processed rectangle, as the framework hands it to every call.
    Rect rect;
    rect.set(l, t, r, b, false);
    const int passes = std::max(engine.passCount(), 1);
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
        for (int y = -p.oy; y < img.height + p.oy; ++y)
            for (int x = -p.ox; x < img.width + p.ox; ++x) {
                const bool inPad = x >= -padX && y >= -padY && x < img.width + padX && y < img.height + padY;
                if (!inPad && *p.at(x, y) != run.poison)
                    return false;
            }
        return true;
    };
    for (auto& p : dst)
        run.guardWritten = run.guardWritten || !guardsKept(p);
    run.guardWritten = run.guardWritten || !guardsKept(dstMask);

    for (int y = t; y <= b; ++y)
        for (int x = l; x <= r; ++x) {
            if (*coverage.at(x, y) == 0)
                continue;
            // Where the merge leaves a pixel fully transparent its colour
            // stays as it was, as the framework's write-back keeps it.
            const bool clear = kind == 1 && *dstMask.at(x, y) == 0;
            if ((kind == 1 && !clear) || kind == 2)
                for (int c = 0; c < img.channels; ++c)
                    img.at(c, x, y) = *dst[size_t(c)].at(x, y);
            if (kind == 1 || kind == 3)
                img.opacity[size_t(y) * img.width + x] = *dstMask.at(x, y);
        }
    return true;
}

} // namespace QV::testkit
