#pragma once
// The recorder store "Env\Recorder.dat" and the initial set "Recorder.ini"
// beside the program, and macro files by path. Files are written to a
// temporary file in the same folder that replaces the target only when
// everything was written.
#include <string>

#include "ui/books/macro/MacroFile.h"

// The file operations the store needs that differ between platforms.
class MacroFileAccess {
public:
    virtual ~MacroFileAccess() = default;
    // Moves `temp` over `target`; false (and both left) on failure, also
    // when the target is read-only.
    virtual bool replaceFile(const std::string& temp, const std::string& target);
    virtual void removeFile(const std::string& path);
};

// The access in use (a portable one unless a platform installs its own).
MacroFileAccess& macroFileAccess();
MacroFileAccess* setMacroFileAccess(MacroFileAccess* access);

// Reads a macro file into `out` (emptied first); true when the whole file
// was read. A missing or unreadable file answers false with `out` empty.
bool loadMacroFile(const std::string& path, MacroList& out);
// Writes every recorder; false leaves an old file as it was.
bool saveMacroFile(const std::string& path, const MacroList& list);

class RecorderStore {
public:
    enum class Source {
        Store,          // the whole store was read
        StoreDamaged,   // the store's recorders before the damage
        StoreRefused,   // no recorder of the store: the initial set, if any
        Initial,        // no store: the initial set (or part of it)
        None,           // neither could be read
    };
    // A damaged or refused store has been kept as its path + ".bak".
    static bool storeKept(Source s) { return s == Source::StoreDamaged || s == Source::StoreRefused; }

    // `programFolder` ends with its separator.
    static std::string storePath(const std::string& programFolder);
    static std::string initialPath(const std::string& programFolder);

    // Start-up: the store; the initial set only when the store is missing or
    // was refused before any recorder was read. A store that did not read
    // to its end is kept beside itself before the exit's write replaces it.
    static Source load(const std::string& programFolder, MacroList& out);
    // Exit: false when the store could not be written (the old one stays).
    static bool save(const std::string& programFolder, const MacroList& list);
};
