/*
 * Bounds a gradation record's values for the dialog: a type becomes a list row or -1, so 6 gives
 * -1, and a size is held to 4..400.
 */
#include "filters/dialogs/model/LineGradationRecord.h"

namespace QV::LineGradationRecord {

int listRow(int32_t type) { return type >= 0 && type < FilterLineGradationParam::kTypesListed ? type : -1; }

int32_t sizeTyped(int32_t v)
{
    return v < FilterLineGradationParam::kSizeMin   ? FilterLineGradationParam::kSizeMin
           : v > FilterLineGradationParam::kSizeMax ? FilterLineGradationParam::kSizeMax
                                                    : v;
}

} // namespace QV::LineGradationRecord
