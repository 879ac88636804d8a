#pragma once
// Which format entry the file dialogs show, from the typed name and the
// chosen file type.
#include "imagelib/core/Export.h"
#include "imagelib/core/Text.h"

class ImageFile;

namespace tarv {

// The first extension of an entry ("" when it lists none).
TARVLIB_API const char* firstExt(const ImageFile& list, int entry);

// A file type change with one name in the box.
struct TypeChoice {
    int entry = 0;          // the entry whose pages to show
    bool setText = false;   // the box takes text
    bool appendToFile = false;   // save: the extension was appended to a bare name
    PathBuf text;
};
TARVLIB_API TypeChoice chooseOnTypeChange(const ImageFile& list, bool save, const char* boxText, int newEntry);

// Save OK with the first typed name: 0 accepts and sets entry; otherwise
// the error code to show (32768 no extension, 32769 extension not saved).
enum : int { kErrNoExtension = 32768, kErrWrongExtension = 32769 };
TARVLIB_API int chooseOnSaveOk(const ImageFile& list, const char* name, const char* defExt, int& entry);

// The entry preselected for an initial file name, or fallback when the
// name has no extension.
TARVLIB_API int chooseInitial(const ImageFile& list, const char* name, int fallback);

} // namespace tarv
