/*
 * Implements the profile store with the Windows profile functions and file calls. A read first
 * looks for the key in the section's key list and only then fetches its value, because the fetch
 * alone cannot tell an absent key from an empty one. Writes may stay in the system's cache until
 * flush is called for that file.
 */
#include "ui/common/params/win/PrivateProfileStore.h"

#include <windows.h>

#include "ui/common/Cp932Text.h"

namespace {

// The section's key names, NUL-separated; grows until the list fits.
std::string keyList(const std::string& file, const std::string& section)
{
    // A null key name asks for all key names of the section. The buffer grows fourfold from 4096
    // bytes to 16 MiB; a list that does not fit even then counts as empty.
    for (DWORD size = 4096; size <= (1u << 24); size *= 4) {
        std::string buf(size, '\0');
        const DWORD n = ::GetPrivateProfileStringA(section.c_str(), nullptr, "", buf.data(), size, file.c_str());
        // For a list that was cut, the call returns exactly size - 2, so only a smaller count
        // proves it complete.
        if (n < size - 2) {
            buf.resize(n);
            return buf;
        }
    }
    return {};
}

DWORD attributesOf(const std::string& path) { return ::GetFileAttributesA(path.c_str()); }

} // namespace

PrivateProfileStore& PrivateProfileStore::instance()
{
    static PrivateProfileStore store;
    return store;
}

bool PrivateProfileStore::read(const std::string& file, const std::string& section, const std::string& key,
                               std::string& value)
{
    // Present means listed: a value equal to any default still reads as itself.
    const std::string keys = keyList(file, section);
    bool present = false;
    for (size_t at = 0; at < keys.size() && !present;) {
        const size_t end = keys.find('\0', at);
        const std::string name = keys.substr(at, end == std::string::npos ? std::string::npos : end - at);
        // Whole names are compared, so "Key1" is not found inside "Key10".
        present = books::sameNameAscii(name, key);
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    if (!present)
        return false;
    // Room for 4095 bytes and the final NUL; a longer value is cut there. CStringParam keeps at
    // most 1023.
    std::string buf(4096, '\0');
    const DWORD n =
        ::GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buf.data(), DWORD(buf.size()), file.c_str());
    buf.resize(n);
    value = buf;
    return true;
}

bool PrivateProfileStore::write(const std::string& file, const std::string& section, const std::string& key,
                                const std::string& value)
{
    // c_str() is never null, which matters: a null value would delete the key, while an empty text
    // writes it with nothing after the '='.
    return ::WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()) != 0;
}

void PrivateProfileStore::flush(const std::string& file)
{
    // Some systems answer false here although the cache was written.
    ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, file.c_str());
}

bool PrivateProfileStore::isFile(const std::string& path)
{
    const DWORD a = attributesOf(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool PrivateProfileStore::isFolder(const std::string& path)
{
    const DWORD a = attributesOf(path);
    // INVALID_FILE_ATTRIBUTES has all bits set, so without the first test a missing path would
    // pass for a folder.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool PrivateProfileStore::removeFile(const std::string& path) { return ::DeleteFileA(path.c_str()) != 0; }

bool PrivateProfileStore::replaceFile(const std::string& temp, const std::string& target)
{
    const DWORD a = attributesOf(target);
    // A missing target is fine, as the move then simply creates it. A folder or a read-only file
    // is refused before anything is touched.
    if (a != INVALID_FILE_ATTRIBUTES && (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)))
        return false;
    // Write-through makes the call return only once the move has reached the disk.
    return ::MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

std::vector<std::string> PrivateProfileStore::listFiles(const std::string& folder, const std::string& ext)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE h = ::FindFirstFileA((folder + "*" + ext).c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        // In this loop `continue` goes on to FindNextFileA, so folders are skipped without
        // stopping the search.
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        // Short names can match a longer extension: check the long one.
        const std::string n = fd.cFileName;
        // The strict comparison leaves out a file named by the extension alone, whose title would
        // be empty.
        if (n.size() > ext.size() && books::sameNameAscii(n.substr(n.size() - ext.size()), ext))
            names.push_back(n);
    } while (::FindNextFileA(h, &fd));
    ::FindClose(h);
    return names;
}
