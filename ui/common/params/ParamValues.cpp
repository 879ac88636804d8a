/*
 * Turns typed values into the text of one profile key and back. A read passes the stored text to
 * the type's SetFromText, or null when the key is absent, which resets the value. A write asks
 * Storable first and then stores the result of ToText. The number parsers take the longest leading
 * number, ignore what follows it and report no error, so junk and a stored zero both give 0.
 */
#include "ui/common/params/ParamValues.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "ui/common/params/ProfileStore.h"
#include "ui/common/Cp932Text.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Where a number's digits start: past leading blanks and one sign, which
// says whether it is negative.
size_t pastBlanksAndSign(const std::string& text, bool& negative)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    return i;
}

// SetFromText cuts its text to these lengths before parsing; a direct call of Parse has no such
// limit.
constexpr size_t kLongChars = 63;
constexpr size_t kDoubleChars = 99;

} // namespace

int CBaseParam::ReadProfile(ProfileStore& store, const std::string& section, const std::string& key,
                            const std::string& file)
{
    std::string text;
    const bool present = store.read(file, section, key, text);
    SetFromText(present ? &text : nullptr);
    return present ? 1 : 0;
}

bool CBaseParam::WriteProfile(ProfileStore& store, const std::string& section, const std::string& key,
                              const std::string& file) const
{
    return Storable() && store.write(file, section, key, ToText());
}

int32_t CLongParam::Parse(const std::string& text)
{
    bool negative = false;
    size_t i = pastBlanksAndSign(text, negative);
    int64_t v = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
        v = v * 10 + (text[i] - '0');
        // Capping in each round keeps the next v * 10 + 9 far inside 64 bits, however many digits
        // follow. "99999999999" ends at 4294967296 and is then clamped to INT32_MAX.
        if (v > (int64_t{1} << 32))
            v = int64_t{1} << 32;   // far enough past either end to clamp
    }
    if (negative)
        v = -v;
    if (v > INT32_MAX)
        return INT32_MAX;
    if (v < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

void CLongParam::SetFromText(const std::string* text) { value = text ? Parse(text->substr(0, kLongChars)) : 0; }

std::string CLongParam::ToText() const { return std::to_string(value); }

double CDoubleParam::Parse(const std::string& text)
{
    bool negative = false;
    size_t i = pastBlanksAndSign(text, negative);
    // Only the decimal form: digits, a point, digits, an exponent.
    const size_t start = i;
    size_t digits = 0;
    while (i < text.size() && isDigit(text[i]))
        ++i, ++digits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0.0;
    // The exponent counts only when a digit follows it; for "1e" or "1e+" i stays at the 'e' and
    // the number is 1.
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        if (j < text.size() && isDigit(text[j])) {
            while (j < text.size() && isDigit(text[j]))
                ++j;
            i = j;
        }
    }
    double v = 0.0;
    // from_chars ignores the locale and accepts no leading '+', hence the sign handled apart. A
    // result out of range, as for "1e999", comes back as an error and gives 0.0.
    const auto r = std::from_chars(text.data() + start, text.data() + i, v, std::chars_format::general);
    if (r.ec != std::errc() || !std::isfinite(v))
        return 0.0;
    return negative ? -v : v;
}

void CDoubleParam::SetFromText(const std::string* text)
{
    value = text ? Parse(text->substr(0, kDoubleChars)) : 0.0;
}

std::string CDoubleParam::ToText() const
{
    char buf[64];
    // Fifteen significant digits with sign, point and exponent take far fewer than 64 characters,
    // so the buffer cannot run out.
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    return std::string(buf, r.ptr);
}

void CStringParam::SetFromText(const std::string* text)
{
    value.clear();
    if (!text)
        return;
    value = *text;
    // The cut may fall a byte below kMaxBytes, so that no double-byte character is split.
    if (value.size() > kMaxBytes)
        value.resize(books::cp932WholeLength(value.data(), kMaxBytes));
}

std::string CStringParam::ToText() const
{
    // The profile read drops blanks and one pair of quotes at the ends: a
    // pair of our own keeps them.
    if (!value.empty()) {
        const char first = value.front(), last = value.back();
        if (isBlank(first) || isBlank(last) || first == '"' || last == '"')
            return '"' + value + '"';
    }
    return value;
}

// A CR or LF would end the key's line in the file and lose the rest of the text.
bool CStringParam::Storable() const { return value.find_first_of("\r\n") == std::string::npos; }
