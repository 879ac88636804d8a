/*
 * Makes, lists and removes snapshot paths while keeping those operations inside one folder.
 * Listing, removal and the clean-up at the end of a run each ask owns before they accept a path.
 * Disk access goes through the file interface, except that pinned snapshots rewrite their own
 * header.
 */
#include "ui/books/undo/UndoBookFolder.h"

#include <utility>

#include "ui/common/Cp932Text.h"
#include "ui/books/undo/UndoBookEntry.h"

namespace books {

namespace {

constexpr size_t kPathLimit = 260;

// The position after the last separator, scanning by characters so that a
// trail byte 0x5C is not taken for one.
size_t nameStart(const std::string& path)
{
    size_t start = 0;
    for (size_t i = 0; i < path.size();) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (isCp932Lead(c) && i + 1 < path.size()) {
            i += 2;
            continue;
        }
        if (c == '\\' || c == '/')
            start = i + 1;
        ++i;
    }
    return start;
}

bool endsWithTub(const std::string& name)
{
    // The second test refuses a name whose part before the extension ends in half a double-byte
    // character, since the dot would then belong to that character.
    return name.size() > 4 && sameNameAscii(name.substr(name.size() - 4), ".TUB") &&
           cp932WholeLength(name.data(), name.size() - 4) == name.size() - 4;
}

} // namespace

char pathSeparator()
{
#if defined(_WIN32)
    return '\\';
#else
    return '/';
#endif
}

std::string joinPath(const std::string& folder, const std::string& name)
{
    std::string out = folder;
    // A separator is added only when the folder does not end in one. A folder name ending in 0x95
    // 0x5C still gets it, because that 0x5C is a trail byte.
    if (!out.empty() && nameStart(out) != out.size())
        out += pathSeparator();
    out += name;
    return out.size() < kPathLimit ? out : std::string();
}

std::string UndoBookFolder::folderOf(const std::string& programFolder) { return joinPath(programFolder, "UndoBook"); }

std::string UndoBookFolder::makeFileName()
{
    if (folder_.empty() || !files_.makeFolder(folder_))
        return std::string();
    // A temporary file stays while its ".TUB" twin is taken, so that the
    // system never hands out the same number twice in one search.
    std::vector<std::string> held;
    std::string found;
    for (int tries = 0; tries < kMaxNameTries && found.empty(); ++tries) {
        const std::string temp = files_.makeTempFile(folder_, "TUB");
        // Five bytes are the least that leave a name once the four of ".tmp" are cut off.
        if (temp.size() < 5)
            break;
        // "TUB0A1F.tmp" gives "TUB0A1F.TUB"; the number is what the temporary file was made for.
        const std::string name = temp.substr(0, temp.size() - 4) + ".TUB";
        if (!owns(name)) {
            files_.removeFile(temp);
            break;
        }
        if (files_.fileExists(name)) {
            held.push_back(temp);
            continue;
        }
        // The returned name has no file yet; it comes into being when the caller writes the
        // snapshot.
        files_.removeFile(temp);
        found = name;
    }
    // Held files go on each way out of the loop. If TUB0001.TUB and TUB0002.TUB exist, their two
    // ".tmp" files are held until TUB0003.TUB is found, then removed.
    for (const std::string& temp : held)
        files_.removeFile(temp);
    return found;
}

std::vector<std::string> UndoBookFolder::list()
{
    std::vector<std::string> out;
    for (const std::string& name : files_.listSnapshots(folder_)) {
        const std::string full = joinPath(folder_, name);
        if (!full.empty() && owns(full))
            out.push_back(full);
    }
    return out;
}

// The path is rebuilt from the folder and its last part and must match byte for byte. With folder
// "UndoBook", the path "UndoBook/sub/a.TUB" rebuilds as "UndoBook/a.TUB" and is refused, as is a
// bare name.
bool UndoBookFolder::owns(const std::string& path) const
{
    if (folder_.empty() || path.size() >= kPathLimit)
        return false;
    const size_t start = nameStart(path);
    if (start == 0 || start >= path.size())
        return false;
    const std::string name = path.substr(start);
    return endsWithTub(name) && joinPath(folder_, name) == path;
}

bool UndoBookFolder::removeSnapshot(const std::string& path) { return owns(path) && files_.removeFile(path); }

// The two vectors are matched by index, so a null entry must keep its place. An entry with no
// partner in kept counts as unpinned and loses its file.
void UndoBookFolder::keepOrRemove(std::vector<UndoBookEntry*>& entries, const std::vector<UndoBookKept>& kept)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        UndoBookEntry* entry = entries[i];
        if (!entry)
            continue;
        const std::string path(entry->path);
        if (!owns(path))
            continue;
        if (i < kept.size() && kept[i].pinned)
            entry->RewriteHeader(kept[i].label);   // a failure is left alone, as at any exit
        else
            files_.removeFile(path);
    }
}

} // namespace books
