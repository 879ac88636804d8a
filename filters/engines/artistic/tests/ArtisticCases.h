#pragma once
// Shared by the artistic engines' tests: the area a plain reference paints,
// the random cases and the comparison through the band driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "filters/engines/testing/BandDriver.h"
#include "filters/engines/testing/FrameworkRun.h"
#include "filters/engines/testing/PlainImage.h"

namespace QV::artistic_test {

using testkit::BandRun;
using testkit::PlainImage;
// The area a reference paints: planes of the processed rectangle, written
// back through the coverage as the band driver's merge of kind 1 does.
struct Area {
    int l, t, W, H;
    std::vector<std::vector<uint16_t>> src, dst;
    std::vector<uint16_t> srcMask, dstMask;

    Area(const PlainImage& img, int left, int top, int right, int bottom)
        : l(left), t(top), W(right - left + 1), H(bottom - top + 1)
    {
        src.assign(size_t(img.channels), std::vector<uint16_t>(size_t(W) * H));
        for (int c = 0; c < img.channels; ++c)
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    src[size_t(c)][size_t(y) * W + x] = img.at(c, l + x, t + y);
        srcMask.resize(size_t(W) * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                srcMask[size_t(y) * W + x] = img.opacity[size_t(t + y) * img.width + l + x];
        dst = src;
        dstMask = srcMask;
    }
    uint16_t s(int c, int x, int y) const { return src[size_t(c)][size_t(y) * W + x]; }
    void put(int c, int x, int y, uint16_t v) { dst[size_t(c)][size_t(y) * W + x] = v; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < W && y < H; }

    void writeBack(PlainImage& img) const
    {
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                if (img.coverageAt(l + x, t + y) == 0)
                    continue;
                const uint16_t m = dstMask[size_t(y) * W + x];
                if (m != 0)
                    for (int c = 0; c < img.channels; ++c)
                        img.at(c, l + x, t + y) = dst[size_t(c)][size_t(y) * W + x];
                img.opacity[size_t(t + y) * img.width + l + x] = m;
            }
    }
};

// --- cases ---

struct Case {
    int w, h, channels;
    bool rect;         // a rectangle away from the origin
    bool select;       // a soft selection inside it
    bool transparent;  // transparent patches and partial opacity
    uint32_t seed;
};

inline const Case kCases[] = {
    {1, 1, 3, false, false, false, 1},  {1, 1, 1, false, false, false, 2},
    {7, 5, 3, false, false, true, 3},   {33, 21, 3, true, false, false, 4},
    {70, 70, 3, false, true, true, 5},  {70, 69, 1, true, true, false, 6},
    {41, 67, 3, true, true, true, 7},   {66, 20, 3, false, false, false, 8},
    {64, 19, 3, false, false, false, 9}, {3, 70, 3, true, false, true, 10},
};

inline PlainImage imageFor(const Case& c, int& l, int& t, int& r, int& b)
{
    PlainImage img(c.w, c.h, c.channels);
    img.fillRandom(c.seed, c.transparent);
    if (c.transparent)
        for (size_t i = 0; i < img.opacity.size(); i += 11)
            img.opacity[i] = uint16_t(i * 977);
    l = 0, t = 0, r = c.w - 1, b = c.h - 1;
    if (c.rect && c.w > 4 && c.h > 4)
        l = c.w / 5, t = c.h / 6, r = c.w - 2, b = c.h - 1;
    if (c.select) {
        img.select(l + 1, t + 1, r - 1, b, 0x8000);
        for (int y = t; y <= b; y += 3)
            img.coverage[size_t(y) * c.w + l] = 0xFFFF;
    }
    return img;
}

template <class Make, class Reference>
inline void againstReference(Make make, Reference reference)
{
    for (const Case& c : kCases) {
        int l, t, r, b;
        const PlainImage base = imageFor(c, l, t, r, b);
        PlainImage expected = base;
        // The work area is the rectangle, cut to the layer's opaque content
        // for an engine that allows it.
        int cl = 0, ct = 0, cr = c.w - 1, cb = c.h - 1;
        std::unique_ptr<Pinsel::FilterBuff> probe(make());
        const bool cut = probe->usesMask();
        // The content grows by the engine's margins, as the driver grows it.
        int mt = 0, mb = 0, ml = 0, mr = 0, lines = 1, kind = 1;
        probe->margins(mt, mb, ml, mr, lines, kind);
        if (cut && base.opaqueBounds(cl, ct, cr, cb))
            cl -= ml, cr += mr, ct -= mt, cb += mb;
        if (cr >= 0 && std::max(l, cl) <= std::min(r, cr) && std::max(t, ct) <= std::min(b, cb))
            reference(expected, std::max(l, cl), std::max(t, ct), std::min(r, cr), std::min(b, cb));
        for (uint16_t poison : {uint16_t(0), uint16_t(0xFFFF)}) {
            PlainImage got = base;
            std::unique_ptr<Pinsel::FilterBuff> engine(make());
            BandRun run;
            run.left = l, run.top = t, run.right = r, run.bottom = b;
            run.poison = poison;
            const bool ok = runBands(*engine, got, run);
            EXPECT_TRUE(ok || c.channels != 3) << c.w << "x" << c.h;
            EXPECT_FALSE(run.guardWritten);
            EXPECT_TRUE(got == expected) << c.w << "x" << c.h << "x" << c.channels << " seed " << c.seed
                                         << " poison " << poison;
        }
    }
}

// Through the real framework on an engine tree: the same pixels as the kit
// on every three-channel case. make() gives a new engine each call.
template <class Make>
void expectFrameworkEqualsTheKit(Make make)
{
    for (const Case& c : kCases) {
        if (c.channels != 3)
            continue;
        int l, t, r, b;
        PlainImage viaKit = imageFor(c, l, t, r, b);
        // The kit writes any covered pixel whole; the framework blends a
        // soft selection. Compare on a hard one.
        for (uint16_t& v : viaKit.coverage)
            v = v ? 0xFFFF : 0;
        PlainImage viaFramework = viaKit;
        std::unique_ptr<Pinsel::FilterBuff> engine(make());
        // The framework works on the selection's whole blocks, here the
        // whole image, as the kit does.
        BandRun run;
        runBands(*engine, viaKit, run);
        testkit::runThroughFramework(make(), viaFramework);
        EXPECT_TRUE(viaKit == viaFramework) << c.w << "x" << c.h << " seed " << c.seed;
    }
}

} // namespace QV::artistic_test
