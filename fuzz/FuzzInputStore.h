#pragma once
// The fuzz input as the one parameter-set file there is: every read of any
// file name answers from the input's text.
#include <string>
#include <utility>

#include "ui/common/params/IniProfileStore.h"

namespace fuzzing {

class FuzzInputStore : public IniProfileStore {
public:
    explicit FuzzInputStore(std::string t) : text(std::move(t)) {}
    bool read(const std::string&, const std::string& section, const std::string& key, std::string& value) override
    {
        return readText(text, section, key, value);
    }
    bool isFile(const std::string&) override { return true; }
    std::string text;
};

} // namespace fuzzing
