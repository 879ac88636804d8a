#pragma once
// Fill and copy primitives on non-overlapping memory. Counts are element
// counts; a count of 0 or less does nothing.
#include <cstdint>

namespace QV {

void fill32(uint32_t* dst, uint32_t value, int n);
void fill16(uint16_t* dst, uint16_t value, int n);
void copy32(uint32_t* dst, const uint32_t* src, int n);
void memCopy(void* dst, const void* src, int bytes);
void fillBlock16(uint16_t* dst, uint16_t value);
void copyBlock16(uint16_t* dst, const uint16_t* src);
void copyBlock8(uint8_t* dst, const uint8_t* src);

constexpr int kBlockSide = 64;
constexpr int kBlockSamples = 4096;

} // namespace QV
