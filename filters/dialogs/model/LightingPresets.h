#pragma once
// The lighting dialog's preset files: the block as a parameter package
// (one set of twelve integers for every list record, the placeholder
// first, then the ambient) and back, every count, type and value checked.
#include <string>

#include "filters/dialogs/model/LightingBlock.h"
#include "filters/engines/lighting/LightDerivation.h"
#include "ui/common/params/ParamFile.h"

namespace QV::LightingPresets {

inline constexpr const char* kHeader = "ﾌｨﾙﾀ 照明効果 ver 1.0";
inline constexpr const char* kExtension = ".FLT";
inline constexpr const char* kLoadFailed = "ﾌｧｲﾙの読み込みに失敗しました";
inline constexpr const char* kNotLighting = "照明効果のﾌｧｲﾙではありません";
inline constexpr int kValuesPerSet = 12;

// Replaces the package's sets by the block's.
void toPackage(const FilterLightingParam& block, CParamPackage& package);

enum class Load { Loaded, NotLighting, Refused };
// Takes a loaded file into the block: the header must be ours; 2..102
// sets of exactly twelve integers; every value is held to its control's
// range; the list records are derived, the ambient is not. Anything but
// Loaded leaves the block as it was.
Load fromFile(const std::string& header, const CParamPackage& package, const LightPanelScale& panel,
              FilterLightingParam& block);

} // namespace QV::LightingPresets
