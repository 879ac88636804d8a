#pragma once
// Mosaic and block records become engines, each field clamped as its
// filter takes it. Null for a missing record, one with another tag, or one
// whose list indexes are outside their lists.
#include <memory>
#include <string>

#include "engine/tools/Filter.h"
#include "filters/dialogs/model/BlockRecords.h"
#include "filters/dialogs/model/MosaicRecord.h"
#include "filters/engines/blocks/MozPatternFile.h"

namespace QV::BlockEngineFactory {

// The mosaic takes the pattern its record names already read; null gives
// the plain-square fallback.
Pinsel::Filter* engineFor(const FilterMozaicParam* record, std::shared_ptr<const MozPattern> pattern = nullptr);
Pinsel::Filter* engineFor(const FilterTileParam* record);
Pinsel::Filter* engineFor(const FilterTwistParam* record);
Pinsel::Filter* engineFor(const FilterPatchworkParam* record);
Pinsel::Filter* engineFor(const FilterBeadParam* record);
Pinsel::Filter* engineFor(const FilterCircleParam* record);

// The file name of a mosaic pattern file under the program folder, and
// the pattern a record needs read from it (the fallback when the record
// needs none). folder ends with its separator.
const char* patternFileName(int patternFile);
MozPatternFile::Status readPattern(const std::string& folder, const FilterMozaicParam& record, MozPattern& out);

} // namespace QV::BlockEngineFactory
