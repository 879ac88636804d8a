#pragma once
// The image and tone pages' folders: their 260-byte state records, the
// names their lists show, and the reselection of a remembered name. Texts
// are CP932 and handled double-byte aware.
#include <cstdint>
#include <string>
#include <vector>

namespace pens {

constexpr int kFolderRecordSize = 260;
// The longest full path the system's 260-byte buffers hold.
constexpr size_t kMaxPathBytes = 259;

// The ten tone image types, in the order their files are collected.
extern const char* const kToneExtensions[10];

// A folder record counts only at exactly 260 bytes with a zero inside and
// a non-empty text.
bool readFolderRecord(const uint8_t* data, int32_t size, std::string& folder);
// A folder of 260 bytes or more is refused: the record is written empty.
void writeFolderRecord(const std::string& folder, uint8_t out[kFolderRecordSize]);

// The image list: the names of ".qvf" files without the extension, each
// only when folder + name + ".qvf" fits.
std::vector<std::string> imageListNames(const std::string& folder, const std::vector<std::string>& found);
// The tone list: names with their extensions, each only when folder +
// name fits.
std::vector<std::string> toneListNames(const std::string& folder, const std::vector<std::string>& found);

// The index of the first name that begins with the remembered text
// (letters compared without case, double-byte characters whole), -1 for
// none or an empty text.
int reselectIndex(const std::vector<std::string>& names, const std::string& remembered);

} // namespace pens
