#pragma once
// The edge and noise filters' commands: noise removal runs at once; the
// others render their current record on the stand-in until their dialogs
// land. registerPhotoNoiseCommands enters this family and the photo one.
#include "filters/dialogs/commands/PhotoCommands.h"
#include "filters/dialogs/model/NoiseEngineFactory.h"

template <class R, int Id, int Kind>
struct NoiseRecordTraits : RecordCommandTraits<R, Id, Kind> {
    static QV::Pinsel::Filter* engineFor(const R& r) { return QV::NoiseEngineFactory::engineFor(&r); }
};

using OutlineSamplingCommandTraits = NoiseRecordTraits<QV::FilterOutlineSamplingParam, 34209, 555>;
using OutlineEmphasisCommandTraits = NoiseRecordTraits<QV::FilterOutlineEmphasisParam, 34210, 556>;
using ScratchnoiseCommandTraits = NoiseRecordTraits<QV::FilterScratchnoiseParam, 34227, 558>;
using AddNoiseCommandTraits = NoiseRecordTraits<QV::FilterNoiseParam, 34226, 559>;

class CFilterOutlineSampling : public CFilterStandIn<OutlineSamplingCommandTraits> {};
class CFilterOutlineEmphasis : public CFilterStandIn<OutlineEmphasisCommandTraits> {};
class CFilterScratchnoise : public CFilterStandIn<ScratchnoiseCommandTraits> {};
class CFilterNoise : public CFilterStandIn<AddNoiseCommandTraits> {};

class FilterViewHook;

inline constexpr int kNoiseRemovalId = 34225;
inline constexpr int kNoiseRemovalMacroKind = 557;

// Noise removal: the fixed 3 x 3 median at once through the main engine;
// the current and the last filter are set before it runs.
bool runNoiseRemoval(FilterViewHook* view);

void registerPhotoNoiseCommands();
