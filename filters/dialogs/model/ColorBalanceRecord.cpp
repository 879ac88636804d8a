/*
 * Encodes, decodes and clamps the colour balance record, and keeps the nine values behind it. The
 * record holds the triple of one range at a time: load copies it in from values and store writes a
 * component back, so after a change of range the record needs a load to show that range's triple.
 */
#include "filters/dialogs/model/ColorBalanceRecord.h"

#include <algorithm>

#include "filters/dialogs/model/RecordBlock.h"

namespace QV {

void encodeRecord(const FilterColorBalanceParam& r, uint8_t* out) { RecordBlock::toBlock(r, out); }

bool decodeRecord(const void* block, int size, FilterColorBalanceParam& out)
{
    return RecordBlock::fromBlock(block, size, out);
}

FilterColorBalanceParam sanitize(const FilterColorBalanceParam& r)
{
    const auto v = [](int32_t x) {
        return std::clamp(x, FilterColorBalanceParam::kMin, FilterColorBalanceParam::kMax);
    };
    // The tag passes through unchecked, while a range outside the list moves to its nearest end,
    // so 7 becomes 2.
    return {r.tag, std::clamp(r.range, 0, FilterColorBalanceParam::kRanges - 1), v(r.cyanRed), v(r.magentaGreen),
            v(r.yellowBlue)};
}

bool withinLists(const FilterColorBalanceParam& r)
{
    return r.range >= 0 && r.range < FilterColorBalanceParam::kRanges;
}

void ColorBalanceTriples::setAll(const int32_t nine[9], FilterColorBalanceParam& record)
{
    std::copy(nine, nine + 9, values);
    load(record);
}

void ColorBalanceTriples::load(FilterColorBalanceParam& record) const
{
    if (!withinLists(record))
        return;
    // Each range owns three neighbouring slots: range 1 starts at 3 and fills 3 to 5.
    const int32_t* t = values + 3 * record.range;
    record.cyanRed = t[0];
    record.magentaGreen = t[1];
    record.yellowBlue = t[2];
}

void ColorBalanceTriples::store(const FilterColorBalanceParam& record, int component, int32_t value)
{
    // Changes values alone, not the record. Range 2 with component 1 lands in slot 3 * 2 + 1 = 7.
    if (withinLists(record) && component >= 0 && component < 3)
        values[3 * record.range + component] = value;
}

void ColorBalanceTriples::clearRange(int32_t range)
{
    // A record already showing this range keeps its old triple until the next load.
    if (range >= 0 && range < FilterColorBalanceParam::kRanges)
        std::fill(values + 3 * range, values + 3 * range + 3, 0);
}

} // namespace QV
