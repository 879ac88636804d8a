#pragma once
// The snapshot folder: new file names, the listing, and the clean-up at
// the end of a run, behind a small file-system interface the tests replace.
#include <string>
#include <vector>

class UndoBookEntry;

namespace books {

class UndoBookFiles {
public:
    virtual ~UndoBookFiles() = default;
    // True when the folder exists afterwards.
    virtual bool makeFolder(const std::string& folder) = 0;
    // A unique temporary file "<prefix>XXXX.tmp" made in the folder (the
    // system creates it); empty when the system gives none.
    virtual std::string makeTempFile(const std::string& folder, const char* prefix) = 0;
    virtual bool fileExists(const std::string& path) = 0;   // a file, not a folder
    virtual bool removeFile(const std::string& path) = 0;
    // Names (without folder) of the files directly in the folder whose name
    // ends in ".TUB", in the system's order.
    virtual std::vector<std::string> listSnapshots(const std::string& folder) = 0;
};

// The system's file functions (the Windows calls in the Windows build).
UndoBookFiles& systemUndoBookFiles();

char pathSeparator();

// folder + separator + name, or empty when that does not fit a 260-byte
// path with its NUL.
std::string joinPath(const std::string& folder, const std::string& name);

struct UndoBookKept {
    bool pinned = false;
    std::string label;   // the thumbnail's name
};

class UndoBookFolder {
public:
    // Each name search asks the system this many times at most.
    static constexpr int kMaxNameTries = 65536;

    UndoBookFolder(std::string folder, UndoBookFiles& files) : folder_(std::move(folder)), files_(files) {}
    // The program folder followed by "UndoBook".
    static std::string folderOf(const std::string& programFolder);

    const std::string& folder() const { return folder_; }
    // A new ".TUB" path no file has; empty when the folder cannot be made
    // or no name is found.
    std::string makeFileName();
    // Full paths of the snapshot files found, in the system's order.
    std::vector<std::string> list();
    // Whether the path names a ".TUB" file directly inside this folder:
    // the only files deletion and header rewrites may touch.
    bool owns(const std::string& path) const;
    bool removeSnapshot(const std::string& path);
    // The end of a run: unpinned entries lose their file, pinned ones get
    // their label written into the header in place.
    void keepOrRemove(std::vector<UndoBookEntry*>& entries, const std::vector<UndoBookKept>& kept);

private:
    std::string folder_;
    UndoBookFiles& files_;
};

} // namespace books
