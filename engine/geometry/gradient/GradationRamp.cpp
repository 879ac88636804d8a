/*
 * Builds a one-row bitmap of the colours between two ends. makeGradationRamp works out the segment
 * lengths, gives every pixel of a segment a fraction, turns each fraction into a colour and writes
 * the finished rows into a new node in one call. Fraction 0 stands for the second colour and 1 for
 * the first, in the hue models as in the plain mix. A hue model needs setEnds before colorAt, and
 * both share the hue arithmetic of their base.
 */
#include "engine/geometry/gradient/GradationRamp.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/bitmap/ColourConversion.h"
#include "engine/bitmap/FBitmap.h"
#include "engine/bitmap/FBitmapMLT.h"
#include "engine/tiles/Err.h"

namespace QV {

namespace {

constexpr int kRampMaxWidth = 65535;
constexpr int kRampMaxRepetitions = 65535;

uint16_t rampChannel(const ChannelValues& v, int k) { return k < v.count() ? *v.at(k) : 0; }

} // namespace

// Hues 18000 or more apart are joined across 0: from 35000 to 1000 d is 34000 and the step +2000.
// The long way is the rest of the circle with the opposite sign, here -34000; equal hues then make
// a full turn of +36000.
void GradationBase::hueArc(uint32_t h0, uint32_t h1, bool grey0, bool grey1, float& start, float& step) const
{
    int s;
    if (!grey0 && !grey1) {
        const int d = std::abs(static_cast<int>(h1) - static_cast<int>(h0));
        if (d < 18000)
            s = static_cast<int>(h1) - static_cast<int>(h0);
        else
            s = h0 < h1 ? -(36000 - d) : 36000 - d;
        if (longWay)
            s = s <= 0 ? s + 36000 : s - 36000;
        start = static_cast<float>(h0);
    } else {
        // With a grey end the other end's hue is held throughout, or sent once round the circle on
        // the long way. If both are grey, h1 is the start.
        s = longWay ? 36000 : 0;
        start = static_cast<float>(grey0 ? h1 : h0);
    }
    step = static_cast<float>(s);
}

uint32_t GradationBase::hueAt(float start, float step, float t)
{
    // For t in 0..1 the sum stays between -36000 and 72000, so one correction is enough: 35000 +
    // 2000 * 0.75 is 36500 and becomes 500.
    int hue = static_cast<int>(start + step * t);
    if (hue < 0)
        hue += 36000;
    if (hue >= 36000)
        hue -= 36000;
    return static_cast<uint32_t>(std::clamp(hue, 0, 35999));
}

void GradationBase::keepEnds(const ChannelValues& atZero, const ChannelValues& atOne, bool longWayAround)
{
    colour0 = atZero;
    colour1 = atOne;
    longWay = longWayAround;
}

void GradationHLS::setEnds(const ChannelValues& atZero, const ChannelValues& atOne, bool longWayAround)
{
    keepEnds(atZero, atOne, longWayAround);
    const ChannelValues* c[2] = {&colour0, &colour1};
    for (int e = 0; e < 2; ++e)
        rgbToHueSat(rampChannel(*c[e], 0), rampChannel(*c[e], 1), rampChannel(*c[e], 2), &ends[e].hue,
                    &ends[e].luma, &ends[e].saturation);
}

ChannelValues GradationHLS::colorAt(float t) const
{
    float start, step;
    hueArc(ends[0].hue, ends[1].hue, ends[0].saturation == 0, ends[1].saturation == 0, start, step);
    const uint32_t hue = hueAt(start, step, t);
    const auto mix = [t](uint16_t a, uint16_t b) {
        return static_cast<uint32_t>((1.0f - t) * static_cast<float>(a) + t * static_cast<float>(b));
    };
    // Copying the t = 0 colour means that channels past the third keep its values and are not
    // mixed.
    ChannelValues out(colour0);
    uint16_t r, g, b;
    hueSatToRgb(hue, mix(ends[0].luma, ends[1].luma), mix(ends[0].saturation, ends[1].saturation), &r, &g, &b);
    *out.at(0) = r;
    *out.at(1) = g;
    *out.at(2) = b;
    return out;
}

void GradationHSV::setEnds(const ChannelValues& atZero, const ChannelValues& atOne, bool longWayAround)
{
    keepEnds(atZero, atOne, longWayAround);
    const ChannelValues* c[2] = {&colour0, &colour1};
    for (int e = 0; e < 2; ++e)
        ends[e].setRgb16(rampChannel(*c[e], 0), rampChannel(*c[e], 1), rampChannel(*c[e], 2));
}

ChannelValues GradationHSV::colorAt(float t) const
{
    const auto hundredths = [](float h) { return static_cast<uint16_t>(static_cast<uint32_t>(h * 100.0f)); };
    float start, step;
    // Saturation is cut to a whole number for the grey test, so an end at 0.6 counts as grey too.
    hueArc(hundredths(ends[0].hue), hundredths(ends[1].hue), static_cast<int>(ends[0].saturation) == 0,
           static_cast<int>(ends[1].saturation) == 0, start, step);
    const uint32_t hue = hueAt(start, step, t);
    const float s = HsvColor::clampSaturation((1.0f - t) * ends[0].saturation + t * ends[1].saturation);
    const float v = HsvColor::clampValue((1.0f - t) * ends[0].value + t * ends[1].value);
    const float h = HsvColor::wrapHue(static_cast<float>(hue) * 0.01f);
    float pure[3];
    hsvPureColour(h * (1.0f / 60.0f), 65535.0f, pure);
    ChannelValues out(colour0);
    for (int k = 0; k < 3; ++k) {
        // The missing saturation moves the pure hue towards white, then the value scales it; both
        // are percentages. With s = 50 and v = 100 a pure channel of 0 gives 32767.5 + 0.5 =
        // 32768.
        const float x = (v / 100.0f) * (pure[k] + (65535.0f - pure[k]) * (1.0f - s / 100.0f)) + 0.5f;
        *out.at(k) = static_cast<uint16_t>(std::min(static_cast<uint32_t>(x), 65535u));
    }
    return out;
}

bool gradationLengths(int n, int baseLength, float ratio, int shrinkMode, int* lengths)
{
    if (n < 1 || baseLength < 1 || !std::isfinite(ratio) || !(ratio > 0.0f))
        return false;
    bool tooLong = false;
    long double m = baseLength;
    // Each assignment takes trunc(m), then m shrinks by the ratio.
    const auto next = [&]() {
        int v;
        // Tested before the cast, because a ratio above 1 can push m past the range of int.
        if (m > kRampMaxWidth) {
            tooLong = true;
            v = kRampMaxWidth + 1;
        } else {
            v = static_cast<int>(m);
        }
        // m keeps its fraction: 10 at ratio 0.75 gives 10, 7, 5, 4, while shrinking the cut
        // lengths would end in 3.
        m *= ratio;
        return v;
    };
    for (int i = 0; i < n; ++i)
        lengths[i] = baseLength;
    switch (shrinkMode) {
    case ShrinkStart:
        for (int i = n - 1; i >= 0; --i)
            lengths[i] = next();
        break;
    case ShrinkEnd:
        for (int i = 0; i < n; ++i)
            lengths[i] = next();
        break;
    case ShrinkCentre:
        // One value serves a mirrored pair, and an odd middle is written twice: five segments from
        // 100 at ratio 0.5 become 100, 50, 25, 50, 100.
        for (int j = 0; j < (n + 1) / 2; ++j) {
            const int v = next();
            lengths[j] = v;
            lengths[n - 1 - j] = v;
        }
        break;
    case ShrinkBothEnds: {
        // Here the pairs start in the middle and move outwards, so the same five become 25, 50,
        // 100, 50, 25.
        const int h = (n + 1) / 2;
        for (int k = 0; k < h; ++k) {
            const int v = next();
            lengths[h - 1 - k] = v;
            lengths[n - h + k] = v;
        }
        break;
    }
    default:
        break;
    }
    int64_t total = 0;
    for (int i = 0; i < n; ++i)
        total += lengths[i];
    return !tooLong && total > 0 && total <= kRampMaxWidth;
}

// Follows a cubic Bezier from (0, 0) to (1, 1) with both inner control points at (a, 0.5), and
// stores each height in the pixel below it. With a = 0.5 x equals y; a smaller a makes the
// fractions rise earlier.
void gradationProfile(int e, float a, bool reversed, float* out)
{
    if (e <= 0)
        return;
    if (!std::isfinite(a))
        a = 0.5f;
    std::fill(out, out + e, -1.0f);
    const int samples = 4 * e;
    // The last sample to hit a pixel wins: length 3 with a = 0.5 gives about 0.47, 0.88 and 1, and
    // a single pixel gets 1.
    for (int k = 0; k < samples; ++k) {
        const float t = static_cast<float>(k) / static_cast<float>(samples - 1);
        const float u = 3.0f * t * (1.0f - t);
        const float x = a * u + t * t * t;
        const float y = t * t * t + 0.5f * u;
        const float pos = x * static_cast<float>(e - 1);
        int index = std::isfinite(pos) ? static_cast<int>(std::clamp(pos, 0.0f, static_cast<float>(e - 1))) : 0;
        if (reversed)
            index = e - 1 - index;
        out[index] = y;
    }
    // Only a profile outside 0..1 leaves gaps: they take their neighbour.
    float last = reversed ? 1.0f : 0.0f;
    for (int i = 0; i < e; ++i) {
        if (out[i] < 0.0f)
            out[i] = last;
        last = out[i];
    }
}

namespace {

// The one- and three-channel nodes may come back null, which the caller tests. For other counts a
// plane that can't be made throws, and n deletes the unfinished node.
FBitmap* makeRampNode(int width, int channels)
{
    if (channels == 1)
        return FBitmap::createNBit(width, 1, 1, 16, nullptr);
    if (channels == 3)
        return FBitmapRGB::create(width, 1, false, false, 16);
    std::unique_ptr<FBitmapMLT> n(new FBitmapMLT(width, 1, 1));
    for (int i = 0; i < channels; ++i) {
        n->addChannel(true);
        FBitmap* c = FBitmap::createNBit(width, 1, 1, 16, nullptr);
        if (!c)
            throw Err(ErrNoMemory);
        FBitmapMLT::setChannel(n.get(), i, c, true);
    }
    n->channels.currentIndex = 0;
    return n.release();
}

} // namespace

FBitmap* makeGradationRamp(const ChannelValues& first, const ChannelValues& second, uint8_t thereAndBack,
                           float profile, float ratio, int repetitions, int shrinkMode, int colourModel,
                           int baseLength)
{
    const int channels = first.count();
    if (channels != second.count() || channels < 1 || repetitions < 1 || repetitions > kRampMaxRepetitions)
        return nullptr;
    const int perRepetition = thereAndBack ? 2 : 1;
    // Shrinking counts segments, not repetitions: two repetitions there and back from 100 at ratio
    // 0.5 with ShrinkEnd take 100, 50, 25 and 12, a total of 187.
    const int n = repetitions * perRepetition;
    std::vector<int> lengths(static_cast<size_t>(n));
    if (!gradationLengths(n, baseLength, ratio, shrinkMode, lengths.data()))
        return nullptr;
    int total = 0;
    for (int v : lengths)
        total += v;

    // Stays null for GradationRGB, an unknown model or fewer than three channels; each channel is
    // then mixed linearly.
    std::unique_ptr<GradationBase> model;
    if (channels >= 3) {
        if (colourModel == GradationHLSShort || colourModel == GradationHLSLong)
            model.reset(new GradationHLS);
        else if (colourModel == GradationHSVShort || colourModel == GradationHSVLong)
            model.reset(new GradationHSV);
    }
    if (model)
        model->setEnds(second, first, colourModel == GradationHLSLong || colourModel == GradationHSVLong);

    std::vector<uint16_t> rows(static_cast<size_t>(channels) * static_cast<size_t>(total));
    std::vector<float> fractions;
    int x = 0, segment = 0;
    for (int i = 0; i < repetitions; ++i) {
        for (int h = 0; h < perRepetition; ++h) {
            // segment moves on before the empty test, so a length shrunk to 0 still uses up its
            // entry.
            const int e = lengths[static_cast<size_t>(segment++)];
            if (e <= 0)
                continue;
            fractions.resize(static_cast<size_t>(e));
            gradationProfile(e, profile, h == 1, fractions.data());
            for (int k = 0; k < e; ++k, ++x) {
                const float t = fractions[static_cast<size_t>(k)];
                if (model) {
                    const ChannelValues c = model->colorAt(t);
                    for (int ch = 0; ch < channels; ++ch)
                        rows[static_cast<size_t>(ch) * total + x] = *c.at(ch);
                } else {
                    for (int ch = 0; ch < channels; ++ch)
                        rows[static_cast<size_t>(ch) * total + x] = static_cast<uint16_t>(
                            t * static_cast<float>(*first.at(ch)) + (1.0f - t) * static_cast<float>(*second.at(ch)));
                }
            }
        }
    }

    // An error passing through deletes the half-made ramp.
    std::unique_ptr<FBitmap> ramp(makeRampNode(total, channels));
    if (!ramp)
        return nullptr;
    std::vector<uint16_t*> rowPointers;
    for (int ch = 0; ch < channels; ++ch)
        rowPointers.push_back(rows.data() + static_cast<size_t>(ch) * total);
    ramp->putRunClipped(Point(0, 0), total, rowPointers.data(), false);
    return ramp.release();
}

} // namespace QV
