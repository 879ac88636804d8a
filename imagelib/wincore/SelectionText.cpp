#include "imagelib/wincore/SelectionText.h"

#include <cstring>

#include "imagelib/core/Text.h"

namespace tarv {

namespace {
constexpr size_t kNameMax = 260;

// End of a quoted name starting at i (after the quote): the closing quote's
// index, or n. Lead bytes carry their trail byte along.
size_t closingQuote(const char* s, size_t i, size_t n)
{
    while (i < n && s[i] != '"')
        i += (isLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < n) ? 2 : 1;
    return i < n ? i : n;
}
} // namespace

int parseSelection(const char* text, size_t n, char* first)
{
    if (first)
        first[0] = 0;
    if (!text)
        return 0;
    // The system's buffer may hold a terminator before n.
    n = strnlen(text, n);
    int count = 0;
    size_t i = 0;
    while (i < n) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        size_t begin, end;
        if (text[i] == '"') {
            begin = i + 1;
            end = closingQuote(text, begin, n);
            if (end >= n)
                return -1;
            i = end + 1;
        } else {
            begin = i;
            end = n;
            i = n;
        }
        size_t len = end - begin;
        if (len >= kNameMax)
            return -1;
        if (len == 0)
            continue;
        if (count == 0 && first) {
            std::memcpy(first, text + begin, len);
            first[len] = 0;
        }
        ++count;
    }
    return count;
}

} // namespace tarv
