#pragma once
// Texts of the open dialog's preview and information pages.
#include <cstdint>

#include "imagelib/core/Export.h"
#include "imagelib/core/Records.h"

namespace tarv {

// Broken-down local time of a file.
struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Writes value with thousands separators into out (at least 32 bytes).
TARVLIB_API char* commaText(int64_t value, char* out);

// The colour depth of a header (64 bytes at least).
TARVLIB_API char* colourText(const PixInfo_t& pix, char* out);

// "1,234ﾊﾞｲﾄ" up to 999999 bytes, else whole kilobytes rounded up.
TARVLIB_API char* sizeText(int64_t size, char* out);
TARVLIB_API char* dateText(const LocalTime& t, char* out);
TARVLIB_API char* timeText(const LocalTime& t, char* out);

// Local time of seconds since 1970; false when it cannot be converted.
TARVLIB_API bool localTimeOf(int64_t seconds, LocalTime& out);

} // namespace tarv
