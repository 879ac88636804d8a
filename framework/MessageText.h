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
    // The box wraps a line wider than its text area once more, and its own
    // breaks fall before a '\\', parting a folder from its separator: the
    // lines made here stay within that area, 176 dialog units of the box's
    // font (and half the screen).
    static constexpr int kBoxTextUnits = 176;
    static int BoxTextWidth(HDC dc);
    // Fit with the message box font, within the box's text area.
    static std::string ForBox(const char* text);
};
} // namespace fw
