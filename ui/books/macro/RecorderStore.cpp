/*
 * Loads and saves recorder lists as files and decides at start-up which file supplies them. Saving
 * writes a temporary file and swaps it in through the installed file access. Loading can fail and
 * still leave the recorders read before the damage in the list; load relies on this to tell a
 * damaged store from a refused one.
 */
#include "ui/books/macro/RecorderStore.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "engine/tiles/ARCBase.h"
#include "engine/tiles/Err.h"
#include "ui/common/FileArc.h"
#include "ui/common/FileReplace.h"

namespace {

using books::FileArc;

MacroFileAccess gPortableAccess;
MacroFileAccess* gAccess = nullptr;

// Follows the style the folder already ends with: "/opt/app/" gives "/opt/app/Env/Recorder.dat",
// any other ending gives a backslash after "Env".
char separatorOf(const std::string& folder)
{
    return !folder.empty() && folder.back() == '/' ? '/' : '\\';
}

} // namespace

bool MacroFileAccess::replaceFile(const std::string& temp, const std::string& target)
{
    return books::replaceFileWith(temp, target);
}

void MacroFileAccess::removeFile(const std::string& path) { std::remove(path.c_str()); }

MacroFileAccess& macroFileAccess() { return gAccess ? *gAccess : gPortableAccess; }

MacroFileAccess* setMacroFileAccess(MacroFileAccess* access)
{
    return std::exchange(gAccess, access);
}

bool loadMacroFile(const std::string& path, MacroList& out)
{
    out.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    bool ok = false;
    // The reader needs the file's size, found by seeking to the end; the position must then go
    // back to the start.
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size >= 0 && std::fseek(f, 0, SEEK_SET) == 0) {
            FileArc ar(f);
            ok = readMacroFile(ar, size, out);
        }
    }
    std::fclose(f);
    return ok;
}

bool saveMacroFile(const std::string& path, const MacroList& list)
{
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f)
        return false;
    bool ok;
    {
        FileArc ar(f);
        ok = writeMacroFile(ar, list);
    }
    // The call stands left of the && so that flushing and closing happen even after a failed
    // write. An error in either, such as a full disk, still turns the result false.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    MacroFileAccess& access = macroFileAccess();
    // The target is touched only after a complete write; otherwise the temporary file is removed
    // and the old file remains.
    if (ok)
        ok = access.replaceFile(temp, path);
    if (!ok)
        access.removeFile(temp);
    return ok;
}

std::string RecorderStore::storePath(const std::string& programFolder)
{
    return programFolder + "Env" + separatorOf(programFolder) + "Recorder.dat";
}

std::string RecorderStore::initialPath(const std::string& programFolder) { return programFolder + "Recorder.ini"; }

RecorderStore::Source RecorderStore::load(const std::string& programFolder, MacroList& out)
{
    const std::string store = storePath(programFolder);
    if (loadMacroFile(store, out))
        return Source::Store;
    bool present = false;
    // Loading answers false for a missing store too, so opening it again tells the two cases
    // apart. It is closed before the backup is made.
    if (std::FILE* f = std::fopen(store.c_str(), "rb")) {
        std::fclose(f);
        present = true;
        books::keepAsBackup(store);
    }
    // Recorders of a damaged store are kept alone: adding the initial set
    // after them would save duplicates at the next exit.
    if (!out.empty())
        return Source::StoreDamaged;
    // A partly read initial set counts as found. A store that was present still answers
    // StoreRefused, whatever the initial set gave.
    const bool initial = loadMacroFile(initialPath(programFolder), out) || !out.empty();
    if (present)
        return Source::StoreRefused;
    return initial ? Source::Initial : Source::None;
}

bool RecorderStore::save(const std::string& programFolder, const MacroList& list)
{
    return saveMacroFile(storePath(programFolder), list);
}
