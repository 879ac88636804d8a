/*
 * Looks up and changes single entries of an INI text by handling the whole file each time: a read
 * loads it, splits it into lines and scans for the section and then the key, while a write does
 * the same scan, changes or adds one line and puts all the lines back. Nothing is cached between
 * calls, so a call sees the file as it is on disk and flushing has nothing to do. A line is tested
 * as a section heading before it is tested as a key.
 */
#include "ui/common/params/IniProfileStore.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ui/common/Cp932Text.h"
#include "ui/common/FileReplace.h"

namespace {

using books::sameNameAscii;

std::string trimBlanks(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}

// Blank lines stay in the result, since a write puts the same list back. The carriage return is
// dropped only in front of a line feed, and a last line without a line feed still counts: "a\r\nb"
// gives "a" and "b".
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// Text after the first ']' is ignored and a missing ']' is tolerated: "[ Header ] x" and "[Header"
// both give "Header".
bool sectionLine(const std::string& line, std::string& name)
{
    const std::string t = trimBlanks(line);
    if (t.size() < 2 || t.front() != '[')
        return false;
    const size_t close = t.find(']');
    name = trimBlanks(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    return true;
}

// Splits at the first '=', so a value may hold more of them: "a = b=c" gives key "a" and raw text
// " b=c", whose blanks are left for profileValue to remove.
bool keyLine(const std::string& line, std::string& key, std::string& raw)
{
    const size_t eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    key = trimBlanks(line.substr(0, eq));
    raw = line.substr(eq + 1);
    return true;
}

bool loadText(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    text = ss.str();
    return true;
}

} // namespace

std::string IniProfileStore::profileValue(const std::string& raw)
{
    std::string v = trimBlanks(raw);
    // Blanks go before the quotes, so those inside the quotes survive. The size test keeps a lone
    // quote mark from counting as both ends of a pair.
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        v = v.substr(1, v.size() - 2);
    return v;
}

bool IniProfileStore::readText(const std::string& text, const std::string& section, const std::string& key,
                               std::string& value)
{
    bool inSection = false;
    for (const std::string& line : splitLines(text)) {
        std::string name, k, raw;
        if (sectionLine(line, name)) {
            // Another heading switches the state off or on again, so a section that occurs twice
            // is searched in both places and the first matching key wins.
            inSection = sameNameAscii(name, section);
        } else if (inSection && keyLine(line, k, raw) && sameNameAscii(k, key)) {
            value = profileValue(raw);
            return true;
        }
    }
    return false;
}

bool IniProfileStore::read(const std::string& file, const std::string& section, const std::string& key,
                           std::string& value)
{
    std::string text;
    return loadText(file, text) && readText(text, section, key, value);
}

bool IniProfileStore::write(const std::string& file, const std::string& section, const std::string& key,
                            const std::string& value)
{
    std::string text;
    // A file that does not exist yet leaves the text empty, and the entry then creates it.
    loadText(file, text);
    std::vector<std::string> lines = splitLines(text);
    const std::string entry = key + "=" + value;
    bool inSection = false;
    size_t insertAt = std::string::npos;
    bool done = false;
    for (size_t i = 0; i < lines.size() && !done; ++i) {
        std::string name, k, raw;
        if (sectionLine(lines[i], name)) {
            // The scan ends with the first section of that name. A key added there stands before a
            // later section of the same name, so readText finds the new entry first.
            if (inSection)
                break;
            inSection = sameNameAscii(name, section);
            if (inSection)
                insertAt = i + 1;
        } else if (inSection) {
            if (keyLine(lines[i], k, raw) && sameNameAscii(k, key)) {
                lines[i] = entry;
                done = true;
            } else if (!trimBlanks(lines[i]).empty()) {
                // Remembers the place after the last line that is not blank, which keeps the gap
                // before the next section. With "[A]", "x=1", "", "[B]" the place is 2, so a new
                // key lands right below "x=1".
                insertAt = i + 1;
            }
        }
    }
    if (!done) {
        if (insertAt == std::string::npos) {
            lines.push_back("[" + section + "]");
            lines.push_back(entry);
        } else {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
        }
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    for (const std::string& l : lines)
        out << l << "\r\n";
    // Buffered output may fail only when it reaches the file, so the stream is tested after the
    // flush.
    out.flush();
    return static_cast<bool>(out);
}

bool IniProfileStore::isFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IniProfileStore::isFolder(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IniProfileStore::removeFile(const std::string& path) { return std::remove(path.c_str()) == 0; }

bool IniProfileStore::replaceFile(const std::string& temp, const std::string& target)
{
    return books::replaceFileWith(temp, target);
}

std::vector<std::string> IniProfileStore::listFiles(const std::string& folder, const std::string& ext)
{
    std::vector<std::string> names;
    // With the error code given, a folder that cannot be opened yields an empty list instead of an
    // exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        if (!e.is_regular_file(ec))
            continue;
        const std::string n = e.path().filename().string();
        // The extension is compared with the tail of the name, so it must come with its dot. A
        // name that is nothing but the extension is left out.
        if (n.size() > ext.size() && sameNameAscii(n.substr(n.size() - ext.size()), ext))
            names.push_back(n);
    }
    return names;
}
