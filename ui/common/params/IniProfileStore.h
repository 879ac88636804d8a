#pragma once
// A profile store over plain INI text files, read and written the way the
// system's profile functions do it (blanks and one pair of quotes around a
// value removed on read, names compared without ASCII case). For native
// tests and fuzzing; the program uses the system's functions.
#include "ui/common/params/ProfileStore.h"

class IniProfileStore : public ProfileStore {
public:
    bool read(const std::string& file, const std::string& section, const std::string& key,
              std::string& value) override;
    bool write(const std::string& file, const std::string& section, const std::string& key,
               const std::string& value) override;
    void flush(const std::string&) override {}
    bool isFile(const std::string& path) override;
    bool isFolder(const std::string& path) override;
    bool removeFile(const std::string& path) override;
    bool replaceFile(const std::string& temp, const std::string& target) override;
    std::vector<std::string> listFiles(const std::string& folder, const std::string& ext) override;

    // The read of a value given as its text in a file.
    static bool readText(const std::string& text, const std::string& section, const std::string& key,
                         std::string& value);
    // The value text as the profile read gives it.
    static std::string profileValue(const std::string& raw);
};
