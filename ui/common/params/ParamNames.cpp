/*
 * Tests file names and builds paths from them, byte by byte but with CP932 characters in mind. The
 * scans for dots, separators and letters go through one walker that hides double-byte characters
 * from its callback, so a trail byte equal to a backslash is not taken for a separator. No
 * separator is inserted between folder and name, so the folder must be passed with its own at the
 * end.
 */
#include "ui/common/params/ParamNames.h"

#include "ui/common/Cp932Text.h"

namespace {

using books::sameNameAscii;
using books::upperAscii;

// Calls f(position, byte) for every single-byte character; answers false
// when f does. Double-byte characters are stepped over whole.
template <class F> bool eachSingleByte(const std::string& s, F f)
{
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // A lead byte at the very end has no trail to skip and reaches the callback as a single
        // byte.
        if (books::isCp932Lead(c) && i + 1 < s.size()) {
            i += 2;
            continue;
        }
        if (!f(i, c))
            return false;
        ++i;
    }
    return true;
}

// Where the extension's dot is (after the last separator), npos when none.
size_t extensionDot(const std::string& name)
{
    size_t dot = std::string::npos;
    eachSingleByte(name, [&](size_t i, unsigned char c) {
        if (c == '.')
            dot = i;
        else if (c == '\\' || c == '/' || c == ':')
            dot = std::string::npos;
        return true;
    });
    return dot;
}

bool isDeviceName(const std::string& name)
{
    // A plain search is enough here, since a dot or a space lies below 0x40 and cannot be a trail
    // byte. "nul.txt" and "COM1 .x" are both refused, while "COM10" passes.
    std::string base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ')
        base.pop_back();
    static const char* const kFixed[] = {"CON", "PRN", "AUX", "NUL"};
    for (const char* d : kFixed)
        if (sameNameAscii(base, d))
            return true;
    if (base.size() == 4 && base[3] >= '1' && base[3] <= '9')
        return sameNameAscii(base.substr(0, 3), "COM") || sameNameAscii(base.substr(0, 3), "LPT");
    return false;
}

} // namespace

bool paramNameHasExtension(const std::string& name, const std::string& ext)
{
    const size_t dot = extensionDot(name);
    return dot != std::string::npos && sameNameAscii(name.substr(dot), ext);
}

std::string paramSavePath(const std::string& folder, const std::string& name, const std::string& ext)
{
    return paramNameHasExtension(name, ext) ? folder + name : folder + name + ext;
}

std::string paramLoadPath(const std::string& folder, const std::string& name, const std::string& ext)
{
    return folder + name + ext;
}

bool paramNameAcceptable(const std::string& folder, const std::string& name, const std::string& ext)
{
    if (name.empty() || isDeviceName(name))
        return false;
    const bool plain = eachSingleByte(name, [](size_t, unsigned char c) {
        return c >= 0x20 && c != 0x7F && c != '\\' && c != '/' && c != ':';
    });
    // A lead byte at the very end has no trail: refused with the rest.
    if (!plain || books::cp932WholeLength(name.data(), name.size()) != name.size())
        return false;
    // The extension is counted even if the name already has it, so the longer path from
    // paramLoadPath fits as well.
    return folder.size() + name.size() + ext.size() <= kMaxParamPath;
}

std::string paramUpperName(const std::string& name)
{
    std::string out = name;
    // Changing the string during its own scan is harmless, because an upper-cased ASCII letter
    // never becomes a lead byte.
    eachSingleByte(out, [&](size_t i, unsigned char) {
        out[i] = upperAscii(out[i]);
        return true;
    });
    return out;
}

std::string paramFileTitle(const std::string& path)
{
    size_t start = 0;
    eachSingleByte(path, [&](size_t i, unsigned char c) {
        if (c == '\\' || c == '/' || c == ':')
            start = i + 1;
        return true;
    });
    // The folder goes first, then only the last extension: "C:\\p\\a.b.dat" gives "a.b".
    std::string name = path.substr(start);
    const size_t dot = extensionDot(name);
    return dot == std::string::npos ? name : name.substr(0, dot);
}
