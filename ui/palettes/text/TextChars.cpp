/*
 * Walks text one character at a time; the counter and the prefix cutter both advance by the length
 * nextTextChar reports, so they agree on where a double-byte character ends.
 */
#include "ui/palettes/text/TextChars.h"

bool isShiftJisLead(uint8_t b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool nextTextChar(const char* text, size_t n, size_t pos, int charSet, uint32_t& code, size_t& length)
{
    if (!text || pos >= n)
        return false;
    const uint8_t b = uint8_t(text[pos]);
    if (charSet == 128 && isShiftJisLead(b)) {
        // A zero trail counts as missing too, so a lead byte never swallows a terminator.
        if (pos + 1 >= n || text[pos + 1] == 0) {
            code = 0;
            length = 1;
            return false;
        }
        code = uint32_t(b) * 256 + uint8_t(text[pos + 1]);
        length = 2;
        return true;
    }
    code = b;
    length = 1;
    return true;
}

int countTextChars(const char* text, size_t n, int charSet)
{
    int count = 0;
    uint32_t code;
    size_t len = 1;
    for (size_t i = 0; i < n; i += len)
        if (nextTextChar(text, n, i, charSet, code, len))
            ++count;
    return count;
}

size_t textPrefixOnBoundary(const char* text, size_t n, size_t limit, int charSet)
{
    size_t end = 0;
    uint32_t code;
    size_t len = 1;
    for (size_t i = 0; i < n; i += len) {
        if (!nextTextChar(text, n, i, charSet, code, len))
            break;
        // With limit 4 in set 128, the bytes 41 82 A0 82 A0 give 3, since the second pair would
        // end at 5.
        if (i + len > limit)
            break;
        end = i + len;
    }
    return end;
}
