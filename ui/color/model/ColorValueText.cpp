#include "ui/color/model/ColorValueText.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tvcolor {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Past the leading spaces and a sign; negative tells which sign it was.
const char* pastSign(const char* p, bool& negative)
{
    while (isSpace(*p))
        ++p;
    negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';
    return p;
}

// A whole signed decimal integer with optional spaces around it, saturated
// to the int range; anything else reads as 0, as an edit field's number
// read does.
int readInteger(const char* text)
{
    if (!text)
        return 0;
    bool negative;
    const char* p = pastSign(text, negative);
    if (!isDigit(*p))
        return 0;
    long long n = 0;
    while (isDigit(*p)) {
        if (n < 10'000'000'000LL)
            n = n * 10 + (*p - '0');
        ++p;
    }
    while (isSpace(*p))
        ++p;
    if (*p)
        return 0;
    if (negative)
        n = -n;
    return static_cast<int>(std::clamp<long long>(n, -2147483647LL - 1, 2147483647LL));
}

// "i.fff": the integer part and up to three fraction digits read as text,
// missing digits zero and further ones ignored, the fraction capped at 255.
// Reading the number in binary would turn 1.001 into 1.000999...
int readDotted(const char* text)
{
    if (!text)
        return 0;
    char buffer[100];
    std::strncpy(buffer, text, sizeof buffer - 1);
    buffer[sizeof buffer - 1] = 0;
    bool negative;
    const char* p = pastSign(buffer, negative);
    long long whole = 0;
    while (isDigit(*p)) {
        if (whole < 1'000'000)
            whole = whole * 10 + (*p - '0');
        ++p;
    }
    int fraction = 0;
    if (*p == '.') {
        ++p;
        for (int i = 0; i < 3; ++i) {
            fraction *= 10;
            if (isDigit(*p))
                fraction += *p++ - '0';
        }
    }
    if (negative)
        return whole == 0 && fraction == 0 ? 0 : -1;
    if (whole >= 256)
        return 65535;
    return static_cast<int>(whole) * 256 + std::min(fraction, 255);
}

} // namespace

std::string formatColorValue(int value, bool isHsv, bool deep, int valueFormat)
{
    char text[32];
    if (isHsv) {
        std::snprintf(text, sizeof text, "%d", value);
        return text;
    }
    const int v = std::clamp(value, 0, 65535);
    if (!deep || valueFormat == ValueByte)
        std::snprintf(text, sizeof text, "%d", v >> 8);
    else if (valueFormat == ValueDotted)
        std::snprintf(text, sizeof text, "%d.%03d", v >> 8, v & 0xFF);
    else
        std::snprintf(text, sizeof text, "%d", v);
    return text;
}

int parseColorValue(const char* text, bool deep, int valueFormat)
{
    if (!deep || valueFormat == ValueByte)
        return std::clamp(readInteger(text), 0, 255) * 257;
    if (valueFormat == ValueDotted)
        return std::clamp(readDotted(text), 0, 65535);
    return std::clamp(readInteger(text), 0, 65535);
}

int parseHsvValue(const char* text) { return readInteger(text); }

} // namespace tvcolor
