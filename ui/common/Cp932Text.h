#pragma once
// Byte-wise helpers for CP932 text: a lead byte is followed by a trail byte
// that may be any byte from 0x40, backslash and ASCII letters included.
#include <cstddef>
#include <string>

namespace books {

inline bool isCp932Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The length of text[0..n) without a lead byte that has lost its trail byte.
inline size_t cp932WholeLength(const char* text, size_t n)
{
    size_t i = 0;
    while (i < n) {
        if (isCp932Lead(static_cast<unsigned char>(text[i]))) {
            if (i + 1 >= n)
                return i;
            i += 2;
        } else {
            ++i;
        }
    }
    return n;
}

inline char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Equal but for the case of ASCII letters (names of files, sections, keys).
inline bool sameNameAscii(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    return true;
}

} // namespace books
