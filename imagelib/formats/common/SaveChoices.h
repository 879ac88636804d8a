#pragma once
// The colour and dither lists shown by the save pages of the formats that
// can write a palette, shared row for row, and the choice made in them.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "imagelib/core/Dither.h"
#include "imagelib/formats/common/CodecBase.h"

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

// The colour and dither choice in the save record of a format whose page
// offers those lists; it follows the record's head. The colour list is
// kColourRows from row First on (a format without full colour skips row 0).
template <int First = 0>
struct PaletteChoice {
    static constexpr const ColourRow* kRows = kColourRows + First;
    static constexpr int kRowCount = int(std::size(kColourRows)) - First;

    uint8_t shown = 0;   // set while the page shows the record
    int32_t colourChoice = 0;
    int32_t ditherChoice = 1;
    // What the chosen colour row stands for.
    int32_t colours = 0;
    int32_t grey = 0;
    int32_t fixedPalette = 0;

    // The chosen rows, held inside their lists.
    const ColourRow& colourRow() const { return kRows[std::clamp(colourChoice, 0, kRowCount - 1)]; }
    int32_t ditherMethod() const { return kDitherRows[std::clamp(ditherChoice, 0, 1)].value; }

    // Takes colours, grey and fixed palette from the chosen colour row and
    // leaves the record unshown.
    void storeChoice()
    {
        const ColourRow& row = colourRow();
        colours = row.colours;
        grey = row.grey;
        fixedPalette = row.fixed;
        shown = 0;
    }

    // The palette the chosen rows ask the dither for, made in pal; null
    // (pal untouched) for full colour.
    PalInfo_t* requestPalette(PalInfo_t& pal) const
    {
        const ColourRow& row = colourRow();
        if (row.kind == PalInfo_t::kNone)
            return nullptr;
        return tarv::fmt::requestPalette(pal, row.colours, row.kind, ditherMethod(), row.grey, row.fixed);
    }
};

} // namespace tarv::fmt
