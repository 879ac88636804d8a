/*
 * Handles folder records and file name lists as plain byte strings, without touching the disk. The
 * record functions turn a folder into a fixed, zero-padded block and back. The two list builders
 * filter names the caller has already found, and reselectIndex searches such a list for an earlier
 * choice. The comparisons share one lead-byte test, so that half of a double-byte character is not
 * taken for a letter or a dot.
 */
#include "ui/palettes/pens/FolderList.h"

#include <cstring>

namespace pens {
namespace {

// The two CP932 lead-byte ranges; 0xA0 to 0xDF between them are single bytes, among them the
// half-width katakana.
bool isLead(unsigned char c)
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

unsigned char fold(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// Whether text begins with prefix; a double-byte character is compared as
// a whole, single bytes without case.
bool beginsWith(const std::string& text, const std::string& prefix)
{
    // This length test also covers the reads of text[i + 1] below, since i + 1 stays under
    // prefix.size().
    if (prefix.size() > text.size())
        return false;
    size_t i = 0;
    while (i < prefix.size()) {
        const auto c = static_cast<unsigned char>(prefix[i]);
        if (isLead(c) && i + 1 < prefix.size()) {
            if (text[i] != prefix[i] || text[i + 1] != prefix[i + 1])
                return false;
            i += 2;
            continue;
        }
        if (fold(static_cast<unsigned char>(text[i])) != fold(c))
            return false;
        ++i;
    }
    return true;
}

// Whether name ends in the extension (".qvf"), letters without case, and
// the dot is not the trail byte of a double-byte character.
bool endsWithExtension(const std::string& name, const char* ext)
{
    const size_t n = std::strlen(ext);
    // A name that is nothing but the extension is refused, so cutting the extension off leaves at
    // least one byte.
    if (name.size() <= n)
        return false;
    const size_t at = name.size() - n;
    // The walk has to start at the front: a trail byte can have a lead byte's value, so looking
    // back from the dot could not settle what it belongs to.
    for (size_t i = 0; i < at;) {
        const bool lead = isLead(static_cast<unsigned char>(name[i])) && i + 1 < name.size();
        if (lead && i + 1 == at)
            return false;
        i += lead ? 2 : 1;
    }
    for (size_t i = 0; i < n; ++i)
        if (fold(static_cast<unsigned char>(name[at + i])) != fold(static_cast<unsigned char>(ext[i])))
            return false;
    return true;
}

} // namespace

const char* const kToneExtensions[10] = {"qvf", "bmp", "gif", "jpg", "pcd", "pcx", "png", "psd", "tga", "tif"};

bool readFolderRecord(const uint8_t* data, int32_t size, std::string& folder)
{
    if (!data || size != kFolderRecordSize)
        return false;
    const auto* text = reinterpret_cast<const char*>(data);
    // The search is bounded by the record, so a block without a zero is rejected and folder keeps
    // its old text.
    const void* end = std::memchr(text, 0, kFolderRecordSize);
    if (!end || end == text)
        return false;
    folder.assign(text, static_cast<const char*>(end));
    return true;
}

void writeFolderRecord(const std::string& folder, uint8_t out[kFolderRecordSize])
{
    std::memset(out, 0, kFolderRecordSize);
    // An embedded zero is refused too, because reading stops at the first one and would return a
    // shortened folder.
    if (folder.size() < static_cast<size_t>(kFolderRecordSize) && folder.find('\0') == std::string::npos)
        std::memcpy(out, folder.data(), folder.size());
}

std::vector<std::string> imageListNames(const std::string& folder, const std::vector<std::string>& found)
{
    std::vector<std::string> names;
    for (const std::string& f : found) {
        // The sum adds no separator: a 250-byte folder takes a 9-byte file name (259) but not a
        // 10-byte one.
        if (!endsWithExtension(f, ".qvf") || folder.size() + f.size() > kMaxPathBytes)
            continue;
        names.push_back(f.substr(0, f.size() - 4));
    }
    return names;
}

std::vector<std::string> toneListNames(const std::string& folder, const std::vector<std::string>& found)
{
    std::vector<std::string> names;
    for (const std::string& f : found)
        if (!f.empty() && folder.size() + f.size() <= kMaxPathBytes)
            names.push_back(f);
    return names;
}

int reselectIndex(const std::vector<std::string>& names, const std::string& remembered)
{
    // An empty prefix would match the first name, so it is turned away here.
    if (remembered.empty())
        return -1;
    for (size_t i = 0; i < names.size(); ++i)
        if (beginsWith(names[i], remembered))
            return static_cast<int>(i);
    return -1;
}

} // namespace pens
