/*
 * Checks the list indexes of the tile, twist and patchwork records and maps tile and patchwork
 * indexes to the numbers their engines use.
 */
#include "filters/dialogs/model/BlockRecords.h"

namespace QV::BlockRecords {

int32_t tileShapeCode(int32_t i)
{
    // List order squares, triangles, diamonds, hexagons; the engine counts
    // triangles first.
    static constexpr int32_t kCodes[FilterTileParam::kShapes] = {1, 0, 2, 3};
    return i >= 0 && i < FilterTileParam::kShapes ? kCodes[i] : -1;
}

int32_t tileBackgroundCode(int32_t i)
{
    // The codes run in reverse of the list: index 0 gives 4, index 4 gives 0.
    return i >= 0 && i < FilterTileParam::kBackgrounds ? FilterTileParam::kBackgrounds - 1 - i : -1;
}

int32_t patchworkKind(int32_t shape)
{
    return shape == 0 ? 1 : shape == 1 ? 0 : -1;
}

bool indexesValid(const FilterTileParam& r)
{
    // Reuses the lookups, so an index is valid exactly when it has a code.
    return tileShapeCode(r.shape) >= 0 && tileBackgroundCode(r.background) >= 0;
}

bool indexesValid(const FilterTwistParam& r) { return r.direction >= 0 && r.direction < FilterTwistParam::kDirections; }

bool indexesValid(const FilterPatchworkParam& r)
{
    return patchworkKind(r.shape) >= 0 && r.type >= 0 && r.type < FilterPatchworkParam::kTypes;
}

} // namespace QV::BlockRecords
