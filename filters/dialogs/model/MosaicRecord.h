#pragma once
// The mosaic filter's parameter record, how a record maps onto the engine,
// and the dialog's memory of the sizes last used with each group of types.
#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>

namespace QV {

struct FilterMozaicParam {
    static constexpr int32_t kTag = 3087;
    static constexpr int32_t kTypes = 7;
    static constexpr int32_t kEditMax = 250;
    static constexpr int32_t kSliderMax = 200;
    int32_t tag = kTag;
    int32_t type = 0;     // 0 rectangles, 1..3 triangles, 4 hexagons, 5 polygons, 6 gradations
    int32_t first = 16;   // cell width, triangle height, hexagon value or pattern number
    int32_t second = 16;  // cell height or pattern size
    int32_t rotate = 0;
    int32_t phase = 0;
    static constexpr std::tuple kFields{&FilterMozaicParam::tag,   &FilterMozaicParam::type,
                                        &FilterMozaicParam::first, &FilterMozaicParam::second,
                                        &FilterMozaicParam::rotate, &FilterMozaicParam::phase};
    static FilterMozaicParam defaults() { return {}; }
    bool operator==(const FilterMozaicParam&) const = default;
};
static_assert(sizeof(FilterMozaicParam) == 24 && offsetof(FilterMozaicParam, type) == 4 &&
              offsetof(FilterMozaicParam, first) == 8 && offsetof(FilterMozaicParam, second) == 12 &&
              offsetof(FilterMozaicParam, rotate) == 16 && offsetof(FilterMozaicParam, phase) == 20);

// Whether a preview of b would differ from one of a (every field).
inline bool recordsDiffer(const FilterMozaicParam& a, const FilterMozaicParam& b) { return !(a == b); }

// What the engine is built with.
struct MosaicEngineSettings {
    int32_t kind = 0;
    int32_t a = 1;
    int32_t b = 1;
    int32_t variant = 0;
    int32_t orientation = 0;
    bool operator==(const MosaicEngineSettings&) const = default;
};

namespace MosaicRecord {

// Record type -> engine kind, triangle style and which sizes become A and B.
struct TypeRow {
    int32_t kind, style;
    bool bFromFirst;     // B is the first size (triangles, hexagons)
    bool patternSizes;   // A at least 1, B at least 16
};
TypeRow typeRow(int32_t type);
MosaicEngineSettings settingsFor(const FilterMozaicParam& r);
// The pattern file a setting reads: 0 none, 1 polygons, 2 gradations.
int patternFileOf(const MosaicEngineSettings& s);

// The five type groups and their remembered records.
constexpr int kGroups = 5;
// -1 for a type outside the list.
int groupOf(int32_t type);

// The labels, enabled controls and slider ranges of a type.
struct TypeView {
    const char* firstLabel;
    const char* secondLabel;
    bool rotateEnabled, phaseEnabled, secondEnabled;
    int32_t firstMin, firstMax, secondMin, secondMax;
};
TypeView viewOf(int32_t type);
// Sizes out of their type's range corrected as the type change does.
void correctSizes(FilterMozaicParam& r);
FilterMozaicParam defaultsFor(int32_t type);

// The mosaic dialog's process-wide memory beside its current record.
struct DialogState {
    std::array<FilterMozaicParam, kGroups> remembered{};
    bool firstTime = true;
};
DialogState& state();
// Restores the program-start state.
void resetForTest();
// At the first construction of the dialog in a run: the remembered records
// take their types and first sizes.
void onFirstConstruction();
// The selection of the type list changed: the current record is saved into
// its group and the new group's record restored, then corrected.
void changeType(FilterMozaicParam& current, int32_t selected);

} // namespace MosaicRecord

} // namespace QV
