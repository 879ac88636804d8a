#pragma once
// The glass filter's record, and per pattern type the rows the dialog
// shows (label, range, edit length) and the values a type change loads.
#include <array>
#include <cstddef>
#include <cstdint>

namespace QV {

struct FilterGlassParam {
    static constexpr int32_t kTag = 3480;
    static constexpr int kTypes = 9;
    int32_t tag = kTag;
    int32_t type = 0;
    int32_t value[4] = {50, 0, 0, 0};
    static FilterGlassParam defaults() { return {}; }
};
static_assert(sizeof(FilterGlassParam) == 24 && offsetof(FilterGlassParam, type) == 4 &&
              offsetof(FilterGlassParam, value) == 8);

void encodeRecord(const FilterGlassParam& r, uint8_t* out);
// Any type is taken: one outside the list draws and shows as type 0.
bool decodeRecord(const void* block, int size, FilterGlassParam& out);

// Whether a preview of b would differ from one of a.
inline bool recordsDiffer(const FilterGlassParam& a, const FilterGlassParam& b)
{
    return a.tag != b.tag || a.type != b.type || a.value[0] != b.value[0] || a.value[1] != b.value[1] ||
           a.value[2] != b.value[2] || a.value[3] != b.value[3];
}

namespace GlassRows {

// One slider row; a null label hides the row.
struct Row {
    const char* label;
    int32_t min, max;
    int editLength;
};

// The pattern's name in the list; type outside 0..8 reads as 0.
const char* name(int type);
// The type the dialog and the mapping use for a record's type.
inline int shownType(int type) { return type >= 0 && type < FilterGlassParam::kTypes ? type : 0; }
// Row k (0..3) of a type.
const Row& row(int type, int k);
// A typed value of row k clamped by the type; rows the type does not
// clamp pass it on.
int32_t clampTyped(int type, int k, int32_t value);
// Loads the values a type change gives; the others stay.
void loadDefaults(FilterGlassParam& r);

} // namespace GlassRows

} // namespace QV
