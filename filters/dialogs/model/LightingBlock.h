#pragma once
// The lighting filter's parameter block: the light list (record 0 a
// placeholder that never lights), the ambient light and the divisor, and
// its tagless byte form of 72 x count + 76 bytes.
#include <cstdint>
#include <vector>

#include "filters/engines/lighting/LightSourceParam.h"

namespace QV {

struct FilterLightingParam {
    static constexpr int32_t kTag = 3430;
    static constexpr int kRecordBytes = 72;
    // Lights besides the placeholder.
    static constexpr int kMaxLights = 100;

    int32_t tag = kTag;
    std::vector<LightSourceParam> lights;
    LightSourceParam ambient;
    float divisor = 30.0f;

    static FilterLightingParam defaults();
    static LightSourceParam placeholder();
    bool operator==(const FilterLightingParam&) const = default;
};

// Whether the preview must run again: the tag, the count, the divisor or a
// record's kind, place, target, height, strength, colour and the angle or
// width its kind uses.
bool recordsDiffer(const FilterLightingParam& a, const FilterLightingParam& b);
// The block interface of the record dialogs (the block has no fixed size:
// the lighting dialog answers its own size).
bool decodeRecord(const void* block, int size, FilterLightingParam& out);

namespace LightingBlock {

// One record, field by field; the two padding bytes are written as zero.
void putRecord(const LightSourceParam& light, uint8_t* out);
// False when its tilt or azimuth is not finite.
bool getRecord(const uint8_t* in, LightSourceParam& light);

int sizeOf(const FilterLightingParam& block);
// False unless size is exactly sizeOf(block).
bool write(const FilterLightingParam& block, uint8_t* out, int size);
// Takes 72 x n + 4 bytes with 1 <= n <= 102 and every float finite; a list
// without records gets the placeholder. The tag is not touched. False
// leaves the block as it was.
bool read(const void* data, int size, FilterLightingParam& block);

} // namespace LightingBlock

} // namespace QV
