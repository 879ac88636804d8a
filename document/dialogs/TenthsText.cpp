/*
 * Converts between edit text and integers counted in tenths, and words the range message. Parsing
 * uses integer arithmetic throughout, so no decimal is lost to float rounding. The message takes
 * its bounds in tenths and scales them before formatting.
 */
#include "document/dialogs/TenthsText.h"

#include <cstdint>
#include <cstdio>

bool parseTenthsText(const char* text, int& value)
{
    value = 0;
    if (!text)
        return false;
    // Nine characters at most go into ten zeroed bytes, so the text stays terminated. "1234567.89"
    // is cut to "1234567.8" and gives 12345678.
    char buf[10] = {};
    for (int i = 0; i < 9 && text[i]; ++i)
        buf[i] = text[i];
    const char* p = buf;
    while (*p == ' ')
        ++p;
    int64_t whole = 0;
    while (*p >= '0' && *p <= '9') {
        whole = whole * 10 + (*p - '0');
        ++p;
    }
    if (*p != 0 && *p != '.' && *p != ' ')
        return false;
    // "12.5" makes 120 here and 125 after the decimal digit; empty text passes as 0.
    int64_t tenths = whole * 10;
    if (*p) {
        ++p;
        if (p[0] != 0) {
            if (p[1] != 0)
                return false;
            if (p[0] >= '0' && p[0] <= '9')
                tenths += p[0] - '0';
            else if (p[0] != ' ')
                return false;
        }
    }
    // Nine digits times ten leave the int's range.
    if (tenths > INT32_MAX)
        return false;
    value = int(tenths);
    return true;
}

std::string formatTenths(int value)
{
    // Widened first, because the lowest int has no positive counterpart. The sign is printed
    // separately, or -5 would lose it: -5 / 10 is 0, yet the text must be "-0.5".
    const int64_t v = value;
    const int64_t a = v < 0 ? -v : v;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%lld.%01u", v < 0 ? "-" : "", static_cast<long long>(a / 10),
                  static_cast<unsigned>(a % 10));
    return buf;
}

std::string formatTrimmed(double value)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%11.1lf", value);
    const char* p = buf;
    while (*p == ' ')
        ++p;
    return p;
}

std::string tenthsRangeMessage(int minValue, int maxValue)
{
    return formatTrimmed(minValue * 0.1) + " と " + formatTrimmed(maxValue * 0.1) +
           " の間の数値でなければなりま\nせん。最も近い数値で置き換えます。";
}
