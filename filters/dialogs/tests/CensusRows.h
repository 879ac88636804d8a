/*
 * Builds a table of filter commands, pairing a factory for each command with its expected numbers
 * and a sample parameter block. Building the table creates no command; that happens when a row's
 * make is called. rows() first assembles the three blocks that are too long or too mixed to write
 * inline, then returns the whole table by value, so a caller may change its copy freely. Every
 * block opens with its numeric tag as a 32-bit integer.
 */
#pragma once
// The 24 tone, blur, photo and noise command classes with their command
// ids, macro kinds, dialog ids and a valid block other than the defaults.
#include <cstdint>
#include <functional>
#include <vector>

#include "filters/dialogs/commands/BlurCommands.h"
#include "filters/dialogs/commands/NoiseCommands.h"
#include "filters/dialogs/commands/OtherCommands.h"
#include "filters/dialogs/commands/PhotoCommands.h"
#include "filters/dialogs/commands/ToneCommands.h"
#include "filters/dialogs/model/tests/RecordBytes.h"

namespace dialog_census {

// Filled by position in rows(), so the order of the fields matters: swapping two of the three ints
// would still compile.
struct Row {
    const char* name;
    std::function<FilterCommandBase*()> make;
    int commandId, macroKind, dialogId;
    std::vector<uint8_t> block;   // a valid block other than the defaults
};

// The lambda captures nothing and hands over a new object on each call, which the caller must
// delete. Cmd needs a default constructor and must convert to FilterCommandBase.
template <class Cmd>
std::function<FilterCommandBase*()> maker()
{
    return [] { return new Cmd(); };
}

inline std::vector<Row> rows()
{
    using QV::RecordBytes::ints;
    // Four ints give 16 bytes; the loop adds two groups of four 16-bit values, another 16, for a
    // block of 32 bytes.
    std::vector<uint8_t> scroll = ints({3148, 5, -3, 1});
    for (int i = 0; i < 2; ++i)
        for (uint16_t v : {0, 0, 0, 0xFFFF}) {
            // Low byte first, so 0xFFFF becomes FF FF; ints() cannot be used here because it
            // writes four bytes per value.
            scroll.push_back(uint8_t(v));
            scroll.push_back(uint8_t(v >> 8));
        }
    // Eight ints and four 16-bit values make 32 + 8 = 40 bytes.
    std::vector<uint8_t> cross = ints({3253, 12, 3, 40, 2, 1, 20, 80});
    for (uint16_t v : {1, 2, 3, 0xFFFF}) {
        cross.push_back(uint8_t(v));
        cross.push_back(uint8_t(v >> 8));
    }
    std::vector<int32_t> kernel(25, 1);
    // Tag and two ints, then 25 weights of four bytes each: 12 + 100 = 112 bytes.
    std::vector<uint8_t> custum = ints({3319, 9, -4});
    for (int32_t w : kernel) {
        const auto b = ints({w});
        custum.insert(custum.end(), b.begin(), b.end());
    }
    // The float's bit pattern is held in an int so that ints() can write it unchanged: exponent
    // 129 - 127 = 2 and fraction 1.125 give 1.125 * 4 = 4.5.
    const int32_t r45 = 0x40900000;   // 4.5f
    // Command ids and macro kinds do not always rise together: 34243 goes with 560 but 34242 with
    // 561, and 34226 with 559 but 34227 with 558.
    return {
        {"two-tone", maker<CFilterNichi>(), 34067, 502, 246, ints({3570, 90, 4})},
        {"posterise", maker<CFilterPostalization>(), 34068, 503, 247, ints({3159, 3})},
        {"gauss", maker<CFilterShadingGauss>(), 34097, 512, 270, ints({3278, r45, 2})},
        {"edge-only blur", maker<CFilterShadingEdge>(), 34098, 513, 271, ints({3281, r45, 2})},
        {"non-edge blur", maker<CFilterShadingNoEdge>(), 34099, 514, 272, ints({3284, r45, 2})},
        {"unsharp mask", maker<CFilterUnSharpMask>(), 34113, 517, 275, ints({3294, r45, 2})},
        {"edge sharpening", maker<CFilterSharpEdge>(), 34115, 518, 276, ints({3297, 7})},
        {"brightness maximum", maker<CFilterMaxOfLight>(), 34243, 560, 242, ints({3137, 1})},
        {"brightness minimum", maker<CFilterMinOfLight>(), 34242, 561, 243, ints({3140, 10})},
        {"interlace", maker<CFilterInterlace>(), 34244, 562, 244, ints({3143, 0, 1})},
        {"custom kernel", maker<CFilterCustum>(), 34245, 563, 281, custum},
        {"scroll", maker<CFilterScroll>(), 34246, 564, 245, scroll},
        {"soft", maker<CFilterSoft>(), 34129, 519, 258, ints({3209, 3})},
        {"camera shake", maker<CFilterBlur>(), 34130, 520, 259, ints({3212, 10, 30, 2})},
        {"mirage", maker<CFilterMirrage>(), 34131, 521, 260, ints({3220, 10, 30, 2, 3, 1})},
        {"motion blur", maker<CFilterMotionBlur>(), 34132, 522, 261, ints({3233, 40, 90})},
        {"zoom", maker<CFilterDash>(), 34133, 523, 262, ints({3237, 70, 20, 2, 1, 30})},
        {"backlight", maker<CFilterLensFlare>(), 34134, 524, 263,
         ints({3244, 2, 60, 1, 0x41200000 /* 10 */, 0x41A00000 /* 20 */, 0x42B40000 /* 90 */, 0x42C80000 /* 100 */,
               0x43480000 /* 200 */})},
        {"cross light", maker<CFilterCrossLight>(), 34135, 525, 266, cross},
        {"solarise", maker<CFilterSolarization>(), 34136, 526, 265, ints({3250, 1})},
        {"outline extraction", maker<CFilterOutlineSampling>(), 34209, 555, 277, ints({3300, 5})},
        {"outline emphasis", maker<CFilterOutlineEmphasis>(), 34210, 556, 278, ints({3302, 77})},
        {"added noise", maker<CFilterNoise>(), 34226, 559, 240, ints({3130, 20, 7})},
        {"scratch-noise removal", maker<CFilterScratchnoise>(), 34227, 558, 239, ints({3126, 1, 1})},
    };
}

} // namespace dialog_census
