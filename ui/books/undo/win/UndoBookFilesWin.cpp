/*
 * Backs the undo book's file operations with the Win32 ANSI calls, behind one shared object that
 * systemUndoBookFiles hands out. The object has no fields, so each answer comes from the disk at
 * the moment of the call. Failures come back as false, an empty string or an empty list, never as
 * an exception raised here.
 */
#include "ui/books/undo/UndoBookFolder.h"

#include <windows.h>

#include "ui/common/Cp932Text.h"

namespace books {

namespace {

class WinUndoBookFiles : public UndoBookFiles {
public:
    // CreateDirectoryA also fails when the folder already exists, so its result is ignored and the
    // attributes decide. It makes the last level only: a missing parent gives false.
    bool makeFolder(const std::string& folder) override
    {
        ::CreateDirectoryA(folder.c_str(), nullptr);
        const DWORD a = ::GetFileAttributesA(folder.c_str());
        return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
    }
    std::string makeTempFile(const std::string& folder, const char* prefix) override
    {
        char name[MAX_PATH];
        // With 0 as the number, Windows picks a free name and creates the empty file, so the name
        // is already taken on disk when it is returned.
        if (::GetTempFileNameA(folder.c_str(), prefix, 0, name) == 0)
            return std::string();
        return name;
    }
    bool fileExists(const std::string& path) override
    {
        const DWORD a = ::GetFileAttributesA(path.c_str());
        return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
    }
    bool removeFile(const std::string& path) override { return ::DeleteFileA(path.c_str()) != 0; }
    std::vector<std::string> listSnapshots(const std::string& folder) override
    {
        std::vector<std::string> out;
        const std::string pattern = joinPath(folder, "*.TUB");
        if (pattern.empty())
            return out;
        WIN32_FIND_DATAA found;
        HANDLE h = ::FindFirstFileA(pattern.c_str(), &found);
        if (h == INVALID_HANDLE_VALUE)
            return out;
        do {
            // The pattern also matches short names; the long name decides.
            const std::string name(found.cFileName);
            // The length test comes first because size() - 4 would wrap for shorter names. It also
            // drops a bare ".TUB": "a.TUB" has 5 characters and passes.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && name.size() > 4 &&
                sameNameAscii(name.substr(name.size() - 4), ".TUB"))
                out.push_back(name);
        } while (::FindNextFileA(h, &found));
        ::FindClose(h);
        return out;
    }
};

} // namespace

UndoBookFiles& systemUndoBookFiles()
{
    static WinUndoBookFiles files;
    return files;
}

} // namespace books
