#pragma once
// The numbers of edit boxes: leading blanks, an optional sign and decimal
// digits; the first other character ends the number, no digits read as 0.
// Values saturate; the fractional form never yields an infinity or a NaN.
#include <cstdint>
#include <string>

namespace QV::DialogNumbers {

int32_t parseInt(const char* text);
// The same with an optional decimal fraction ("12.5", ".5", "3.").
double parseFraction(const char* text);
int32_t clamp(int32_t value, int32_t low, int32_t high);
// Signed decimal text, as setDlgItemNumber writes it.
std::string text(int32_t value);

} // namespace QV::DialogNumbers
