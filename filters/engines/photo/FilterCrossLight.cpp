/*
 * Draws star-shaped rays of light from pixels whose brightness lies within a band. setup stores
 * the settings, and processBuffer works from them: it first fills a brightness table from the
 * source in parallel, then walks the pixels in row order on one thread. For each lit pixel drawLit
 * picks a colour, asks rayLength for a length and lays the rays into the destination through
 * Run::put. The random stream and the palette position carry over from pixel to pixel, so the walk
 * cannot be split or reordered without changing the picture.
 */
#include "filters/engines/photo/FilterCrossLight.h"

#include <algorithm>

#include "engine/bitmap/Cache.h"
#include "engine/tiles/colour/HsvColor.h"
#include "filters/engines/photo/LightCompositing.h"
#include "filters/engines/photo/LightTarget.h"
#include "filters/framework/ParallelRows.h"

namespace QV {

struct FilterCrossLight::Run : LightTarget {
    uint16_t* const* source = nullptr;
    std::vector<int32_t> level;   // brightness per pixel, -1 where nothing counts
    uint16_t light[3] = {0, 0, 0};

    // Positions outside the rectangle read as -1, so a band starting at 0 or above treats them as
    // unlit.
    bool lit(int x, int y, int32_t low, int32_t high) const
    {
        const int32_t v = inside(x, y) ? level[static_cast<size_t>(y) * W + x] : -1;
        return low <= v && v <= high;
    }
    // Rays may run off the rectangle and are clipped here. The colour is laid with the old mask
    // value, so the mask must be raised after it.
    void put(int x, int y, float strength) const
    {
        if (!inside(x, y))
            return;
        uint16_t* ch[3];
        const size_t at = channelsAt(x, y, ch);
        LightCompositing::layChannels(ch, light, strength, mask[at]);
        mask[at] = LightCompositing::crossAlpha(mask[at], LightCompositing::alphaFor(strength));
    }
};

FilterCrossLight::FilterCrossLight() : FilterBuffAll(0, 0) {}

void FilterCrossLight::margins(int& top, int& bottom, int& left, int& right, int& linesPerCall, int& mergeKind)
{
    FilterBuffAll::margins(top, bottom, left, right, linesPerCall, mergeKind);
}

// An unknown type becomes EightWays and an unknown mode Original. The band ends may come in either
// order. Brightness is stored unchecked because lift holds its results to the 16-bit range.
void FilterCrossLight::setup(int32_t t, int32_t b, int32_t s, int32_t a, int32_t bb, int32_t mode,
                             const uint16_t c[4], int32_t sd)
{
    type = t >= Plus && t <= RandomType ? t : EightWays;
    colourMode = mode >= Original && mode <= Rainbow2 ? mode : Original;
    brightness = b;
    size = std::clamp(s, 0, kMaxSize);
    bandLow = std::min(a, bb);
    bandHigh = std::max(a, bb);
    for (int i = 0; i < 4; ++i)
        colour[i] = c[i];
    seed = sd;
}

// Full saturation halves the result: pure red at full value ranks 50 where white ranks 100.
int32_t FilterCrossLight::brightnessOf(uint16_t r, uint16_t g, uint16_t b)
{
    HsvColor hsv;
    hsv.setRgb16(r, g, b);
    return static_cast<int32_t>((1.0f - hsv.saturation * 0.01f * 0.5f) * (hsv.value * 0.01f) * 100.0f);
}

// Moves a colour towards white by at most nine tenths for settings up to 100. Setting 50 gives e =
// 0.45, which takes black to about 29490; 0 changes nothing.
void FilterCrossLight::lift(uint16_t rgb[3], int32_t bright)
{
    const float e = static_cast<float>(bright) * 0.9f * 0.01f;
    for (int c = 0; c < 3; ++c) {
        const float v = e * 65535.0f + (1.0f - e) * static_cast<float>(rgb[c]);
        // The dialog gives 0..100; a record beyond it is held to the ends.
        rgb[c] = v <= 0.0f ? 0 : v >= 65535.0f ? 65535 : static_cast<uint16_t>(v);
    }
}

// The position runs up to 10.8 at k = n, so the palette is used up a little past half the ray. For
// k 5 and n 10 it is 5.4, a mix of 0.6 of entry 5 and 0.4 of entry 6. From 7 on, each whole step
// starts again from entry 6 and fades towards kBeyond. n must not be 0.
void FilterCrossLight::rainbow(int k, int n, uint16_t rgb[3])
{
    static constexpr uint16_t kAfterLast[3] = {32640, 0, 32640}, kBeyond[3] = {65025, 0, 0};
    const float c = static_cast<float>(k) * 6.0f / static_cast<float>(n) * 1.8f;
    const int d = static_cast<int>(c);
    const uint16_t* first = kPalette[std::min(d, 6)];
    const uint16_t* second = d <= 5 ? kPalette[d + 1] : d == 6 ? kAfterLast : kBeyond;
    const float w = c - static_cast<float>(d);
    for (int i = 0; i < 3; ++i)
        rgb[i] = static_cast<uint16_t>(static_cast<float>(first[i]) * (1.0f - w) + static_cast<float>(second[i]) * w);
}

// Size must be at least 1, or the last remainder divides by zero; drawLit checks this. With size
// 20 a pixel without lit neighbours gets 1 to 6, as do about 15 in 16 of the others. The rest get
// 1 to 20, except that one in eight of those with four lit neighbours gets 30 to 103. The
// short-circuit tests decide how many numbers are drawn, so their order matters.
int FilterCrossLight::rayLength(Run& run, int j, int i)
{
    const int q = run.lit(j - 1, i, bandLow, bandHigh) + run.lit(j + 1, i, bandLow, bandHigh) +
                  run.lit(j, i - 1, bandLow, bandHigh) + run.lit(j, i + 1, bandLow, bandHigh);
    if (q == 0 || (random_.rand() & 15) != 0)
        return random_.rand() % std::max(size / 3, 1) + 1;
    if (q == 4 && (random_.rand() & 7) == 0)
        return (size + random_.rand() % (size * 5 / 2)) * 3 / 2;
    return random_.rand() % size + 1;
}

void FilterCrossLight::drawLit(Run& run, int j, int i, int t)
{
    uint16_t base[3];
    // Original reads the source, not the destination, so rays already laid do not feed into later
    // colours. Rainbow2 takes the default: a white centre whose rays are coloured step by step.
    switch (colourMode) {
    case Original: {
        const size_t at = static_cast<size_t>(i) * run.stride + j;
        for (int c = 0; c < 3; ++c)
            base[c] = run.source[c][at];
        break;
    }
    case Fixed:
        for (int c = 0; c < 3; ++c)
            base[c] = colour[c];
        break;
    case Rainbow1:
        for (int c = 0; c < 3; ++c)
            base[c] = kPalette[palette_][c];
        break;
    default:
        base[0] = base[1] = base[2] = 65535;
        break;
    }
    lift(base, brightness);
    std::copy(base, base + 3, run.light);
    run.put(j, i, 1.0f);
    if (size != 0) {
        const int n = rayLength(run, j, i);
        const float nf = static_cast<float>(n);
        // Steps beyond this distance fall wholly outside the rectangle.
        const int reach = std::max(run.W, run.H) + 1;
        // Only Rainbow2 changes the light along a ray; the other modes keep the lifted base colour
        // throughout.
        auto stepColour = [&](int k, int of) {
            if (colourMode == Rainbow2) {
                rainbow(k, of, run.light);
                lift(run.light, brightness);
            }
        };
        auto plus = [&](int len) {
            for (int k = 1; k <= std::min(len, reach); ++k) {
                stepColour(k, len);
                const float s = 1.0f - static_cast<float>(k) / static_cast<float>(len);
                run.put(j - k, i, s);
                run.put(j + k, i, s);
                run.put(j, i - k, s);
                run.put(j, i + k, s);
            }
        };
        auto cross = [&](int len) {
            const float lf = static_cast<float>(len);
            for (int k = 1; k <= std::min(len, reach); ++k) {
                stepColour(k, len);
                const float s = 1.0f - static_cast<float>(k) / lf;
                // The pixels beside the diagonal get four sevenths of the mean strength of this
                // step and the one before, which fills the staircase. For k 1 and len 10 that is
                // (1.0 + 0.9) * 0.2857, about 0.54.
                const float side = (1.0f - static_cast<float>(k - 1) / lf + s) * 0.2857143f;
                for (int dy = -1; dy <= 1; dy += 2)
                    for (int dx = -1; dx <= 1; dx += 2) {
                        const int x = j + dx * k, y = i + dy * k;
                        run.put(x, y, s);
                        run.put(x - dx, y, side);
                        run.put(x, y - dy, side);
                    }
            }
        };
        switch (t) {
        case Plus:
            plus(n);
            break;
        case Diagonal:
            cross(n);
            break;
        case SixWays: {
            for (int k = 1; k <= std::min(n, reach); ++k) {
                stepColour(k, n);
                const float s = 1.0f - static_cast<float>(k) / nf;
                run.put(j, i - k, s);
                run.put(j, i + k, s);
            }
            const int dirs[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
            for (const auto& dir : dirs) {
                const int dx = dir[0], dy = dir[1];
                int x = j, y = i;
                // The slanted rays move two columns for each row, so k advances by 2. A length of
                // 1 draws none of them.
                for (int k = 1; k < n && k <= 2 * reach + 1; k += 2) {
                    stepColour(k, n);
                    const float g = 1.0f - static_cast<float>(k) / nf;
                    const float l = 1.0f - static_cast<float>(k + 1) / nf;
                    run.put(x, y, g);
                    run.put(x, y - dy, (g + 1.0f - static_cast<float>(k - 1) / nf) * 0.33333334f);
                    run.put(x + dx, y, l);
                    run.put(x + dx, y + dy, l * 2.0f * 0.33333334f);
                    x += 2 * dx;
                    y += dy;
                }
            }
            break;
        }
        default:
            plus(n);
            // A diagonal step is about 1.414 pixels long, so the shorter count brings the tips
            // level with the straight rays: 10 becomes 7. A length of 1 becomes 0 and draws no
            // diagonal.
            cross(static_cast<int>(static_cast<float>(n) * 0.7071f));
            break;
        }
    }
    // The palette moves on for each lit pixel in every mode, even when size is 0.
    palette_ = (palette_ + 1) % 7;
}

bool FilterCrossLight::processBuffer(Pinsel* engine, const Rect& rect, int strideArg, int, const Point&, uint16_t*,
                                     int channels, uint16_t* const* source, uint16_t* sourceMask,
                                     uint16_t* const* destination, uint16_t* destinationMask, const uint8_t*)
{
    if (channels != 3)
        return false;
    Run run;
    run.source = source;
    if (!run.take(rect, strideArg, destination, destinationMask))
        return true;
    // Seeding afresh on each call makes the same seed and input give the same rays.
    random_.srand(static_cast<uint32_t>(seed));
    random_.discard(13);
    palette_ = 0;
    beginProgress(engine, run.H);
    // Every pixel's brightness first, on every worker: the drawing below
    // changes the destination only.
    run.level.assign(static_cast<size_t>(run.W) * run.H, -1);
    ParallelRows::run(run.H, 8, [&](int first, int last) {
        for (int y = first; y <= last; ++y)
            for (int x = 0; x < run.W; ++x) {
                const size_t at = static_cast<size_t>(y) * strideArg + x;
                // Pixels with an empty source mask keep -1.
                if (sourceMask[at] != 0)
                    run.level[static_cast<size_t>(y) * run.W + x] =
                        brightnessOf(source[0][at], source[1][at], source[2][at]);
            }
    });
    auto report = [&](int top, int bottom) {
        Rect r;
        r.set(rect.left, rect.top + top, rect.right, rect.top + bottom, false);
        markChanged(r);
    };
    // In row order: every lit pixel draws from one random stream.
    for (int i = 0; i < run.H; ++i) {
        for (int j = 0; j < run.W; ++j) {
            int t = type;
            // The shape is drawn before the lit test, so unlit pixels use up a number too.
            if (type == RandomType)
                t = random_.rand() % 4;
            if (run.lit(j, i, bandLow, bandHigh))
                drawLit(run, j, i, t);
        }
        if (i > 0 && i % 32 == 0)
            report(i - 32, i - 1);
        stepProgress(engine, 1);
    }
    // Rays reach into rows reported earlier, so the whole height is reported once more at the end.
    report(0, run.H - 1);
    endProgress(engine);
    return true;
}

} // namespace QV
