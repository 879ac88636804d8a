#pragma once
// The colour and dither lists shown by the save pages of the formats that
// can write a palette; the formats share them row for row.
#include <algorithm>
#include <cstdint>

#include "imagelib/core/Dither.h"

namespace tarv::fmt {

struct ColourRow {
    const char* label;
    int32_t kind;
    int32_t colours;
    int32_t fixed;
    int32_t grey;
};

struct ChoiceRow {
    const char* label;
    int32_t value;
};

inline constexpr ColourRow kColourRows[9] = {
    {" ﾌﾙｶﾗｰ ( 24ﾋﾞｯﾄ )", PalInfo_t::kNone, 0, 0, 0},
    {"  16", PalInfo_t::kAdaptive, 16, 0, 0},
    {"  32", PalInfo_t::kAdaptive, 32, 0, 0},
    {"  64", PalInfo_t::kAdaptive, 64, 0, 0},
    {" 128", PalInfo_t::kAdaptive, 128, 0, 0},
    {" 256", PalInfo_t::kAdaptive, 256, 0, 0},
    {" 216 ( Webカラー )", PalInfo_t::kWeb, 216, 1, 0},
    {" 256 ( Windows用 )", PalInfo_t::kWindows, 256, 0, 0},
    {" 256 ( ｸﾞﾚｰｽｹｰﾙ )", PalInfo_t::kGrey, 256, 1, 1},
};

inline constexpr ChoiceRow kDitherRows[2] = {{"なし", PalInfo_t::kNearest}, {"誤差拡散", PalInfo_t::kDiffuse}};

// Copies the colour count, grey and fixed-palette flags of row `choice` of
// rows, held to the rows 0 to last, into a save record's fields.
inline void storeColourRow(const ColourRow* rows, int last, int32_t choice, int32_t& colours, int32_t& grey,
                           int32_t& fixed)
{
    const ColourRow& row = rows[std::clamp(choice, 0, last)];
    colours = row.colours;
    grey = row.grey;
    fixed = row.fixed;
}

} // namespace tarv::fmt
