/*
 * Formats header and file values as display text in buffers the caller supplies. The text writers
 * return their out argument, so a call can sit inside another's argument list, as sizeText() does
 * with commaText(). Buffer lengths are not passed in, so the caller must provide enough room.
 * localTimeOf() fills the LocalTime that dateText() and timeText() print.
 */
#include "imagelib/wincore/PageTexts.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace tarv {

char* commaText(int64_t value, char* out)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(value));
    const char* d = digits;
    char* o = out;
    if (*d == '-')
        *o++ = *d++;
    size_t n = std::strlen(d);
    for (size_t i = 0; i < n; ++i) {
        // A comma goes in wherever a multiple of three digits remains, but not before the first:
        // 1234567 gets one with 6 and with 3 left, giving 1,234,567.
        if (i && (n - i) % 3 == 0)
            *o++ = ',';
        *o++ = d[i];
    }
    *o = 0;
    return out;
}

char* colourText(const PixInfo_t& p, char* out)
{
    const int model = p.format, bits = p.pixBit, sample = p.sampleBits;
    // A sample depth from a header is only trusted inside 1..8 for shifts.
    const bool smallSample = sample >= 1 && sample < 9;
    // The order matters: a true-colour header below 17 bits is caught before its sample depth is
    // looked at.
    if (model == kPixBilevel)
        std::strcpy(out, "ﾓﾉｸﾛ");
    else if (model == kPixTrue && bits < 17)
        std::strcpy(out, "ﾊｲｶﾗｰ");
    else if (model == kPixGrey && smallSample)
        std::sprintf(out, "ｸﾞﾚｰ %d階調", 1 << sample);
    else if (model == kPixGrey && sample == 16)
        std::strcpy(out, "ｸﾞﾚｰ 65536階調");
    else if (model == kPixIndexed && smallSample)
        std::sprintf(out, " %d", 1 << sample);
    else if (model == kPixTrue && sample == 8)
        std::strcpy(out, "ﾌﾙｶﾗｰ 24ﾋﾞｯﾄ");
    else if (model == kPixTrue && sample == 16)
        std::strcpy(out, "ﾌﾙｶﾗｰ 48ﾋﾞｯﾄ");
    else {
        // The cap at 32 bits keeps the shift in range for deep or damaged headers; 24 bits give
        // 16,777,216.
        int64_t colours = bits >= 32 ? 16777216 : bits < 1 ? 1 : int64_t(1) << bits;
        commaText(colours, out);
    }
    return out;
}

char* sizeText(int64_t size, char* out)
{
    char num[32];
    // 1000000 bytes are 976 whole units of 1024 and 576 over, so they show as 977KB.
    if (size <= 999999)
        std::sprintf(out, "%sﾊﾞｲﾄ", commaText(size, num));
    else
        std::sprintf(out, "%sKB", commaText(size / 1024 + (size % 1024 ? 1 : 0), num));
    return out;
}

char* dateText(const LocalTime& t, char* out)
{
    std::sprintf(out, "%d/%02d/%02d", t.year, t.month, t.day);
    return out;
}

char* timeText(const LocalTime& t, char* out)
{
    std::sprintf(out, "%d：%02d：%02d", t.hour, t.minute, t.second);
    return out;
}

bool localTimeOf(int64_t seconds, LocalTime& out)
{
    if (seconds < 0)
        return false;
    std::time_t tt = static_cast<std::time_t>(seconds);
    std::tm tm{};
#if defined(_WIN32)
    if (localtime_s(&tm, &tt) != 0)
        return false;
#else
    if (!localtime_r(&tt, &tm))
        return false;
#endif
    // The C library counts years from 1900 and months from 0.
    out.year = tm.tm_year + 1900;
    out.month = tm.tm_mon + 1;
    out.day = tm.tm_mday;
    out.hour = tm.tm_hour;
    out.minute = tm.tm_min;
    out.second = tm.tm_sec;
    return true;
}

} // namespace tarv
