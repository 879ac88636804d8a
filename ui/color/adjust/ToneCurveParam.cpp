/*
 * Fills, checks, stores and reads the tone-curve block, and turns it into a filter engine. One
 * template walk fixes the order of the shared fields for both encoding and decoding, so the two
 * directions agree. A decoded block is built in a copy and must pass the range check before it
 * replaces the caller's. Tables hold engine units, where level 255 is 255 x 257 = 65535.
 * Histograms are written out with a block but not read back; they come from counting a target.
 */
#include "ui/color/adjust/ToneCurveParam.h"

#include <bit>
#include <cmath>
#include <vector>

#include "engine/geometry/tone/Histogram.h"
#include "engine/tiles/ARCBase.h"

namespace QV {

namespace tone_curve_param {

// Three leading integers, the shared fields, then the histograms: 12 + 4832 + 4 x 256 x 4 = 8940.
// Constants that disagree stop the build.
static_assert(12 + kToneCurveSharedSize + 4 * 256 * ToneCurveParam::kChannels == ToneCurveParam::kSize);

bool within(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

// Walks the shared fields in their stored order, four bytes each.
template <class P, class Int, class Float>
void eachSharedField(P& p, Int onInt, Float onFloat)
{
    // Stored array by array, not channel by channel: four gammas, then four input blacks and so
    // on, 96 bytes in all. Reordering this list changes the stored layout.
    for (auto* a : {p.gamma, p.inputBlack, p.inputWhite, p.outputBlack, p.outputWhite, p.pointCount})
        for (int ch = 0; ch < ToneCurveParam::kChannels; ++ch)
            onInt(a[ch]);
    // All twenty slots are stored whatever the point count, so the offset of the tables stays
    // fixed at 96 + 640 bytes.
    for (auto& channel : p.points)
        for (auto& point : channel)
            for (auto& v : point)
                onFloat(v);
    for (auto& channel : p.table)
        for (auto& v : channel)
            onInt(v);
}

} // namespace tone_curve_param

ToneCurveParam::ToneCurveParam()
{
    resetKeepingHistograms();
}

void ToneCurveParam::resetKeepingHistograms()
{
    channel = 0;
    mode = 2;
    preview = 0;
    for (int ch = 0; ch < kChannels; ++ch) {
        gamma[ch] = 100;
        inputBlack[ch] = 0;
        inputWhite[ch] = 255;
        outputBlack[ch] = 0;
        outputWhite[ch] = 255;
        pointCount[ch] = 2;
        // Slots past the point count are zeroed too, because they are stored, range-checked and
        // compared like the used ones.
        for (auto& point : points[ch])
            point[0] = point[1] = 0;
        points[ch][1][0] = points[ch][1][1] = 255;
        for (int i = 0; i < 256; ++i)
            table[ch][i] = i * 257;
    }
}

bool ToneCurveParam::valid() const
{
    if (!tone_curve_param::within(channel, 0, 3) || !tone_curve_param::within(mode, 0, 2) || !tone_curve_param::within(preview, 0, 1))
        return false;
    for (int ch = 0; ch < kChannels; ++ch) {
        // Input white may equal input black but not lie below it. Output white may be below output
        // black, which gives a falling curve.
        if (!tone_curve_param::within(gamma[ch], 10, 999) || !tone_curve_param::within(inputBlack[ch], 0, 255) ||
            !tone_curve_param::within(inputWhite[ch], inputBlack[ch], 255) || !tone_curve_param::within(outputBlack[ch], 0, 255) ||
            !tone_curve_param::within(outputWhite[ch], 0, 255) || !tone_curve_param::within(pointCount[ch], 2, kMaxPoints))
            return false;
        // Written as a negated range test so that NaN, which fails both comparisons, is rejected.
        for (const auto& point : points[ch])
            for (float v : point)
                if (!(v >= 0.0f && v <= 255.0f))
                    return false;
        for (int32_t v : table[ch])
            if (!tone_curve_param::within(v, 0, 65535))
                return false;
    }
    return true;
}

// Entries below ib get ob, those from iw on get ow, and the rest lie on the line between,
// truncated after scaling. With levels 10, 240, 0, 255, entry 125 is 127.5 x 257, stored as 32767.
// When ib equals iw the middle branch is never reached, so nothing divides by zero.
void linearLevelTable(int ib, int iw, int ob, int ow, int32_t out[256])
{
    for (int i = 0; i < 256; ++i) {
        if (i < ib)
            out[i] = ob * 257;
        else if (i < iw)
            out[i] = static_cast<int32_t>((ob + static_cast<double>(ow - ob) / (iw - ib) * (i - ib)) * 257);
        else
            out[i] = ow * 257;
    }
}

void ToneCurveParam::rebuildLinearTables()
{
    // The straight line holds only for gamma 1.00; a channel with another gamma keeps the table it
    // has.
    for (int ch = 0; ch < kChannels; ++ch)
        if (gamma[ch] == 100)
            linearLevelTable(inputBlack[ch], inputWhite[ch], outputBlack[ch], outputWhite[ch], table[ch]);
}

void encodeSharedFields(const ToneCurveParam& p, uint8_t* out)
{
    uint8_t* at = out;
    tone_curve_param::eachSharedField(
        p,
        [&](int32_t v) {
            storeLE32(at, static_cast<uint32_t>(v));
            at += 4;
        },
        [&](float v) {
            storeLE32(at, std::bit_cast<uint32_t>(v));
            at += 4;
        });
}

// Reads 4,832 bytes without checking any range, so decodeBlock calls valid() on the result.
void decodeSharedFields(const uint8_t* in, ToneCurveParam& p)
{
    const uint8_t* at = in;
    tone_curve_param::eachSharedField(
        p,
        [&](int32_t& v) {
            v = static_cast<int32_t>(loadLE32(at));
            at += 4;
        },
        [&](float& v) {
            v = std::bit_cast<float>(loadLE32(at));
            at += 4;
        });
}

void encodeBlock(const ToneCurveParam& p, uint8_t out[ToneCurveParam::kSize])
{
    storeLE32(out, static_cast<uint32_t>(p.channel));
    storeLE32(out + 4, static_cast<uint32_t>(p.mode));
    storeLE32(out + 8, static_cast<uint32_t>(p.preview));
    encodeSharedFields(p, out + 12);
    uint8_t* at = out + 12 + kToneCurveSharedSize;
    for (const auto& channel : p.histogram)
        for (int32_t v : channel) {
            storeLE32(at, static_cast<uint32_t>(v));
            at += 4;
        }
}

bool decodeBlock(const void* block, int size, ToneCurveParam& out)
{
    if (!block || size != ToneCurveParam::kSize)
        return false;
    const auto* b = static_cast<const uint8_t*>(block);
    // Starting from the caller's block carries its histograms through the final assignment.
    ToneCurveParam p = out;
    p.channel = static_cast<int32_t>(loadLE32(b));
    p.mode = static_cast<int32_t>(loadLE32(b + 4));
    p.preview = static_cast<int32_t>(loadLE32(b + 8));
    decodeSharedFields(b + 12, p);
    if (!p.valid())
        return false;
    out = p;
    return true;
}

ToneCurveParam toneCurveDefaults(FBitmap& target, const Array<FBitmap*>* selection)
{
    ToneCurveParam p;
    // Room for the luminance and every channel a node may have.
    std::vector<int32_t> bins(static_cast<size_t>(kHistogramBins) * 64, 0);
    int tables = 0, pixels = 0;
    // The buffer has 64 tables; a target with too many channels gets the defaults with empty
    // histograms.
    if (target.channelCount() > 62)
        return p;
    histogram(target, bins.data(), tables, pixels, true, selection, nullptr);
    for (int t = 0; t < ToneCurveParam::kChannels && t < tables; ++t)
        for (int i = 0; i < 256; ++i)
            p.histogram[t][i] = bins[static_cast<size_t>(t) * 256 + static_cast<size_t>(i)];
    return p;
}

Pinsel::FilterToneCurve* toneCurveEngine(const ToneCurveParam& p)
{
    // A channel out of range falls back to the composite, which keeps the table index within
    // bounds.
    const int ch = tone_curve_param::within(p.channel, 0, 3) ? p.channel : 0;
    auto* f = new Pinsel::FilterToneCurve();
    // The engine counts colour channels from 0 for red, so the composite becomes -1.
    f->setCurve(p.table[ch], ch - 1);
    return f;
}

} // namespace QV
