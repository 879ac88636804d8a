/*
 * Stores hue settings as fixed-size byte blocks, checks them on the way back, and turns them into
 * filters and preview colours. A decoded block is range-checked field by field before it reaches
 * the caller. Engines scale the settings to 16-bit ranges, while the strip functions send theirs
 * through hlsToRgb, which wraps hues and clamps percentages.
 */
#include "ui/color/adjust/HueBlocks.h"

#include <cstring>

#include "engine/bitmap/FBitmapSimpleColor.h"
#include "engine/tiles/Color16.h"
#include "ui/color/adjust/HlsConvert.h"

namespace QV {

namespace {

void putFields(const int32_t* v, int n, uint8_t* out)
{
    // Bytes are written low first by shifting, so the block is the same on a host of either byte
    // order.
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 4; ++k)
            out[4 * i + k] = static_cast<uint8_t>(static_cast<uint32_t>(v[i]) >> (8 * k));
}

void getFields(const void* block, int n, int32_t* v)
{
    // Reading byte by byte also frees the block from any alignment requirement.
    const auto* b = static_cast<const uint8_t*>(block);
    for (int i = 0; i < n; ++i) {
        uint32_t x = 0;
        for (int k = 0; k < 4; ++k)
            x |= static_cast<uint32_t>(b[4 * i + k]) << (8 * k);
        v[i] = static_cast<int32_t>(x);
    }
}

bool within(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

FBitmapSimpleColor* colourOf(int32_t hue, int32_t saturation, int32_t lightness)
{
    const uint32_t c = hlsToRgb(hue, saturation, lightness);
    // Multiplying by 257 repeats the byte in both halves, so 0xFF becomes 0xFFFF and 0x80 becomes
    // 0x8080.
    const auto at = [c](int shift) { return static_cast<uint16_t>(((c >> shift) & 0xFF) * 257); };
    return new FBitmapSimpleColor(Color16{at(0), at(8), at(16), 0xFFFF});
}

} // namespace

void encodeBlock(const HueShiftParams& p, uint8_t out[HueShiftParams::kSize])
{
    // Lightness comes before saturation here, the reverse of hlsToRgb's arguments; decodeBlock
    // relies on the same order.
    const int32_t v[4] = {p.hue, p.lightness, p.saturation, p.preview};
    putFields(v, 4, out);
}

void encodeBlock(const HueReplaceParams& p, uint8_t out[HueReplaceParams::kSize])
{
    const int32_t v[9] = {p.sourceHue, p.sourceSaturation, p.sourceLightness, p.targetHue, p.targetSaturation,
                          p.targetLightness, p.tolerance, p.mode, p.preview};
    putFields(v, 9, out);
}

bool decodeBlock(const void* block, int size, HueShiftParams& out)
{
    if (!block || size != HueShiftParams::kSize)
        return false;
    int32_t v[4];
    getFields(block, 4, v);
    // The fields are checked in the local array first, so a rejected block leaves out untouched.
    if (!within(v[0], -180, 180) || !within(v[1], -100, 100) || !within(v[2], -100, 100) || !within(v[3], 0, 1))
        return false;
    // This fills the members in their declared order, so reordering the structure would break the
    // format.
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

bool decodeBlock(const void* block, int size, HueReplaceParams& out)
{
    if (!block || size != HueReplaceParams::kSize)
        return false;
    int32_t v[9];
    getFields(block, 9, v);
    // The source colour starts at field 0 and the target at field 3, both as hue, saturation,
    // lightness.
    for (int i : {0, 3})
        if (!within(v[i], 0, 359) || !within(v[i + 1], 0, 100) || !within(v[i + 2], 0, 100))
            return false;
    if (!within(v[6], 0, 200) || !within(v[7], 0, 2) || !within(v[8], 0, 1))
        return false;
    out = {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]};
    return true;
}

FilterHLS* hueShiftEngine(const HueShiftParams& p, FilterHLS::Mode mode)
{
    auto* f = new FilterHLS();
    f->hue = p.hue * 100;
    // The 64-bit product can't overflow, and division truncates towards zero: 50 gives 32767 and
    // -50 gives -32767.
    f->lightness = static_cast<int32_t>(static_cast<int64_t>(p.lightness) * 65535 / 100);
    f->saturation = static_cast<int32_t>(static_cast<int64_t>(p.saturation) * 65535 / 100);
    f->mode = mode;
    return f;
}

FilterReplace* hueReplaceEngine(const HueReplaceParams& p)
{
    auto* f = new FilterReplace();
    // The tolerance is limited before scaling, since more than 200 would wrap in the 16-bit field.
    // A value of 100 becomes 32767.
    const int32_t t = p.tolerance < 0 ? 0 : p.tolerance > 200 ? 200 : p.tolerance;
    f->spec.tolerance = static_cast<uint16_t>(t * 65535 / 200);
    f->spec.softness = ReplaceSpec::kSoftness;
    f->spec.mode = p.mode == 1 || p.mode == 2 ? p.mode : ReplaceSpec::ColourToColour;
    f->spec.setSource(colourOf(p.sourceHue, p.sourceSaturation, p.sourceLightness));
    f->spec.setTarget(colourOf(p.targetHue, p.targetSaturation, p.targetLightness));
    return f;
}

StripColumn stripColumn(int32_t width, int i, int n)
{
    if (n <= 0)
        return {};
    // The right edge uses the same formula as the next column's left, so columns meet without gaps
    // or overlap. With 100 pixels for 360 columns some are empty: column 0 is 0..0 and column 1 is
    // 0..1.
    return {mulDivRound(width, i, n), mulDivRound(width, i + 1, n)};
}

uint32_t hueAllReferenceColour(int i) { return hlsToRgb((180 + i) % 360, 100, 50); }

int hueAllResultColumns(int32_t width) { return width <= 0 ? 0 : width < 360 ? int(width) : 360; }

uint32_t hueAllResultColour(const HueShiftParams& p, int i, int n)
{
    // Blocks hold hues within -180..180; the remainder keeps any other safe.
    int32_t h = static_cast<int32_t>((int64_t(p.hue) + 180 + mulDivRound(i, 360, n)) % 360);
    if (h < 0)
        h += 360;
    // Zero settings give saturation 100 and lightness 50, matching the reference strip. Saturation
    // above 0 exceeds 100 here and is clamped by hlsToRgb, so it doesn't alter the strip.
    return hlsToRgb(h, p.saturation + 100, (p.lightness + 100) / 2);
}

uint32_t hueOneReferenceColour(int i) { return hlsToRgb((180 + 2 * i) % 360, 100, 50); }

uint32_t hueOneResultColour(const HueShiftParams& p, int i)
{
    int32_t h = p.hue % 360;
    if (h < 0)
        h += 360;
    // Columns 0..199 sweep 0..99 per cent, shifted by the settings: column 100 with saturation 20
    // gives 70. Sums outside 0..100 are clamped in hlsToRgb.
    return hlsToRgb(h, (i + 2 * p.saturation) / 2, (i + 2 * p.lightness) / 2);
}

} // namespace QV
