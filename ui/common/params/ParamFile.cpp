/*
 * Stores a parameter file as profile entries and rebuilds it from them. Save tests the whole
 * content first, then writes to a temporary file that takes the target's place only after complete
 * success. Each set's section carries a count and a string with one type digit per value, and Load
 * needs both before the values: the digit decides which object is created, and that object then
 * reads its own key. The limits tested on saving are the ones Load applies to the counts.
 */
#include "ui/common/params/ParamFile.h"

#include <cstdio>

#include "ui/common/params/ProfileStore.h"
#include "ui/common/Cp932Text.h"

namespace {

const char kHeader[] = "Header";

// Four digits are enough for the indexes in use, as at most 4096 sets or values make 4095 the
// highest.
std::string numbered(const char* prefix, int index)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%04d", prefix, index);
    return buf;
}

// An entry takes one line of the file, so a line break inside the text would cut it in two.
bool storableText(const std::string& s) { return s.find_first_of("\r\n") == std::string::npos; }

bool writeAll(ProfileStore& store, const CParamFile& f, const std::string& file)
{
    if (!store.write(file, kHeader, "Description", f.description))
        return false;
    // Only the presence of this key matters: Load ignores its value, and a file that is not a
    // system file has no such key.
    if (f.system && !store.write(file, kHeader, "System", ""))
        return false;
    if (!store.write(file, kHeader, "SecNum", std::to_string(f.sets.size())))
        return false;
    for (size_t i = 0; i < f.sets.size(); ++i) {
        const CParamSet& set = *f.sets.at(i);
        const std::string section = paramSectionName(static_cast<int>(i));
        // One digit per value, in the order of the keys. Load takes "020" as a long, a text and a
        // long, and refuses the set unless KeyNum is 3.
        std::string check;
        for (const auto& v : set.values)
            check += static_cast<char>('0' + v->GetType());
        if (!store.write(file, section, "KeyNum", std::to_string(set.size())) ||
            !store.write(file, section, "Check", check))
            return false;
        for (size_t j = 0; j < set.size(); ++j)
            if (!set.at(j)->WriteProfile(store, section, paramKeyName(static_cast<int>(j)), file))
                return false;
    }
    return true;
}

// A count of 1 to `limit`, else 0.
int32_t readCount(ProfileStore& store, const std::string& file, const std::string& section, const char* key,
                  int32_t limit)
{
    std::string text;
    if (!store.read(file, section, key, text))
        return 0;
    const int32_t n = CLongParam::Parse(text);
    // Zero serves as the refusal, because an empty list is not valid in this format. A missing key
    // and a count above the limit end the same way.
    return n >= 1 && n <= limit ? n : 0;
}

} // namespace

CLongParam* CParamSet::longAt(size_t i) const
{
    // The index and the type are both tested before the cast, so a position past the end gives
    // null, whereas at() does no such test.
    return i < values.size() && values[i]->GetType() == CBaseParam::Long ? static_cast<CLongParam*>(values[i].get())
                                                                           : nullptr;
}

CDoubleParam* CParamSet::doubleAt(size_t i) const
{
    return i < values.size() && values[i]->GetType() == CBaseParam::Double
               ? static_cast<CDoubleParam*>(values[i].get())
               : nullptr;
}

CStringParam* CParamSet::textAt(size_t i) const
{
    return i < values.size() && values[i]->GetType() == CBaseParam::Text ? static_cast<CStringParam*>(values[i].get())
                                                                           : nullptr;
}

CParamSet* CParamPackage::AddNewSet()
{
    // The set stays owned by the package. The pointer remains good while more sets are added,
    // since growing the list moves only the owners, and it ends with RemoveAllSets.
    sets.emplace_back(new CParamSet);
    return sets.back().get();
}

std::string paramSectionName(int index) { return numbered("Section", index); }
std::string paramKeyName(int index) { return numbered("Key", index); }

int CParamFile::Save(ProfileStore& store, const std::string& path) const
{
    if (sets.size() == 0 || sets.size() > static_cast<size_t>(kMaxSets) || store.isFolder(path))
        return 0;
    if (!storableText(description))
        return 0;
    for (const auto& set : sets.sets) {
        if (set->size() == 0 || set->size() > static_cast<size_t>(kMaxValues))
            return 0;
        for (const auto& v : set->values)
            if (!v->Storable())
                return 0;
    }
    // The order matters: a leftover must go first, or its old sections would mix with the new
    // ones, and the flush comes before the move so that the entries are in the file that is moved.
    const std::string temp = path + ".tmp";
    store.removeFile(temp);   // a leftover of an earlier failure
    const bool written = writeAll(store, *this, temp);
    // Some systems answer false to the flush itself: only the writes count.
    store.flush(temp);
    if (!written || !store.replaceFile(temp, path)) {
        store.removeFile(temp);
        return 0;
    }
    return 1;
}

bool CParamFile::Load(ProfileStore& store, const std::string& path)
{
    if (!store.isFile(path))
        return false;
    const int32_t count = readCount(store, path, kHeader, "SecNum", kMaxSets);
    // Up to here a refusal leaves the object untouched; from here on its old content is replaced
    // even if the load fails later.
    if (count == 0)
        return false;
    setCount = count;
    std::string ignored;
    system = store.read(path, kHeader, "System", ignored);
    description.clear();
    // The cut never splits a double-byte character: if one starts at byte 1022, only 1022 bytes
    // are kept.
    if (store.read(path, kHeader, "Description", description) && description.size() > kMaxDescription)
        description.resize(books::cp932WholeLength(description.data(), kMaxDescription));
    sets.RemoveAllSets();
    for (int32_t i = 0; i < count; ++i) {
        // The set joins the list before its entries are tested, so after a refusal the last set
        // may be empty or short and setCount larger than the number of sets.
        CParamSet* set = sets.AddNewSet();
        const std::string section = paramSectionName(i);
        const int32_t n = readCount(store, path, section, "KeyNum", kMaxValues);
        if (n == 0)
            return false;
        std::string check;
        if (!store.read(path, section, "Check", check) || check.size() != static_cast<size_t>(n))
            return false;
        for (int32_t j = 0; j < n; ++j) {
            std::unique_ptr<CBaseParam> v;
            switch (check[static_cast<size_t>(j)]) {
            case '0': v.reset(new CLongParam(0)); break;
            case '1': v.reset(new CDoubleParam(0.0)); break;
            case '2': v.reset(new CStringParam()); break;
            default: return false;
            }
            const bool present = v->ReadProfile(store, section, paramKeyName(j), path) != 0;
            set->values.push_back(std::move(v));
            if (!present)
                return false;
        }
    }
    return true;
}
