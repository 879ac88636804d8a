/*
 * Turns mosaic records into engine settings and keeps the dialog's sizes when the type changes.
 * typeRow is the table that settingsFor follows to choose the engine kind and the two sizes, and
 * patternFileOf then reads the finished settings. On the dialog side the seven types fall into
 * five groups, each with one remembered record in the shared state. onFirstConstruction has to
 * seed that state before changeType swaps records in and out of it.
 */
#include "filters/dialogs/model/MosaicRecord.h"

#include <algorithm>
#include <utility>

namespace QV::MosaicRecord {

namespace {

constexpr int32_t kKindTriangles = 0, kKindRectangles = 1, kKindHexagons = 2, kKindPolygons = 3,
                  kKindGradations = 4;
// Lies far above the triangle styles 0..2, so both fit in variant: style 2 with the phase set
// gives 0x4002.
constexpr int32_t kPhaseBit = 0x4000;
constexpr int32_t kTurned = 3;
constexpr int32_t kPolygonPatterns = 26, kGradationPatterns = 43, kHexagonMax = 64, kPatternSizeMin = 16;

} // namespace

TypeRow typeRow(int32_t type)
{
    switch (type) {
    case 0:
        return {kKindRectangles, 0, false, false};
    case 1:
        return {kKindTriangles, 0, true, false};
    case 2:
        return {kKindTriangles, 1, true, false};
    case 3:
        return {kKindTriangles, 2, true, false};
    case 4:
        return {kKindHexagons, 0, true, false};
    case 5:
        return {kKindPolygons, 0, false, true};
    case 6:
        return {kKindGradations, 0, false, true};
    default:
        return {kKindTriangles, 0, false, false};
    }
}

// The order matters: the pattern minimums come first, then the swap for rectangles, and the
// general 1..250 clamp last, on the sizes as the engine will get them.
MosaicEngineSettings settingsFor(const FilterMozaicParam& r)
{
    const TypeRow row = typeRow(r.type);
    MosaicEngineSettings s;
    s.kind = row.kind;
    s.variant = row.style;
    s.a = r.first;
    s.b = row.bFromFirst ? r.first : r.second;
    if (row.patternSizes) {
        s.a = std::max(s.a, 1);
        s.b = std::max(s.b, kPatternSizeMin);
    }
    if (r.phase)
        s.variant |= kPhaseBit;
    if (s.kind == kKindRectangles) {
        // Taller cells are made as wider ones on the turned picture.
        if (s.a < s.b) {
            std::swap(s.a, s.b);
            s.orientation = kTurned;
        }
    } else if (r.rotate) {
        s.orientation = kTurned;
    }
    s.a = std::clamp(s.a, 1, FilterMozaicParam::kEditMax);
    s.b = std::clamp(s.b, 1, FilterMozaicParam::kEditMax);
    return s;
}

int patternFileOf(const MosaicEngineSettings& s)
{
    return s.kind == kKindPolygons ? 1 : s.kind == kKindGradations ? 2 : 0;
}

// The three triangle types share group 1, so they also share one remembered record.
int groupOf(int32_t type)
{
    static constexpr int kGroupOf[FilterMozaicParam::kTypes] = {0, 1, 1, 1, 2, 3, 4};
    return type >= 0 && type < FilterMozaicParam::kTypes ? kGroupOf[type] : -1;
}

TypeView viewOf(int32_t type)
{
    TypeView v{"横幅", "縦幅", type != 0, type < 4, type == 0 || type == 5 || type == 6,
               1, FilterMozaicParam::kSliderMax, 1, FilterMozaicParam::kSliderMax};
    switch (type) {
    case 1:
    case 2:
    case 3:
        v.firstLabel = "幅";
        v.firstMin = 2;
        break;
    case 4:
        v.firstLabel = "ﾀｲﾌﾟ";
        v.firstMax = kHexagonMax;
        break;
    case 5:
    case 6:
        v.firstLabel = "ﾀｲﾌﾟ";
        v.secondLabel = "幅";
        v.firstMax = type == 5 ? kPolygonPatterns : kGradationPatterns;
        v.secondMin = kPatternSizeMin;
        break;
    default:
        break;
    }
    return v;
}

// Triangle heights and pattern sizes are raised to their minimum, but a hexagon value or pattern
// number above its range goes back to 1 instead of to the maximum: polygon pattern 30 becomes 1,
// not 26.
void correctSizes(FilterMozaicParam& r)
{
    switch (r.type) {
    case 1:
    case 2:
    case 3:
        r.first = std::max(r.first, 2);
        break;
    case 4:
        if (r.first > kHexagonMax)
            r.first = 1;
        break;
    case 5:
    case 6:
        if (r.first > (r.type == 5 ? kPolygonPatterns : kGradationPatterns))
            r.first = 1;
        r.second = std::max(r.second, kPatternSizeMin);
        break;
    default:
        break;
    }
}

FilterMozaicParam defaultsFor(int32_t type)
{
    FilterMozaicParam r;
    r.type = type;
    r.first = type == 4 ? 5 : type == 5 || type == 6 ? 1 : 16;
    return r;
}

DialogState& state()
{
    static DialogState s;
    return s;
}

void resetForTest() { state() = DialogState(); }

void onFirstConstruction()
{
    DialogState& s = state();
    // Later dialogs in the same run return here, which keeps what the user last set in each group.
    if (!s.firstTime)
        return;
    s.firstTime = false;
    static constexpr int32_t kTypeOf[kGroups] = {0, 1, 4, 5, 6};
    static constexpr int32_t kFirstOf[kGroups] = {16, 16, 5, 1, 1};
    for (int g = 0; g < kGroups; ++g) {
        s.remembered[size_t(g)] = FilterMozaicParam();
        s.remembered[size_t(g)].type = kTypeOf[g];
        s.remembered[size_t(g)].first = kFirstOf[g];
    }
}

void changeType(FilterMozaicParam& current, int32_t selected)
{
    DialogState& s = state();
    const int from = groupOf(current.type), to = groupOf(selected);
    // Saving comes before restoring. Within one group, such as type 1 to 2, the record is stored
    // and read straight back, so its sizes, rotation and phase carry over.
    if (from >= 0)
        s.remembered[size_t(from)] = current;
    if (to >= 0)
        current = s.remembered[size_t(to)];
    // The restored record may hold another type of its group, and correctSizes picks its rule by
    // type, so the selected type is set first.
    current.type = selected;
    correctSizes(current);
}

} // namespace QV::MosaicRecord
