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
    // that fits; a double-byte character is never split.
    static std::string Fit(const char* text, HDC dc, int maxWidth);
    // Fit with the message box font, half the screen wide at most.
    static std::string ForBox(const char* text);
};
} // namespace fw
