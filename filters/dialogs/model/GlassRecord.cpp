/*
 * Serialises the glass record and supplies the tables that give its four values their meaning for
 * each pattern type. Row labels, ranges and defaults are all indexed through shownType, so an
 * unlisted type behaves as type 0 while the record keeps its own number. After a type change,
 * loadDefaults reads the new type from the record, so the type must be stored first.
 */
#include "filters/dialogs/model/GlassRecord.h"

#include <algorithm>

#include "filters/dialogs/model/RecordBlock.h"

namespace QV {

// Writes 24 bytes, which out must have room for: tag, type, then the four values from offset 8.
void encodeRecord(const FilterGlassParam& r, uint8_t* out)
{
    RecordBlock::putI32(out, r.tag);
    RecordBlock::putI32(out + 4, r.type);
    for (int i = 0; i < 4; ++i)
        RecordBlock::putI32(out + 8 + 4 * i, r.value[i]);
}

bool decodeRecord(const void* block, int size, FilterGlassParam& out)
{
    // Checked before any field is read; on failure out is left untouched.
    if (!RecordBlock::isRecord(block, size, 24, FilterGlassParam::kTag))
        return false;
    const auto* in = static_cast<const uint8_t*>(block);
    out.tag = RecordBlock::getI32(in);
    out.type = RecordBlock::getI32(in + 4);
    for (int i = 0; i < 4; ++i)
        out.value[i] = RecordBlock::getI32(in + 8 + 4 * i);
    return true;
}

namespace GlassRows {

namespace {

constexpr Row kHidden{nullptr, 0, 0, 0};
constexpr Row kSize{"ｻｲｽﾞ", 10, 400, 3};
constexpr Row kStrength{"強さ", 1, 100, 3};
constexpr Row kScale{"倍率", 1, 10, 2};

// First index the type, second the slider row, in the same order as value[]. The edit length fits
// the longest number of the range, such as four characters for -360.
const Row kRows[FilterGlassParam::kTypes][4] = {
    {kSize, kHidden, kHidden, kHidden},
    {kSize, kHidden, kHidden, kHidden},
    {kSize, {"曲率", 1, 100, 3}, kHidden, kHidden},
    {kSize, {"回転角度", -360, 360, 4}, kScale, kHidden},
    {kSize, {"回転角度", -180, 180, 4}, kScale, {"周期数", 1, 10, 2}},
    {{"揺らぎ", 1, 100, 3}, kStrength, kHidden, kHidden},
    {{"揺らぎ", 1, 100, 3}, kStrength, kHidden, kHidden},
    {{"密度", 1, 100, 3}, kStrength, kHidden, kHidden},
    {{"波数", 2, 50, 2}, kStrength, kHidden, kHidden},
};

const char* const kNames[FilterGlassParam::kTypes] = {"ﾌﾞﾛｯｸ1", "ﾌﾞﾛｯｸ2", "球",       "渦巻き",  "ｼﾞｸﾞｻﾞｸﾞ",
                                                      "波ｶﾞﾗｽ1", "波ｶﾞﾗｽ2", "波ｶﾞﾗｽ3", "波ｶﾞﾗｽ4"};

// Values a type change loads; -1 000 000 marks one that stays.
constexpr int32_t kKeep = -1000000;
// Every loaded value lies within the range of its row above, and kKeep lies outside all of them.
const int32_t kDefaults[FilterGlassParam::kTypes][4] = {
    {50, kKeep, kKeep, kKeep}, {50, kKeep, kKeep, kKeep}, {50, 30, kKeep, kKeep}, {50, 180, 3, kKeep},
    {50, 90, 3, 4},            {15, 15, kKeep, kKeep},    {30, 20, kKeep, kKeep}, {25, 25, kKeep, kKeep},
    {20, 15, kKeep, kKeep}};

} // namespace

const char* name(int type) { return kNames[shownType(type)]; }

// Both indexes are bounded, so type 12 with k 7 reads the last row of type 0.
const Row& row(int type, int k) { return kRows[shownType(type)][std::clamp(k, 0, 3)]; }

int32_t clampTyped(int type, int k, int32_t value)
{
    const Row& r = row(type, k);
    // The hidden rows of types 0 and 1 (and rows 3, 4 elsewhere) are not
    // clamped: their values have no effect.
    if (!r.label)
        return value;
    return std::clamp(value, r.min, r.max);
}

void loadDefaults(FilterGlassParam& r)
{
    const int t = shownType(r.type);
    // Type 3, for example, loads 50, 180 and 3 and leaves the fourth value alone.
    for (int k = 0; k < 4; ++k)
        if (kDefaults[t][k] != kKeep)
            r.value[k] = kDefaults[t][k];
}

} // namespace GlassRows

} // namespace QV
