/*
 * Reads whole and decimal numbers from dialog text, limits them and turns them back into text.
 * Both parsers skip leading blanks and one sign, then read digits and ignore whatever follows, so
 * null, empty or wordy text gives zero and no error is reported.
 */
#include "filters/dialogs/model/DialogNumbers.h"

#include <cstdint>

namespace QV::DialogNumbers {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Past the blanks and the sign; no text reads as empty.
const char* start(const char* p, bool& negative)
{
    negative = false;
    if (!p)
        return "";
    while (isBlank(*p))
        ++p;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    return p;
}

constexpr double kFractionLimit = 1e300;

} // namespace

int32_t parseInt(const char* text)
{
    bool negative;
    const char* p = start(text, negative);
    // Magnitude up to 2^31, enough for both ends of the range.
    int64_t v = 0;
    for (; isDigit(*p); ++p) {
        v = v * 10 + (*p - '0');
        // Capping after each digit keeps the next multiplication by ten within 64 bits, however
        // long the text is.
        if (v > 2147483648LL)
            v = 2147483648LL;
    }
    // The negation is done in 64 bits, so -2147483648 comes out exactly, while the positive side
    // stops one lower.
    if (negative)
        return static_cast<int32_t>(-v);
    return v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

double parseFraction(const char* text)
{
    bool negative;
    const char* p = start(text, negative);
    double v = 0.0;
    for (; isDigit(*p); ++p)
        if (v < kFractionLimit)
            v = v * 10.0 + (*p - '0');
    if (*p == '.') {
        double scale = 0.1;
        for (++p; isDigit(*p); ++p) {
            // Each digit counts a tenth of the one before: 2.75 adds 0.7, then 0.05.
            v += (*p - '0') * scale;
            scale *= 0.1;
        }
    }
    return negative ? -v : v;
}

int32_t clamp(int32_t value, int32_t low, int32_t high) { return value < low ? low : value > high ? high : value; }

std::string text(int32_t value) { return std::to_string(value); }

} // namespace QV::DialogNumbers
