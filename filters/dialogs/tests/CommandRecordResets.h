/*
 * Puts the static dialog records back to their starting values, one function per group of
 * commands. Those records outlive any single command object, so values left by one test would
 * otherwise be seen by the next one in the same process. A new command with such a record needs
 * its reset added to the matching group.
 */
#pragma once
// The process-wide records of each command family back at their defaults,
// for the tests that start the program on a family.
#include "filters/dialogs/commands/ArtisticCommands.h"
#include "filters/dialogs/commands/BlurCommands.h"
#include "filters/dialogs/commands/NoiseCommands.h"
#include "filters/dialogs/commands/OtherCommands.h"
#include "filters/dialogs/commands/PhotoCommands.h"
#include "filters/dialogs/commands/ToneCommands.h"
#include "filters/engines/other/FilterScroll.h"

namespace filter_test {

// Covers the first twelve classes of the table in CensusRows.h, so interlace, custom kernel and
// scroll are reset here too.
inline void resetToneBlurRecords()
{
    CFilterNichi::resetForTest();
    CFilterPostalization::resetForTest();
    CFilterShadingGauss::resetForTest();
    CFilterShadingEdge::resetForTest();
    CFilterShadingNoEdge::resetForTest();
    CFilterUnSharpMask::resetForTest();
    CFilterSharpEdge::resetForTest();
    CFilterMaxOfLight::resetForTest();
    CFilterMinOfLight::resetForTest();
    CFilterInterlace::resetForTest();
    CFilterCustum::resetForTest();
    CFilterScroll::resetForTest();
}

// Covers the other twelve classes of that table, including both noise commands; a test that runs
// the whole table needs this function and resetToneBlurRecords().
inline void resetPhotoNoiseRecords()
{
    CFilterSoft::resetForTest();
    CFilterBlur::resetForTest();
    CFilterMirrage::resetForTest();
    CFilterMotionBlur::resetForTest();
    CFilterDash::resetForTest();
    CFilterLensFlare::resetForTest();
    CFilterCrossLight::resetForTest();
    CFilterSolarization::resetForTest();
    CFilterOutlineSampling::resetForTest();
    CFilterOutlineEmphasis::resetForTest();
    CFilterScratchnoise::resetForTest();
    CFilterNoise::resetForTest();
}

inline void resetArtisticRecords()
{
    FilterEmbossDlg::resetStaticsForTest();
    FilterDiffusionDlg::resetStaticsForTest();
    FilterOilpictureDlg::resetStaticsForTest();
    FilterScratchDlg::resetStaticsForTest();
    FilterByLineDlg::resetStaticsForTest();
    FilterBumpyDlg::resetStaticsForTest();
    FilterWoodcutDlg::resetStaticsForTest();
    FilterWindDlg::resetStaticsForTest();
    FilterThornDlg::resetStaticsForTest();
    FilterWrinklesDlg::resetStaticsForTest();
    FilterLightAndShadowDlg::resetStaticsForTest();
}

} // namespace filter_test
