#pragma once
// The profile-file operations the named parameter sets use: read and write
// one key, flush the cache of a file, and the file operations of a save that
// replaces its target only when complete. The program uses the system's
// profile functions; native tests a small INI file reader and writer.
#include <string>
#include <vector>

class ProfileStore {
public:
    virtual ~ProfileStore() = default;

    // The key's value as the profile read gives it (blanks around it and one
    // pair of surrounding quotes removed); false when the section's key list
    // lacks the key.
    virtual bool read(const std::string& file, const std::string& section, const std::string& key,
                      std::string& value) = 0;
    virtual bool write(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& value) = 0;
    // Makes the writes of the file reach the disk.
    virtual void flush(const std::string& file) = 0;

    virtual bool isFile(const std::string& path) = 0;     // exists and is no folder
    virtual bool isFolder(const std::string& path) = 0;
    virtual bool removeFile(const std::string& path) = 0;
    // Moves `temp` over `target`; false (both left) on failure.
    virtual bool replaceFile(const std::string& temp, const std::string& target) = 0;
    // Names (without folder) of the files of the folder whose names end in
    // the extension (with its dot), any case.
    virtual std::vector<std::string> listFiles(const std::string& folder, const std::string& ext) = 0;
};
