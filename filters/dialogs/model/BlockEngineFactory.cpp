/*
 * Turns a stored mosaic or block record into a newly allocated filter engine. Each engineFor
 * checks the pointer and the tag, and the tile, twist and patchwork ones their list indexes too,
 * before any field is used. Numbers are then clamped and list indexes translated into engine
 * codes, while a mosaic gets its settings from MosaicRecord. For a mosaic that needs a pattern
 * file, readPattern has to run first, and its result goes to engineFor as a shared pointer.
 */
#include "filters/dialogs/model/BlockEngineFactory.h"

#include <algorithm>

#include "filters/engines/blocks/FilterBead.h"
#include "filters/engines/blocks/FilterCircle.h"
#include "filters/engines/blocks/FilterMozaics.h"
#include "filters/engines/blocks/FilterPatchwork.h"
#include "filters/engines/blocks/FilterTile.h"
#include "filters/engines/blocks/FilterTwist.h"

namespace QV::BlockEngineFactory {

Pinsel::Filter* engineFor(const FilterMozaicParam* r, std::shared_ptr<const MozPattern> pattern)
{
    if (!r || r->tag != FilterMozaicParam::kTag)
        return nullptr;
    const MosaicEngineSettings s = MosaicRecord::settingsFor(*r);
    // The pattern is handed on only when the settings name a pattern file; otherwise the engine
    // gets null, even if the caller supplied one.
    return new FilterMozaicWithData(s.kind, s.a, s.b, s.variant, s.orientation,
                                    MosaicRecord::patternFileOf(s) ? std::move(pattern) : nullptr);
}

Pinsel::Filter* engineFor(const FilterTileParam* r)
{
    // The index check has to come before the code lookups below, which answer -1 for an index
    // outside its list.
    if (!r || r->tag != FilterTileParam::kTag || !BlockRecords::indexesValid(*r))
        return nullptr;
    // Numbers out of range are pulled to the nearest limit, not refused: a size of 500 becomes
    // 200, a moving of -5 becomes 0.
    return new FilterTileWithData(std::clamp(r->size, FilterTileParam::kSizeMin, FilterTileParam::kSizeMax),
                                  std::clamp(r->moving, FilterTileParam::kMovingMin, FilterTileParam::kMovingMax),
                                  BlockRecords::tileBackgroundCode(r->background),
                                  BlockRecords::tileShapeCode(r->shape), Color16(r->drawR, r->drawG, r->drawB, r->drawA),
                                  Color16(r->backR, r->backG, r->backB, r->backA));
}

Pinsel::Filter* engineFor(const FilterTwistParam* r)
{
    if (!r || r->tag != FilterTwistParam::kTag || !BlockRecords::indexesValid(*r))
        return nullptr;
    return new FilterTwistWithData(r->direction,
                                   std::clamp(r->size, FilterTwistParam::kSizeMin, FilterTwistParam::kSizeMax));
}

Pinsel::Filter* engineFor(const FilterPatchworkParam* r)
{
    if (!r || r->tag != FilterPatchworkParam::kTag || !BlockRecords::indexesValid(*r))
        return nullptr;
    // The two fields work in opposite senses: a non-zero phase sets its flag, but variation is set
    // when steady is 0. A default record, with both at 0, therefore gives kVariation alone.
    const int flags = (r->phase ? FilterPatchwork::kPhase : 0) | (r->steady == 0 ? FilterPatchwork::kVariation : 0);
    return new FilterPatchworkWithData(
        BlockRecords::patchworkKind(r->shape),
        std::clamp(r->size, FilterPatchworkParam::kSizeMin, FilterPatchworkParam::kSizeMax), r->type,
        std::clamp(r->threshold, FilterPatchworkParam::kThresholdMin, FilterPatchworkParam::kThresholdMax), flags);
}

// Only the low byte of each flag field counts: 0x100 reads as off, 0x101 as on.
Pinsel::Filter* engineFor(const FilterBeadParam* r)
{
    if (!r || r->tag != FilterBeadParam::kTag)
        return nullptr;
    // The flags are the low bytes of their fields.
    return new FilterBeadWithData(std::clamp(r->size, FilterBeadParam::kSizeMin, FilterBeadParam::kSizeMax),
                                  (r->transparent & 0xFF) != 0, (r->keepTexture & 0xFF) != 0);
}

Pinsel::Filter* engineFor(const FilterCircleParam* r)
{
    if (!r || r->tag != FilterCircleParam::kTag)
        return nullptr;
    return new FilterCircleWithData(
        std::clamp(r->size, FilterCircleParam::kSizeMin, FilterCircleParam::kSizeMax),
        std::clamp(r->magnification, FilterCircleParam::kMagnificationMin, FilterCircleParam::kMagnificationMax));
}

// Never null, so readPattern can append the result to the folder without a check.
const char* patternFileName(int patternFile)
{
    return patternFile == 1 ? "Env\\Polygon.moz" : patternFile == 2 ? "Env\\Grad.moz" : "";
}

MozPatternFile::Status readPattern(const std::string& folder, const FilterMozaicParam& r, MozPattern& out)
{
    // Set before the early return, so a record that needs no file leaves with the fallback and Ok.
    out = MozPattern::fallback();
    const MosaicEngineSettings s = MosaicRecord::settingsFor(r);
    const int file = MosaicRecord::patternFileOf(s);
    if (!file)
        return MozPatternFile::Status::Ok;
    std::string path = folder + patternFileName(file);
#ifndef _WIN32
    // The names are written with backslashes; outside Windows every backslash in the path, the
    // folder's included, becomes a slash.
    std::replace(path.begin(), path.end(), '\\', '/');
#endif
    // The number passed is one less than the setting, so a setting of 1 asks for 0; the third
    // argument is true for file 2 alone.
    return MozPatternFile::load(path, s.a - 1, file == 2, out);
}

} // namespace QV::BlockEngineFactory
