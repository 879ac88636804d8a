#pragma once
// The seven records of the curved-surface command, one per sub-type: the
// tag is the sub-type (3000 .. 3006). Signed 32-bit fields, little-endian;
// the raster record ends with two colours of four 16-bit halves.
#include <array>
#include <cstddef>
#include <cstdint>

namespace QV {

namespace CurveTag {
inline constexpr int32_t Spherize = 3000, Ripple = 3001, RippleQuarter = 3002, Zigzag = 3003, Eddy = 3004,
                         Pipe = 3005, Raster = 3006;
inline constexpr int32_t First = Spherize, Last = Raster;
inline bool valid(int32_t tag) { return tag >= First && tag <= Last; }
} // namespace CurveTag

struct CurveSpherizeParam {
    static constexpr int32_t kTag = CurveTag::Spherize;
    int32_t tag = kTag;
    int32_t shape = 0;   // 0 normal, 1 flat, 2 fish-eye
    int32_t strength = 100;
    static constexpr std::array<int32_t CurveSpherizeParam::*, 3> kFields{
        &CurveSpherizeParam::tag, &CurveSpherizeParam::shape, &CurveSpherizeParam::strength};
};
static_assert(sizeof(CurveSpherizeParam) == 12 && offsetof(CurveSpherizeParam, strength) == 8);

struct CurveRippleParam {
    static constexpr int32_t kTag = CurveTag::Ripple;
    int32_t tag = kTag;
    int32_t waves = 10;
    int32_t strength = 20;
    static constexpr std::array<int32_t CurveRippleParam::*, 3> kFields{
        &CurveRippleParam::tag, &CurveRippleParam::waves, &CurveRippleParam::strength};
};
static_assert(sizeof(CurveRippleParam) == 12 && offsetof(CurveRippleParam, strength) == 8);

struct CurveRippleQuarterParam {
    static constexpr int32_t kTag = CurveTag::RippleQuarter;
    int32_t tag = kTag;
    int32_t waves = 10;
    int32_t corner = 0;   // 0 top left, 1 bottom left, 2 top right, 3 bottom right
    int32_t strength = 20;
    static constexpr std::array<int32_t CurveRippleQuarterParam::*, 4> kFields{
        &CurveRippleQuarterParam::tag, &CurveRippleQuarterParam::waves, &CurveRippleQuarterParam::corner,
        &CurveRippleQuarterParam::strength};
};
static_assert(sizeof(CurveRippleQuarterParam) == 16 && offsetof(CurveRippleQuarterParam, corner) == 8 &&
              offsetof(CurveRippleQuarterParam, strength) == 12);

struct CurveZigzagParam {
    static constexpr int32_t kTag = CurveTag::Zigzag;
    int32_t tag = kTag;
    int32_t waves = 10;
    int32_t angle = 45;
    static constexpr std::array<int32_t CurveZigzagParam::*, 3> kFields{
        &CurveZigzagParam::tag, &CurveZigzagParam::waves, &CurveZigzagParam::angle};
};
static_assert(sizeof(CurveZigzagParam) == 12 && offsetof(CurveZigzagParam, angle) == 8);

struct CurveEddyParam {
    static constexpr int32_t kTag = CurveTag::Eddy;
    int32_t tag = kTag;
    int32_t angle = 180;
    static constexpr std::array<int32_t CurveEddyParam::*, 2> kFields{&CurveEddyParam::tag, &CurveEddyParam::angle};
};
static_assert(sizeof(CurveEddyParam) == 8 && offsetof(CurveEddyParam, angle) == 4);

struct CurvePipeParam {
    static constexpr int32_t kTag = CurveTag::Pipe;
    int32_t tag = kTag;
    int32_t direction = 0;   // 0 horizontal, 1 vertical
    int32_t wall = 0;        // combo index: 0 no wall, 1 wall
    int32_t curvature = 100;
    int32_t viewpoint = 100;
    static constexpr std::array<int32_t CurvePipeParam::*, 5> kFields{
        &CurvePipeParam::tag, &CurvePipeParam::direction, &CurvePipeParam::wall, &CurvePipeParam::curvature,
        &CurvePipeParam::viewpoint};
};
static_assert(sizeof(CurvePipeParam) == 20 && offsetof(CurvePipeParam, wall) == 8 &&
              offsetof(CurvePipeParam, curvature) == 12 && offsetof(CurvePipeParam, viewpoint) == 16);

struct CurveRasterParam {
    static constexpr int32_t kTag = CurveTag::Raster;
    int32_t tag = kTag;
    int32_t background = 0;   // 0 none, 1 repeat, 2 edge colour, 3 drawing colour, 4 background colour
    int32_t verticalOn = 1;
    int32_t verticalCount = 5;
    int32_t verticalWidth = 20;
    int32_t horizontalOn = 0;
    int32_t horizontalCount = 5;
    int32_t horizontalWidth = 20;
    uint16_t drawing[4] = {0, 0, 0, 0xFFFF};      // red, green, blue, alpha
    uint16_t backColour[4] = {0, 0, 0, 0xFFFF};
};
static_assert(sizeof(CurveRasterParam) == 48 && offsetof(CurveRasterParam, horizontalWidth) == 28 &&
              offsetof(CurveRasterParam, drawing) == 32 && offsetof(CurveRasterParam, backColour) == 40);

// The record size of a sub-type; 0 for a tag that is none.
int curveRecordSize(int32_t tag);

// Little-endian blocks. decodeRecord refuses another size or tag and a
// code outside its list (shape, corner, direction, background), which only
// a hand-edited record can hold.
void encodeRecord(const CurveSpherizeParam& r, uint8_t* out);
void encodeRecord(const CurveRippleParam& r, uint8_t* out);
void encodeRecord(const CurveRippleQuarterParam& r, uint8_t* out);
void encodeRecord(const CurveZigzagParam& r, uint8_t* out);
void encodeRecord(const CurveEddyParam& r, uint8_t* out);
void encodeRecord(const CurvePipeParam& r, uint8_t* out);
void encodeRecord(const CurveRasterParam& r, uint8_t* out);
bool decodeRecord(const void* block, int size, CurveSpherizeParam& out);
bool decodeRecord(const void* block, int size, CurveRippleParam& out);
bool decodeRecord(const void* block, int size, CurveRippleQuarterParam& out);
bool decodeRecord(const void* block, int size, CurveZigzagParam& out);
bool decodeRecord(const void* block, int size, CurveEddyParam& out);
bool decodeRecord(const void* block, int size, CurvePipeParam& out);
bool decodeRecord(const void* block, int size, CurveRasterParam& out);

// Whether a record's codes lie in their lists.
bool codesValid(const CurveSpherizeParam& r);
bool codesValid(const CurveRippleQuarterParam& r);
bool codesValid(const CurvePipeParam& r);
bool codesValid(const CurveRasterParam& r);

// All seven records, as the dialog keeps them.
struct CurveRecordSet {
    CurveSpherizeParam spherize;
    CurveRippleParam ripple;
    CurveRippleQuarterParam quarter;
    CurveZigzagParam zigzag;
    CurveEddyParam eddy;
    CurvePipeParam pipe;
    CurveRasterParam raster;

    // Runs f with the member of the tag's record; false (f not run) for a
    // tag that is none.
    template <class F>
    static bool forTag(int32_t tag, F&& f)
    {
        switch (tag) {
        case CurveTag::Spherize: f(&CurveRecordSet::spherize); return true;
        case CurveTag::Ripple: f(&CurveRecordSet::ripple); return true;
        case CurveTag::RippleQuarter: f(&CurveRecordSet::quarter); return true;
        case CurveTag::Zigzag: f(&CurveRecordSet::zigzag); return true;
        case CurveTag::Eddy: f(&CurveRecordSet::eddy); return true;
        case CurveTag::Pipe: f(&CurveRecordSet::pipe); return true;
        case CurveTag::Raster: f(&CurveRecordSet::raster); return true;
        default: return false;
        }
    }

    // The block of a sub-type's record (size from curveRecordSize); false
    // for a tag that is none.
    bool encode(int32_t tag, uint8_t* out) const;
    // Takes a block as the record of its tag; false (nothing changed) for a
    // block of another size, an unknown tag or a code outside its list.
    bool decode(const void* block, int size);
};

} // namespace QV
