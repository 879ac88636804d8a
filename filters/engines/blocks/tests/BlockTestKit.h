#pragma once
// Renders through the engine test kit twice, with two poisons in the
// planes beyond the image: a result that differs read outside the
// declared margins, a changed guard was written outside them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "filters/engines/testing/BandDriver.h"
#include "filters/engines/testing/PlainImage.h"

namespace QV::blocktest {

using testkit::PlainImage;

struct Area {
    int l = 0, t = 0, r = -1, b = -1;   // r < l: the whole image
};

// makeEngine() returns a fresh engine each call.
template <class Make>
PlainImage renderChecked(const PlainImage& in, const Area& a, Make makeEngine, const std::string& what,
                         bool* refused = nullptr)
{
    PlainImage out[2] = {in, in};
    const uint16_t poisons[2] = {0, 0xFFFF};
    for (int i = 0; i < 2; ++i) {
        testkit::BandRun run;
        run.left = a.l, run.top = a.t, run.right = a.r, run.bottom = a.b;
        run.poison = poisons[i];
        auto engine = makeEngine();
        const bool ok = testkit::runBands(*engine, out[i], run);
        if (refused)
            *refused = !ok;
        EXPECT_FALSE(run.guardWritten) << what << ": wrote outside its margins";
    }
    EXPECT_TRUE(out[0] == out[1]) << what << ": the result depends on what lies beyond the margins";
    return out[0];
}

inline std::string firstDifference(const PlainImage& a, const PlainImage& b)
{
    for (int c = 0; c <= a.channels; ++c)
        for (int y = 0; y < a.height; ++y)
            for (int x = 0; x < a.width; ++x) {
                const size_t i = size_t(y) * a.width + x;
                const uint16_t u = c < a.channels ? a.planes[size_t(c)][i] : a.opacity[i];
                const uint16_t v = c < a.channels ? b.planes[size_t(c)][i] : b.opacity[i];
                if (u != v)
                    return (c < a.channels ? "channel " + std::to_string(c) : std::string("opacity")) + " at " +
                           std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(u) + " want " +
                           std::to_string(v);
            }
    return "none";
}

inline void expectSame(const PlainImage& got, const PlainImage& want, const std::string& what)
{
    EXPECT_TRUE(got == want) << what << ": " << firstDifference(got, want);
}

// A random layer: opaque or with transparent patches and soft opacity,
// optionally partly selected.
inline PlainImage randomLayer(int w, int h, int channels, uint32_t seed, bool holes, bool selected)
{
    PlainImage img(w, h, channels);
    img.fillRandom(seed, holes);
    if (holes)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if ((x * 3 + y * 5) % 11 == 1)
                    img.opacity[size_t(y) * w + x] = uint16_t(0x1000 + x * 97 + y);
    if (selected) {
        img.select(w / 5, h / 6, w - w / 4, h - h / 5);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (img.coverage[size_t(y) * w + x] && (x + y) % 9 == 0)
                    img.coverage[size_t(y) * w + x] = 0x7000;
    }
    return img;
}

// The layers the engine tables run on: opaque, with holes and a soft
// selection, a rectangle away from the origin, and a grey one.
struct Layer {
    int w, h, channels;
    bool holes, selected;
    Area area;
};

inline const Layer kLayers[] = {
    {61, 47, 3, false, false, {}},
    {61, 47, 3, true, true, {}},
    {70, 53, 3, true, false, {7, 5, 63, 49}},
    {45, 38, 1, true, true, {3, 9, 40, 30}},
};

} // namespace QV::blocktest
