/*
 * Splits and joins folder paths and converts them to and from fixed 260-byte records. The
 * splitting functions rely on lastSeparator, which steps over double-byte characters.
 */
#include "ui/color/model/FolderText.h"

#include <cstring>

#include "imagelib/core/Text.h"

namespace tvcolor {

int lastSeparator(const std::string& path)
{
    int last = -1;
    for (size_t i = 0; i < path.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        // The pair 0x83 0x5C is one character, so its second byte must not be taken for a
        // backslash. A lead byte at the very end has no partner and is looked at alone.
        if (isLeadByte(c) && i + 1 < path.size()) {
            ++i;
            continue;
        }
        if (c == '\\')
            last = static_cast<int>(i);
    }
    return last;
}

std::string folderLabel(const std::string& folder)
{
    std::string f = folder;
    if (!f.empty() && lastSeparator(f) == static_cast<int>(f.size()) - 1)
        f.pop_back();
    // "C:\Art\Pens\" gives "Pens"; without a separator, -1 + 1 starts at 0 and the whole text is
    // the label.
    return f.substr(static_cast<size_t>(lastSeparator(f) + 1));
}

std::string directoryOf(const std::string& path)
{
    const int at = lastSeparator(path);
    if (at >= 0)
        return path.substr(0, static_cast<size_t>(at) + 1);
    // A drive without a directory keeps its colon.
    return path.size() >= 2 && path[1] == ':' ? path.substr(0, 2) : std::string();
}

bool joinFolderFile(const std::string& folder, const std::string& name, std::string& out)
{
    // At most 259 bytes pass, leaving room for the terminating zero.
    if (folder.size() + name.size() >= static_cast<size_t>(kFolderRecordSize))
        return false;
    out = folder + name;
    return true;
}

bool folderFromRecord(const uint8_t* data, int32_t size, std::string& out)
{
    if (!data || size != kFolderRecordSize)
        return false;
    const void* end = std::memchr(data, 0, kFolderRecordSize);
    if (!end || end == data)
        return false;
    out.assign(reinterpret_cast<const char*>(data), static_cast<const uint8_t*>(end) - data);
    return true;
}

bool folderToRecord(const std::string& folder, uint8_t out[kFolderRecordSize])
{
    if (folder.size() >= static_cast<size_t>(kFolderRecordSize))
        return false;
    // Clearing first supplies the terminating zero that folderFromRecord looks for.
    std::memset(out, 0, kFolderRecordSize);
    std::memcpy(out, folder.data(), folder.size());
    return true;
}

} // namespace tvcolor
