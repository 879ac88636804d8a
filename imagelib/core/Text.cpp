/*
 * Walks lists of zero-terminated strings that end at an empty string, searches text without regard
 * to ASCII case, groups digits and assembles paths. Searches and path parsing step by whole
 * characters, so the second byte of a two-byte character is not mistaken for a letter, dot or
 * separator. Copying and appending lists both build on the one function that measures a list. Path
 * operations check the full length first and write nothing when the result would not fit.
 */
#include "imagelib/core/Text.h"

#include <cstdio>
#include <cstring>

namespace {

inline unsigned char fold(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }

// Length of the character at p (1 or 2); a lead byte before the end of the
// string takes its trail with it.
inline size_t charLen(const char* p)
{
    // A lead byte right before the zero counts as one byte, so a walk cannot step over the
    // terminator.
    return (isLeadByte(static_cast<unsigned char>(p[0])) && p[1]) ? 2 : 1;
}

// True when sub matches s at its start, ASCII letters folded on single-byte
// characters only; sets matched to the bytes of s used.
bool matchAt(const char* s, const char* sub, bool whole)
{
    while (*sub) {
        if (!*s)
            return false;
        size_t n = charLen(sub);
        if (n == 2) {
            // The second byte of s is read only after the first has matched, so at worst it is the
            // terminating zero.
            if (s[0] != sub[0] || s[1] != sub[1])
                return false;
        } else {
            if (charLen(s) != 1 || fold(static_cast<unsigned char>(*s)) != fold(static_cast<unsigned char>(*sub)))
                return false;
        }
        s += n;
        sub += n;
    }
    return !whole || !*s;
}

const char kEmpty[2] = {0, 0};

} // namespace

// The count includes each string's own zero but not the final one: "ab" and "c" give 3 + 2 = 5.
int _tcszzlen(const char* list)
{
    if (!list)
        return 0;
    const char* p = list;
    while (*p)
        p += std::strlen(p) + 1;
    return static_cast<int>(p - list);
}

int _tcszznum(const char* list)
{
    if (!list)
        return 0;
    int n = 0;
    for (const char* p = list; *p; p += std::strlen(p) + 1)
        ++n;
    return n;
}

// A negative index, or one past the end, gives the final zero byte, where a further string would
// go; a null list gives a static empty string. The result is never null.
const char* _tcszzpos(const char* list, int i)
{
    if (!list)
        return kEmpty;
    const char* p = list;
    if (i < 0) {
        while (*p)
            p += std::strlen(p) + 1;
        return p;
    }
    for (; *p && i > 0; --i)
        p += std::strlen(p) + 1;
    return p;
}

const char* _tcszzstr(const char* list, const char* s)
{
    if (!list || !s || !*s)
        return nullptr;
    for (const char* p = list; *p; p += std::strlen(p) + 1)
        if (matchAt(p, s, true))
            return p;
    return nullptr;
}

char* _tcszzcpy(char* dst, const char* list)
{
    // Measured before the move, since dst may overlap list; dst needs n + 1 bytes.
    int n = _tcszzlen(list);
    if (n > 0)
        std::memmove(dst, list, static_cast<size_t>(n));
    dst[n] = 0;
    return dst;
}

// Returns the start of the appended part, not dst.
char* _tcszzcat(char* dst, const char* list)
{
    char* end = dst + _tcszzlen(dst);
    _tcszzcpy(end, list ? list : kEmpty);
    return end;
}

const char* _tcsistr(const char* s, const char* sub)
{
    if (!s || !*s)
        return nullptr;
    if (!sub || !*sub)
        return s;
    for (const char* p = s; *p; p += charLen(p))
        if (matchAt(p, sub, false))
            return p;
    return nullptr;
}

char* _tcscomma(int value, char* buffer)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    const char* d = digits;
    char* out = buffer;
    if (*d == '-')
        *out++ = *d++;
    size_t n = std::strlen(d);
    // 1234567 has n = 7 and first = 1, so commas go before indices 1 and 4: 1,234,567. The longest
    // 32-bit value, -2,147,483,648, needs 15 bytes in buffer with its zero.
    size_t first = n % 3 ? n % 3 : 3;
    for (size_t i = 0; i < n; ++i) {
        if (i && (i == first || (i > first && (i - first) % 3 == 0)))
            *out++ = ',';
        *out++ = d[i];
    }
    *out = 0;
    return buffer;
}

void W32DebugPrintf(const char*) {}

// ---- PathBuf ----------------------------------------------------------------

PathBuf::PathBuf() { std::memset(buf_, 0, sizeof buf_); }

PathBuf::PathBuf(const char* name) : PathBuf()
{
    size_t n = name ? std::strlen(name) : 0;
    if (n >= kSize) {
        ok_ = false;
        return;
    }
    if (n)
        std::memcpy(buf_, name, n);
}

PathBuf::PathBuf(const char* folder, const char* name) : PathBuf()
{
    size_t f = folder ? std::strlen(folder) : 0;
    size_t n = name ? std::strlen(name) : 0;
    bool sep = false;
    if (f) {
        // The last character, found by walking whole characters: a trail
        // byte 0x5C is not a separator.
        size_t last = 0;
        for (size_t i = 0; i < f; i += charLen(folder + i))
            last = i;
        char c = folder[last];
        sep = !(charLen(folder + last) == 1 && (c == '\\' || c == '/'));
    }
    // An empty name still gets the separator, so the folder "dir" alone becomes "dir\".
    size_t total = f + (sep ? 1 : 0) + n;
    if (total >= kSize) {
        ok_ = false;
        return;
    }
    if (f)
        std::memcpy(buf_, folder, f);
    if (sep)
        buf_[f++] = '\\';
    if (n)
        std::memcpy(buf_ + f, name, n);
}

size_t PathBuf::extIndex(const char* text, size_t n)
{
    size_t dot = n;
    bool haveDot = false;
    for (size_t i = 0; i < n;) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (isLeadByte(c) && i + 1 < n) {
            i += 2;
            continue;
        }
        if (c == '\\' || c == '/')
            haveDot = false;
        else if (c == '.') {
            haveDot = true;
            dot = i;
        }
        ++i;
    }
    // "a.jpeg" gives 2; "a.12345" has five bytes after the dot and gives n, as does a text whose
    // only dot is at index 0.
    if (!haveDot || dot == 0 || n - dot - 1 > 4)
        return n;
    return dot + 1;
}

const char* PathBuf::ext() const
{
    size_t n = std::strlen(buf_);
    return buf_ + extIndex(buf_, n);
}

const char* PathBuf::setExt(const char* e)
{
    if (!e || !*e)
        return ext();
    size_t n = std::strlen(buf_);
    size_t at = extIndex(buf_, n);
    size_t el = std::strlen(e);
    size_t need = (at == n ? n + 1 : at) + el;
    if (need >= kSize)
        return nullptr;
    if (at == n)
        buf_[at++] = '.';
    std::memcpy(buf_ + at, e, el);
    // Without this zero a shorter extension would leave old bytes behind: "bmp" over "jpeg" would
    // keep the g.
    buf_[at + el] = 0;
    return buf_ + at;
}
