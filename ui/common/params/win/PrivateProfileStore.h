/*
 * Declares the ProfileStore that CParamFile saves to and loads from: text values addressed by
 * file, section and key, together with the file operations around them.
 */
#pragma once
// The named parameter sets over the system's profile functions.
#include "ui/common/params/ProfileStore.h"

class PrivateProfileStore : public ProfileStore {
public:
    bool read(const std::string& file, const std::string& section, const std::string& key,
              std::string& value) override;
    bool write(const std::string& file, const std::string& section, const std::string& key,
               const std::string& value) override;
    void flush(const std::string& file) override;
    bool isFile(const std::string& path) override;
    bool isFolder(const std::string& path) override;
    bool removeFile(const std::string& path) override;
    bool replaceFile(const std::string& temp, const std::string& target) override;
    std::vector<std::string> listFiles(const std::string& folder, const std::string& ext) override;

    // Returned by reference, so callers hand the shared object to CParamFile::Save and Load and
    // never own or delete it.
    static PrivateProfileStore& instance();
};
