#pragma once
// Folder texts of the colour and pen pages, CP932: a 0x5C trail byte of a
// double-byte character is no separator.
#include <cstdint>
#include <string>

namespace tvcolor {

constexpr int kFolderRecordSize = 260;

// Index of the last separator, -1 for none.
int lastSeparator(const std::string& path);
// The folder's last component, without its trailing separator; empty for
// an empty folder.
std::string folderLabel(const std::string& folder);
// The drive and directory of a file path, with the trailing separator.
std::string directoryOf(const std::string& path);
// Folder plus name, false when the whole would not fit a 260-byte path.
bool joinFolderFile(const std::string& folder, const std::string& name, std::string& out);

// A folder record counts only at its exact size, holding a terminating
// zero, and not empty.
bool folderFromRecord(const uint8_t* data, int32_t size, std::string& out);
// False (the record untouched) for a folder of 260 bytes or more.
bool folderToRecord(const std::string& folder, uint8_t out[kFolderRecordSize]);

} // namespace tvcolor
