#pragma once
// The edge and noise filters' commands: noise removal runs at once; the
// others open their dialogs. registerPhotoNoiseCommands enters this family and the photo one.
#include "filters/dialogs/commands/PhotoCommands.h"
#include "filters/dialogs/model/NoiseEngineFactory.h"
#include "filters/dialogs/tone/FilterNoiseDlg.h"
#include "filters/dialogs/tone/FilterOutlineEmphasisDlg.h"
#include "filters/dialogs/tone/FilterOutlineSamplingDlg.h"
#include "filters/dialogs/tone/FilterScratchnoiseDlg.h"

template <class R, int Id, int Kind>
using NoiseRecordTraits = FilterCommandTraits<Id, Kind, R, QV::NoiseEngineFactory::engineFor>;

using OutlineSamplingCommandTraits = NoiseRecordTraits<QV::FilterOutlineSamplingParam, 34209, 555>;
using OutlineEmphasisCommandTraits = NoiseRecordTraits<QV::FilterOutlineEmphasisParam, 34210, 556>;
using ScratchnoiseCommandTraits = NoiseRecordTraits<QV::FilterScratchnoiseParam, 34227, 558>;
using AddNoiseCommandTraits = NoiseRecordTraits<QV::FilterNoiseParam, 34226, 559>;

class CFilterOutlineSampling : public CFilterCommand<FilterOutlineSamplingDlg, OutlineSamplingCommandTraits> {};
class CFilterOutlineEmphasis : public CFilterCommand<FilterOutlineEmphasisDlg, OutlineEmphasisCommandTraits> {};
class CFilterScratchnoise : public CFilterCommand<FilterScratchnoiseDlg, ScratchnoiseCommandTraits> {};
class CFilterNoise : public CFilterCommand<FilterNoiseDlg, AddNoiseCommandTraits> {};

class FilterViewHook;

inline constexpr int kNoiseRemovalId = 34225;
inline constexpr int kNoiseRemovalMacroKind = 557;

// Noise removal: the fixed 3 x 3 median at once through the main engine;
// the current and the last filter are set before it runs.
bool runNoiseRemoval(FilterViewHook* view);

void registerPhotoNoiseCommands();
