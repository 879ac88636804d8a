#pragma once
// Numbers held in tenths of a unit and written with one decimal ("12.5" is
// 125).
#include <string>

// "12.5", " 7", "3.", "12 " parse; "1.25", "1a", "12.5 " do not. At most
// the first 9 characters count. False leaves the value 0, as does a value
// beyond the int range.
bool parseTenthsText(const char* text, int& value);
// value / 10 and its tenths digit ("%ld.%01u").
std::string formatTenths(int value);
// "%11.1lf" without its leading blanks.
std::string formatTrimmed(double value);
// The range check's message with both bounds (in tenths).
std::string tenthsRangeMessage(int minValue, int maxValue);
