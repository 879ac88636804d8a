/*
 * Implements a CP932 string whose lengths and positions count bytes, with helpers for comparing
 * text, shortening paths and filling in messages. Searches and case changes walk forward from the
 * first byte, because a byte can be told as lead or trail only from a known character start. Left
 * and Right cut through Mid, which clamps its range, and Format hands its arguments to FormatV.
 * GetBuffer exposes the storage itself, so ReleaseBuffer has to follow a write that changes the
 * length.
 */
#include "framework/String.h"

#include "framework/Globals.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace fw {
// Walks whole characters and stops before the one that would cross n. With 'A' followed by a pair
// and n = 2, the pair would end at 3, so the answer is 1. The walk ends at n and not at the
// terminator, so n must lie within the text.
size_t DbcsSafeCut(const char* text, size_t n)
{
    size_t i = 0;
    while (i < n) {
        size_t step = (IsLeadByte((unsigned char)text[i]) && text[i + 1] != '\0') ? 2 : 1;
        if (i + step > n)
            break;
        i += step;
    }
    return i;
}

namespace {
char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
} // namespace

// Folds only bytes that start a character: the pairs 83 61 and 83 41 stay different although their
// trail bytes are 'a' and 'A'. If one text is the beginning of the other, the shorter sorts first.
int CompareNoCase(std::string_view a, std::string_view b)
{
    size_t i = 0;
    bool trail = false;
    for (; i < a.size() && i < b.size(); ++i) {
        char x = trail ? a[i] : FoldAscii(a[i]);
        char y = trail ? b[i] : FoldAscii(b[i]);
        if (x != y)
            return (unsigned char)x < (unsigned char)y ? -1 : 1;
        // Reading a alone is enough: the bytes just compared equal, and folding never touches a
        // lead byte, so b stands at the same point of a pair.
        trail = !trail && IsLeadByte((unsigned char)a[i]);
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}
} // namespace fw

// Copies exactly count bytes without looking for a terminator, so the caller vouches for that
// many.
CString::CString(const char* text, int count)
{
    if (text && count > 0)
        s_.assign(text, size_t(count));
}

// strcmp stops at the first zero byte, so text behind an embedded zero does not count here, while
// operator== on two CStrings does see it.
int CString::Compare(const char* other) const
{
    int r = std::strcmp(s_.c_str(), other ? other : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* other) const { return fw::CompareNoCase(s_, other ? other : ""); }

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

// Clamps first before count, as the room left depends on it: Mid(3, 10) of "abcde" becomes 3 and 2
// and gives "de". The cut is by bytes.
CString CString::Mid(int first, int count) const
{
    first = std::clamp(first, 0, GetLength());
    count = std::clamp(count, 0, GetLength() - first);
    return CString(s_.substr(size_t(first), size_t(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return Mid(GetLength() - count, count);
}

int CString::Find(char ch, int start) const
{
    if (start < 0)
        start = 0;
    // Starts at 0 even for a later start, since start itself may be a trail byte; a hit then
    // counts only from the next character on.
    for (size_t i = 0; i < s_.size();) {
        if (int(i) >= start && s_[i] == ch)
            return int(i);
        i += (fw::IsLeadByte((unsigned char)s_[i]) && i + 1 < s_.size()) ? 2 : 1;
    }
    return -1;
}

int CString::Find(const char* sub, int start) const
{
    if (!sub)
        return -1;
    size_t n = std::strlen(sub);
    if (start < 0)
        start = 0;
    // Runs up to and including the end so that an empty sub is found there as well, for instance
    // at 0 in an empty string.
    for (size_t i = 0; i <= s_.size();) {
        if (int(i) >= start && s_.compare(i, n, sub) == 0 && i + n <= s_.size())
            return int(i);
        if (i == s_.size())
            break;
        i += (fw::IsLeadByte((unsigned char)s_[i]) && i + 1 < s_.size()) ? 2 : 1;
    }
    return -1;
}

// Goes forward and keeps the last hit; going backwards, a trail byte could not be told from a
// single-byte character.
int CString::ReverseFind(char ch) const
{
    int last = -1;
    for (size_t i = 0; i < s_.size();) {
        if (s_[i] == ch)
            last = int(i);
        i += (fw::IsLeadByte((unsigned char)s_[i]) && i + 1 < s_.size()) ? 2 : 1;
    }
    return last;
}

int CString::FindOneOf(const char* set) const
{
    for (size_t i = 0; i < s_.size();) {
        bool lead = fw::IsLeadByte((unsigned char)s_[i]) && i + 1 < s_.size();
        // strchr also finds the set's terminator, so a zero byte in the string has to be ruled out
        // first. The set must not be null.
        if (!lead && s_[i] != '\0' && std::strchr(set, s_[i]))
            return int(i);
        i += lead ? 2 : 1;
    }
    return -1;
}

CString CString::SpanExcluding(const char* set) const
{
    int i = FindOneOf(set);
    return i < 0 ? *this : Left(i);
}

void CString::MakeUpper()
{
    for (size_t i = 0; i < s_.size(); ++i) {
        // Steps over the trail byte too, which may have the value of a letter.
        if (fw::IsLeadByte((unsigned char)s_[i])) { ++i; continue; }
        if (s_[i] >= 'a' && s_[i] <= 'z') s_[i] = char(s_[i] - 'a' + 'A');
    }
}

void CString::MakeLower()
{
    for (size_t i = 0; i < s_.size(); ++i) {
        if (fw::IsLeadByte((unsigned char)s_[i])) { ++i; continue; }
        if (s_[i] >= 'A' && s_[i] <= 'Z') s_[i] = char(s_[i] - 'A' + 'a');
    }
}

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
} // namespace

// Needs no lead byte test: the scan stops at the first byte that is no space, and no lead byte is
// one.
void CString::TrimLeft()
{
    size_t i = 0;
    while (i < s_.size() && IsSpace(s_[i])) ++i;
    s_.erase(0, i);
}

void CString::TrimRight()
{
    // Walk forward so a trail byte that looks like a space is never cut.
    size_t keep = 0;
    for (size_t i = 0; i < s_.size();) {
        bool lead = fw::IsLeadByte((unsigned char)s_[i]) && i + 1 < s_.size();
        size_t step = lead ? 2 : 1;
        // keep is the end of the last character that is not a space: 2 for "ab  ", and 0 for
        // blanks alone, which empties the string.
        if (lead || !IsSpace(s_[i]))
            keep = i + step;
        i += step;
    }
    s_.resize(keep);
}

// Builds the result aside and never rescans it, so replacing "a" by "aa" in "aba" ends with
// "aabaa" and the answer 2. As the string stays untouched until the swap, from and to may point
// into it. A null to deletes the matches.
int CString::Replace(const char* from, const char* to)
{
    if (!from || !*from)
        return 0;
    std::string out;
    size_t n = std::strlen(from);
    int count = 0;
    for (size_t i = 0; i < s_.size();) {
        if (s_.compare(i, n, from) == 0) {
            out += to ? to : "";
            i += n;
            ++count;
            continue;
        }
        bool lead = fw::IsLeadByte((unsigned char)s_[i]) && i + 1 < s_.size();
        out.append(s_, i, lead ? 2 : 1);
        i += lead ? 2 : 1;
    }
    s_.swap(out);
    return count;
}

int CString::Insert(int index, const char* text)
{
    index = std::clamp(index, 0, GetLength());
    s_.insert(size_t(index), text ? text : "");
    return GetLength();
}

// An index outside the text changes nothing, while too large a count just deletes to the end. The
// answer is the length in either case.
int CString::Delete(int index, int count)
{
    if (index >= 0 && index < GetLength() && count > 0)
        s_.erase(size_t(index), size_t(std::min(count, GetLength() - index)));
    return GetLength();
}

namespace fw {
std::string AbbreviatePath(std::string_view path, size_t maxBytes)
{
    if (path.size() <= maxBytes)
        return std::string(path);
    // Separator positions, stepping over double-byte characters.
    std::vector<size_t> seps;
    for (size_t i = 0; i < path.size(); ++i) {
        if (IsLeadByte(static_cast<unsigned char>(path[i])) && i + 1 < path.size())
            ++i;
        else if (path[i] == '\\' || path[i] == '/')
            seps.push_back(i);
    }
    // The root: "C:" before its separator, or "\\server\share".
    size_t firstPart = 0;   // index into seps of the separator after the root
    // For a share, separators 0 and 1 are the leading pair and 2 follows the server, so 3 ends the
    // root. A path with neither kind of root comes back whole, even above maxBytes.
    if (path.size() >= 2 && path[1] == ':' && !seps.empty() && seps[0] == 2)
        firstPart = 0;
    else if (path.substr(0, 2) == "\\\\" && seps.size() >= 4)
        firstPart = 3;
    else
        return std::string(path);
    if (seps.size() <= firstPart + 1)
        return std::string(path);   // the root and the name: nothing to drop
    std::string_view root = path.substr(0, seps[firstPart]);
    // Trailing parts from the file name backwards while they fit.
    size_t from = seps.back();
    // The 4 stands for the inserted "\..." text. For "C:\aaa\bbb\ccc\d.txt" (20 bytes) and
    // maxBytes 18, adding "\ccc" makes 2 + 4 + 10 = 16 and fits; adding "\bbb" makes 20 and stops
    // the loop. The result is "C:\...\ccc\d.txt".
    for (size_t k = seps.size() - 1; k > firstPart + 1; --k) {
        size_t candidate = seps[k - 1];
        if (root.size() + 4 + (path.size() - candidate) > maxBytes)
            break;
        from = candidate;
    }
    // Only the first folder was dropped and the dots take no less room than it did, as with "\ab",
    // so the full path is kept.
    if (from == seps[firstPart + 1] && root.size() + 4 + (path.size() - from) >= path.size())
        return std::string(path);
    return std::string(root) + "\\..." + std::string(path.substr(from));
}
} // namespace fw

void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args)
{
    // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
    // writing pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) {
        s_.clear();
        return;
    }
    // Formatting goes to a separate buffer, so a %s argument may point at this string's own text.
    std::vector<char> buf(size_t(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    s_.assign(buf.data(), size_t(n));
}

bool CString::LoadString(UINT id)
{
    s_.clear();
    HINSTANCE module = AfxGetResourceHandle();
    // Strings live in blocks of 16; read the raw UTF-16 entry and convert,
    // so the length is not capped by a fixed buffer.
    HRSRC res = FindResourceA(module, MAKEINTRESOURCEA((id >> 4) + 1), MAKEINTRESOURCEA(6));
    if (!res)
        return false;
    HGLOBAL mem = LoadResource(module, res);
    DWORD size = SizeofResource(module, res);
    const WCHAR* p = static_cast<const WCHAR*>(LockResource(mem));
    if (!p)
        return false;
    const WCHAR* end = p + size / sizeof(WCHAR);
    // Each entry is a length word followed by that many characters without a terminator, so
    // earlier ones are skipped one by one. Id 100 is entry 4 of block 7.
    for (UINT i = 0; i < (id & 15); ++i) {
        if (p >= end)
            return false;
        p += 1 + *p;
    }
    // An unused id has length 0 and counts as missing; an entry reaching past the block is
    // refused.
    if (p >= end || *p == 0 || p + 1 + *p > end)
        return false;
    int len = *p;
    int n = WideCharToMultiByte(CP_ACP, 0, p + 1, len, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return false;
    s_.resize(size_t(n));
    WideCharToMultiByte(CP_ACP, 0, p + 1, len, s_.data(), n, nullptr, nullptr);
    return true;
}

// Growing changes GetLength() at once; the added bytes are zeros until the caller writes them.
char* CString::GetBuffer(int minLength)
{
    if (minLength > GetLength())
        s_.resize(size_t(minLength));
    return s_.data();
}

char* CString::GetBufferSetLength(int length)
{
    s_.resize(size_t(std::max(length, 0)));
    return s_.data();
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        newLength = int(std::strlen(s_.c_str()));
    // Can only shorten: a length above the buffer's is cut to it.
    s_.resize(size_t(std::min(newLength, GetLength())));
}

// Goes over the format once, so a "%1" inside an inserted text stays as it is: "%1: %2" with "a"
// and "%1" gives "a: %1". A null argument inserts nothing.
CString AfxFormatString2(const char* format, const char* s1, const char* s2)
{
    std::string out;
    const char* p = format ? format : "";
    while (*p) {
        if (fw::IsLeadByte((unsigned char)*p) && p[1]) {
            out.append(p, 2);
            p += 2;
        } else if (*p == '%' && (p[1] == '1' || p[1] == '2')) {
            const char* s = p[1] == '1' ? s1 : s2;
            out += s ? s : "";
            p += 2;
        } else {
            out += *p++;
        }
    }
    return CString(std::move(out));
}
