/*
 * Moves tone records to and from byte blocks and keeps the fields of tone, outline and noise
 * records in range. Records made only of 32-bit fields go through RecordBlock's generic toBlock
 * and fromBlock, while scroll, which also holds 16-bit colours, is written and read field by
 * field. withinLists reports a choice that does not exist, whereas sanitize returns a copy with
 * such values moved to the nearest limit. Because sanitize hides a bad choice, withinLists has to
 * see the record first.
 */
#include "filters/dialogs/model/ToneRecords.h"

#include "filters/dialogs/model/RecordBlock.h"

#include <algorithm>

namespace QV {

void encodeRecord(const FilterNichiParam& r, uint8_t* out) { RecordBlock::toBlock(r, out); }
void encodeRecord(const FilterPostalizationParam& r, uint8_t* out) { RecordBlock::toBlock(r, out); }
void encodeRecord(const FilterMaxOfLightParam& r, uint8_t* out) { RecordBlock::toBlock(r, out); }
void encodeRecord(const FilterMinOfLightParam& r, uint8_t* out) { RecordBlock::toBlock(r, out); }
void encodeRecord(const FilterInterlaceParam& r, uint8_t* out) { RecordBlock::toBlock(r, out); }

// The offsets must agree with decodeRecord for scroll and with the struct's static_assert. Four
// 4-byte fields and two 8-byte colours make the 32 bytes that out must have room for.
void encodeRecord(const FilterScrollParam& r, uint8_t* out)
{
    RecordBlock::putI32(out, r.tag);
    RecordBlock::putI32(out + 4, r.dx);
    RecordBlock::putI32(out + 8, r.dy);
    RecordBlock::putI32(out + 12, r.background);
    for (int i = 0; i < 4; ++i) {
        // Both colours are filled in one pass: channel 3, the alpha, lands at offset 22 for
        // drawing and 30 for backColour.
        RecordBlock::putU16(out + 16 + 2 * i, r.drawing[i]);
        RecordBlock::putU16(out + 24 + 2 * i, r.backColour[i]);
    }
}

void encodeRecord(const FilterContrastParam& r, uint8_t* out) { RecordBlock::toBlock(r, out); }
bool decodeRecord(const void* block, int size, FilterContrastParam& out) { return RecordBlock::fromBlock(block, size, out); }

bool decodeRecord(const void* block, int size, FilterNichiParam& out) { return RecordBlock::fromBlock(block, size, out); }
bool decodeRecord(const void* block, int size, FilterPostalizationParam& out) { return RecordBlock::fromBlock(block, size, out); }
bool decodeRecord(const void* block, int size, FilterMaxOfLightParam& out) { return RecordBlock::fromBlock(block, size, out); }
bool decodeRecord(const void* block, int size, FilterMinOfLightParam& out) { return RecordBlock::fromBlock(block, size, out); }
bool decodeRecord(const void* block, int size, FilterInterlaceParam& out) { return RecordBlock::fromBlock(block, size, out); }

bool decodeRecord(const void* block, int size, FilterScrollParam& out)
{
    // The block is checked before any field is stored, so a refused block leaves out as it was.
    if (!RecordBlock::isRecord(block, size, static_cast<int>(sizeof(FilterScrollParam)), FilterScrollParam::kTag))
        return false;
    const auto* in = static_cast<const uint8_t*>(block);
    out.tag = RecordBlock::getI32(in);
    out.dx = RecordBlock::getI32(in + 4);
    out.dy = RecordBlock::getI32(in + 8);
    out.background = RecordBlock::getI32(in + 12);
    for (int i = 0; i < 4; ++i) {
        out.drawing[i] = RecordBlock::getU16(in + 16 + 2 * i);
        out.backColour[i] = RecordBlock::getU16(in + 24 + 2 * i);
    }
    return true;
}

namespace {

// std::clamp requires low <= high, which the limits passed below respect.
int32_t clampField(int32_t v, int32_t low, int32_t high) { return std::clamp(v, low, high); }
bool inList(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

} // namespace

// The tag is carried over as it is, so a record with a foreign tag can still be recognised
// afterwards. A level of 300 becomes 254 and a method of -1 becomes 0.
FilterNichiParam sanitize(const FilterNichiParam& r)
{
    return {r.tag, clampField(r.level, 1, 254), clampField(r.method, 0, 7)};
}
FilterPostalizationParam sanitize(const FilterPostalizationParam& r) { return {r.tag, clampField(r.levels, 2, 255)}; }
FilterContrastParam sanitize(const FilterContrastParam& r)
{
    // The braces fill the members by position, contrast before brightness. Both are int32_t, so
    // the compiler would accept a swap; the offsets asserted beside the struct guard the order.
    return {r.tag, clampField(r.contrast, FilterContrastParam::kMin, FilterContrastParam::kMax),
            clampField(r.brightness, FilterContrastParam::kMin, FilterContrastParam::kMax)};
}
FilterMaxOfLightParam sanitize(const FilterMaxOfLightParam& r) { return {r.tag, clampField(r.radius, 1, 10)}; }
FilterMinOfLightParam sanitize(const FilterMinOfLightParam& r) { return {r.tag, clampField(r.radius, 1, 10)}; }
FilterInterlaceParam sanitize(const FilterInterlaceParam& r)
{
    return {r.tag, clampField(r.baseLine, 0, 1), clampField(r.method, 0, 1)};
}
FilterScrollParam sanitize(const FilterScrollParam& r)
{
    // Starting from a full copy carries the tag and both colours over; only the shifts and the
    // background have limits.
    FilterScrollParam s = r;
    s.dx = clampField(r.dx, -8000, 8000);
    s.dy = clampField(r.dy, -8000, 8000);
    s.background = clampField(r.background, 0, 3);
    return s;
}
FilterSolarizationParam sanitize(const FilterSolarizationParam& r) { return {r.tag, clampField(r.direction, 0, 1)}; }
FilterOutlineSamplingParam sanitize(const FilterOutlineSamplingParam& r) { return {r.tag, clampField(r.method, 0, 5)}; }
FilterOutlineEmphasisParam sanitize(const FilterOutlineEmphasisParam& r) { return {r.tag, clampField(r.strength, 1, 100)}; }
FilterScratchnoiseParam sanitize(const FilterScratchnoiseParam& r)
{
    return {r.tag, clampField(r.direction, 0, 1), clampField(r.smoothing, 0, 1)};
}
FilterNoiseParam sanitize(const FilterNoiseParam& r)
{
    return {r.tag, clampField(r.density, FilterNoiseParam::kMin, FilterNoiseParam::kMax), clampField(r.colour, 0, 7)};
}

// A level of 300 passes here, as it is an amount that can be clamped, but a method of 8 does not.
bool withinLists(const FilterNichiParam& r) { return inList(r.method, 0, 7); }
bool withinLists(const FilterInterlaceParam& r) { return inList(r.baseLine, 0, 1) && inList(r.method, 0, 1); }
bool withinLists(const FilterScrollParam& r) { return inList(r.background, 0, 3); }
bool withinLists(const FilterSolarizationParam& r) { return inList(r.direction, 0, 1); }
bool withinLists(const FilterOutlineSamplingParam& r) { return inList(r.method, 0, 5); }
bool withinLists(const FilterScratchnoiseParam& r) { return inList(r.direction, 0, 1) && inList(r.smoothing, 0, 1); }
bool withinLists(const FilterNoiseParam& r) { return inList(r.colour, 0, 7); }

bool recordsDiffer(const FilterScrollParam& a, const FilterScrollParam& b)
{
    return a.tag != b.tag || a.dx != b.dx || a.dy != b.dy || a.background != b.background;
}

} // namespace QV
