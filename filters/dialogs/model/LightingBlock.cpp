/*
 * Builds, compares and serialises the lighting block. The byte form is one 72-byte record per
 * entry of the light list, then the ambient in the same layout, then the divisor as a float, so
 * the light count is not stored but worked out from the size. write and read go through putRecord
 * and getRecord, whose offsets must stay in step. read builds everything in locals and assigns it
 * at the end, which is how a failure leaves the caller's block alone.
 */
#include "filters/dialogs/model/LightingBlock.h"

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "filters/dialogs/model/RecordBlock.h"

namespace QV {

using namespace RecordBlock;

LightSourceParam FilterLightingParam::placeholder() { return LightSourceParam{}; }

// Record 0 has to be the placeholder, because code that walks the lights starts at 1. The ambient
// begins as a copy of light 1 and differs from it only in its strength of 30.
FilterLightingParam FilterLightingParam::defaults()
{
    FilterLightingParam p;
    p.lights.push_back(placeholder());
    LightSourceParam light;
    light.index = 1;
    light.y = 500;
    p.lights.push_back(light);
    p.ambient = light;
    p.ambient.strength = 30;
    return p;
}

namespace {

// The index, the pixel fields, tilt and azimuth are not compared, so a change in those alone does
// not count as a difference.
bool lightsDiffer(const LightSourceParam& a, const LightSourceParam& b)
{
    if (a.kind != b.kind || a.x != b.x || a.y != b.y || a.height != b.height || a.targetX != b.targetX ||
        a.targetY != b.targetY || a.strength != b.strength || !(a.colour == b.colour))
        return true;
    // Only the size field that belongs to the kind counts: two spotlights that differ just in
    // bandWidth are equal here. The kinds are known to match by now, so testing a's is enough.
    if (a.kind == LightSourceParam::Spotlight)
        return a.spreadAngle != b.spreadAngle;
    if (a.kind == LightSourceParam::Parallel)
        return a.bandWidth != b.bandWidth;
    return false;
}

} // namespace

bool recordsDiffer(const FilterLightingParam& a, const FilterLightingParam& b)
{
    if (a.tag != b.tag || a.lights.size() != b.lights.size() || a.divisor != b.divisor ||
        lightsDiffer(a.ambient, b.ambient))
        return true;
    // The sizes were found equal above, so i is a valid index into both lists.
    for (size_t i = 0; i < a.lights.size(); ++i)
        if (lightsDiffer(a.lights[i], b.lights[i]))
            return true;
    return false;
}

bool decodeRecord(const void* block, int size, FilterLightingParam& out) { return LightingBlock::read(block, size, out); }

namespace LightingBlock {

void putRecord(const LightSourceParam& l, uint8_t* out)
{
    // The order of this list is the byte layout, at offsets 0 to 36 in steps of four; getRecord
    // lists the same fields in the same order, and a change to one needs the same change in the
    // other.
    const int32_t ints[10] = {l.index,   l.kind,    l.x,           l.y,         l.height,
                              l.targetX, l.targetY, l.spreadAngle, l.bandWidth, l.strength};
    for (int i = 0; i < 10; ++i)
        putI32(out + 4 * i, ints[i]);
    putU16(out + 40, l.colour.red);
    putU16(out + 42, l.colour.green);
    putU16(out + 44, l.colour.blue);
    putU16(out + 46, 0);
    putI32(out + 48, l.xPixels);
    putI32(out + 52, l.yPixels);
    putI32(out + 56, l.heightPixels);
    putF32(out + 60, l.tilt);
    putF32(out + 64, l.azimuth);
    putI32(out + 68, l.bandWidthPixels);
}

bool getRecord(const uint8_t* in, LightSourceParam& l)
{
    // Filled apart from l, so that a record refused for its tilt or azimuth leaves l unchanged.
    LightSourceParam r;
    int32_t* ints[10] = {&r.index,   &r.kind,    &r.x,           &r.y,         &r.height,
                         &r.targetX, &r.targetY, &r.spreadAngle, &r.bandWidth, &r.strength};
    for (int i = 0; i < 10; ++i)
        *ints[i] = getI32(in + 4 * i);
    r.colour = ColorWRGB(getU16(in + 40), getU16(in + 42), getU16(in + 44));
    r.xPixels = getI32(in + 48);
    r.yPixels = getI32(in + 52);
    r.heightPixels = getI32(in + 56);
    r.tilt = getF32(in + 60);
    r.azimuth = getF32(in + 64);
    r.bandWidthPixels = getI32(in + 68);
    if (!std::isfinite(r.tilt) || !std::isfinite(r.azimuth))
        return false;
    l = r;
    return true;
}

// The 76 is the ambient's 72 bytes and the divisor's 4. The defaults hold two list entries, so
// they take 2 x 72 + 76 = 220 bytes.
int sizeOf(const FilterLightingParam& b)
{
    return FilterLightingParam::kRecordBytes * static_cast<int>(b.lights.size()) + 76;
}

bool write(const FilterLightingParam& b, uint8_t* out, int size)
{
    if (!out || size != sizeOf(b))
        return false;
    const int n = static_cast<int>(b.lights.size());
    for (int i = 0; i < n; ++i)
        putRecord(b.lights[static_cast<size_t>(i)], out + FilterLightingParam::kRecordBytes * i);
    putRecord(b.ambient, out + FilterLightingParam::kRecordBytes * n);
    putF32(out + FilterLightingParam::kRecordBytes * (n + 1), b.divisor);
    return true;
}

bool read(const void* data, int size, FilterLightingParam& b)
{
    constexpr int kBytes = FilterLightingParam::kRecordBytes;
    // The placeholder, the lights and the ambient.
    constexpr int kMaxRecords = FilterLightingParam::kMaxLights + 2;
    // The size range is tested before the division below, so n lies in 1..102. A size of 220 gives
    // n = 3: two list entries and the ambient.
    if (!data || size < kBytes + 4 || size > kBytes * kMaxRecords + 4 || (size - 4) % kBytes != 0)
        return false;
    const auto* in = static_cast<const uint8_t*>(data);
    const int n = (size - 4) / kBytes;
    std::vector<LightSourceParam> lights(static_cast<size_t>(n - 1));
    for (int i = 0; i < n - 1; ++i)
        if (!getRecord(in + kBytes * i, lights[static_cast<size_t>(i)]))
            return false;
    LightSourceParam ambient;
    if (!getRecord(in + kBytes * (n - 1), ambient))
        return false;
    const float divisor = getF32(in + kBytes * n);
    if (!std::isfinite(divisor))
        return false;
    // With n = 1 the data holds only the ambient. The placeholder added here makes the block one
    // record longer, so 76 bytes read are written back as 148.
    if (lights.empty())
        lights.push_back(FilterLightingParam::placeholder());
    b.lights = std::move(lights);
    b.ambient = ambient;
    b.divisor = divisor;
    return true;
}

} // namespace LightingBlock

} // namespace QV
