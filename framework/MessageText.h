#pragma once
// The text of a message box broken so that the box fits the screen: a
// long path has no spaces for the box's own wrapping to break at.
#include <windows.h>

#include <string>

namespace fw {
class MessageText {
public:
    // Lines wider than maxWidth on dc are broken, after a '\\' where one
    // lies in the line's second half, else after the last whole character
    // that fits; a double-byte character is never split. A line that names
    // a path keeps within pathWidth when that is narrower.
    static std::string Fit(const char* text, HDC dc, int maxWidth, int pathWidth = 0);
    // The box's text area: 176 dialog units of its font. The box wraps a
    // wider line once more, its own breaks falling before a '\\' and
    // parting a folder from its separator; text without a path it wraps
    // well at its spaces and between words.
    static constexpr int kBoxTextUnits = 176;
    static int BoxTextWidth(HDC dc);
    // Fit with the message box font, half the screen wide at most and a
    // path within the box's text area.
    static std::string ForBox(const char* text);
};
} // namespace fw
