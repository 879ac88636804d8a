#pragma once
// CString: CP932 text over std::string. Byte-wise searches step over
// double-byte characters so a trail byte never matches by accident.
#include <windows.h>

#include <cstdarg>
#include <string>
#include <string_view>

namespace fw {
inline bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
// The largest length <= n at which text can be cut without splitting a pair.
size_t DbcsSafeCut(const char* text, size_t n);
// A path shortened for a menu: unchanged up to maxBytes; else the drive or
// share, "\\...\\" and as many trailing parts as fit, at least the file name
// (never cut). Separators are found DBCS-aware.
std::string AbbreviatePath(std::string_view path, size_t maxBytes = 40);
// Case-insensitive (ASCII letters only) comparison that never folds trail bytes.
int CompareNoCase(std::string_view a, std::string_view b);
} // namespace fw

class CString {
public:
    CString() = default;
    CString(const char* text) : s_(text ? text : "") {}
    CString(const char* text, int count);
    CString(char ch, int repeat = 1) : s_(repeat > 0 ? size_t(repeat) : 0, ch) {}
    CString(const std::string& s) : s_(s) {}
    CString(std::string&& s) : s_(std::move(s)) {}
    CString(std::string_view s) : s_(s) {}

    int GetLength() const { return int(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    void Empty() { s_.clear(); }
    char GetAt(int i) const { return s_.at(size_t(i)); }
    void SetAt(int i, char c) { s_.at(size_t(i)) = c; }
    char operator[](int i) const { return GetAt(i); }
    operator const char*() const { return s_.c_str(); }
    const char* c_str() const { return s_.c_str(); }
    const std::string& str() const { return s_; }
    std::string& str() { return s_; }

    CString& operator=(const char* text) { s_ = text ? text : ""; return *this; }
    CString& operator=(char ch) { s_.assign(1, ch); return *this; }
    CString& operator+=(const CString& o) { s_ += o.s_; return *this; }
    CString& operator+=(const char* text) { if (text) s_ += text; return *this; }
    CString& operator+=(char ch) { s_ += ch; return *this; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.s_ + b.s_); }
    friend CString operator+(const CString& a, const char* b) { CString r(a); r += b; return r; }
    friend CString operator+(const char* a, const CString& b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString& a, char b) { CString r(a); r += b; return r; }
    friend bool operator==(const CString& a, const CString& b) { return a.s_ == b.s_; }
    friend bool operator==(const CString& a, const char* b) { return a.s_ == (b ? b : ""); }
    friend bool operator<(const CString& a, const CString& b) { return a.s_ < b.s_; }

    int Compare(const char* other) const;
    int CompareNoCase(const char* other) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;
    // Byte positions; -1 when not found. Matches start only at character starts.
    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* set) const;
    CString SpanExcluding(const char* set) const;
    void MakeUpper();
    void MakeLower();
    void TrimLeft();
    void TrimRight();
    void Trim() { TrimRight(); TrimLeft(); }
    int Replace(const char* from, const char* to);
    int Insert(int index, const char* text);
    int Delete(int index, int count = 1);
    // Checked like printf: a CString passed to %s is refused; cast it to const char*.
    void Format(const char* format, ...) __attribute__((format(gnu_printf, 2, 3)));
    void FormatV(const char* format, va_list args);
    // Loads a string resource of the module; false (and empty) when missing.
    bool LoadString(UINT id);
    // Writable buffer of at least minLength bytes plus terminator.
    char* GetBuffer(int minLength);
    char* GetBufferSetLength(int length);
    // Takes the length from the terminator when newLength is -1.
    void ReleaseBuffer(int newLength = -1);

private:
    std::string s_;
};

// "%1"/"%2" substitution into a format string (CP932-safe).
CString AfxFormatString2(const char* format, const char* s1, const char* s2);
inline CString AfxFormatString1(const char* format, const char* s1) { return AfxFormatString2(format, s1, nullptr); }
