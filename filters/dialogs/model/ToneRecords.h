/*
 * Plain parameter records for tone, outline and noise filters, each with its own tag and ready
 * defaults, together with functions that store, check and limit them. A record comes from
 * defaults() or, for the kinds with a block form, from decodeRecord, and encodeRecord turns it
 * back into a block. withinLists tells whether its choices exist, and sanitize moves its values
 * into range. Field order matters to this code, so sizes and offsets are pinned by static_asserts.
 */
#pragma once
// The parameter records of solarisation, outline extraction and emphasis,
// added noise and scratch-noise removal: signed 32-bit fields, tag first.
#include <array>
#include <cstddef>
#include <cstdint>

namespace QV {

// Two-tone, posterise, brightness maximum and minimum, interlace and
// scroll. Each has its little-endian block form (RecordBlock): encode writes
// the record's size in bytes, decode refuses another size or tag.

struct FilterNichiParam {
    // The tag identifies the kind of record. Interlace and contrast records are 12 bytes long too,
    // so the size alone would not tell them apart.
    static constexpr int32_t kTag = 3570;
    // These limits belong to level; method has its own range, 0..7.
    static constexpr int32_t kMin = 1, kMax = 254;
    // Filled in by default, so a record from defaults() already carries the tag its decoder looks
    // for.
    int32_t tag = kTag;
    int32_t level = 128;   // threshold, 1..254 as used
    int32_t method = 0;    // 0 threshold, 1 error diffusion, 2..7 ordered dither
    // Pointers to the members in declaration order, tag first, so generic code can walk the fields
    // without naming them. A new int32_t field has to be added here as well.
    static constexpr std::array<int32_t FilterNichiParam::*, 3> kFields{&FilterNichiParam::tag, &FilterNichiParam::level,
                                                                         &FilterNichiParam::method};
    static FilterNichiParam defaults() { return {}; }
};
// Three 4-byte fields lie at 0, 4 and 8 with no padding. sanitize fills the members by position,
// so a reordering would mix up its values; this assertion stops the build first.
static_assert(sizeof(FilterNichiParam) == 12 && offsetof(FilterNichiParam, level) == 4 &&
              offsetof(FilterNichiParam, method) == 8);

struct FilterPostalizationParam {
    static constexpr int32_t kTag = 3159;
    // sanitize lets through no fewer than two levels: 0 and 1 become 2, and 300 becomes 255.
    static constexpr int32_t kMin = 2, kMax = 255;
    int32_t tag = kTag;
    int32_t levels = 16;   // 2..255 as used
    static constexpr std::array<int32_t FilterPostalizationParam::*, 2> kFields{&FilterPostalizationParam::tag,
                                                                                 &FilterPostalizationParam::levels};
    static FilterPostalizationParam defaults() { return {}; }
};
static_assert(sizeof(FilterPostalizationParam) == 8 && offsetof(FilterPostalizationParam, levels) == 4);

// The layout equals that of FilterMinOfLightParam. A block of either kind is 8 bytes, and the tag,
// 3137 or 3140, decides whether a decoder takes it.
struct FilterMaxOfLightParam {
    static constexpr int32_t kTag = 3137;
    static constexpr int32_t kMin = 1, kMax = 10;
    int32_t tag = kTag;
    int32_t radius = 5;   // 1..10 as used
    static constexpr std::array<int32_t FilterMaxOfLightParam::*, 2> kFields{&FilterMaxOfLightParam::tag,
                                                                              &FilterMaxOfLightParam::radius};
    static FilterMaxOfLightParam defaults() { return {}; }
};
static_assert(sizeof(FilterMaxOfLightParam) == 8 && offsetof(FilterMaxOfLightParam, radius) == 4);

// Being a type of its own, it selects its own overloads of encodeRecord, decodeRecord and
// sanitize, although its members match those of FilterMaxOfLightParam.
struct FilterMinOfLightParam {
    static constexpr int32_t kTag = 3140;
    static constexpr int32_t kMin = 1, kMax = 10;
    int32_t tag = kTag;
    int32_t radius = 5;
    static constexpr std::array<int32_t FilterMinOfLightParam::*, 2> kFields{&FilterMinOfLightParam::tag,
                                                                              &FilterMinOfLightParam::radius};
    static FilterMinOfLightParam defaults() { return {}; }
};
static_assert(sizeof(FilterMinOfLightParam) == 8 && offsetof(FilterMinOfLightParam, radius) == 4);

// Both values are choices, not amounts, so withinLists tests both and no kMin or kMax is needed.
struct FilterInterlaceParam {
    static constexpr int32_t kTag = 3143;
    int32_t tag = kTag;
    int32_t baseLine = 0;   // 0 keeps the even rows, 1 the odd rows
    int32_t method = 0;     // 0 average, 1 copy
    static constexpr std::array<int32_t FilterInterlaceParam::*, 3> kFields{
        &FilterInterlaceParam::tag, &FilterInterlaceParam::baseLine, &FilterInterlaceParam::method};
    static FilterInterlaceParam defaults() { return {}; }
};
static_assert(sizeof(FilterInterlaceParam) == 12 && offsetof(FilterInterlaceParam, baseLine) == 4 &&
              offsetof(FilterInterlaceParam, method) == 8);

// There is no kFields here, since 16-bit colour arrays do not fit a list of int32_t members.
// encodeRecord and decodeRecord name each field instead, so a new field has to be added to both.
struct FilterScrollParam {
    static constexpr int32_t kTag = 3148;
    int32_t tag = kTag;
    // Shifts may be negative. sanitize holds dx and dy to -8000..8000, and withinLists does not
    // look at them.
    int32_t dx = 0;
    int32_t dy = 0;
    int32_t background = 0;   // 0 none, 1 wrap, 2 drawing colour, 3 background colour
    // Channels are 16 bits wide, so 0xFFFF is full alpha and the default is opaque black.
    uint16_t drawing[4] = {0, 0, 0, 0xFFFF};      // R, G, B, A
    uint16_t backColour[4] = {0, 0, 0, 0xFFFF};
    static FilterScrollParam defaults() { return {}; }
};
// The int32_t fields take bytes 0..15, drawing 16..23 and backColour 24..31. The scroll encoder
// and decoder use these offsets as literal numbers, so they have to change together.
static_assert(sizeof(FilterScrollParam) == 32 && offsetof(FilterScrollParam, background) == 12 &&
              offsetof(FilterScrollParam, drawing) == 16 && offsetof(FilterScrollParam, backColour) == 24);

// out needs room for the whole record, from 8 bytes for the single-value kinds up to 32 for
// scroll; no length is passed that could be checked.
void encodeRecord(const FilterNichiParam& r, uint8_t* out);
void encodeRecord(const FilterPostalizationParam& r, uint8_t* out);
void encodeRecord(const FilterMaxOfLightParam& r, uint8_t* out);
void encodeRecord(const FilterMinOfLightParam& r, uint8_t* out);
void encodeRecord(const FilterInterlaceParam& r, uint8_t* out);
void encodeRecord(const FilterScrollParam& r, uint8_t* out);
// The type of out picks the decoder, so the caller has to know which kind it expects. The result
// has to be tested before out is used.
bool decodeRecord(const void* block, int size, FilterNichiParam& out);
bool decodeRecord(const void* block, int size, FilterPostalizationParam& out);
bool decodeRecord(const void* block, int size, FilterMaxOfLightParam& out);
bool decodeRecord(const void* block, int size, FilterMinOfLightParam& out);
bool decodeRecord(const void* block, int size, FilterInterlaceParam& out);
bool decodeRecord(const void* block, int size, FilterScrollParam& out);

// Brightness and contrast in 1/256 steps; the dialog shows them in per cent.
struct FilterContrastParam {
    static constexpr int32_t kTag = 3273;
    // 256 stands for a whole, so 128 is 50 per cent and -256 is -100 per cent. The limits serve
    // both contrast and brightness.
    static constexpr int32_t kMin = -256, kMax = 256;
    int32_t tag = kTag;
    int32_t contrast = 0;
    int32_t brightness = 0;
    static constexpr std::array<int32_t FilterContrastParam::*, 3> kFields{
        &FilterContrastParam::tag, &FilterContrastParam::contrast, &FilterContrastParam::brightness};
    static FilterContrastParam defaults() { return {}; }
};
static_assert(sizeof(FilterContrastParam) == 12 && offsetof(FilterContrastParam, contrast) == 4 &&
              offsetof(FilterContrastParam, brightness) == 8);
void encodeRecord(const FilterContrastParam& r, uint8_t* out);
bool decodeRecord(const void* block, int size, FilterContrastParam& out);

// A direction of 2 shows how the two checks differ: withinLists reports false, while sanitize
// makes it 1.
struct FilterSolarizationParam {
    static constexpr int32_t kTag = 3250;
    int32_t tag = kTag;
    int32_t direction = 0;   // 0 towards bright, 1 towards dark
    static constexpr std::array<int32_t FilterSolarizationParam::*, 2> kFields{&FilterSolarizationParam::tag,
                                                                                &FilterSolarizationParam::direction};
    static FilterSolarizationParam defaults() { return {}; }
};
static_assert(sizeof(FilterSolarizationParam) == 8 && offsetof(FilterSolarizationParam, direction) == 4);

// The method is a list position. For 6, sanitize gives 5, which is a different method and not
// merely a nearby amount, so withinLists should be asked first.
struct FilterOutlineSamplingParam {
    static constexpr int32_t kTag = 3300;
    int32_t tag = kTag;
    int32_t method = 0;   // 0..5
    static constexpr std::array<int32_t FilterOutlineSamplingParam::*, 2> kFields{
        &FilterOutlineSamplingParam::tag, &FilterOutlineSamplingParam::method};
    static FilterOutlineSamplingParam defaults() { return {}; }
};
static_assert(sizeof(FilterOutlineSamplingParam) == 8 && offsetof(FilterOutlineSamplingParam, method) == 4);

// Strength is an amount with no list behind it, so clamping is enough: 0 becomes 1 and 250 becomes
// 100.
struct FilterOutlineEmphasisParam {
    static constexpr int32_t kTag = 3302;
    static constexpr int32_t kMin = 1, kMax = 100;
    int32_t tag = kTag;
    int32_t strength = 50;
    static constexpr std::array<int32_t FilterOutlineEmphasisParam::*, 2> kFields{
        &FilterOutlineEmphasisParam::tag, &FilterOutlineEmphasisParam::strength};
    static FilterOutlineEmphasisParam defaults() { return {}; }
};
static_assert(sizeof(FilterOutlineEmphasisParam) == 8 && offsetof(FilterOutlineEmphasisParam, strength) == 4);

// Both two-way choices are kept as int32_t, not bool, so the record stays a row of equal 4-byte
// fields that kFields can list.
struct FilterScratchnoiseParam {
    static constexpr int32_t kTag = 3126;
    int32_t tag = kTag;
    int32_t direction = 0;   // 0 along rows, 1 along columns
    int32_t smoothing = 0;   // 0 or 1
    static constexpr std::array<int32_t FilterScratchnoiseParam::*, 3> kFields{
        &FilterScratchnoiseParam::tag, &FilterScratchnoiseParam::direction, &FilterScratchnoiseParam::smoothing};
    static FilterScratchnoiseParam defaults() { return {}; }
};
static_assert(sizeof(FilterScratchnoiseParam) == 12 && offsetof(FilterScratchnoiseParam, direction) == 4 &&
              offsetof(FilterScratchnoiseParam, smoothing) == 8);

// An amount and a choice together: kMin and kMax belong to density, which is only clamped, while
// colour is a list position that withinLists also tests.
struct FilterNoiseParam {
    static constexpr int32_t kTag = 3130;
    static constexpr int32_t kMin = 1, kMax = 100;
    int32_t tag = kTag;
    int32_t density = 50;
    int32_t colour = 0;   // 0..7
    static constexpr std::array<int32_t FilterNoiseParam::*, 3> kFields{&FilterNoiseParam::tag,
                                                                         &FilterNoiseParam::density,
                                                                         &FilterNoiseParam::colour};
    static FilterNoiseParam defaults() { return {}; }
};
static_assert(sizeof(FilterNoiseParam) == 12 && offsetof(FilterNoiseParam, density) == 4 &&
              offsetof(FilterNoiseParam, colour) == 8);

// Every field brought into its dialog's range, for a record that reaches an
// engine without its dialog.
FilterNichiParam sanitize(const FilterNichiParam& r);
// The sanitize functions return a copy and leave the argument alone. They do not correct the tag,
// so they are no substitute for checking it.
FilterPostalizationParam sanitize(const FilterPostalizationParam& r);
FilterContrastParam sanitize(const FilterContrastParam& r);
FilterMaxOfLightParam sanitize(const FilterMaxOfLightParam& r);
FilterMinOfLightParam sanitize(const FilterMinOfLightParam& r);
FilterInterlaceParam sanitize(const FilterInterlaceParam& r);
// The colours pass unchanged, as a uint16_t cannot leave the channel range.
FilterScrollParam sanitize(const FilterScrollParam& r);
FilterSolarizationParam sanitize(const FilterSolarizationParam& r);
FilterOutlineSamplingParam sanitize(const FilterOutlineSamplingParam& r);
FilterOutlineEmphasisParam sanitize(const FilterOutlineEmphasisParam& r);
FilterScratchnoiseParam sanitize(const FilterScratchnoiseParam& r);
FilterNoiseParam sanitize(const FilterNoiseParam& r);

// Whether every field that indexes a list or picks a radio button lies
// inside it; a block that fails is refused from outside.
bool withinLists(const FilterNichiParam& r);
// Records that hold only amounts, such as posterise and outline emphasis, have no overload,
// because sanitize can bring them into range without changing a choice.
bool withinLists(const FilterInterlaceParam& r);
bool withinLists(const FilterScrollParam& r);
bool withinLists(const FilterSolarizationParam& r);
bool withinLists(const FilterOutlineSamplingParam& r);
bool withinLists(const FilterScratchnoiseParam& r);
bool withinLists(const FilterNoiseParam& r);

// The preview of scroll compares the tag, the shifts and the background,
// not the colours.
bool recordsDiffer(const FilterScrollParam& a, const FilterScrollParam& b);

} // namespace QV
