#pragma once
// The text of the pickers' three value fields: how a 16-bit channel or an
// HSV integer is shown, and how a field's text is read back.
#include <string>

namespace tvcolor {

// The "Status" setting for channels of 48-bit documents.
enum ValueFormat : int {
    ValueFull = 0,     // 0..65535
    ValueDotted = 1,   // high.low, "255.255"
    ValueByte = 2,     // 0..255
};

// One field's text. HSV values are plain integers; a channel is shown as
// its high byte unless deep is set, then in the form valueFormat asks.
std::string formatColorValue(int value, bool isHsv, bool deep, int valueFormat);

// A channel field read as a 16-bit value, clamped to 0..65535. Without
// deep (or in the byte form) the text is a level 0..255 that is widened.
int parseColorValue(const char* text, bool deep, int valueFormat);

// An HSV field: a plain signed integer, 0 for text that is not one, not
// clamped (the caller knows the component).
int parseHsvValue(const char* text);

} // namespace tvcolor
