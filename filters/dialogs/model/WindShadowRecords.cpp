#include "filters/dialogs/model/WindShadowRecords.h"

namespace QV {

int32_t FilterWindParam::engineCode(int32_t d)
{
    // Left and right walk rows (codes 2, 3), up and down columns (0, 1).
    constexpr int32_t kCodes[4] = {2, 0, 3, 1};
    return d >= 0 && d <= 3 ? kCodes[d] : -1;
}

int32_t FilterLightAndShadowParam::engineCode(int32_t d)
{
    constexpr int32_t kCodes[4] = {0, 1, 3, 2};
    return d >= 0 && d <= 3 ? kCodes[d] : -1;
}

bool withinLists(const FilterWindParam& r) { return r.direction >= 0 && r.direction <= 3; }

bool withinLists(const FilterLightAndShadowParam& r) { return r.direction >= 0 && r.direction <= 3; }

} // namespace QV
