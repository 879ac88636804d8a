/*
 * Saves the document to a given path, through the framework for native file names and through the
 * image library for others. The image route writes a temporary file in the target's folder and
 * then moves it over the target, so a failed write leaves the old file untouched. Both routes
 * clear the modified flag only after success.
 */
#include "app/shell/TarvDoc.h"

#include <windows.h>

#include <cstring>
#include <string>

#include "document/imageio/ImageFileOps.h"
#include "document/AppGlobals.h"
#include "document/win/FileNames.h"
#include "engine/bitmap/FBitmapRoot.h"

namespace {

// A free name beside the target with the target's extension, which
// chooses the image library's format.
std::string exportTempName(const std::string& path)
{
    const size_t nameAt = nameOffset(path.c_str());
    const std::string folder = path.substr(0, nameAt);
    const std::string name = path.substr(nameAt);
    // Searching the name alone keeps folder dots out: C:\a.b\pic.png gives .png, while C:\a.b\pic
    // gives no extension.
    const size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    for (unsigned n = 0; n < 1000; ++n) {
        const std::string temp =
            folder + "~tv" + std::to_string(::GetCurrentProcessId() & 0xFFFF) + "_" + std::to_string(n) + extension;
        if (temp.size() > kMaxPathBytes)
            return std::string();
        if (::GetFileAttributesA(temp.c_str()) == INVALID_FILE_ATTRIBUTES)
            return temp;
    }
    return std::string();
}

} // namespace

bool CTarvDoc::SaveToPath(const char* path)
{
    if (!path || !*path || std::strlen(path) > kMaxPathBytes || !image.root)
        return false;
    // A read-only file or a folder is never replaced (a rename would).
    const DWORD attributes = ::GetFileAttributesA(path);
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        return false;
    if (isNativeFileName(path)) {
        // The framework writes beside the target and renames.
        saveType = saveKind >= 0 && saveKind <= 3 ? saveKind : 1;
        // The save runs with saveType holding the chosen kind, 0 to 3; any other saveKind, such as
        // 7, becomes 1. saveType returns to 1 afterwards, whether or not the save worked.
        const bool ok = OnSaveDocument(path);
        saveType = 1;
        if (ok)
            SetModifiedFlag(false);
        return ok;
    }
    const std::string temp = exportTempName(path);
    if (temp.empty())
        return false;
    appGlobals().transferDpi = image.page.dpi;
    bool ok = saveImageFile(image.root, temp.c_str(), false);
    if (ok)
        ok = ::MoveFileExA(temp.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    // Covers both failures, the write and the move, so no partial temporary file stays beside the
    // target.
    if (!ok)
        ::DeleteFileA(temp.c_str());
    else
        SetModifiedFlag(false);
    return ok;
}
