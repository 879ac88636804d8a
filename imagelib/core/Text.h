#pragma once
// Double-zero string lists, case-insensitive search, thousands separators
// and the library's path buffer. Text is CP932: lead bytes 0x81-0x9F and
// 0xE0-0xFC start a two-byte character; case folds on ASCII letters only.
#include <cstddef>
#include <cstdint>

#include "imagelib/core/Export.h"

inline bool isLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

extern "C++" {
TARVLIB_API int _tcszzlen(const char* list);
TARVLIB_API int _tcszznum(const char* list);
// The string at position i, or the final zero byte; null for a bad index.
TARVLIB_API const char* _tcszzpos(const char* list, int i);
TARVLIB_API const char* _tcszzstr(const char* list, const char* s);
TARVLIB_API char* _tcszzcpy(char* dst, const char* list);
TARVLIB_API char* _tcszzcat(char* dst, const char* list);
TARVLIB_API const char* _tcsistr(const char* s, const char* sub);
TARVLIB_API char* _tcscomma(int value, char* buffer);
TARVLIB_API void W32DebugPrintf(const char* text);
}

// A 260-byte path, always zero-terminated. Paths over 259 bytes are
// refused (ok() false, empty text), never truncated.
class TARVLIB_API PathBuf {
public:
    static constexpr int kSize = 260;
    PathBuf();
    explicit PathBuf(const char* name);
    PathBuf(const char* folder, const char* name);   // join
    bool ok() const { return ok_; }
    const char* c_str() const { return buf_; }
    char* data() { return buf_; }
    operator const char*() const { return buf_; }
    // The extension (at most four bytes after the last dot of the last
    // component, the dot not first), or the terminating zero.
    const char* ext() const;
    // Appends or replaces the extension; returns its position, or null when
    // the result would not fit.
    const char* setExt(const char* ext);

    // Index of the extension in text of length n (n when none).
    static size_t extIndex(const char* text, size_t n);

private:
    char buf_[kSize];
    bool ok_ = true;
};
