#pragma once
// Splits Shift-JIS text into character codes: in the Shift-JIS set a lead
// byte and its trail make one code (lead x 256 + trail); elsewhere every
// byte is a character.
#include <cstddef>
#include <cstdint>

constexpr uint32_t kCharCR = 13;
constexpr uint32_t kCharLF = 10;

bool isShiftJisLead(uint8_t b);

// The character at text[pos] (n bytes in all): its code and byte length.
// False at the end, and for a lead byte without a trail byte, which is
// dropped (length 1 so that the scan moves on).
bool nextTextChar(const char* text, size_t n, size_t pos, int charSet, uint32_t& code, size_t& length);

// Number of characters (a double-byte one counting once) in n bytes.
int countTextChars(const char* text, size_t n, int charSet);

// The longest prefix of at most limit bytes that ends on a character
// boundary.
size_t textPrefixOnBoundary(const char* text, size_t n, size_t limit, int charSet);
