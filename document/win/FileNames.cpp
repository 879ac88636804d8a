/*
 * Works on paths in the system's ANSI code page, where the second byte of a character may equal a
 * backslash. Scans therefore run from the start of the text and step over double-byte characters
 * as pairs. nameOffset splits a path on that basis, longForm uses it to climb to the root and
 * rebuild each part from the file system's answer, and the copying and cutting helpers keep
 * characters whole.
 */
#include "document/win/FileNames.h"

#include <windows.h>

#include <io.h>

#include <cstring>

namespace {

bool isLead(char c)
{
    return ::IsDBCSLeadByte(static_cast<BYTE>(c)) != 0;
}

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The file system's own name of the last part of an existing path; the
// shell's display name is no file name (it may hide the extension or be a
// localised folder name).
bool realName(const std::string& path, std::string& name)
{
    // A pattern would match some file in the folder, and that file's name would then replace the
    // part given.
    if (path.find_first_of("*?") != std::string::npos)
        return false;
    WIN32_FIND_DATAA found{};
    HANDLE h = ::FindFirstFileA(path.c_str(), &found);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    ::FindClose(h);
    if (!found.cFileName[0])
        return false;
    name = found.cFileName;
    return true;
}

// The path with every existing part in its long form; a part that does not
// exist stays as given.
std::string longForm(const std::string& path)
{
    std::string drive;
    size_t start = 0;
    if (path.size() >= 2 && !isLead(path[0]) && path[1] == ':') {
        drive = path.substr(0, 2);
        start = 2;
    }
    size_t nameAt = start + nameOffset(path.c_str() + start);
    std::string folder = path.substr(start, nameAt - start);
    std::string name = path.substr(nameAt);
    // For a path starting with two backslashes only the last part is looked up; its folders stay
    // as given.
    bool network = path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
    if (!network && !folder.empty() && folder != "\\" && folder != "\\\\" && folder != "/") {
        std::string parent = drive + folder.substr(0, folder.size() - 1);
        std::string longParent = longForm(parent);
        folder = longParent.substr(drive.size()) + "\\";
    }
    std::string rebuilt = drive + folder + name;
    if (name.empty() || name == "." || name == "..")
        return rebuilt;
    std::string real;
    if (realName(rebuilt, real))
        name = real;
    return drive + folder + name;
}

} // namespace

size_t nameOffset(const char* path)
{
    size_t after = 0;
    for (size_t i = 0; path[i]; ++i) {
        // A lead byte right before the terminator counts as a single byte, so the scan can't step
        // past the end.
        if (isLead(path[i]) && path[i + 1]) {
            ++i;
            continue;
        }
        if (isSeparator(path[i]) || (i == 1 && path[i] == ':'))
            after = i + 1;
    }
    return after;
}

size_t copyTextBounded(char* out, size_t size, const char* text, size_t length)
{
    if (!out || size == 0)
        return 0;
    size_t n = 0;
    while (n < length && text[n] && n + 1 < size) {
        if (isLead(text[n])) {
            // With size 4 and two double-byte characters, the first is copied; the second would
            // leave no room for the zero, so the answer is 2.
            if (n + 1 >= length || !text[n + 1] || n + 2 >= size)
                break;
            out[n] = text[n];
            out[n + 1] = text[n + 1];
            n += 2;
            continue;
        }
        out[n] = text[n];
        ++n;
    }
    out[n] = 0;
    return n;
}

std::string cutForMessage(const char* text, size_t keep)
{
    const size_t length = std::strlen(text);
    if (length <= keep)
        return text;
    const size_t headBytes = keep / 3;
    // One byte more for the zero that copyTextBounded writes; the resize then drops it along with
    // any room left by a character that did not fit.
    std::string head(headBytes + 1, '\0');
    head.resize(copyTextBounded(head.data(), head.size(), text, length));
    // The tail starts on a character: lead bytes are only known from the start.
    size_t from = 0;
    // With keep at 400 and 1000 bytes of text, the head gets up to 133 bytes and the tail at most
    // 267, starting at 733 or 734.
    while (from < length && length - from > keep - headBytes)
        from += isLead(text[from]) && text[from + 1] ? 2 : 1;
    return head + "..." + std::string(text + from, length - from);
}

int findFilesByExtension(const char* folder, const char* extension, std::vector<std::string>& names)
{
    std::string pattern = folder;
    size_t len = pattern.size();
    // The nameOffset test tells a real final separator, as in C:\, from a trail byte of the same
    // value.
    bool endsWithSeparator = len > 1 && pattern[len - 1] == '\\' && nameOffset(pattern.c_str()) == len;
    pattern += endsWithSeparator ? "*." : "\\*.";
    pattern += extension;
    _finddata_t data{};
    intptr_t h = _findfirst(pattern.c_str(), &data);
    if (h == -1)
        return 0;
    int count = 0;
    do {
        // Names are added to what the caller's list already holds; the count covers the new ones
        // only.
        names.emplace_back(data.name);
        ++count;
    } while (_findnext(h, &data) == 0);
    _findclose(h);
    return count;
}

bool getLongDisplayPath(char* out, const char* path, size_t size)
{
    if (!out || !path)
        return false;
    std::string result = longForm(path);
    if (result.size() + 1 > size)
        return false;
    std::memcpy(out, result.c_str(), result.size() + 1);
    return true;
}
