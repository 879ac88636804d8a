#pragma once
// A named parameter-set file in memory: its description, whether it is a
// system file, and its sets of typed values; saved and loaded as a profile
// file with a "Header" section and one section per set.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/common/params/ParamValues.h"

class ProfileStore;

// An ordered list of owned values.
class CParamSet {
public:
    void Add(CBaseParam* p) { values.emplace_back(p); }
    size_t size() const { return values.size(); }
    CBaseParam* at(size_t i) const { return values[i].get(); }
    // The value at i when it has the type, else null: callers check before use.
    CLongParam* longAt(size_t i) const;
    CDoubleParam* doubleAt(size_t i) const;
    CStringParam* textAt(size_t i) const;

    std::vector<std::unique_ptr<CBaseParam>> values;
};

// An ordered list of owned sets.
class CParamPackage {
public:
    CParamSet* AddNewSet();
    void RemoveAllSets() { sets.clear(); }
    size_t size() const { return sets.size(); }
    CParamSet* at(size_t i) const { return sets[i].get(); }

    std::vector<std::unique_ptr<CParamSet>> sets;
};

class CParamFile {
public:
    // Writes every set to a temporary file beside `path` that then replaces
    // it: 1 on success, 0 (the old file kept) when there is no set, the path
    // is a folder, a value cannot be stored or any write failed.
    int Save(ProfileStore& store, const std::string& path) const;
    // Reads the file into the sets (emptied first); false at the first
    // refusal, with the sets read so far kept.
    bool Load(ProfileStore& store, const std::string& path);

    int32_t setCount = 0;   // as read from a file
    std::string description;
    bool system = false;
    CParamPackage sets;

    static constexpr int32_t kMaxSets = 4096;
    static constexpr int32_t kMaxValues = 4096;
    static constexpr size_t kMaxDescription = 1023;
};

// "Section0000", "Key0012": the name and the number in four digits.
std::string paramSectionName(int index);
std::string paramKeyName(int index);
