#pragma once
// The colour and dither lists shown by the save pages of the formats that
// can write a palette; the formats share them row for row.
#include <algorithm>
#include <cstdint>

#include "imagelib/core/Dither.h"
#include "imagelib/core/IMGIO.h"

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

// The save record of a format whose page offers the colour and dither
// lists; the format's own options follow these fields.
struct PaletteSaveInfo {
    iIMGIO::DLGINFO head;
    uint8_t shown = 0;   // set while the page shows the record
    int32_t colourChoice = 0;
    int32_t ditherChoice = 1;
    // What the chosen colour row stands for.
    int32_t colours = 0;
    int32_t grey = 0;
    int32_t fixedPalette = 0;

    // Takes colours, grey and fixed palette from the chosen row of rows,
    // held to the rows 0 to last, and leaves the record unshown.
    void storeChoice(const ColourRow* rows, int last)
    {
        const ColourRow& row = rows[std::clamp(colourChoice, 0, last)];
        colours = row.colours;
        grey = row.grey;
        fixedPalette = row.fixed;
        shown = 0;
    }
};

} // namespace tarv::fmt
