#include "filters/dialogs/model/ToneRecords.h"

#include "filters/dialogs/model/RecordBlock.h"

#include <algorithm>

namespace QV {

namespace {

template <class Record>
void encodeFields(const Record& r, uint8_t* out)
{
    RecordBlock::encode(r, Record::kFields, out);
}

template <class Record>
bool decodeFields(const void* block, int size, Record& out)
{
    if (!RecordBlock::isRecord(block, size, static_cast<int>(sizeof(Record)), Record::kTag))
        return false;
    RecordBlock::decode(static_cast<const uint8_t*>(block), Record::kFields, out);
    return true;
}

} // namespace

void encodeRecord(const FilterNichiParam& r, uint8_t* out) { encodeFields(r, out); }
void encodeRecord(const FilterPostalizationParam& r, uint8_t* out) { encodeFields(r, out); }
void encodeRecord(const FilterMaxOfLightParam& r, uint8_t* out) { encodeFields(r, out); }
void encodeRecord(const FilterMinOfLightParam& r, uint8_t* out) { encodeFields(r, out); }
void encodeRecord(const FilterInterlaceParam& r, uint8_t* out) { encodeFields(r, out); }

void encodeRecord(const FilterScrollParam& r, uint8_t* out)
{
    RecordBlock::putI32(out, r.tag);
    RecordBlock::putI32(out + 4, r.dx);
    RecordBlock::putI32(out + 8, r.dy);
    RecordBlock::putI32(out + 12, r.background);
    for (int i = 0; i < 4; ++i) {
        RecordBlock::putU16(out + 16 + 2 * i, r.drawing[i]);
        RecordBlock::putU16(out + 24 + 2 * i, r.backColour[i]);
    }
}

void encodeRecord(const FilterContrastParam& r, uint8_t* out) { encodeFields(r, out); }
bool decodeRecord(const void* block, int size, FilterContrastParam& out) { return decodeFields(block, size, out); }

bool decodeRecord(const void* block, int size, FilterNichiParam& out) { return decodeFields(block, size, out); }
bool decodeRecord(const void* block, int size, FilterPostalizationParam& out)
{
    return decodeFields(block, size, out);
}
bool decodeRecord(const void* block, int size, FilterMaxOfLightParam& out) { return decodeFields(block, size, out); }
bool decodeRecord(const void* block, int size, FilterMinOfLightParam& out) { return decodeFields(block, size, out); }
bool decodeRecord(const void* block, int size, FilterInterlaceParam& out) { return decodeFields(block, size, out); }

bool decodeRecord(const void* block, int size, FilterScrollParam& out)
{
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

int32_t in(int32_t v, int32_t low, int32_t high) { return std::clamp(v, low, high); }
bool inside(int32_t v, int32_t low, int32_t high) { return v >= low && v <= high; }

} // namespace

FilterNichiParam sanitize(const FilterNichiParam& r)
{
    return {r.tag, in(r.level, 1, 254), in(r.method, 0, 7)};
}
FilterPostalizationParam sanitize(const FilterPostalizationParam& r) { return {r.tag, in(r.levels, 2, 255)}; }
FilterContrastParam sanitize(const FilterContrastParam& r)
{
    return {r.tag, in(r.contrast, FilterContrastParam::kMin, FilterContrastParam::kMax),
            in(r.brightness, FilterContrastParam::kMin, FilterContrastParam::kMax)};
}
FilterMaxOfLightParam sanitize(const FilterMaxOfLightParam& r) { return {r.tag, in(r.radius, 1, 10)}; }
FilterMinOfLightParam sanitize(const FilterMinOfLightParam& r) { return {r.tag, in(r.radius, 1, 10)}; }
FilterInterlaceParam sanitize(const FilterInterlaceParam& r)
{
    return {r.tag, in(r.baseLine, 0, 1), in(r.method, 0, 1)};
}
FilterScrollParam sanitize(const FilterScrollParam& r)
{
    FilterScrollParam s = r;
    s.dx = in(r.dx, -8000, 8000);
    s.dy = in(r.dy, -8000, 8000);
    s.background = in(r.background, 0, 3);
    return s;
}
FilterSolarizationParam sanitize(const FilterSolarizationParam& r) { return {r.tag, in(r.direction, 0, 1)}; }
FilterOutlineSamplingParam sanitize(const FilterOutlineSamplingParam& r) { return {r.tag, in(r.method, 0, 5)}; }
FilterOutlineEmphasisParam sanitize(const FilterOutlineEmphasisParam& r) { return {r.tag, in(r.strength, 1, 100)}; }
FilterScratchnoiseParam sanitize(const FilterScratchnoiseParam& r)
{
    return {r.tag, in(r.direction, 0, 1), in(r.smoothing, 0, 1)};
}
FilterNoiseParam sanitize(const FilterNoiseParam& r)
{
    return {r.tag, in(r.density, FilterNoiseParam::kMin, FilterNoiseParam::kMax), in(r.colour, 0, 7)};
}

bool withinLists(const FilterNichiParam& r) { return inside(r.method, 0, 7); }
bool withinLists(const FilterInterlaceParam& r) { return inside(r.baseLine, 0, 1) && inside(r.method, 0, 1); }
bool withinLists(const FilterScrollParam& r) { return inside(r.background, 0, 3); }
bool withinLists(const FilterSolarizationParam& r) { return inside(r.direction, 0, 1); }
bool withinLists(const FilterOutlineSamplingParam& r) { return inside(r.method, 0, 5); }
bool withinLists(const FilterScratchnoiseParam& r) { return inside(r.direction, 0, 1) && inside(r.smoothing, 0, 1); }
bool withinLists(const FilterNoiseParam& r) { return inside(r.colour, 0, 7); }

bool recordsDiffer(const FilterScrollParam& a, const FilterScrollParam& b)
{
    return a.tag != b.tag || a.dx != b.dx || a.dy != b.dy || a.background != b.background;
}

} // namespace QV
