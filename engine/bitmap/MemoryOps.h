#pragma once
// Memory primitives used throughout the program.
#include <cstdint>

namespace QV {

// Sets n bytes to the value; nothing when n <= 0. Returns destination.
void* fillBytes(void* destination, uint8_t value, int n);
// Copies n 16-bit samples; the areas do not overlap.
void copyWords(uint16_t* destination, const uint16_t* source, int n);

} // namespace QV
