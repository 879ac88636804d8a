/*
 * Limits size and ratio, passes jitter through unchanged and derives the border width from the
 * limited values.
 */
#include "filters/dialogs/model/StainedGlassRecord.h"

#include <algorithm>

namespace QV::StainedGlassRecord {

StainedGlassSettings settingsFor(const FilterStainedGlassParam& r)
{
    StainedGlassSettings s;
    s.size = r.size <= 4 ? 4 : r.size > 299 ? 300 : r.size;
    s.ratio = r.ratio < 1 ? 0 : r.ratio > 99 ? 100 : r.ratio;
    s.jitter = r.jitter;
    // Size 40 and ratio 20 give 20 * 10 * 0.01 = 2.0; ratio 1 would give 0.1 and is raised to 0.6.
    s.borderWidth = s.ratio != 0 ? std::max(0.6f, float(s.ratio) * (float(s.size) * 0.25f) * 0.01f) : 0.5f;
    return s;
}

} // namespace QV::StainedGlassRecord
