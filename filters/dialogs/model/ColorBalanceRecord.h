#pragma once
// The colour balance record: the tonal range in force and its three
// opposing colour pairs, each -100..100.
#include <array>
#include <cstddef>
#include <cstdint>

namespace QV {

struct FilterColorBalanceParam {
    static constexpr int32_t kTag = 3264;
    static constexpr int32_t kMin = -100, kMax = 100;
    static constexpr int32_t kRanges = 3;   // shadows, midtones, highlights
    int32_t tag = kTag;
    int32_t range = 1;
    int32_t cyanRed = 0;
    int32_t magentaGreen = 0;
    int32_t yellowBlue = 0;
    static constexpr std::array<int32_t FilterColorBalanceParam::*, 5> kFields{
        &FilterColorBalanceParam::tag, &FilterColorBalanceParam::range, &FilterColorBalanceParam::cyanRed,
        &FilterColorBalanceParam::magentaGreen, &FilterColorBalanceParam::yellowBlue};
    static FilterColorBalanceParam defaults() { return {}; }
};
static_assert(sizeof(FilterColorBalanceParam) == 20 && offsetof(FilterColorBalanceParam, range) == 4 &&
              offsetof(FilterColorBalanceParam, cyanRed) == 8 && offsetof(FilterColorBalanceParam, yellowBlue) == 16);

void encodeRecord(const FilterColorBalanceParam& r, uint8_t* out);
bool decodeRecord(const void* block, int size, FilterColorBalanceParam& out);
FilterColorBalanceParam sanitize(const FilterColorBalanceParam& r);
bool withinLists(const FilterColorBalanceParam& r);

// The three triples a colour balance dialog keeps, one per range.
struct ColorBalanceTriples {
    int32_t values[9] = {};
    // Takes nine values in the order shadows, midtones, highlights, each
    // cyan-red, magenta-green, yellow-blue; then the record's range's
    // triple into the record (a range outside 0..2 takes nothing).
    void setAll(const int32_t nine[9], FilterColorBalanceParam& record);
    // The record's triple from the range's (range outside 0..2: nothing).
    void load(FilterColorBalanceParam& record) const;
    // One component (0 cyan-red, 1 magenta-green, 2 yellow-blue) of the
    // record's range.
    void store(const FilterColorBalanceParam& record, int component, int32_t value);
    void clearRange(int32_t range);
};

} // namespace QV
